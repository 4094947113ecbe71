#include "game/nonogram/nonogram_game_screen.h"

#include <exception>

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"
#include "shell/controls/control_widget.h"

namespace zk {

namespace {

constexpr const char* kControlName = "control_game_nonogram";
constexpr const char* kPauseMenu = "GS_MiniMenu";

// The text of a result collection's first value; empty when there is none.
std::string FirstValue(IParamCollection* results) {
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

void TZimbrokGameScreenGameNonogram::Init() {
  TGameScreen::Init();
}

void TZimbrokGameScreenGameNonogram::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  game_control_ = FindWidget(kControlName);
  tools_ = FindWidget("control_tools");
}

void TZimbrokGameScreenGameNonogram::ClearOwner() {
  game_control_.reset();
  tools_.reset();
  TGameScreen::ClearOwner();
}

std::string TZimbrokGameScreenGameNonogram::WantedToolsState() {
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  return ProfileText(profile.get(), "UseRightButtonAsHammer", "no") == "no" ? "active"
                                                                            : "nonactive";
}

void TZimbrokGameScreenGameNonogram::SendToolsState(const std::string& state) {
  if (!tools_) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("tools_state", Variant(state));
  tools_->OnCommand(cmdToolsState, params.get());
}

void TZimbrokGameScreenGameNonogram::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  if (tools_) SendToolsState(WantedToolsState());
  PrepareScreen(params);
  if (Ref<IWidget> control = game_control_) control->OnCommand(cmdStartLevel, params);
}

void TZimbrokGameScreenGameNonogram::PrepareScreen(IParamCollection* params) {
  const std::string control = std::string(kControlName) + "/";
  if (params) {
    const std::string title = "%" + GetTextParam(params, "title") + "%";
    if (Ref<IWidget> bg = FindWidget("bg_group")) {
      bg->SetProperty("title", Variant(title));
      bg->SetProperty("bg_image", Variant(GetTextParam(params, "bg_image")));
    }
    if (Ref<IWidget> text = FindWidget(control + "title")) {
      text->SetProperty("text_utf8", Variant(title));
    }
  }
  if (Ref<IWidget> blackout = FindWidget("bg_group/blackout")) blackout->SetTransparentLevel(0);
  for (const char* name : {"grid/cells", "grid/digits"}) {
    if (Ref<IWidget> board = FindWidget(control + name)) board->SetVisible(false);
  }
  for (const char* name : {"errors", "timer", "image_select", "image_hammer"}) {
    if (Ref<IWidget> panel = FindWidget(control + name)) panel->SetAnchorTop(600);
  }
  if (Ref<IWidget> menu = FindWidget(control + "button_menu")) {
    menu->SetAnchorLeft(-static_cast<double>(menu->GetWidth()));
  }
  if (Ref<IWidget> hint = FindWidget(control + "button_hint")) hint->SetAnchorLeft(800);
  for (const std::string& path : {std::string("control_tools/frame"), control + "nonogram_panel"}) {
    if (Ref<IWidget> panel = FindWidget(path)) panel->SetAnchorTop(600);
  }
}

void TZimbrokGameScreenGameNonogram::AppActivated(bool active) {
  TGameScreen::AppActivated(active);
  if (!active && IsActive()) OpenScreen(kPauseMenu, nullptr);
}

void TZimbrokGameScreenGameNonogram::HandleEvent(IWidget* sender, int32_t code,
                                                 IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender) return;
  const std::string name = sender->GetName();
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
    if (code == evLevelCompleted) {
      Ref<IUserProfile> profile = CurrentProfileOf(this);
      if (profile && ProfileText(profile.get(), "show_stat_tips", "no") != "yes") {
        SetProfileValue(profile.get(), "show_stat_tips", Variant("yes"));
        OpenScreen("GS_StatNonogramWithTips", params);
      } else {
        OpenScreen("GS_StatNonogram", params);
      }
    } else if (code == evLevelFailed) {
      OpenScreen("GS_FailedNonogram", nullptr);
    }
  }
}

void TZimbrokGameScreenGameNonogram::OnChildScreenClosed(const std::string& name,
                                                         IParamCollection* results) {
  Ref<IParamCollection> kept(results);
  TGameScreen::OnChildScreenClosed(name, results);
  Ref<IParamCollection> own = CreateParamCollection();
  if (name == "GS_StatNonogram" || name == "GS_StatNonogramWithTips") {
    own->SetValue("level_completed", Variant("yes"));
    for (const char* award : {"award_speed", "award_hint", "award_error"}) {
      own->SetValue(award, Variant(GetTextParam(results, award, "no")));
    }
    if (GetTextParam(results, "restart_game", "no") == "yes") {
      RestartLevel();
    } else {
      Close(own.get());
    }
  } else if (name == "GS_FailedNonogram") {
    if (results && GetTextParam(results, "restart_level", "no") == "yes") {
      RestartLevel();
    } else {
      own->SetValue("level_completed", Variant("no"));
      Close(own.get());
    }
  } else if (name == kPauseMenu) {
    if (results) PauseMenuChoice(FirstValue(results), results);
  } else if (name == "GS_QueryRestart") {
    if (results && GetTextParam(results, "Button") == "button_yes") RestartLevel();
  } else if (name == "GS_QueryMainMenu") {
    if (results && GetTextParam(results, "Button") == "button_yes") {
      results->SetValue("level_completed", Variant("no"));
      Close(results);
    }
  } else if (name == "GS_Options") {
    if (!tools_) return;
    const std::string wanted = WantedToolsState();
    const std::string current = GetTextProperty(tools_.get(), "tools_state");
    if (wanted == "active" && current == "nonactive") SendToolsState("active");
    if (wanted == "nonactive" && current == "active") SendToolsState("nonactive");
  }
}

void TZimbrokGameScreenGameNonogram::PauseMenuChoice(const std::string& choice,
                                                     IParamCollection* results) {
  if (choice == "button_main_menu") {
    if (!OpenScreen("GS_QueryMainMenu", nullptr)) {
      results->SetValue("level_completed", Variant("no"));
      Close(results);
    }
  } else if (choice == "button_options") {
    OpenScreen("GS_Options", nullptr);
  } else if (choice == "button_rules") {
    results->SetValue("tutorial_part", Variant("all"));
    OpenScreen("GS_Tutorial", results);
  } else if (choice == "button_restart") {
    if (game_control_ && !OpenScreen("GS_QueryRestart", nullptr)) RestartLevel();
  }
  // "button_unpause": closing the menu has resumed the level already.
}

bool TZimbrokGameScreenGameNonogram::OpenScreen(const std::string& name, IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  return game && game->ShowGameScreen(name, params);
}

void TZimbrokGameScreenGameNonogram::Close(IParamCollection* results) {
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, results);
}

void TZimbrokGameScreenGameNonogram::RestartLevel() {
  if (Ref<IWidget> control = game_control_) control->OnCommand(cmdRestartLevel, nullptr);
}

}  // namespace zk
