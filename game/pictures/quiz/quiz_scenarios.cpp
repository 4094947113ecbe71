/*
 * Plays the quiz level's opening and closing sequences as state scenarios bound to the control.
 * The start scenario hides the frames and boards on entry and records where the game tip and skip
 * button rest. Its move reads the frames' from and to points and slides both frames, the tip and
 * the button together, and its exit shows the places, icons and timer before the inherited exit.
 * The end scenario chains enter, move, zoom, hide and exit: the board shifts down, each icon is
 * zoomed in quiz_id order, the board drops out of view and everything is hidden. Widget references
 * are looked up on entry and released in ClearOwner.
 */
#include "game/pictures/quiz/quiz_scenarios.h"

#include <algorithm>
#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// The reveal of the level's name is given a tenth longer than it takes.
constexpr double kNameWaitFactor = 1.1;
// Where the end leaves the places' frame: its top at the bottom edge.
constexpr int32_t kBoardOutY = 600;

// Rounds to the nearest integer in the current rounding mode; under the default mode ties go to
// even, so 2.5 gives 2.
int32_t Round(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// A missing widget counts as top 0, so the shift arithmetic still runs without it.
int32_t TopOf(IWidget* widget) {
  return widget ? Round(widget->GetAnchorTop()) : 0;
}

// A null widget is ignored, letting the update steps move whichever parts exist.
void SetTop(IWidget* widget, double top) {
  if (widget) widget->SetAnchorTop(top);
}

}  // namespace

// ---- Start of a level ----

TScenarioQuizStartLevel::TScenarioQuizStartLevel()
    : TLevelStartScenario(kNameWaitFactor, TRevealPrecision::Double) {}

// The references are dropped before the inherited detach so no widget of the old owner is kept.
void TScenarioQuizStartLevel::ClearOwner() {
  FramePlaces.reset();
  FrameIcons.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TLevelStartScenario::ClearOwner();
}

// Only the numbers are copied; the copy finds its own widgets in EnterEnter.
void TScenarioQuizStartLevel::CopyTo(TNamedObject& target) const {
  TLevelStartScenario::CopyTo(target);
  if (auto* other = dynamic_cast<TScenarioQuizStartLevel*>(&target)) {
    other->PlacesX1 = PlacesX1;
    other->PlacesY1 = PlacesY1;
    other->PlacesX2 = PlacesX2;
    other->PlacesY2 = PlacesY2;
    other->IconsX1 = IconsX1;
    other->IconsY1 = IconsY1;
    other->IconsX2 = IconsX2;
    other->IconsY2 = IconsY2;
    other->GameTipTop = GameTipTop;
    other->ButtonSkipLeft = ButtonSkipLeft;
  }
}

// Paths are relative to the control; "../game_tip" and "../button_skip" are its siblings.
// Everything is hidden first so the frames appear only when the move starts.
void TScenarioQuizStartLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  FramePlaces = ChildAt(control, "frame_places");
  FrameIcons = ChildAt(control, "frame_icons");
  SetShown(FramePlaces.get(), false);
  SetShown(FrameIcons.get(), false);
  SetShown(ChildAt(control, "places").get(), false);
  SetShown(ChildAt(control, "icons").get(), false);
  GameTip = ChildAt(control, "../game_tip");
  // The current top is the rest position the tip slides back to in UpdateMove; a missing tip gives
  // 0.
  GameTipTop = GameTip ? GameTip->GetAnchorTop() : 0;
  ButtonSkip = ChildAt(control, "../button_skip");
  ButtonSkipLeft = ButtonSkip ? ButtonSkip->GetAnchorLeft() : 0;
}

// The inherited move runs first; the coordinates are read only now, each defaulting to 0 when
// absent.
void TScenarioQuizStartLevel::EnterMove(TState& state) {
  TLevelStartScenario::EnterMove(state);
  PlacesX1 = GetWholeProperty(this, "places_x1", 0);
  PlacesY1 = GetWholeProperty(this, "places_y1", 0);
  PlacesX2 = GetWholeProperty(this, "places_x2", 0);
  PlacesY2 = GetWholeProperty(this, "places_y2", 0);
  SetShown(FramePlaces.get(), true);
  IconsX1 = GetWholeProperty(this, "icons_x1", 0);
  IconsY1 = GetWholeProperty(this, "icons_y1", 0);
  IconsX2 = GetWholeProperty(this, "icons_x2", 0);
  IconsY2 = GetWholeProperty(this, "icons_y2", 0);
  SetShown(FrameIcons.get(), true);
}

