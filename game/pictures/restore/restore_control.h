#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/carry_control.h"
#include "widgets/widget.h"

namespace zk {

// The level state of the restoration control.
using TRestoreGameState = TMiniGameState;

// "ZimbrokControlGameRestore": the picture restoration. The picture area "original" shows the
// level's picture with gaps ("original/image", resource R + "Base"), the outline of each gap
// ("original/conturs") and, hidden during play, the complete picture ("original/final_image",
// R + "Final"); the pieces lie in "items" at their panel places. A piece dropped with the pointer
// inside its target rectangle (the restore item's "x", "y", "width", "height" in the picture's
// frame, edges included) glides into place and is "solved"; dropped anywhere else it glides back
// to the panel at no cost. When every piece is in place the complete picture fades in
// ("scenario_show_final_room") and "button_close" appears; its click (command 7) runs the end
// scenario, after which the level is reported with its hints and tips.
//
// The control and its "items" must lie at the origin of the screen: the points it receives
// are handed unchanged to the pieces' and the picture area's hit tests.
class TZimbrokControlGameRestore : public TCarryGameControl {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The inherited update, then the completion test during play.
  void DoUpdate(int32_t dt) override;
  // Carrying (TCarryGameControl): a piece is picked up from "items" and follows the pointer,
  // held a quarter of its width from its left and half its height from its top; a release
  // over the picture area drops it.
  void CopyTo(TNamedObject& target) const override;

  // Command 7: the end scenario runs and "button_close" is hidden.
  void CloseBoard() override;
  // Command 10, in any state: the first "normal" piece whose hint scenario starts is shown;
  // "button_hint" is restarted and disabled and the hint counted.
  void UseHint() override;
  // Command 11: the frame's start and end, and the final picture's end ("button_close" shown).
  void OnScenarioFinished(IParamCollection* params) override;

  // The first visible piece whose rectangle holds the point; null when none.
  Ref<IWidget> ItemAtPos(int32_t x, int32_t y);
  // No piece is in another state than "solved" (true without pieces).
  bool AllItemsSolved();

  const Ref<IWidget>& GetHeldItem() const { return HeldItem; }
  int32_t GetHintsUsed() const { return HintsUsed; }

 protected:
  // Hints counted from zero, no piece held, scenarios and pieces removed; "button_hint" is
  // enabled again for the new level.
  void ResetLevelCounters() override;
  // Picture, contours and pieces from the level's "resourcename" and "restores"; the timer
  // hidden.
  void BuildBoard() override;
  // Play starts; the timer is shown.
  void StartPlay() override;
  // The complete picture fades in ("scenario_show_final_room" with R + "Mask").
  void BeginFinishing() override;
  // The frame's time and cup time, then "level_hints_used" and "level_tips".
  void AddLevelResults(IParamCollection* results) override;
  std::string TimerPath() const override { return "original/timer"; }
  std::string HelpScreenName() override { return "GS_HelpRestore"; }

  void PickUpOrDropItem(IWidget* item, bool pick_up, int32_t x, int32_t y);
  static void HoldAt(IWidget* item, int32_t x, int32_t y);
  Ref<IWidget>& HeldPiece() override { return HeldItem; }
  Ref<IWidget> PieceAtPos(int32_t x, int32_t y) override { return ItemAtPos(x, y); }
  void HoldPieceAt(IWidget* item, int32_t x, int32_t y) override { HoldAt(item, x, y); }
  bool DropsOnRelease(int32_t x, int32_t y) override;
  void PickUpOrDrop(IWidget* item, bool pick_up, int32_t x, int32_t y) override {
    PickUpOrDropItem(item, pick_up, x, y);
  }
  std::string LevelResource();

  Ref<IWidget> Items;
  Ref<IWidget> ScenarioGroup;
  Ref<IWidget> HeldItem;
  int32_t HintsUsed = 0;
};

}  // namespace zk
