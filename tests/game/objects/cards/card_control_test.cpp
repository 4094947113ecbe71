#include "game/objects/cards/card_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/object.h"
#include "support/found.h"
#include "tests/game/objects/cards/reaction_test_util.h"

namespace zk::test::cards {
namespace {

int Count(const std::vector<std::string>& sounds, const std::string& name) {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

class CardControlTest : public ReactionTest {
 protected:
  std::vector<std::string>& Sounds() { return game->engine->sounds; }
  std::string CardValue(int32_t index, const char* name) {
    Ref<IWidget> card = Card(index);
    return card ? card->GetProperty(name).ToString() : "(no card)";
  }
  std::string Counter() {
    return test::Found(control->FindWidget("counter"))->GetProperty("value").ToString();
  }
  Ref<IWidget> Timer() { return control->FindWidget("timer"); }
  Ref<IWidget> Scenario(const std::string& name) {
    return control->FindWidget("scenario_group/" + name);
  }
  std::string CursorName() {
    Ref<ICursor> cursor = game->cursors->GetCurrentCursor();
    return cursor ? cursor->GetName() : "(none)";
  }
  // The middle of the card at Index in the control's frame (cards at (100, 100), pitch 50).
  static int32_t X(int32_t index) { return 100 + 50 * (index % 3) + 20; }
  static int32_t Y(int32_t index) { return 100 + 50 * (index / 3) + 20; }
  // Command 5 for Level straight to the control, as the screen sends it.
  void Restart(int32_t level) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant(level));
    params->SetValue("title", Variant("coast"));
    control->OnCommand(5, params.get());
  }
  // A place of the grid that has not been opened.
  int32_t ClosedIndex() {
    for (int32_t i = 0; i < 6; ++i) {
      if (!control->IsIndexOpen(i)) return i;
    }
    return -1;
  }
  // Frames until Done holds; the number of frames played, or -1 after Limit.
  template <class F>
  int FramesUntil(F done, int limit = 500) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return -1;
  }
};

TEST_F(CardControlTest, LevelStartBuildsAFaceDownBoardAndPlayBeginsAfterTheStartScenario) {
  LoadScreen();
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_Playing);
  EXPECT_EQ(control->GetPhase(), TReactionGameState::gs_Starting);
  ASSERT_EQ(test::Found(control->FindWidget("cards"))->GetWidgets()->GetCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    Ref<IWidget> card = Card(i);
    ASSERT_TRUE(card);
    EXPECT_EQ(CardValue(i, "card_state"), "back");
    EXPECT_FALSE(card->GetProperty("animation").ToBool());  // the first state needs no turn
    EXPECT_EQ(card->GetAnchorLeft(), 50 * (i % 3));
    EXPECT_EQ(card->GetAnchorTop(), 50 * (i / 3));
  }
  EXPECT_EQ(Counter(), "2");
  EXPECT_TRUE(Timer()->GetPaused());
  EXPECT_EQ(CursorName(), "arrow");
  EXPECT_EQ(test::Found(Scenario("scenario_start_level"))->GetProperty("LevelName").ToString(),
            "%coast%\nPier");
  // Nothing on the board moves and no click counts before play.
  ShowFace(0);
  EXPECT_FALSE(control->MouseDown(120, 120, 0, 0));
  Frames(3);
  EXPECT_TRUE(control->GetOpenCards().empty());

  PlayFromStart();
  EXPECT_FALSE(Timer()->GetPaused());
  EXPECT_EQ(game->ShownNames().back(), "GS_HelpReaction");
  EXPECT_EQ(game->ProfileValue("show_reaction_help"), "yes");
  EXPECT_EQ(control->GetOpenCards().size(), 1u);  // the first card opens on the first frame

  // The help shows once per profile.
  Restart(1);
  EXPECT_EQ(control->GetPhase(), TReactionGameState::gs_Starting);
  const size_t shown = game->shown.size();
  PlayFromStart();
  EXPECT_EQ(game->shown.size(), shown);
}

