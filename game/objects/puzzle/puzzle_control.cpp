/*
 * Runs the jigsaw. The board is built with one piece widget per item of the level definition, and
 * the pieces stay hidden until the start scenario shows them. During play, a press picks up the
 * topmost loose piece under the pointer or puts down the carried one, and pointer moves drag that
 * piece by the offset kept at pickup. A piece dropped near its home is marked "placed" and either
 * glides there through "scenario_moving" or jumps there when no glide runs. The end of each glide,
 * like each jump, triggers the completion test. Finishing then shows the whole picture, the close
 * button and the end scenario in turn.
 */
#include "game/objects/puzzle/puzzle_control.h"

#include <cmath>

#include "game/common/widget_children.h"
#include "game/common/widget_values.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// A piece put down this close to its home (a distance in pixels, inclusive) snaps there.
constexpr double kSnapDistance = 20;

// Reads a piece's "state" as text, where "normal" is loose, "draging" is carried and "placed" is
// home.
std::string State(IWidget* piece) {
  return GetTextProperty(piece, "state");
}

}  // namespace

// ---- Attachment ----

void TZimbrokControlGamePuzzle::SetOwner(IWidgetOwner* owner) {
  TMiniGameControl::SetOwner(owner);
  ScenarioGroup = FindWidget("scenario_group");
  Elements = FindWidget("elements");
}

void TZimbrokControlGamePuzzle::ClearOwner() {
  DraggedElement.reset();
  ScenarioGroup.reset();
  Elements.reset();
  TMiniGameControl::ClearOwner();
}

void TZimbrokControlGamePuzzle::CopyTo(TNamedObject& target) const {
  TMiniGameControl::CopyTo(target);
  auto* other = dynamic_cast<TZimbrokControlGamePuzzle*>(&target);
  if (!other) return;
  other->DragOffsetX = DragOffsetX;
  other->DragOffsetY = DragOffsetY;
  other->DragZ = DragZ;
}

// ---- Level ----

void TZimbrokControlGamePuzzle::ResetLevelCounters() {
  // The carried piece is dropped first, so no reference to it outlives the removal of the pieces.
  DraggedElement.reset();
  ClearChildren(ScenarioGroup.get());
  ClearChildren(Elements.get());
}

void TZimbrokControlGamePuzzle::BuildBoard() {
  if (Elements) Elements->SetVisible(false);  // the start scenario shows the pieces
  Ref<ILevelDefElementCollection> items = level_def_ ? level_def_->GetElements() : nullptr;
  const int32_t count = items ? items->GetCount() : 0;
  Ref<IWidgetCollection> pieces = Elements ? Elements->GetWidgets() : nullptr;
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefElement> item = items->GetElement(Variant(i));
    if (!item) continue;
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("name", Variant(item->GetName()));
    params->SetValue("resourcename", Variant(GetTextProperty(item.get(), "resourcename")));
    params->SetValue("anchor_left", item->GetProperty("x"));
    params->SetValue("anchor_top", item->GetProperty("y"));
    for (const char* name : {"width", "height", "drag_width", "drag_height"}) {
      params->SetValue(name, item->GetProperty(name));
    }
    // Z counts up from 2 in item order, and DragZ is one above the last, so a picked-up piece lies
    // over every piece as built. Example: 5 items get z 2 to 6, and DragZ is 7.
    params->SetValue("z", Variant(i + 2));
    Ref<IWidget> piece = CreateWidgetFromFactory("puzzle_element", params.get());
    // A piece the template cannot build is left out; the puzzle is complete without it.
    if (piece && pieces) pieces->AddWidget(piece);
  }
  DragZ = count + 2;
  if (Ref<IWidget> timer = GetTimer()) timer->SetTransparentLevel(255);
}

void TZimbrokControlGamePuzzle::BeginFinishing() {
  PlaySound("sound_level_completed");
  // Without the picture scenario the close button is offered at once (or the end runs).
  if (!RunScenario("scenario_show_image", nullptr)) OfferCloseButton();
}

void TZimbrokControlGamePuzzle::CloseBoard() {
  HideCloseButton();
  RunEndScenario();
}

void TZimbrokControlGamePuzzle::OnScenarioFinished(IParamCollection* params) {
  const std::string name = ParamText(params, "scenario_to_finalize");
  if (name == "scenario_element_move") {
    // A glide report tests completion only during play, so FinishLevel cannot run again once play
    // has left gs_Playing.
    if (state_ == TPuzzleGameState::gs_Playing && AllPiecesPlaced()) FinishLevel();
  } else if (name == "scenario_show_image") {
    OfferCloseButton();
  } else if (name == "scenario_end_level") {
    // Only the end of a finished level reports; during play it would end the level instead.
    if (state_ == TPuzzleGameState::gs_Completing) FinishLevel();
  } else {
    TMiniGameControl::OnScenarioFinished(params);
  }
}

void TZimbrokControlGamePuzzle::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  AddTipsResult(results);
}

// ---- Play ----

bool TZimbrokControlGamePuzzle::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool handled = TMiniGameControl::MouseDown(x, y, shift, button);
  // The inherited handler runs first, and its result is answered in every case; picking up and
  // putting down happen only during play.
  if (state_ != TPuzzleGameState::gs_Playing) return handled;
  if (DraggedElement) {
    PutDown();
  } else if (Ref<IWidget> piece = PieceAtPoint(x, y)) {
    PickUp(piece.get(), x, y);
  }
  return handled;
}

