/*
 * Runs the differences game's start, end and find sequences. The start records each widget's start
 * and target in its enter step, then slides the buttons and the copies into place, the copies
 * faster. The end slides the buttons off, moves the copies toward their "middle_x", pauses, lifts
 * the copies above the top edge, and then reports to the control. The find scenario fades one
 * patch while a particle system bursts from its image, then kills the patch and reports
 * "scenario_find_diff". Positions are captured only in the enter steps, so the later steps rely on
 * enter having run; CopyTo passes on the numbers but not the widget references.
 */
#include "game/pictures/diffs/diffs_scenarios.h"

#include <algorithm>
#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// The copies arrive before the rest: their progress runs this many times faster.
constexpr double kStartPictureSpeed = 1.7;
// Speeds up both the end's sideways move of the copies and the final lift: a wait of 1300 ms
// finishes them at 1000 ms.
constexpr double kEndPictureSpeed = 1.3;
// The reveal of the level's name is given half as long again as it takes (single precision).
constexpr double kNameWaitFactor = 1.5;
// Particles emitted for each found patch.
constexpr int32_t kBurstParticles = 30;
// Where the end scenario sends the hint button.
constexpr double kHintOutX = 800;

// A widget's number property; Default when the widget has none (or is null).
double WidgetNumber(IWidget* widget, const std::string& name, double default_value) {
  // Lets callers pass a missing widget and still get a usable number.
  return widget ? GetDoubleProperty(widget, name, default_value) : default_value;
}

// These helpers skip a null widget; the getters give 0 for one.
void SetLeft(IWidget* widget, double x) {
  if (widget) widget->SetAnchorLeft(x);
}
void SetTop(IWidget* widget, double y) {
  if (widget) widget->SetAnchorTop(y);
}
double Left(IWidget* widget) {
  return widget ? widget->GetAnchorLeft() : 0;
}
double Top(IWidget* widget) {
  return widget ? widget->GetAnchorTop() : 0;
}

}  // namespace

// ---- Start of a level ----

TScenarioDiffsStartLevel::TScenarioDiffsStartLevel()
    : TLevelStartScenario(kNameWaitFactor, TRevealPrecision::Single, "start_level") {}

// Releases every cached widget before the inherited detach.
void TScenarioDiffsStartLevel::ClearOwner() {
  MenuButton.reset();
  HintButton.reset();
  Picture1.reset();
  Picture2.reset();
  GameTip.reset();
  SkipButton.reset();
  TLevelStartScenario::ClearOwner();
}

// The menu and hint buttons are resolved through FromOwner from the control, and the other widgets
// through the control's own FindWidget with "../" for window widgets.
void TScenarioDiffsStartLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  MenuButton = FromOwner(control, "button_menu");
  HintButton = FromOwner(control, "button_hint");
  Picture1 = control ? control->FindWidget("group1") : nullptr;
  Picture2 = control ? control->FindWidget("group2") : nullptr;
  GameTip = control ? control->FindWidget("../game_tip") : nullptr;
  SkipButton = control ? control->FindWidget("../button_skip") : nullptr;
  // A place missing from the data keeps the widget where it stands.
  MenuFromX = Left(MenuButton.get());
  MenuToX = WidgetNumber(MenuButton.get(), "init_x", MenuFromX);
  HintFromX = Left(HintButton.get());
  HintToX = WidgetNumber(HintButton.get(), "init_x", HintFromX);
  Picture1FromY = Top(Picture1.get());
  Picture1ToY = WidgetNumber(Picture1.get(), "init_y", Picture1FromY);
  Picture2FromY = Top(Picture2.get());
  Picture2ToY = WidgetNumber(Picture2.get(), "init_y", Picture2FromY);
  GameTipFromY = Top(GameTip.get());
  SkipFromY = Top(SkipButton.get());
}

void TScenarioDiffsStartLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  // Dividing the wait by 1.7 makes the copies finish early: with a wait of 1000 ms, q reaches 1 at
  // about 588 ms while p reaches 1 at 1000.
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kStartPictureSpeed);
  SetLeft(MenuButton.get(), Slide(MenuFromX, MenuToX, p));
  SetLeft(HintButton.get(), Slide(HintFromX, HintToX, p));
  SetTop(Picture1.get(), Slide(Picture1FromY, Picture1ToY, q));
  SetTop(Picture2.get(), Slide(Picture2FromY, Picture2ToY, q));
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, p);
  SlideToRest(SkipButton.get(), TSlideAxis::Vertical, SkipFromY, p);
}

// ---- End of a level ----