TEST_F(CardControlTest, CardsOpenAtAPaceThatSlowsWithEachOpenCardAndAreRenewedAfterTwoOpenTimes) {
  TReactionScreenMarkup markup;
  markup.open_time = 3000;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  ASSERT_EQ(control->GetOpenCards().size(), 1u);
  const TOverturnCard first = control->GetOpenCards().front();
  const Ref<IWidget> first_card = Card(first.Index);
  EXPECT_EQ(CardValue(first.Index, "card_state"), "face");
  // Each pause is "generation_time" (200) times the cards on the list; at most five are open.
  std::vector<int32_t> openings;
  size_t open = 1;
  for (int32_t t = 10; t < 6000; t += 10) {
    Frames(1);
    if (control->GetOpenCards().size() > open) openings.push_back(t);
    open = control->GetOpenCards().size();
  }
  EXPECT_EQ(openings, (std::vector<int32_t>{200, 600, 1200, 2000}));
  EXPECT_EQ(open, 5u);
  // Face up for "open_time", face down for another, then a new card takes the place.
  EXPECT_EQ(CardValue(first.Index, "card_state"), "back");
  EXPECT_EQ(Card(first.Index).get(), first_card.get());
  EXPECT_TRUE(control->IsIndexOpen(first.Index));
  Frames(1);
  EXPECT_NE(Card(first.Index).get(), first_card.get());
  EXPECT_EQ(control->GetOpenCards().size(), 5u);  // the freed place lets the next card open
  EXPECT_EQ(Count(Sounds(), "sound_new_card"), 6);
  EXPECT_EQ(control->GetGoodCardsShown() + control->GetBadCardsShown(), 6);
}

// How a card lies when it is clicked.
enum class TLie { Down, TurningUp, Up, TurningDown };

void Lay(IWidget* card, TLie lie) {
  if (lie == TLie::Down) return;
  card->SetProperty("card_state", Variant("face"));
  if (lie == TLie::TurningUp) return;
  card->PrepareDraw(true, false);  // a new frame: the turn's restart was this frame's update
  card->Update(100);
  if (lie == TLie::TurningDown) card->SetProperty("card_state", Variant("back"));
}

