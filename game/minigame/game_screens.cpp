/*
 * Implements the shared mini-game screen behaviour and the per-game screens. TMiniGameScreen opens
 * the pause menu when the application is deactivated, and acts on the menu's choice once the menu
 * closes. TMiniGameControlScreen binds its game control when it gets an owner. On show it resets
 * its widgets and then sends command 5 with the show parameters to the control. It turns button
 * clicks into commands and opens the statistics screen when the control reports evLevelCompleted.
 * When that statistics screen closes, the screen closes itself with its awards. Each game subclass
 * resets its widgets either in InitScreen or in ResetShownWidgets, and maps its own extra buttons.
 */
#include "game/minigame/game_screens.h"

#include <exception>

#include "game/minigame/game_control.h"

namespace zk {

// ---- TMiniGameScreen ----

void TMiniGameScreen::AppActivated(bool active) {
  TGameScreen::AppActivated(active);
  // The inherited handling runs first; the menu opens only on deactivation and only while IsActive
  // holds, so a screen lying under another screen opens nothing.
  if (!active && IsActive()) OpenPauseMenu();
}

void TMiniGameScreen::OnChildScreenClosed(const std::string& name, IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  if (name != kPauseMenuScreen || !results) return;
  // The menu's choice is its result at index 0; a missing result, or a value whose ToString
  // throws, is ignored and nothing happens.
  Ref<IParam> first = results->GetParam(Variant(int32_t{0}));
  if (!first) return;
  std::string choice;
  try {
    choice = first->GetValue().ToString();
  } catch (const std::exception&) {
    return;
  }
  PauseMenuChoice(choice);
}

// "button_rules" opens this screen's own HelpScreenName, which for the path game depends on the
// screen's name; any other choice does nothing here.
void TMiniGameScreen::PauseMenuChoice(const std::string& choice) {
  if (choice == "button_options") {
    OpenScreen(kOptionsScreen, nullptr);
  } else if (choice == "button_rules") {
    OpenScreen(HelpScreenName(), nullptr);
  }
  // "button_unpause": closing the menu has resumed the game already.
}

bool TMiniGameScreen::OpenScreen(const std::string& name, IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  // Without an owner this returns false and opens nothing.
  return game && game->ShowGameScreen(name, params);
}

void TMiniGameScreen::SetShown(IWidget* widget, bool shown) {
  if (widget) widget->SetVisible(shown);
}

void TMiniGameScreen::PlaceAbove(IWidget* widget) {
  // Example: a widget 40 high gets anchor_top -40, which puts its whole height above the top edge
  // it is anchored to.
  if (widget) widget->SetAnchorTop(-static_cast<double>(widget->GetHeight()));
}

void TMiniGameScreen::PlaceBeyondLeft(IWidget* widget) {
  if (widget) widget->SetAnchorLeft(-static_cast<double>(widget->GetWidth()));
}

void TMiniGameScreen::RestartDisabled(IWidget* widget) {
  // SetEnabled(false) comes after Restart, so the widget always ends up disabled.
  if (!widget) return;
  widget->Restart();
  widget->SetEnabled(false);
}

void TMiniGameScreen::SetText(IWidget* widget, const std::string& property,
                              const std::string& text) {
  if (widget) widget->SetProperty(property, Variant(text));
}

// ---- TMiniGameControlScreen ----

void TMiniGameControlScreen::SetOwner(IGameScreenOwner* owner) {
  TMiniGameScreen::SetOwner(owner);
  // The inherited attachment runs first so that FindWidget can search the window; GameControl
  // stays null when no widget has that name, and every user below checks it.
  GameControl = FindWidget(ControlName());
}

void TMiniGameControlScreen::ClearOwner() {
  // The control reference is dropped before the base class detaches.
  GameControl.reset();
  TMiniGameScreen::ClearOwner();
}

void TMiniGameControlScreen::ShowScreen(IParamCollection* params) {
  // Holds a reference to Params for the whole call, so the collection stays alive through the base
  // show, ResetShownWidgets and command 5.
  Ref<IParamCollection> kept(params);
  TMiniGameScreen::ShowScreen(params);
  ResetShownWidgets(params);
  // The widgets are reset before the control starts the level. The local copy keeps the control
  // referenced while it handles the command.
  if (Ref<IWidget> control = GameControl) control->OnCommand(cmdStartLevel, params);
}

void TMiniGameControlScreen::ResetShownWidgets(IParamCollection*) {}

void TMiniGameControlScreen::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TMiniGameScreen::HandleEvent(sender, code, params);
  if (!sender) return;
  const std::string name = sender->GetName();
  // From the control only evLevelCompleted acts, opening the statistics screen with the results as
  // its parameters; the control's other events return here and never reach the button mapping.
  if (name == ControlName()) {
    if (code == evLevelCompleted) OpenScreen(StatScreenName(), params);
    return;
  }
  // "button_menu" is handled here, before ButtonCommand, so no subclass mapping can override it.
  if (name == "button_menu") {
    OpenPauseMenu();
    return;
  }
  // A result of 0 means no command. For example, "button_skip" sends cmdSkipLevel to the control
  // with null parameters.
  if (int32_t command = ButtonCommand(name)) SendCommand(command);
}

