/*
 * Tests for the widget helpers that convert a widget to and from stored text, clone it, and map
 * coordinates and image overlap into screen space. A clone goes through the stored form, so it is
 * a new, unowned widget whose text matches the source. Anything that cannot be stored or created
 * gives empty text or null. OverlapTest puts a group in a screen whose client frame is shifted. It
 * checks that rectangles and points include each frame, and that overlap counts only points opaque
 * in both images.
 */
#include "widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "widget_test_util.h"
#include "widgets/decorate_widget.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestBox;

class WidgetHelpersTest : public test::WidgetTest {};

TEST_F(WidgetHelpersTest, CloneCopiesTheStoredFormIntoANewUnownedWidget) {
  Ref<IWidget> group = LoadWidget(R"(
    <widget type="group_widget" name="panel" visible="yes" anchor_left="7" extraparams="mode=fast">
      <widgets>
        <widget type="test_box" name="a" visible="yes" width="3" height="4" color="$FF112233"/>
        <widget type="test_box" name="b" z="2"/>
      </widgets>
    </widget>)");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(group);

  // The source is attached to a screen, but the clone comes back with no owner and new children.
  Ref<IWidget> copy = CloneWidget(group.get());
  ASSERT_TRUE(copy);
  EXPECT_FALSE(SameObject(copy.get(), group.get()));
  EXPECT_TRUE(Query<TVisualGroupWidget>(copy));
  EXPECT_EQ(copy->GetName(), "panel");
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_EQ(copy->GetAnchorLeft(), 7.0);
  EXPECT_EQ(copy->GetProperty("mode").ToString(), "fast");
  Ref<TTestBox> a = Query<TTestBox>(copy->FindWidget("a"));
  ASSERT_TRUE(a);
  EXPECT_FALSE(SameObject(a.get(), group->FindWidget("a").get()));
  EXPECT_EQ(a->GetWidth(), 3);
  EXPECT_TRUE(copy->FindWidget("b"));
  // Comparing stored text shows the clone carries every stored value of the source.
  EXPECT_EQ(WidgetToText(copy.get()), WidgetToText(group.get()));
  EXPECT_NE(WidgetToText(group.get()).find("<widget "), std::string::npos);
  // The group is detached from the screen before both widgets release their references.
  group->ClearOwner();
  Query<IPersistObject2>(copy)->ReleaseReferences();
  Query<IPersistObject2>(group)->ReleaseReferences();
}

TEST_F(WidgetHelpersTest, WhatCannotBeStoredOrCreatedGivesNothing) {
  // A class that is not registered stores no type, so nothing can be made from its text.
  Ref<TBehaviourWidget> unregistered = Create<TBehaviourWidget>();
  unregistered->SetName("b");
  // The unregistered class still yields text, but that text names no type a clone could be built
  // from.
  EXPECT_FALSE(WidgetToText(unregistered.get()).empty());
  EXPECT_FALSE(CloneWidget(unregistered.get()));
  EXPECT_FALSE(CloneWidget(nullptr));
  EXPECT_EQ(WidgetToText(nullptr), "");
  // An interface object that is not persistent.
  Ref<TSurface> surface = Create<TSurface>();
  EXPECT_EQ(WidgetToText(surface.get()), "");
  EXPECT_FALSE(CloneWidget(surface.get()));
  // Empty text, an unclosed tag, an unknown type and a factory all create nothing.
  for (const char* text : {"", "<widget", R"(<widget type="no_such" name="x"/>)",
                           R"(<widget type="WidgetFactory" name="f"/>)"}) {
    EXPECT_FALSE(WidgetFromText(text)) << text;
  }
  // The element's own name plays no part, and the type matches regardless of case.
  Ref<IWidget> made = WidgetFromText(R"(<w type="TEST_BOX" name="n" width="9"/>)");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetName(), "n");
  EXPECT_EQ(made->GetWidth(), 9);
}

TEST_F(WidgetHelpersTest, MakingTheTextOfAWidgetWithAnOutStorageWritesNoFile) {
  test::TTempDataDir dir;
  Ref<TTestBox> box = LoadWidget<TTestBox>(R"(<widget type="test_box" name="x" width="5"/>)");
  // Making text must not go through the out storage: no file appears, yet the text still holds
  // width="5".
  box->SetOutStorage("file=box_store.xml");
  const std::string text = WidgetToText(box.get());
  EXPECT_FALSE(std::filesystem::exists("box_store.xml"));
  EXPECT_NE(text.find(R"(width="5")"), std::string::npos) << text;
  Ref<IWidget> copy = WidgetFromText(text);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetWidth(), 5);
}

