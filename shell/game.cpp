/*
 * Runs a game as a stack of named screens taken from a catalogue of screens loaded from storage.
 * Game parameters are mirrored to engine options, and a cursor widget is drawn over everything.
 * Start-up moves from a splash-logos screen to a splash screen with loading and then to the main
 * screen. Init creates the collections and LoadProperties fills them. InitGame attaches the
 * screens and cursors to this game and shows the logos. UpdateGame then updates the top screen,
 * drops screens that have hidden, waits out the logos, starts loading once and moves the cursor.
 * Mouse and key input reaches only the top screen, while drawing starts at the lowest screen that
 * can still show. DoneGame or the destructor detach the screens and cursors before the collections
 * are dropped.
 */
#include "shell/game.h"

#include <algorithm>
#include <exception>

#include "core/hier_storage.h"
#include "core/param_text.h"
#include "engine/global_options.h"
#include "engine/platform/platform_utils.h"
#include "shell/player/high_scores.h"
#include "shell/player/level_records.h"
#include "shell/player/user_profiles.h"
#include "shell/shell_log.h"
#include "shell/shell_settings.h"

namespace zk {

bool IsGlobalOption(const std::string& name) {
  // Searching for ";name;" finds a whole entry of the ;-separated list, so a part of an entry,
  // such as "FPS" within "ShowFPS", does not match. An entry at either end counts only if the list
  // itself starts and ends with ";".
  return gGlobalOptionNames.find(";" + name + ";") != std::string::npos;
}

namespace {

// The bit in the key modifiers that GameKeyEvent tests for a Command key.
constexpr uint32_t kCommandModifier = 0x100;

// The engine option a Command key switches; null for any other key.
const char* CommandKeyOption(char16_t key) {
  switch (key) {
    case 'M':
    case 'm':
      return "FullScreenMode";
    case 'F':
    case 'f':
      return "ShowFPS";
    case 'R':
    case 'r':
      return "ShowRects";
    default:
      return nullptr;
  }
}

bool IsPress(int32_t code) {
  // Single presses only; ReleaseOfFurtherPress tells the further-press codes of a quick click
  // apart.
  return code == kMouseLeftDown || code == kMouseMiddleDown || code == kMouseRightDown;
}

// The release that ends a further quick click of a button (12, 15 or 18); 0 for any code but
// such a press.
int32_t ReleaseOfFurtherPress(int32_t code) {
  switch (code) {
    case kMouseLeftMultiDown:
      return kMouseLeftUp;
    case kMouseMiddleMultiDown:
      return kMouseMiddleUp;
    case kMouseRightMultiDown:
      return kMouseRightUp;
    default:
      return 0;
  }
}

}  // namespace

// ---- Construction and storage ----

TGame::~TGame() {
  // A game dropped without DoneGame must not leave screens and cursors pointing at it.
  if (cursors_) {
    // Only the cursors and screens still owned by this game are detached, from the last to the
    // first; ones attached elsewhere are left alone.
    for (int i = cursors_->GetCount() - 1; i >= 0; --i) {
      Ref<ICursor> cursor = cursors_->GetCursor(Variant(int32_t(i)));
      Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr;
      if (widget && widget->GetOwner() == static_cast<IWidgetOwner*>(this)) widget->ClearOwner();
    }
  }
  // The stack is emptied before the screens are detached, and then every collection is dropped.
  if (stack_) stack_->Clear();
  if (screens_) {
    for (int i = screens_->GetCount() - 1; i >= 0; --i) {
      Ref<TGameScreen> screen = Ref<TGameScreen>(
          dynamic_cast<TGameScreen*>(screens_->GetGameScreen(Variant(int32_t(i))).get()));
      if (screen && screen->GetOwner() == static_cast<IGameScreenOwner*>(this)) {
        screen->ClearOwner();
      }
    }
  }
  custom_settings_.reset();
  cursors_.reset();
  level_records_.reset();
  user_profiles_.reset();
  high_scores_.reset();
  params_.reset();
  stack_.reset();
  screens_.reset();
  resource_files_.reset();
}

void TGame::Init() {
  TPersistObject::Init();
  // Every collection exists from Init on; LoadProperties loads into them, and InitGame walks
  // cursors_, resource_files_ and screens_ without checks.
  high_scores_ = Create<THighScores>(gRecordTablesDef);
  params_ = CreateParamCollection();
  stack_ = Create<TGSCollection>();
  screens_ = Create<TGSCollection>();
  resource_files_ = Create<TResourceFileCollection>();
  user_profiles_ = Create<TUserProfileCollection>();
  level_records_ = Create<TLevelRecords>();
  cursors_ = Create<TCursorCollection>();
  element_tag_ = "game";
  // Loading waits for the first update after the logos. Until it has run, quitting is refused and
  // no save-failed screen is shown.
  loading_pending_ = true;
  loading_not_started_ = true;
  splash_logos_shown_ = false;
}

void TGame::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  splash_logos_name_ = ReadStringAttr(node, "splashlogosgs");
  splash_name_ = ReadStringAttr(node, "splashgs");
  close_query_name_ = ReadStringAttr(node, "closequerygs");
  main_name_ = ReadStringAttr(node, "maings");
  save_failed_name_ = ReadStringAttr(node, "savefailedgs");
  if (!node) return;
  // The custom settings object exists only when the stored form has such a child, which is why
  // SaveProperties and InitGame test it.
  if (node->GetChildCount("custom_settings") > 0) {
    auto settings = Create<TCustomSettingsCollection>();
    LoadChildObject(settings.get(), node, "custom_settings", 0);
    custom_settings_ = settings;
  }
  LoadChildObject(cursors_.get(), node, "cursors", 0);
  LoadChildObject(resource_files_.get(), node, "resourcefiles", 0);
  LoadChildObject(params_.get(), node, "params", 0);
  LoadChildObject(screens_.get(), node, "gamescreens", 0);
}

