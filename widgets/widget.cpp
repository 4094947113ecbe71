/*
 * Implements the base widget: its clock and time to live, properties by name, stored form,
 * attaching to an owner, the function of time, geometry helpers and sounds. Update scales the step
 * by the time rate and passes it to DoUpdate. DoUpdate moves the clock, kills the widget when its
 * time to live is reached, and runs a Calculate step of the function. The function reads and
 * writes its linked properties through GetProperty and SetProperty, so its links use the same
 * names and paths as any caller. Each change to a time to live, a function or a widget list bumps
 * the global still-change count.
 */
#include "widgets/widget.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/log.h"
#include "core/param_text.h"
#include "engine/sound_catalog.h"

namespace zk {

void SplitWidgetPath(const std::string& path, std::string& head, std::string& rest) {
  // For example, "a/b/c" gives "a" and "b/c", and "/x" gives "/" and "x". "a/" gives "a" and an
  // empty rest, so callers treat it as a plain name.
  const size_t slash = path.find('/');
  if (slash == std::string::npos) {
    head = path;
    rest.clear();
  } else if (slash == 0) {
    head = "/";
    rest = path.substr(1);
  } else {
    head = path.substr(0, slash);
    rest = path.substr(slash + 1);
  }
}

std::atomic<uint64_t>& PlainStillChanges() noexcept {
  // Starts at 1: a group that never found anything holds 0.
  static std::atomic<uint64_t> changes{1};
  return changes;
}

int32_t RoundFractionalCoord(double value) noexcept {
  return ClampCoord(RoundHalfEven(value));
}

int32_t ClampCoord(int64_t value) noexcept {
  // For example, 3000000000 becomes 2147483647.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

TRect MoveRect(const TRect& rect, int64_t dx, int64_t dy) noexcept {
  // Each sum is taken in 64 bits before clamping, so an int32 side plus an int32-range shift
  // cannot wrap.
  return TRect{ClampCoord(rect.Left + dx), ClampCoord(rect.Top + dy), ClampCoord(rect.Right + dx),
               ClampCoord(rect.Bottom + dy)};
}

// --- Creation and storage ---

void TAbstractWidget::Init() {
  TPropertyObject::Init();
  element_tag_ = "widget";
  current_time_ = 0;
  time_to_live_ = 0;
  // A fresh widget may differ from what a group last found still, so the count moves.
  CountPlainStillChange();
  time_rate_ = 1.0;
  first_draw_ = true;
  invalidated_ = false;
  updated_ = false;
}

void TAbstractWidget::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  paused_ = ReadBoolAttr(node, "paused", false);
  // The loaded time is kept apart from the running clock, so SaveProperties writes the time the
  // widget was loaded with, not where its clock has got to.
  loaded_time_ = ReadIntegerAttr(node, "currenttime", 0);
  current_time_ = loaded_time_;
  time_to_live_ = ReadIntegerAttr(node, "timetolive", 0);
  time_rate_ = ReadFloatAttr(node, "time_rate", 1.0);
  // Only the low byte is kept: 300 gives 44.
  transparent_level_ = static_cast<uint8_t>(ReadIntegerAttr(node, "transparentlevel", 255) & 0xFF);
  aliases_ = ReadStringAttr(node, "aliases");
  redefined_params_ = ReadStringAttr(node, "redefinedparams");
  const std::string extra = ReadStringAttr(node, "extraparams");
  // The collection is made only for a non-empty text, so without one extra_params_ stays as it was
  // (null on a fresh widget).
  if (!extra.empty()) {
    extra_params_ = CreateParamCollection();
    TTwoArrayOfString pairs;
    SplitParamPairs(extra, pairs);
    for (const auto& [name, value] : pairs) extra_params_->SetValue(name, Variant(value));
  }
  if (node && node->GetChildCount("sounds") > 0) {
    Ref<TSoundCollection> sounds = Create<TSoundCollection>();
    // The list is kept only if its child loaded, so a failed load leaves any earlier list in
    // place.
    if (LoadChildObject(sounds.get(), node, "sounds", 0)) sounds_ = sounds;
  }
  if (node && node->GetChildCount("function_widget") > 0) {
    // Query gives null when the child is no function, which leaves the widget without a function
    // of time.
    function_ = Query<IFunction>(CreateAndLoadChildObject(node, "function_widget", 0));
  }
  CountPlainStillChange();  // the time to live and the function
}

void TAbstractWidget::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  WriteBoolAttr(node, "paused", paused_, paused_);
  WriteIntegerAttr(node, "currenttime", loaded_time_, loaded_time_ != 0);
  WriteIntegerAttr(node, "timetolive", time_to_live_, time_to_live_ != 0);
  WriteFloatAttr(node, "time_rate", time_rate_, time_rate_ != 1.0);
  WriteIntegerAttr(node, "transparentlevel", transparent_level_, transparent_level_ != 255);
  WriteStringAttr(node, "aliases", aliases_, !aliases_.empty());
  WriteStringAttr(node, "redefinedparams", redefined_params_, !redefined_params_.empty());
  if (extra_params_ && extra_params_->GetCount() > 0) {
    std::string text;
    for (int i = 0; i < extra_params_->GetCount(); ++i) {
      // Each parameter is written as a backslash, its name, "=" and its value text, in collection
      // order. A null entry is skipped.
      Ref<IParam> p = extra_params_->GetParam(Variant(int32_t{i}));
      if (p) text += "\\" + p->GetName() + "=" + p->GetValue().ToString();
    }
    WriteStringAttr(node, "extraparams", text);
  }
  if (sounds_) SaveChildObject(sounds_.get(), node, "");
  if (function_) SaveChildObject(function_.get(), node, "function_widget");
}

