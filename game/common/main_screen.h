#pragma once

#include <cstdint>
#include <string>

#include "game/common/level_defs.h"
#include "game/common/map_part_defs.h"
#include "shell/game_screen.h"

namespace zk {

// "ZimbrokGameScreenMain": the game's main screen. It greets the current player ("%welcome%"
// in "welcome_message", with the language string "username" set to the profile's name), asks
// for a profile when there is none ("GS_NewUser" with "Necessary"), starts the game with
// "button_start" (the story "GS_History" once per profile, the world map "GS_Map" afterwards,
// the map with the tutorial's first part over it right after the story), opens "GS_Quit" with
// "button_exit", tells the player once when new bonus levels have opened ("GS_BonusEnabled"
// after the map closes), shows "GS_HighScores" with the results of a closed "GS_Game", and
// keeps the medallion ("medallion", command 16) up to date.
//
// It owns the game's level definitions and map-part definitions: stored form, after the
// screen's, the children "level_defs" and "map_part_defs"; published as the game parameters
// "map_part_defs" and "level_defs" when the screen is attached, set to null when detached.
class TZimbrokGameScreenMain : public TGameScreen {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  // The inherited attachment, then the definitions published and the widgets bound.
  void SetOwner(IGameScreenOwner* owner) override;
  // The widgets and definitions released and their parameters set to null, then the
  // inherited detachment.
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  // "GS_NewUser" without a current profile; the welcome text with one.
  void CheckCurrentUser();
  // Removes every child of "scenario_group".
  void ClearScenarioGroup();

  const Ref<TLevelDefCollection>& GetLevelDefs() const { return level_defs_; }
  const Ref<TMapPartDefCollection>& GetMapPartDefs() const { return map_part_defs_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void RefreshMedallion();
  // A value of the current profile; Default without a profile or value.
  std::string ProfileValue(const std::string& name, const std::string& default_value);

  Ref<TMapPartDefCollection> map_part_defs_;
  Ref<TLevelDefCollection> level_defs_;
  Ref<IWidget> medallion_;
  Ref<IWidget> scenario_group_;
};

}  // namespace zk