void TGame::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  // Screen names are written only when set, so an empty name is simply absent from the stored
  // form.
  WriteStringAttr(node, "splashlogosgs", splash_logos_name_, !splash_logos_name_.empty());
  WriteStringAttr(node, "splashgs", splash_name_, !splash_name_.empty());
  WriteStringAttr(node, "closequerygs", close_query_name_, !close_query_name_.empty());
  WriteStringAttr(node, "maings", main_name_, !main_name_.empty());
  WriteStringAttr(node, "savefailedgs", save_failed_name_, !save_failed_name_.empty());
  if (custom_settings_) SaveChildObject(custom_settings_.get(), node, "custom_settings");
  SaveChildObject(cursors_.get(), node, "cursors");
  SaveChildObject(resource_files_.get(), node, "resourcefiles");
  SaveChildObject(params_.get(), node, "params");
  SaveChildObject(screens_.get(), node, "gamescreens");
}

// ---- Start and end ----

void TGame::InitGame(IEngine* engine) {
  engine_ = engine;
  // A failure of an earlier game in this process is not this one's to tell.
  TakeUnwrittenUserFile();
  unwritten_file_told_ = false;
  if (high_scores_) high_scores_->LoadHighScores(engine, false);
  if (level_records_) level_records_->LoadLevelRecords(engine);
  if (user_profiles_) user_profiles_->LoadUserProfiles(engine);

  // Cursor widgets get this game as owner before the default cursor is chosen; the game draws the
  // cursor itself, so the system cursor is hidden.
  for (int i = 0; i < cursors_->GetCount(); ++i) {
    Ref<ICursor> cursor = cursors_->GetCursor(Variant(int32_t(i)));
    if (Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr) widget->SetOwner(this);
  }
  cursors_->SetCursor(cursors_->GetDefaultCursorName());
  if (engine_) engine_->HideSystemCursor();

  if (engine_) {
    // Stored options are read into the parameters and pushed to the engine before any resource
    // loads. Synchronous resource files load here, and asynchronous ones wait for StartLoading.
    LoadSettings();
    ApplySettings();
    for (int i = 0; i < resource_files_->GetCount(); ++i) {
      Ref<IResourceFile> entry = resource_files_->GetResourceFile(Variant(int32_t(i)));
      if (entry && entry->GetLoadMode() == IResourceFile::kSynch) {
        engine_->LoadResourceFile(entry->GetFileName(), entry->GetName(), false);
      }
    }
  }

  // Every catalogued screen is attached to this game before any screen is shown.
  for (int i = 0; i < screens_->GetCount(); ++i) {
    if (Ref<IGameScreenSlave> screen = screens_->GetGameScreen(Variant(int32_t(i)))) {
      screen->SetOwner(this);
    }
  }
  // ShowGameScreen answers false for an empty or unknown name, so a game without a logos screen
  // starts loading on its first update.
  splash_logos_shown_ = ShowGameScreen(splash_logos_name_, nullptr);
  if (custom_settings_) custom_settings_->ApplyAll(engine_, this);
}