void TScenarioDiffsEndLevel::Init() {
  // Five states run in order. "end_level" slides for "duration", "pause" waits "pause_duration",
  // "final" lifts the copies for "final_duration", and "exit" reports; each duration defaults to
  // 0.
  TControlStateScenario::Init();
  AddState("enter", "end_level", &TScenarioDiffsEndLevel::EnterEnter,
           &TScenarioDiffsEndLevel::AlwaysDone, nullptr, nullptr);
  AddState("end_level", "pause", &TScenarioDiffsEndLevel::EnterEndLevel,
           &TScenarioDiffsEndLevel::WaitElapsed, nullptr, &TScenarioDiffsEndLevel::UpdateEndLevel);
  AddState("pause", "final", &TScenarioDiffsEndLevel::EnterPause,
           &TScenarioDiffsEndLevel::WaitElapsed, nullptr, nullptr);
  AddState("final", "exit", &TScenarioDiffsEndLevel::EnterFinal,
           &TScenarioDiffsEndLevel::WaitElapsed, nullptr, &TScenarioDiffsEndLevel::UpdateFinal);
  AddState("exit", "", &TScenarioDiffsEndLevel::EnterExit, &TScenarioDiffsEndLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioDiffsEndLevel::ClearOwner() {
  Picture1.reset();
  Picture2.reset();
  MenuButton.reset();
  HintButton.reset();
  GameTip.reset();
  SkipButton.reset();
  TControlStateScenario::ClearOwner();
}

// The targets are read once here. The tip panel and the skip button go to minus their heights, and
// the menu button to minus its width. The hint button goes to x 800. The copies move sideways to
// "middle_x", or stay put when it is missing, and later up to minus their heights.
void TScenarioDiffsEndLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  Picture1 = control ? control->FindWidget("group1") : nullptr;
  Picture2 = control ? control->FindWidget("group2") : nullptr;
  MenuButton = FromOwner(control, "button_menu");
  HintButton = FromOwner(control, "button_hint");
  GameTip = control ? control->FindWidget("../game_tip") : nullptr;
  SkipButton = control ? control->FindWidget("../button_skip") : nullptr;
  GameTipToY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
  SkipToY = SkipButton ? -static_cast<double>(SkipButton->GetHeight()) : 0;
  MenuFromX = Left(MenuButton.get());
  MenuToX = MenuButton ? -static_cast<double>(MenuButton->GetWidth()) : 0;
  HintFromX = Left(HintButton.get());
  HintToX = kHintOutX;
  Picture1FromX = Left(Picture1.get());
  Picture1ToX = WidgetNumber(Picture1.get(), "middle_x", Picture1FromX);
  Picture2FromX = Left(Picture2.get());
  Picture2ToX = WidgetNumber(Picture2.get(), "middle_x", Picture2FromX);
  Picture1FromY = Top(Picture1.get());
  Picture1ToY = Picture1 ? -static_cast<double>(Picture1->GetHeight()) : 0;
  Picture2FromY = Top(Picture2.get());
  Picture2ToY = Picture2 ? -static_cast<double>(Picture2->GetHeight()) : 0;
}

void TScenarioDiffsEndLevel::EnterEndLevel(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
}

// The buttons use p over the full wait and the copies use q over the wait divided by 1.3.
void TScenarioDiffsEndLevel::UpdateEndLevel(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kEndPictureSpeed);
  SetLeft(MenuButton.get(), Slide(MenuFromX, MenuToX, p));
  SetLeft(HintButton.get(), Slide(HintFromX, HintToX, p));
  SetLeft(Picture1.get(), Slide(Picture1FromX, Picture1ToX, q));
  SetLeft(Picture2.get(), Slide(Picture2FromX, Picture2ToX, q));
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, GameTipToY, p);
  SlideFromRest(SkipButton.get(), TSlideAxis::Vertical, SkipToY, p);
}

void TScenarioDiffsEndLevel::EnterPause(TState&) {
  // A pause with nothing to animate: the widgets stay where "end_level" left them.
  WaitFor(GetWholeProperty(this, "pause_duration", 0));
}

void TScenarioDiffsEndLevel::EnterFinal(TState&) {
  WaitFor(GetWholeProperty(this, "final_duration", 0));
}

// The lift also runs 1.3 times faster, so the copies are off the screen before the final wait
// ends.
void TScenarioDiffsEndLevel::UpdateFinal(TState&, int32_t) {
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kEndPictureSpeed);
  SetTop(Picture1.get(), Slide(Picture1FromY, Picture1ToY, q));
  SetTop(Picture2.get(), Slide(Picture2FromY, Picture2ToY, q));
}

void TScenarioDiffsEndLevel::EnterExit(TState&) {
  // Reports the scenario's own name to the control, then marks the scenario dead so it leaves its
  // group.
  ReportScenarioFinished(GetControlGame().get(), GetName());
  SetDead(true);
}

// ---- A found difference ----