void TAbstractWidget::ReleaseReferences() {
  TPropertyObject::ReleaseReferences();
  extra_params_.reset();
  sounds_.reset();
  function_.reset();
  // A dropped function can no longer move the widget, so groups must look again.
  CountPlainStillChange();
}

// --- Properties by name ---

std::string TAbstractWidget::AliasTarget(const std::string& name) const {
  // A quick search rejects names that do not appear in the backslash-name-equals form before the
  // text is parsed. A target equal to its own name is refused, so a self-alias does not recurse.
  if (aliases_.empty() || aliases_.find("\\" + name + "=") == std::string::npos) return {};
  std::string target;
  if (!GetParamValue(aliases_, name, '\\', '=', target) || target == name) return {};
  return target;
}

namespace {

// Counts one alias hop for the lookup in progress; the count is undone when the hop ends,
// also by a failure.
class TAliasHop {
 public:
  // The count is undone in the destructor, so an exception thrown from the nested lookup still
  // leaves the count right.
  explicit TAliasHop(int& hops) : hops_(hops) { ++hops_; }
  ~TAliasHop() { --hops_; }
  TAliasHop(const TAliasHop&) = delete;
  TAliasHop& operator=(const TAliasHop&) = delete;

 private:
  int& hops_;
};

}  // namespace

Variant TAbstractWidget::GetProperty(const std::string& name) {
  std::string head, rest;
  SplitWidgetPath(name, head, rest);
  if (!rest.empty()) {
    // The head is resolved with FindWidget and the rest is asked of that widget. An unknown widget
    // reads Null.
    Ref<IWidget> target = FindWidget(head);
    return target ? target->GetProperty(rest) : Variant::Null();
  }

  if (name == "currenttime") return Variant(current_time_);
  if (name == "name") return Variant(GetName());
  if (name == "dead") return Variant(GetDead());
  if (name == "paused") return Variant(GetPaused());
  if (name == "visible") return Variant(GetVisible());
  if (name == "z") return Variant(GetZ());
  if (name == "anchor_left") return Variant(GetAnchorLeft());
  if (name == "anchor_top") return Variant(GetAnchorTop());
  if (name == "left") return Variant(GetLeft());
  if (name == "top") return Variant(GetTop());
  if (name == "width") return Variant(GetWidth());
  if (name == "height") return Variant(GetHeight());
  if (name == "enabled") return Variant(GetEnabled());
  if (name == "tabstop") return Variant(GetTabStop());
  if (name == "mousestop") return Variant(GetMouseStop());
  if (name == "timetolive") return Variant(time_to_live_);
  if (name == "time_rate") return Variant(time_rate_);
  if (name == "owner") {
    return Variant(Ref<IInterface>(owner_ ? dynamic_cast<IInterface*>(owner_) : nullptr));
  }
  if (name == "transparentlevel") return Variant(GetTransparentLevel());
  // Each read builds a new surface and draws into it.
  if (name == "image") return Variant(GetImage());

  // Built-in names win over extra parameters, and extra parameters win over aliases.
  if (extra_params_ && extra_params_->GetParam(Variant(name))) {
    return extra_params_->GetValue(name, Variant::Null());
  }
  const std::string target = AliasTarget(name);
  // With a cycle such as a to b to a, each hop adds one. After 16 nested hops the lookup reads
  // Null instead of recursing.
  if (!target.empty() && alias_hops_ < kMaxAliasHops) {
    TAliasHop hop(alias_hops_);
    return GetProperty(target);
  }
  return Variant::Null();
}

void TAbstractWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    std::string head, rest;
    SplitWidgetPath(name, head, rest);
    if (!rest.empty()) {
      Ref<IWidget> target = FindWidget(head);
      if (target) target->SetProperty(rest, value);
      return;
    }

    if (name == "currenttime") {
      const int32_t t = value.ToInt();
      if (t != current_time_) {
        SetChanged(true);
        // Setting the clock does not check the time to live; the next DoUpdate does.
        current_time_ = t;
        return;
      }
      // An equal value goes on to the extra parameters and aliases.
    } else if (name == "name") {
      return SetName(value.ToString());
    } else if (name == "dead") {
      return SetDead(value.ToBool());
    } else if (name == "paused") {
      return SetPaused(value.ToBool());
    } else if (name == "visible") {
      return SetVisible(value.ToBool());
    } else if (name == "z") {
      return SetZ(value.ToInt());
    } else if (name == "anchor_left") {
      return SetAnchorLeft(value.ToDouble());
    } else if (name == "anchor_top") {
      return SetAnchorTop(value.ToDouble());
    } else if (name == "enabled") {
      return SetEnabled(value.ToBool());
    } else if (name == "tabstop") {
      return SetTabStop(value.ToBool());
    } else if (name == "mousestop") {
      return SetMouseStop(value.ToBool());
    } else if (name == "timetolive") {
      // A new time to live does not kill the widget at once; DoUpdate checks it.
      time_to_live_ = value.ToInt();
      CountPlainStillChange();
      return;
    } else if (name == "time_rate") {
      time_rate_ = value.ToDouble();
      return;
    } else if (name == "transparentlevel") {
      return SetTransparentLevel(static_cast<uint8_t>(value.ToInt() & 0xFF));
    }
    // "left", "top", "width", "height", "owner" and "image" are not written here.

    if (extra_params_ && extra_params_->GetParam(Variant(name))) {
      // Only names already in the collection are written. SetExtraParam adds new ones.
      extra_params_->SetValue(name, value);
      return;
    }
    const std::string target = AliasTarget(name);
    if (!target.empty() && alias_hops_ < kMaxAliasHops) {
      TAliasHop hop(alias_hops_);
      // A cycle of aliases stops at the hop limit with nothing written.
      SetProperty(target, value);
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that cannot be converted, or a failing setter, leaves the property as it was.
  }
}

void TAbstractWidget::SetExtraParam(const std::string& name, const Variant& value) {
  // The collection is created on demand, so any widget can get extra parameters.
  if (!extra_params_) extra_params_ = CreateParamCollection();
  extra_params_->SetValue(name, value);
}

// --- Ownership ---

void TAbstractWidget::SetOwner(IWidgetOwner* owner) {
  // The owner is stored first, so redefined sources given as paths through ".." or "window:"
  // resolve.
  owner_ = owner;
  if (!redefined_params_.empty()) {
    TTwoArrayOfString pairs;
    SplitParamPairs(redefined_params_, pairs);
    for (const auto& [target, source] : pairs) {
      try {
        // Each target gets the current value of its source through the full lookup, in the order
        // of the pairs, so a later pair may read what an earlier one wrote.
        SetProperty(target, GetProperty(source));
      } catch (const std::exception& e) {
        LogIgnoredFailure(
            "setting the redefined parameter \"" + target + "\" of " + DescribeObject(*this), e);
        // One pair that fails is skipped.
      }
    }
  }
  if (function_) {
    // The function runs an Execute step and then a Calculate step on attach, so its outputs are
    // written before the first update.
    function_->InitFunction(nullptr);
    ExecuteFunctionStep();
    CalculateFunctionStep();
  }
}

void TAbstractWidget::ClearOwner() {
  // The function is ended while the owner is still set.
  if (function_) function_->DoneFunction();
  owner_ = nullptr;
}

std::string TAbstractWidget::WidgetPath() {
  std::string path = owner_ ? owner_->GetPath() : std::string();
  const std::string name = GetName();
  // For example, the owner's path "/screen" and the name "btn" give "/screen/btn". An empty name
  // adds nothing.
  if (!name.empty()) path += "/" + name;
  return path;
}

// --- Time ---