void TGame::StartLoading() {
  if (!engine_) return;
  // The splash goes up first, so that it stands while the asynchronous files are requested.
  if (!splash_name_.empty()) ShowGameScreen(splash_name_, nullptr);
  for (int i = 0; i < resource_files_->GetCount(); ++i) {
    Ref<IResourceFile> entry = resource_files_->GetResourceFile(Variant(int32_t(i)));
    if (entry && entry->GetLoadMode() == IResourceFile::kAsynch && engine_) {
      engine_->LoadResourceFile(entry->GetFileName(), entry->GetName(), true);
    }
  }
  // With a splash shown, it is closed and shown again with "LoadComplete" set; without one, the
  // main screen follows at once.
  if (IsScreenShown(splash_name_)) {
    Ref<IGameScreenSlave> splash = stack_->GetGameScreen(Variant(splash_name_));
    CloseGameScreen(splash.get(), nullptr);
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("LoadComplete", Variant(true));
    // A splash screen that plays a hide effect is still in the stack here; it is shown anew
    // once it has left, so that the game never stands with no screen at all.
    if (!ShowGameScreen(splash_name_, params.get())) splash_reshow_pending_ = true;
  } else {
    ShowMainScreen();
  }
  // From here on, quitting and the save-failed screen are allowed.
  loading_not_started_ = false;
}

void TGame::ShowPendingSplash() {
  // Called after every pass over the stack. It acts only once the hidden splash has left the
  // stack, and then clears the flag.
  if (!splash_reshow_pending_ || IsScreenShown(splash_name_)) return;
  splash_reshow_pending_ = false;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LoadComplete", Variant(true));
  ShowGameScreen(splash_name_, params.get());
}

void TGame::TellUnwrittenFile() {
  // The loading phase ticks the loop between resources: a screen shown over the splash then
  // would keep the splash from giving way to the main screen.
  if (loading_not_started_) return;
  const std::string file = TakeUnwrittenUserFile();
  // The unwritten file is taken on every call, but at most one save-failed screen shows per game,
  // and only when such a screen is named.
  if (file.empty() || unwritten_file_told_ || save_failed_name_.empty()) return;
  unwritten_file_told_ = true;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("file", Variant(file));
  ShowGameScreen(save_failed_name_, params.get());
}

void TGame::ShowMainScreen() {
  // A pending reshow of the splash is cancelled, so the splash cannot come back over the main
  // screen.
  splash_reshow_pending_ = false;
  if (IsScreenShown(splash_name_)) {
    Ref<IGameScreenSlave> splash = stack_->GetGameScreen(Variant(splash_name_));
    CloseGameScreen(splash.get(), nullptr);
  }
  if (!main_name_.empty()) ShowGameScreen(main_name_, nullptr);
}

