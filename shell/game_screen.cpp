/*
 * Each game screen wraps one window widget, made at Init, that LoadProperties fills from a
 * "window" child together with its anchor position, sounds and musics, and that SaveProperties
 * writes back in the same form. The owner attaches a screen through SetOwner and drives it:
 * ShowScreen and HideScreen switch visibility, focus, cursor, sound and music, and UpdateScreen
 * ticks only the active screen and runs AfterShow once the window's appearance effect has stopped
 * applying. Mouse events go to the captured widget, or else to the widget under the point; key
 * events go to the focused widget, and an unhandled key 9 release cycles focus through the tab
 * stops. TGSCollection holds the screens by name.
 */
#include "shell/game_screen.h"

#include <algorithm>
#include <exception>

#include "core/hier_storage.h"
#include "core/query_by_class.h"
#include "engine/sound_catalog.h"
#include "widgets/cursor.h"
#include "widgets/effects/appearance_effect.h"

namespace zk {

// Every window is an appearance-effect widget; Deactivate casts to this type to finish a show
// effect still running.
Ref<IWidget> CreateScreenWindow() {
  return Ref<IWidget>(Create<TAppearanceEffectWdiget>());
}

// ---- Construction and storage ----

TGameScreen::~TGameScreen() {
  // A window still attached must not keep pointing at a screen that is gone.
  if (window_ && window_->GetOwner() == static_cast<IWidgetOwner*>(this)) window_->ClearOwner();
}

void TGameScreen::Init() {
  TPropertyObject::Init();
  element_tag_ = "gamescreen";
  // The window exists before LoadProperties so LoadObject has something to fill.
  window_ = CreateScreenWindow();
}

void TGameScreen::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  cursor_name_ = ReadStringAttr(node, "cursor_name");
  if (!node || node->GetChildCount("window") == 0) return;
  Ref<IHierStorage> window_node = node->GetChild("window", 0);
  if (!window_node) return;
  // If "top" throws, left keeps its new value and top keeps its previous one.
  try {
    window_left_ = ReadIntegerAttr(window_node.get(), "left", 0);
    window_top_ = ReadIntegerAttr(window_node.get(), "top", 0);
  } catch (const std::exception&) {
    // What was read so far stays.
  }
  if (window_) {
    LoadObject(window_.get(), window_node.get());
    // The anchors are set after LoadObject, so the stored left and top win over whatever the
    // window's own load set.
    window_->SetAnchorLeft(window_left_);
    window_->SetAnchorTop(window_top_);
    // A press on the window's own background then passes the GetMouseStop test in ScreenMouseEvent
    // and is handled by the window.
    window_->SetMouseStop(true);
  }
  // Without a "musics" child the previous collection stays; it is replaced only when the child
  // exists.
  if (window_node->GetChildCount("musics") > 0) {
    auto musics = Create<TMusicCollection>();
    LoadChildObject(musics.get(), window_node.get(), "musics", 0);
    musics_ = musics;
  }
  if (window_node->GetChildCount("sounds") > 0) {
    auto sounds = Create<TSoundCollection>();
    LoadChildObject(sounds.get(), window_node.get(), "sounds", 0);
    sounds_ = sounds;
  }
}

void TGameScreen::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  WriteStringAttr(node, "cursor_name", cursor_name_, !cursor_name_.empty());
  if (!node) return;
  Ref<IHierStorage> window_node = node->AddChild("window");
  if (!window_node) return;
  WriteIntegerAttr(window_node.get(), "left", window_left_);
  WriteIntegerAttr(window_node.get(), "top", window_top_);
  if (window_) SaveObject(window_.get(), window_node.get());
  if (sounds_) SaveChildObject(sounds_.get(), window_node.get(), "sounds");
  if (musics_) SaveChildObject(musics_.get(), window_node.get(), "musics");
}

void TGameScreen::ReleaseReferences() {
  if (auto persist = Query<IPersistObject2>(window_)) persist->ReleaseReferences();
  musics_.reset();
  sounds_.reset();
}

// ---- Attachment ----

void TGameScreen::SetOwner(IGameScreenOwner* owner) {
  owner_ = owner;
  if (window_) window_->SetOwner(this);
}

void TGameScreen::ClearOwner() {
  show_params_.reset();
  capture_.reset();
  focus_.reset();
  if (window_) window_->ClearOwner();
  owner_ = nullptr;
}

