#pragma once

#include <cstdint>
#include <string>

#include "shell/screens/options_screens.h"

namespace zk {

// "ZimbrokGameScreenOptions": the engine's options plus "checkbox_right_button", the current
// profile's "UseRightButtonAsHammer" ("yes" / "no"), written and saved as soon as the player
// changes it. Without a current profile the box shows unchecked and its changes are ignored.
class TZimbrokGameScreenOptions : public TGameScreenOptionsWideScreen {
 public:
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

 private:
  Ref<IWidget> right_button_;
};

}  // namespace zk