bool TGame::CanQuit() {
  if (loading_not_started_) return false;
  // Trace: the first close request shows the close query and refuses; a second request while the
  // query is up is allowed. Without a named and catalogued query the game quits at once.
  if (!close_query_name_.empty() && !IsScreenShown(close_query_name_) &&
      screens_->GetGameScreen(Variant(close_query_name_))) {
    ShowGameScreen(close_query_name_, nullptr);
    return false;
  }
  return true;
}

void TGame::DoneGame() {
  // The order matters. Cursors and screens are detached and the stack emptied while the engine is
  // still set, and the profiles are saved with it. Resources are unloaded last, in reverse order,
  // before the engine reference goes.
  last_close_results_.reset();
  custom_settings_.reset();
  level_records_.reset();
  high_scores_.reset();
  params_.reset();
  for (int i = cursors_->GetCount() - 1; i >= 0; --i) {
    Ref<ICursor> cursor = cursors_->GetCursor(Variant(int32_t(i)));
    if (Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr) widget->ClearOwner();
  }
  for (int i = stack_->GetCount() - 1; i >= 0; --i) stack_->Delete(Variant(int32_t(i)));
  for (int i = screens_->GetCount() - 1; i >= 0; --i) {
    if (Ref<IGameScreenSlave> screen = screens_->GetGameScreen(Variant(int32_t(i)))) {
      screen->ClearOwner();
    }
  }
  if (user_profiles_) user_profiles_->SaveUserProfiles(engine_);
  user_profiles_.reset();
  if (engine_) {
    for (int i = resource_files_->GetCount() - 1; i >= 0; --i) {
      if (Ref<IResourceFile> entry = resource_files_->GetResourceFile(Variant(int32_t(i)))) {
        engine_->UnloadResources(entry->GetName());
      }
    }
  }
  engine_ = nullptr;
}

// ---- Game parameters ----

void TGame::LoadSettings() {
  if (!params_) return;
  for (int i = 0; i < params_->GetCount(); ++i) {
    Ref<IParam> param = params_->GetParam(Variant(int32_t(i)));
    if (!param || !IsGlobalOption(param->GetName())) continue;
    // An option missing from the stored options is written with the parameter's current value, so
    // the stored options gain that default.
    if (!LoadSetting(param->GetName())) SaveSetting(param->GetName());
  }
}

bool TGame::LoadSetting(const std::string& name) {
  if (!params_ || !engine_) return false;
  std::string text;
  // An empty stored value counts as absent.
  if (!GetGlobalOption(name, text) || text.empty()) return false;
  params_->SetValue(name, Variant(text));
  return true;
}

bool TGame::SaveSetting(const std::string& name) {
  if (!params_ || !engine_) return false;
  Ref<IParam> param = params_->GetParam(Variant(name));
  if (!param) return false;
  std::string text;
  try {
    text = param->GetValue().ToString();
  } catch (const std::exception&) {
    // A value that has no text form is not saved.
    return false;
  }
  if (SetGlobalOption(name, text)) return true;
  LogShellFailure("the option \"" + name + "\" cannot be saved; the options file stays as it was");
  return false;
}

void TGame::ApplySettings() {
  if (!params_) return;
  for (int i = 0; i < params_->GetCount(); ++i) {
    if (Ref<IParam> param = params_->GetParam(Variant(int32_t(i)))) {
      SetEngineOption(param->GetName(), param->GetValue());
    }
  }
}

