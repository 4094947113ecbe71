#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "core/named_object.h"
#include "core/object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "core/variant.h"
#include "engine/engine_intf.h"
#include "engine/sound_intf.h"
#include "engine/surface.h"
#include "functions/function.h"

namespace zk {

class IWidget;
class IWidgetCollection;

// Splits a widget path or a property name at its first "/". "" gives two empty texts; a path
// starting with "/" gives the head "/" and the text after it; a path without "/" is all head.
// Nothing is trimmed.
void SplitWidgetPath(const std::string& path, std::string& head, std::string& rest);

// A coordinate to whole pixels: nearest integer, an exact half to the even neighbour; values
// beyond the 32-bit range stop at its ends and NaN gives 0.
int32_t RoundFractionalCoord(double value) noexcept;
inline int32_t RoundCoord(double value) noexcept {
  // Whole coordinates in the range (nearly all of them) are taken as they are.
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<double>(whole) == value) return whole;
  }
  return RoundFractionalCoord(value);
}

// V limited to the 32-bit range.
int32_t ClampCoord(int64_t value) noexcept;
// Whether every pixel of Inner lies in Outer; an empty Inner lies anywhere.
inline bool RectWithin(const TRect& inner, const TRect& outer) noexcept {
  return inner.Width() <= 0 || inner.Height() <= 0 ||
         (inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
          inner.Bottom <= outer.Bottom);
}
// Rect moved by (DX, DY); each side stops at the ends of the 32-bit range.
TRect MoveRect(const TRect& rect, int64_t dx, int64_t dy) noexcept;

class IGameScreenOwner;  // widgets/screen_intf.h

// Counts every change that can make a widget that was still only by its clock move again: a
// change of any widget list, of a widget's time to live or of its function of time. A group
// keeps its finding that its children are still in that way until the count moves (see
// TGroupWidget::ChildrenStillFor).
std::atomic<uint64_t>& PlainStillChanges() noexcept;
inline void CountPlainStillChange() noexcept {
  PlainStillChanges().fetch_add(1, std::memory_order_relaxed);
}

// The screen a widget tree lives in, as its widgets see it: mouse capture, keyboard focus,
// lookup of its widgets and the screen's own sounds. The property methods act on the screen's
// own properties.
class IWindow : public virtual IPropertyObject {
 public:
  // The widget that receives every mouse event while set. A previous one is told
  // CaptureLost; the new one is told nothing.
  virtual void SetCapture(IWidget* widget) = 0;
  // Tells the capture widget CaptureLost and drops it.
  virtual void ReleaseCapture() = 0;
  virtual Ref<IWidget> GetCapture() = 0;
  // The control that receives key events. A previous one is told FocusLost; Widget, when
  // given, FocusGained (also when it had the focus already).
  virtual void SetFocus(IWidget* widget) = 0;
  // Tells the focused control FocusLost and drops it.
  virtual void KillFocus() = 0;
  virtual Ref<IWidget> GetFocus() = 0;
  // The root widget's child list; null without a root widget.
  virtual Ref<IWidgetCollection> GetWidgets() = 0;
  // Drops mouse capture and keyboard focus without notice, then invalidates the root widget.
  virtual void InvalidateWindow() = 0;
  // The root widget's WidgetAtPos, the point in the root frame; null without a root widget.
  virtual Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) = 0;
  // The root widget's FindWidget (Path); null without a root widget.
  virtual Ref<IWidget> FindWidget(const std::string& path) = 0;
  // Plays the screen's sound of that name; its channel, or 0 when the screen has none.
  virtual uint32_t PlayScreenSound(const std::string& name) = 0;
  virtual void StopScreenSound(const std::string& name) = 0;
};

// The receiver of the events the widgets of an owner chain raise (a screen for the widgets of
// its window). Sender and Params are borrowed for the call.
class IEventHandler : public virtual IInterface {
 public:
  virtual void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) = 0;
  // The engine and the game; both null while the handler is not attached to a game.
  virtual IEngine* GetEngine() = 0;
  virtual IGameScreenOwner* GetGameScreenOwner() = 0;
};

// What a widget sees of the object that holds it: a group, a decorator, a screen or the game.
// Rectangles handed to InvalidateRect are in the root frame (the screen surface's).
class IWidgetOwner : public virtual INamedObject {
 public:
  // Null when the chain reaches no engine.
  virtual IEngine* GetEngine() = 0;
  virtual IWindow* GetWindow() = 0;
  virtual IEventHandler* GetEventHandler() = 0;
  // A root-frame point in the owner's client frame (the frame of its children's anchors).
  virtual TPoint ScreenToClient(int32_t x, int32_t y) = 0;
  // A new widget from the nearest factory of that name, searched outwards; null when none.
  virtual Ref<IWidget> CreateWidgetFromFactory(const std::string& factory_name,
                                               IParamCollection* params) = 0;
  virtual Ref<IWidget> FindWidget(const std::string& path) = 0;
  virtual std::string GetPath() = 0;
  virtual void InvalidateRect(const TRect& rect) = 0;
  // An attached child's z changed or it died: the list that holds it looks at its order and
  // its dead children again.
  virtual void ChildZOrLifeChanged() {}
};

