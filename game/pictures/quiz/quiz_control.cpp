/*
 * Runs the quiz level on top of the carry frame. BuildBoard makes one place and one icon per
 * listed item, pairs them by a shared quiz_id and shuffles the icons' positions. On each release,
 * DropQuizIcon judges the drop and adds a "scenario_quiz_icon_move" widget to the scenario group
 * to move the icon; that glide, not this control, marks the place and icon solved. Each frame,
 * DoUpdate finishes the level once every place reads "solved" and moves the hover highlights.
 */
#include "game/pictures/quiz/quiz_control.h"

#include <cmath>
#include <utility>

#include "core/param_text.h"
#include "core/random.h"
#include "engine/engine_intf.h"
#include "game/common/widget_children.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

// Milliseconds a wrong drop adds to the level time.
constexpr int32_t kTimePenalty = 30000;
// Where the first place and the first icon stand, and the gaps after each.
constexpr int32_t kPlacesLeft = 25;
constexpr int32_t kPlacesGap = 20;
constexpr int32_t kIconsLeft = 80;
constexpr int32_t kIconsGap = 5;
// The place a rejected icon glides to: none, so it goes home.
constexpr const char* kNoPlace = "_no_place_";

// A null group, or one without a child collection, drops the widget silently, so a missing
// "places" or "icons" child leaves that row unbuilt.
void AddChild(IWidget* group, const Ref<IWidget>& widget) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (children) children->AddWidget(widget);
}

// Half of a size, to the nearest integer (halves to the even neighbour).
int32_t Half(int32_t size) {
  // Example: 60 gives 30, 45 gives 22.5 and so 22, 47 gives 23.5 and so 24.
  return static_cast<int32_t>(std::nearbyint(size / 2.0));
}

std::string State(IWidget* widget) {
  return GetTextProperty(widget, "state");
}

}  // namespace

// ---- Attachment and frame ----

void TZimbrokControlGameQuiz::SetOwner(IWidgetOwner* owner) {
  TMiniGameControl::SetOwner(owner);
  ScenarioGroup = FindWidget("scenario_group");
  Places = FindWidget("places");
  Icons = FindWidget("icons");
}

void TZimbrokControlGameQuiz::ClearOwner() {
  HoverPlace.reset();
  HoverIcon.reset();
  ScenarioGroup.reset();
  HeldIcon.reset();
  Places.reset();
  Icons.reset();
  BoardParams.reset();
  TMiniGameControl::ClearOwner();
}

void TZimbrokControlGameQuiz::CopyTo(TNamedObject& target) const {
  TMiniGameControl::CopyTo(target);
  if (auto* other = dynamic_cast<TZimbrokControlGameQuiz*>(&target)) other->Errors = Errors;
}

void TZimbrokControlGameQuiz::DoUpdate(int32_t dt) {
  TMiniGameControl::DoUpdate(dt);
  // The test runs only in play, so a level already put into completing (as SkipLevel does) is not
  // finished a second time; the highlights follow the pointer in every state.
  if (state_ == TQuizGameState::gs_Playing && AllPlacesSolved()) FinishLevel();
  UpdateHighlights();
}

// ---- Level ----

void TZimbrokControlGameQuiz::ResetLevelCounters() {
  Errors = 0;
  HeldIcon.reset();
  ClearChildren(ScenarioGroup.get());
  ClearChildren(Places.get());
  ClearChildren(Icons.get());
}