bool TGame::SetEngineOption(const std::string& name, const Variant& value) {
  if (!params_ || !engine_) return false;
  try {
    Variant current = engine_->GetOption(name);
    // The engine answers an unassigned value for a name that is no option of its own.
    if (current.IsEmptyOrNull()) return false;
    // Returns true only when the engine option exists and really changes; callers use this to
    // decide whether to reapply the display.
    if (current == value) return false;
    engine_->SetOption(name, value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TGame::SetGameParam(const std::string& name, const std::string& value) {
  if (!params_ || !engine_) return;
  params_->SetValue(name, Variant(value));
  // Global options are saved at once; the display options are reapplied only when the engine value
  // changed.
  if (IsGlobalOption(name)) SaveSetting(name);
  if (SetEngineOption(name, Variant(value))) engine_->ApplyDisplayOptions();
}

void TGame::SetGameParamNoSave(const std::string& name, const Variant& value) {
  if (!params_ || !engine_) return;
  params_->SetValue(name, value);
  // The value is neither saved nor followed by ApplyDisplayOptions.
  SetEngineOption(name, value);
}

Variant TGame::GetGameParam(const std::string& name) {
  // Null both when there are no parameters and for an unknown name.
  if (!params_) return Variant::Null();
  Ref<IParam> param = params_->GetParam(Variant(name));
  return param ? param->GetValue() : Variant::Null();
}

// ---- The screen stack ----

bool TGame::IsScreenShown(const std::string& name) const {
  return !name.empty() && stack_ && stack_->Exists(name);
}

bool TGame::ShowGameScreen(const std::string& name, IParamCollection* params) {
  // A screen appears at most once in the stack, so showing a name already there is refused.
  if (name.empty() || IsScreenShown(name)) return false;
  Ref<IGameScreenSlave> screen = screens_->GetGameScreen(Variant(name));
  if (!screen) return false;
  // The old top is deactivated before the new screen is pushed and shown; the new screen's
  // rectangle is then invalidated for redraw.
  if (stack_->GetCount() > 0) {
    if (Ref<IGameScreenSlave> top = stack_->GetGameScreen(Variant(stack_->GetCount() - 1))) {
      top->Deactivate();
    }
  }
  stack_->AddGameScreen(screen);
  screen->ShowScreen(params);
  if (engine_) {
    TRect rect = screen->GetScreenRect();
    engine_->InvalidateRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
  }
  return true;
}

bool TGame::CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) {
  if (!screen || stack_->GetCount() == 0) return false;
  Ref<IGameScreenSlave> top = stack_->GetGameScreen(Variant(stack_->GetCount() - 1));
  // Only the top screen may close, and screens are compared by name.
  if (!top || top->GetName() != screen->GetName()) return false;
  // The extra reference keeps the screen alive through HideScreen and the removal below.
  Ref<IGameScreenSlave> kept(screen);
  kept->HideScreen();
  // The results wait here for the screen below, which receives them in RemoveClosedScreens; they
  // stay until the next close or DoneGame.
  last_close_results_ = results;
  // A screen that hides with an effect is still visible here, and it stays in the stack until a
  // later update finds it hidden.
  RemoveClosedScreens();
  return true;
}

void TGame::RemoveClosedScreens() {
  // Walks top-down and removes each screen that is no longer visible; the screen now below it is
  // activated and told which child closed.
  for (int i = stack_->GetCount() - 1; i >= 0; --i) {
    // A screen told of its child's closing may have changed the stack beneath.
    if (i >= stack_->GetCount()) continue;
    Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i)));
    if (!screen || screen->IsWindowVisible()) continue;
    const std::string name = screen->GetName();
    screen->PrepareDrawScreen();
    stack_->Delete(Variant(int32_t(i)));
    if (i > 0) {
      if (Ref<IGameScreenSlave> below = stack_->GetGameScreen(Variant(int32_t(i - 1)))) {
        below->Activate();
        Ref<IParamCollection> results = last_close_results_;
        below->OnChildScreenClosed(name, results.get());
      }
    }
  }
  ShowPendingSplash();
}

// ---- Frame ----

