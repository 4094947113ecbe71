/*
 * Tests the sequence control, which shows its child widgets one at a time. LoadSequence loads a
 * "logos" sequence control holding the given number of 10 by 10 slides into the fake screen.
 * Showing lists the visible slides by joining their names. Before the first update no slide is
 * visible and the step is -1. Slides advance on each "step_duration_time" milliseconds of updates
 * and on mouse clicks. Once the last slide has had its time, every update sends event 10 from the
 * control and the last slide stays.
 */
#include "shell/controls/sequence_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

class SequenceTest : public ControlTest {
 protected:
  Ref<TSequenceControl> LoadSequence(const std::string& attributes, int slides) {
    std::string children;
    for (int i = 0; i < slides; ++i) {
      children += R"(<widget type="rect_widget" name="slide)" + std::to_string(i) +
                  R"(" width="10" height="10" visible="yes"/>)";
    }
    screen->Load(Window(R"(<widget type="SequenceControl" name="logos" width="100"
                                   height="100" visible="yes" mousestop="yes" )" +
                        attributes + "><widgets>" + children + "</widgets></widget>"));
    return Query<TSequenceControl>(screen->FindWidget("logos"));
  }
  // The names of the visible slides.
  std::string Showing(int slides) {
    std::string names;
    for (int i = 0; i < slides; ++i) {
      if (test::Found(screen->FindWidget("logos/slide" + std::to_string(i)))->GetVisible()) {
        names += "slide" + std::to_string(i);
      }
    }
    return names;
  }
};

TEST_F(SequenceTest, StepsAdvanceOnTheClockAndTheEndRepeatsEventTen) {
  Ref<TSequenceControl> s = LoadSequence(R"(step_duration_time="2000")", 3);
  ASSERT_TRUE(s);
  EXPECT_EQ(Showing(3), "");
  EXPECT_EQ(s->GetCurrentStep(), -1);
  screen->Update(0);
  EXPECT_EQ(Showing(3), "slide0");
  std::vector<std::pair<int32_t, std::string>> seen;
  // Sixty-five updates of 100 ms each, sampled just before and at each 2000 ms boundary. Slide1
  // shows at 2000 and slide2 at 4000. At 6000, slide2 has had its 2000 ms, and that update sends
  // the first event 10.
  for (int32_t t = 100; t <= 6500; t += 100) {
    screen->Update(100);
    if (t == 1900 || t == 2000 || t == 3900 || t == 4000 || t == 5900 || t == 6000) {
      seen.push_back({t, Showing(3) + " " + std::to_string(screen->events.size())});
    }
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, std::string>>{{1900, "slide0 0"},
                                                                {2000, "slide1 0"},
                                                                {3900, "slide1 0"},
                                                                {4000, "slide2 0"},
                                                                {5900, "slide2 0"},
                                                                {6000, "slide2 1"}}));
  // Every update after the end sends the event again; the last slide stays.
  EXPECT_EQ(screen->events.size(), 6u);
  EXPECT_EQ(screen->events[0].code, 10);
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(s.get()));
  EXPECT_EQ(Showing(3), "slide2");
}

TEST_F(SequenceTest, AnyButtonAdvancesAndRestartsTheClock) {
  Ref<TSequenceControl> s = LoadSequence(R"(step_duration_time="2000")", 3);
  screen->Update(0);
  screen->Update(1500);
  // A click switches to slide1 and sets the clock back to 0, so the next 1500 ms, 3000 ms after
  // slide1 first showed, do not advance it.
  screen->Mouse(17, 50, 50);  // right button
  EXPECT_EQ(Showing(3), "slide1");
  EXPECT_EQ(s->GetProperty("currenttime").ToInt(), 0);
  screen->Update(1500);
  EXPECT_EQ(Showing(3), "slide1");
  // Of codes 11, 12 and 13, only 11 advances. Had another advanced past slide2, event 10 would
  // already have been sent, yet the one event expected comes from the click below.
  screen->Mouse(11, 50, 50);
  screen->Mouse(12, 50, 50);
  screen->Mouse(13, 50, 50);  // the second press of a double click does not advance
  EXPECT_EQ(Showing(3), "slide2");
  screen->Mouse(11, 50, 50);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{10});
}

TEST_F(SequenceTest, WithoutDurationOnlyClicksAdvance) {
  Ref<TSequenceControl> s = LoadSequence("", 2);
  screen->Update(0);
  // With no duration, even 100000 ms does not advance. The duration is saved as 0, and each click
  // on the last slide sends event 10.
  screen->Update(100000);
  EXPECT_EQ(Showing(2), "slide0");
  screen->Mouse(11, 5, 5);
  EXPECT_EQ(Showing(2), "slide1");
  screen->Mouse(11, 5, 5);
  screen->Mouse(11, 5, 5);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{10, 10}));
  EXPECT_NE(SavedXml(s).find(R"(step_duration_time="0")"), std::string::npos);
}

TEST_F(SequenceTest, NoChildrenSendsTheEndOnEveryUpdateAndANegativeClockDelays) {
  LoadSequence(R"(step_duration_time="500")", 0);
  // With no slides there is nothing to show, so two updates and a click give three events 10.
  screen->Update(10);
  screen->Update(10);
  screen->Mouse(11, 5, 5);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{10, 10, 10}));

  // A fresh fake screen, so the second sequence and its events start without the first one's.
  screen = Create<TFakeScreen>();
  Ref<TSequenceControl> s = LoadSequence("", 2);
  // With the clock at -300, a 200 ms update leaves it at -100 and no slide shows. The next 100 ms
  // bring it to 0 and slide0 appears. This sequence has no duration, so it stays on slide0.
  s->SetProperty("currenttime", Variant(int32_t{-300}));
  screen->Update(200);
  EXPECT_EQ(Showing(2), "");
  screen->Update(100);
  EXPECT_EQ(Showing(2), "slide0");
}

}  // namespace
}  // namespace zk::test
