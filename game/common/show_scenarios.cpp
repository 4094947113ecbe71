/*
 * Animates a screen's controls on stage through three named states. "enter" binds the widgets,
 * "move" interpolates them on each update, and "exit" finishes. The base class owns the state
 * chain and the timing (Progress), while each subclass supplies BindWidgets and MoveWidgets and
 * may override Finish. Start positions are captured at bind time, and CopyTo carries them to a
 * copy. Each subclass's ClearOwner drops its widget references before the base detaches.
 */
#include "game/common/show_scenarios.h"

#include <algorithm>

#include "game/common/widget_values.h"

namespace zk {

namespace {

// Off-stage starting places of the map-part screen's exit button and panel.
constexpr double kOffStageLeft = 800.0;
constexpr double kOffStageTop = 600.0;

// Linear blend: t = 0 gives From, t = 1 gives To, and 0.5 gives the midpoint; Progress keeps t at
// or below 1.
double Lerp(double from, double to, double t) {
  return from + (to - from) * t;
}

// The target is the widget's own "init_y"; when that is missing the target equals the start, so
// the widget stays where it is.
void MoveTop(IWidget* widget, double from, double t) {
  if (!widget) return;
  widget->SetAnchorTop(Lerp(from, GetDoubleProperty(widget, "init_y", from), t));
}

void MoveLeft(IWidget* widget, double from, double t) {
  if (!widget) return;
  widget->SetAnchorLeft(Lerp(from, GetDoubleProperty(widget, "init_x", from), t));
}

}  // namespace

// --- TShowScreenScenario ---

void TShowScreenScenario::Init() {
  TStateScenario::Init();
  // "enter" is done as soon as it is entered (AlwaysDone), so binding takes no time.
  AddState("enter", "move", &TShowScreenScenario::EnterBind, &TShowScreenScenario::AlwaysDone,
           nullptr, nullptr);
  // "move" lasts until the wait set in EnterMove has elapsed, calling UpdateMove on each update in
  // between.
  AddState("move", "exit", &TShowScreenScenario::EnterMove, &TShowScreenScenario::WaitElapsed,
           nullptr, &TShowScreenScenario::UpdateMove);
  // "exit" names no next state, and its entry marks the scenario dead.
  AddState("exit", "", &TShowScreenScenario::EnterExit, &TShowScreenScenario::AlwaysDone, nullptr,
           nullptr);
}

Ref<IWidget> TShowScreenScenario::FindFromOwner(const std::string& path) {
  IWidgetOwner* owner = GetOwner();
  return owner ? owner->FindWidget(path) : nullptr;
}

double TShowScreenScenario::Progress(double share) const {
  // Example: with a wait of 1000 ms and share 0.7 the span is 700 ms. At 350 ms in the state the
  // progress is 0.5, and from 700 ms on it stays 1.
  const double span = share * GetWaitTime();
  // A zero or negative wait gives 1, so the widgets jump to their targets instead of dividing by
  // zero.
  if (span <= 0.0) return 1.0;
  return std::min(1.0, GetTimeInState() / span);
}

void TShowScreenScenario::EnterBind(TState&) {
  BindWidgets();
}

void TShowScreenScenario::EnterMove(TState&) {
  // A missing "duration" gives 0, which Progress turns into an immediate jump.
  WaitFor(GetWholeProperty(this, "duration", 0));
  PlayWidgetSound("sound_show_screen", false, -101, -1);
}

void TShowScreenScenario::UpdateMove(TState&, int32_t) {
  MoveWidgets();
}

void TShowScreenScenario::EnterExit(TState&) {
  Finish();
}

void TShowScreenScenario::Finish() {
  SetDead(true);
}

// --- TScenarioMainScreenShowScreen ---

void TScenarioMainScreenShowScreen::BindWidgets() {
  button_options_ = FindFromOwner("../button_options");
  button_credits_ = FindFromOwner("../button_Credits");
  button_exit_ = FindFromOwner("../button_exit");
  button_help_ = FindFromOwner("../button_help");
  button_start_ = FindFromOwner("../button_start");
  medallion_ = FindFromOwner("../medallion");
  // All five buttons start from the options button's top, so they move in together. Without that
  // button they start from top 0.
  start_top_ = button_options_ ? button_options_->GetAnchorTop() : 0.0;
  medallion_start_top_ = medallion_ ? medallion_->GetAnchorTop() : 0.0;
}

void TScenarioMainScreenShowScreen::MoveWidgets() {
  // The buttons use the whole duration, and the medallion reaches its target at 70 % of it.
  const double t = Progress(1.0);
  for (IWidget* button : {button_options_.get(), button_credits_.get(), button_help_.get(),
                          button_exit_.get(), button_start_.get()}) {
    MoveTop(button, start_top_, t);
  }
  MoveTop(medallion_.get(), medallion_start_top_, Progress(0.7));
}

void TScenarioMainScreenShowScreen::ClearOwner() {
  button_options_.reset();
  button_credits_.reset();
  button_exit_.reset();
  button_help_.reset();
  button_start_.reset();
  medallion_.reset();
  TShowScreenScenario::ClearOwner();
}

// --- TScenarioMapPartScreenShowScreen ---

void TScenarioMapPartScreenShowScreen::BindWidgets() {
  button_play_ = FindFromOwner("../button_play");
  button_eye_ = FindFromOwner("../button_eye");
  button_exit_ = FindFromOwner("../button_exit");
  map_part_ = FindFromOwner("../control_map_part");
  panel_ = FindFromOwner("../panel");
  // The eye button starts from where it stands, and the map part starts from its current top.
  eye_start_left_ = button_eye_ ? button_eye_->GetAnchorLeft() : 0.0;
  map_start_top_ = map_part_ ? map_part_->GetAnchorTop() : 0.0;
}

void TScenarioMapPartScreenShowScreen::MoveWidgets() {
  const double t = Progress(1.0);
  // The exit button always enters from left 800, whatever its current place.
  MoveLeft(button_exit_.get(), kOffStageLeft, t);
  MoveLeft(button_eye_.get(), eye_start_left_, t);
  // The map part's target is the fixed top 0, not an "init_y".
  if (map_part_) map_part_->SetAnchorTop(Lerp(map_start_top_, 0.0, t));
  MoveTop(panel_.get(), kOffStageTop, t);
}

void TScenarioMapPartScreenShowScreen::Finish() {
  // The play button appears only after the motion has ended.
  if (button_play_) button_play_->SetVisible(true);
  TShowScreenScenario::Finish();
}

void TScenarioMapPartScreenShowScreen::ClearOwner() {
  button_play_.reset();
  button_eye_.reset();
  button_exit_.reset();
  map_part_.reset();
  panel_.reset();
  TShowScreenScenario::ClearOwner();
}

void TScenarioMainScreenShowScreen::CopyTo(TNamedObject& target) const {
  TShowScreenScenario::CopyTo(target);
  // For a target of another type only the base part is copied.
  auto* t = dynamic_cast<TScenarioMainScreenShowScreen*>(&target);
  if (!t) return;
  t->start_top_ = start_top_;
  t->medallion_start_top_ = medallion_start_top_;
}

void TScenarioMapPartScreenShowScreen::CopyTo(TNamedObject& target) const {
  TShowScreenScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioMapPartScreenShowScreen*>(&target);
  if (!t) return;
  t->eye_start_left_ = eye_start_left_;
  t->map_start_top_ = map_start_top_;
}

}  // namespace zk