void TGame::UpdateGame(uint32_t elapsed) {
  const int32_t dt = static_cast<int32_t>(elapsed);
  if (stack_->GetCount() > 0) {
    if (Ref<IGameScreenSlave> top = stack_->GetGameScreen(Variant(stack_->GetCount() - 1))) {
      top->UpdateScreen(dt);
    }
  }
  RemoveClosedScreens();
  // While the logos screen stands nothing else runs, and the flag drops once that screen has left
  // the stack.
  if (splash_logos_shown_) {
    splash_logos_shown_ = IsScreenShown(splash_logos_name_);
    return;
  }
  if (loading_pending_) {
    loading_pending_ = false;
    StartLoading();
  }
  TellUnwrittenFile();
  Ref<ICursor> cursor = cursors_->GetCurrentCursor();
  Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr;
  if (widget && engine_) {
    TPoint mouse = engine_->GetMousePos();
    TPoint hot = cursor->GetHotSpot();
    // The cursor's corner sits at the mouse minus its hot spot: mouse (100, 50) and hot spot (8,
    // 4) give (92, 46).
    widget->SetAnchorLeft(double(mouse.X) - hot.X);
    widget->SetAnchorTop(double(mouse.Y) - hot.Y);
    widget->Update(dt);
    // The cursor is neither drawn nor invalidated until the pointer first comes over the content.
    if (!cursor_placed_ && engine_->IsMouseOverContent()) {
      cursor_placed_ = true;
      InvalidateRect(widget->GetRect());
    }
  }
}

void TGame::AfterUpdate() {
  for (int i = 0; i < stack_->GetCount(); ++i) {
    if (Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i)))) {
      screen->PrepareDrawScreen();
    }
  }
  Ref<ICursor> cursor = cursors_->GetCurrentCursor();
  if (Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr)
    widget->PrepareDraw(false, false);
}

bool TGame::IsStill() {
  // Any pending start-up step, a screen still hiding, a top screen that is not still, or a moving
  // cursor makes the game not still.
  if (splash_logos_shown_ || loading_pending_ || splash_reshow_pending_) return false;
  const int count = stack_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i)));
    if (!screen) continue;
    if (!screen->IsWindowVisible()) return false;
    if (i == count - 1 && !screen->IsScreenStill()) return false;
  }
  Ref<ICursor> cursor = cursors_->GetCurrentCursor();
  Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr;
  return !widget || widget->IsStill();
}

int32_t TGame::StillFor() {
  if (splash_logos_shown_ || loading_pending_ || splash_reshow_pending_) return 0;
  // The time left still is the least of the top screen's and the cursor's; it is 0 while a
  // start-up step is pending or a screen is hiding.
  int32_t least = kStillForever;
  const int count = stack_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i)));
    if (!screen) continue;
    if (!screen->IsWindowVisible()) return 0;
    if (i == count - 1) least = std::min(least, screen->ScreenStillFor());
  }
  Ref<ICursor> cursor = cursors_->GetCurrentCursor();
  Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr;
  return widget ? std::min(least, widget->StillFor()) : least;
}

void TGame::DrawGame(ISurface* surface) {
  // The screens beneath one that paints over the whole surface cannot show: they are not drawn.
  int first = 0;
  if (surface) {
    const TRect all{0, 0, surface->GetWidth(), surface->GetHeight()};
    // Searches from the top down and stops at the first screen that covers the whole surface;
    // screen 0 is not tested because it is drawn anyway. With four screens where screen 2 covers
    // everything, only screens 2 and 3 are drawn. Without a surface, every screen is drawn.
    for (int i = stack_->GetCount() - 1; i > 0 && first == 0; --i) {
      Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i)));
      if (screen && screen->ScreenPaintsOver(all)) first = i;
    }
  }
  for (int i = first; i < stack_->GetCount(); ++i) {
    if (Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i))))
      screen->DrawScreen(surface);
  }
  // The cursor is drawn last, over every screen, once it has been placed.
  if (!cursor_placed_) return;
  Ref<ICursor> cursor = cursors_->GetCurrentCursor();
  if (Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr) {
    widget->Draw(surface, RoundCoord(widget->GetAnchorLeft()), RoundCoord(widget->GetAnchorTop()));
  }
}

