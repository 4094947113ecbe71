/*
 * Runs a property tween on another widget. LoadProperties parses the stored duration, the action
 * type and up to nine property entries with their flags. The first DoUpdate calls StartTween,
 * which draws the duration, finds the linked widget by name through the owner, records each
 * property's start value and works out its target and delta. Later updates set each property to
 * start plus delta times current_time_ over the duration until current_time_ reaches the duration;
 * then Stop calls FinishTween, which writes the targets and acts on "next". started_ links these
 * steps: SetOwner and FinishTween clear it, so the next update starts the tween again.
 */
#include "widgets/scenarios/flash_scenario.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.h"
#include "core/random.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// The pieces of Text between Separators; empty pieces are left out, nothing is trimmed.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
  // Example: "a;;b;" gives {"a","b"}; the empty piece between the separators and the empty piece
  // after the last one are dropped.
  std::vector<std::string> parts;
  size_t start = 0;
  // The condition is <= so that the piece after the last separator is checked; start = end + 1
  // then moves past the end of the text and stops the loop.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A value that reads as a decimal number: a number, or a text that is one.
bool ReadsAsNumber(const Variant& value, double& number) {
  if (value.IsNumber()) {
    number = value.ToDouble();
    return true;
  }
  if (value.IsText()) return ParseDouble(value.ToString(), number);
  return false;
}

// The properties that move as reals unless a flag says otherwise.
bool IsRealProperty(const std::string& name) {
  return name == "angle" || name == "zoom" || name == "anchor_left" || name == "anchor_top" ||
         name == "zoomx" || name == "zoomy";
}

// V truncated toward zero, held within the 64-bit range (a value from data may be huge).
int64_t TruncToInt64(double v) {
  // std::clamp passes NaN through, and casting NaN to an integer is undefined, so NaN is mapped to
  // 0 before the clamp.
  if (std::isnan(v)) return 0;
  // 9.2e18 is just below the largest int64_t (about 9.223e18), so the cast of the clamped value is
  // always in range.
  constexpr double kLimit = 9.2e18;
  return static_cast<int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

// How many chains are running inside one another.
int chain_depth = 0;

}  // namespace

void TFlashScenario::Init() {
  TAbstractWidget::Init();
  action_type_ = atLinear;
  // -1 means there is no duration: has_duration_ stays false, and the tween never ends by time.
  duration_ = -1;
  duration_base_ = -1;
  duration_random_ = 0;
  has_duration_ = false;
}

void TFlashScenario::LoadProperties(IHierStorage* node) {
  TAbstractWidget::LoadProperties(node);
  linked_widget_name_ = ReadStringAttr(node, "linked_widget_name");
  duration_base_ = -1;
  duration_random_ = 0;

  // Each part is read in turn; a part that is no integer ends the reading and keeps what was
  // read before it.
  const std::string d = ReadStringAttr(node, "duration");
  int32_t number = 0;
  // Examples: "rnd:100:50" gives base 100 and random 50; "rnd:50" gives base 0 and random 50;
  // "250" gives base 250. If a part fails to parse, the base stays -1.
  if (d.rfind("rnd", 0) == 0) {
    const size_t colon = d.find(':');
    const std::string rest = colon == std::string::npos ? std::string() : d.substr(colon + 1);
    const size_t second = rest.find(':');
    if (second != std::string::npos) {
      if (ParseIntegerText(rest.substr(0, second), number)) {
        duration_base_ = number;
        if (ParseIntegerText(rest.substr(second + 1), number)) duration_random_ = number;
      }
    } else if (ParseIntegerText(rest, number)) {
      // A random part alone starts at 0: a base of -1 would make a draw of 0 a tween that never
      // ends.
      duration_base_ = 0;
      duration_random_ = number;
    }
  } else if (!d.empty() && ParseIntegerText(d, number)) {
    duration_base_ = number;
  }

  action_type_ = static_cast<uint8_t>(ReadEnumAttr(node, "actiontype", "linear/idle", atLinear));

  if (action_type_ == atLinear) {
    const std::vector<std::string> names = SplitNonEmpty(ReadStringAttr(node, "properties"), ';');
    const std::vector<std::string> values = SplitNonEmpty(ReadStringAttr(node, "value"), ';');
    // The count comes from the names even when the lists do not match. UsedTweens clamps it to
    // kMaxTweens wherever the array is indexed.
    tween_count_ = static_cast<int>(names.size());
    // A count mismatch, or more than nine entries, turns the whole scenario idle. For example,
    // properties "x;y" with value "1" does this.
    if (names.size() <= kMaxTweens && names.size() == values.size()) {
      for (size_t i = 0; i < names.size(); ++i) {
        TTween& tween = tweens_[i];
        tween = TTween{};
        tween.Name = names[i];
        // angle, zoom and the anchors default to reals; every other property moves in whole
        // numbers unless a flag changes it.
        tween.WholeNumbers = !IsRealProperty(names[i]);
        const std::string& text = values[i];
        const size_t colon = text.find(':');
        // Flags come before the first colon. "rnd_inc:30" sets both flags with the value "30"; a
        // plain "30" has no flags.
        if (colon == std::string::npos) {
          tween.Value = Variant(text);
          continue;
        }
        for (const std::string& flag : SplitNonEmpty(text.substr(0, colon), '_')) {
          if (flag == "rnd") {
            tween.RandomValue = true;
          } else if (flag == "inc") {
            tween.Relative = true;
          } else if (flag == "float") {
            tween.WholeNumbers = true;
          } else if (flag == "int") {
            tween.WholeNumbers = false;
          }
        }
        tween.Value = Variant(text.substr(colon + 1));
      }
    } else {
      action_type_ = atIdle;
    }
  }

  show_on_start_ = ReadBoolAttr(node, "show_on_start", false);
  hide_on_end_ = ReadBoolAttr(node, "hide_on_end", false);
  SetMouseStop(ReadBoolAttr(node, "mousestop", false));
  // "previos" is the attribute name as stored, and GetProperty/SetProperty use the same spelling.
  prev_names_ = ReadStringAttr(node, "previos");
  next_names_ = ReadStringAttr(node, "next");
  z_ = ReadIntegerAttr(node, "z", 0);
}

