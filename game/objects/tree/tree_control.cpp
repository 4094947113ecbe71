/*
 * Runs the family-tree puzzle. The board is built from the level data as one place widget under
 * "places" and one leaf widget under "icons" per item. Play is a series of clicks: one click
 * selects an unsolved leaf, and a second click exchanges it with another. Each exchange swaps the
 * two leaves' positions and "place" values, then tests both against the goal of their new place
 * and the couples rule, and marks them "solved" when admitted. The selected leaf is the only play
 * state kept between clicks. During play, every update tests the whole tree and calls FinishLevel
 * once the test holds.
 */
#include "game/objects/tree/tree_control.h"

#include <array>
#include <exception>

#include "game/common/widget_children.h"
#include "game/common/widget_values.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// Either a null group or a null child leaves the group unchanged.
void AddChild(IWidget* group, const Ref<IWidget>& child) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (children && child) children->AddWidget(child);
}

std::string Text(IPropertyObject* object, const std::string& name) {
  return GetTextProperty(object, name);
}

// The two couples whose members may take each other's places.
struct TCoupleMember {
  const char* id;
  const char* crossed;    // the same member of the other couple
  const char* opposite1;  // the partner
  const char* opposite2;  // the other member of the other kind
};
// The table is symmetric: each member's crossed entry names it back as crossed, e.g. Alkiona and
// Eidotea.
constexpr std::array<TCoupleMember, 4> kCouples = {{
    {"Alkiona", "Eidotea", "Idas", "Protei"},
    {"Idas", "Protei", "Alkiona", "Eidotea"},
    {"Protei", "Idas", "Eidotea", "Alkiona"},
    {"Eidotea", "Alkiona", "Protei", "Idas"},
}};

// Null for any id outside the four couple members, which the couples rule then admits
// unconditionally.
const TCoupleMember* FindCoupleMember(const std::string& id) {
  for (const TCoupleMember& member : kCouples) {
    if (id == member.id) return &member;
  }
  return nullptr;
}

std::string CrossedPlace(const std::string& id) {
  const TCoupleMember* member = FindCoupleMember(id);
  return member ? member->crossed : "";
}

}  // namespace

// ---- Attachment and frame ----

void TZimbrokControlGameTree::SetOwner(IWidgetOwner* owner) {
  // The base attaches first so that the named children can be found.
  TMiniGameControl::SetOwner(owner);
  ScenarioGroup = FindWidget("scenario_group");
  Places = FindWidget("places");
  Icons = FindWidget("icons");
}

void TZimbrokControlGameTree::ClearOwner() {
  ScenarioGroup.reset();
  SelectedLeaf.reset();
  Places.reset();
  Icons.reset();
  BoardParams.reset();
  TMiniGameControl::ClearOwner();
}

void TZimbrokControlGameTree::DoUpdate(int32_t dt) {
  TMiniGameControl::DoUpdate(dt);
  // The test runs after the base update, and only while playing.
  if (state_ == TTreeGameState::gs_Playing && IsTreeComplete()) FinishLevel();
}

// ---- Level ----

void TZimbrokControlGameTree::StartLevel() {
  TMiniGameControl::StartLevel();
  if (Ref<IWidget> bg = FindWindowWidget("bg")) bg->SetVisible(true);
  // The end of a level hides the heading with the background.
  if (Ref<IWidget> title = FindWindowWidget("title")) title->SetVisible(true);
}

void TZimbrokControlGameTree::ResetLevelCounters() {
  SelectedLeaf.reset();
  // Children are removed so that a restarted level does not stack new places and leaves on the old
  // ones.
  ClearChildren(ScenarioGroup.get());
  ClearChildren(Places.get());
  ClearChildren(Icons.get());
}

void TZimbrokControlGameTree::BuildBoard() {
  // One collection is refilled for every item and handed to each factory call. Every key is set
  // anew per item, so each place gets its own values; after the loop the collection holds those of
  // the last item.
  BoardParams = CreateParamCollection();
  Ref<ILevelDefLeafCollection> leafs = level_def_ ? level_def_->GetLeafs() : nullptr;
  const int32_t count = leafs ? leafs->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefLeaf> item = leafs->GetLeaf(Variant(i));
    if (!item) continue;
    BoardParams->SetValue("name", Variant(item->GetName()));
    for (const char* name : {"leaf_title", "leaf_def", "resourcename", "leaf_id", "goal"}) {
      BoardParams->SetValue(name, Variant(Text(item.get(), name)));
    }
    BoardParams->SetValue("anchor_left", item->GetProperty("x"));
    BoardParams->SetValue("anchor_top", item->GetProperty("y"));
    AddChild(Places.get(), CreateWidgetFromFactory("tree_place", BoardParams.get()));
    // Each place is seeded with the figure its data names in "init_leaf".
    CreateLeaf(Text(item.get(), "leaf_id"), Text(item.get(), "init_leaf"));
  }
  // The start scenario shows the timer again.
  if (Ref<IWidget> timer = GetTimer()) timer->SetVisible(false);
}