TEST_F(CardControlTest, AClickCatchesAGoodCardOrCostsTimeForABadOneOnlyWhenItShows) {
  struct Case {
    const char* what;
    int32_t probability_good;
    TLie lie;
    bool handled;
    const char* counter;
    int32_t misses;
    const char* card_good;
  };
  const Case cases[] = {
      {"good, face up", 100, TLie::Up, true, "1", 0, "-2"},
      {"good, turning back", 100, TLie::TurningDown, true, "1", 0, "-2"},
      {"good, turning face up", 100, TLie::TurningUp, true, "2", 0, "1"},
      {"good, face down", 100, TLie::Down, true, "2", 0, "1"},
      {"bad, face up", 0, TLie::Up, true, "2", 1, "0"},
      {"bad, turning back", 0, TLie::TurningDown, true, "2", 1, "0"},
      {"bad, turning face up", 0, TLie::TurningUp, true, "2", 0, "0"},
  };
  LoadScreen();
  StartLevel(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control->SetProperty("probability_good", Variant(c.probability_good));
    Restart(1);
    PlayFromStart();
    Sounds().clear();
    const int32_t index = ClosedIndex();
    ASSERT_GE(index, 0);
    Lay(Card(index).get(), c.lie);
    const int32_t value_before = Timer()->GetProperty("current_value").ToInt();
    EXPECT_EQ(control->MouseDown(X(index), Y(index), 0, 1), c.handled);
    EXPECT_EQ(Counter(), c.counter);
    EXPECT_EQ(control->GetMisses(), c.misses);
    EXPECT_EQ(CardValue(index, "card_good"), c.card_good);
    const bool caught = std::string(c.card_good) == "-2";
    EXPECT_EQ(control->GetHits(), caught ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(Scenario("fish_1")), caught);
    if (caught) {
      // Face up, the next renewal turns it back at once; turning back, its clock runs on from
      // the turn's start. The fish starts at the card's place.
      EXPECT_EQ(CardValue(index, "currenttime"), c.lie == TLie::Up ? "1001" : "0");
      EXPECT_EQ(control->GetPendingScenarios(), "fish_1;");
      EXPECT_EQ(test::Found(Scenario("fish_1"))->GetProperty("init_x").ToInt(), X(index) - 20);
      EXPECT_EQ(test::Found(Scenario("fish_1"))->GetProperty("init_y").ToInt(), Y(index) - 20);
      // A caught card answers no further click.
      EXPECT_FALSE(control->MouseDown(X(index), Y(index), 0, 0));
      EXPECT_EQ(Counter(), "1");
    }
    if (c.misses > 0) {
      EXPECT_EQ(Timer()->GetProperty("value").ToInt(), value_before + 30000);
      EXPECT_EQ(Count(Sounds(), "sound_wrong_card_click"), 1);
      EXPECT_TRUE(control->GetClosing());
      EXPECT_TRUE(control->GetOpenCards().empty());
      ASSERT_TRUE(Scenario("error_1"));
      EXPECT_EQ(test::Found(Scenario("error_1"))->GetAnchorLeft(), X(index));
      EXPECT_EQ(control->GetPendingScenarios(), "scenario_close_cards;");
    } else {
      EXPECT_EQ(Count(Sounds(), "sound_wrong_card_click"), 0);
      EXPECT_FALSE(control->GetClosing());
    }
  }
}

// A fish caught as its card turns back: the card lies face down at its place for the open time
// from the start of its turn, as every card does, so a click there a moment later meets the
// caught card (and nothing happens) rather than a new card opened in its place.
TEST_F(CardControlTest, ACardCaughtAsItTurnsBackKeepsItsPlaceForTheOpenTime) {
  LoadScreen();
  StartLevel(1);
  control->SetProperty("probability_good", Variant(100));
  Restart(1);
  PlayFromStart();
  ASSERT_FALSE(control->GetOpenCards().empty());
  const int32_t index = control->GetOpenCards().front().Index;
  const Ref<IWidget> card = Card(index);
  // It shows its face for the open time (1000 ms), then turns back.
  ASSERT_GE(FramesUntil([&] { return CardValue(index, "card_state") == "back"; }), 0);
  ASSERT_TRUE(card->GetProperty("animation").ToBool());
  ASSERT_TRUE(control->MouseDown(X(index), Y(index), 0, 0));
  ASSERT_EQ(CardValue(index, "card_good"), "-2");
  const int frames = FramesUntil([&] { return Card(index).get() != card.get(); });
  // Frames of 10 ms: renewed once its clock, which started with the turn, has reached 1000.
  EXPECT_GE(frames * 10, 990);
  EXPECT_EQ(control->GetMisses(), 0);
}