Variant TFlashScenario::GetProperty(const std::string& name) {
  if (name == "duration") return Variant(duration_base_);
  if (name == "maxincrementaldurationtime") return Variant(duration_random_);
  if (name == "linked_widget_name") return Variant(linked_widget_name_);
  if (name == "actiontype") return Variant(action_type_);
  // Only the first entry is visible through the property interface.
  if (name == "properties") return Variant(tweens_[0].Name);
  if (name == "value") return tweens_[0].TargetValue;
  if (name == "show_on_start") return Variant(show_on_start_);
  if (name == "hide_on_end") return Variant(hide_on_end_);
  if (name == "previos") return Variant(prev_names_);
  if (name == "next") return Variant(next_names_);
  return TAbstractWidget::GetProperty(name);
}

void TFlashScenario::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "duration") {
      duration_base_ = value.ToInt();
    } else if (name == "maxincrementaldurationtime") {
      duration_random_ = value.ToInt();
    } else if (name == "linked_widget_name") {
      linked_widget_name_ = value.ToString();
    } else if (name == "actiontype") {
      // Only the low byte of the number is kept.
      action_type_ = static_cast<uint8_t>(value.ToInt() & 0xFF);
    } else if (name == "properties") {
      tweens_[0].Name = value.ToString();
    } else if (name == "value") {
      tweens_[0].TargetValue = value;
    } else if (name == "show_on_start") {
      show_on_start_ = value.ToBool();
    } else if (name == "hide_on_end") {
      hide_on_end_ = value.ToBool();
    } else if (name == "previos") {
      prev_names_ = value.ToString();
    } else if (name == "next") {
      next_names_ = value.ToString();
    } else {
      TAbstractWidget::SetProperty(name, value);
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The property keeps its value.
  }
}

Ref<IWidget> TFlashScenario::GetChild(const Variant&) {
  return linked_widget_;
}

void TFlashScenario::SetOwner(IWidgetOwner* owner) {
  TAbstractWidget::SetOwner(owner);
  linked_widget_.reset();
  started_ = false;
}

void TFlashScenario::ClearOwner() {
  TAbstractWidget::ClearOwner();
  linked_widget_.reset();
}

int TFlashScenario::UsedTweens() const {
  return std::clamp(tween_count_, 0, kMaxTweens);
}

