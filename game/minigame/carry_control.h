#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/game_control.h"
#include "widgets/widget.h"

namespace zk {

// The carrying of a piece that the quiz and the restoration share: during play a press picks
// up the "normal" piece under the pointer, or drops the piece held wherever the pointer is; a
// release over the game's drop area drops it too; whenever a piece is held it follows the
// pointer. A piece picked up plays "sound_buttonclick" and is drawn one "z" step higher while
// carried. Each game says which piece is under a point, where a held piece stands against the
// pointer, where a release drops and what a drop does.
class TCarryGameControl : public TMiniGameControl {
 public:
  // During play: picks up the piece under the pointer, or drops the held one at the point.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  // In any state: the held piece follows the pointer.
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  // During play: a release over the drop area drops the held piece; elsewhere it stays held.
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

 protected:
  // The game's field that holds the carried piece (null when none).
  virtual Ref<IWidget>& HeldPiece() = 0;
  // The piece a press at the point would pick up (its "state" is tested here); null when none.
  virtual Ref<IWidget> PieceAtPos(int32_t x, int32_t y) = 0;
  // Puts the held piece where it stands with the pointer at (X, Y).
  virtual void HoldPieceAt(IWidget* piece, int32_t x, int32_t y) = 0;
  // Whether a release at the point drops the held piece.
  virtual bool DropsOnRelease(int32_t x, int32_t y) = 0;
  // Picks the piece up (PickUp) or drops the held one at (X, Y) by the game's rule.
  virtual void PickUpOrDrop(IWidget* piece, bool pick_up, int32_t x, int32_t y) = 0;

  // The held piece := Piece, placed against the pointer, the click sound, one "z" step up.
  void PickUpPiece(IWidget* piece, int32_t x, int32_t y);
  // After a drop: the piece one "z" step down again, none held.
  void ReleasePiece(IWidget* piece);
  void PlaySound(const std::string& name);
};

}  // namespace zk