// Whether Self is the object's own class, not a base of it: IsStill is answered class by class.
template <class Self>
bool IsOwnClass(const Self* self) {
  return typeid(*self) == typeid(Self);
}

// A unit of a screen tree. Back-link: the owner is a plain pointer; the owner holds the widget
// (through its child list), never the other way round.
class IWidget : public virtual IPropertyObject {
 public:
  // Ownership.
  virtual void SetOwner(IWidgetOwner* owner) = 0;
  virtual void ClearOwner() = 0;
  virtual void Invalidate() = 0;
  virtual IWidgetOwner* GetOwner() = 0;
  // Life and time.
  virtual bool GetDead() = 0;
  virtual void SetDead(bool value) = 0;
  virtual bool GetPaused() = 0;
  virtual void SetPaused(bool value) = 0;
  virtual bool GetUpdated() = 0;
  virtual void SetUpdated(bool value) = 0;
  // One frame step of Dt milliseconds, scaled by the widget's time rate.
  virtual void Update(int32_t dt) = 0;
  // Whether updates, of any length, would change nothing the widget does or shows until it
  // gets input, a command or a property is set: no function of time, life time, animation,
  // scenario, effect or timer of it or of its children would act. (Its clock still counts the
  // time it is given.) The engine stops running frames while the game is still. Each class
  // answers for itself: a class that does not answer is taken to be moving, and so is a
  // subclass of an answering class that does not answer again.
  virtual bool IsStill() { return false; }
  // How many milliseconds of updates would change nothing the widget shows or does beyond
  // counting its clock, when they come all at once in one update as well as in steps: only an
  // update that reaches that time shows the next change. kStillForever when still, 0 when
  // moving or unknown. Answered class by class, like IsStill.
  virtual int32_t StillFor() { return IsStill() ? kStillForever : 0; }
  virtual void Restart() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Tree.
  virtual Ref<IWidgetCollection> GetWidgets() = 0;
  virtual Ref<IWidget> FindWidget(const std::string& path) = 0;
  // Placement; anchors and rectangles are in the owner's client frame.
  virtual bool GetVisible() = 0;
  virtual void SetVisible(bool value) = 0;
  virtual int32_t GetZ() = 0;
  virtual void SetZ(int32_t value) = 0;
  virtual double GetAnchorLeft() = 0;
  virtual void SetAnchorLeft(double value) = 0;
  virtual double GetAnchorTop() = 0;
  virtual void SetAnchorTop(double value) = 0;
  // A root-frame point in the frame of this widget's anchors.
  virtual TPoint ScreenToLocal(int32_t x, int32_t y) = 0;
  virtual double GetTop() = 0;
  virtual double GetLeft() = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual TRect GetRect() = 0;
  // Drawing.
  virtual uint8_t GetTransparentLevel() = 0;
  virtual void SetTransparentLevel(uint8_t value) = 0;
  // Paints the widget with its anchor point at (X, Y) of Target.
  virtual void Draw(ISurface* target, int32_t x, int32_t y) = 0;
  // Whether Draw with the anchor point at (X, Y) would leave every pixel of Area (the target's
  // frame) as the widget paints it, whatever the pixel was before: nothing drawn there earlier
  // can show, so it need not be drawn. False when it cannot tell. Answered class by class,
  // like IsStill: a subclass that does not answer again is taken to let what is beneath show.
  virtual bool PaintsOver(const TRect& /*area*/, int32_t /*x*/, int32_t /*y*/) { return false; }
  // A new surface holding the widget as it looks now; null without an engine.
  virtual Ref<ISurface> GetImage() = 0;
  // Input.
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool GetTabStop() = 0;
  virtual void SetTabStop(bool value) = 0;
  virtual bool GetMouseStop() = 0;
  virtual void SetMouseStop(bool value) = 0;
  virtual Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) = 0;
  // Whether the point (owner's frame) lies in the rectangle, all four edges included.
  virtual bool ContainsPoint(int32_t x, int32_t y, bool force) = 0;
  virtual void CaptureLost() = 0;
  virtual void FocusLost() = 0;
  virtual void FocusGained() = 0;
  virtual bool MouseEvent(int32_t kind, int32_t x, int32_t y, int32_t shift) = 0;
  virtual bool KeyEvent(int32_t kind, int32_t key, int32_t shift) = 0;
  // Sounds; the channel, or 0 when nothing played.
  virtual uint32_t PlayWidgetSound(const std::string& name, bool override_sound, int32_t pan,
                                   int32_t volume) = 0;
  virtual void StopWidgetSound(const std::string& name) = 0;
  virtual Ref<ISoundCollection> GetSounds() = 0;
  // Commands.
  virtual void OnCommand(int32_t code, IParamCollection* params) = 0;
  // Frame protocol.
  virtual void PrepareDraw(bool force, bool content_changed) = 0;
  virtual bool GetWasVisible() = 0;
  virtual bool GetChanged() = 0;
  virtual void SetChanged(bool value) = 0;
  virtual bool GetInvalidated() = 0;
  // Convenience.
  virtual void SetActive(bool active) = 0;
  virtual void SetExtraParam(const std::string& name, const Variant& value) = 0;
};