void TFlashScenario::StartTween() {
  // Example: base 100 and random 50 give 100 + RandomInt(50). A random part below 1 uses the base
  // alone, so -1 keeps the tween without a duration.
  duration_ = duration_random_ < 1
                  ? duration_base_
                  : ClampCoord(int64_t{RandomInt(duration_random_)} + duration_base_);
  has_duration_ = duration_ > -1;

  if (!linked_widget_name_.empty()) {
    // The widget is looked up again on each start, so a widget renamed or replaced since then is
    // picked up.
    linked_widget_ = owner_ ? owner_->FindWidget(linked_widget_name_) : nullptr;
    if (!linked_widget_) {
      action_type_ = atIdle;
    } else {
      for (int i = 0; i < UsedTweens(); ++i) {
        TTween& tween = tweens_[static_cast<size_t>(i)];
        // The start value is recorded even for an idle scenario; the conversion below runs only
        // for linear ones.
        tween.StartValue = linked_widget_->GetProperty(tween.Name);
        if (action_type_ != atLinear) continue;
        try {
          double start = 0.0;
          double target = 0.0;
          // action_type_ stays atIdle after this, because only Init, LoadProperties and
          // SetProperty set it back.
          if (!ReadsAsNumber(tween.StartValue, start) || !ReadsAsNumber(tween.Value, target)) {
            action_type_ = atIdle;
            continue;
          }
          tween.StartValue = Variant(start);
          if (tween.RandomValue) {
            // The bound is truncated toward zero. A value of 30 draws RandomInt(30), -30 draws the
            // negative of RandomInt(30), and 0.7 gives a target of 0.
            const double bound = std::trunc(target);
            if (bound > 0) {
              target = RandomInt(ClampCoord(static_cast<int64_t>(bound)));
            } else if (bound < 0) {
              target = -RandomInt(ClampCoord(static_cast<int64_t>(-bound)));
            } else {
              target = 0;
            }
          }
          // With "inc", start 10 and value 5 give delta 5 and target 15; without it, the target is
          // 5 and the delta is -5.
          if (tween.Relative) {
            tween.Delta = Variant(target);
            tween.TargetValue = Variant(start + target);
          } else {
            tween.TargetValue = Variant(target);
            tween.Delta = Variant(target - start);
          }
        } catch (const std::exception& e) {
          LogIgnoredFailure(
              "starting the tween of \"" + tween.Name + "\" in " + DescribeObject(*this), e);
          action_type_ = atIdle;
        }
      }
      if (show_on_start_) linked_widget_->SetVisible(true);
    }
  }

  current_time_ = 0;
  if (!prev_names_.empty()) RunChain(prev_names_, false);
  pressed_ = false;
  started_ = true;
}

void TFlashScenario::DoUpdate(int32_t dt) {
  TAbstractWidget::DoUpdate(dt);
  if (!started_) {
    StartTween();
    if (duration_ == 1) return;
  }
  // Stop runs FinishTween, which writes the exact targets, so the last step is never left short by
  // truncation.
  if (has_duration_ && current_time_ >= duration_) {
    Stop();
    return;
  }
  if (action_type_ != atLinear || !linked_widget_ || tween_count_ < 1) return;
  // A duration of 0 ends the tween above; this only keeps a direct call from dividing by it.
  if (duration_ == 0) return;
  // FinishTween can reset linked_widget_ during a SetProperty call; this local Ref keeps the
  // widget alive for the rest of the loop.
  Ref<IWidget> linked = linked_widget_;  // a property write may end the tween
  const double t = static_cast<double>(current_time_);
  const double duration = static_cast<double>(duration_);
  for (int i = 0; i < UsedTweens(); ++i) {
    const TTween& tween = tweens_[static_cast<size_t>(i)];
    try {
      const double start = tween.StartValue.ToDouble();
      // Delta x t first, then the division: a whole-number delta over a whole-number time
      // then truncates exactly (49 x 1 / 49 is 1, where 49 x (1 / 49) falls just short).
      // Without a duration (a negative one) the same formula runs with that divisor.
      const double step = tween.Delta.ToDouble() * t / duration;
      if (tween.WholeNumbers) {
        // Example: start 10, delta 5, t 30 and duration 60 give step 2.5, and the property is set
        // to 10 + 2 = 12.
        linked->SetProperty(tween.Name, Variant(RoundHalfEven(start) + TruncToInt64(step)));
      } else {
        linked->SetProperty(tween.Name, Variant(start + step));
      }
    } catch (const std::exception& e) {
      LogIgnoredFailure("a step of the tween of \"" + tween.Name + "\" in " + DescribeObject(*this),
                        e);
      // This entry stays as it is; the others go on.
    }
  }
}

void TFlashScenario::Restart() {
  // StartTween sets started_ first, so the 0 ms step run by the base Restart does not start the
  // tween a second time.
  StartTween();
  TAbstractWidget::Restart();
}

void TFlashScenario::Stop() {
  TAbstractWidget::Stop();
  FinishTween();
}

void TFlashScenario::FinishTween() {
  // The copied Ref keeps the widget alive while its properties are written, even though
  // linked_widget_ is reset below.
  if (Ref<IWidget> linked = linked_widget_) {
    for (int i = 0; i < UsedTweens(); ++i) {
      const TTween& tween = tweens_[static_cast<size_t>(i)];
      // An entry never prepared has no target and is left alone.
      if (tween.TargetValue.IsEmpty()) continue;
      try {
        linked->SetProperty(tween.Name, tween.TargetValue);
      } catch (const std::exception& e) {
        LogIgnoredFailure("ending the tween of \"" + tween.Name + "\" in " + DescribeObject(*this),
                          e);
      }
    }
    if (hide_on_end_) linked->SetVisible(false);
  }
  linked_widget_.reset();
  // Clearing started_ makes the next DoUpdate run StartTween again.
  started_ = false;

  if (next_names_.empty()) return;
  // "closegamescreen" must match exactly. "showgamescreen:menu" shows "menu", and a missing colon
  // passes an empty name.
  if (next_names_ == "closegamescreen") {
    CloseOwnScreen();
  } else if (next_names_.rfind("showgamescreen", 0) == 0) {
    const size_t colon = next_names_.find(':');
    ShowScreen(colon == std::string::npos ? std::string() : next_names_.substr(colon + 1));
  } else {
    RunChain(next_names_, true);
  }
}