void TScenarioDiffsFindDiff::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide_diff", &TScenarioDiffsFindDiff::EnterEnter,
           &TScenarioDiffsFindDiff::AlwaysDone, nullptr, nullptr);
  AddState("hide_diff", "exit", &TScenarioDiffsFindDiff::EnterHideDiff,
           &TScenarioDiffsFindDiff::WaitElapsed, nullptr, &TScenarioDiffsFindDiff::UpdateHideDiff);
  AddState("exit", "", &TScenarioDiffsFindDiff::EnterExit, &TScenarioDiffsFindDiff::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioDiffsFindDiff::ClearOwner() {
  Diff.reset();
  Particles.reset();
  TControlStateScenario::ClearOwner();
}

// "diff_name" is the "copy/diffs/patch" path that the control's FoundDiff built, so "../" from
// this scenario's owner reaches the patch. The particle system is this scenario's own child.
void TScenarioDiffsFindDiff::EnterEnter(TState&) {
  IWidgetOwner* owner = GetOwner();
  Diff = owner ? owner->FindWidget("../" + GetTextProperty(this, "diff_name")) : nullptr;
  Particles = FindWidget("ps_selecteddiff");
}

void TScenarioDiffsFindDiff::EnterHideDiff(TState&) {
  // The wait is set before the null check, so the state lasts "duration" even when there is no
  // patch or no particle system.
  WaitFor(GetWholeProperty(this, "duration", 0));
  if (!Diff || !Particles) return;
  IWidgetOwner* group_owner = Diff->GetOwner();
  Ref<IWidget> group = group_owner ? Query<IWidget>(group_owner) : nullptr;
  IWidgetOwner* picture_owner = group ? group->GetOwner() : nullptr;
  Ref<IWidget> picture = picture_owner ? Query<IWidget>(picture_owner) : nullptr;
  // The burst uses the patch's image as its surface and starts at the copy's anchor plus the
  // patch's left and top.
  Particles->SetProperty("surface", Variant(Ref<IInterface>(Diff->GetImage())));
  Particles->SetProperty("emission_x", Variant(Left(picture.get()) + Diff->GetLeft()));
  Particles->SetProperty("emission_y", Variant(Top(picture.get()) + Diff->GetTop()));
  Particles->SetProperty("emission_count", Variant(int32_t{kBurstParticles}));
}

void TScenarioDiffsFindDiff::UpdateHideDiff(TState&, int32_t) {
  if (!Diff) return;
  // The time is capped at the wait, so the level runs from 255 down to 0 and no lower; the product
  // is taken in 64 bits. Example: wait 500 and time 250 give 255 - 127.5, which rounds to 128. A
  // wait of 0 gives level 0 at once.
  const int32_t wait = GetWaitTime();
  int32_t level = 0;
  if (wait > 0) {
    const int64_t m = std::min(GetTimeInState(), wait);
    level = static_cast<int32_t>(std::nearbyint(255.0 - static_cast<double>(m * 255) / wait));
  }
  Diff->SetTransparentLevel(static_cast<uint8_t>(std::clamp(level, 0, 255)));
}

void TScenarioDiffsFindDiff::EnterExit(TState&) {
  // The patch is marked dead before the report, so DiffAt already skips it when the control counts
  // it.
  if (Diff) Diff->SetDead(true);
  ReportScenarioFinished(GetControlGame().get(), "scenario_find_diff");
  SetDead(true);
}

// Only the captured positions go to a clone; its widgets are resolved again in its own enter step.
void TScenarioDiffsStartLevel::CopyTo(TNamedObject& target) const {
  TLevelStartScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioDiffsStartLevel*>(&target);
  if (!t) return;
  t->MenuFromX = MenuFromX;
  t->MenuToX = MenuToX;
  t->HintFromX = HintFromX;
  t->HintToX = HintToX;
  t->Picture1FromY = Picture1FromY;
  t->Picture1ToY = Picture1ToY;
  t->Picture2FromY = Picture2FromY;
  t->Picture2ToY = Picture2ToY;
  t->GameTipFromY = GameTipFromY;
  t->SkipFromY = SkipFromY;
}

// As for the start: only the numbers pass, and the clone's enter step finds the widgets.
void TScenarioDiffsEndLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioDiffsEndLevel*>(&target);
  if (!t) return;
  t->GameTipToY = GameTipToY;
  t->SkipToY = SkipToY;
  t->MenuFromX = MenuFromX;
  t->MenuToX = MenuToX;
  t->HintFromX = HintFromX;
  t->HintToX = HintToX;
  t->Picture1FromX = Picture1FromX;
  t->Picture1ToX = Picture1ToX;
  t->Picture2FromX = Picture2FromX;
  t->Picture2ToX = Picture2ToX;
  t->Picture1FromY = Picture1FromY;
  t->Picture1ToY = Picture1ToY;
  t->Picture2FromY = Picture2FromY;
  t->Picture2ToY = Picture2ToY;
}

}  // namespace zk
