/*
 * Runs the find-the-differences game on top of the mini-game frame. SetOwner finds the two picture
 * copies and the second cursor. For each level, ResetLevelCounters removes the previous patches,
 * marks and scenarios, and BuildBoard builds the new patches into each copy's "diffs" group.
 * During play, MouseDown maps a click, directly or through the twin point, to a patch. FoundDiff
 * then starts that patch's "scenario_find_diff" and records it in Handed. OnScenarioFinished
 * counts each report from that scenario and calls FinishLevel once DiffsTotal is reached; in the
 * meantime, DoUpdate keeps the second cursor on the twin point every frame.
 */
#include "game/pictures/diffs/diffs_control.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/random.h"
#include "game/common/property_values.h"
#include "game/common/widget_children.h"
#include "game/common/widget_values.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// The band at the top of each copy that has no twin point.
constexpr int32_t kTwinBand = 45;

}  // namespace

// ---- Attachment and frame ----

void TZimbrokControlGameDiffs::SetOwner(IWidgetOwner* owner) {
  // The copies and the cursor are looked up after the inherited attach and kept until ClearOwner.
  TMiniGameControl::SetOwner(owner);
  Picture1 = FindWidget("group1");
  Picture2 = FindWidget("group2");
  SecondCursor = FindWidget("second_cursor");
}

// Handed is emptied as well, so no references to the detached screen's patches survive.
void TZimbrokControlGameDiffs::ClearOwner() {
  Picture1.reset();
  Picture2.reset();
  SecondCursor.reset();
  Handed.clear();
  TMiniGameControl::ClearOwner();
}

// Places the cursor widget so that its hot spot, not its corner, lies on the twin point. For
// example, twin (500,300) with hot spot (4,2) gives anchor (496,298). Outside play, or with the
// pointer off both copies, the cursor is hidden.
void TZimbrokControlGameDiffs::DoUpdate(int32_t dt) {
  TMiniGameControl::DoUpdate(dt);
  if (!SecondCursor) return;
  TPoint twin;
  if (state_ == TMiniGameState::gs_Playing && TwinPoint(twin)) {
    SecondCursor->SetAnchorLeft(static_cast<double>(twin.X) - HotSpotX);
    SecondCursor->SetAnchorTop(static_cast<double>(twin.Y) - HotSpotY);
    SecondCursor->SetVisible(true);
  } else {
    SecondCursor->SetVisible(false);
  }
}

// ---- Level ----

void TZimbrokControlGameDiffs::ResetLevelCounters() {
  // The hot spot is zeroed first, so a missing screen owner, collection or cursor leaves it at
  // (0,0). It is read once per level.
  HotSpotX = 0;
  HotSpotY = 0;
  if (IGameScreenOwner* game = GetGameScreenOwner()) {
    ICursorCollection* cursors = game->GetCursors();
    if (Ref<ICursor> cursor = cursors ? cursors->GetCurrentCursor() : nullptr) {
      const TPoint hot_spot = cursor->GetHotSpot();
      HotSpotX = hot_spot.X;
      HotSpotY = hot_spot.Y;
    }
  }
  // Everything left from the previous level is removed before BuildBoard adds the new patches.
  // Handed is emptied because the patches it holds are gone.
  ClearChildren(FindWidget("scenario_group").get());
  ClearChildren(DiffsGroup(Picture1.get()).get());
  ClearChildren(DiffsGroup(Picture2.get()).get());
  for (IWidget* picture : {Picture1.get(), Picture2.get()}) {
    ClearChildren(picture ? picture->FindWidget("marks").get() : nullptr);
  }
  Handed.clear();
  HintsUsed = 0;
  EnableHintButton();
}

// The total to reach comes from the level's "diffs_cnt" (0 when missing), not from how many
// patches were actually built.
void TZimbrokControlGameDiffs::BuildBoard() {
  BuildDiffs();
  if (Ref<IWidget> counter = Counter()) {
    DiffsFound = 0;
    DiffsTotal = GetIntegerProperty(level_def_.get(), "diffs_cnt", 0);
    counter->SetProperty("value", Variant("0"));
    counter->SetProperty("total_value", Variant(std::to_string(DiffsTotal)));
  }
}

