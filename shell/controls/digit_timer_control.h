#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "DigitTimerControl": the level timer. Counts milliseconds up (or down to 0 with
// "countdown"="yes") in every update it gets, shows the rounded time as "m:ss" in its child
// "min" and the seconds in its child "sec", and runs up to a new "value" within a second
// instead of jumping. Counting down, it plays its effect ("sec", "min" and "delimiter"
// restarted, "sound_timer_effect" played) once below a minute, then every 30 s, every 10 s
// below 30 s and every 2 s below 10 s.
//
// Properties: "value" (set: run up to it), "current_value" (the time shown, ms),
// "currenttime" (also sets the time shown at once and stops any run-up or effect),
// "time_in_sec" (whole seconds, truncated), "time_string" ("m : ss " with a trailing blank),
// "play_effect" (set, any value: play the effect). "countdown" is read, never written.
class TDigitTimerControl : public TControlWidget {
 public:
  static constexpr int32_t kCatchUpMinRate = 100;    // ms of shown time per second, at least
  static constexpr int32_t kCatchUpDuration = 1000;  // ms within which a new value is reached

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  // Counting up, the time until the shown second changes (and no sooner than its children's
  // next change); 0 while it runs up to a value or counts down with its warnings.
  int32_t StillFor() override;

  // Refreshes "time_string" and the children's texts from the time shown, then plays the
  // countdown warning when it is due.
  void UpdateTimerDisplay();

  bool GetCountdown() const { return countdown_; }
  int32_t GetValue() const { return value_; }
  int32_t GetCurrentValue() const { return current_value_; }
  bool GetCatchingUp() const { return catching_up_; }
  const std::string& GetTimeString() const { return time_string_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void SetTimerValue(int32_t value);
  void SetCurrentValue(int32_t value);
  void PlayTimerEffect();
  void CatchUpStep(int32_t dt);

  bool countdown_ = false;
  int32_t effect_cooldown_ = 0;
  int32_t value_ = 0;
  int32_t current_value_ = 0;
  int32_t catch_up_min_rate_ = kCatchUpMinRate;
  int32_t catch_up_duration_ = kCatchUpDuration;
  Ref<IWidget> min_;
  Ref<IWidget> sec_;
  Ref<IWidget> delimiter_;
  std::string time_string_;
  bool catching_up_ = false;
  int32_t catch_up_elapsed_ = 0;
};

}  // namespace zk
