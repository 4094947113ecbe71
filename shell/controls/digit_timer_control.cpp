/*
 * Drives a millisecond timer shown as minutes and seconds on its children "min" and "sec",
 * advanced by the dt each DoUpdate receives. Setting "value" starts a run-up in which CatchUpStep
 * moves the shown time toward the target over about a second. With no run-up the time counts up,
 * or counts down when "countdown" was loaded. Every change ends in UpdateTimerDisplay, which
 * rebuilds the texts and, when counting down, fires the effect through the "play_effect" property
 * and arms a negative cooldown that DoUpdate counts back up to zero. The child references are
 * looked up in SetOwner and dropped in ClearOwner.
 */
#include "shell/controls/digit_timer_control.h"

#include <algorithm>
#include <cstdlib>

#include "core/log.h"
#include "core/variant.h"

namespace zk {

void TDigitTimerControl::Init() {
  TControlWidget::Init();
  countdown_ = false;
  effect_cooldown_ = 0;
  value_ = 0;
  current_value_ = 0;
  catch_up_min_rate_ = kCatchUpMinRate;
  catch_up_duration_ = kCatchUpDuration;
  catching_up_ = false;
  catch_up_elapsed_ = 0;
}

void TDigitTimerControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  countdown_ = ReadBoolAttr(node, "countdown", false);
}

Variant TDigitTimerControl::GetProperty(const std::string& name) {
  if (name == "value") return Variant(value_);
  if (name == "time_string") return Variant(time_string_);
  // Integer division truncates: 1999 ms reads as 1 here, while the display rounds it to 2.
  if (name == "time_in_sec") return Variant(int32_t{current_value_ / 1000});
  if (name == "current_value") return Variant(current_value_);
  return TControlWidget::GetProperty(name);
}

void TDigitTimerControl::SetProperty(const std::string& name, const Variant& value) {
  // The base sees every name first, including the ones handled here.
  TControlWidget::SetProperty(name, value);
  try {
    if (name == "value") {
      SetTimerValue(value.ToInt());
      // The run-up restarts with its full duration each time a value is set.
      catching_up_ = true;
      catch_up_elapsed_ = 0;
    } else if (name == "currenttime") {
      SetCurrentValue(value.ToInt());
    } else if (name == "play_effect") {
      PlayTimerEffect();
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no number leaves the timer as it was.
  }
}

void TDigitTimerControl::SetTimerValue(int32_t value) {
  value_ = value;
}

void TDigitTimerControl::SetCurrentValue(int32_t value) {
  current_value_ = value;
  // Setting the time directly cancels a run-up and makes the next countdown warning due at once.
  catching_up_ = false;
  effect_cooldown_ = 0;
  for (IWidget* child : {min_.get(), sec_.get(), delimiter_.get()}) {
    if (!child) continue;
    // Each child is reset to zoom 1 and paused, which ends any effect it was playing.
    child->SetProperty("zoom", Variant(int32_t{1}));
    child->SetPaused(true);
  }
  UpdateTimerDisplay();
}

void TDigitTimerControl::PlayTimerEffect() {
  for (IWidget* child : {sec_.get(), min_.get(), delimiter_.get()}) {
    if (child) child->Restart();
  }
  PlayWidgetSound("sound_timer_effect", false, 0, 0);
}

void TDigitTimerControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  min_ = FindWidget("min");
  sec_ = FindWidget("sec");
  delimiter_ = FindWidget("delimiter");
  UpdateTimerDisplay();
}

void TDigitTimerControl::ClearOwner() {
  min_.reset();
  sec_.reset();
  delimiter_.reset();
  TControlWidget::ClearOwner();
}

void TDigitTimerControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  if (catching_up_) {
    CatchUpStep(dt);
  } else if (countdown_) {
    // Below 1 ms the time stops at 0, while the cooldown keeps growing toward the next warning.
    current_value_ = ClampCoord(int64_t{current_value_} - dt);
    if (current_value_ < 1) current_value_ = 0;
    effect_cooldown_ = ClampCoord(int64_t{effect_cooldown_} + dt);
    UpdateTimerDisplay();
  } else {
    current_value_ = ClampCoord(int64_t{current_value_} + dt);
    UpdateTimerDisplay();
  }
}

