#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokGameScreenMap", shown as "GS_Map": the world map. It drives its "map_control"
// (command 1 on every show; 7, 8 and 15 when the screens it opened close), opens
// "GS_MapFirstTime" on a player's first visit (making "north_america" available), turns a
// chosen location into the region's large mosaic "GS_GameBigMosaic" (not yet solved, never for
// "north_america") or the region screen "GS_MapPart", and after a completed region tells the
// short story "GS_ShortStory" (never after "arctica"); event 0x8008 opens "GS_Final".
class TZimbrokGameScreenMap : public TGameScreen {
 public:
  // Attaches, then binds "map_control".
  void SetOwner(IGameScreenOwner* owner) override;
  // Releases the map control, then detaches.
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  Ref<IWidget> GetMapControl() const { return map_control_; }

 private:
  void SendMapCommand(int32_t code, IParamCollection* params);

  Ref<IWidget> map_control_;
};

// "ZimbrokGameScreenMapPart", shown as "GS_MapPart" with "active_map_part": a region's screen.
// It brings its widgets on stage with the factory "scenario_show_screen", hosts the map-part
// control "control_map_part" (command 2 shows the region), opens the game screen of the level
// the control asks for (by the level's "level_type"; the tutorial part the level names once per
// player), hands a closed game screen's results back to the control with their "level_type",
// opens "GS_SelectLevel", "GS_LocationCompleted" and "GS_Diary", and closes with the
// location-completed screen's "location_completed" and "location_expert".
class TZimbrokGameScreenMapPart : public TGameScreen {
 public:
  // Attaches, then binds "control_map_part".
  void SetOwner(IGameScreenOwner* owner) override;
  // Releases the control, then detaches.
  void ClearOwner() override;
  // Closes at once without results when shown without parameters or without the control.
  void ShowScreen(IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  // The widgets off stage and a new show scenario in "scenario_group".
  void PrepareShowScenario();
  // Event 0x8003: the game screen of level "level" and, when due, its tutorial part.
  void StartSelectedLevel(IParamCollection* params);

  Ref<IWidget> GetMapPartControl() const { return map_part_control_; }

 private:
  Ref<IWidget> map_part_control_;
};

// "ZimbrokGameScreenLocationCompleted", shown as "GS_LocationCompleted" with "location_name",
// "location_expert" ("yes"/"no") and "location_completed": names the region ("location_name"
// gets "%<region>%"), says whether it is expert ("text", with "tip" shown only for a region
// that is not), plays the arrival of its medallion part ("medallion", command 17) and, on any
// event of "button_ok", closes with "location_completed" and "location_expert" = the region's
// name.
class TZimbrokGameScreenLocationCompleted : public TGameScreen {
 public:
  // Attaches, then binds "medallion".
  void SetOwner(IGameScreenOwner* owner) override;
  // Releases the medallion, then detaches.
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  const std::string& GetLocationName() const { return location_name_; }
  const std::string& GetLocationCompleted() const { return location_completed_; }

 private:
  std::string location_completed_;
  std::string location_name_;
  Ref<IWidget> medallion_;
};

}  // namespace zk
