/*
 * Holds the sliding panels of a nonogram screen and moves them by a fraction, with helpers for the
 * scenarios that drive them. Capture must come first: it records each panel's current anchor as
 * its start, and SlideIn or SlideOut then interpolate from that start toward a target.
 * StateFraction turns a state's elapsed time into that fraction. The fade helpers set a blackout's
 * transparency from it, and ReportToControl ends a scenario.
 */
#include "game/nonogram/scenario_panels.h"

#include <algorithm>
#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"

namespace zk {

void TNonogramPanels::Capture(IWidget* control) {
  // Drops the panels of any earlier capture, so a panel missing this time is never moved by a
  // stale reference.
  Release();
  if (!control) return;
  auto bind = [&](Slot slot, Ref<IWidget> widget, bool left) {
    panels_[slot].widget = widget;
    if (widget) panels_[slot].start = left ? widget->GetAnchorLeft() : widget->GetAnchorTop();
  };
  bind(kPoints, control->FindWidget("points"), false);
  IWidgetOwner* owner = control->GetOwner();
  // The tools frame belongs to the control's owner, not to the control, so it is looked up through
  // the owner.
  bind(kFrame, owner ? owner->FindWidget("control_tools/frame") : nullptr, false);
  bind(kTimer, control->FindWidget("timer"), false);
  bind(kPanel, control->FindWidget("nonogram_panel"), false);
  bind(kErrors, control->FindWidget("errors"), false);
  bind(kSelect, control->FindWidget("image_select"), false);
  bind(kHammer, control->FindWidget("image_hammer"), false);
  bind(kMenu, control->FindWidget("button_menu"), true);
  bind(kHint, control->FindWidget("button_hint"), true);
}

void TNonogramPanels::Move(TPanel& panel, bool left, double target, double r) {
  if (!panel.widget) return;
  // Moves along a straight line from the captured start. For example, start 100, target 600 and r
  // 0.5 give 350, and r 1 lands on the target.
  const double value = panel.start + (target - panel.start) * r;
  if (left) {
    panel.widget->SetAnchorLeft(value);
  } else {
    panel.widget->SetAnchorTop(value);
  }
}

void TNonogramPanels::SlideIn(double r) {
  auto home = [](TPanel& panel, const char* name) {
    // A panel without the property uses its own start as its home, so it stays where it is.
    return GetDoubleProperty(panel.widget.get(), name, panel.start);
  };
  for (Slot slot : {kTimer, kErrors, kSelect, kHammer, kPanel})
    Move(panels_[slot], false, home(panels_[slot], "init_y"), r);
  for (Slot slot : {kMenu, kHint}) Move(panels_[slot], true, home(panels_[slot], "init_x"), r);
  Move(panels_[kFrame], false, home(panels_[kFrame], "arrow_y"), r);
  Move(panels_[kPoints], false, home(panels_[kPoints], "init_y"), r);
}

void TNonogramPanels::SlideOut(double r) {
  for (Slot slot : {kTimer, kErrors, kSelect, kHammer, kPanel, kFrame})
    Move(panels_[slot], false, 600.0, r);
  // The menu button is moved only while its widget exists, because the target is read from its
  // width.
  if (IWidget* menu = panels_[kMenu].widget.get()) Move(panels_[kMenu], true, -menu->GetWidth(), r);
  Move(panels_[kHint], true, 800.0, r);
  Move(panels_[kPoints], false, -40.0, r);
}

void TNonogramPanels::Release() {
  // Resets every slot to no widget and a start of 0.
  for (TPanel& panel : panels_) panel = TPanel{};
}

double StateFraction(int32_t time_in_state, double span) {
  // A wait of 0 (or one below it) would divide by zero: the state counts as over.
  if (!(span > 0.0)) return 1.0;
  // For example, 250 ms into a 500 ms wait gives 0.5, and anything past 500 gives 1.
  return std::min(1.0, time_in_state / span);
}

void ReportToControl(TControlStateScenario& scenario) {
  if (Ref<IWidget> control = scenario.GetControlGame()) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("scenario_to_finalize", Variant(scenario.GetName()));
    control->OnCommand(cmdScenarioFinished, params.get());
  }
  // The scenario is marked dead whether or not a control received the command.
  scenario.SetDead(true);
}

void FadeBlackoutIn(IWidget* blackout, uint8_t start, double f) {
  if (!blackout) return;
  // For example, a start of 100 at f 0.5 gives 227.5, which rounds to 228. At f 1 the level is
  // 355, which is held at 255.
  const int64_t level = RoundHalfEven(start + 255.0 * f);
  blackout->SetTransparentLevel(static_cast<uint8_t>(std::clamp<int64_t>(level, 0, 255)));
}

void FadeBlackoutOut(IWidget* blackout, double f) {
  if (!blackout) return;
  // For example, f 0.5 gives 127.5, which rounds to 128. At f 1 the level is 0.
  const int64_t level = RoundHalfEven(255.0 - 255.0 * f);
  blackout->SetTransparentLevel(static_cast<uint8_t>(std::clamp<int64_t>(level, 0, 255)));
}

}  // namespace zk
