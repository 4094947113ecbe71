/*
 * Runs the picture restoration. BuildBoard creates, for each restore item of the level, a piece at
 * its panel place and an outline at its target. The inherited carrying logic moves pieces, and on
 * a drop the pointer's position in the picture's frame decides whether
 * "scenario_restore_item_move" glides the piece into place or back to the panel. DoUpdate tests
 * for completion during play and calls FinishLevel; BeginFinishing starts the final picture
 * scenario, whose report shows the close button, and CloseBoard runs the end scenario. UseHint
 * starts "scenario_restore_hint" on the first piece still in play.
 */
#include "game/pictures/restore/restore_control.h"

#include <cmath>

#include "game/common/property_values.h"
#include "game/common/widget_children.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

int32_t Nearest(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

std::string State(IWidget* widget) {
  return GetTextProperty(widget, "state");
}

}  // namespace

// ---- Attachment and frame ----

void TZimbrokControlGameRestore::SetOwner(IWidgetOwner* owner) {
  // "scenario_group" and "items" are looked up once on attach and cached until ClearOwner.
  TMiniGameControl::SetOwner(owner);
  ScenarioGroup = FindWidget("scenario_group");
  Items = FindWidget("items");
}

void TZimbrokControlGameRestore::ClearOwner() {
  ScenarioGroup.reset();
  HeldItem.reset();
  Items.reset();
  TMiniGameControl::ClearOwner();
}

// Only the hint count is copied; the widget references are not.
void TZimbrokControlGameRestore::CopyTo(TNamedObject& target) const {
  TMiniGameControl::CopyTo(target);
  if (auto* other = dynamic_cast<TZimbrokControlGameRestore*>(&target)) {
    other->HintsUsed = HintsUsed;
  }
}

// The completion test runs only while playing. A level without pieces counts as solved, so it
// finishes on its first playing frame.
void TZimbrokControlGameRestore::DoUpdate(int32_t dt) {
  TMiniGameControl::DoUpdate(dt);
  if (state_ == TRestoreGameState::gs_Playing && AllItemsSolved()) FinishLevel();
}

// ---- Level ----

void TZimbrokControlGameRestore::ResetLevelCounters() {
  // Removing the previous level's scenarios and pieces keeps them from acting on the new board.
  HintsUsed = 0;
  HeldItem.reset();
  ClearChildren(ScenarioGroup.get());
  ClearChildren(Items.get());
  if (Ref<IWidget> button = FindWindowWidget("button_hint")) button->SetEnabled(true);
}

// The level's resource R names the three images: "Room" gives "RoomBase", "RoomFinal" and
// "RoomMask".
std::string TZimbrokControlGameRestore::LevelResource() {
  return GetTextProperty(level_def_.get(), "resourcename");
}