TEST_F(CardControlTest, ClicksBesideTheCardsOrOutsidePlayAreNotTaken) {
  LoadScreen();
  StartLevel(1);
  PlayFromStart();
  EXPECT_FALSE(control->MouseDown(145, 120, 0, 0));  // between two cards
  EXPECT_FALSE(control->MouseDown(20, 20, 0, 0));
  // Edges count for the card; where two cards touch, the first of the list wins.
  struct Case {
    int32_t x, y;
    int32_t card;
  };
  const Case cases[] = {{100, 100, 0}, {140, 140, 0}, {150, 100, 1}, {240, 190, 5}, {141, 120, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Ref<IWidget> hit = control->CardAtPoint(c.x, c.y);
    EXPECT_EQ(hit.get(), c.card < 0 ? nullptr : Card(c.card).get());
  }
  test::Found(Card(1))->SetAnchorLeft(40);
  EXPECT_EQ(control->CardAtPoint(140, 120).get(), Card(0).get());
}

TEST_F(CardControlTest, AfterAWrongClickNoCardOpensUntilTheClosingHasEnded) {
  TReactionScreenMarkup markup;
  markup.probability_good = 0;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  Frames(20);  // a second card opens
  ASSERT_EQ(control->GetOpenCards().size(), 2u);
  const int32_t index = control->GetOpenCards().front().Index;
  Frames(10);  // its turn is over
  ASSERT_EQ(CardValue(index, "card_state"), "face");
  ASSERT_TRUE(control->MouseDown(X(index), Y(index), 0, 0));
  // The close scenario turns every card and lasts the last card's turn (100 ms); the cards
  // stand still meanwhile.
  Frames(1);
  EXPECT_EQ(CardValue(index, "card_state"), "back");
  int frames = 1;
  for (; frames < 50 && control->GetClosing(); ++frames) {
    EXPECT_TRUE(control->GetOpenCards().empty()) << frames;
    Frames(1);
  }
  EXPECT_FALSE(control->GetClosing());
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 13);
  EXPECT_EQ(control->GetOpenCards().size(), 1u);  // at once: the list is empty
}

TEST_F(CardControlTest, CatchingTheGoalEndsTheLevelAfterTheFishWithItsAccuracyOnce) {
  TReactionScreenMarkup markup;
  markup.probability_good = 100;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  Frames(60);  // three cards open
  ASSERT_EQ(control->GetOpenCards().size(), 3u);
  for (int k = 0; k < 2; ++k) {
    const int32_t index = control->GetOpenCards()[static_cast<size_t>(k)].Index;
    ASSERT_TRUE(control->MouseDown(X(index), Y(index), 0, 0));
  }
  EXPECT_EQ(Counter(), "0");
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_WaitEnd);
  EXPECT_EQ(control->GetPendingScenarios(), "fish_1;fish_2;");
  // No card opens any more and clicks are not taken; the fish fly 300 ms and the seagull
  // catches 200 ms.
  const int32_t third = control->GetOpenCards()[2].Index;
  EXPECT_FALSE(control->MouseDown(X(third), Y(third), 0, 0));
  const int wait =
      FramesUntil([this] { return control->GetState() != TCardGameState::cgs_WaitEnd; });
  EXPECT_GE(wait, 50);
  EXPECT_LE(wait, 54);
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_EndRound);
  EXPECT_EQ(control->GetPhase(), TReactionGameState::gs_Completing);
  EXPECT_TRUE(Scenario("scenario_end_level"));
  EXPECT_TRUE(Timer()->GetPaused());
  EXPECT_EQ(CursorName(), "default");
  const std::string time = Timer()->GetProperty("time_string").ToString();
  // The end scenario: 700 ms, then the 100 ms slide; the results come after it, once.
  const int end = FramesUntil([this] { return StatShows() > 0; });
  EXPECT_GE(end, 80);
  EXPECT_LE(end, 84);
  ASSERT_EQ(StatShows(), 1);
  Ref<IParamCollection> results = Results();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->GetValue("level_accuracy", Variant()).ToString(), "67");  // 2 of 3
  EXPECT_EQ(results->GetValue("level_cup_accuracy", Variant()).ToString(), "50");
  EXPECT_EQ(results->GetValue("level_cup_time", Variant()).ToString(), "60");
  EXPECT_EQ(results->GetValue("level_time", Variant()).ToString(), time);
  EXPECT_EQ(results->GetValue("level_time_in_sec", Variant()).ToString(), "1");
  EXPECT_FALSE(results->GetParam(Variant("skipped")));
  // A second report of the end scenario sends nothing more.
  game->CloseTop(nullptr);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("scenario_to_finalize", Variant("scenario_end_level"));
  control->OnCommand(11, params.get());
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(CardControlTest, ALevelWithoutGoalEndsWithoutPlay) {
  LoadScreen();
  StartLevel(2);
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_WaitEnd);
  FramesUntil([this] { return game->Top()->GetName() == "GS_HelpReaction"; });
  game->CloseTop(nullptr);
  FramesUntil([this] { return StatShows() > 0; });
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(control->GetGoodCardsShown(), 0);
  // Nothing shown is nothing missed.
  EXPECT_EQ(Results()->GetValue("level_accuracy", Variant()).ToString(), "100");
}

