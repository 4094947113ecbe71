/*
 * Checks the behaviour widget, a decorator that keeps only the first child of its <widgets>
 * element. It lends that child its rectangle, drawing, name lookup, hit testing, change reports
 * and updates. Each test loads the decorator from XML, usually kBehaviour, and most attach it to a
 * TRecordingOwner whose Prepare and Frame return the rectangles reported since the last call.
 * Every test releases the loaded trees with ReleaseReferences before it ends.
 */
#include "widgets/decorate_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestBox;
using Rects = std::vector<TRect>;

class DecorateTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Data never names the behaviour widget; appearance effects derive from it.
    RegisterObjectClass<TBehaviourWidget>("test_behaviour");
  }
};

// The decorator sits at (10, 10), and its first child adds 5 to the left anchor with a 20 by 10
// opaque box. "second" is there only to show that later children are dropped at load.
constexpr const char* kBehaviour =
    R"(<widget type="test_behaviour" name="b" visible="yes" mousestop="yes" anchor_left="10" anchor_top="10">
         <widgets>
           <widget type="test_box" name="inner" visible="yes" mousestop="yes" anchor_left="5" width="20" height="10" color="$FF102030"/>
           <widget type="test_box" name="second"/>
         </widgets>
       </widget>)";

TEST_F(DecorateTest, LoadsTheFirstChildOnlyAndSavesItBack) {
  Ref<TBehaviourWidget> b = LoadWidget<TBehaviourWidget>(kBehaviour);
  ASSERT_TRUE(b && b->GetWidget());
  EXPECT_EQ(b->GetWidget()->GetName(), "inner");
  EXPECT_EQ(b->GetWidget()->GetOwner(), static_cast<IWidgetOwner*>(b.get()));

  // The saved form holds the child inside <widgets>. Since "second" was never kept, it cannot be
  // written back, and loading that text again gives the same 20-wide child.
  const std::string saved = test::SavedXml(Ref<IInterface>(b));
  EXPECT_NE(saved.find("<widgets>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("second"), std::string::npos) << saved;
  Ref<TBehaviourWidget> again = LoadWidget<TBehaviourWidget>(saved);
  ASSERT_TRUE(again && again->GetWidget());
  EXPECT_EQ(again->GetWidget()->GetName(), "inner");
  EXPECT_EQ(again->GetWidget()->GetWidth(), 20);
  b->ReleaseReferences();
  again->ReleaseReferences();
}

TEST_F(DecorateTest, WithoutWidgetsElementOrWithUnknownTypeThereIsNoChild) {
  // Each form (no <widgets>, an empty one, an unknown child type) loads a decorator without a
  // child, and its rectangle stays all zero.
  for (const char* xml :
       {R"(<widget type="test_behaviour"/>)",
        R"(<widget type="test_behaviour"><widgets/></widget>)",
        R"(<widget type="test_behaviour"><widgets><widget type="no_such"/></widgets></widget>)"}) {
    Ref<TBehaviourWidget> b = LoadWidget<TBehaviourWidget>(xml);
    ASSERT_TRUE(b) << xml;
    EXPECT_FALSE(b->GetWidget()) << xml;
    EXPECT_EQ(b->GetRect(), (TRect{0, 0, 0, 0}));
  }
}

TEST_F(DecorateTest, BehaviourRectangleDrawingAndPathsFollowTheChild) {
  Ref<TBehaviourWidget> b = LoadWidget<TBehaviourWidget>(kBehaviour);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(b));
  // The rectangle comes from the child: left 10 + 5 = 15, top 10, right 15 + 20 = 35, bottom 10 +
  // 10 = 20.
  EXPECT_EQ(b->GetRect(), (TRect{15, 10, 35, 20}));

  Ref<TSurface> target = Create<TSurface>();
  target->SetHasAlpha(true);
  target->SetSize(60, 40);
  // Drawn at its own anchors, the box covers x 15 to 34 and y 10 to 19. The rectangle's right and
  // bottom edges are exclusive, so (35, 10) and (14, 10) stay clear.
  b->Draw(target.get(), 10, 10);
  uint32_t c = 0;
  target->GetPixel(c, 15, 10);
  EXPECT_EQ(c, 0xFF102030u);
  target->GetPixel(c, 34, 19);
  EXPECT_EQ(c, 0xFF102030u);
  c = 0;
  target->GetPixel(c, 14, 10);
  EXPECT_EQ(c, 0u);
  target->GetPixel(c, 35, 10);
  EXPECT_EQ(c, 0u);

  // A hidden or dead child is still drawn: its own Draw decides what it paints.
  Ref<TTestBox> inner = Query<TTestBox>(b->GetWidget());
  inner->SetVisible(false);
  inner->SetDead(true);
  b->Draw(target.get(), 10, 10);
  // Two draws: the one above and this one.
  EXPECT_EQ(inner->draws, 2);
  inner->SetVisible(true);
  inner->SetDead(false);

  // Any name at the decorator's level leads to its child.
  EXPECT_EQ(b->FindWidget("anything").get(), b->GetWidget().get());
  // The owner here has no name set, so the path is just a slash and the decorator's name.
  EXPECT_EQ(b->GetPath(), "/b");
  // The first path segment resolves to the child whatever it says, so this reads the child's width
  // of 20.
  EXPECT_EQ(b->GetProperty("whatever/width").ToInt(), 20);
  // Hit test: the child's frame starts at the decorator's rounded anchors.
  EXPECT_EQ(b->WidgetAtPos(20, 15).get(), b->GetWidget().get());
  EXPECT_FALSE(b->WidgetAtPos(12, 15));
  b->ReleaseReferences();
}

TEST_F(DecorateTest, ChildChangesAreReportedAsTheBehaviourWidgetsOwn) {
  Ref<TBehaviourWidget> b = LoadWidget<TBehaviourWidget>(kBehaviour);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(b));
  // The first Prepare takes the reports from attaching, and after that nothing is pending.
  screen->Prepare();
  EXPECT_TRUE(screen->Prepare().empty());
  b->GetWidget()->SetChanged(true);
  // The child's rectangle (root frame), then the behaviour widget's old and new ones.
  EXPECT_EQ(screen->Prepare(), (Rects{{15, 10, 35, 20}, {15, 10, 35, 20}, {15, 10, 35, 20}}));
  // Moving the child to anchor 0 shifts it to 10..30. The child reports its old and new places,
  // then the decorator reports its old and new ones.
  b->GetWidget()->SetAnchorLeft(0);
  EXPECT_EQ(screen->Prepare(),
            (Rects{{15, 10, 35, 20}, {10, 10, 30, 20}, {15, 10, 35, 20}, {10, 10, 30, 20}}));
  b->ReleaseReferences();
}

