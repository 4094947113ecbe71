#include "game/pictures/diffs/diffs_control.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "tests/game/pictures/diffs/diffs_test_util.h"

namespace zk::test::diffs {
namespace {

void SendEvent(IGameScreenSlave* screen, IWidget* sender) {
  frame::SendEvent(screen, sender, 1);
}

// Screen points of the test level's patches (copies at (20, 100) and (420, 100)).
constexpr TPoint kPatchA{85, 215};   // "a" on the first copy
constexpr TPoint kPatchB{635, 315};  // "b" on the second copy
constexpr TPoint kPatchC{135, 125};  // "c" on the first copy, in its top band

std::string Text(IWidget* widget, const char* name) {
  return widget->GetProperty(name).ToString();
}

int32_t Count(IWidget* group) {
  return group->GetWidgets()->GetCount();
}

class DiffsControlTest : public DiffsTest {
 protected:
  void SetUp() override {
    DiffsTest::SetUp();
    LoadScreen();
  }
  Ref<IWidget> Scenario(const std::string& name) {
    return test::Found(control->FindWidget("scenario_group"))->GetWidgets()->GetWidgetByName(name);
  }
  // Frames until the find scenarios have reported.
  void Settle() { Frames(20); }
};

TEST_F(DiffsControlTest, BoardHoldsThePatchesOfEachCopyAndTheCounter) {
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);
  Ref<IWidget> first = Patches(1);
  Ref<IWidget> second = Patches(2);
  ASSERT_EQ(Count(first.get()), 2);
  ASSERT_EQ(Count(second.get()), 1);
  EXPECT_EQ(test::Found(first->GetWidgets()->GetWidgetByIndex(0))->GetName(), "a");
  EXPECT_EQ(test::Found(first->GetWidgets()->GetWidgetByIndex(1))->GetName(), "c");
  Ref<IWidget> b = test::Found(second->GetWidgets()->GetWidgetByIndex(0));
  EXPECT_EQ(b->GetName(), "b");
  EXPECT_EQ(b->GetAnchorLeft(), 200);
  EXPECT_EQ(b->GetWidth(), 30);
  Ref<IWidget> counter = control->FindWidget("group2/counter");
  EXPECT_EQ(Text(counter.get(), "value"), "0");
  EXPECT_EQ(Text(counter.get(), "total_value"), "3");
  EXPECT_TRUE(test::Found(control->FindWidget("group1/timer"))->GetPaused());
  // No click counts before play.
  Click(kPatchA.X, kPatchA.Y);
  EXPECT_FALSE(Scenario("find_a"));
  PlayFromStart();
  EXPECT_FALSE(test::Found(control->FindWidget("group1/timer"))->GetPaused());
  EXPECT_EQ(game->ProfileValue("show_diffs_help"), "yes");
}

TEST_F(DiffsControlTest, ClicksFindPatchesDirectlyOrAtTheTwinPointAndTheLastOneEndsTheLevel) {
  StartLevel(1);
  PlayFromStart();
  Ref<IWidget> counter = control->FindWidget("group2/counter");

  // On the second copy at the twin point of "a": found, counted when its scenario reports.
  Click(kPatchA.X + 400, kPatchA.Y);
  ASSERT_TRUE(Scenario("find_a"));
  EXPECT_EQ(Text(Scenario("find_a").get(), "diff_name"), "group1/diffs/a");
  EXPECT_EQ(control->GetDiffsFound(), 0);
  Settle();
  EXPECT_EQ(control->GetDiffsFound(), 1);
  EXPECT_EQ(Text(counter.get(), "value"), "1");
  EXPECT_EQ(Count(Patches(1).get()), 1);

  // A wrong click starts nothing; the twin point of "c" lies in the band, so not tried.
  Click(300, 560);
  Click(kPatchC.X + 400, kPatchC.Y);
  EXPECT_EQ(Count(control->FindWidget("scenario_group").get()), 0);

  // On the first copy at the twin point of "b".
  Click(kPatchB.X - 400, kPatchB.Y);
  EXPECT_TRUE(Scenario("find_b"));
  Settle();
  EXPECT_EQ(control->GetDiffsFound(), 2);

  // "c" directly, in the band: found. The level ends with the third report.
  Frames(100);  // a second of play
  Click(kPatchC.X, kPatchC.Y);
  EXPECT_EQ(StatShows(), 0);
  Frames(60);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Completing);
  ASSERT_EQ(StatShows(), 1);
  Ref<IParamCollection> results = Results();
  EXPECT_EQ(frame::ParamsText(results.get()),
            "level_time=" + Text(control->FindWidget("group1/timer").get(), "time_string") +
                "\nlevel_time_in_sec=1\nlevel_cup_time=60\nlevel_hints_used=0\n"
                "level_tips=Look at the reeds\n");
}

TEST_F(DiffsControlTest, APatchIsCountedOnceHoweverOftenItIsClicked) {
  StartLevel(1);
  PlayFromStart();
  // Twice while it fades: its scenario runs already.
  Click(kPatchA.X, kPatchA.Y);
  Click(kPatchA.X, kPatchA.Y);
  // Once more after its scenario ended but before the patch left its group.
  while (control->GetDiffsFound() == 0) Frames(1);
  Ref<IWidget> a = Patches(1)->GetWidgets()->GetWidgetByName("a");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->GetDead());
  Click(kPatchA.X, kPatchA.Y);
  Settle();
  EXPECT_EQ(control->GetDiffsFound(), 1);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Playing);
}