// A group at (100, 50) in a screen whose client frame starts at (-20, -10) of the root frame,
// holding two opaque 10 by 10 boxes.
class OverlapTest : public WidgetHelpersTest {
 protected:
  void SetUp() override {
    WidgetHelpersTest::SetUp();
    // Box a spans 0 to 10, b spans 7 to 17 and glass spans 3 to 13, all at top 0 inside the group.
    group_ = LoadWidget(R"(
      <widget type="group_widget" visible="yes" anchor_left="100" anchor_top="50">
        <widgets>
          <widget type="test_box" name="a" visible="yes" anchor_left="0" width="10" height="10" color="$FF0000FF"/>
          <widget type="test_box" name="b" visible="yes" anchor_left="7" width="10" height="10" color="$FF00FF00"/>
          <widget type="test_box" name="glass" visible="yes" anchor_left="3" width="10" height="10" color="$0000FF00"/>
        </widgets>
      </widget>)");
    screen_->Attach(group_);
    a_ = group_->FindWidget("a");
    b_ = group_->FindWidget("b");
    glass_ = group_->FindWidget("glass");
  }
  void TearDown() override {
    group_->ClearOwner();
    Query<IPersistObject2>(group_)->ReleaseReferences();
    WidgetHelpersTest::TearDown();
  }

  // Shifts the root frame.
  class TShiftedOwner : public TRecordingOwner {
   public:
    // Adding (20, 10) maps a root point to the client frame, which places the client origin at
    // (-20, -10) of the root.
    TPoint ScreenToClient(int32_t x, int32_t y) override { return {x + 20, y + 10}; }
  };
  Ref<TShiftedOwner> screen_ = Create<TShiftedOwner>();
  Ref<IWidget> group_, a_, b_, glass_;
};

TEST_F(OverlapTest, ScreenRectAndPointsTakeTheFramesIntoAccount) {
  EXPECT_EQ(a_->GetRect(), (TRect{0, 0, 10, 10}));
  // 100 - 20 = 80 and 50 - 10 = 40, so the 10 by 10 box a maps to {80, 40, 90, 50}.
  EXPECT_EQ(WidgetScreenRect(a_.get()), (TRect{80, 40, 90, 50}));
  // The group's rectangle spans its children out to b's right edge at 17, so 80 + 17 = 97.
  EXPECT_EQ(WidgetScreenRect(group_.get()), (TRect{80, 40, 97, 50}));
  EXPECT_EQ(WidgetScreenRect(nullptr), (TRect{0, 0, 0, 0}));
  // The point is taken in the frame of b's owner: 100 - 20 + 1 = 81 and 50 - 10 + 2 = 42. For the
  // group, whose owner is the screen, 1 - 20 = -19 and 2 - 10 = -8.
  EXPECT_EQ(LocalToScreen(b_.get(), 1, 2), (TPoint{81, 42}));
  EXPECT_EQ(LocalToScreen(group_.get(), 1, 2), (TPoint{-19, -8}));
  EXPECT_EQ(LocalToScreen(nullptr, 1, 2), (TPoint{0, 0}));
}

TEST_F(OverlapTest, OverlapCountsPointsOpaqueInBothImages) {
  const TRect ra = WidgetScreenRect(a_.get());
  const TRect rb = WidgetScreenRect(b_.get());
  // Boxes a and b share columns 7 to 9 over all 10 rows: 3 × 10 = 30 points.
  EXPECT_EQ(OverlapPixelCount(a_.get(), ra, b_.get(), rb), 30);
  EXPECT_TRUE(WidgetsOverlap(a_.get(), ra, b_.get(), rb));
  // Transparent images never overlap.
  const TRect rg = WidgetScreenRect(glass_.get());
  EXPECT_EQ(OverlapPixelCount(a_.get(), ra, glass_.get(), rg), 0);
  EXPECT_FALSE(WidgetsOverlap(a_.get(), ra, glass_.get(), rg));
  // Rectangles that only touch, missing widgets.
  const TRect touching = MoveRect(ra, 10, 0);
  EXPECT_FALSE(WidgetsOverlap(a_.get(), ra, b_.get(), touching));
  EXPECT_EQ(OverlapPixelCount(a_.get(), ra, b_.get(), touching), 0);
  EXPECT_FALSE(WidgetsOverlap(nullptr, ra, b_.get(), rb));
  EXPECT_EQ(OverlapPixelCount(a_.get(), ra, nullptr, rb), 0);
  // A rectangle larger than its image: the points beyond the image count as transparent.
  const TRect wide{ra.Left, ra.Top, ra.Left + 1000000, ra.Bottom};
  // Stretching a's rectangle adds only transparent points, so the count stays 30.
  EXPECT_EQ(OverlapPixelCount(a_.get(), wide, b_.get(), rb), 30);
  // An opaque 10 by 10 image against itself overlaps in all 100 points.
  EXPECT_EQ(OverlapPixelCount(a_.get(), ra, a_.get(), ra), 100);
}

}  // namespace
}  // namespace zk
