#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_intf.h"
#include "game/minigame/game_control.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokControlGameDiffs": the find-the-differences game. Two copies of one picture, the
// children "group1" and "group2", each hold the picture ("original_image") and a group
// "diffs" of patches built from the factory "diff_image" out of the level's "diffs" items; a
// patch on one copy makes the copies differ at that spot. A click during play finds the patch
// under it in either copy or, failing that, the patch at the twin point (the pointer's place
// mirrored onto the other copy); the find scenario "scenario_find_diff" fades it out and its
// report counts it on the counter "group2/counter". The level ends when "diffs_cnt" patches
// were counted. A hint restarts (flashes) one random patch still in a copy and disables the
// screen's "button_hint" until play ends. While the pointer is over a copy, "second_cursor"
// shows the twin point on the other.
//
// The control must lie at the origin of its screen: clicks, the engine's pointer and the
// copies' rectangles are compared as points of one frame.
class TZimbrokControlGameDiffs : public TMiniGameControl {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  // Releases the copies and the second cursor, then the frame's detach.
  void ClearOwner() override;
  // The inherited update, then the second cursor.
  void DoUpdate(int32_t dt) override;
  // During play, a click with any button finds a patch; answers the inherited handler's result.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // Command 10: during play, restarts the k-th remaining patch (k random below the differences
  // still to find; the first copy's patches before the second's), restarts and disables
  // "button_hint", plays "sound_using_hint" and counts the hint. Nothing when no difference
  // remains to be found.
  void UseHint() override;
  // Command 11: the frame's start and end; "scenario_find_diff" counts one difference and ends
  // play when the count is reached or passed (a count of 0 or less is passed by the first
  // difference found; with nothing to find at all the player ends the level by skipping).
  void OnScenarioFinished(IParamCollection* params) override;

  // The topmost patch at a point of the screen frame: the first copy's diffs group asked
  // before the second's. Null when neither has one there. A patch that has ended (its find
  // scenario is over and it waits to leave its group) is no longer there.
  Ref<IWidget> DiffAt(int32_t x, int32_t y);
  // The point on the other copy that mirrors the engine's pointer, when the pointer lies on a
  // copy below its top 45 pixels.
  bool TwinPoint(TPoint& point);
  // A found patch: "sound_correct_place", then its find scenario with "name" and "diff_name"
  // (the patch's path from the control). A patch whose find scenario was already started is
  // not started again.
  void FoundDiff(IWidget* diff);

  int32_t GetDiffsTotal() const { return DiffsTotal; }
  int32_t GetDiffsFound() const { return DiffsFound; }
  int32_t GetHintsUsed() const { return HintsUsed; }
  TPoint GetHotSpot() const { return {HotSpotX, HotSpotY}; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Hot spot of the current cursor, scenarios and patches of the last level removed, hints
  // cleared, "button_hint" enabled.
  void ResetLevelCounters() override;
  // The patches and the counter of the level (BuildDiffs).
  void BuildBoard() override;
  // "button_hint" enabled again, then the end scenario.
  void BeginFinishing() override;
  // The frame's time and cup time, then "level_hints_used" and "level_tips".
  void AddLevelResults(IParamCollection* results) override;
  std::string TimerPath() const override { return "group1/timer"; }
  std::string HelpScreenName() override { return "GS_HelpDiffs"; }
  std::string HelpProfileFlag() override { return "show_diffs_help"; }

  void BuildDiffs();
  void EnableHintButton();
  // The child "diffs" of a copy, or null.
  static Ref<IWidget> DiffsGroup(IWidget* picture);
  // Marks a found patch's place in both pictures.
  void MarkFound(IWidget* diff);
  Ref<IWidget> Counter();
  void PlaySound(const std::string& name);

  Ref<IWidget> Picture1;
  Ref<IWidget> Picture2;
  Ref<IWidget> SecondCursor;
  int32_t DiffsTotal = 0;
  int32_t DiffsFound = 0;
  int32_t HintsUsed = 0;
  int32_t HotSpotX = 0;
  int32_t HotSpotY = 0;
  // The patches whose find scenario was started in this level; each is counted once.
  std::vector<Ref<IWidget>> Handed;
};

}  // namespace zk