TEST_F(DiffsControlTest, TheCountEndsTheLevelWhateverTheNumberOfPatches) {
  StartLevel(2);  // "diffs_cnt" 2 of three patches; "b" on the second copy by "g2"
  ASSERT_EQ(Count(Patches(2).get()), 1);
  PlayFromStart();
  Click(kPatchA.X, kPatchA.Y);
  Click(kPatchB.X, kPatchB.Y);
  Frames(60);
  EXPECT_EQ(StatShows(), 1);
  EXPECT_EQ(Count(Patches(1).get()), 1);  // "c" was never found
}

TEST_F(DiffsControlTest, HintFlashesARemainingPatchOnceAndSkipReportsIt) {
  StartLevel(1);
  PlayFromStart();
  Click(kPatchA.X, kPatchA.Y);
  Settle();
  Frames(10);
  // Two remain: "c" (first copy) then "b" (second copy), in that order.
  SeedRandom(11);
  const int32_t k = RandomInt(2);
  SeedRandom(11);
  SendEvent(screen.get(), Window("button_hint").get());
  Ref<IWidget> c = Patches(1)->GetWidgets()->GetWidgetByName("c");
  Ref<IWidget> b = test::Found(Patches(2)->GetWidgets()->GetWidgetByName("b"));
  EXPECT_EQ(c->GetProperty("currenttime").ToInt() == 0, k == 0);
  EXPECT_EQ(b->GetProperty("currenttime").ToInt() == 0, k == 1);
  EXPECT_EQ(control->GetHintsUsed(), 1);
  EXPECT_FALSE(test::Found(Window("button_hint"))->GetEnabled());
  // Outside play a hint does nothing.
  control->OnCommand(cmdSkipLevel, nullptr);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Completing);
  EXPECT_TRUE(test::Found(Window("button_hint"))->GetEnabled());
  control->OnCommand(cmdUseHint, nullptr);
  EXPECT_EQ(control->GetHintsUsed(), 1);
  Frames(60);
  ASSERT_EQ(StatShows(), 1);
  Ref<IParamCollection> results = Results();
  EXPECT_EQ(results->GetValue("level_hints_used", Variant()).ToInt(), 1);
  EXPECT_EQ(results->GetValue("skipped", Variant()).ToString(), "yes");
  EXPECT_EQ(results->GetValue("level_time_in_sec", Variant()).ToInt(), 0);
}

TEST_F(DiffsControlTest, SecondCursorShowsTheTwinPoint) {
  StartLevel(1);
  Ref<IWidget> cursor = test::Found(control->FindWidget("second_cursor"));
  game->engine->mouse = {100, 300};
  Frames(1);
  EXPECT_FALSE(cursor->GetVisible());  // not yet playing
  PlayFromStart();
  EXPECT_EQ(control->GetHotSpot(), (TPoint{0, 0}));
  struct Case {
    TPoint mouse;
    bool shown;
    TPoint at;
  };
  const Case cases[] = {
      {{100, 300}, true, {500, 300}},  // first copy: mirrored onto the second
      {{500, 145}, true, {100, 145}},  // second copy, the band's lower edge
      {{500, 144}, false, {}},         // inside the band
      {{400, 300}, false, {}},         // between the copies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mouse.X) + "," + std::to_string(c.mouse.Y));
    game->engine->mouse = c.mouse;
    Frames(1);
    EXPECT_EQ(cursor->GetVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(cursor->GetAnchorLeft(), c.at.X);
      EXPECT_EQ(cursor->GetAnchorTop(), c.at.Y);
    }
  }
}

TEST_F(DiffsControlTest, ANewStartClearsTheLastLevel) {
  StartLevel(1);
  PlayFromStart();
  Click(kPatchA.X, kPatchA.Y);
  Settle();
  SendEvent(screen.get(), Window("button_hint").get());
  Click(kPatchB.X, kPatchB.Y);  // its scenario still runs at the new start
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("level", Variant(int32_t{1}));
  control->OnCommand(cmdStartLevel, params.get());
  EXPECT_FALSE(Scenario("find_b"));
  EXPECT_EQ(Count(Patches(1).get()), 2);
  EXPECT_EQ(Count(Patches(2).get()), 1);
  EXPECT_EQ(Text(control->FindWidget("group2/counter").get(), "value"), "0");
  EXPECT_EQ(control->GetHintsUsed(), 0);
  EXPECT_TRUE(test::Found(Window("button_hint"))->GetEnabled());
  PlayFromStart();
  EXPECT_EQ(control->GetDiffsFound(), 0);
}

TEST_F(DiffsControlTest, ALevelWithNothingToFindIsPlayedUntilSkipped) {
  // "diffs_cnt" missing and nothing to find: play goes on until the player skips.
  StartLevel(3);
  EXPECT_EQ(control->GetDiffsTotal(), 0);
  PlayFromStart();
  Frames(100);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Playing);
  EXPECT_EQ(StatShows(), 0);
  control->OnCommand(cmdUseHint, nullptr);  // nothing remains to point at
  EXPECT_EQ(control->GetHintsUsed(), 0);
  SendEvent(screen.get(), Window("button_skip").get());
  Frames(60);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(Results()->GetValue("skipped", Variant()).ToString(), "yes");
}

TEST_F(DiffsControlTest, ACountOfZeroIsReachedByTheFirstDifferenceFound) {
  StartLevel(4);
  PlayFromStart();
  Frames(20);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Playing);
  Click(kPatchA.X, kPatchA.Y);
  Frames(60);
  EXPECT_EQ(control->GetDiffsFound(), 1);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(Results()->GetValue("skipped", Variant("no")).ToString(), "no");
}

}  // namespace
}  // namespace zk::test::diffs
