/*
 * Implements the push button: it reads and writes its action attributes, keeps one of three images
 * shown to match its enabled and hover state, and runs its action after a left press and release.
 * MouseDown captures the pointer and sets pressed_. MouseUp runs the action only if the release
 * lands inside the button, then always releases the capture. DoUpdate tracks hovering, and
 * SetEnabled and SetOwner recompute the state, so button_state_ changes only through
 * SetButtonState.
 */
#include "shell/controls/button_control.h"

#include "core/param_text.h"
#include "widgets/screen_intf.h"

namespace zk {

void TButtonControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  // Lower-cased so that RunAction's literal comparisons match any capitalisation in the data; the
  // other attributes are kept as written.
  action_type_ = AsciiLower(ReadStringAttr(node, "actiontype", ""));
  gs_params_ = ReadStringAttr(node, "GSParams", "");
  game_screen_name_ = ReadStringAttr(node, "gamescreenname", "");
  url_ = ReadStringAttr(node, "url", "");
  file_to_run_ = ReadStringAttr(node, "file_to_run", "");
  props_to_change_ = ReadStringAttr(node, "props_to_change", "");
}

void TButtonControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteStringAttr(node, "actiontype", action_type_, !action_type_.empty());
  WriteStringAttr(node, "GSParams", gs_params_, !gs_params_.empty());
  WriteStringAttr(node, "gamescreenname", game_screen_name_, !game_screen_name_.empty());
  WriteStringAttr(node, "url", url_, !url_.empty());
  WriteStringAttr(node, "file_to_run", file_to_run_, !file_to_run_.empty());
  WriteStringAttr(node, "props_to_change", props_to_change_, !props_to_change_.empty());
}

void TButtonControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // 3 matches none of the real states, so the SetButtonState call that follows never takes its
  // early return and always resets every image.
  button_state_ = 3;  // no state: the next one hides every image but its own
  UpdateButtonState();
}

void TButtonControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  bool over = false;
  // A hover change is applied only when PointerOver reports a position and the result differs from
  // the last one.
  if (PointerOver(over) && over != hovered_) {
    hovered_ = over;
    UpdateButtonState();
    SetChanged(true);
  }
}

void TButtonControl::SetEnabled(bool value) {
  TControlWidget::SetEnabled(value);
  UpdateButtonState();
}

void TButtonControl::SetButtonState(uint8_t state) {
  // Setting the same state again leaves the images alone.
  if (state == button_state_) return;
  button_state_ = state;
  ShowImageChild("image_normal", false);
  ShowImageChild("image_selected", false);
  ShowImageChild("image_disabled", false);
  switch (state) {
    case 0:
      ShowImageChild("image_normal", true);
      break;
    case 1:
      // ShowImageChild reports whether the image exists, so a missing selected image falls back to
      // the normal one.
      if (!ShowImageChild("image_selected", true)) ShowImageChild("image_normal", true);
      break;
    case 2:
      if (!ShowImageChild("image_disabled", true)) ShowImageChild("image_normal", true);
      break;
    default:
      // State 3 or higher leaves all three images hidden.
      break;
  }
}

void TButtonControl::UpdateButtonState() {
  if (!GetEnabled()) {
    SetButtonState(2);
  } else if (hovered_) {
    SetButtonState(1);
  } else {
    SetButtonState(0);
  }
}

bool TButtonControl::MouseDown(int32_t, int32_t, int32_t, uint8_t button) {
  if (button != kMouseLeft || !GetEnabled()) return false;
  // The capture makes the release reach this button even when the pointer has moved off it.
  if (IWindow* window = OwnerWindow()) window->SetCapture(this);
  pressed_ = true;
  PlayWidgetSound("sound_buttonclick", false, 0, 0);
  return true;
}

bool TButtonControl::MouseUp(int32_t x, int32_t y, int32_t, uint8_t button) {
  // Only a left release that follows this button's own press counts.
  if (!pressed_ || button != kMouseLeft) return false;
  Ref<IWidget> keep(this);  // an action may take the button out of its screen
  // The window is remembered before the action runs, in case the action detaches the button from
  // its window.
  IWindow* window = OwnerWindow();
  // A release outside the button cancels the press: no action runs, but the capture is still
  // released.
  if (ContainsPoint(x, y, false)) {
    UpdateButtonState();
    RunAction();
  }
  if (IWindow* now = OwnerWindow()) {
    now->ReleaseCapture();
  } else if (window) {
    window->ReleaseCapture();
  }
  pressed_ = false;
  return true;
}

void TButtonControl::RunAction() {
  IEventHandler* handler = OwnerEventHandler();
  if (action_type_ == "closegamescreen") {
    IGameScreenOwner* game = handler ? handler->GetGameScreenOwner() : nullptr;
    if (game) game->CloseGameScreen(Query<IGameScreenSlave>(handler).get(), nullptr);
  } else if (action_type_ == "showgamescreen") {
    if (game_screen_name_.empty()) return;
    Ref<IParamCollection> params;
    if (!gs_params_.empty()) {
      params = CreateParamCollection();
      TTwoArrayOfString pairs;
      // Example: "a=1\b=2" gives the parameters A=1 and B=2.
      SplitParamPairs(gs_params_, pairs, '\\', '=');
      for (const auto& [name, value] : pairs) params->SetValue(AsciiUpper(name), Variant(value));
    }
    IGameScreenOwner* game = handler ? handler->GetGameScreenOwner() : nullptr;
    if (game) game->ShowGameScreen(game_screen_name_, params.get());
  } else if (action_type_ == "url") {
    if (IEngine* engine = GetEngine()) engine->OpenURL(url_);
  } else if (action_type_ == "run_file") {
    if (IEngine* engine = GetEngine()) engine->RunFile(file_to_run_);
  } else if (action_type_ == "change_props") {
    TTwoArrayOfString pairs;
    SplitParamPairs(props_to_change_, pairs, '\\', '=');
    for (const auto& [name, value] : pairs) SetProperty(name, Variant(value));
  } else if (handler) {
    handler->HandleEvent(this, kEventButtonClick, nullptr);
  }
}

void TButtonControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TButtonControl*>(&target);
  if (!t) return;
  // pressed_ is not copied, so a copy never starts in the middle of a press.
  t->hovered_ = hovered_;
  t->button_state_ = button_state_;
  t->action_type_ = action_type_;
  t->gs_params_ = gs_params_;
  t->game_screen_name_ = game_screen_name_;
  t->url_ = url_;
  t->file_to_run_ = file_to_run_;
  t->props_to_change_ = props_to_change_;
}

}  // namespace zk
