/*
 * Option screens that mirror engine options and the ShowHints game parameter in controls. SetOwner
 * looks up the controls and ClearOwner drops them, so InitScreen and HandleEvent act only on
 * controls the current window has. InitScreen fills each control from its setting or hides it, and
 * HandleEvent writes each change back through the owner at once. The wide-screen variant adds one
 * check box by calling the inherited method first in each step.
 */
#include "shell/screens/options_screens.h"

#include <charconv>
#include <exception>

namespace zk {

namespace {

// A whole decimal number (an optional sign, then digits only); 0 for any other text.
int32_t DecimalOrZero(const Variant& value) {
  std::string text;
  try {
    text = value.ToString();
  } catch (const std::exception&) {
    return 0;
  }
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars accepts a leading minus but not a plus, so the plus is skipped by hand: "+42"
  // gives 42 and "-7" gives -7, while "4x", "" or a number beyond int32_t gives 0 through the
  // error or trailing-text check.
  if (first != last && *first == '+') ++first;
  int32_t number = 0;
  auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc() || end != last) return 0;
  return number;
}

}  // namespace

// ---- Options ----

void TGameScreenOptions::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  show_hints_ = FindWidget("checkbox_showhints");
  screen_mode_ = FindWidget("checkbox_screenmode");
  sound_volume_ = FindWidget("trackbar_soundvolume");
  music_volume_ = FindWidget("trackbar_musicvolume");
}

void TGameScreenOptions::ClearOwner() {
  show_hints_.reset();
  screen_mode_.reset();
  sound_volume_.reset();
  music_volume_.reset();
  TGameScreen::ClearOwner();
}

void TGameScreenOptions::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  if (screen_mode_) ShowCheckSetting(screen_mode_.get(), EngineOption("FullScreenMode"));
  if (show_hints_ && owner_) ShowCheckSetting(show_hints_.get(), owner_->GetGameParam("ShowHints"));
  if (sound_volume_) ShowTrackSetting(sound_volume_.get(), EngineOption("SoundVolume"));
  if (music_volume_) ShowTrackSetting(music_volume_.get(), EngineOption("MusicVolume"));
}

void TGameScreenOptions::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Code 1 is handled for the buttons, 2 for the check boxes and 3 for the track bars. A code of 0
  // or below, or no owner, does nothing beyond the inherited handling.
  if (!sender || code <= 0 || !owner_) return;
  const std::string name = sender->GetName();
  switch (code) {
    case 1:
      if (name == "button_close") {
        CloseOptions();
      } else if (name == "button_highscores") {
        owner_->ShowGameScreen("GS_HighScores", nullptr);
      }
      break;
    case 2:
      if (name == "checkbox_screenmode" && screen_mode_) {
        // FullScreenMode is read from the engine but written through the game parameters, like
        // every setting here.
        owner_->SetGameParam("FullScreenMode", CheckText(screen_mode_.get()));
      }
      if (name == "checkbox_showhints" && show_hints_) {
        owner_->SetGameParam("ShowHints", CheckText(show_hints_.get()));
      }
      break;
    case 3:
      if (name == "trackbar_soundvolume" && sound_volume_) {
        // The position is re-encoded as a plain decimal; an unreadable position is written as 0.
        owner_->SetGameParam("SoundVolume",
                             std::to_string(DecimalOrZero(sound_volume_->GetProperty("position"))));
        sender->PlayWidgetSound("sound_checksoundvolume", false, 0, 0);
      } else if (name == "trackbar_musicvolume" && music_volume_) {
        owner_->SetGameParam("MusicVolume",
                             std::to_string(DecimalOrZero(music_volume_->GetProperty("position"))));
      }
      break;
    default:
      break;
  }
}

bool TGameScreenOptions::ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) {
  if (TGameScreen::ScreenKeyEvent(kind, key, modifiers)) return true;
  // Escape closes only if the inherited handling did not use the key; returning true marks it as
  // used.
  if (kind == 1 && key == 27) {
    CloseOptions();
    return true;
  }
  return false;
}

void TGameScreenOptions::CloseOptions() {
  if (owner_) owner_->CloseGameScreen(this, nullptr);
}

void TGameScreenOptions::ShowCheckSetting(IWidget* check_box, const Variant& value) {
  if (value.IsEmptyOrNull()) {
    check_box->SetVisible(false);
    return;
  }
  bool checked = false;
  try {
    // Any text other than yes unchecks, and so does a value that cannot become text.
    checked = value.ToString() == "yes";
  } catch (const std::exception&) {
    checked = false;
  }
  check_box->SetProperty("CheckBoxState", Variant(checked));
}

void TGameScreenOptions::ShowTrackSetting(IWidget* track_bar, const Variant& value) {
  if (value.IsEmptyOrNull()) {
    track_bar->SetVisible(false);
    return;
  }
  // A value that is not a whole decimal sets the position to 0 rather than hiding the control.
  track_bar->SetProperty("position", Variant(DecimalOrZero(value)));
}

std::string TGameScreenOptions::CheckText(IWidget* check_box) {
  bool checked = false;
  try {
    checked = check_box->GetProperty("CheckBoxState").ToBool();
  } catch (const std::exception&) {
    checked = false;
  }
  return checked ? "yes" : "no";
}

Variant TGameScreenOptions::EngineOption(const std::string& name) {
  IEngine* engine = GetEngine();
  // Without an engine the value is null, which hides the control in InitScreen.
  return engine ? engine->GetOption(name) : Variant::Null();
}

// ---- Wide screen ----

void TGameScreenOptionsWideScreen::SetOwner(IGameScreenOwner* owner) {
  TGameScreenOptions::SetOwner(owner);
  wide_screen_ = FindWidget("checkbox_widescreen");
}

void TGameScreenOptionsWideScreen::ClearOwner() {
  wide_screen_.reset();
  TGameScreenOptions::ClearOwner();
}

void TGameScreenOptionsWideScreen::InitScreen(IParamCollection* params) {
  TGameScreenOptions::InitScreen(params);
  if (wide_screen_) ShowCheckSetting(wide_screen_.get(), EngineOption("WideScreenMode"));
}

void TGameScreenOptionsWideScreen::HandleEvent(IWidget* sender, int32_t code,
                                               IParamCollection* params) {
  TGameScreenOptions::HandleEvent(sender, code, params);
  // The base handler has already processed this event; this adds only the wide-screen check box,
  // which the base ignores.
  if (sender && code == 2 && owner_ && wide_screen_ && sender->GetName() == "checkbox_widescreen") {
    owner_->SetGameParam("WideScreenMode", CheckText(wide_screen_.get()));
  }
}

}  // namespace zk