void TZimbrokControlGameQuiz::BuildBoard() {
  // One collection serves every item: each pass overwrites name, quiz_id and text, so after the
  // loop it holds the last item's values, which StartScenarioParams passes on.
  BoardParams = CreateParamCollection();
  IParamCollection* params = BoardParams.get();
  TOneArrayOfString items;
  SplitParamList(GetTextProperty(level_def_.get(), "animals_list"), items, ',');
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
    const std::string& name = items[i];
    params->SetValue("name", Variant(name));
    // The index is the pairing key; DropQuizIcon compares the place's and the icon's quiz_id as
    // text.
    params->SetValue("quiz_id", Variant(i));
    params->SetValue("text", Variant("%desc_" + name + "%"));
    if (Ref<IWidget> place = CreateWidgetFromFactory("place", params)) {
      // Example with places 100 wide: item 0 at 25, item 1 at 145, item 2 at 265.
      place->SetAnchorLeft(kPlacesLeft + i * (place->GetWidth() + kPlacesGap));
      AddChild(Places.get(), place);
    }
    // The place has already been made with its desc text, so overwriting text here affects only
    // the icon.
    params->SetValue("text", Variant("%label_" + name + "%"));
    params->SetValue("resourcename", Variant("img_QuizIcon_" + name));
    if (Ref<IWidget> icon = CreateWidgetFromFactory("icon", params)) {
      const int32_t x = kIconsLeft + i * (icon->GetWidth() + kIconsGap);
      icon->SetAnchorLeft(x);
      // init_x and init_y are the icon's home, where a glide without a place returns it.
      icon->SetProperty("init_x", Variant(x));
      icon->SetProperty("init_y", Variant(icon->GetAnchorTop()));
      AddChild(Icons.get(), icon);
    }
  }
  ShuffleIcons();
  if (Ref<IWidget> timer = GetTimer()) timer->SetVisible(false);
}

void TZimbrokControlGameQuiz::ShuffleIcons() {
  const int32_t count = ChildCount(Icons.get());
  for (int32_t i = 0; i < count; ++i) {
    // j may equal i, which leaves both icons where they are; only positions move, so the child
    // order keeps the build order while the screen order is mixed.
    const int32_t j = RandomInt(count);
    Ref<IWidget> a = ChildByIndex(Icons.get(), i);
    Ref<IWidget> b = ChildByIndex(Icons.get(), j);
    if (!a || !b) continue;
    const double left = a->GetAnchorLeft();
    const double top = a->GetAnchorTop();
    a->SetAnchorLeft(b->GetAnchorLeft());
    a->SetAnchorTop(b->GetAnchorTop());
    b->SetAnchorLeft(left);
    b->SetAnchorTop(top);
    for (IWidget* icon : {a.get(), b.get()}) {
      // Each swapped icon's home is rewritten, so a rejected drop returns it to its shuffled spot.
      icon->SetProperty("init_x", Variant(icon->GetAnchorLeft()));
      icon->SetProperty("init_y", Variant(icon->GetAnchorTop()));
    }
  }
}

Ref<IParamCollection> TZimbrokControlGameQuiz::StartScenarioParams() {
  Ref<IParamCollection> params = BoardParams ? BoardParams : CreateParamCollection();
  params->SetValue("LevelName", Variant(LevelNameText()));
  return params;
}

void TZimbrokControlGameQuiz::SkipLevel() {
  skipped_ = true;
  if (state_ == TQuizGameState::gs_Playing) HidePlayWidgets();
  // Forcing completing before FinishLevel keeps DoUpdate's play-only test from finishing the level
  // again; widgets are hidden only if play had started.
  state_ = TQuizGameState::gs_Completing;
  FinishLevel();
}

bool TZimbrokControlGameQuiz::AllPlacesSolved() {
  const int32_t count = ChildCount(Places.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> place = ChildByIndex(Places.get(), i);
    if (place && State(place.get()) != "solved") return false;
  }
  // With no places this is true, so an empty animals_list ends the level on the first frame of
  // play.
  return true;
}

// ---- Mouse ----

Ref<IWidget> TZimbrokControlGameQuiz::ChildAtPos(IWidget* group, int32_t x, int32_t y) {
  const int32_t count = ChildCount(group);
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> child = ChildByIndex(group, i);
    if (child && child->ContainsPoint(x, y, false)) return child;
  }
  return nullptr;
}

Ref<IWidget> TZimbrokControlGameQuiz::PlaceAtPos(int32_t x, int32_t y) {
  return ChildAtPos(Places.get(), x, y);
}

Ref<IWidget> TZimbrokControlGameQuiz::IconAtPos(int32_t x, int32_t y) {
  return ChildAtPos(Icons.get(), x, y);
}

