/*
 * Implements the shared steps of the mini-game scenarios: progress and slide arithmetic for timed
 * moves, fades and widget look-ups that tolerate null, loading a path function from a storage
 * node, revealing the level's name, and reporting a finished scenario to its game control. The
 * functions do not depend on one another, except that FinishAndReport marks the scenario dead
 * before it sends the report.
 */
#include "game/minigame/scenario_steps.h"

#include <algorithm>
#include <cmath>

#include "core/named_object.h"
#include "core/object.h"
#include "core/params.h"
#include "core/persist_intf.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"

namespace zk {

double ScenarioProgress(double time, double wait) {
  // The negated test also catches a NaN wait, so any wait that is not a positive number counts as
  // done; e.g. time 300 with wait 1200 gives 0.25.
  if (!(wait > 0)) return 1;
  return std::clamp(time / wait, 0.0, 1.0);
}

void SetFade(IWidget* widget, double level) {
  // Converting through int64 before masking keeps out-of-range levels defined: 256.4 rounds to 256
  // and becomes 0, and -1 becomes 255.
  if (widget)
    widget->SetTransparentLevel(
        static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(level)) & 0xFF));
}

Ref<IWidget> FromOwner(IWidget* widget, const std::string& path) {
  IWidgetOwner* owner = widget ? widget->GetOwner() : nullptr;
  return owner ? owner->FindWidget(path) : nullptr;
}

void ReportScenarioFinished(IWidget* control, const std::string& name) {
  if (!control) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("scenario_to_finalize", Variant(name));
  control->OnCommand(cmdScenarioFinished, params.get());
}

void FinishAndReport(TControlStateScenario& scenario) {
  // The scenario is marked dead first, so a control that reacts to cmdScenarioFinished already
  // finds it dead.
  scenario.SetDead(true);
  ReportScenarioFinished(scenario.GetControlGame().get(), scenario.GetName());
}

void SlideToRest(IWidget* widget, TSlideAxis axis, double from, double progress) {
  if (!widget) return;
  if (axis == TSlideAxis::Horizontal) {
    widget->SetAnchorLeft(Slide(from, GetDoubleProperty(widget, "init_x", from), progress));
  } else {
    widget->SetAnchorTop(Slide(from, GetDoubleProperty(widget, "init_y", from), progress));
  }
}

void SlideFromRest(IWidget* widget, TSlideAxis axis, double to, double progress) {
  if (!widget) return;
  if (axis == TSlideAxis::Horizontal) {
    const double rest = GetDoubleProperty(widget, "init_x", widget->GetAnchorLeft());
    widget->SetAnchorLeft(Slide(rest, to, progress));
  } else {
    const double rest = GetDoubleProperty(widget, "init_y", widget->GetAnchorTop());
    widget->SetAnchorTop(Slide(rest, to, progress));
  }
}

void LoadPathFunction(IHierStorage* node, Ref<IPathFunction>& path) {
  if (!node || node->GetChildCount("function") < 1) return;
  Ref<IHierStorage> function = node->GetChild("function", 0);
  if (!function) return;
  Ref<IPathFunction> made = Query<IPathFunction>(CreateNamedObject(
      ReadStringAttr(function.get(), "type", ""), ReadStringAttr(function.get(), "name", "")));
  if (!made) return;
  // The old function is ended only after the new one exists, so an unknown type leaves Path and
  // its function untouched.
  if (path) path->DoneFunction();
  path = made;
  if (Ref<IPersistObject> persist = Query<IPersistObject>(path)) persist->Load(function.get());
  path->InitFunction(nullptr);
}

void ShowLevelName(TStateScenario& scenario, double factor, TRevealPrecision precision) {
  // The wait is zeroed first so that, if the text widget cannot be built, the state does not keep
  // an earlier wait.
  scenario.WaitFor(0);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(GetTextProperty(&scenario, "LevelName")));
  Ref<IWidget> text;
  scenario.StartChildWidget(text, &scenario, "text_visualization", params.get(), false);
  if (!text) return;
  text->SetProperty("InitVizualization", Variant("yes"));
  const double reveal = GetDoubleProperty(text.get(), "visualization_time", 0);
  // Half-way values go to the even neighbour (the default rounding mode).
  if (precision == TRevealPrecision::Single) {
    // Both operands and the product are narrowed to float before rounding, so near a half the wait
    // can differ by one from the double-precision result.
    const float product = static_cast<float>(factor) * static_cast<float>(reveal);
    scenario.WaitFor(static_cast<int32_t>(std::nearbyint(product)));
  } else {
    scenario.WaitFor(static_cast<int32_t>(std::nearbyint(factor * reveal)));
  }
}

}  // namespace zk