void TZimbrokControlGameTree::CreateLeaf(const std::string& place_id,
                                         const std::string& figure_id) {
  Ref<ILevelDefLeafCollection> leafs = level_def_ ? level_def_->GetLeafs() : nullptr;
  if (!leafs) return;
  Ref<ILevelDefLeaf> figure = leafs->FindLeafById(figure_id);
  Ref<ILevelDefLeaf> place = leafs->FindLeafById(place_id);
  // A start figure that names no item has no leaf; such a tree can only be skipped.
  if (!figure || !place) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(figure->GetName()));
  for (const char* name : {"leaf_title", "leaf_def", "resourcename", "leaf_id"}) {
    params->SetValue(name, Variant(Text(figure.get(), name)));
  }
  // The leaf takes the figure's texts but the place's position. It records the place's id in
  // "place", which later checks and exchanges read.
  params->SetValue("anchor_left", place->GetProperty("x"));
  params->SetValue("anchor_top", place->GetProperty("y"));
  params->SetValue("place", Variant(place_id));
  AddChild(Icons.get(), CreateWidgetFromFactory("tree_leaf", params.get()));
}

Ref<IParamCollection> TZimbrokControlGameTree::StartScenarioParams() {
  // An empty collection is built when no board was built, so the scenario always receives one.
  if (!BoardParams) BoardParams = CreateParamCollection();
  BoardParams->SetValue("LevelName", Variant(LevelNameText()));
  return BoardParams;
}

void TZimbrokControlGameTree::BeginFinishing() {
  PlaySound("sound_level_completed");
  if (RunScenario("scenario_hide_tips", nullptr)) {
    // Without a close button the finished tree could never be left.
    if (!FindWindowWidget("button_close")) RunEndScenario();
    return;
  }
  // No hide-tips scenario: the close button is offered at once (or the end runs).
  OfferCloseButton();
}

void TZimbrokControlGameTree::CloseBoard() {
  // The end scenario starts before the button hides.
  RunEndScenario();
  HideCloseButton();
}

void TZimbrokControlGameTree::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  AddTipsResult(results);
}

// ---- Play ----

bool TZimbrokControlGameTree::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  // The base handler always runs first, and its result is returned unchanged whatever the leaf
  // logic does.
  const bool handled = TMiniGameControl::MouseDown(x, y, shift, button);
  if (state_ != TTreeGameState::gs_Playing) return handled;
  Ref<IWidget> hit = LeafAtPoint(x, y);
  PlaySound("sound_buttonclick");
  // Three cases: a miss drops any selection, a first hit selects, and a second hit exchanges with
  // the selected leaf and clears the selection whether or not either leaf ends up solved.
  if (!hit) {
    if (SelectedLeaf) SelectedLeaf->SetProperty("highlight", Variant(false));
    SelectedLeaf.reset();
  } else if (!SelectedLeaf) {
    SelectedLeaf = hit;
    SelectedLeaf->SetProperty("highlight", Variant(true));
  } else {
    // A local reference keeps the selected leaf alive through the swap and the reset that follows.
    Ref<IWidget> selected = SelectedLeaf;
    SwapLeaves(selected.get(), hit.get());
    selected->SetProperty("highlight", Variant(false));
    SelectedLeaf.reset();
  }
  return handled;
}

Ref<IWidget> TZimbrokControlGameTree::LeafAtPoint(int32_t x, int32_t y) {
  Ref<IWidgetCollection> leaves = Icons ? Icons->GetWidgets() : nullptr;
  const int32_t count = leaves ? leaves->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> leaf = leaves->GetWidgetByIndex(i);
    if (!leaf || !leaf->GetVisible()) continue;
    // The click is turned into the leaf's local frame before the rectangle test.
    const TPoint p = leaf->ScreenToLocal(x, y);
    const TRect r = leaf->GetRect();
    if (p.X < r.Left || p.X > r.Right || p.Y < r.Top || p.Y > r.Bottom) continue;
    // A solved leaf under the point is passed over, and the search goes on to later leaves.
    if (Text(leaf.get(), "state") == "not_solved") return leaf;
  }
  return nullptr;
}

Ref<IWidget> TZimbrokControlGameTree::FindLeafWidget(const std::string& id) {
  Ref<IWidgetCollection> leaves = Icons ? Icons->GetWidgets() : nullptr;
  const int32_t count = leaves ? leaves->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> leaf = leaves->GetWidgetByIndex(i);
    // Matches on "leaf_id", not on the widget name.
    if (leaf && Text(leaf.get(), "leaf_id") == id) return leaf;
  }
  return nullptr;
}

