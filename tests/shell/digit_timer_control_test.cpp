/*
 * Tests the digit timer control by loading it into a test screen with three text children ("min",
 * "sec", "delimiter") and one sound, then driving it through property sets and screen updates.
 * Each test first sets "currenttime" and then advances time with screen->Update. It reads back the
 * children's texts, properties such as "time_in_sec" and "time_string", and the sounds the fake
 * engine recorded. The cases cover how the shown time rounds, how long a shown time stays still,
 * pausing, running up to a new value, countdown warnings, the effect that restarts the children,
 * negative time and values that cannot be converted.
 */
#include "shell/controls/digit_timer_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

class DigitTimerTest : public ControlTest {
 protected:
  // The attributes are spliced into the timer's opening tag, and the children replace the default
  // three text widgets, so a test can pass a single child to check that absent ones are skipped.
  // The only sound, "sound_timer_effect", is what the effect and the countdown warnings play;
  // tests count its entries in screen->engine->sounds.
  Ref<TDigitTimerControl> LoadTimer(const std::string& attributes = "",
                                    const std::string& children = R"(
        <widget type="text_widget" name="min" visible="yes"/>
        <widget type="text_widget" name="sec" visible="yes"/>
        <widget type="text_widget" name="delimiter" visible="yes"/>)") {
    screen->Load(Window(R"(<widget type="DigitTimerControl" name="timer" visible="yes" )" +
                        attributes + "><widgets>" + children +
                        R"(</widgets><sounds><sound name="sound_timer_effect"
                            resourcename="beep"/></sounds></widget>)"));
    return Query<TDigitTimerControl>(screen->FindWidget("timer"));
  }
  std::string Text(const std::string& child) {
    return test::Found(screen->FindWidget("timer/" + child))->GetProperty("text").ToString();
  }
  // Advances the screen in steps of 10 ms until the timer shows Ms.
  void RunTo(const Ref<TDigitTimerControl>& t, int32_t ms) {
    // The cap of 100000 steps bounds the run at 1000 s of screen time, so a target the timer never
    // hits fails the assertion instead of hanging. The target must be reachable in 10 ms steps
    // from the current value: for example, 1490 is reached from 0 after 149 updates.
    for (int i = 0; i < 100000 && t->GetCurrentValue() != ms; ++i) screen->Update(10);
    ASSERT_EQ(t->GetCurrentValue(), ms);
  }
};

TEST_F(DigitTimerTest, CountsUpAndShowsRoundedMinutesAndSeconds) {
  Ref<TDigitTimerControl> t = LoadTimer();
  ASSERT_TRUE(t);
  t->SetProperty("currenttime", Variant(int32_t{0}));
  EXPECT_EQ(Text("min"), "0:00");
  RunTo(t, 1490);
  // At 1490 ms "min" still shows the second rounded down, and one 10 ms step later, at 1500, it
  // rounds up to "0:02". "time_in_sec" truncates instead, so it stays 1 until exactly 2000.
  EXPECT_EQ(Text("min"), "0:01");
  EXPECT_EQ(Text("sec"), "01");
  EXPECT_EQ(t->GetProperty("time_in_sec").ToInt(), 1);
  screen->Update(10);
  EXPECT_EQ(Text("min"), "0:02");  // 1.5 s round to 2
  EXPECT_EQ(t->GetProperty("time_in_sec").ToInt(), 1);
  RunTo(t, 1990);
  EXPECT_EQ(t->GetProperty("time_in_sec").ToInt(), 1);
  screen->Update(10);
  EXPECT_EQ(t->GetProperty("time_in_sec").ToInt(), 2);
  EXPECT_EQ(t->GetProperty("current_value").ToInt(), 2000);

  struct Case {
    int32_t ms;
    std::string min, sec, time_string;
  };
  // 59500 ms rounds up to 60 s and shows as "1:00". Minutes are not wrapped at an hour, so 3725000
  // ms, which is 3725 s, shows as "62:05". "time_string" puts spaces around the colon and ends
  // with a space.
  for (const Case& k : std::vector<Case>{{59500, "1:00", "00", "1 : 00 "},
                                         {65000, "1:05", "05", "1 : 05 "},
                                         {600000, "10:00", "00", "10 : 00 "},
                                         {3725000, "62:05", "05", "62 : 05 "},
                                         {70400, "1:10", "10", "1 : 10 "}}) {
    t->SetProperty("currenttime", Variant(k.ms));
    EXPECT_EQ(Text("min"), k.min) << k.ms;
    EXPECT_EQ(Text("sec"), k.sec) << k.ms;
    EXPECT_EQ(t->GetProperty("time_string").ToString(), k.time_string) << k.ms;
  }
}

