#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/game_control.h"
#include "widgets/widget.h"

namespace zk {

// The level state of the tree control (the frame's three values).
using TTreeGameState = TMiniGameState;

// "ZimbrokControlGameTree": the family tree. Each item of the level's "leafs" is a place of
// the tree (child "places", factory "tree_place") and a figure; each place holds one leaf
// (child "icons", factory "tree_leaf") and the data's "init_leaf" says which figure starts
// where. Two clicks exchange two leaves at once; a leaf whose "leaf_id" is in the goal of its
// new place (and that the couples rule admits) becomes "solved", shows its "Tick" and can no
// longer be moved. When the fixed whole-tree test holds, play ends: "scenario_hide_tips"
// clears the view and shows "button_close", whose command 7 runs "scenario_end_level" and
// then the report.
//
// The control must lie at the origin of its screen and "icons" at the origin of the control:
// clicks and the leaves' rectangles are compared as points of one frame.
class TZimbrokControlGameTree : public TMiniGameControl {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The inherited update, then, during play, the whole-tree test.
  void DoUpdate(int32_t dt) override;
  // During play a press of any button selects or exchanges leaves; answers the inherited
  // handler's result.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  // The frame's start, then the window's "bg" shown.
  void StartLevel() override;
  // Command 7: "scenario_end_level", then "button_close" hidden.
  void CloseBoard() override;

  // The first unsolved, visible leaf of "icons" whose rectangle holds the point (bounds
  // included); null when none.
  Ref<IWidget> LeafAtPoint(int32_t x, int32_t y);
  // The first leaf of "icons" whose "leaf_id" is Id; null when none.
  Ref<IWidget> FindLeafWidget(const std::string& id);
  // Exchanges the places and positions of A and B, then tests A and B in that order.
  void SwapLeaves(IWidget* a, IWidget* b);
  // Solves Leaf when its place admits it (goal and couples rule).
  void CheckLeafPlace(IWidget* leaf);
  // Whether every figure of the fixed tree stands on its place (couples may swap).
  bool IsTreeComplete();

  const Ref<IWidget>& GetSelectedLeaf() const { return SelectedLeaf; }

 protected:
  // Selection dropped; scenarios, places and leaves of the last level removed.
  void ResetLevelCounters() override;
  // One place and one leaf per item of "leafs"; the timer hidden.
  void BuildBoard() override;
  // The collection of the last place, with "LevelName".
  Ref<IParamCollection> StartScenarioParams() override;
  // "sound_level_completed", then "scenario_hide_tips".
  void BeginFinishing() override;
  // The frame's time and cup time, then "level_tips".
  void AddLevelResults(IParamCollection* results) override;
  std::string HelpScreenName() override { return "GS_HelpTree"; }

  void CreateLeaf(const std::string& place_id, const std::string& figure_id);
  bool AcceptedByCouples(const std::string& id, const std::string& place);
  void PlaySound(const std::string& name);

  Ref<IWidget> Places;
  Ref<IWidget> Icons;
  Ref<IWidget> ScenarioGroup;
  Ref<IWidget> SelectedLeaf;
  // The parameters of the places, handed on to the start scenario.
  Ref<IParamCollection> BoardParams;
};

}  // namespace zk
