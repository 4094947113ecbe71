#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "control_text_vizualization": makes its text widget children appear letter by letter.
// Setting "InitVizualization" (any value) hides the texts and, for every character that has a
// place, builds a letter from the factory "vizualization_letter" and a fading widget from the
// factory "transparent_widget" into the child group "letters_group"; the letters start
// "startdelaytime" ms after the start and "letterdelaytime" ms apart. The reveal finishes (the
// letters go, the texts show again, event 7) once the control's clock has passed
// "visualization_time", on a click, or on command 3; a click after that sends event 8.
//
// Properties: "visualization_time" and "visualization_state" (0 never started, 1 revealing,
// 2 finished) read; "InitVizualization" set. Stored form adds "startdelaytime" and
// "letterdelaytime", always written.
class TControlTextVizualization : public TControlWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  // Finds "letters_group" (only a widget that can own widgets counts).
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  // 3: finish the reveal at once.
  void OnCommand(int32_t code, IParamCollection* params) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  void InitVizualization();
  void FinishVizualization();

  int32_t GetState() const { return state_; }
  int32_t GetVisualizationTime() const { return visualization_time_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  // Marks every letter dead and removes them at once.
  void ClearLetters();

  int32_t start_delay_ = 0;
  int32_t letter_delay_ = 0;
  int32_t state_ = 0;
  int32_t visualization_time_ = 0;
  Ref<IWidget> letters_group_;
};

}  // namespace zk