void TGame::InvalidateRect(const TRect& rect) {
  if (engine_) engine_->InvalidateRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

// ---- Input ----

bool TGame::GameMouseEvent(int32_t code, int32_t x, int32_t y, int32_t flags) {
  bool handled = false;
  if (stack_->GetCount() > 0) {
    if (Ref<IGameScreenSlave> top = stack_->GetGameScreen(Variant(stack_->GetCount() - 1))) {
      // The click before a quick further one may have closed its screen (a dialog's button):
      // the further click, press and release, belongs to that click and is dropped, so that it
      // neither counts as a double click on whatever the screen now on top has under the
      // pointer nor clicks it. The clicks after it are dropped too, until a new single press.
      const int32_t further_release = ReleaseOfFurtherPress(code);
      // Trace: the first click's press on a dialog records the dialog, and its release closes the
      // dialog. The further press then meets another top screen, so that press and its release are
      // both dropped.
      if (further_release != 0 && last_press_screen_ != top.get()) {
        dropped_release_ = further_release;
        return false;
      }
      if (code == dropped_release_) {
        dropped_release_ = 0;
        return false;
      }
      // Only the screen's address is kept, and only for comparing; it is never used to reach the
      // screen.
      if (further_release != 0 || IsPress(code)) last_press_screen_ = top.get();
      handled = top->ScreenMouseEvent(code, x, y, flags);
    }
  }
  // A handled press restarts the cursor's widget.
  if (handled && IsPress(code)) {
    Ref<ICursor> cursor = cursors_->GetCurrentCursor();
    if (Ref<IWidget> widget = cursor ? cursor->GetWidget() : nullptr) widget->Restart();
  }
  return handled;
}

bool TGame::GameKeyEvent(int32_t kind, char16_t key, uint32_t modifiers) {
  bool handled = false;
  if (stack_->GetCount() > 0) {
    if (Ref<IGameScreenSlave> top = stack_->GetGameScreen(Variant(stack_->GetCount() - 1))) {
      handled = top->ScreenKeyEvent(kind, key, static_cast<int32_t>(modifiers));
    }
  }
  // Command keys are checked after the top screen has seen the key, and they count as handled even
  // when the screen ignored them.
  if (kind == kKeyEventDown && (modifiers & kCommandModifier)) {
    if (const char* option = CommandKeyOption(key); option && engine_) {
      std::string current;
      try {
        current = engine_->GetOption(option).ToString();
      } catch (const std::exception&) {
      }
      // Toggles the option: "yes" becomes "no", and any other answer, an unreadable one included,
      // becomes "yes"; SetGameParam then saves and applies it.
      SetGameParam(option, SameTextAscii(current, "yes") ? "no" : "yes");
      handled = true;
    }
  }
  return handled;
}

void TGame::ActivateGame(bool active) {
  // Activation goes to every screen in the stack, not only the top one.
  for (int i = 0; i < stack_->GetCount(); ++i) {
    if (Ref<IGameScreenSlave> screen = stack_->GetGameScreen(Variant(int32_t(i)))) {
      screen->AppActivated(active);
    }
  }
}

void TGame::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TGame*>(&target);
  if (!t) return;
  t->splash_logos_name_ = splash_logos_name_;
  t->splash_name_ = splash_name_;
  t->close_query_name_ = close_query_name_;
  t->main_name_ = main_name_;
  t->save_failed_name_ = save_failed_name_;
  t->loading_not_started_ = loading_not_started_;
  // The engine, the stack, the player data and the cursor placement are not copied; the
  // parameters, screens, resource files, cursors and custom settings are.
  t->params_ = CloneParamCollection(params_);
  CopyCollection(screens_, t->screens_);
  CopyCollection(resource_files_, t->resource_files_);
  t->loading_pending_ = loading_pending_;
  t->splash_logos_shown_ = splash_logos_shown_;
  t->cursors_->CopyFrom(*cursors_);
  t->custom_settings_ = CloneCollection<TCustomSettingsCollection>(custom_settings_);
  t->splash_reshow_pending_ = splash_reshow_pending_;
}

}  // namespace zk