int32_t TMiniGameControlScreen::ButtonCommand(const std::string& button) const {
  return button == "button_skip" ? cmdSkipLevel : 0;
}

void TMiniGameControlScreen::OnChildScreenClosed(const std::string& name,
                                                 IParamCollection* results) {
  TMiniGameScreen::OnChildScreenClosed(name, results);
  if (name != StatScreenName()) return;
  // The closing results hold "level_completed" = "yes" plus each award from Awards, copied from
  // the statistics results or set to "no". For example, the restore screen with results
  // {award_speed: yes} closes with award_speed yes and award_hint no.
  Ref<IParamCollection> closing = CreateParamCollection();
  closing->SetValue("level_completed", Variant("yes"));
  for (const std::string& award : Awards()) {
    closing->SetValue(award, Variant(ParamText(results, award, "no")));
  }
  // Without an owner the screen stays open.
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, closing.get());
}

Ref<IWidget> TMiniGameControlScreen::ControlWidget(const std::string& path) {
  Ref<IWidget> control = GameControl;
  // Null when no control is bound.
  return control ? control->FindWidget(path) : nullptr;
}

void TMiniGameControlScreen::ResetTitle(IParamCollection* params) {
  if (!params) return;
  // For example, a title "Forest" becomes "%Forest%".
  SetText(FindWidget("title").get(), "text_utf8", "%" + ParamText(params, "title") + "%");
}

void TMiniGameControlScreen::ResetBackgroundAndTitle(IParamCollection* params) {
  if (!params) return;
  // "resourcename" is set even when the parameters lack "bg_image"; it then gets ParamText's
  // default.
  SetText(FindWidget("bg").get(), "resourcename", ParamText(params, "bg_image"));
  ResetTitle(params);
}

void TMiniGameControlScreen::SendCommand(int32_t code) {
  if (Ref<IWidget> control = GameControl) control->OnCommand(code, nullptr);
}

// ---- Quiz ----

void TZimbrokGameScreenGameQuiz::ResetShownWidgets(IParamCollection* params) {
  // With null parameters the background and title are skipped, but the groups, frames, tip and
  // skip button below are still reset.
  ResetBackgroundAndTitle(params);
  for (const char* name : {"places", "icons"}) {
    // The "places" and "icons" groups are hidden and anchored back at 0,0.
    if (Ref<IWidget> group = ControlWidget(name)) {
      group->SetVisible(false);
      group->SetAnchorLeft(0);
      group->SetAnchorTop(0);
    }
  }
  for (const char* name : {"frame_places", "frame_icons"}) {
    if (Ref<IWidget> frame = ControlWidget(name)) {
      frame->SetAnchorLeft(800);
      frame->SetVisible(false);
    }
  }
  // The tip and skip button are made visible but placed just outside the window's edge; the skip
  // button is also left disabled.
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
  Ref<IWidget> skip = FindWidget("button_skip");
  SetShown(skip.get(), true);
  PlaceBeyondLeft(skip.get());
  RestartDisabled(skip.get());
}

// ---- Restoration ----

void TZimbrokGameScreenGameRestore::InitScreen(IParamCollection* params) {
  // This screen resets in InitScreen, where the background is taken only when parameters are
  // given. "button_close" is hidden here and is shown later by the control's OfferCloseButton.
  TMiniGameControlScreen::InitScreen(params);
  if (params) SetText(FindWidget("bg").get(), "resourcename", ParamText(params, "bg_image"));
  SetShown(FindWidget("button_close").get(), false);
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
  Ref<IWidget> skip = FindWidget("button_skip");
  SetShown(skip.get(), true);
  PlaceAbove(skip.get());
  RestartDisabled(skip.get());
  // The control's "original" is placed above its anchor, "panel" gets anchor_top 600, and "items"
  // is hidden.
  PlaceAbove(ControlWidget("original").get());
  if (Ref<IWidget> panel = ControlWidget("panel")) panel->SetAnchorTop(600);
  SetShown(ControlWidget("items").get(), false);
}