void TFlashScenario::CloseOwnScreen() {
  IEventHandler* handler = owner_ ? owner_->GetEventHandler() : nullptr;
  IGameScreenOwner* screens = handler ? handler->GetGameScreenOwner() : nullptr;
  if (!screens) return;
  // The screen is closed only when the owner's event handler also provides the screen-slave
  // interface.
  Ref<IGameScreenSlave> screen = Query<IGameScreenSlave>(handler);
  if (screen) screens->CloseGameScreen(screen.get(), nullptr);
}

void TFlashScenario::ShowScreen(const std::string& name) {
  IEventHandler* handler = owner_ ? owner_->GetEventHandler() : nullptr;
  IGameScreenOwner* screens = handler ? handler->GetGameScreenOwner() : nullptr;
  if (screens) screens->ShowGameScreen(name, nullptr);
}

void TFlashScenario::RunChain(const std::string& names, bool start) {
  // chain_depth is one counter for the whole file, shared by every scenario; chains started from
  // inside other chains count toward the same limit.
  if (chain_depth >= kMaxChainDepth) return;
  ++chain_depth;
  struct TDepth {
    // The destructor lowers the depth on every way out of RunChain, including an exception thrown
    // by a widget call.
    ~TDepth() { --chain_depth; }
  } depth;
  // The owner may let go of this scenario while the chain runs.
  Ref<IWidget> keep(this);
  for (const std::string& piece : SplitNonEmpty(names, ';')) {
    std::string name = piece;
    // "rnd:a,b,c" names one of a, b or c at random; a piece with no choices is skipped.
    if (piece.rfind("rnd", 0) == 0) {
      const size_t colon = piece.find(':');
      const std::vector<std::string> choices =
          SplitNonEmpty(colon == std::string::npos ? std::string() : piece.substr(colon + 1), ',');
      const int32_t pick = RandomInt(static_cast<int32_t>(choices.size()));
      if (choices.empty()) continue;
      name = choices[static_cast<size_t>(pick)];
    }
    Ref<IWidget> widget = owner_ ? owner_->FindWidget(name) : nullptr;
    if (!widget) continue;
    // When stopping, the widget is paused and hidden. When starting, it is unpaused, restarted and
    // then shown, so its restart runs before it becomes visible.
    widget->SetPaused(!start);
    if (start) widget->Restart();
    widget->SetVisible(start);
  }
}

Ref<IWidget> TFlashScenario::WidgetAtPos(int32_t, int32_t) {
  // The scenario claims the point only while its tween runs, so it blocks the widgets below it
  // only during that time.
  if (catch_mouse_ && started_) return Ref<IWidget>(this);
  return nullptr;
}

bool TFlashScenario::MouseEvent(int32_t kind, int32_t x, int32_t y, int32_t shift) {
  const bool handled = TAbstractWidget::MouseEvent(kind, x, y, shift);
  if (!catch_mouse_) return handled;
  // A press only arms the stop; the tween ends on a later release. StartTween clears pressed_, so
  // a press made before the start does not count.
  if (kind == kMouseLeftDown || kind == kMouseMiddleDown || kind == kMouseRightDown) {
    pressed_ = true;
  } else if (pressed_ &&
             (kind == kMouseLeftUp || kind == kMouseMiddleUp || kind == kMouseRightUp)) {
    Stop();
  }
  return handled;
}

void TFlashScenario::CopyTo(TNamedObject& target) const {
  TAbstractWidget::CopyTo(target);
  auto* t = dynamic_cast<TFlashScenario*>(&target);
  if (!t) return;
  // The resolved linked_widget_ is not copied, only its name.
  t->linked_widget_name_ = linked_widget_name_;
  t->action_type_ = action_type_;
  t->tweens_ = tweens_;
  t->tween_count_ = tween_count_;
  t->show_on_start_ = show_on_start_;
  t->hide_on_end_ = hide_on_end_;
  t->duration_ = duration_;
  t->duration_base_ = duration_base_;
  t->duration_random_ = duration_random_;
  t->has_duration_ = has_duration_;
  t->catch_mouse_ = catch_mouse_;
  t->pressed_ = pressed_;
  t->started_ = started_;
  t->z_ = z_;
  t->prev_names_ = prev_names_;
  t->next_names_ = next_names_;
}

}  // namespace zk