void TZimbrokControlGameQuiz::CenterOn(IWidget* icon, int32_t x, int32_t y) {
  // Example: a 60 x 45 icon at (300, 200) gets left 270 and top 178.
  icon->SetAnchorLeft(x - Half(icon->GetWidth()));
  icon->SetAnchorTop(y - Half(icon->GetHeight()));
}

void TZimbrokControlGameQuiz::DropQuizIcon(IWidget* icon, bool pick_up, int32_t x, int32_t y) {
  if (pick_up) {
    PickUpPiece(icon, x, y);
    return;
  }
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(icon->GetName()));
  // The paths are relative to this control; the glide resolves them through its group's owner with
  // a leading "../".
  params->SetValue("icon", Variant("icons/" + icon->GetName()));
  Ref<IWidget> place = PlaceAtPos(x, y);
  // Three outcomes: the same quiz_id on an empty place glides the icon there; another item's empty
  // place costs the penalty and glides it home; anything else, such as a solved place or no place,
  // glides it home at no cost.
  const bool empty = place && State(place.get()) == "empty";
  if (empty && place->GetProperty("quiz_id").ToString() == icon->GetProperty("quiz_id").ToString()) {
    params->SetValue("place", Variant("places/" + place->GetName()));
    place->SetProperty("highlight", Variant(false));
    PlaySound("sound_correct_place");
  } else {
    if (empty) {
      params->SetValue("anchor_left", Variant(x));
      params->SetValue("anchor_top", Variant(y));
      AddTimePenalty(params.get());
    }
    params->SetValue("place", Variant(kNoPlace));
  }
  if (Ref<IWidget> glide = CreateWidgetFromFactory("scenario_quiz_icon_move", params.get())) {
    AddChild(ScenarioGroup.get(), glide);
    // If the factory makes no glide, nothing moves the icon and its state is left unchanged.
    icon->SetProperty("state", Variant("moving"));
  }
  ReleasePiece(icon);
}

void TZimbrokControlGameQuiz::AddTimePenalty(IParamCollection* params) {
  if (Ref<IWidget> timer = GetTimer()) {
    // Example: a timer at 12500 ms is set to 42500 ms; without a current_value it becomes 30000.
    const int32_t now = GetWholeProperty(timer.get(), "current_value", 0);
    timer->SetProperty("value", Variant(now + kTimePenalty));
    timer->SetProperty("play_effect", Variant("yes"));
  }
  ++Errors;
  // The mark is named by the running count, so the first wrong drop names it "1".
  params->SetValue("name", Variant(std::to_string(Errors)));
  RunScenario("quiz_error", params);
  PlaySound("sound_wrong_place");
}

// ---- Highlights ----

namespace {

// Moves the hover mark from Hover to Now (either may be null). WhenNew decides the new one's
// highlight.
void MoveHover(Ref<IWidget>& hover, const Ref<IWidget>& now, bool highlight_now) {
  if (now) {
    // An unchanged hover keeps the highlight it got on entry; a correctly filled place under the
    // pointer is cleared by DropQuizIcon instead.
    if (now == hover) return;
    if (hover) hover->SetProperty("highlight", Variant(false));
    now->SetProperty("highlight", Variant(highlight_now));
    hover = now;
  } else if (hover) {
    hover->SetProperty("highlight", Variant(false));
    hover.reset();
  }
}

}  // namespace

void TZimbrokControlGameQuiz::UpdateHighlights() {
  IWidgetOwner* owner = GetOwner();
  IEngine* engine = owner ? owner->GetEngine() : nullptr;
  if (!engine) return;
  const TPoint point = engine->GetMousePos();
  Ref<IWidget> place = PlaceAtPos(point.X, point.Y);
  // A solved place becomes the hover target but is not lit; icons are always lit.
  MoveHover(HoverPlace, place, place && State(place.get()) != "solved");
  MoveHover(HoverIcon, IconAtPos(point.X, point.Y), true);
}

}  // namespace zk