// The outlines and old pieces are removed, and "items" is shown again at level 255 after the final
// picture's scenario hid it.
void TZimbrokControlGameRestore::BuildBoard() {
  Ref<IWidget> conturs = FindWidget("original/conturs");
  ClearChildren(conturs.get());
  if (Items) {
    ClearChildren(Items.get());
    Items->SetVisible(true);
    Items->SetTransparentLevel(255);
  }
  const std::string resource = LevelResource();
  if (Ref<IWidget> image = FindWidget("original/image")) {
    image->SetProperty("resourcename", Variant(resource + "Base"));
  }
  if (Ref<IWidget> final_image = FindWidget("original/final_image")) {
    final_image->SetProperty("resourcename", Variant(resource + "Final"));
    final_image->SetVisible(false);
  }
  // Restore items are fetched by integer index here but by name (the piece's "restore_id") on a
  // drop.
  Ref<ILevelDefRestoreCollection> restores = level_def_ ? level_def_->GetRestores() : nullptr;
  const int32_t count = restores ? restores->GetCount() : 0;
  Ref<IParamCollection> params = CreateParamCollection();
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefRestore> restore = restores->GetRestore(Variant(i));
    if (!restore) continue;
    // One parameter set is reused. The contour below changes "resourcename" and the anchors, but
    // every key is set again at the start of each pass.
    params->SetValue("name", Variant(restore->GetName()));
    params->SetValue("anchor_left", restore->GetProperty("panel_x"));
    params->SetValue("anchor_top", restore->GetProperty("panel_y"));
    for (const char* name :
         {"transparentlevel", "zoom", "angle", "width", "height", "resourcename"}) {
      params->SetValue(name, restore->GetProperty(name));
    }
    // The restore item's name is stored on the piece so a drop and a hint can find its definition
    // and its outline.
    params->SetValue("restore_id", Variant(restore->GetName()));
    params->SetValue("centerx", Variant(int32_t{0}));
    params->SetValue("centery", Variant(int32_t{0}));
    Ref<IWidget> item = CreateWidgetFromFactory("restore_image", params.get());
    // The outline uses the piece's resource with "Contur" appended, placed at the target "x", "y";
    // it keeps the restore name as its widget name.
    params->SetValue("resourcename",
                     Variant(GetTextProperty(restore.get(), "resourcename") + "Contur"));
    params->SetValue("anchor_left", restore->GetProperty("x"));
    params->SetValue("anchor_top", restore->GetProperty("y"));
    Ref<IWidget> contour = CreateWidgetFromFactory("restore_image_contur", params.get());
    if (!item || !contour) continue;  // a piece is played only with its outline
    if (Ref<IWidgetCollection> children = conturs ? conturs->GetWidgets() : nullptr) {
      children->AddWidget(contour);
    }
    if (Ref<IWidgetCollection> children = Items ? Items->GetWidgets() : nullptr) {
      children->AddWidget(item);
    }
  }
  // The timer stays hidden until StartPlay.
  if (Ref<IWidget> timer = GetTimer()) timer->SetVisible(false);
}

void TZimbrokControlGameRestore::StartPlay() {
  TMiniGameControl::StartPlay();
  if (Ref<IWidget> timer = GetTimer()) timer->SetVisible(true);
}

void TZimbrokControlGameRestore::BeginFinishing() {
  Ref<IParamCollection> params = CreateParamCollection();
  // The fade is given the mask image R + "Mask".
  params->SetValue("resourcename", Variant(LevelResource() + "Mask"));
  RunScenario("scenario_show_final_room", params.get());
}

void TZimbrokControlGameRestore::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  results->SetValue("level_hints_used", Variant(HintsUsed));
  // The inherited results come first, then the hint count and the tips.
  AddTipsResult(results);
}

bool TZimbrokControlGameRestore::AllItemsSolved() {
  // Null children are skipped; any piece in another state, including "moving", blocks completion.
  const int32_t count = ChildCount(Items.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> item = ChildByIndex(Items.get(), i);
    if (item && State(item.get()) != "solved") return false;
  }
  return true;
}

// ---- Commands ----

void TZimbrokControlGameRestore::CloseBoard() {
  RunEndScenario();
  HideCloseButton();
}

// The inherited handling runs first; "button_close" appears only when the finished scenario is the
// final picture.
void TZimbrokControlGameRestore::OnScenarioFinished(IParamCollection* params) {
  TMiniGameControl::OnScenarioFinished(params);
  if (ParamText(params, "scenario_to_finalize") == "scenario_show_final_room") {
    if (Ref<IWidget> button = FindWindowWidget("button_close")) button->SetVisible(true);
  }
}

// Pieces are tried in child order. One whose hint scenario fails to start is passed over, and when
// none starts nothing is counted and the button is left as it was.
void TZimbrokControlGameRestore::UseHint() {
  const int32_t count = ChildCount(Items.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> item = ChildByIndex(Items.get(), i);
    if (!item || State(item.get()) != "normal") continue;
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("name", Variant(item->GetName()));
    params->SetValue("restore_item", Variant("items/" + item->GetName()));
    if (!RunScenario("scenario_restore_hint", params.get())) continue;
    if (Ref<IWidget> button = FindWindowWidget("button_hint")) {
      button->Restart();
      button->SetEnabled(false);
    }
    PlaySound("sound_using_hint");
    ++HintsUsed;
    return;
  }
}