// Counting up, the timer tells how long it shows the same time: an update one millisecond
// shorter changes nothing shown, the next millisecond shows the new second, and the whole time
// in one update ends where steps of 10 ms end. Running up to a value or counting down, it does
// not tell (0).
TEST_F(DigitTimerTest, TellsHowLongItShowsTheSameTime) {
  for (int32_t start : {0, 10, 1200, 1490, 2400, 2500, 59400, 3725000}) {
    SCOPED_TRACE(start);
    Ref<TDigitTimerControl> t = LoadTimer();
    t->SetProperty("currenttime", Variant(start));
    // StillFor is the number of milliseconds until the text of "min" changes. Starting at 1490 the
    // text flips at 1500, so a single update of still - 1 must leave it and one more millisecond
    // must change it.
    const int32_t still = t->StillFor();
    ASSERT_GT(still, 0);
    ASSERT_LE(still, 1001);
    const std::string shown = Text("min");
    screen->Update(still - 1);
    EXPECT_EQ(Text("min"), shown);
    screen->Update(1);
    EXPECT_NE(Text("min"), shown);
    const std::string after = Text("min");
    // The same time in steps of at most 10 ms.
    Ref<TDigitTimerControl> stepped = LoadTimer();
    stepped->SetProperty("currenttime", Variant(start));
    // Replays the same span as 10 ms steps plus a shorter last one. For example, a span of 505
    // would run as fifty updates of 10 and one of 5, and the stepped timer must end on the same
    // text and at start + still.
    for (int32_t left = still; left > 0; left -= 10) screen->Update(std::min(left, 10));
    EXPECT_EQ(Text("min"), after);
    EXPECT_EQ(stepped->GetCurrentValue(), start + still);
  }
  Ref<TDigitTimerControl> t = LoadTimer();
  t->SetProperty("currenttime", Variant(int32_t{1000}));
  // A value above the current time starts a run-up, during which StillFor reports 0.
  t->SetProperty("value", Variant(int32_t{5000}));
  EXPECT_EQ(t->StillFor(), 0);  // running up to the value
  Ref<TDigitTimerControl> down = LoadTimer(R"(countdown="yes")");
  down->SetProperty("currenttime", Variant(int32_t{90000}));
  EXPECT_EQ(down->StillFor(), 0);
}

TEST_F(DigitTimerTest, PausedTimerStandsStill) {
  Ref<TDigitTimerControl> t = LoadTimer();
  t->SetProperty("currenttime", Variant(int32_t{0}));
  // While paused, a 500 ms update leaves the value at 0. After resuming, the same update adds the
  // full 500.
  t->SetPaused(true);
  screen->Update(500);
  EXPECT_EQ(t->GetCurrentValue(), 0);
  t->SetPaused(false);
  screen->Update(500);
  EXPECT_EQ(t->GetCurrentValue(), 500);
}

TEST_F(DigitTimerTest, NewValueRunsUpWithinASecondWithoutCountingRealTime) {
  Ref<TDigitTimerControl> t = LoadTimer();
  t->SetProperty("currenttime", Variant(int32_t{5000}));
  // The target is 35000, so 30000 ms must be covered. Each 10 ms update adds exactly 300 instead
  // of 310, so the run-up takes 100 updates and real time does not count during it.
  t->SetProperty("value", Variant(t->GetProperty("current_value").ToInt() + 30000));
  // Setting play_effect plays "sound_timer_effect" at once, before any update.
  t->SetProperty("play_effect", Variant(true));
  EXPECT_EQ(screen->engine->sounds, std::vector<std::string>{"sound_timer_effect"});
  for (int i = 1; i <= 100; ++i) {
    screen->Update(10);
    ASSERT_EQ(t->GetCurrentValue(), 5000 + 300 * i) << i;
  }
  EXPECT_FALSE(t->GetCatchingUp());
  EXPECT_EQ(Text("min"), "0:35");
  screen->Update(10);
  // Once the value is reached, catching up ends and normal counting adds 10 per 10 ms step, giving
  // 35010.
  EXPECT_EQ(t->GetCurrentValue(), 35010);  // counting goes on after the run-up

  // A value below the time shown is taken on the first step.
  t->SetProperty("value", Variant(int32_t{1000}));
  screen->Update(10);
  EXPECT_EQ(t->GetCurrentValue(), 1000);
  EXPECT_FALSE(t->GetCatchingUp());
}

TEST_F(DigitTimerTest, SettingTheTimeEndsARunUp) {
  Ref<TDigitTimerControl> t = LoadTimer();
  t->SetProperty("currenttime", Variant(int32_t{0}));
  t->SetProperty("value", Variant(int32_t{30000}));
  screen->Update(10);
  EXPECT_TRUE(t->GetCatchingUp());
  // Setting the time directly ends the run-up, so the next 10 ms step counts normally from 100 to
  // 110.
  t->SetProperty("currenttime", Variant(int32_t{100}));
  EXPECT_FALSE(t->GetCatchingUp());
  screen->Update(10);
  EXPECT_EQ(t->GetCurrentValue(), 110);

  // A step of 0 ms during a run-up changes nothing.
  t->SetProperty("value", Variant(int32_t{9000}));
  screen->Update(0);
  EXPECT_TRUE(t->GetCatchingUp());
  EXPECT_EQ(t->GetCurrentValue(), 110);
}

