#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/nonogram/nonogram_play_screen.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokGameScreenGameBonus": the screen of a bonus level. Shown with "LevelName",
// "rounds", "error_pos", "bg_image" and "total_leveltime", it puts its panels off stage,
// sets the tools selector "control_tools" from the player's choice of mouse buttons and
// starts the level on its control "control_game_nonogram" (command 5 with the show
// parameters).
//
// Clicks on the tool pictures choose the tool, "button_menu" opens the pause menu
// "GS_MiniMenu" (so does deactivating the application while the screen is on top),
// "button_hint" asks the control for a hint. The end of the level (won or lost) opens
// "GS_StatNonogramBonus" with the control's results; when that closes, the screen closes with
// "level_completed", "level_total_points" and "LevelName". Leaving through the pause menu
// closes it with the dialog's answer and "level_completed" = "no"; a confirmed restart plays
// the level again from its first round.
class TZimbrokGameScreenGameBonus : public TNonogramPlayScreen {
 public:
  // The inherited step, the show parameters kept, every panel off stage.
  void InitScreen(IParamCollection* params) override;

  int32_t GetTotalPoints() const { return total_points_; }
  const std::string& GetCompleted() const { return completed_; }
  const std::string& GetLevelName() const { return level_name_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Command 13 has just put the tools frame on the arrow; it waits off stage for the start.
  void PrepareStart(IParamCollection* params) override;
  void OnControlEvent(int32_t code, IParamCollection* params) override;
  bool OnGameScreenClosed(const std::string& name, IParamCollection* results) override;
  // The level again from its first round, with the parameters it was shown with.
  void RestartLevel() override;
  std::string RulesScreen() const override { return "GS_HelpBonus"; }

 private:
  int32_t total_points_ = 0;
  std::string completed_;
  std::string level_name_;
  int32_t rounds_ = 0;
  int32_t error_pos_ = 0;
  std::string bg_image_;
  int32_t total_leveltime_ = 0;
};

// "ZimbrokGameScreenMainBonus": the bonus level menu. Its element's child "level_defs" holds
// the rounds of every bonus level, published as the game parameter "level_bonus_defs" while
// the screen is attached. Each child of its widget "level_buttons" is one bonus level, named
// like the map location that opens it and like its high-score table; it carries "bg_image",
// "rounds", "errors", "total_leveltime", the switches "level_enabled" and "level_disabled",
// a button named "button" inside a group of its own, and the grid
// "enabled_image/highscores_grid".
//
// Each time it is shown, an entry opens when the current player has completed its location,
// and each grid shows its table. A "button" starts its entry's level on "GS_GameBonus"; the
// points the game closes with go into the level's table under the player's name when they
// qualify, and the high scores are saved.
class TZimbrokGameScreenMainBonus : public TGameScreen {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void InitScreen(IParamCollection* params) override;
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  Ref<ILevelDefCollection> GetBonusDefs() const { return bonus_defs_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void StartLevel(const std::string& name);

  Ref<ILevelDefCollection> bonus_defs_;
  Ref<IWidget> level_buttons_;
};

}  // namespace zk
