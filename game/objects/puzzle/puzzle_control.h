#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/game_control.h"
#include "widgets/widget.h"

namespace zk {

// The level state of the puzzle control (the frame's three values).
using TPuzzleGameState = TMiniGameState;

// "ZimbrokControlGamePuzzle": the jigsaw. Each item of the level's "elements" is a piece
// (factory "puzzle_element", in the child "elements") that starts at the item's "x", "y" and
// belongs at its "puzzle_x", "puzzle_y" (anchors in the frame of "elements"). A press of any
// button picks up a loose piece; the piece follows the pointer; the next press puts it down.
// Put down within 20 px of its own home it glides there ("scenario_moving") and is fixed;
// elsewhere it stays loose where it was put. When the glide that ends last reports with every
// piece home, "scenario_show_image" fades in the whole picture, "button_close" appears, and
// its command 7 runs "scenario_end_level" and then the report (time, cup time, tips).
//
// The control must lie at the origin of its screen and "elements" at the origin of the
// control: presses and the pieces' rectangles are compared as points of one frame.
class TZimbrokControlGamePuzzle : public TMiniGameControl {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // During play a press of any button picks up or puts down a piece; answers the inherited
  // handler's result.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  // The carried piece follows the pointer.
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  // Command 7: "button_close" hidden, then "scenario_end_level".
  void CloseBoard() override;
  // Command 11: the frame's start and end, plus a finished glide (completion test) and the
  // finished picture (the close button offered).
  void OnScenarioFinished(IParamCollection* params) override;
  void CopyTo(TNamedObject& target) const override;

  // The last loose ("normal"), visible piece of "elements" whose rectangle holds the point
  // (bounds included); null when none.
  Ref<IWidget> PieceAtPoint(int32_t x, int32_t y);
  // Whether Piece, as it stands now, lies within 20 px of the home of its item of
  // "elements"; false without such an item.
  bool IsNearHome(IWidget* piece);
  // Whether "elements" has pieces and every one of them is "placed".
  bool AllPiecesPlaced();

  const Ref<IWidget>& GetDraggedElement() const { return DraggedElement; }
  int32_t GetDragZ() const { return DragZ; }
  double GetDragOffsetX() const { return DragOffsetX; }
  double GetDragOffsetY() const { return DragOffsetY; }

 protected:
  // The carried piece dropped; scenarios and pieces of the last level removed.
  void ResetLevelCounters() override;
  // One piece per item of "elements", the group hidden until the start scenario shows it; the
  // timer made opaque.
  void BuildBoard() override;
  // "sound_level_completed", then "scenario_show_image".
  void BeginFinishing() override;
  // The frame's time and cup time, then "level_tips".
  void AddLevelResults(IParamCollection* results) override;
  std::string HelpScreenName() override { return "GS_HelpPuzzle"; }

  void PickUp(IWidget* piece, int32_t x, int32_t y);
  void PutDown();
  void PlaySound(const std::string& name);
  Ref<ILevelDefElement> ItemOf(IWidget* piece);

  double DragOffsetX = 0;
  double DragOffsetY = 0;
  int32_t DragZ = 2;
  Ref<IWidget> ScenarioGroup;
  Ref<IWidget> DraggedElement;
  Ref<IWidget> Elements;
};

}  // namespace zk