bool TZimbrokControlGamePuzzle::MouseMove(int32_t x, int32_t y, int32_t shift) {
  const bool handled = TMiniGameControl::MouseMove(x, y, shift);
  // Moves the carried piece in any state, keeping the pointer at the same spot on the piece as at
  // pickup.
  if (DraggedElement) {
    DraggedElement->SetAnchorLeft(x + DragOffsetX);
    DraggedElement->SetAnchorTop(y + DragOffsetY);
  }
  return handled;
}

Ref<IWidget> TZimbrokControlGamePuzzle::PieceAtPoint(int32_t x, int32_t y) {
  // Walks from the last child back, so of overlapping loose pieces the one added last is found.
  for (int32_t i = ChildCount(Elements.get()) - 1; i >= 0; --i) {
    Ref<IWidget> piece = ChildByIndex(Elements.get(), i);
    if (!piece || !piece->GetVisible() || State(piece.get()) != "normal") continue;
    const TRect r = piece->GetRect();
    if (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom) return piece;
  }
  return nullptr;
}

void TZimbrokControlGamePuzzle::PickUp(IWidget* piece, int32_t x, int32_t y) {
  // The offsets keep the grip point. Example: a piece at x 100 picked up at x 130 gets offset -30
  // and stays 30 px left of the pointer.
  DragOffsetX = piece->GetAnchorLeft() - x;
  DragOffsetY = piece->GetAnchorTop() - y;
  DraggedElement = Ref<IWidget>(piece);
  piece->SetZ(DragZ);
  // The state "draging" keeps PieceAtPoint from finding the carried piece.
  piece->SetProperty("state", Variant("draging"));
  PlaySound("sound_buttonclick");
}

Ref<ILevelDefElement> TZimbrokControlGamePuzzle::ItemOf(IWidget* piece) {
  Ref<ILevelDefElementCollection> items = level_def_ ? level_def_->GetElements() : nullptr;
  // Pieces are named after their items, so the name finds the item; the result is null without a
  // level, an item collection or a piece.
  return items && piece ? items->GetElement(Variant(piece->GetName())) : nullptr;
}

bool TZimbrokControlGamePuzzle::IsNearHome(IWidget* piece) {
  Ref<ILevelDefElement> item = ItemOf(piece);
  if (!item) return false;
  // Each distance is rounded to whole pixels first. Example: home at 200, 300 and piece at 212,
  // 316 give 12 and 16, whose squares sum to 400, which is 20 squared, so the piece snaps; one
  // pixel further away it does not.
  const double dx =
      std::nearbyint(VariantToDouble(item->GetProperty("puzzle_x"), 0) - piece->GetAnchorLeft());
  const double dy =
      std::nearbyint(VariantToDouble(item->GetProperty("puzzle_y"), 0) - piece->GetAnchorTop());
  // Whole numbers of pixels: the sum of squares is exact and cannot overflow.
  return dx * dx + dy * dy <= kSnapDistance * kSnapDistance;
}

void TZimbrokControlGamePuzzle::PutDown() {
  Ref<IWidget> piece = DraggedElement;
  DraggedElement.reset();
  if (IsNearHome(piece.get())) {
    Ref<ILevelDefElement> item = ItemOf(piece.get());
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("name", Variant(piece->GetName()));
    params->SetValue("element_name", Variant("../elements/" + piece->GetName()));
    params->SetValue("final_x", item->GetProperty("puzzle_x"));
    params->SetValue("final_y", item->GetProperty("puzzle_y"));
    // The glide gets the piece's path from the scenario group and its home as the end point, and
    // its finish report drives the completion test.
    const bool gliding = static_cast<bool>(RunScenario("scenario_moving", params.get()));
    piece->SetProperty("state", Variant("moving"));
    piece->SetProperty("state", Variant("placed"));
    // Placed pieces sink to z 1, under the pieces as built (z 2 and up).
    piece->SetZ(1);
    if (!gliding) {
      // No glide will report for this piece: it goes home at once, and the completion test
      // runs now, since no other report may follow.
      piece->SetAnchorLeft(VariantToDouble(item->GetProperty("puzzle_x"), 0));
      piece->SetAnchorTop(VariantToDouble(item->GetProperty("puzzle_y"), 0));
      PlaySound("sound_buttonclick");
      if (state_ == TPuzzleGameState::gs_Playing && AllPiecesPlaced()) FinishLevel();
      return;
    }
  } else {
    piece->SetProperty("state", Variant("normal"));
    // A piece left loose gets the child count as its z; with 5 pieces it goes back to z 5, above
    // placed pieces at 1.
    piece->SetZ(ChildCount(Elements.get()));
  }
  PlaySound("sound_buttonclick");
}

bool TZimbrokControlGamePuzzle::AllPiecesPlaced() {
  const int32_t count = ChildCount(Elements.get());
  // An empty board never counts as complete, so a level whose pieces could not be built cannot
  // finish.
  if (count == 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> piece = ChildByIndex(Elements.get(), i);
    if (piece && State(piece.get()) != "placed") return false;
  }
  return true;
}

void TZimbrokControlGamePuzzle::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

}  // namespace zk
