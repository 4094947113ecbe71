#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "ZimbrokControlTools": the tools selector of a nonogram board. The player chooses between the
// arrow (claims a cell as filled) and the hammer (claims it as empty); the selector moves its
// child "frame" over the chosen tool's picture and switches the game's cursor to that tool.
//
// Commands: 13 sets the tools state from "tools_state" ("active" enables the pictures, shows
// the frame and chooses the arrow; any other text disables the pictures, hides the frame and
// shows the "default" cursor, keeping the tool); 14 chooses the "active_tool" ("arrow" or
// "hammer"), or toggles without parameters, only while both pictures are visible; 18 chooses
// the arrow whatever the state.
//
// Properties: "tools_state" (the last text command 13 gave) and "active_tool" ("arrow" or
// "hammer"). The frame's extra parameters "arrow_x", "arrow_y", "hammer_x", "hammer_y" place it;
// the pictures are the owner's "control_game_nonogram/image_select" and ".../image_hammer", or
// else the owner-relative paths in the control's own properties "arrow" and "hammer".
class TZimbrokControlTools : public TControlWidget {
 public:
  enum : uint8_t { kToolArrow = 0, kToolHammer = 1 };

  void Init() override;
  Variant GetProperty(const std::string& name) override;
  // Attaches the children, then binds the two pictures and the frame.
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  // The tools change on commands only.
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }
  int32_t StillFor() override {
    if (!IsOwnClass(this)) return TControlWidget::StillFor();
    return std::min(InOwnerTime(ClockStillFor()), InOwnerTime(ChildrenStillFor()));
  }

  // Places the frame over the tool and switches the cursor; a missing frame is skipped.
  virtual void SelectTool(uint8_t tool);
  virtual void SetToolsState(IParamCollection* params);
  virtual void SetActiveTool(IParamCollection* params);

  uint8_t GetActiveTool() const { return active_tool_; }
  const std::string& GetToolsState() const { return tools_state_; }
  const Ref<IWidget>& GetArrowImage() const { return arrow_image_; }
  const Ref<IWidget>& GetHammerImage() const { return hammer_image_; }
  const Ref<IWidget>& GetFrame() const { return frame_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  // The game's cursor of that name; nothing when the chain reaches no cursors.
  void SetGameCursor(const std::string& name);
  void MoveFrame(const char* x_name, const char* y_name);
  // The owner's widget at Path, else the one at the path held in the own property Fallback.
  Ref<IWidget> FindToolImage(const std::string& path, const std::string& fallback);

  Ref<IWidget> arrow_image_;
  Ref<IWidget> hammer_image_;
  uint8_t active_tool_ = kToolArrow;
  std::string tools_state_;
  Ref<IWidget> frame_;
};

}  // namespace zk
