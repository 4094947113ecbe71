/*
 * Shared handling for the nonogram and bonus game screens around their game control and tools
 * selector. ShowScreen sends the wanted tools state and calls PrepareStart, and only then starts
 * the level, so the panels are already off stage when the start scenario runs. HandleEvent routes
 * widget events by the sender's name. OnChildScreenClosed lets the game claim its own screens
 * before it handles the pause menu, its query dialogs and the options screen.
 */
#include "game/nonogram/nonogram_play_screen.h"

#include <exception>

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"
#include "shell/controls/control_widget.h"

namespace zk {

namespace {

constexpr const char* kPauseMenu = "GS_MiniMenu";

// The text of a result collection's first value; empty when there is none.
std::string FirstValue(IParamCollection* results) {
  // The pause menu's result is read as the name of the chosen button, taken from the first value;
  // an unreadable value gives an empty choice, which matches no branch of PauseMenuChoice.
  if (!results || results->GetCount() == 0) return {};
  Ref<IParam> first = results->GetParam(Variant(int32_t{0}));
  if (!first) return {};
  try {
    const Variant value = first->GetValue();
    return value.IsEmptyOrNull() ? std::string() : value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void TNonogramPlayScreen::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  game_control_ = FindWidget(kControlName);
  tools_ = FindWidget("control_tools");
}

void TNonogramPlayScreen::ClearOwner() {
  game_control_.reset();
  tools_.reset();
  TGameScreen::ClearOwner();
}

std::string TNonogramPlayScreen::WantedToolsState() {
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  // A profile without the setting reads "no", so the selector is active; any other stored text,
  // for example "yes", makes it inactive.
  return ProfileText(profile.get(), "UseRightButtonAsHammer", "no") == "no" ? "active"
                                                                            : "nonactive";
}

void TNonogramPlayScreen::SendToolsState(const std::string& state) {
  if (!tools_) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("tools_state", Variant(state));
  tools_->OnCommand(cmdToolsState, params.get());
}

void TNonogramPlayScreen::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  if (tools_) SendToolsState(WantedToolsState());
  PrepareStart(params);
  if (Ref<IWidget> control = game_control_) control->OnCommand(cmdStartLevel, params);
}

void TNonogramPlayScreen::PutPanelsOffStage() {
  const std::string control = std::string(kControlName) + "/";
  if (Ref<IWidget> blackout = FindWidget("bg_group/blackout")) blackout->SetTransparentLevel(0);
  for (const char* name : {"grid/cells", "grid/digits"}) {
    if (Ref<IWidget> board = FindWidget(control + name)) board->SetVisible(false);
  }
  for (const std::string& path :
       {control + "errors", control + "timer", control + "image_select", control + "image_hammer",
        std::string("control_tools/frame"), control + "nonogram_panel"}) {
    if (Ref<IWidget> panel = FindWidget(path)) panel->SetAnchorTop(600);
  }
  if (Ref<IWidget> menu = FindWidget(control + "button_menu")) {
    // The menu button is placed one width left of the edge (for example, -64 for a width of 64),
    // so its right side meets the left edge.
    menu->SetAnchorLeft(-static_cast<double>(menu->GetWidth()));
  }
  if (Ref<IWidget> hint = FindWidget(control + "button_hint")) hint->SetAnchorLeft(800);
}

void TNonogramPlayScreen::AppActivated(bool active) {
  TGameScreen::AppActivated(active);
  // Only the screen on top opens the pause menu when the application loses activation; regaining
  // activation opens nothing.
  if (!active && IsActive()) OpenScreen(kPauseMenu, nullptr);
}

void TNonogramPlayScreen::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender) return;
  const std::string name = sender->GetName();
  // The tool pictures and the menu button react to any event code they send; the hint button
  // reacts only to a click.
  if (name == "image_select" || name == "image_hammer") {
    if (!tools_) return;
    Ref<IParamCollection> tool = CreateParamCollection();
    tool->SetValue("active_tool", Variant(name == "image_select" ? "arrow" : "hammer"));
    tools_->OnCommand(cmdActiveTool, tool.get());
  } else if (name == "button_menu") {
    OpenScreen(kPauseMenu, nullptr);
  } else if (name == "button_hint") {
    if (code == kEventButtonClick && game_control_) game_control_->OnCommand(cmdUseHint, nullptr);
  } else if (name == kControlName) {
    OnControlEvent(code, params);
  }
}

void TNonogramPlayScreen::OnChildScreenClosed(const std::string& name, IParamCollection* results) {
  Ref<IParamCollection> kept(results);
  TGameScreen::OnChildScreenClosed(name, results);
  // A screen the game handles itself is not looked at here.
  if (OnGameScreenClosed(name, results)) return;
  if (name == kPauseMenu) {
    if (results) PauseMenuChoice(FirstValue(results), results);
  } else if (name == "GS_QueryRestart") {
    // Any answer other than "button_yes", or no results at all, keeps the level as it is.
    if (results && GetTextParam(results, "Button") == "button_yes") RestartLevel();
  } else if (name == "GS_QueryMainMenu") {
    if (results && GetTextParam(results, "Button") == "button_yes") {
      // The dialog's own results are marked and passed on as this screen's results.
      results->SetValue("level_completed", Variant("no"));
      Close(results);
    }
  } else if (name == "GS_Options") {
    if (!tools_) return;
    const std::string wanted = WantedToolsState();
    const std::string current = GetTextProperty(tools_.get(), "tools_state");
    // The tools state is sent only when it changes; an unexpected current value is left alone.
    if (wanted == "active" && current == "nonactive") SendToolsState("active");
    if (wanted == "nonactive" && current == "active") SendToolsState("nonactive");
  }
}

void TNonogramPlayScreen::PauseMenuChoice(const std::string& choice, IParamCollection* results) {
  if (choice == "button_main_menu") {
    // When the query cannot be shown, the level is left at once with the menu's results.
    if (!OpenScreen("GS_QueryMainMenu", nullptr)) {
      results->SetValue("level_completed", Variant("no"));
      Close(results);
    }
  } else if (choice == "button_options") {
    OpenScreen("GS_Options", nullptr);
  } else if (choice == "button_rules") {
    results->SetValue("tutorial_part", Variant("all"));
    OpenScreen(RulesScreen(), results);
  } else if (choice == "button_restart") {
    // Without a control nothing happens; when the query cannot be shown, the level restarts
    // without asking.
    if (game_control_ && !OpenScreen("GS_QueryRestart", nullptr)) RestartLevel();
  }
  // "button_unpause": closing the menu has resumed the level already.
}

bool TNonogramPlayScreen::OpenScreen(const std::string& name, IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  return game && game->ShowGameScreen(name, params);
}

void TNonogramPlayScreen::Close(IParamCollection* results) {
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, results);
}

}  // namespace zk
