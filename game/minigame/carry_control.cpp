/*
 * Carries one piece at a time for a mini game: every mouse handler first lets the base control
 * handle the event and returns its result unchanged, then acts only through the game's overrides
 * for finding, placing and dropping pieces. Pick-up and release keep the held field and the
 * piece's "z" in step.
 */
#include "game/minigame/carry_control.h"

#include "game/common/widget_values.h"

namespace zk {

bool TCarryGameControl::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool handled = TMiniGameControl::MouseDown(x, y, shift, button);
  // Outside play a press does nothing beyond the base handling.
  if (state_ != TMiniGameState::gs_Playing) return handled;
  if (!HeldPiece()) {
    Ref<IWidget> piece = PieceAtPos(x, y);
    // A piece in any state other than "normal" cannot be picked up.
    if (piece && GetTextProperty(piece.get(), "state") == "normal") {
      PickUpOrDrop(piece.get(), true, x, y);
    }
  } else {
    Ref<IWidget> piece = HeldPiece();
    // A second press drops the held piece wherever the pointer is, with no drop-area test.
    PickUpOrDrop(piece.get(), false, x, y);
  }
  return handled;
}

bool TCarryGameControl::MouseMove(int32_t x, int32_t y, int32_t shift) {
  const bool handled = TMiniGameControl::MouseMove(x, y, shift);
  if (Ref<IWidget>& held = HeldPiece()) HoldPieceAt(held.get(), x, y);
  return handled;
}

bool TCarryGameControl::MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool handled = TMiniGameControl::MouseUp(x, y, shift, button);
  if (state_ == TMiniGameState::gs_Playing && HeldPiece() && DropsOnRelease(x, y)) {
    Ref<IWidget> piece = HeldPiece();
    PickUpOrDrop(piece.get(), false, x, y);
  }
  return handled;
}

void TCarryGameControl::PickUpPiece(IWidget* piece, int32_t x, int32_t y) {
  // From here HeldPiece is non-null, so MouseMove moves the piece and the next press drops it.
  HeldPiece() = Ref<IWidget>(piece);
  HoldPieceAt(piece, x, y);
  PlaySound("sound_buttonclick");
  piece->SetZ(piece->GetZ() + 1);
}

void TCarryGameControl::ReleasePiece(IWidget* piece) {
  // Restores the "z" raised by PickUpPiece, so it must be called once per pick-up for the same
  // piece.
  piece->SetZ(piece->GetZ() - 1);
  HeldPiece().reset();
}

void TCarryGameControl::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

}  // namespace zk