int32_t TZimbrokGameScreenGameRestore::ButtonCommand(const std::string& button) const {
  // Hint and close map to commands 10 and 7; every other name falls back to the shared mapping,
  // which knows only "button_skip".
  if (button == "button_hint") return cmdUseHint;
  if (button == "button_close") return cmdCloseBoard;
  return TMiniGameControlScreen::ButtonCommand(button);
}

// ---- Reaction cards ----

void TZimbrokGameScreenGameReaction::ResetShownWidgets(IParamCollection* params) {
  // With null parameters nothing at all is reset here, unlike the quiz screen.
  if (!params) return;
  ResetBackgroundAndTitle(params);
  Ref<IWidget> mat = FindWidget("mat");
  PlaceAbove(mat.get());
  SetShown(mat.get(), false);
  // Each of these control children is hidden if it exists.
  for (const char* name : {"control_animal", "cards", "counter", "timer"}) {
    SetShown(ControlWidget(name).get(), false);
  }
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
  // The skip button is neither shown nor moved, only restarted and disabled.
  RestartDisabled(FindWidget("button_skip").get());
}

// ---- Find-the-differences ----

void TZimbrokGameScreenGameFindDiffs::InitScreen(IParamCollection* params) {
  TMiniGameControlScreen::InitScreen(params);
  // The hint button is anchored left at 800, and the menu button is placed beyond the left edge.
  if (Ref<IWidget> hint = FindWidget("button_hint")) hint->SetAnchorLeft(800);
  PlaceBeyondLeft(FindWidget("button_menu").get());
  for (const char* name : {"group1", "group2"}) {
    Ref<IWidget> group = ControlWidget(name);
    if (!group) continue;
    // Each picture group takes its "init_x" as its left anchor. An empty value, or one that throws
    // on reading or conversion, leaves the left anchor unchanged, while anchor_top is set to 600
    // in every case.
    try {
      Variant init_x = group->GetProperty("init_x");
      if (!init_x.IsEmptyOrNull()) group->SetAnchorLeft(init_x.ToDouble());
    } catch (const std::exception&) {
      // A picture without a usable "init_x" keeps its place across.
    }
    group->SetAnchorTop(600);
  }
}

void TZimbrokGameScreenGameFindDiffs::ResetShownWidgets(IParamCollection* params) {
  if (!params) return;
  ResetBackgroundAndTitle(params);
  // Repeats the InitScreen placement of the tip and skip button after the window is shown, but
  // only when parameters are given.
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
  Ref<IWidget> skip = FindWidget("button_skip");
  SetShown(skip.get(), true);
  PlaceAbove(skip.get());
  RestartDisabled(skip.get());
}

int32_t TZimbrokGameScreenGameFindDiffs::ButtonCommand(const std::string& button) const {
  // Only "button_hint" is added to the shared mapping.
  if (button == "button_hint") return cmdUseHint;
  return TMiniGameControlScreen::ButtonCommand(button);
}

// ---- Tree ----

void TZimbrokGameScreenGameTree::InitScreen(IParamCollection* params) {
  TMiniGameControlScreen::InitScreen(params);
  // The title is set only when parameters are given; the background "bg" is hidden instead.
  ResetTitle(params);
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
  Ref<IWidget> skip = FindWidget("button_skip");
  SetShown(skip.get(), true);
  PlaceBeyondLeft(skip.get());
  RestartDisabled(skip.get());
  // The control's "icons" and "fixed" children and the window's "bg" and "button_close" all start
  // hidden.
  SetShown(ControlWidget("icons").get(), false);
  SetShown(ControlWidget("fixed").get(), false);
  SetShown(FindWidget("bg").get(), false);
  SetShown(FindWidget("button_close").get(), false);
}

int32_t TZimbrokGameScreenGameTree::ButtonCommand(const std::string& button) const {
  // "button_close" sends cmdCloseBoard (command 7).
  if (button == "button_close") return cmdCloseBoard;
  return TMiniGameControlScreen::ButtonCommand(button);
}

// ---- Path ----

