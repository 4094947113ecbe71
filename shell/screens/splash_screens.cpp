/*
 * Implements the splash screens. The plain splash does nothing special until a showing carries
 * "LoadComplete". It then either goes straight to the main screen or runs OnLoadComplete and waits
 * for an event from the wait widget. The progress screen hooks into that flow by overriding
 * OnLoadComplete and ShowMainScreen. The logos screen closes itself on the first event 10 of a
 * showing. Each CopyTo copies its base's part first, then copies its own fields only when the
 * target has its own type.
 */
#include "shell/screens/splash_screens.h"

#include <exception>

#include "core/named_object.h"
#include "widgets/cursor.h"

namespace zk {

// ---- Splash ----

void TGameScreenSplash::LoadProperties(IHierStorage* node) {
  TGameScreen::LoadProperties(node);
  wait_button_name_ = ReadStringAttr(node, "wait_button_name");
}

void TGameScreenSplash::SaveProperties(IHierStorage* node) {
  TGameScreen::SaveProperties(node);
  WriteStringAttr(node, "wait_button_name", wait_button_name_);
}

void TGameScreenSplash::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
  // The first showing, before loading, carries no parameters and only sets up the base screen;
  // only the presence of "LoadComplete" is checked, never its value.
  if (!params || !params->GetParam(Variant("LoadComplete"))) return;
  try {
    if (!FindWidget(wait_button_name_)) {
      // This calls the owner directly rather than the virtual ShowMainScreen, so an override's
      // extra steps do not run on this path, such as the progress screen freeing its resource
      // groups.
      if (owner_) owner_->ShowMainScreen();
    } else {
      OnLoadComplete();
    }
  } catch (const std::exception&) {
    // The screen stays as it is, on top.
  }
}

void TGameScreenSplash::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Any event code from the widget named by wait_button_name_ moves on, not only a click.
  if (sender && sender->GetName() == wait_button_name_) ShowMainScreen();
}

void TGameScreenSplash::OnLoadComplete() {}

void TGameScreenSplash::ShowMainScreen() {
  if (owner_) owner_->ShowMainScreen();
}

// ---- Logos ----

void TGameScreenSplashLogos::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  close_requested_ = false;
}

void TGameScreenSplashLogos::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || code != 10 || close_requested_ || !owner_) return;
  // The flag is reset only in InitScreen, so later event-10 reports during the same showing are
  // ignored and CloseGameScreen runs once.
  close_requested_ = true;
  owner_->CloseGameScreen(this, nullptr);
}

// ---- Progress ----

void TGameScreenSplashProgress::LoadProperties(IHierStorage* node) {
  TGameScreenSplash::LoadProperties(node);
  total_updates_ = ReadIntegerAttr(node, "TotalUpdates", total_updates_);
}

void TGameScreenSplashProgress::UpdateScreen(int32_t dt) {
  TGameScreenSplash::UpdateScreen(dt);
  if (loaded_) return;
  Ref<IWidget> loading = FindWidget("image_loading");
  if (!loading || !loading->GetVisible()) return;
  Ref<IWidgetCollection> children = loading->GetWidgets();
  Ref<IWidget> progress = children ? children->GetWidget(Variant("progress")) : nullptr;
  if (progress) {
    // The count grows on every update that finds the bar. With the default 200, the position
    // reaches 1.0 at the 200th update and keeps rising past it, for example 1.5 at the 300th.
    ++update_count_;
    // A total of 0 or less would divide by zero: the bar then stays where it is.
    if (total_updates_ > 0) {
      progress->SetProperty("position",
                            Variant(static_cast<double>(update_count_) / total_updates_));
    }
  }
  // The group always advances by a fixed 1 ms, whatever dt is.
  loading->Update(1);
}

void TGameScreenSplashProgress::OnLoadComplete() {
  TGameScreenSplash::OnLoadComplete();
  SetWidgetShown(wait_button_name_, true);
  SetWidgetShown("image_loading", false);
  SetWidgetShown("image_loaded", true);
  if (Ref<IWidget> loaded = FindWidget("image_loaded")) loaded->Restart();
  PlayScreenSound("sound_effect");
  loaded_ = true;
  if (ICursorCollection* cursors = owner_ ? owner_->GetCursors() : nullptr) {
    cursors->SetCursor(cursors->GetDefaultCursorName());
  }
}

void TGameScreenSplashProgress::ShowMainScreen() {
  TGameScreenSplash::ShowMainScreen();
  if (IEngine* engine = GetEngine()) {
    engine->UnloadResources("splash");
    engine->UnloadResources("splash2");
  }
}

bool TGameScreenSplashProgress::SetWidgetShown(const std::string& path, bool shown) {
  Ref<IWidget> widget = FindWidget(path);
  if (!widget) return false;
  widget->SetVisible(shown);
  if (shown) {
    widget->Play();
  } else {
    widget->Stop();
  }
  return true;
}

void TGameScreenSplash::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplash*>(&target);
  if (!t) return;
  t->wait_button_name_ = wait_button_name_;
}

void TGameScreenSplashLogos::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplashLogos*>(&target);
  if (!t) return;
  t->close_requested_ = close_requested_;
}

void TGameScreenSplashProgress::CopyTo(TNamedObject& target) const {
  TGameScreenSplash::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplashProgress*>(&target);
  if (!t) return;
  t->loaded_ = loaded_;
  t->update_count_ = update_count_;
  t->total_updates_ = total_updates_;
}

}  // namespace zk