// The plain child list: widgets by position (drawing order) and by name (ASCII case ignored).
class ISimpleWidgetCollection : public virtual ICollection {
 public:
  // A Byte/Int16/Int32 key is a position, a text a name; anything else gives null.
  virtual Ref<IWidget> GetWidget(const Variant& key) = 0;
  virtual Ref<IWidget> GetWidgetByIndex(int index) = 0;
  virtual Ref<IWidget> GetWidgetByName(const std::string& name) = 0;
  virtual void AddWidget(const Ref<IWidget>& widget) = 0;
  // Appends under Name; nothing else (no owner, no drawing, no order).
  virtual void AddWidgetWithName(const Ref<IWidget>& widget, const std::string& name) = 0;
};

// A group's child list with its owner, z order and the frame passes.
class IWidgetCollection : public virtual ISimpleWidgetCollection {
 public:
  virtual bool GetSorted() = 0;
  virtual void SetSorted(bool value) = 0;
  virtual void SortByZ() = 0;
  virtual void UpdateAll(int32_t dt) = 0;
  virtual void RemoveDead() = 0;
  virtual void SetPropertyAll(const std::string& name, const Variant& value) = 0;
  virtual void PrepareDrawAll(bool force, bool content_changed) = 0;
  virtual void SetOwnerAll(IWidgetOwner* owner) = 0;
  virtual void ClearOwnerAll() = 0;
  virtual bool GetChanged() = 0;
};

// The base of every widget: owner link, clock, properties by name (paths, extra parameters,
// aliases, redefined parameters), widget paths, sounds and the function of time that may drive
// its properties.
//
// Stored form (element "widget"): "paused", "currenttime", "timetolive", "time_rate",
// "transparentlevel", "aliases", "redefinedparams", "extraparams", children "sounds" and
// "function_widget".
class TAbstractWidget : public TPropertyObject, public virtual IWidget {
 public:
  // Alias targets followed at most this many times per lookup; further hops read Null and
  // write nothing, so a cycle of aliases ends.
  static constexpr int kMaxAliasHops = 16;

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  // Property path, built-in names (case matters), extra parameters, aliases; else Null.
  // Failures pass to the caller.
  Variant GetProperty(const std::string& name) override;
  // The same lookup; every failure is caught and the property keeps its value.
  void SetProperty(const std::string& name, const Variant& value) override;

  // Ownership.
  // Stores the owner, applies the redefined parameters, starts the function of time.
  void SetOwner(IWidgetOwner* owner) override;
  // Ends the function of time and drops the owner.
  void ClearOwner() override;
  void Invalidate() override { SetChanged(true); }
  IWidgetOwner* GetOwner() override { return owner_; }

  // Life and time.
  bool GetDead() final { return dead_; }
  void SetDead(bool value) override {
    const bool died = value && !dead_;
    dead_ = value;
    if (died && owner_) owner_->ChildZOrLifeChanged();
  }
  bool GetPaused() final { return paused_; }
  void SetPaused(bool value) override { paused_ = value; }
  bool GetUpdated() final { return updated_; }
  void SetUpdated(bool value) final { updated_ = value; }
  void Update(int32_t dt) override;
  // Clock to 0, unpaused, execute step of the function, then a zero step. Dead stays dead.
  void Restart() override;
  void Play() override { paused_ = false; }
  void Stop() override { paused_ = true; }

  // Tree.
  Ref<IWidgetCollection> GetWidgets() override { return nullptr; }
  // "" and "." the widget, ".." the owner, "window:" the screen's root, else a child name.
  Ref<IWidget> FindWidget(const std::string& path) override;