void TZimbrokControlGameTree::SwapLeaves(IWidget* a, IWidget* b) {
  // A's position and place are saved before it takes B's, so that B can receive them afterwards.
  const double left = a->GetAnchorLeft();
  const double top = a->GetAnchorTop();
  const std::string place = Text(a, "place");
  a->SetAnchorLeft(b->GetAnchorLeft());
  a->SetAnchorTop(b->GetAnchorTop());
  a->SetProperty("place", Variant(Text(b, "place")));
  // A is tested before B has moved, so its couples test sees B's old state. A newly solved A can
  // then decide B's test.
  CheckLeafPlace(a);
  b->SetAnchorLeft(left);
  b->SetAnchorTop(top);
  b->SetProperty("place", Variant(place));
  CheckLeafPlace(b);
}

void TZimbrokControlGameTree::CheckLeafPlace(IWidget* leaf) {
  const std::string id = Text(leaf, "leaf_id");
  const std::string place = Text(leaf, "place");
  Ref<ILevelDefLeafCollection> leafs = level_def_ ? level_def_->GetLeafs() : nullptr;
  Ref<ILevelDefLeaf> item = leafs ? leafs->FindLeafById(place) : nullptr;
  // A place that names no item admits nothing.
  if (!item || id.empty()) return;
  // The goal test is a substring search: the id only has to occur somewhere in the place's "goal"
  // text.
  if (Text(item.get(), "goal").find(id) == std::string::npos) return;
  if (!AcceptedByCouples(id, place)) return;
  // Clicks never hit solved leaves, so these stay where they are.
  leaf->SetProperty("state", Variant("solved"));
  if (Ref<IWidget> tick = leaf->FindWidget("Tick")) {
    tick->SetVisible(true);
    tick->Restart();
  }
  PlaySound("sound_correct_place");
}

// For a couple member, the first solved leaf among its partner and the other couple's member of
// its kind decides. If that leaf sits on its own place, this one must too. If it sits on its
// crossed place, this one must take its own crossed place. Example: Alkiona solved on Eidotea lets
// Idas be solved only on Protei.
bool TZimbrokControlGameTree::AcceptedByCouples(const std::string& id, const std::string& place) {
  const TCoupleMember* member = FindCoupleMember(id);
  if (!member) return true;
  Ref<IWidget> deciding;
  for (const char* opposite : {member->opposite1, member->opposite2}) {
    Ref<IWidget> leaf = FindLeafWidget(opposite);
    if (leaf && Text(leaf.get(), "state") == "solved") {
      deciding = leaf;
      break;
    }
  }
  // With no solved opposite yet, any place the goal allows is accepted.
  if (!deciding) return true;
  const std::string deciding_id = Text(deciding.get(), "leaf_id");
  const std::string deciding_place = Text(deciding.get(), "place");
  if (deciding_place == deciding_id) return place == id;
  if (deciding_place == CrossedPlace(deciding_id)) return place == member->crossed;
  return false;
}

bool TZimbrokControlGameTree::IsTreeComplete() {
  Ref<IWidgetCollection> leaves = Icons ? Icons->GetWidgets() : nullptr;
  // An empty board never counts as complete.
  if (!leaves || leaves->GetCount() == 0) return false;
  auto on = [&leaves](const char* name, const char* place) {
    // Leaves are found by widget name here, which CreateLeaf set from each figure's name.
    Ref<IWidget> leaf = leaves->GetWidgetByName(name);
    return leaf && Text(leaf.get(), "place") == place;
  };
  auto pair_on = [&on](const char* a, const char* b, const char* place_a, const char* place_b) {
    return on(a, place_a) && on(b, place_b);
  };
  // Names 1 to 4 have fixed places. 5 with 9, and 6 with 10, must each stand together on Idas and
  // Alkiona or on Protei and Eidotea. 7 and 8 must stand on Flegii and Garmonia in either order.
  return on("1", "Zeus") && on("2", "Poseidon") && on("3", "Ares") && on("4", "Gefest") &&
         (pair_on("5", "9", "Idas", "Alkiona") || pair_on("5", "9", "Protei", "Eidotea")) &&
         (pair_on("6", "10", "Idas", "Alkiona") || pair_on("6", "10", "Protei", "Eidotea")) &&
         (pair_on("7", "8", "Flegii", "Garmonia") || pair_on("7", "8", "Garmonia", "Flegii"));
}

void TZimbrokControlGameTree::PlaySound(const std::string& name) {
  // Without an owner window the sound is skipped.
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

}  // namespace zk