IEngine* TGameScreen::GetEngine() {
  return owner_ ? owner_->GetEngine() : nullptr;
}

IGameScreenOwner* TGameScreen::GetGameScreenOwner() {
  return owner_ ? owner_->GetGameScreenOwner() : nullptr;
}

// ---- Showing and hiding ----

void TGameScreen::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  // Set first so that CheckAfterShow at the end runs AfterShow at once unless the window is still
  // applying an effect.
  after_show_pending_ = true;
  InitScreen(params);
  active_ = true;
  OnShow();
  // InvalidateWindow drops capture and focus, so the focus is then chosen afresh: the first
  // visible tab stop.
  InvalidateWindow();
  focus_ = NextTabStop(-1);
  if (Ref<IWidget> focus = focus_) focus->FocusGained();
  // Recorded for HideScreen; when no cursor is current the name stays empty and hiding leaves the
  // cursor as it is.
  previous_cursor_name_.clear();
  if (ICursorCollection* cursors = owner_ ? owner_->GetCursors() : nullptr) {
    if (Ref<ICursor> current = cursors->GetCurrentCursor()) {
      previous_cursor_name_ = current->GetName();
    }
    cursors->SetCursor(cursor_name_.empty() ? cursors->GetDefaultCursorName() : cursor_name_);
  }
  if (window_) window_->SetVisible(true);
  // Kept only now, after the hooks ran; kept has held the collection alive through them.
  show_params_ = kept;
  CheckAfterShow();
}

void TGameScreen::HideScreen() {
  show_params_.reset();
  OnHide();
  // focus_ is already empty while FocusLost runs.
  if (Ref<IWidget> focus = std::move(focus_)) focus->FocusLost();
  // A control that holds the mouse when its screen closes (a slider held while a key closes the
  // screen) would otherwise never learn of the release, which goes to the screen beneath, and
  // would still be held when the screen shows again.
  ReleaseCapture();
  if (window_) window_->SetVisible(false);
  ICursorCollection* cursors = owner_ ? owner_->GetCursors() : nullptr;
  if (cursors && !previous_cursor_name_.empty()) cursors->SetCursor(previous_cursor_name_);
}

void TGameScreen::OnShow() {
  PlayScreenSound("sound_show_window");
  if (!musics_) return;
  IEngine* engine = GetEngine();
  // Show and hide look up the same "music_background" entry: it plays on show and stops on hide.
  if (Ref<IMusic> music = musics_->GetMusic(Variant("music_background")); music && engine) {
    engine->PlayMusic(music.get());
  }
}

void TGameScreen::OnHide() {
  PlayScreenSound("sound_hide_window");
  if (!musics_) return;
  IEngine* engine = GetEngine();
  if (Ref<IMusic> music = musics_->GetMusic(Variant("music_background")); music && engine) {
    engine->StopMusic(music.get());
  }
}

void TGameScreen::InitScreen(IParamCollection*) {}

void TGameScreen::AfterShow(IParamCollection*) {}

void TGameScreen::CheckAfterShow() {
  if (!after_show_pending_) return;
  bool applying = false;
  if (window_) {
    try {
      applying = window_->GetProperty("applyingeffect").ToBool();
    } catch (const std::exception&) {
      applying = false;
    }
  }
  if (applying) return;
  after_show_pending_ = false;
  // A local reference keeps the params alive even if AfterShow hides the screen and so resets
  // show_params_.
  Ref<IParamCollection> params = show_params_;
  AfterShow(params.get());
}

// ---- Frame ----

void TGameScreen::Deactivate() {
  active_ = false;
  auto* window = dynamic_cast<TAppearanceEffectWdiget*>(window_.get());
  // An inactive screen is no longer updated, so a show effect left running would never end; it is
  // finished at once.
  if (window && window->GetApplying() && window->GetPendingVisible()) window->FinishEffect();
}

void TGameScreen::UpdateScreen(int32_t dt) {
  // Only the active screen advances; inactive screens report themselves still (IsScreenStill) and
  // still forever (ScreenStillFor).
  if (!active_) return;
  if (Ref<IWidget> window = window_) window->Update(dt);
  CheckAfterShow();
}

