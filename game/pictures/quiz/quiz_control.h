#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/carry_control.h"
#include "widgets/widget.h"

namespace zk {

// The level state of the quiz control.
using TQuizGameState = TMiniGameState;

// "ZimbrokControlGameQuiz": the quiz. A row of places (the child "places") and a row of icons
// (the child "icons") are built in pairs from the level's "animals_list"; a place and an icon of
// the same item share a "quiz_id". The player carries icons onto places: an icon dropped on its
// own empty place glides there and both become "solved"; one dropped on another item's empty
// place costs 30 s on the timer, leaves an error mark ("quiz_error") and glides home; one dropped
// anywhere else glides home at no cost. The level is complete when every place is "solved". A
// skip reports the level at once, without the end scenario.
//
// The control and its "places" and "icons" groups must lie at the origin of the screen: mouse
// points, the engine's pointer and the children's rectangles are compared as points of one
// frame.
class TZimbrokControlGameQuiz : public TCarryGameControl {
 public:
  // The frame's attachment, then the "scenario_group", "places" and "icons" children.
  void SetOwner(IWidgetOwner* owner) override;
  // Releases the board's widgets, then the frame's detach.
  void ClearOwner() override;
  // The inherited update, then the completion test (during play) and the hover highlights.
  void DoUpdate(int32_t dt) override;
  // Carrying (TCarryGameControl): an icon is picked up from "icons", follows the pointer
  // centred on it, and a release over any place drops it.

  // Command 20: the level is marked skipped and reported at once, in whatever state it is.
  void SkipLevel() override;

  // The first visible child of "places" (or "icons") whose rectangle holds the point (edges
  // included); null when none.
  Ref<IWidget> PlaceAtPos(int32_t x, int32_t y);
  Ref<IWidget> IconAtPos(int32_t x, int32_t y);
  // Every child of "places" is "solved" (true without places).
  bool AllPlacesSolved();

  // Copies the wrong-drop count; the board's widgets are bound by each copy's own attachment.
  void CopyTo(TNamedObject& target) const override;

  const Ref<IWidget>& GetHeldIcon() const { return HeldIcon; }
  int32_t GetErrors() const { return Errors; }

 protected:
  // Wrong drops counted from zero, no icon held, scenarios, places and icons removed.
  void ResetLevelCounters() override;
  // Places and icons from "animals_list", the icons shuffled, the timer hidden.
  void BuildBoard() override;
  // "LevelName" added to the values the last item left in the board's collection.
  Ref<IParamCollection> StartScenarioParams() override;
  std::string HelpScreenName() override { return "GS_HelpQuiz"; }
  std::string HelpProfileFlag() override { return "show_quiz_help"; }

  // Exchanges the positions of every icon with those of a random one, in turn.
  void ShuffleIcons();
  // Picks the icon up (PickUp) or drops it at (X, Y) with the match rule.
  void DropQuizIcon(IWidget* icon, bool pick_up, int32_t x, int32_t y);
  Ref<IWidget>& HeldPiece() override { return HeldIcon; }
  Ref<IWidget> PieceAtPos(int32_t x, int32_t y) override { return IconAtPos(x, y); }
  void HoldPieceAt(IWidget* icon, int32_t x, int32_t y) override { CenterOn(icon, x, y); }
  bool DropsOnRelease(int32_t x, int32_t y) override { return PlaceAtPos(x, y) != nullptr; }
  void PickUpOrDrop(IWidget* icon, bool pick_up, int32_t x, int32_t y) override {
    DropQuizIcon(icon, pick_up, x, y);
  }
  // 30 s on the timer, the error counted and its mark started at the drop point.
  void AddTimePenalty(IParamCollection* params);
  // Centres the icon on the point.
  static void CenterOn(IWidget* icon, int32_t x, int32_t y);
  void UpdateHighlights();
  Ref<IWidget> ChildAtPos(IWidget* group, int32_t x, int32_t y);

  Ref<IWidget> HoverIcon;
  Ref<IWidget> HoverPlace;
  Ref<IWidget> Places;
  Ref<IWidget> Icons;
  Ref<IWidget> ScenarioGroup;
  Ref<IWidget> HeldIcon;
  int32_t Errors = 0;
  // The collection the board was built with; the start scenario gets what the last item left.
  Ref<IParamCollection> BoardParams;
};

}  // namespace zk