int32_t TDigitTimerControl::StillFor() {
  if (!IsOwnClass(this) || catching_up_ || countdown_ || !ClockIsStill() || current_value_ < 0)
    return 0;
  // The shown seconds are the time rounded to the nearest second (a half to the even one), so
  // they change a little after each half second.
  auto shown = [](int64_t ms) { return RoundHalfEven(double(ms) / 1000.0); };
  const int64_t now = shown(current_value_);
  // Starts just under the next half second and steps by 1 ms to the first value whose rounding
  // differs. At 1200 ms the shown second is 1 and the search stops at 1500 (1.5 rounds to 2), a
  // wait of 300 ms. At 2200 ms, 2.5 rounds to 2, so the change comes at 2501.
  int64_t next = now * 1000 + 499;
  while (shown(next) == now) ++next;
  // Kept between 1 ms and kStillForever before conversion to the owner's time.
  const int64_t wait = std::clamp<int64_t>(next - current_value_, 1, kStillForever);
  return std::min(InOwnerTime(static_cast<int32_t>(wait)), ChildrenStillFor());
}

void TDigitTimerControl::CatchUpStep(int32_t dt) {
  const int64_t remaining = int64_t{catch_up_duration_} - catch_up_elapsed_;
  // With no time left (also a step of 0 ms then) the value is taken as it is: the
  // proportional step would divide by zero.
  if (remaining < dt || remaining <= 0) {
    current_value_ = value_;
    catching_up_ = false;
    return;
  }
  // With the defaults, value 5000, shown 0 and dt 100: the floor step is 100*100/1000 = 10 ms and
  // the proportional step 100*5000/1000 = 500 ms. The larger, 500, is taken, and the target is met
  // once the remaining time runs out.
  const int64_t min_step = int64_t{dt} * catch_up_min_rate_ / 1000;
  const int64_t prop_step = int64_t{dt} * (int64_t{value_} - current_value_) / remaining;
  const int64_t step = std::llabs(prop_step) > std::llabs(min_step) ? prop_step : min_step;
  current_value_ = ClampCoord(int64_t{current_value_} + step);
  // Reaching or passing the target snaps to it and ends the run-up.
  if (current_value_ >= value_) {
    current_value_ = value_;
    catching_up_ = false;
  }
  catch_up_elapsed_ = ClampCoord(int64_t{catch_up_elapsed_} + dt);
  UpdateTimerDisplay();
}

void TDigitTimerControl::UpdateTimerDisplay() {
  if (current_value_ >= 0) {
    // Rounded half to even: 90500 ms is 90.5 s, shown as 90, that is "1:30". 65000 ms gives
    // minutes "1", seconds 5 and pad "0", so "time_string" is "1 : 05 ".
    const int64_t total = RoundHalfEven(current_value_ / 1000.0);
    const std::string minutes = std::to_string(total / 60);
    const int64_t seconds = total % 60;
    const std::string pad = seconds < 10 ? "0" : "";
    time_string_ = minutes + " : " + pad + std::to_string(seconds) + " ";
    if (min_ && sec_) {
      min_->SetProperty("text", Variant(minutes + ":" + pad + std::to_string(seconds)));
      sec_->SetProperty("text", Variant(std::to_string(seconds)));
      // Below ten seconds "sec" first gets the bare digit. The text it reports back is then
      // prefixed with "0", so 5 ends as "05".
      if (seconds < 10) {
        std::string shown;
        try {
          shown = sec_->GetPropertyDef("text", Variant(std::string())).ToString();
        } catch (const std::exception& e) {
          LogIgnoredFailure("reading the seconds shown by " + DescribeObject(*this), e);
          shown.clear();
        }
        sec_->SetProperty("text", Variant("0" + shown));
      }
    }
  }
  // A warning fires only while counting down with time left and the cooldown back at 0 or above.
  // From 60000 ms up no pause is chosen and nothing plays.
  if (countdown_ && current_value_ > 0 && effect_cooldown_ >= 0) {
    int32_t pause = 0;
    if (current_value_ < 10000) {
      pause = -2000;
    } else if (current_value_ < 30000) {
      pause = -10000;
    } else if (current_value_ < 60000) {
      pause = -30000;
    }
    if (pause != 0) {
      SetProperty("play_effect", Variant(true));
      // DoUpdate counts this negative pause up by dt. At 25000 ms the pause of -10000 delays the
      // next warning by 10000 ms of updates.
      effect_cooldown_ = pause;
    }
  }
}

void TDigitTimerControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TDigitTimerControl*>(&target);
  if (!t) return;
  t->countdown_ = countdown_;
  t->effect_cooldown_ = effect_cooldown_;
  t->value_ = value_;
  t->current_value_ = current_value_;
  t->catch_up_min_rate_ = catch_up_min_rate_;
  t->catch_up_duration_ = catch_up_duration_;
  t->time_string_ = time_string_;
  t->catching_up_ = catching_up_;
  t->catch_up_elapsed_ = catch_up_elapsed_;
}

}  // namespace zk