void TScenarioQuizStartLevel::UpdateMove(TState&, int32_t) {
  // p is the fraction of the wait elapsed. With linear slides, places_x1 = -400, places_x2 = 100
  // and p = 0.5 put the frame's left at -150.
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  if (FramePlaces) {
    FramePlaces->SetAnchorLeft(Slide(PlacesX1, PlacesX2, p));
    FramePlaces->SetAnchorTop(Slide(PlacesY1, PlacesY2, p));
  }
  if (FrameIcons) {
    FrameIcons->SetAnchorLeft(Slide(IconsX1, IconsX2, p));
    FrameIcons->SetAnchorTop(Slide(IconsY1, IconsY2, p));
  }
  // The tip and the button slide toward the positions recorded in EnterEnter, one vertically and
  // one horizontally.
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipTop, p);
  SlideToRest(ButtonSkip.get(), TSlideAxis::Horizontal, ButtonSkipLeft, p);
}

// The boards and timer are shown before the inherited exit, which ends the scenario.
void TScenarioQuizStartLevel::EnterExit(TState& state) {
  IWidget* control = GetControlGame().get();
  SetShown(ChildAt(control, "places").get(), true);
  SetShown(ChildAt(control, "icons").get(), true);
  // Without a timer this step is skipped; with one it is placed at "timer_y" (0 when absent) and
  // made visible.
  if (Ref<IWidget> timer = ChildAt(control, "timer")) {
    timer->SetAnchorTop(GetWholeProperty(this, "timer_y", 0));
    timer->SetVisible(true);
  }
  TLevelStartScenario::EnterExit(state);
}

// ---- End of a level ----

void TScenarioQuizEndLevel::Init() {
  // Each state names its successor; "exit" names none, which ends the chain. AlwaysDone states
  // pass at once, WaitElapsed states last the time given to WaitFor.
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioQuizEndLevel::EnterEnter, &TScenarioQuizEndLevel::AlwaysDone,
           nullptr, nullptr);
  AddState("move", "zoom", &TScenarioQuizEndLevel::EnterMove, &TScenarioQuizEndLevel::WaitElapsed,
           nullptr, &TScenarioQuizEndLevel::UpdateMove);
  AddState("zoom", "hide", &TScenarioQuizEndLevel::EnterZoom, &TScenarioQuizEndLevel::WaitElapsed,
           nullptr, nullptr);
  AddState("hide", "exit", &TScenarioQuizEndLevel::EnterHide, &TScenarioQuizEndLevel::WaitElapsed,
           nullptr, &TScenarioQuizEndLevel::UpdateHide);
  AddState("exit", "", &TScenarioQuizEndLevel::EnterExit, &TScenarioQuizEndLevel::AlwaysDone,
           nullptr, nullptr);
}

// Releases every cached widget before the inherited detach.
void TScenarioQuizEndLevel::ClearOwner() {
  FramePlaces.reset();
  FrameIcons.reset();
  Places.reset();
  Icons.reset();
  Timer.reset();
  GameTip.reset();
  TControlStateScenario::ClearOwner();
}

// Widget references are not copied; the copy looks them up in its own EnterEnter.
void TScenarioQuizEndLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  if (auto* other = dynamic_cast<TScenarioQuizEndLevel*>(&target)) {
    other->PlacesTop = PlacesTop;
    other->IconsTop = IconsTop;
    other->FrameIconsTop = FrameIconsTop;
    other->FramePlacesTop = FramePlacesTop;
    other->TimerTop = TimerTop;
    other->PlacesShift = PlacesShift;
    other->IconsShift = IconsShift;
    other->GameTipTarget = GameTipTarget;
  }
}

// Looks up the six widgets once; any may be null, and every later step tolerates that.
void TScenarioQuizEndLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  FramePlaces = ChildAt(control, "frame_places");
  FrameIcons = ChildAt(control, "frame_icons");
  Places = ChildAt(control, "places");
  Icons = ChildAt(control, "icons");
  Timer = ChildAt(control, "timer");
  GameTip = ChildAt(control, "../game_tip");
}

// Tops are read at the move's start rather than on entry, so they reflect where the start scenario
// left each part.
void TScenarioQuizEndLevel::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  PlacesTop = TopOf(Places.get());
  IconsTop = TopOf(Icons.get());
  FrameIconsTop = TopOf(FrameIcons.get());
  FramePlacesTop = TopOf(FramePlaces.get());
  PlacesShift = GetWholeProperty(this, "places_shift", 0);
  IconsShift = GetWholeProperty(this, "icons_shift", 0);
  TimerTop = TopOf(Timer.get());
  // The tip's target top is minus its height, putting its bottom at the top edge: a height of 80
  // gives -80.
  GameTipTarget = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
}

