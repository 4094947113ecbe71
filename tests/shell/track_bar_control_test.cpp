/*
 * Tests the track bar control. Its position is limited to min..max and rounded to the nearest
 * multiple of frequency. The slider widget is placed at (position − min) × travel / (max − min)
 * along the bar, where travel is the bar's length minus the slider's. Every change of position
 * reports code 3 to the screen. Mouse drags use screen capture and the grab offset, keys act
 * according to the vertical setting, and the saved markup writes back the normalized limits.
 */
#include "shell/controls/track_bar_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"

namespace zk::test {
namespace {

class TrackBarTest : public ControlTest {
 protected:
  // A horizontal bar at (10, 10), 210 x 20, with a slider 10 wide: 200 pixels of travel.
  Ref<TTrackBarControl> LoadBar(const std::string& attributes, bool slider = true) {
    // With slider set to false the bar has no "image_slider" child at all.
    const std::string slider_xml =
        slider ? R"(<widget type="group_widget" name="image_slider" visible="yes"><widgets>
                      <widget type="rect_widget" name="image_slidernormal" width="10"
                              height="20" visible="yes"/>
                      <widget type="rect_widget" name="image_sliderselected" width="10"
                              height="20"/></widgets></widget>)"
               : "";
    screen->Load(Window(R"(<widget type="TrackBarControl" name="trackbar_soundvolume"
                                   anchor_left="10" anchor_top="10" width="210" height="20"
                                   visible="yes" mousestop="yes" enabled="yes" tabstop="yes" )" +
                        attributes + "><widgets>" + slider_xml + "</widgets></widget>"));
    return Query<TTrackBarControl>(screen->FindWidget("trackbar_soundvolume"));
  }
  Ref<IWidget> Slider() { return screen->FindWidget("trackbar_soundvolume/image_slider"); }
  // The selected image is visible only while the slider is being dragged.
  bool Selected() {
    return screen->FindWidget("trackbar_soundvolume/image_slider/image_sliderselected")
        ->GetVisible();
  }
};

TEST_F(TrackBarTest, PositionIsLimitedOrSnappedAndEveryChangeReports) {
  Ref<TTrackBarControl> t = LoadBar(R"(min="0" max="100" frequency="10")");
  ASSERT_TRUE(t);
  struct Case {
    int32_t set, stored;
    double slider;
  };
  // Ties go to the even step: 4.5 steps gives 40, 5.5 gives 60 and 3.5 gives 40. Values outside
  // the range are limited: -3 gives 0 and 250 gives 100. The slider sits at stored × 200 / 100, so
  // 60 puts it at 120.
  for (const Case& k : {Case{44, 40, 80.0}, Case{45, 40, 80.0}, Case{55, 60, 120.0},
                        Case{-3, 0, 0.0}, Case{250, 100, 200.0}, Case{35, 40, 80.0}}) {
    t->SetProperty("position", Variant(k.set));
    EXPECT_EQ(t->GetProperty("position").ToInt(), k.stored) << k.set;
    EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), k.slider) << k.set;
  }
  // 44 -> 40 (a change from 0), 45 -> 40 (none), 55, -3, 250, 35.
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{3, 3, 3, 3, 3}));
  // The sender of each report is the bar itself.
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(t.get()));

  // A value that is not a number leaves the position at 40.
  t->SetProperty("position", Variant("loud"));
  EXPECT_EQ(t->GetPosition(), 40);
}

TEST_F(TrackBarTest, SnappedValueIsNotLimitedAgainAndTheSliderOffsetStaysUnrounded) {
  Ref<TTrackBarControl> t = LoadBar(R"(min="5" max="100" frequency="10")");
  // 5 is half a step, which goes to the even step 0. That 0 is not raised back to min, so the
  // slider offset becomes negative: -5 × 200 / 95 ≈ -10.53, left unrounded.
  t->SetProperty("position", Variant(int32_t{5}));
  EXPECT_EQ(t->GetPosition(), 0);
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), (0 - 5) * 200 / 95.0);

  // Limits changed by property move nothing until the next position.
  t->SetProperty("max", Variant(int32_t{200}));
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), (0 - 5) * 200 / 95.0);
  // A frequency of 0 is stored as 1.
  t->SetProperty("frequency", Variant(int32_t{0}));
  EXPECT_EQ(t->GetFrequency(), 1);
  // With a step of 1, the value 105 stays 105 and now uses the new max of 200: (105 − 5) × 200 /
  // 195.
  t->SetProperty("position", Variant(int32_t{105}));
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), (105 - 5) * 200 / 195.0);
}

TEST_F(TrackBarTest, DraggingTheSliderMovesThePositionInStepsAndTheSliderSmoothly) {
  Ref<TTrackBarControl> t = LoadBar(R"(min="0" max="100" frequency="10")");
  t->SetProperty("position", Variant(int32_t{50}));  // slider at 100..110, screen 110..120
  screen->events.clear();

  // In the harness, 11 presses, 10 moves and 12 releases. This press at x 50 lands on the bar but
  // misses the slider, which is at screen x 110..120.
  EXPECT_FALSE(screen->Mouse(11, 50, 20));  // on the bar, off the slider
  EXPECT_FALSE(t->GetDragging());
  // The press at x 113 is 3 pixels into the slider. That grab offset is subtracted on every move,
  // so x 140 puts the slider at 140 − 10 − 3 = 127.
  EXPECT_TRUE(screen->Mouse(11, 113, 20));  // 3 pixels into the slider
  EXPECT_EQ(screen->capture, Ref<IWidget>(t));
  EXPECT_TRUE(Selected());
  EXPECT_FALSE(screen->focus);  // a press takes no focus

  screen->Mouse(10, 140, 20, 1);  // slider to 127: value 63.5 snaps to 60
  EXPECT_EQ(t->GetPosition(), 60);
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), 127.0);
  // The slider is limited to the 200 pixels of travel, which gives the maximum value of 100.
  screen->Mouse(10, 500, 90, 1);  // far outside: the end of the travel
  EXPECT_EQ(t->GetPosition(), 100);
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), 200.0);
  screen->Mouse(10, 42, 0, 1);  // slider to 29: 14.5 snaps to 10
  // Releasing ends the drag without moving the slider to the spot of the snapped value, which
  // would be 20.
  EXPECT_TRUE(screen->Mouse(12, 42, 0));
  EXPECT_EQ(t->GetPosition(), 10);
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), 29.0);  // stays where the pointer left it
  EXPECT_FALSE(screen->capture);
  EXPECT_FALSE(Selected());
  // Each of the three moves changed the position (to 60, 100 and 10), so there are three reports.
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{3, 3, 3}));

  // A move without a drag does nothing.
  EXPECT_FALSE(t->MouseMove(200, 20, 0));
}

