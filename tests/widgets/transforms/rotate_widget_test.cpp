#include "widgets/transforms/rotate_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transform_test_util.h"

namespace zk {
namespace {

using test::PatternColor;
using test::Pixel;
using test::Target;
using test::TPatternBox;
using Rects = std::vector<TRect>;

class RotateTest : public test::TransformTest {
 protected:
  // A rotate widget at (200, 100) over a 100 x 50 pattern child.
  Ref<TRotateWidget> Rotate(const std::string& attrs, const std::string& type = "rotate_widget") {
    return Attached<TRotateWidget>(
        R"(<widget type=")" + type +
        R"(" visible="yes" mousestop="yes" anchor_left="200" anchor_top="100" )" + attrs +
        R"(><widgets><widget type="test_pattern" visible="yes" mousestop="yes" width="100" height="50"/></widgets></widget>)");
  }
  static TPoint Inverse(const Ref<TRotateWidget>& w, int32_t x, int32_t y) {
    w->InverseTransformPoint(x, y);
    return TPoint{x, y};
  }
};

TEST_F(RotateTest, UnturnedChildIsCopiedIntoTheMiddleOfTheSquare) {
  Ref<TRotateWidget> w = Rotate(R"(centerx="50" centery="25")");
  EXPECT_NEAR(w->GetRadius(), 55.9017, 1e-4);
  EXPECT_EQ(w->GetPivotOffsetX(), 0.0);
  EXPECT_EQ(w->GetPivotOffsetY(), 0.0);
  EXPECT_EQ(w->GetRect(), (TRect{145, 45, 257, 157}));
  Ref<TSurface> target = Target(300, 200);
  w->Draw(target.get(), 200, 100);
  ISurface& square = *w->GetSurface();
  EXPECT_EQ(square.GetWidth(), 112);
  EXPECT_EQ(square.GetHeight(), 112);
  EXPECT_EQ(Pixel(square, 5, 30), PatternColor(0, 0));
  EXPECT_EQ(Pixel(square, 104, 79), PatternColor(99, 49));
  EXPECT_EQ(Pixel(square, 4, 30), 0u);
  EXPECT_EQ(Pixel(square, 105, 79), 0u);
  EXPECT_EQ(Pixel(*target, 150, 75), PatternColor(0, 0));

  // 360 degrees is drawn by the same copy.
  Ref<TRotateWidget> full = Rotate(R"(centerx="50" centery="25" angle="360")");
  full->Draw(target.get(), 200, 100);
  EXPECT_EQ(test::Words(*full->GetSurface()), test::Words(square));
}

TEST_F(RotateTest, TurnedSquareKeepsItsSizeAndMapsPointsBackIntoTheChild) {
  Ref<TRotateWidget> w = Rotate(R"(centerx="50" centery="25")");
  Ref<TSurface> target = Target(300, 200);
  w->SetProperty("angle", Variant(90.0));
  EXPECT_EQ(w->GetProperty("angle").ToDouble(), 90.0);
  w->Draw(target.get(), 200, 100);
  EXPECT_EQ(w->GetSurface()->GetWidth(), 112);
  // 10 pixels right of the centre is 10 pixels below the child's middle: the lower half now
  // points right, the left half down.
  EXPECT_EQ(Inverse(w, 55 + 10, 55).X, 50);
  EXPECT_EQ(Inverse(w, 55 + 10, 55).Y, 35);
  EXPECT_EQ(Inverse(w, 55, 55 + 10).X, 40);
  EXPECT_EQ(Inverse(w, 55, 55 + 10).Y, 25);
  EXPECT_EQ(w->ScreenToClient(210, 100).X, 50);
  EXPECT_EQ(w->ScreenToClient(210, 100).Y, 35);

  // At the right angles the rendered pixels are the child's pixels that the points map to.
  for (double angle : {90.0, 180.0, 270.0}) {
    w->SetAngle(angle);
    w->Draw(target.get(), 200, 100);
    for (const TPoint& p : {TPoint{55, 55}, TPoint{60, 50}, TPoint{40, 70}, TPoint{70, 75}}) {
      const TPoint c = Inverse(w, p.X, p.Y);
      EXPECT_EQ(Pixel(*w->GetSurface(), p.X, p.Y), PatternColor(c.X, c.Y))
          << angle << ": " << p.X << "," << p.Y;
    }
  }

  // Hits follow the turned image: the square's corners are empty.
  w->SetAngle(90);
  EXPECT_TRUE(w->ContainsPoint(200, 100, false));
  EXPECT_FALSE(w->ContainsPoint(146, 46, false));
  // The mouse query moves the point into the child's frame by ScreenToClient(0, 0) without
  // turning it: the child, asked far outside itself, does not answer.
  EXPECT_EQ(w->WidgetAtPos(200, 100).get(), w.get());
}

TEST_F(RotateTest, ThePivotStaysAtTheAnchorPoint) {
  // Turning about the child's top-left corner.
  Ref<TRotateWidget> w = Rotate(R"(angle="90")");
  EXPECT_EQ(w->GetPivotOffsetX(), -25.0);
  EXPECT_EQ(w->GetPivotOffsetY(), 50.0);
  EXPECT_EQ(w->GetRect(), (TRect{200 - 55 + 25, 100 - 55 - 50, 282, 107}));
  EXPECT_EQ(w->ScreenToClient(200, 100).X, 0);
  EXPECT_EQ(w->ScreenToClient(200, 100).Y, 0);

  // Scaled by 2 about the child's middle: the square doubles, the middle stays at the anchor.
  Ref<TRotateWidget> z = Rotate(R"(centerx="50" centery="25" zoom="2" angle="30")");
  EXPECT_EQ(z->GetWidth(), 224);
  EXPECT_EQ(z->GetRect().Left, 200 - 111);
  EXPECT_EQ(z->ScreenToClient(200, 100).X, 50);
  EXPECT_EQ(z->ScreenToClient(200, 100).Y, 25);
}