void TAbstractWidget::Update(int32_t dt) {
  if (time_rate_ == 1.0) {
    DoUpdate(dt);
  } else {
    // At any other rate the step is rounded half to even. A step of 10 at rate 0.25 gives 2.5,
    // which becomes 2; a step of 16 at rate 1.5 becomes 24.
    DoUpdate(RoundCoord(static_cast<double>(dt) * time_rate_));
  }
}

void TAbstractWidget::DoUpdate(int32_t dt) {
  updated_ = true;
  current_time_ = ClampCoord(int64_t{current_time_} + dt);  // clocks and steps come from data
  // Only a positive time to live counts. With a limit of 1000, a clock at 990 plus a step of 16
  // reaches 1006, and the widget dies.
  if (time_to_live_ > 0 && current_time_ >= time_to_live_) SetDead(true);
  CalculateFunctionStep();
}

void TAbstractWidget::Restart() {
  current_time_ = 0;
  paused_ = false;
  // The Execute step comes before the zero step, and the zero step runs a Calculate step. At clock
  // 0 the time to live cannot be reached.
  ExecuteFunctionStep();
  DoUpdate(0);
}

void TAbstractWidget::SetActive(bool active) {
  SetVisible(active);
  SetPaused(!active);
}

// --- Function of time ---

void TAbstractWidget::ReadFunctionLinks() {
  // Column 0 holds outputs and column 1 inputs. Outputs are also read, so the function starts from
  // the properties' current values.
  for (int col = 0; col <= 1; ++col) {
    const int count = col == 0 ? function_->GetOutputCount() : function_->GetInputCount();
    for (int row = 0; row < count; ++row) {
      const std::string link = function_->GetLinkName(col, row);
      if (link.empty()) continue;
      try {
        const Variant v = GetProperty(link);
        // A link naming no property reads Null and leaves the cell as it was.
        if (v.IsEmptyOrNull()) continue;
        const float f = static_cast<float>(v.ToDouble());
        if (col == 0) {
          function_->SetOutput(row, f);
        } else {
          function_->SetInput(row, f);
        }
      } catch (const std::exception& e) {
        LogIgnoredFailure("reading the function link \"" + link + "\" of " + DescribeObject(*this),
                          e);
        // A value that is no number leaves the cell as it was.
      }
    }
  }
}

void TAbstractWidget::WriteFunctionOutputs() {
  const int count = function_->GetOutputCount();
  for (int row = 0; row < count; ++row) {
    const std::string link = function_->GetLinkName(0, row);
    if (!link.empty()) SetProperty(link, Variant(function_->GetOutput(row)));
  }
}

void TAbstractWidget::ExecuteFunctionStep() {
  if (!function_) return;
  // The local reference keeps the running function alive. If a property write replaced function_,
  // the old function's outputs are not written.
  Ref<IFunction> keep = function_;  // a property write may replace the function
  ReadFunctionLinks();
  keep->Execute();
  if (function_ == keep) WriteFunctionOutputs();
}

void TAbstractWidget::CalculateFunctionStep() {
  if (!function_) return;
  Ref<IFunction> keep = function_;
  ReadFunctionLinks();
  keep->Calculate();
  if (function_ == keep) WriteFunctionOutputs();
}

int32_t TAbstractWidget::ClockStillFor() const {
  static_assert(kFunctionStillForever == kStillForever);
  // A time to live always counts as moving. With neither a time to live nor a function, the clock
  // acts on nothing.
  if (time_to_live_ > 0) return 0;
  if (!function_) return kStillForever;
  // The inputs read from the clock grow with every update; an input that reads what the function
  // itself writes may change with it, which is not worked out.
  const int inputs = function_->GetInputCount();
  const int outputs = function_->GetOutputCount();
  std::vector<bool> clock(static_cast<size_t>(inputs));
  for (int row = 0; row < inputs; ++row) {
    const std::string link = function_->GetLinkName(1, row);
    if (link.empty()) continue;
    for (int out = 0; out < outputs; ++out) {
      // An input that shares its link with an output would feed back, so this answers 0.
      if (function_->GetLinkName(0, out) == link) return 0;
    }
    // Only inputs linked to "currenttime" are marked as moving with the clock. Other linked inputs
    // are taken as fixed.
    clock[static_cast<size_t>(row)] = link == "currenttime";
  }
  return function_->StillFor(clock);
}

// --- Paths and geometry ---