bool TGameScreen::IsScreenStill() {
  if (!active_) return true;
  return !after_show_pending_ && (!window_ || window_->IsStill());
}

int32_t TGameScreen::ScreenStillFor() {
  if (!active_) return kStillForever;
  // 0 while AfterShow waits, so the game keeps ticking until it has run.
  if (after_show_pending_) return 0;
  return window_ ? window_->StillFor() : kStillForever;
}

void TGameScreen::DrawScreen(ISurface* target) {
  if (!window_ || !target) return;
  // The window is drawn at its anchors, rounded to whole pixels.
  window_->Draw(target, RoundCoord(window_->GetAnchorLeft()), RoundCoord(window_->GetAnchorTop()));
}

bool TGameScreen::ScreenPaintsOver(const TRect& area) {
  return window_ && window_->PaintsOver(area, RoundCoord(window_->GetAnchorLeft()),
                                        RoundCoord(window_->GetAnchorTop()));
}

TRect TGameScreen::GetScreenRect() {
  return window_ ? window_->GetRect() : TRect{};
}

void TGameScreen::PrepareDrawScreen() {
  // Prepares while active and once more on the first frame after deactivation: active then false,
  // was_active_ still true; the next frame both are false and preparation stops.
  if (window_ && (active_ || was_active_)) window_->PrepareDraw(false, false);
  was_active_ = active_;
}

bool TGameScreen::IsWindowVisible() {
  // A screen without a window counts as visible, so an owner that pops invisible screens never
  // pops it.
  return window_ ? window_->GetVisible() : true;
}

void TGameScreen::AppActivated(bool) {}

void TGameScreen::OnChildScreenClosed(const std::string&, IParamCollection*) {}

void TGameScreen::HandleEvent(IWidget*, int32_t, IParamCollection*) {}

// ---- Input ----

bool TGameScreen::ScreenMouseEvent(int32_t kind, int32_t x, int32_t y, int32_t flags) {
  // A captured widget gets every mouse event, wherever the point lies.
  if (Ref<IWidget> capture = capture_) return capture->MouseEvent(kind, x, y, flags);
  Ref<IWidget> target = WidgetAtPos(x, y);
  // A widget without mouse stop leaves the event unhandled and false is returned.
  if (target && target->GetMouseStop()) return target->MouseEvent(kind, x, y, flags);
  return false;
}

bool TGameScreen::ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) {
  // With no focus, the first tab stop is taken before the key is passed on.
  if (!focus_) SetFocus(NextTabStop(-1).get());
  Ref<IWidget> focus = focus_;
  if (!focus) return false;
  bool handled = focus->KeyEvent(kind, key, modifiers);
  if (!handled && key == 9 && kind == kKeyEventUp) {
    int position = -1;
    if (Ref<IWidgetCollection> children = GetWidgets(); children && focus_) {
      // Stays -1 when the focused widget's name is not in the list, so the search starts from
      // index 0.
      position = children->IndexOf(focus_->GetName());
    }
    SetFocus(NextTabStop(position).get());
    handled = focus_ != nullptr;
  }
  return handled;
}

Ref<IWidget> TGameScreen::NextTabStop(int from) {
  Ref<IWidgetCollection> children = GetWidgets();
  if (!children) return nullptr;
  const int count = children->GetCount();
  auto candidate = [&](int i) -> Ref<IWidget> {
    Ref<IWidget> child = children->GetWidgetByIndex(i);
    return child && child->GetTabStop() && child->GetVisible() ? child : nullptr;
  };
  // With 5 children and from = 2 the order is 3, 4, then 0, 1, 2; the current widget comes last,
  // so a sole tab stop keeps the focus. With from = -1 the first loop covers 0 to 4 and the second
  // none.
  for (int i = std::max(from + 1, 0); i < count; ++i) {
    if (Ref<IWidget> found = candidate(i)) return found;
  }
  for (int i = 0; i <= std::min(from, count - 1); ++i) {
    if (Ref<IWidget> found = candidate(i)) return found;
  }
  return nullptr;
}

// ---- IWindow ----

void TGameScreen::SetCapture(IWidget* widget) {
  // The old widget is no longer the capture by the time it hears CaptureLost.
  Ref<IWidget> previous = std::move(capture_);
  capture_ = widget;
  if (previous) previous->CaptureLost();
}

