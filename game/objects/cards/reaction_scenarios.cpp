/*
 * Holds the state machines that the reaction game plays: turning one card or all of them, a fish
 * that flies along a path and is caught, and the slide of the mat and the tip at the start and end
 * of a level. Each Init registers its states in order with AddState, giving the state's name, the
 * state that follows it, its enter step and its end check, plus an update step last where the
 * state animates. An enter step that calls WaitFor gives its state a length, while AlwaysDone
 * states pass on at once. Widgets are looked up in the enter steps and held in fields until
 * ClearOwner, and the update steps take their progress from the time spent in the state.
 */
#include "game/objects/cards/reaction_scenarios.h"

#include <algorithm>
#include <cmath>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// The mat's strip on its way in, and where the mat sinks to at the end.
constexpr double kMatStripLeft = 800;
constexpr double kMatLeft = 0;
constexpr int32_t kMatStripTop = 285;
constexpr int32_t kMatStripHeight = 30;
constexpr int32_t kMatHeight = 455;
constexpr int32_t kWidenTime = 300;
constexpr int32_t kEndPause = 700;
constexpr int32_t kMatSunkTop = 600;
// The reveal of the level's name is given half as long again as it takes (single precision).
constexpr double kNameWaitFactor = 1.5;

}  // namespace

// ---- One card ----