Ref<IWidget> TAbstractWidget::FindWidget(const std::string& path) {
  if (path.empty()) return Ref<IWidget>(this);
  std::string head, rest;
  SplitWidgetPath(path, head, rest);
  // "./a" resolves like "a".
  if (head == ".") return FindWidget(rest);
  if (head == "..") return owner_ ? owner_->FindWidget(rest) : nullptr;
  if (head == "window:") {
    IWindow* window = owner_ ? owner_->GetWindow() : nullptr;
    return window ? window->FindWidget(rest) : nullptr;
  }
  // The base GetChild is null, so a plain widget resolves only "", ".", ".." and "window:".
  Ref<IWidget> child = GetChild(Variant(head));
  if (child && !rest.empty()) return child->FindWidget(rest);
  return child;
}

Ref<IWidget> TAbstractWidget::GetChild(const Variant&) {
  return nullptr;
}

TPoint TAbstractWidget::ScreenToLocal(int32_t x, int32_t y) {
  return owner_ ? owner_->ScreenToClient(x, y) : TPoint{x, y};
}

TRect TAbstractWidget::GetRect() {
  const double left = GetLeft();
  const double top = GetTop();
  // The right edge is rounded from left plus width, not added after rounding. A left of 10.5 and a
  // width of 3 give 10 and round(13.5) = 14, a width of 4.
  return TRect{RoundCoord(left), RoundCoord(top), RoundCoord(left + GetWidth()),
               RoundCoord(top + GetHeight())};
}

bool TAbstractWidget::ContainsPoint(int32_t x, int32_t y, bool force) {
  if (!GetVisible() && !force) return false;
  const TRect r = GetRect();
  // All edges are included: the rectangle (0, 0, 10, 10) contains x 10.
  return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

Ref<IWidget> TAbstractWidget::WidgetAtPos(int32_t x, int32_t y) {
  if (GetVisible() && GetMouseStop() && ContainsPoint(x, y, false)) return Ref<IWidget>(this);
  return nullptr;
}

void TAbstractWidget::SetTransparentLevel(uint8_t value) {
  // Only a different level marks the widget changed, though it is always stored.
  if (value != transparent_level_) SetChanged(true);
  transparent_level_ = value;
}

void TAbstractWidget::PrepareDraw(bool, bool) {
  updated_ = false;
  invalidated_ = false;
}

// --- Sounds ---

uint32_t TAbstractWidget::PlayWidgetSound(const std::string& name, bool override_sound, int32_t pan,
                                          int32_t volume) {
  if (!sounds_ || !owner_) return 0;
  Ref<ISound> sound = sounds_->GetSound(Variant(name));
  IEngine* engine = owner_->GetEngine();
  if (!sound || !engine) return 0;
  const int32_t old_pan = sound->GetPan();
  const int32_t old_volume = sound->GetVolume();
  // The pan and volume are swapped in only for this PlaySound call and restored right after it, so
  // the sound in the list keeps its own values for later calls.
  if (override_sound) {
    sound->SetPan(pan);
    sound->SetVolume(volume);
  }
  const uint32_t channel = engine->PlaySound(sound.get());
  if (override_sound) {
    sound->SetPan(old_pan);
    sound->SetVolume(old_volume);
  }
  return channel;
}

void TAbstractWidget::StopWidgetSound(const std::string& name) {
  if (!sounds_ || !owner_) return;
  Ref<ISound> sound = sounds_->GetSound(Variant(name));
  IEngine* engine = owner_->GetEngine();
  if (sound && engine) engine->StopSound(sound.get());
}

void TAbstractWidget::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  auto* t = dynamic_cast<TAbstractWidget*>(&target);
  if (!t) return;
  t->changed_ = changed_;
  t->dead_ = dead_;
  t->paused_ = paused_;
  t->updated_ = updated_;
  t->transparent_level_ = transparent_level_;
  t->loaded_time_ = loaded_time_;
  t->current_time_ = current_time_;
  t->time_to_live_ = time_to_live_;
  t->time_rate_ = time_rate_;
  // The sounds, the function and the extra parameters are cloned, not shared. owner_ is not
  // copied, so the target stays unattached until it gets its own SetOwner.
  t->sounds_ = CloneCollection<TSoundCollection>(sounds_);
  t->function_ = CloneOwned(function_);
  // The target may now have a function of time, so the still-change count moves.
  CountPlainStillChange();
  t->aliases_ = aliases_;
  t->extra_params_ = CloneParamCollection(extra_params_);
  t->redefined_params_ = redefined_params_;
  t->first_draw_ = first_draw_;
  t->invalidated_ = invalidated_;
  t->alias_hops_ = alias_hops_;
}

}  // namespace zk