// Both copies show the same image, named by the level's "resourcename". Each diff item then
// becomes a patch placed at its "x", "y", with its look properties copied over.
void TZimbrokControlGameDiffs::BuildDiffs() {
  if (!level_def_) return;
  const Variant picture_name = level_def_->GetProperty("resourcename");
  for (IWidget* picture : {Picture1.get(), Picture2.get()}) {
    Ref<IWidget> original = picture ? picture->FindWidget("original_image") : nullptr;
    if (original) original->SetProperty("resourcename", picture_name);
  }
  Ref<ILevelDefDiffCollection> diffs = level_def_->GetDiffs();
  if (!diffs) return;
  Ref<IWidget> group1 = DiffsGroup(Picture1.get());
  Ref<IWidget> group2 = DiffsGroup(Picture2.get());
  // One collection serves every item. Each key is set again on every pass, so no value carries
  // over from the item before.
  Ref<IParamCollection> params = CreateParamCollection();
  const int32_t count = diffs->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefDiff> diff = diffs->GetDiff(Variant(i));
    if (!diff) continue;
    params->SetValue("name", Variant(diff->GetName()));
    params->SetValue("anchor_left", diff->GetProperty("x"));
    params->SetValue("anchor_top", diff->GetProperty("y"));
    for (const char* name :
         {"transparentlevel", "zoom", "angle", "width", "height", "resourcename"}) {
      params->SetValue(name, diff->GetProperty(name));
    }
    params->SetValue("centerx", Variant(int32_t{0}));
    params->SetValue("centery", Variant(int32_t{0}));
    Ref<IWidget> patch = CreateWidgetFromFactory("diff_image", params.get());
    if (!patch) continue;  // the count to reach stays "diffs_cnt"
    // Only the exact "groupname" "group1" selects the first copy; any other value, empty included,
    // puts the patch on the second copy.
    IWidget* group =
        GetTextProperty(diff.get(), "groupname", "") == "group1" ? group1.get() : group2.get();
    Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
    if (children) children->AddWidget(patch);
  }
}

// The hint button is usable again before the end scenario starts.
void TZimbrokControlGameDiffs::BeginFinishing() {
  EnableHintButton();
  RunEndScenario();
}

void TZimbrokControlGameDiffs::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  results->SetValue("level_hints_used", Variant(HintsUsed));
  AddTipsResult(results);
}

// ---- Play ----

bool TZimbrokControlGameDiffs::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  // The inherited handler always runs and its result is returned unchanged. A direct hit wins; the
  // twin point is tried only when no patch lies under the click, so a click on a clear spot of one
  // copy can still find the mirrored patch on the other.
  const bool handled = TMiniGameControl::MouseDown(x, y, shift, button);
  if (state_ != TMiniGameState::gs_Playing) return handled;
  if (Ref<IWidget> diff = DiffAt(x, y)) {
    FoundDiff(diff.get());
    return handled;
  }
  TPoint twin;
  if (TwinPoint(twin)) {
    if (Ref<IWidget> diff = DiffAt(twin.X, twin.Y)) FoundDiff(diff.get());
  }
  return handled;
}

// Each copy's group converts the screen point into its own frame before hit-testing. A dead patch
// there does not stop the search, so the second copy is still asked.
Ref<IWidget> TZimbrokControlGameDiffs::DiffAt(int32_t x, int32_t y) {
  for (IWidget* picture : {Picture1.get(), Picture2.get()}) {
    Ref<IWidget> group = DiffsGroup(picture);
    if (!group) continue;
    const TPoint local = group->ScreenToLocal(x, y);
    Ref<IWidget> diff = group->WidgetAtPos(local.X, local.Y);
    // An ended patch was counted already; it only waits for its group's next update.
    if (diff && !diff->GetDead()) return diff;
  }
  return nullptr;
}

// The mirror keeps y and moves x by the distance between the copies' left edges. For example, with
// r1.Left 20 and r2.Left 420, a pointer at (100,200) on the first copy gives (500,200). The edges
// are inclusive, and the first copy is tested first.
bool TZimbrokControlGameDiffs::TwinPoint(TPoint& point) {
  IWidgetOwner* owner = GetOwner();
  IEngine* engine = owner ? owner->GetEngine() : nullptr;
  if (!engine || !Picture1 || !Picture2) return false;
  const TPoint mouse = engine->GetMousePos();
  const TRect r1 = Picture1->GetRect();
  const TRect r2 = Picture2->GetRect();
  auto inside = [&mouse](const TRect& r) {
    return r.Left <= mouse.X && mouse.X <= r.Right && r.Top + kTwinBand <= mouse.Y &&
           mouse.Y <= r.Bottom;
  };
  if (inside(r1)) {
    point = {r2.Left + (mouse.X - r1.Left), mouse.Y};
    return true;
  }
  if (inside(r2)) {
    point = {r1.Left + (mouse.X - r2.Left), mouse.Y};
    return true;
  }
  return false;
}

void TZimbrokControlGameDiffs::FoundDiff(IWidget* diff) {
  // The sound plays on every find, including repeated clicks on a patch already handed.
  PlaySound("sound_correct_place");
  // A patch whose find scenario runs or has run is counted by that scenario alone.
  if (std::find(Handed.begin(), Handed.end(), Ref<IWidget>(diff)) != Handed.end()) return;
  // Walks up two owners, from the patch to its diffs group and then to the copy, to build the
  // "copy/diffs/patch" path that the find scenario resolves from the control.
  IWidgetOwner* diffs_owner = diff->GetOwner();
  Ref<IWidget> group = diffs_owner ? Query<IWidget>(diffs_owner) : nullptr;
  IWidgetOwner* picture_owner = group ? group->GetOwner() : nullptr;
  Ref<IWidget> picture = picture_owner ? Query<IWidget>(picture_owner) : nullptr;
  if (!picture) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(diff->GetName()));
  params->SetValue("diff_name",
                   Variant(picture->GetName() + "/" + group->GetName() + "/" + diff->GetName()));
  // The patch is recorded only when its scenario starts, so if the start fails, a later click can
  // try again.
  if (!RunScenario("scenario_find_diff", params.get())) return;
  Handed.push_back(Ref<IWidget>(diff));
  MarkFound(diff);
}

