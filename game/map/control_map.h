#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/controls/control_widget.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokControlMap": the control of the world map ("map_control"). It keeps the location
// widgets of its sibling group "map_locations" (each named after its region) in step with the
// current profile, highlights the location under the pointer, zooms into a clicked location
// and chooses it (a locked one opens "GS_LocationLocked" instead), records a region's large
// mosaic and moves the journey on when a region is completed.
//
// Hover and clicks use the engine's pointer, taken into the frame of "map_locations", so the
// group may stand anywhere on the screen.
//
// Commands: 1 (every location's state from the profile), 8 (the available locations completed,
// the next region by "order" made available, or event 0x8008 after the last), 11 (a finished
// scenario: "scenario_to_finalize", "location_name"), 15 (the location "location_expert" shown
// completed again), 7 (the large mosaic's results). Events to its screen: 0x8002 (a location
// chosen: "active_map_part") and 0x8008 (every location done).
//
// A failure inside a command, a click or a hover step leaves the state reached so far; it
// never leaves the control.
class TZimbrokControlMap : public TControlWidget {
 public:
  // Attaches, then binds "scenario_group".
  void SetOwner(IWidgetOwner* owner) override;
  // Releases the scenario group and the hovered location, then detaches.
  void ClearOwner() override;
  // The group's step, then the hover step.
  void DoUpdate(int32_t dt) override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  // Any single press: the location under the engine's pointer is zoomed into, or the locked
  // message opens.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // Empties the scenario group; with a profile, sets every location's state from
  // "location_state_<name>" (default "locked").
  void RefreshLocations();
  // The first visible location of "map_locations" whose box holds the screen point; null
  // without one.
  Ref<IWidget> LocationAt(int32_t x, int32_t y);
  // With Zoom, runs "scenario_zoom_location" and hands it a picture of the screen, or chooses
  // the location at once when no scenario starts; without, reports event 0x8002.
  void ZoomToLocation(IWidget* location, const std::string& name, bool zoom);
  // Removes the zoom scenario still running from an earlier click, and shows the exit button
  // it hid.
  void DropRunningZoom();
  // Command 11: the zoom scenario's end chooses its location.
  void OnScenarioFinished(IParamCollection* params);
  // A widget of the control's factory Name added to the scenario group with "control_game" set
  // to the control; null without a group or factory, or while a scenario of that name runs.
  Ref<IWidget> RunScenario(const std::string& name, IParamCollection* params);
  // Command 7: a solved mosaic is recorded as "big_mosaic_completed_<name>"; profiles saved.
  void ApplyBigMosaicResult(IParamCollection* params);
  // Command 8.
  void CompleteCurrentLocation();

  Ref<IWidget> GetScenarioGroup() const { return scenario_group_; }
  Ref<IWidget> GetHoveredLocation() const { return hovered_location_; }

 private:
  void Command(int32_t code, IParamCollection* params);
  void HoverStep();
  void Click();
  void HighlightLocation(IWidget* location, bool on);
  void ReportEvent(int32_t code, IParamCollection* params);
  void SaveProfiles();

  Ref<IWidget> scenario_group_;
  Ref<IWidget> hovered_location_;
};

// "scenario_map_zoom_location": the zoom into a chosen location. It hides the map's exit button
// ("../../button_exit" from its group), builds the widget of its factory "zoom_location" with
// its "durationtime", "init_x" and "init_y" and gives it its child "map_image" (a surface
// widget holding the picture of the map, handed in as the property "map_image") as "widget";
// after "durationtime" ms it shows the exit button again, ends and sends its control command 11
// with "scenario_to_finalize" = its own name and "location_name".
class TScenarioMapZoomLocation : public TControlStateScenario {
 public:
  void Init() override;
  // "map_image" with a surface: the surface goes to the child "map_image".
  void SetProperty(const std::string& name, const Variant& value) override;
  // Attaches, then binds the child "map_image".
  void SetOwner(IWidgetOwner* owner) override;
  // Releases the picture widget, then detaches.
  void ClearOwner() override;

  void EnterStart(TState& state);
  void EnterZoom(TState& state);
  void EnterExit(TState& state);

 private:
  void ShowExitButton(bool show);

  Ref<IWidget> map_image_;
};

}  // namespace zk