  // Placement (the base has no place).
  bool GetVisible() override { return false; }
  void SetVisible(bool) override {}
  int32_t GetZ() override { return -1; }
  void SetZ(int32_t) override {}
  double GetAnchorLeft() override { return 0.0; }
  void SetAnchorLeft(double) override {}
  double GetAnchorTop() override { return 0.0; }
  void SetAnchorTop(double) override {}
  // The owner's ScreenToClient; the point itself without an owner.
  TPoint ScreenToLocal(int32_t x, int32_t y) override;
  double GetTop() override { return 0.0; }
  double GetLeft() override { return 0.0; }
  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 0; }
  // Rounded left, top, left + width, top + height.
  TRect GetRect() override;

  // Drawing.
  uint8_t GetTransparentLevel() override { return transparent_level_; }
  void SetTransparentLevel(uint8_t value) override;
  void Draw(ISurface*, int32_t, int32_t) override {}
  Ref<ISurface> GetImage() override { return nullptr; }

  // Input.
  bool GetEnabled() override { return false; }
  void SetEnabled(bool) override {}
  bool GetTabStop() override { return false; }
  void SetTabStop(bool) override {}
  bool GetMouseStop() override { return false; }
  void SetMouseStop(bool) override {}
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y, bool force) override;
  void CaptureLost() override {}
  void FocusLost() override {}
  void FocusGained() override {}
  bool MouseEvent(int32_t, int32_t, int32_t, int32_t) override { return false; }
  bool KeyEvent(int32_t, int32_t, int32_t) override { return false; }

  // Sounds: only the widget's own list, played through the owner's engine.
  uint32_t PlayWidgetSound(const std::string& name, bool override_sound, int32_t pan,
                           int32_t volume) override;
  void StopWidgetSound(const std::string& name) override;
  Ref<ISoundCollection> GetSounds() override { return sounds_; }

  void OnCommand(int32_t, IParamCollection*) override {}

  // Frame protocol: the base clears the updated and invalidated flags.
  void PrepareDraw(bool force, bool content_changed) override;
  bool GetWasVisible() override { return false; }
  bool GetChanged() override { return changed_; }
  void SetChanged(bool value) override { changed_ = value; }
  bool GetInvalidated() final { return invalidated_; }

  void SetActive(bool active) override;
  void SetExtraParam(const std::string& name, const Variant& value) override;

  // The direct child a key names; null in the base.
  virtual Ref<IWidget> GetChild(const Variant& key);
  // The time step behind Update: flag, clock, time to live, function.
  virtual void DoUpdate(int32_t dt);

  // Owner's path, then "/" and the name when the name is not empty.
  std::string WidgetPath();

  int32_t GetCurrentTime() const { return current_time_; }
  int32_t GetTimeToLive() const { return time_to_live_; }
  double GetTimeRate() const { return time_rate_; }
  const std::string& GetAliases() const { return aliases_; }
  const std::string& GetRedefinedParams() const { return redefined_params_; }
  Ref<IParamCollection> GetExtraParams() const { return extra_params_; }
  Ref<IFunction> GetFunctionWidget() const { return function_; }
  void SetFunctionWidget(const Ref<IFunction>& function) {
    function_ = function;
    CountPlainStillChange();
  }
  // Neither a time to live nor a function of time: the clock alone never changes anything.
  bool ClockNeverActs() const { return time_to_live_ <= 0 && !function_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // The steps of the function of time: read the linked properties into cells, run, write the
  // outputs back.
  void ExecuteFunctionStep();
  void CalculateFunctionStep();
  // How many milliseconds of the widget's clock its own time step would change nothing: no
  // time to live, and a function of time that its clock moves no further (a switch past its
  // pivot) or only at a known time. kStillForever when it acts on nothing.
  int32_t ClockStillFor() const;
  bool ClockIsStill() const { return ClockStillFor() == kStillForever; }
  // A time of the widget's clock (what its children and its own steps get) as its owner's
  // update time: the same at the normal rate; another rate is not worked out (0).
  int32_t InOwnerTime(int32_t still_for) const {
    return still_for == kStillForever || time_rate_ == 1.0 ? still_for : 0;
  }

  // What the walks of every frame read comes first, close together.
  bool changed_ = false;
  bool dead_ = false;
  bool paused_ = false;
  bool updated_ = false;
  bool first_draw_ = true;
  bool invalidated_ = false;
  uint8_t transparent_level_ = 0;
  int32_t current_time_ = 0;
  int32_t time_to_live_ = 0;
  double time_rate_ = 1.0;
  IWidgetOwner* owner_ = nullptr;  // not owned; the owner outlives its attached widgets
  Ref<IFunction> function_;
  int32_t loaded_time_ = 0;
  Ref<ISoundCollection> sounds_;
  std::string aliases_;
  Ref<IParamCollection> extra_params_;
  std::string redefined_params_;

 private:
  void ReadFunctionLinks();
  void WriteFunctionOutputs();
  // The alias target of Name, or "" when there is none.
  std::string AliasTarget(const std::string& name) const;

  int alias_hops_ = 0;  // alias targets followed by the lookup in progress
};

}  // namespace zk
