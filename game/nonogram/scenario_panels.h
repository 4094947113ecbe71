#pragma once

#include <cstdint>

#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The panels of a nonogram screen that its start, end and failed scenarios slide in and out:
// the control's "timer", "errors", "image_select", "image_hammer", "nonogram_panel" and
// optional "points" (moved by their top anchors), "button_menu" and "button_hint" (by their
// left anchors), and the screen's tools frame "control_tools/frame" (by its top anchor). A panel
// the screen lacks is skipped.
class TNonogramPanels {
 public:
  // Binds the panels around Control and remembers where they stand now.
  void Capture(IWidget* control);
  // Each panel at the fraction R (0 to 1) of the way from where it was captured to its home
  // position, read from its own properties every time: "init_y" (top), "init_x" (the two
  // buttons), "arrow_y" (the tools frame). A panel without that property stays put.
  void SlideIn(double r);
  // The same towards the positions off stage: the tops to 600, "button_menu" to minus its
  // width, "button_hint" to 800, "points" to -40.
  void SlideOut(double r);
  void Release();

 private:
  struct TPanel {
    Ref<IWidget> widget;
    double start = 0.0;
  };
  enum Slot { kTimer, kErrors, kSelect, kHammer, kPanel, kMenu, kHint, kFrame, kPoints, kCount };

  static void Move(TPanel& panel, bool left, double target, double r);

  TPanel panels_[kCount];
};

// The fraction of a state's wait that has passed, limited to 1: TimeInState / Span. A span of
// 0 or less counts as passed.
double StateFraction(int32_t time_in_state, double span);

// Ends a scenario of the nonogram games: its control ("control_game"), when it has one,
// receives command 11 with "scenario_to_finalize" = the scenario's name; then the scenario
// marks itself dead.
void ReportToControl(TControlStateScenario& scenario);

// Fades Blackout in from Start to opaque over the fraction F (a level above 255 stays 255),
// or out from opaque (a level below 0 stays 0); nothing without a blackout.
void FadeBlackoutIn(IWidget* blackout, uint8_t start, double f);
void FadeBlackoutOut(IWidget* blackout, double f);

}  // namespace zk