TEST_F(DigitTimerTest, CountdownWarnsAtShorteningIntervalsAndStopsAtZero) {
  // The countdown runs from 65000 ms in 7000 steps of 10 ms, which is 70 s of screen time, more
  // than enough to reach 0, where it stops.
  Ref<TDigitTimerControl> t = LoadTimer(R"(countdown="yes")");
  ASSERT_TRUE(t->GetCountdown());
  t->SetProperty("currenttime", Variant(int32_t{65000}));
  std::vector<int32_t> warnings;
  size_t played = 0;
  for (int i = 0; i < 7000; ++i) {
    screen->Update(10);
    if (screen->engine->sounds.size() != played) {
      played = screen->engine->sounds.size();
      warnings.push_back(t->GetCurrentValue());
    }
  }
  // The first warning comes on the first step below 60 s, then below 30, 20 and 10 s, and after
  // that every 2 s. Each value ends in 990 because warnings are taken right after the 10 ms step
  // that crosses each mark.
  EXPECT_EQ(warnings, (std::vector<int32_t>{59990, 29990, 19990, 9990, 7990, 5990, 3990, 1990}));
  EXPECT_EQ(t->GetCurrentValue(), 0);
  EXPECT_EQ(t->GetProperty("time_string").ToString(), "0 : 00 ");

  // Started below a minute, the first warning plays at once, the next 30 s later.
  screen->engine->sounds.clear();
  t->SetProperty("currenttime", Variant(int32_t{45000}));
  EXPECT_EQ(screen->engine->sounds.size(), 1u);
  // 45000 minus 30000 is 15000, so 15010 is the last step before the second warning.
  RunTo(t, 15010);
  EXPECT_EQ(screen->engine->sounds.size(), 1u);
  screen->Update(10);
  EXPECT_EQ(screen->engine->sounds.size(), 2u);
}

TEST_F(DigitTimerTest, EffectRestartsTheChildrenForAnyValueAndTheTimeStopsIt) {
  Ref<TDigitTimerControl> t = LoadTimer();
  Ref<IWidget> sec = test::Found(screen->FindWidget("timer/sec"));
  // Setting the time pauses the children, which the "sec" child shows.
  t->SetProperty("currenttime", Variant(int32_t{0}));
  EXPECT_TRUE(sec->GetPaused());
  // Even a false play_effect unpauses the children and plays the sound.
  t->SetProperty("play_effect", Variant(false));
  EXPECT_FALSE(sec->GetPaused());
  EXPECT_EQ(screen->engine->sounds.size(), 1u);
  t->SetProperty("currenttime", Variant(int32_t{0}));
  EXPECT_TRUE(sec->GetPaused());
}

TEST_F(DigitTimerTest, NegativeTimeLeavesTheTextsAndMissingChildrenAreSkipped) {
  Ref<TDigitTimerControl> t = LoadTimer();
  t->SetProperty("currenttime", Variant(int32_t{3000}));
  // A negative time keeps the texts of the last valid time, 3 s, but the value itself becomes
  // -5000 and counts up from there by 10 per step.
  t->SetProperty("currenttime", Variant(int32_t{-5000}));
  EXPECT_EQ(Text("min"), "0:03");
  EXPECT_EQ(t->GetProperty("time_string").ToString(), "0 : 03 ");
  screen->Update(10);
  EXPECT_EQ(t->GetCurrentValue(), -4990);

  screen = Create<TFakeScreen>();
  // Only "min" is given here, and it is not marked visible. The test checks that the step neither
  // fails on the absent children nor writes to "min", while the countdown clamps the value to 0
  // and "time_string" follows it.
  t = LoadTimer(R"(countdown="yes")", R"(<widget type="text_widget" name="min"/>)");
  t->SetProperty("currenttime", Variant(int32_t{-5000}));
  t->SetProperty("play_effect", Variant(true));
  screen->Update(10);
  EXPECT_EQ(t->GetCurrentValue(), 0);
  EXPECT_EQ(test::Found(screen->FindWidget("timer/min"))->GetProperty("text").ToString(), "");
  EXPECT_EQ(t->GetProperty("time_string").ToString(), "0 : 00 ");
}

TEST_F(DigitTimerTest, UnconvertibleValuesAreIgnored) {
  Ref<TDigitTimerControl> t = LoadTimer();
  t->SetProperty("currenttime", Variant(int32_t{2000}));
  // A string that is not a number starts no run-up.
  t->SetProperty("value", Variant("soon"));
  EXPECT_FALSE(t->GetCatchingUp());
  // A time that is not a number leaves the value at 2000.
  t->SetProperty("currenttime", Variant("later"));
  EXPECT_EQ(t->GetCurrentValue(), 2000);
}

}  // namespace
}  // namespace zk::test