// The icons and the timer move with PlacesShift, not IconsShift; only the icon frame uses
// IconsShift. With PlacesTop 200, places_shift 100 and p 0.25, the places stand at 225.
void TScenarioQuizEndLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  SetTop(Places.get(), PlacesTop + PlacesShift * p);
  SetTop(FramePlaces.get(), FramePlacesTop + PlacesShift * p);
  SetTop(Icons.get(), IconsTop + PlacesShift * p);
  SetTop(Timer.get(), TimerTop + PlacesShift * p);
  SetTop(FrameIcons.get(), FrameIconsTop + IconsShift * p);
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, GameTipTarget, p);
}

// A linear scan in child order; an icon without "quiz_id" reads -1 and never matches a
// non-negative id, and with duplicates the first wins.
Ref<IWidget> TScenarioQuizEndLevel::FindIconByQuizId(int32_t id) {
  Ref<IWidgetCollection> children = Icons ? Icons->GetWidgets() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> icon = children->GetWidgetByIndex(i);
    if (icon && GetWholeProperty(icon.get(), "quiz_id", -1) == id) return icon;
  }
  return nullptr;
}

// Zooms icons by quiz_id from 0 to the child count minus one, so an icon whose id lies outside
// that range, or that repeats another id, gets no zoom and stays visible.
void TScenarioQuizEndLevel::ZoomIcons() {
  Ref<IWidgetCollection> children = Icons ? Icons->GetWidgets() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  Ref<IParamCollection> params = CreateParamCollection();
  int32_t delay = 0;
  int32_t duration = 0;
  const int32_t step = GetWholeProperty(this, "delaytime", 0);
  for (int32_t i = 0; i < count; ++i) {
    // Each lookup scans all children, so the loop is quadratic in the icon count.
    Ref<IWidget> icon = FindIconByQuizId(i);
    if (!icon) continue;
    params->SetValue("name", Variant(icon->GetName()));
    Ref<IWidget> zoom;
    StartChildWidget(zoom, Icons.get(), "zoom_icon", params.get(), false);
    // When no zoom starts, the icon stays visible and the delay does not grow.
    if (!zoom) continue;
    // The delay grows only for started zooms: the first gets one step, the second two.
    delay += step;
    zoom->SetProperty("widget", Variant(icon));
    zoom->SetAnchorLeft(icon->GetAnchorLeft());
    zoom->SetAnchorTop(icon->GetAnchorTop());
    zoom->SetProperty("centerx", Variant(int32_t{0}));
    zoom->SetProperty("centery", Variant(int32_t{0}));
    zoom->SetProperty("delaytime", Variant(delay));
    // Only the last started zoom's "durationtime" is kept for the wait below.
    duration = GetWholeProperty(zoom.get(), "durationtime", 0);
    // The original is hidden while its zoom widget, pointed at it through "widget", shows it.
    icon->SetVisible(false);
  }
  // Three zooms with a 200 ms step and 500 ms duration wait 600 + 1000 = 1600 ms.
  WaitFor(delay + 2 * duration);
}

void TScenarioQuizEndLevel::EnterZoom(TState&) {
  ZoomIcons();
}

// Half the duration, rounded: 1001 gives 500.5, which rounds to 500. The tops are read again
// because the move changed them.
void TScenarioQuizEndLevel::EnterHide(TState&) {
  WaitFor(Round(GetWholeProperty(this, "duration", 0) / 2.0));
  SetShown(Timer.get(), false);
  PlacesTop = TopOf(Places.get());
  IconsTop = TopOf(Icons.get());
  FramePlacesTop = TopOf(FramePlaces.get());
  // PlacesShift is overwritten here: a frame top of 350 gives a shift of 250, leaving the frame's
  // top at y = 600. The icon frame and the timer are not moved in this state.
  PlacesShift = kBoardOutY - FramePlacesTop;
}

// The same shift drives the places, their frame and the icons so they drop together.
void TScenarioQuizEndLevel::UpdateHide(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  SetTop(Places.get(), PlacesTop + PlacesShift * p);
  SetTop(FramePlaces.get(), FramePlacesTop + PlacesShift * p);
  SetTop(Icons.get(), IconsTop + PlacesShift * p);
}

// The parts are hidden where the drop left them; their positions are not restored before the
// report.
void TScenarioQuizEndLevel::EnterExit(TState&) {
  SetShown(FramePlaces.get(), false);
  SetShown(FrameIcons.get(), false);
  SetShown(Places.get(), false);
  SetShown(Icons.get(), false);
  FinishAndReport(*this);
}

}  // namespace zk
