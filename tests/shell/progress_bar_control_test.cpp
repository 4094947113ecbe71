/*
 * Tests the progress bar, which sizes its child "bar" to the stored position. Horizontal bars cut
 * the width; vertical bars shorten the height, move the top down and start the image further down
 * through "resourcetop", so the bottom edge stays put. Positions are clamped to 0..1, and a value
 * that is not a number leaves the position as it was.
 */
#include "shell/controls/progress_bar_control.h"

#include <gtest/gtest.h>

#include <string>

#include "support/control_screen.h"

namespace zk::test {
namespace {

class ProgressBarTest : public ControlTest {
 protected:
  Ref<TProgressBarControl> LoadBar(const std::string& attributes, const std::string& bar) {
    screen->Load(Window(R"(<widget type="ProgressBarControl" name="progress" visible="yes" )" +
                        attributes + "><widgets>" + bar + "</widgets></widget>"));
    return Query<TProgressBarControl>(screen->FindWidget("progress"));
  }
  Ref<IWidget> Bar() { return screen->FindWidget("progress/bar"); }
};

TEST_F(ProgressBarTest, HorizontalBarIsCutFromTheLeft) {
  Ref<TProgressBarControl> p = LoadBar(
      "", R"(<widget type="image_widget" name="bar" width="200" height="10" visible="yes"/>)");
  ASSERT_TRUE(p);
  // No position set yet: the child keeps its XML size.
  EXPECT_EQ(Bar()->GetWidth(), 200);  // whole until a position is set
  struct Case {
    double position, stored;
    int32_t width;
  };
  // 1.5 and -0.2 are clamped; 0.0025 x 200 = 0.5 px gives width 0, and 0.0075 x 200 = 1.5 px gives
  // width 2.
  for (const Case& k : {Case{0.5, 0.5, 100}, Case{0.0025, 0.0025, 0}, Case{1.5, 1.0, 200},
                        Case{-0.2, 0.0, 0}, Case{0.0075, 0.0075, 2}}) {
    p->SetProperty("position", Variant(k.position));
    EXPECT_DOUBLE_EQ(p->GetProperty("position").ToDouble(), k.stored) << k.position;
    EXPECT_EQ(Bar()->GetWidth(), k.width) << k.position;
    EXPECT_EQ(Bar()->GetHeight(), 10);
  }
  p->SetProperty("position", Variant("half"));
  // "half" is not a number, so the last position, 0.0075, stays.
  EXPECT_DOUBLE_EQ(p->GetPosition(), 0.0075);
}

TEST_F(ProgressBarTest, VerticalBarKeepsItsBottomAndShowsTheLowerRows) {
  Ref<TProgressBarControl> p =
      LoadBar(R"(vertical="yes")", R"(<widget type="image_widget" name="bar" width="20"
                                              height="100" anchor_top="50" visible="yes"/>)");
  p->SetProperty("position", Variant(0.3));
  // 0.3 x 100 = 30 high; the image starts 70 rows down, and the top moves from 50 to 120, so the
  // bottom stays at 150.
  EXPECT_EQ(Bar()->GetHeight(), 30);
  EXPECT_EQ(Bar()->GetProperty("resourcetop").ToInt(), 70);
  EXPECT_DOUBLE_EQ(Bar()->GetAnchorTop(), 120.0);
  EXPECT_EQ(Bar()->GetWidth(), 20);
  p->SetProperty("position", Variant(1.0));
  EXPECT_EQ(Bar()->GetProperty("resourcetop").ToInt(), 0);
  EXPECT_DOUBLE_EQ(Bar()->GetAnchorTop(), 50.0);
}

TEST_F(ProgressBarTest, OrientationCountsFromTheNextPosition) {
  Ref<TProgressBarControl> p = LoadBar(
      "", R"(<widget type="image_widget" name="bar" width="200" height="100" visible="yes"/>)");
  p->SetProperty("position", Variant(0.5));
  // Turning vertical does not cut again: the width of 100 from the horizontal cut stays.
  p->SetProperty("vertical", Variant(true));
  EXPECT_EQ(Bar()->GetWidth(), 100);
  EXPECT_EQ(Bar()->GetHeight(), 100);
  p->SetProperty("position", Variant(0.25));
  // The next position cuts the height only, and the width stays at 100.
  EXPECT_EQ(Bar()->GetWidth(), 100);
  EXPECT_EQ(Bar()->GetHeight(), 25);
  EXPECT_NE(SavedXml(p).find(R"(vertical="yes")"), std::string::npos);

  // Without a child the position is still kept.
  screen = Create<TFakeScreen>();
  p = LoadBar("", "");
  p->SetProperty("position", Variant(0.4));
  EXPECT_DOUBLE_EQ(p->GetPosition(), 0.4);
  // The vertical attribute is saved only when it is set.
  EXPECT_EQ(SavedXml(p).find("vertical"), std::string::npos);
}

}  // namespace
}  // namespace zk::test