// The patch fades from its picture, so the place of a found difference is marked in both
// copies, in each picture's "marks" group, by a widget of the optional factory
// "diff_found_mark" built over the patch's rectangle.
void TZimbrokControlGameDiffs::MarkFound(IWidget* diff) {
  // The position is rounded to whole pixels. A mark goes into both copies whichever copy held the
  // patch, and none is made when the factory returns null.
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(diff->GetName()));
  params->SetValue("anchor_left",
                   Variant(static_cast<int32_t>(std::lround(diff->GetAnchorLeft()))));
  params->SetValue("anchor_top", Variant(static_cast<int32_t>(std::lround(diff->GetAnchorTop()))));
  params->SetValue("width", Variant(diff->GetWidth()));
  params->SetValue("height", Variant(diff->GetHeight()));
  for (IWidget* picture : {Picture1.get(), Picture2.get()}) {
    Ref<IWidget> marks = picture ? picture->FindWidget("marks") : nullptr;
    Ref<IWidgetCollection> children = marks ? marks->GetWidgets() : nullptr;
    if (!children) continue;
    if (Ref<IWidget> mark = CreateWidgetFromFactory("diff_found_mark", params.get()))
      children->AddWidget(mark);
  }
}

// The inherited handling runs first; reports from any other scenario are ignored here.
void TZimbrokControlGameDiffs::OnScenarioFinished(IParamCollection* params) {
  TMiniGameControl::OnScenarioFinished(params);
  if (ParamText(params, "scenario_to_finalize") != "scenario_find_diff") return;
  ++DiffsFound;
  if (Ref<IWidget> counter = Counter()) {
    counter->SetProperty("value", Variant(std::to_string(DiffsFound)));
  }
  // At or beyond the count: a stray report must not keep the level from ending.
  if (DiffsFound >= DiffsTotal) FinishLevel();
}

// Indexes the children of both groups as one list, first copy first, and restarts the k-th.
// Example: with k = 2, a first copy with 1 child and a second copy with 4, the first copy's child
// lowers k to 1, the second copy's child 0 lowers it to 0, and the second copy's child 1 is
// restarted.
void TZimbrokControlGameDiffs::UseHint() {
  if (state_ != TMiniGameState::gs_Playing) return;
  const int32_t remaining = DiffsTotal - DiffsFound;
  if (remaining <= 0) return;  // nothing left to point at
  int32_t k = RandomInt(remaining);
  bool restarted = false;
  for (IWidget* picture : {Picture1.get(), Picture2.get()}) {
    Ref<IWidget> group = DiffsGroup(picture);
    Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
    const int32_t count = children ? children->GetCount() : 0;
    for (int32_t i = 0; i < count && !restarted; ++i) {
      if (k == 0) {
        if (Ref<IWidget> child = children->GetWidgetByIndex(i)) child->Restart();
        restarted = true;
      } else {
        --k;
      }
    }
    if (restarted) break;
  }
  // The button stays disabled until ResetLevelCounters or BeginFinishing enables it again.
  if (Ref<IWidget> button = FindWindowWidget("button_hint")) {
    button->Restart();
    button->SetEnabled(false);
  }
  PlaySound("sound_using_hint");
  ++HintsUsed;
}

// ---- Helpers ----

void TZimbrokControlGameDiffs::EnableHintButton() {
  if (Ref<IWidget> button = FindWindowWidget("button_hint")) button->SetEnabled(true);
}

// Static, so it needs nothing of the control but the copy passed in.
Ref<IWidget> TZimbrokControlGameDiffs::DiffsGroup(IWidget* picture) {
  return picture ? picture->FindWidget("diffs") : nullptr;
}

// The counter lives only in the second copy.
Ref<IWidget> TZimbrokControlGameDiffs::Counter() {
  return Picture2 ? Picture2->FindWidget("counter") : nullptr;
}

// No sound plays when the control has no owner window.
void TZimbrokControlGameDiffs::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

// Copies the counters and the hot spot only; the copies, the cursor and Handed are found again
// when the clone is attached.
void TZimbrokControlGameDiffs::CopyTo(TNamedObject& target) const {
  TMiniGameControl::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlGameDiffs*>(&target);
  if (!t) return;
  t->DiffsTotal = DiffsTotal;
  t->DiffsFound = DiffsFound;
  t->HintsUsed = HintsUsed;
  t->HotSpotX = HotSpotX;
  t->HotSpotY = HotSpotY;
}

}  // namespace zk
