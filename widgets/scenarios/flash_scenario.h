#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "widgets/widget.h"

namespace zk {

// "flash_scenario": a widget without a place of its own that tweens up to nine numeric
// properties of its linked widget from their values at the start to target values over a
// duration, then hands over: it can pause and hide the widgets of "previos" when it starts and,
// when it ends, restart and show the widgets of "next", close its screen ("closegamescreen") or
// show another ("showgamescreen:<name>"). With "mousestop" a click anywhere ends the tween.
//
// Stored form (read only; the widget's own form is what is saved): "linked_widget_name" (a
// path from the scenario's owner), "duration" (N, "rnd:A:B" for A + Random(B) or "rnd:B" for
// Random(B) milliseconds), "actiontype" ("linear" or "idle"), "properties" and "value" (";"
// lists, each value optionally prefixed by "_"-joined flags and ":": "rnd" a random target
// below the value, "inc" relative to the start, "float" whole numbers, "int" reals),
// "show_on_start", "hide_on_end", "mousestop", "previos", "next", "z".
//
// Its clock ignores "time_rate". Without a duration the tween never ends by time, and the
// properties stay at their start values.
class TFlashScenario : public TAbstractWidget {
 public:
  static constexpr int kMaxTweens = 9;
  // Chains started from within chains go this deep at most; deeper ones are skipped, so two
  // scenarios of duration 0 that name each other end.
  static constexpr int kMaxChainDepth = 16;

  enum : uint8_t { atLinear = 0, atIdle = 1 };

  // One tweened property.
  struct TTween {
    std::string Name;
    Variant Value;  // the configured value text, without its flags
    Variant StartValue;
    Variant Delta;
    Variant TargetValue;
    bool WholeNumbers = true;
    bool Relative = false;     // "inc"
    bool RandomValue = false;  // "rnd"
  };

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  // "duration", "maxincrementaldurationtime", "linked_widget_name", "actiontype",
  // "properties" (the first entry's name), "value" (the first entry's target), "show_on_start",
  // "hide_on_end", "previos", "next"; others as for every widget.
  Variant GetProperty(const std::string& name) override;
  // The same names; failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;

  // The linked widget, whatever the key.
  Ref<IWidget> GetChild(const Variant& key) override;
  // A new owner makes the next update start the tween anew.
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The step itself: "time_rate" does not scale it.
  void Update(int32_t dt) override { DoUpdate(dt); }
  // Starts the tween in the first update; ends it once the clock reaches the duration;
  // otherwise sets every property for the clock.
  void DoUpdate(int32_t dt) override;
  // Starts the tween, then the widget's restart (which runs one step of 0 ms).
  void Restart() override;
  // Pauses the scenario and ends the tween (FinishTween).
  void Stop() override;
  int32_t GetZ() override { return z_; }
  void SetZ(int32_t value) override {
    const bool moved = value != z_;
    z_ = value;
    if (moved && owner_) owner_->ChildZOrLifeChanged();
  }
  // True only while the tween runs with "mousestop" set.
  bool GetMouseStop() override { return catch_mouse_ && started_; }
  void SetMouseStop(bool value) override { catch_mouse_ = value; }
  // While it catches the mouse, the scenario claims every point.
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override;
  // With "mousestop": a button released after a press on the scenario ends the tween.
  bool MouseEvent(int32_t kind, int32_t x, int32_t y, int32_t shift) override;

  // Draws the duration, finds the linked widget and prepares each entry, sets the clock to 0
  // and runs the "previos" chain. A missing linked widget or a value that is no number makes
  // the scenario idle from then on.
  virtual void StartTween();
  // Sets each prepared entry to its target, hides the linked widget with "hide_on_end", drops
  // it and acts on "next".
  virtual void FinishTween();

  bool GetStarted() const { return started_; }
  bool GetHasDuration() const { return has_duration_; }
  int32_t GetDuration() const { return duration_; }
  int32_t GetDurationBase() const { return duration_base_; }
  int32_t GetDurationRandom() const { return duration_random_; }
  uint8_t GetActionType() const { return action_type_; }
  int GetTweenCount() const { return tween_count_; }
  const TTween& GetTween(int index) const { return tweens_[static_cast<size_t>(index)]; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int UsedTweens() const;
  // Pauses and hides (Start false) or unpauses, restarts and shows (Start true) the widgets a
  // ";" list names through the owner; "rnd:a,b,..." stands for one of the names at random.
  void RunChain(const std::string& names, bool start);
  // The screen operations of "next".
  void CloseOwnScreen();
  void ShowScreen(const std::string& name);

  std::string linked_widget_name_;
  Ref<IWidget> linked_widget_;
  uint8_t action_type_ = atLinear;
  std::array<TTween, kMaxTweens> tweens_;
  int tween_count_ = 0;
  bool show_on_start_ = false;
  bool hide_on_end_ = false;
  int32_t duration_ = -1;
  int32_t duration_base_ = -1;
  int32_t duration_random_ = 0;
  bool has_duration_ = false;
  bool catch_mouse_ = false;
  bool pressed_ = false;
  bool started_ = false;
  int32_t z_ = 0;
  std::string prev_names_;
  std::string next_names_;
};

}  // namespace zk