// ---- Mouse ----

Ref<IWidget> TZimbrokControlGameRestore::ItemAtPos(int32_t x, int32_t y) {
  // Pieces are tested in child order, so where pieces overlap the one added earlier wins.
  const int32_t count = ChildCount(Items.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> item = ChildByIndex(Items.get(), i);
    if (item && item->ContainsPoint(x, y, false)) return item;
  }
  return nullptr;
}

bool TZimbrokControlGameRestore::DropsOnRelease(int32_t x, int32_t y) {
  Ref<IWidget> area = FindWidget("original");
  return area && area->ContainsPoint(x, y, false);
}

// With a 120 by 80 piece and the pointer at (500, 300), the piece's anchor goes to (470, 260).
void TZimbrokControlGameRestore::HoldAt(IWidget* item, int32_t x, int32_t y) {
  item->SetAnchorLeft(x - Nearest(item->GetWidth() / 4.0));
  item->SetAnchorTop(y - Nearest(item->GetHeight() / 2.0));
}

void TZimbrokControlGameRestore::PickUpOrDropItem(IWidget* item, bool pick_up, int32_t x,
                                                  int32_t y) {
  if (pick_up) {
    PickUpPiece(item, x, y);
    return;
  }
  // The move scenario gets the piece's name and its path under the control.
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(item->GetName()));
  params->SetValue("restore_item", Variant("items/" + item->GetName()));
  Ref<ILevelDefRestoreCollection> restores = level_def_ ? level_def_->GetRestores() : nullptr;
  Ref<ILevelDefRestore> restore =
      restores ? restores->GetRestore(Variant(GetTextProperty(item, "restore_id"))) : nullptr;
  // A piece without its definition has no place to go: it stays held.
  if (!restore) return;
  Ref<IWidget> image = FindWidget("original/image");
  Ref<IWidget> area = FindWidget("original");
  // The pointer is turned into the picture's local frame; without the image the screen point is
  // used unchanged.
  const TPoint p = image ? image->ScreenToLocal(x, y) : TPoint{x, y};
  const int32_t rx = GetIntegerProperty(restore.get(), "x", 0);
  const int32_t ry = GetIntegerProperty(restore.get(), "y", 0);
  const int32_t rw = GetIntegerProperty(restore.get(), "width", 0);
  const int32_t rh = GetIntegerProperty(restore.get(), "height", 0);
  // Edges count: with x = 100 and width 50, pointer x from 100 to 150 is accepted.
  const bool correct = rx <= p.X && p.X <= rx + rw && ry <= p.Y && p.Y <= ry + rh;
  if (correct) {
    // The target is placed relative to the picture area's anchor: an area left of 40 and x = 100
    // give final_x 140.
    const double left = area ? area->GetAnchorLeft() : 0;
    const double top = area ? area->GetAnchorTop() : 0;
    params->SetValue("final_x", Variant(left + rx));
    params->SetValue("final_y", Variant(top + ry));
    params->SetValue("correct", Variant("yes"));
    PlaySound("sound_correct_place");
  } else {
    // A wrong drop sends the piece back to its panel place without any penalty.
    params->SetValue("final_x", restore->GetProperty("panel_x"));
    params->SetValue("final_y", restore->GetProperty("panel_y"));
    params->SetValue("correct", Variant("no"));
    PlaySound("sound_wrong_place");
  }
  // "moving" is set only when the scenario starts; the scenario later sets "solved" or "normal".
  // The piece is released either way.
  if (RunScenario("scenario_restore_item_move", params.get())) {
    item->SetProperty("state", Variant("moving"));
  }
  ReleasePiece(item);
}

}  // namespace zk
