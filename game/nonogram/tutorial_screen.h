#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokGameScreenTutorial": the screen of the nonogram tutorial. Its element holds the
// tutorial's boards as level definitions ("level_defs", boards numbered 1 and 2), published as
// the game parameter "level_tutorial_defs" once the screen is attached. Shown with
// "tutorial_part" ("all", "part1" or "part2"), it makes the tools selector "control_tools"
// active (arrow chosen) and starts that part on its control "control_tutorial" (command 12).
// It closes, with no results, when the control reports the end of the part, or when the skip
// notice "GS_SkipTutorial" that the control's skip request opens is closed in any way.
class TZimbrokGameScreenTutorial : public TGameScreen {
 public:
  static constexpr const char* kTypeName = "ZimbrokGameScreenTutorial";

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  Ref<ILevelDefCollection> GetTutorialLevels() const { return tutorial_levels_; }
  const Ref<IWidget>& GetControl() const { return control_; }

 private:
  Ref<ILevelDefCollection> tutorial_levels_;
  Ref<IWidget> control_;
  Ref<IWidget> tools_;
};

}  // namespace zk