void TScenarioOpenCard::Init() {
  TControlStateScenario::Init();
  AddState("enter", "exit", &TScenarioOpenCard::EnterEnter, &TScenarioOpenCard::WaitElapsed,
           nullptr, nullptr);
  AddState("exit", "", &TScenarioOpenCard::EnterExit, &TScenarioOpenCard::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioOpenCard::EnterEnter(TState&) {
  // The card is looked up by a path under the control: "widgetname" "c3" gives "cards/c3". Without
  // the card, the step returns before calling WaitFor.
  Ref<IWidget> card = ChildAt(GetControlGame().get(), "cards/" + GetTextProperty(this, "widgetname"));
  if (!card) return;
  card->SetProperty("card_state", Variant("face"));
  WaitFor(GetWholeProperty(card.get(), "overturn_time", 0));
}

void TScenarioOpenCard::EnterExit(TState&) {
  SetDead(true);
}

// ---- All cards ----

void TScenarioTurnAllCards::Init() {
  TControlStateScenario::Init();
  AddState("enter", "exit", &TScenarioTurnAllCards::EnterEnter, &TScenarioTurnAllCards::WaitElapsed,
           nullptr, nullptr);
  AddState("exit", "", &TScenarioTurnAllCards::EnterExit, &TScenarioTurnAllCards::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioTurnAllCards::EnterEnter(TState&) {
  // wait keeps the time of the last card turned, not the longest. With no card to turn it stays 0,
  // and the scenario passes on at once.
  int32_t wait = 0;
  bool turned = false;
  const std::string target = TargetState();
  Ref<IWidget> cards = ChildAt(GetControlGame().get(), "cards");
  Ref<IWidgetCollection> children = cards ? cards->GetWidgets() : nullptr;
  for (int32_t i = 0; children && i < children->GetCount(); ++i) {
    Ref<IWidget> card = children->GetWidgetByIndex(i);
    // Cards already showing the target side are skipped, so they count neither for the sound nor
    // for the wait.
    if (!card || GetTextProperty(card.get(), "card_state") == target) continue;
    card->SetProperty("card_state", Variant(target));
    wait = GetWholeProperty(card.get(), "overturn_time", 0);
    turned = true;
  }
  if (turned) PlayWidgetSound("sound_effect", false, -101, -1);
  WaitFor(wait);
}

void TScenarioTurnAllCards::EnterExit(TState&) {
  SetDead(true);
}

// ---- Fish ----

TScenarioFlyingFish::~TScenarioFlyingFish() {
  // The path function is released through DoneFunction when the scenario is destroyed.
  if (Path) Path->DoneFunction();
}

void TScenarioFlyingFish::Init() {
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioFlyingFish::EnterEnter, &TScenarioFlyingFish::AlwaysDone,
           nullptr, nullptr);
  AddState("move", "catch", &TScenarioFlyingFish::EnterMove, &TScenarioFlyingFish::WaitElapsed,
           nullptr, &TScenarioFlyingFish::UpdateMove);
  AddState("catch", "exit", &TScenarioFlyingFish::EnterCatch, &TScenarioFlyingFish::WaitElapsed,
           nullptr, nullptr);
  AddState("exit", "", &TScenarioFlyingFish::EnterExit, &TScenarioFlyingFish::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioFlyingFish::LoadProperties(IHierStorage* node) {
  TControlStateScenario::LoadProperties(node);
  // Path is filled only here; SaveProperties writes no path back.
  LoadPathFunction(node, Path);
}

void TScenarioFlyingFish::SaveProperties(IHierStorage* node) {
  TControlStateScenario::SaveProperties(node);
}

void TScenarioFlyingFish::ClearOwner() {
  // The fish reference is released before the base detaches.
  Fish.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioFlyingFish::EnterEnter(TState&) {
  Fish = FindWidget("fish");
  // The coordinates are read on every run and before the fish check, so EnterMove has them even
  // when there is no fish.
  InitX = GetDoubleProperty(this, "init_x", 0);
  InitY = GetDoubleProperty(this, "init_y", 0);
  EndX = GetDoubleProperty(this, "end_x", 0);
  EndY = GetDoubleProperty(this, "end_y", 0);
  // A template without a fish flies nothing.
  if (!Fish) return;
  Fish->SetAnchorLeft(InitX);
  Fish->SetAnchorTop(InitY);
}

void TScenarioFlyingFish::EnterMove(TState&) {
  // The state lasts "duration" even without a path, so the catch still comes at the same time.
  const int32_t duration = GetWholeProperty(this, "duration", 0);
  WaitFor(duration);
  if (!Path) return;
  // The path gets both ends from the coordinates read on entry; its total time is set after
  // Execute.
  Path->SetValue("x1", static_cast<float>(InitX));
  Path->SetValue("y1", static_cast<float>(InitY));
  Path->SetValue("x2", static_cast<float>(EndX));
  Path->SetValue("y2", static_cast<float>(EndY));
  Path->Execute();
  Path->SetValue("TotalTime", static_cast<float>(duration));
}

void TScenarioFlyingFish::UpdateMove(TState&, int32_t) {
  if (!Path || !Fish) return;
  // The fish is placed from the time spent in this state, so each update finds the position again
  // rather than adding up steps.
  Path->PositionAt(GetTimeInState());
  Fish->SetAnchorLeft(Path->GetX());
  Fish->SetAnchorTop(Path->GetY());
}

void TScenarioFlyingFish::EnterCatch(TState&) {
  // Set to 0 first, so the state ends at once when there is no animal or no catch animation; the
  // animation's time replaces it when there is one.
  WaitFor(0);
  SetShown(Fish.get(), false);
  IWidget* control = GetControlGame().get();
  Ref<IWidget> animal = ChildAt(control, "control_animal");
  if (!animal) return;
  if (Ref<IWidget> catching = animal->FindWidget("animation_catch")) {
    WaitFor(GetWholeProperty(catching.get(), "animationtime", 0));
    // Restarted after its time is read, so the wait covers one play of it.
    catching->Restart();
  }
  // The sound goes through the owner window of the control; when there is no owner or no window,
  // no sound plays.
  if (IWidgetOwner* owner = control->GetOwner()) {
    if (IWindow* window = owner->GetWindow()) window->PlayScreenSound("sound_seagull");
  }
}

void TScenarioFlyingFish::EnterExit(TState&) {
  SetDead(true);
}

// ---- Start and end of a level ----

void TReactionLevelScenario::ClearOwner() {
  // All the looked-up widgets are released before the base detaches.
  Mat.reset();
  Cards.reset();
  Animal.reset();
  Counter.reset();
  GameTip.reset();
  TControlStateScenario::ClearOwner();
}

void TReactionLevelScenario::FindBoard() {
  IWidget* control = GetControlGame().get();
  // The mat and the tip are reached from the control by "../". A widget that is not found leaves
  // its field empty, and the Mat steps below check for that.
  Mat = ChildAt(control, "../mat");
  Animal = ChildAt(control, "control_animal");
  Cards = ChildAt(control, "cards");
  Counter = ChildAt(control, "counter");
  GameTip = ChildAt(control, "../game_tip");
}

// ---- Start of a level ----

void TScenarioReactionStartLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioReactionStartLevel::EnterEnter,
           &TScenarioReactionStartLevel::AlwaysDone, nullptr, nullptr);
  AddState("move", "widen", &TScenarioReactionStartLevel::EnterMove,
           &TScenarioReactionStartLevel::WaitElapsed, nullptr,
           &TScenarioReactionStartLevel::UpdateMove);
  AddState("widen", "show_level_name", &TScenarioReactionStartLevel::EnterWiden,
           &TScenarioReactionStartLevel::WaitElapsed, nullptr,
           &TScenarioReactionStartLevel::UpdateWiden);
  AddState("show_level_name", "exit", &TScenarioReactionStartLevel::EnterShowLevelName,
           &TScenarioReactionStartLevel::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioReactionStartLevel::EnterExit,
           &TScenarioReactionStartLevel::AlwaysDone, nullptr, nullptr);
}

void TScenarioReactionStartLevel::EnterEnter(TState&) {
  FindBoard();
  SetShown(Animal.get(), false);
  SetShown(Cards.get(), false);
  SetShown(Counter.get(), false);
  // The tip's top at entry is kept as the point for the slide in UpdateMove; without a tip it is
  // 0.
  GameTipFromY = GameTip ? GameTip->GetAnchorTop() : 0;
}

void TScenarioReactionStartLevel::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  MoveFrom = static_cast<int32_t>(kMatStripLeft);
  MoveTo = static_cast<int32_t>(kMatLeft);
  if (!Mat) return;
  // The mat starts as a strip 30 high at top 285, placed at left 800, and is made visible only
  // after it has been placed.
  Mat->SetProperty("height", Variant(kMatStripHeight));
  Mat->SetAnchorTop(kMatStripTop);
  Mat->SetAnchorLeft(kMatStripLeft);
  Mat->SetVisible(true);
}

void TScenarioReactionStartLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, p);
  // The slide is linear in progress: at p 0.25 the mat's left is 800 + (0 - 800) * 0.25 = 600.
  if (Mat) Mat->SetAnchorLeft(MoveFrom + (MoveTo - MoveFrom) * p);
}

void TScenarioReactionStartLevel::EnterWiden(TState&) {
  WaitFor(kWidenTime);
  HeightFrom = kMatStripHeight;
  HeightTo = kMatHeight;
  // The widen starts from wherever the mat's top is now. Without "end_y", MoveTo equals that top,
  // so the top stays put while the height grows.
  MoveFrom = Mat ? RoundCoord(Mat->GetAnchorTop()) : 0;
  MoveTo = GetWholeProperty(this, "end_y", MoveFrom);
}

void TScenarioReactionStartLevel::UpdateWiden(TState&, int32_t) {
  if (!Mat) return;
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  Mat->SetAnchorTop(MoveFrom + (MoveTo - MoveFrom) * p);
  // The height grows from 30 to 455: at p 0.5 it is 30 + 425 * 0.5 = 242.5 before RoundCoord.
  Mat->SetProperty("height", Variant(RoundCoord(HeightFrom + (HeightTo - HeightFrom) * p)));
}

void TScenarioReactionStartLevel::EnterShowLevelName(TState&) {
  // The board and the timer show before the name is spelled, so they are in sight while it plays.
  SetShown(Cards.get(), true);
  SetShown(Counter.get(), true);
  SetShown(Animal.get(), true);
  SetShown(ChildAt(GetControlGame().get(), "timer").get(), true);
  ShowLevelName(*this, kNameWaitFactor, TRevealPrecision::Single);
}

void TScenarioReactionStartLevel::EnterExit(TState&) {
  // Ends the scenario and reports it, as the end scenario's exit does.
  FinishAndReport(*this);
}

// ---- End of a level ----

void TScenarioReactionEndLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide", &TScenarioReactionEndLevel::EnterEnter,
           &TScenarioReactionEndLevel::AlwaysDone, nullptr, nullptr);
  AddState("hide", "move", &TScenarioReactionEndLevel::EnterHide,
           &TScenarioReactionEndLevel::WaitElapsed, nullptr, nullptr);
  AddState("move", "exit", &TScenarioReactionEndLevel::EnterMove,
           &TScenarioReactionEndLevel::WaitElapsed, nullptr,
           &TScenarioReactionEndLevel::UpdateMove);
  AddState("exit", "", &TScenarioReactionEndLevel::EnterExit,
           &TScenarioReactionEndLevel::AlwaysDone, nullptr, nullptr);
}

void TScenarioReactionEndLevel::EnterEnter(TState&) {
  FindBoard();
  // The tip's slide end is its own height above 0; a tip 80 high ends at top -80.
  GameTipFromY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
}

void TScenarioReactionEndLevel::EnterHide(TState&) {
  // The pieces hide at the start of the 700 ms pause, and the mat moves only once the pause is
  // over.
  WaitFor(kEndPause);
  SetShown(Cards.get(), false);
  SetShown(Counter.get(), false);
  SetShown(Animal.get(), false);
}

void TScenarioReactionEndLevel::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  // The sink starts from the mat's current top, rounded; a mat at top 100 is at 350 when p is 0.5.
  MoveFrom = Mat ? RoundCoord(Mat->GetAnchorTop()) : 0;
  MoveTo = kMatSunkTop;
  // The timer hides at the start of the sink, not after it.
  SetShown(ChildAt(GetControlGame().get(), "timer").get(), false);
}

void TScenarioReactionEndLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  if (Mat) Mat->SetAnchorTop(MoveFrom + (MoveTo - MoveFrom) * p);
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, p);
}

void TScenarioReactionEndLevel::EnterExit(TState&) {
  FinishAndReport(*this);
}

}  // namespace zk