TEST_F(TrackBarTest, EqualLimitsNeverMoveTheSlider) {
  // With min equal to max the range is zero, so the slider offset stays at 0 whatever the
  // position.
  Ref<TTrackBarControl> t = LoadBar(R"(min="7" max="7" frequency="5")");
  t->SetProperty("position", Variant(int32_t{7}));
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), 0.0);
  // A press at x 12 hits the slider, which occupies screen x 10..20.
  screen->Mouse(11, 12, 20);
  screen->Mouse(10, 150, 20, 1);
  // 7 / 5 is 1.4 steps, which rounds to 5.
  EXPECT_EQ(t->GetPosition(), 5);  // min snapped to the step
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorLeft(), 0.0);
  screen->Mouse(12, 150, 20);
}

TEST_F(TrackBarTest, KeysFollowTheOrientation) {
  Ref<TTrackBarControl> t = LoadBar(R"(min="0" max="30" frequency="10")");
  screen->SetFocus(t.get());
  // Key 29 moves the position up one step (0 to 10), key 4 jumps to max, key 28 moves down one
  // step and key 1 jumps to min.
  EXPECT_TRUE(screen->Key(1, 29));
  EXPECT_EQ(t->GetPosition(), 10);
  EXPECT_FALSE(screen->Key(1, 31));  // down is not a horizontal key
  EXPECT_TRUE(screen->Key(1, 4));
  EXPECT_EQ(t->GetPosition(), 30);
  EXPECT_FALSE(screen->Key(1, 29));  // at the end
  EXPECT_TRUE(screen->Key(1, 28));
  EXPECT_TRUE(screen->Key(1, 1));
  EXPECT_EQ(t->GetPosition(), 0);
  EXPECT_FALSE(screen->Key(2, 29));  // key up

  // When vertical, key 29 is no longer handled and key 31 moves the position up one step.
  t->SetProperty("vertical", Variant(true));
  EXPECT_FALSE(screen->Key(1, 29));
  EXPECT_TRUE(screen->Key(1, 31));
  EXPECT_EQ(t->GetPosition(), 10);
  // The vertical travel is zero, because the bar and the slider are both 20 high.
  EXPECT_DOUBLE_EQ(Slider()->GetAnchorTop(), 10 * 0 / 30.0);  // no travel: 20 - 20
  // The five reports are for 10, 30, 20, 0 and 10.
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{3, 3, 3, 3, 3}));

  // Disabling the bar also removes it from the tab order.
  t->SetEnabled(false);
  EXPECT_FALSE(t->GetTabStop());
}

TEST_F(TrackBarTest, WithoutASliderOnlyTheMouseIsIgnored) {
  Ref<TTrackBarControl> t = LoadBar(R"(min="0" max="10")", false);
  // Without a slider the mouse press is not handled, while the keys still work.
  EXPECT_FALSE(screen->Mouse(11, 12, 20));
  t->SetProperty("position", Variant(int32_t{4}));
  screen->SetFocus(t.get());
  screen->Key(1, 29);
  // With no frequency given the step is 1, so key 29 moves the position from 4 to 5.
  EXPECT_EQ(t->GetPosition(), 5);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{3, 3}));
  t->SetProperty("slidervisible", Variant(false));  // a plain extra name without a slider
  EXPECT_TRUE(t->GetProperty("slidervisible").IsNull());
}

TEST_F(TrackBarTest, SliderVisibilityAndStoredForm) {
  Ref<TTrackBarControl> t = LoadBar(R"(min="2" max="9" frequency="-4")");
  // The slidervisible property reads and writes the visibility of the slider widget.
  EXPECT_TRUE(t->GetProperty("slidervisible").ToBool());
  t->SetProperty("slidervisible", Variant(false));
  EXPECT_FALSE(Slider()->GetVisible());
  std::string xml = SavedXml(t);
  EXPECT_NE(xml.find(R"(min="2")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(max="9")"), std::string::npos) << xml;
  // The negative frequency is saved as 1, and vertical is left out of the saved markup while it is
  // false.
  EXPECT_NE(xml.find(R"(frequency="1")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("vertical"), std::string::npos) << xml;

  // Unattached, a position change reports to nobody.
  Ref<TTrackBarControl> loose =
      LoadWidget<TTrackBarControl>(R"(<widget type="TrackBarControl" max="9" vertical="yes"/>)");
  // The bar is on no screen, so the change still takes effect but no event is collected anywhere.
  loose->SetProperty("position", Variant(int32_t{3}));
  EXPECT_EQ(loose->GetPosition(), 3);
  // The vertical attribute is written once it is true.
  EXPECT_NE(SavedXml(loose).find(R"(vertical="yes")"), std::string::npos);
}

}  // namespace
}  // namespace zk::test
