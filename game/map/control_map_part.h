#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/controls/control_widget.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokControlMapPart": the control of a region screen. It shows one region of its
// "map_parts" group (each child named after a region), keeps the region's level markers
// ("<region>/map_levels/<position>", markers of type ZimbrokMapLevelSmall) in step with the
// player's "current_level", highlights the marker under the pointer and shows that level's
// panel in "level_info", starts the current level or a replay of a completed one by telling
// its screen, and records the results of a finished level in the current profile.
//
// Widgets it uses beside its own children: the screen's "title" ("../title") and the
// backgrounds "../bg_group/<region>".
//
// Commands: 2 (show the region "active_map_part"), 3 (play the current level, or ask for a
// level selection), 7 (a level's results). Events to its screen: 0x8003 (play a level:
// "replay", "level", "title", "bg_image"), 0x8004 (select a level), 0x8007 (region
// completed: "location_name", "location_expert", "location_completed").
class TZimbrokControlMapPart : public TControlWidget {
 public:
  void Init() override;
  // Drops the region and the hovered marker, then detaches.
  void ClearOwner() override;
  // The group's step, then the hover step at the engine's pointer.
  void DoUpdate(int32_t dt) override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  // Any button on a marker: a completed one is replayed, the current one played.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // Shows Part alone among "map_parts", its title and its background.
  void ShowMapPart(IWidget* part);
  // Every marker of Part from "current_level"; true when the current level lies after the
  // region (the region is done).
  bool UpdateLevelStates(IWidget* part);
  // The first marker of the active region whose box holds the point (screen frame); null
  // without one.
  Ref<IWidget> LevelMarkerAt(int32_t x, int32_t y);
  void LevelMarkerClicked(IWidget* marker);
  // Reports event 0x8003 for the current level (Replay false) or for the completed level at
  // Position of the active region (Replay true).
  void PlayLevel(bool replay, int32_t position);
  // Fills and shows the panel of the marker's level type, hiding the others; null or a locked
  // marker hides every panel.
  void ShowLevelInfo(IWidget* marker);
  // Records a finished level's awards, expert mark and the player's next level, then starts
  // the next level of the region or reports the region completed; saves the profiles.
  void ApplyLevelResults(bool completed, IParamCollection* results);
  // Marks the active region expert when every marker is expert; true only when marked now.
  bool CheckLocationExpert();

  Ref<IWidget> GetMapPart() const { return map_part_; }
  Ref<IWidget> GetHoveredLevel() const { return hovered_level_; }
  bool GetHasCurrentLevel() const { return has_current_level_; }
  int32_t GetLevelNumber() const { return level_number_; }
  bool GetReplay() const { return replay_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void ReportEvent(int32_t code, IParamCollection* params);
  void HoverStep();
  std::string MapPartName() const;

  Ref<IWidget> map_part_;
  Ref<IWidget> hovered_level_;
  bool has_current_level_ = false;
  int32_t level_number_ = 0;
  bool replay_ = false;
};

}  // namespace zk