TEST_F(DecorateTest, UpdatesReachAnUnpausedChildAndReplacingDetachesTheOld) {
  Ref<TBehaviourWidget> b = LoadWidget<TBehaviourWidget>(kBehaviour);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(b));
  Ref<IWidget> child = b->GetWidget();
  screen->Frame(30);
  EXPECT_EQ(child->GetProperty("currenttime").ToInt(), 30);
  child->SetPaused(true);
  child->SetDead(true);
  // The paused child's clock stays at 30, and the decorator does not remove the dead child.
  screen->Frame(30);
  EXPECT_EQ(child->GetProperty("currenttime").ToInt(), 30);
  EXPECT_EQ(b->GetWidget().get(), child.get());  // a dead child stays

  // A value that is not a widget leaves the decorator without a child.
  b->SetProperty("widget", Variant(Ref<IInterface>(Create<TSurface>())));
  EXPECT_FALSE(b->GetWidget());
  EXPECT_EQ(child->GetOwner(), nullptr);
  b->SetProperty("widget", Variant(Ref<IInterface>(child)));
  EXPECT_EQ(child->GetOwner(), static_cast<IWidgetOwner*>(b.get()));
  // Clearing the decorator's owner detaches its child as well.
  b->ClearOwner();
  EXPECT_EQ(child->GetOwner(), nullptr);
  b->ReleaseReferences();
}

}  // namespace
}  // namespace zk