void TZimbrokGameScreenGamePath::InitScreen(IParamCollection* params) {
  TMiniGameControlScreen::InitScreen(params);
  // The level timer inside "fixed" is set to 0, paused and hidden, along with its hidden parent.
  if (Ref<IWidget> bg = FindWidget("bg")) bg->SetTransparentLevel(0);
  SetShown(ControlWidget("fixed").get(), false);
  if (Ref<IWidget> timer = ControlWidget("fixed/timer")) {
    timer->SetProperty("currenttime", Variant(int32_t{0}));
    timer->SetPaused(true);
    timer->SetVisible(false);
  }
  // The menu button goes to left 800; the tip is placed above but its visibility is left as it is.
  if (Ref<IWidget> menu = FindWidget("button_menu")) menu->SetAnchorLeft(800);
  PlaceAbove(FindWidget("game_tip").get());
  Ref<IWidget> skip = FindWidget("button_skip");
  SetShown(skip.get(), true);
  PlaceAbove(skip.get());
  RestartDisabled(skip.get());
  SetShown(FindWidget("button_close").get(), false);
}

std::string TZimbrokGameScreenGamePath::HelpScreenName() {
  // The screen "GS_GamePath2" gets "GS_HelpPath2"; any other name, including "GS_GamePath", gets
  // "GS_HelpPath".
  return GetName() == "GS_GamePath2" ? "GS_HelpPath2" : "GS_HelpPath";
}

int32_t TZimbrokGameScreenGamePath::ButtonCommand(const std::string& button) const {
  if (button == "button_close") return cmdCloseBoard;
  return TMiniGameControlScreen::ButtonCommand(button);
}

// ---- Satchel ----

void TZimbrokGameScreenGameSatchel::InitScreen(IParamCollection* params) {
  TMiniGameControlScreen::InitScreen(params);
  // This is like the path screen but without the timer reset. The reset button is placed beyond
  // the left edge, and the skip button is only placed and disabled, not shown.
  if (Ref<IWidget> bg = FindWidget("bg")) bg->SetTransparentLevel(0);
  SetShown(ControlWidget("fixed").get(), false);
  if (Ref<IWidget> menu = FindWidget("button_menu")) menu->SetAnchorLeft(800);
  PlaceBeyondLeft(FindWidget("button_reset").get());
  PlaceAbove(FindWidget("game_tip").get());
  Ref<IWidget> skip = FindWidget("button_skip");
  PlaceAbove(skip.get());
  RestartDisabled(skip.get());
  SetShown(FindWidget("button_close").get(), false);
}

int32_t TZimbrokGameScreenGameSatchel::ButtonCommand(const std::string& button) const {
  // Reset maps to cmdResetElements (command 19) and close to cmdCloseBoard; the rest goes to the
  // shared mapping.
  if (button == "button_reset") return cmdResetElements;
  if (button == "button_close") return cmdCloseBoard;
  return TMiniGameControlScreen::ButtonCommand(button);
}

// ---- Puzzle ----

void TZimbrokGameScreenGamePuzzle::ResetShownWidgets(IParamCollection* params) {
  // The picture name is read even when Params is null, but it is applied only when parameters
  // exist. For example, "puzzle_05" sets the underlay to "puzzle_05Under".
  const std::string picture = ParamText(params, "resourcename");
  if (Ref<IWidget> image = ControlWidget("puzzle_picture")) {
    if (params) image->SetProperty("resourcename", Variant(picture));
    // The main picture starts hidden with transparent level 0, while the underlay is shown.
    image->SetVisible(false);
    image->SetTransparentLevel(0);
  }
  if (Ref<IWidget> under = ControlWidget("puzzle_picture_under")) {
    if (params) under->SetProperty("resourcename", Variant(picture + "Under"));
    under->SetVisible(true);
  }
  // The fixed frame is shown with transparent level 255.
  if (Ref<IWidget> frame = ControlWidget("fixed/frame")) {
    frame->SetVisible(true);
    frame->SetTransparentLevel(255);
  }
  SetShown(FindWidget("button_close").get(), false);
  if (Ref<IWidget> bg = FindWidget("bg")) bg->SetTransparentLevel(0);
  Ref<IWidget> skip = FindWidget("button_skip");
  PlaceAbove(skip.get());
  RestartDisabled(skip.get());
}

int32_t TZimbrokGameScreenGamePuzzle::ButtonCommand(const std::string& button) const {
  // "button_close" sends cmdCloseBoard; other names go to the shared mapping.
  if (button == "button_close") return cmdCloseBoard;
  return TMiniGameControlScreen::ButtonCommand(button);
}

}  // namespace zk