TEST_F(CardControlTest, WithoutAnEndScenarioTheLevelReportsAtOnce) {
  TReactionScreenMarkup markup;
  markup.end_scenario = false;
  LoadScreen(markup);
  StartLevel(2);
  FramesUntil([this] { return control->GetPhase() != TReactionGameState::gs_Starting; });
  Frames(1);
  EXPECT_EQ(control->GetPhase(), TReactionGameState::gs_Completing);
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(CardControlTest, ALevelNumberWithoutDefinitionLeavesTheControlIdle) {
  LoadScreen();
  StartLevel(9);
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_Start);
  EXPECT_FALSE(control->GetLevelDef());
  EXPECT_EQ(test::Found(control->FindWidget("cards"))->GetWidgets()->GetCount(), 0);
}

// The accuracy of the results, from hits and good cards shown.
class AccuracyProbe : public TControlCardHits {
 public:
  void Set(int32_t hits, int32_t shown) {
    Hits = hits;
    GoodCardsShown = shown;
  }
};

TEST(CardAccuracyTest, HitsOfGoodCardsShownRoundHalfToEven) {
  struct Case {
    int32_t hits, shown, accuracy;
  };
  const Case cases[] = {{7, 8, 88}, {5, 8, 62},  {1, 3, 33},  {2, 3, 67}, {8, 8, 100},
                        {0, 5, 0},  {0, 0, 100}, {1, 200, 0}, {1, 8, 12}};
  Ref<AccuracyProbe> probe = Create<AccuracyProbe>();
  for (const Case& c : cases) {
    probe->Set(c.hits, c.shown);
    EXPECT_EQ(probe->Accuracy(), c.accuracy) << c.hits << " of " << c.shown;
  }
}

TEST_F(CardControlTest, TrackedScenariosHoldTheEndUntilTheLastHasEnded) {
  LoadScreen();
  StartLevel(1);
  PlayFromStart();
  Ref<IParamCollection> params = CreateParamCollection();
  for (const char* name : {"1", "10"}) {
    params->SetValue("name", Variant(name));
    ASSERT_TRUE(control->RunScenario("scenario_flying_fish", params.get(), true));
  }
  params->SetValue("name", Variant("3"));
  ASSERT_TRUE(control->RunScenario("scenario_flying_fish", params.get(), false));
  // A name already running is refused and not tracked twice.
  params->SetValue("name", Variant("1"));
  EXPECT_FALSE(control->RunScenario("scenario_flying_fish", params.get(), true));
  EXPECT_EQ(control->GetPendingScenarios(), "fish_1;fish_10;");
  control->SetState(TCardGameState::cgs_WaitEnd);

  // Removed before its end, a scenario counts as ended on the next frame; the whole name is
  // matched.
  test::Found(control->FindWidget("scenario_group"))->GetWidgets()->Delete(Variant("fish_1"));
  Frames(1);
  EXPECT_EQ(control->GetPendingScenarios(), "fish_10;");
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_WaitEnd);
  test::Found(control->FindWidget("scenario_group/fish_10"))->SetDead(true);
  Frames(1);
  EXPECT_EQ(control->GetPendingScenarios(), "");
  EXPECT_EQ(control->GetState(), TCardGameState::cgs_EndRound);
  EXPECT_TRUE(Scenario("scenario_end_level"));
}

}  // namespace
}  // namespace zk::test::cards
