/*
 * Implements the arrow and hammer selector. SetOwner binds the two tool pictures and the "frame"
 * child. Commands go to SetToolsState, SetActiveTool or SelectTool, and every change of tool ends
 * in SelectTool. SelectTool moves the frame to the coordinates stored in the frame's own
 * properties and sets the cursor through the chain owner, event handler, game screen owner,
 * cursors. active_tool_ and tools_state_ are readable as properties and carried over by CopyTo.
 */
#include "game/nonogram/control_tools.h"

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

void TZimbrokControlTools::Init() {
  TControlWidget::Init();
  // Init returns the control to the arrow with an empty state, the same as the field defaults.
  active_tool_ = kToolArrow;
  tools_state_.clear();
}

Variant TZimbrokControlTools::GetProperty(const std::string& name) {
  // The base value is fetched first and replaced only for the two names handled here; every other
  // name returns the base result.
  Variant result = TControlWidget::GetProperty(name);
  if (name == "tools_state") result = tools_state_;
  // Any tool value other than kToolArrow reads as "hammer".
  if (name == "active_tool") result = std::string(active_tool_ == kToolArrow ? "arrow" : "hammer");
  return result;
}

Ref<IWidget> TZimbrokControlTools::FindToolImage(const std::string& path,
                                                 const std::string& fallback) {
  if (!owner_) return nullptr;
  if (Ref<IWidget> image = owner_->FindWidget(path)) return image;
  // The fallback names an own text property that holds a path. When its text is empty, the result
  // is null rather than a lookup.
  const std::string other = GetTextProperty(this, fallback);
  return other.empty() ? nullptr : owner_->FindWidget(other);
}

void TZimbrokControlTools::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  arrow_image_ = FindToolImage("control_game_nonogram/image_select", "arrow");
  hammer_image_ = FindToolImage("control_game_nonogram/image_hammer", "hammer");
  // The frame is found as a child by name and may be null; MoveFrame and SetToolsState check for
  // that.
  frame_ = GetChild(Variant(std::string("frame")));
}

void TZimbrokControlTools::ClearOwner() {
  arrow_image_.reset();
  hammer_image_.reset();
  frame_.reset();
  TControlWidget::ClearOwner();
}

void TZimbrokControlTools::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  switch (code) {
    case cmdToolsState:
      // For this command, null params are ignored, whereas SetActiveTool treats null params as a
      // toggle.
      if (params) SetToolsState(params);
      break;
    case cmdActiveTool:
      SetActiveTool(params);
      break;
    case cmdSelectArrow:
      SelectTool(kToolArrow);
      break;
    default:
      break;
  }
}

void TZimbrokControlTools::SetGameCursor(const std::string& name) {
  IEventHandler* handler = owner_ ? owner_->GetEventHandler() : nullptr;
  IGameScreenOwner* game = handler ? handler->GetGameScreenOwner() : nullptr;
  ICursorCollection* cursors = game ? game->GetCursors() : nullptr;
  if (cursors) cursors->SetCursor(name);
}

void TZimbrokControlTools::MoveFrame(const char* x_name, const char* y_name) {
  if (!frame_) return;
  // The current anchor serves as the default, so a missing coordinate property leaves that axis
  // where it is.
  frame_->SetAnchorLeft(GetDoubleProperty(frame_.get(), x_name, frame_->GetAnchorLeft()));
  frame_->SetAnchorTop(GetDoubleProperty(frame_.get(), y_name, frame_->GetAnchorTop()));
}

void TZimbrokControlTools::SelectTool(uint8_t tool) {
  if (tool == kToolArrow) {
    MoveFrame("arrow_x", "arrow_y");
    SetGameCursor("arrow");
  } else {
    SetGameCursor("hammer");
    MoveFrame("hammer_x", "hammer_y");
  }
  // active_tool_ changes even when the frame or the cursors are missing.
  active_tool_ = tool;
}

void TZimbrokControlTools::SetToolsState(IParamCollection* params) {
  // The state is cleared first, so a failed conversion leaves it empty, and an empty state counts
  // as not active.
  tools_state_.clear();
  try {
    const Variant value = params->GetValue("tools_state", Variant(std::string()));
    if (!value.IsEmptyOrNull()) tools_state_ = value.ToString();
  } catch (const std::exception&) {
    tools_state_.clear();
  }
  // Only the exact text "active" enables the tools. Any other text keeps active_tool_ unchanged.
  const bool active = tools_state_ == "active";
  if (!active) SetGameCursor("default");
  if (arrow_image_) arrow_image_->SetEnabled(active);
  if (hammer_image_) hammer_image_->SetEnabled(active);
  if (frame_) frame_->SetVisible(active);
  if (active) SelectTool(kToolArrow);
}

void TZimbrokControlTools::SetActiveTool(IParamCollection* params) {
  // Both pictures must be bound and visible; visibility is tested, not the enabled flag set by
  // SetToolsState.
  if (!arrow_image_ || !hammer_image_) return;
  if (!arrow_image_->GetVisible() || !hammer_image_->GetVisible()) return;
  if (!params) {
    // With no params, the tool toggles between arrow and hammer.
    SelectTool(active_tool_ == kToolArrow ? kToolHammer : kToolArrow);
    return;
  }
  std::string tool;
  try {
    const Variant value = params->GetValue("active_tool", Variant(std::string()));
    if (!value.IsEmptyOrNull()) tool = value.ToString();
  } catch (const std::exception&) {
    // A value that fails to convert leaves the tool unchanged, and so does any text other than
    // "hammer" or "arrow".
    return;
  }
  if (tool == "hammer") {
    SelectTool(kToolHammer);
  } else if (tool == "arrow") {
    SelectTool(kToolArrow);
  }
}

void TZimbrokControlTools::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlTools*>(&target);
  if (!t) return;
  // Only the state is copied; the pictures and frame are bound again when SetOwner runs.
  t->active_tool_ = active_tool_;
  t->tools_state_ = tools_state_;
}

}  // namespace zk