void TGameScreen::ReleaseCapture() {
  if (Ref<IWidget> previous = std::move(capture_)) previous->CaptureLost();
}

void TGameScreen::SetFocus(IWidget* widget) {
  Ref<IWidget> previous = std::move(focus_);
  Ref<IWidget> next(widget);
  // The old widget loses focus before the new one gains it; setting the same widget again gives
  // FocusLost then FocusGained.
  if (previous) previous->FocusLost();
  focus_ = next;
  if (next) next->FocusGained();
}

void TGameScreen::KillFocus() {
  if (Ref<IWidget> previous = std::move(focus_)) previous->FocusLost();
}

Ref<IWidgetCollection> TGameScreen::GetWidgets() {
  return window_ ? window_->GetWidgets() : nullptr;
}

void TGameScreen::InvalidateWindow() {
  // Unlike SetCapture and SetFocus, this drops capture and focus without telling the widgets.
  capture_.reset();
  focus_.reset();
  if (window_) window_->Invalidate();
}

Ref<IWidget> TGameScreen::WidgetAtPos(int32_t x, int32_t y) {
  return window_ ? window_->WidgetAtPos(x, y) : nullptr;
}

Ref<IWidget> TGameScreen::FindWidget(const std::string& path) {
  return window_ ? window_->FindWidget(path) : nullptr;
}

uint32_t TGameScreen::PlayScreenSound(const std::string& name) {
  if (!sounds_) return 0;
  Ref<ISound> sound = sounds_->GetSound(Variant(name));
  IEngine* engine = GetEngine();
  if (!sound || !engine) return 0;
  return engine->PlaySound(sound.get());
}

void TGameScreen::StopScreenSound(const std::string& name) {
  if (!sounds_) return;
  Ref<ISound> sound = sounds_->GetSound(Variant(name));
  IEngine* engine = GetEngine();
  if (sound && engine) engine->StopSound(sound.get());
}

// ---- IWidgetOwner ----

Ref<IWidget> TGameScreen::CreateWidgetFromFactory(const std::string&, IParamCollection*) {
  return nullptr;
}

void TGameScreen::InvalidateRect(const TRect& rect) {
  // The rectangle is handed to the engine as left, top, right, bottom; without an engine nothing
  // is invalidated.
  if (IEngine* engine = GetEngine())
    engine->InvalidateRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

Ref<IWidget> TGameScreen::CreateScreenWidget(const std::string& factory_name,
                                             IParamCollection* params) {
  // Widgets are made through the window's own factory; the screen's CreateWidgetFromFactory
  // returns none.
  Ref<IWidgetOwner> window = Query<IWidgetOwner>(window_);
  if (!window) return nullptr;
  return window->CreateWidgetFromFactory(factory_name, params);
}

// ---- The screen list ----

void TGSCollection::Init() {
  TTypedCreationPersistItemCollection::Init();
  element_tag_ = "gamescreens";
  item_tag_ = "gamescreen";
}

Ref<IGameScreenSlave> TGSCollection::GetGameScreen(const Variant& key) {
  return QueryByClass<IGameScreenSlave>(Items().GetItem(key));
}

void TGSCollection::AddGameScreen(const Ref<IGameScreenSlave>& screen) {
  if (screen) AddNamedItem(screen);
}

void TGSCollection::AddItem(const Ref<IInterface>& item) {
  // An item that Query cannot turn into a screen gives null and is not added.
  AddGameScreen(Query<IGameScreenSlave>(item));
}

void TGameScreen::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  auto* t = dynamic_cast<TGameScreen*>(&target);
  if (!t) return;
  t->after_show_pending_ = after_show_pending_;
  t->active_ = active_;
  t->was_active_ = was_active_;
  t->previous_cursor_name_ = previous_cursor_name_;
  t->cursor_name_ = cursor_name_;
  // Sounds, musics and show params are cloned, so the copy shares none of these collections; the
  // window's state goes into the target's own window, while owner, capture and focus are not
  // copied.
  t->musics_ = CloneCollection<TMusicCollection>(musics_);
  t->sounds_ = CloneCollection<TSoundCollection>(sounds_);
  CopyInto(window_.get(), t->window_.get());
  t->window_left_ = window_left_;
  t->window_top_ = window_top_;
  t->show_params_ = CloneParamCollection(show_params_);
}

}  // namespace zk
