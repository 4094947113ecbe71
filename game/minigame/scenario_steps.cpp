#include "game/minigame/scenario_steps.h"

#include <algorithm>
#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"

namespace zk {

double ScenarioProgress(double time, double wait) {
  if (!(wait > 0)) return 1;
  return std::clamp(time / wait, 0.0, 1.0);
}

void SetFade(IWidget* widget, double level) {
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

}  // namespace zk