TEST_F(RotateTest, ANewPivotMovesTheSquareWithoutRenderingAgain) {
  Ref<TRotateWidget> w = Rotate(R"(centerx="50" centery="25" angle="90")");
  Ref<TPatternBox> box = Query<TPatternBox>(w->GetWidget());
  Ref<TSurface> target = Target(300, 200);
  screen->Prepare();
  w->Draw(target.get(), 200, 100);
  EXPECT_EQ(box->draws, 1);
  w->SetProperty("centerx", Variant(60.0));
  // The pivot 10 pixels right of the middle, turned by 90 degrees: 10 pixels above the
  // square's centre, so the square moves down by 10.
  EXPECT_EQ(w->GetPivotOffsetX(), 0.0);
  EXPECT_EQ(w->GetPivotOffsetY(), -10.0);
  EXPECT_EQ(screen->Prepare(), (Rects{{145, 45, 257, 157}, {145, 55, 257, 167}}));
  w->Draw(target.get(), 200, 100);
  EXPECT_EQ(box->draws, 1);
  w->SetProperty("angle", Variant("steep"));  // no number: unchanged
  EXPECT_EQ(w->GetAngle(), 90.0);
  w->SetProperty("angle", Variant(45.0));
  w->Draw(target.get(), 200, 100);
  EXPECT_EQ(box->draws, 2);
}

TEST_F(RotateTest, StoredFormKeepsTheAngleAndTheClock) {
  Ref<TRotateWidget> w = Rotate(R"(angle="12.5" zoom="2")");
  std::string saved = test::SavedXml(Ref<IInterface>(w));
  EXPECT_NE(saved.find(R"(angle="12.5")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(zoom="2")"), std::string::npos) << saved;

  Ref<TTimedRotateWidget> t = Query<TTimedRotateWidget>(
      Rotate(R"(angle="5" startangle="30" rotate="yes")", "rotate_widget_timed"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetAngle(), 30.0);  // the start angle replaces the loaded angle
  EXPECT_EQ(t->GetRotationTime(), 1000);
  saved = test::SavedXml(Ref<IInterface>(t));
  for (const char* attr : {R"(rotate="yes")", R"(startangle="30")", R"(rotationtime="1000")"})
    EXPECT_NE(saved.find(attr), std::string::npos) << saved;
}

TEST_F(RotateTest, TimedWidgetTurnsOnceEveryRotationTime) {
  struct Case {
    const char* attrs;
    std::vector<int32_t> steps;
    double angle;
  };
  const Case cases[] = {
      {R"(rotationtime="1000")", {250}, -90},
      {R"(rotationtime="1000")", {500, 500}, -360},
      {R"(rotationtime="1000")", {2000}, -720},
      {R"(rotationtime="-2000")", {1000}, 180},
      {R"(rotationtime="1000" startangle="30")", {100}, -6},
      {R"(rotationtime="1000")", {6000000, 250}, -2160090},  // past 100 minutes: no jump
      {R"(rotationtime="0" startangle="30")", {250}, 30},    // no time, no turn
      {R"(rotationtime="1000" rotate="no" startangle="30")", {250}, 30},
  };
  for (const Case& c : cases) {
    std::string attrs = std::string(R"(rotate="yes" )") + c.attrs;
    if (std::string(c.attrs).find("rotate=") != std::string::npos) attrs = c.attrs;
    Ref<TTimedRotateWidget> t = Query<TTimedRotateWidget>(
        Rotate(attrs + R"( centerx="50" centery="25")", "rotate_widget_timed"));
    ASSERT_TRUE(t) << c.attrs;
    for (int32_t dt : c.steps) screen->Frame(dt);
    EXPECT_DOUBLE_EQ(t->GetAngle(), c.angle) << c.attrs;
  }

  Ref<TTimedRotateWidget> t = Query<TTimedRotateWidget>(
      Rotate(R"(rotate="yes" rotationtime="1000" startangle="10")", "rotate_widget_timed"));
  screen->Frame(250);
  EXPECT_DOUBLE_EQ(t->GetAngle(), -80);
  // The clock back to 0 starts the turn again; a negative clock leaves the angle alone.
  t->Restart();
  EXPECT_DOUBLE_EQ(t->GetAngle(), 10);
  t->SetProperty("currenttime", Variant(int32_t{-500}));
  screen->Frame(100);
  EXPECT_DOUBLE_EQ(t->GetAngle(), 10);
  // Written values take effect at the next update; switching off keeps the last angle.
  t->SetProperty("rotationtime", Variant(int32_t{4000}));
  t->SetProperty("currenttime", Variant(int32_t{0}));
  screen->Frame(1000);
  EXPECT_DOUBLE_EQ(t->GetAngle(), -80);
  t->SetProperty("rotate", Variant(false));
  screen->Frame(1000);
  EXPECT_DOUBLE_EQ(t->GetAngle(), -80);
  EXPECT_FALSE(t->GetProperty("rotate").ToBool());
  EXPECT_EQ(t->GetProperty("rotationtime").ToInt(), 4000);
}

}  // namespace
}  // namespace zk
