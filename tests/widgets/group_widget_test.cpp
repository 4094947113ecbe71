/*
 * Checks group widgets against a tree loaded from tree.xml: a window holding back and panel, with
 * label and button inside panel, attached to a recording owner named "menu". The tests cover z
 * order, relative and root-prefixed paths, property paths and aliases, and the dirty rectangles
 * each frame reports. They also cover clocks scaled by time_rate, pausing, dead children, hit
 * tests, the visual group's union rectangle, caching, widget factories and extreme values. SetUp
 * attaches the window before each test, and TearDown releases it.
 */
#include "widgets/group_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/found.h"
#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestBox;
using test::WidgetTest;
using Rects = std::vector<TRect>;

// Returns names in collection index order, which the tests read as z order.
std::vector<std::string> ChildNames(const Ref<IWidget>& group) {
  std::vector<std::string> names;
  Ref<IWidgetCollection> list = group->GetWidgets();
  for (int i = 0; i < list->GetCount(); ++i)
    names.push_back(test::Found(list->GetWidgetByIndex(i))->GetName());
  return names;
}

// Builds a visible, mouse-stopping box with the given z, anchors and size, not yet added anywhere.
Ref<TTestBox> Box(const std::string& name, int32_t z = 0, double left = 0, double top = 0,
                  int32_t w = 0, int32_t h = 0) {
  Ref<TTestBox> b = Create<TTestBox>();
  b->SetName(name);
  b->SetVisible(true);
  b->SetMouseStop(true);
  b->SetZ(z);
  b->SetAnchorLeft(left);
  b->SetAnchorTop(top);
  b->SetWidth(w);
  b->SetHeight(h);
  return b;
}

class GroupTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    screen = Create<TRecordingOwner>();
    screen->SetName("menu");
    window = LoadWidget(test::FixtureText("tree.xml"));
    ASSERT_TRUE(window);
    screen->Attach(window);
  }
  void TearDown() override {
    Query<IPersistObject2>(window)->ReleaseReferences();
    window.reset();
    screen.reset();
    WidgetTest::TearDown();
  }
  Ref<TRecordingOwner> screen;
  Ref<IWidget> window;
};

TEST_F(GroupTest, LoadedTreeIsHeldInZOrderAndAttachedToItsGroups) {
  EXPECT_EQ(ChildNames(window), (std::vector<std::string>{"back", "panel"}));
  Ref<IWidget> panel = window->FindWidget("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"label", "button"}));
  // Path segments match names regardless of case.
  Ref<IWidget> button = window->FindWidget("PANEL/Button");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->GetOwner() == Query<IWidgetOwner>(panel).get());
  // A group's path runs from the named owner through each group: menu/window/panel.
  EXPECT_EQ(Query<IWidgetOwner>(panel)->GetPath(), "menu/window/panel");
}

TEST_F(GroupTest, PathsAndPropertyPaths) {
  Ref<IWidget> button = test::Found(window->FindWidget("panel/button"));
  struct Case {
    const char* path;
    const char* found;  // name of the widget found, "" for none
  };
  // Relative paths start at the button: ".." is its group panel, "../.." is the window, and
  // "window:" names the root. A missing segment anywhere gives nothing, and a leading slash does
  // not reach label from here.
  for (const Case& c : std::vector<Case>{{"..", "panel"},
                                         {"../label", "label"},
                                         {"../..", "window"},
                                         {"../../back", "back"},
                                         {"window:/back", "back"},
                                         {"window:", "window"},
                                         {"./../label", "label"},
                                         {"../missing", ""},
                                         {"../missing/x", ""},
                                         {"/label", ""}}) {
    Ref<IWidget> w = button->FindWidget(c.path);
    EXPECT_EQ(w ? w->GetName() : std::string(), c.found) << c.path;
  }
  // A property path walks the widgets and reads the last segment as a property.
  EXPECT_TRUE(window->GetProperty("panel/button/visible").ToBool());
  EXPECT_TRUE(window->GetProperty("panel/missing/visible").IsNull());
  window->SetProperty("panel/missing/visible", Variant(false));  // writes nothing, raises nothing
  button->SetProperty("window:/panel/label/z", Variant(int32_t{7}));
  EXPECT_EQ(test::Found(window->FindWidget("panel/label"))->GetZ(), 7);
}

TEST_F(GroupTest, FirstFrameReportsEveryVisibleWidgetInTheRootFrameWithRoundedAnchors) {
  // The five rectangles are back, then label and button, then panel's union, then the window's
  // union of back and panel.
  const Rects first = screen->Frame(10);
  // Children report first (in z order), then each group its union.
  EXPECT_EQ(first, (Rects{TRect{0, 0, 320, 240}, TRect{110, 20, 130, 30}, TRect{110, 20, 130, 30},
                          TRect{110, 20, 130, 30}, TRect{0, 0, 320, 240}}));
  EXPECT_TRUE(window->GetInvalidated());
  // Nothing changed, so the second frame reports nothing and clears the invalidated flag.
  EXPECT_EQ(screen->Frame(10), Rects{});
  EXPECT_FALSE(window->GetInvalidated());

  // Moving the panel moves both its children: old and new places, children first.
  test::Found(window->FindWidget("panel"))->SetAnchorLeft(50);
  EXPECT_EQ(screen->Frame(10),
            (Rects{TRect{110, 20, 130, 30}, TRect{60, 20, 80, 30}, TRect{110, 20, 130, 30},
                   TRect{60, 20, 80, 30}, TRect{110, 20, 130, 30}, TRect{60, 20, 80, 30}}));
  // Hiding it reports each old place once.
  test::Found(window->FindWidget("panel"))->SetVisible(false);
  EXPECT_EQ(screen->Frame(10),
            (Rects{TRect{60, 20, 80, 30}, TRect{60, 20, 80, 30}, TRect{60, 20, 80, 30}}));
  EXPECT_EQ(screen->Frame(10), Rects{});
}

TEST_F(GroupTest, UpdateScalesByTimeRateDownTheTreeAndSkipsPausedAndDead) {
  Ref<IWidget> panel = test::Found(window->FindWidget("panel"));
  Ref<IWidget> button = test::Found(window->FindWidget("panel/button"));
  Ref<IWidget> label = test::Found(window->FindWidget("panel/label"));
  panel->SetProperty("time_rate", Variant(0.5));
  button->SetProperty("time_rate", Variant(0.5));
  label->SetPaused(true);
  screen->Frame(40);
  EXPECT_EQ(window->GetProperty("currenttime").ToInt(), 40);
  // Rates multiply down the tree: 40 × 0.5 = 20 for the panel and 20 × 0.5 = 10 for the button,
  // while the paused label stays at 0.
  EXPECT_EQ(panel->GetProperty("currenttime").ToInt(), 20);
  EXPECT_EQ(button->GetProperty("currenttime").ToInt(), 10);
  EXPECT_EQ(label->GetProperty("currenttime").ToInt(), 0);

  // A paused group stands still with its whole subtree.
  panel->SetPaused(true);
  screen->Frame(40);
  EXPECT_EQ(button->GetProperty("currenttime").ToInt(), 10);

  // A dead child is removed after the update pass, its last rectangle reported.
  panel->SetPaused(false);
  button->SetDead(true);
  const Rects rects = screen->Frame(40);
  // The dead button got no update in its last frame.
  EXPECT_EQ(button->GetProperty("currenttime").ToInt(), 10);
  EXPECT_FALSE(window->FindWidget("panel/button"));
  EXPECT_TRUE(button->GetOwner() == nullptr);
  ASSERT_FALSE(rects.empty());
  // The button's last place, 110..130 by 20..30, is the first rectangle reported.
  EXPECT_EQ(rects.front(), (TRect{110, 20, 130, 30}));
}

TEST_F(GroupTest, RestartPlayAndStopReachEveryChild) {
  Ref<IWidget> panel = test::Found(window->FindWidget("panel"));
  Ref<IWidget> button = test::Found(window->FindWidget("panel/button"));
  screen->Frame(300);
  // Stop pauses the whole subtree, and Restart sets every clock back to 0 and unpauses it.
  window->Stop();
  EXPECT_TRUE(panel->GetPaused());
  EXPECT_TRUE(button->GetPaused());
  window->Restart();
  for (const char* path : {"", "panel", "panel/button", "panel/label", "back"}) {
    EXPECT_EQ(test::Found(window->FindWidget(path))->GetProperty("currenttime").ToInt(), 0) << path;
    EXPECT_FALSE(test::Found(window->FindWidget(path))->GetPaused()) << path;
  }
  button->Stop();
  panel->Stop();
  // Play from the window unpauses descendants that were stopped on their own.
  window->Play();
  EXPECT_FALSE(button->GetPaused());
}

TEST_F(GroupTest, ChildrenAddedOrDeletedDuringAnUpdateAreUpdatedOnceInTheSameFrame) {
  Ref<IWidget> panel = test::Found(window->FindWidget("panel"));
  Ref<IWidgetCollection> list = panel->GetWidgets();
  Ref<TTestBox> spawned = Box("spawned", 9);
  Ref<TTestBox> killer = Box("killer", 10);
  Ref<TTestBox> trigger = Box("trigger", 0);
  // On its first update, trigger adds spawned (z 9), and killer (z 10) deletes trigger on its
  // first.
  trigger->on_update = [&](TTestBox& self) {
    if (self.updates == 1) list->AddWidget(spawned);
  };
  killer->on_update = [&](TTestBox& self) {
    if (self.updates == 1) list->Delete(Variant("trigger"));
  };
  list->AddWidget(trigger);
  list->AddWidget(killer);
  screen->Frame(10);
  // All three are updated exactly once in the frame where the list changed, and trigger is gone
  // afterwards.
  EXPECT_EQ(trigger->updates, 1);
  EXPECT_EQ(killer->updates, 1);
  EXPECT_EQ(spawned->updates, 1);
  EXPECT_EQ(test::Found(Query<TTestBox>(window->FindWidget("panel/label")))->updates, 1);
  EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"label", "button", "spawned", "killer"}));
  screen->Frame(10);
  EXPECT_EQ(spawned->updates, 2);
}

TEST_F(GroupTest, VisualGroupRectangleIsTheUnionOfItsVisibleChildren) {
  Ref<TVisualGroupWidget> g = Create<TVisualGroupWidget>();
  g->SetVisible(true);
  g->SetAnchorLeft(100);
  g->SetAnchorTop(50);
  Ref<TTestBox> child = Box("c", 0, 5, 5, 20, 10);
  g->GetWidgets()->AddWidget(child);
  // The group's anchor (100, 50) plus the child's anchors (5, 5) and size 20 by 10 gives 105,55 to
  // 125,65.
  EXPECT_EQ(g->GetRect(), (TRect{105, 55, 125, 65}));
  EXPECT_EQ(g->GetProperty("left").ToDouble(), 105.0);
  EXPECT_EQ(g->GetProperty("width").ToInt(), 20);
  g->GetWidgets()->AddWidget(Box("d", 0, -10, 30, 5, 5));
  // The second child spans 90..95 by 80..85, which widens the union to 90,55 to 125,85.
  EXPECT_EQ(g->GetRect(), (TRect{90, 55, 125, 85}));
  g->GetWidgets()->Clear();
  g->GetWidgets()->AddWidget(child);
  child->SetVisible(false);
  // With no visible child, the rectangle is empty at the group's anchor.
  EXPECT_EQ(g->GetRect(), (TRect{100, 50, 100, 50}));
  EXPECT_FALSE(g->ContainsPoint(100, 50, false));
  EXPECT_TRUE(g->ContainsPoint(105, 55, true));  // forced, hidden children are asked too
}

TEST_F(GroupTest, HitTestsAskTopmostChildFirstInTheChildFrame) {
  Ref<IWidget> panel = test::Found(window->FindWidget("panel"));
  // button (z 2) and label (z 1) overlap at 110..130 x 20..30 on the screen; the label is no
  // mouse stop.
  struct Case {
    int32_t x, y;
    const char* hit;
  };
  auto check = [&](const std::vector<Case>& cases, const char* what) {
    for (const Case& c : cases) {
      Ref<IWidget> w = screen->WidgetAtPos(c.x, c.y);
      EXPECT_EQ(w ? w->GetName() : std::string(), c.hit) << what << " " << c.x << "," << c.y;
    }
  };
  // (130, 30) still hits while (131, 30) and (109, 25) miss, so hit tests include the right and
  // bottom edges.
  check({{110, 20, "button"}, {130, 30, "button"}, {131, 30, ""}, {109, 25, ""}}, "edges");
  // "back" is no mouse stop either; with an equal z the later child is on top.
  test::Found(Query<TTestBox>(window->FindWidget("back")))->SetMouseStop(true);
  check({{120, 25, "button"}, {5, 5, "back"}, {400, 300, ""}}, "back catches");
  test::Found(window->FindWidget("panel/label"))->SetMouseStop(true);
  test::Found(window->FindWidget("panel/label"))->SetZ(2);
  screen->Frame(0);  // re-sorts
  check({{120, 25, "button"}}, "equal z");
  panel->GetWidgets()->Delete(Variant("button"));
  check({{120, 25, "label"}}, "after delete");
  test::Found(window->FindWidget("panel/label"))->SetMouseStop(false);
  // With no child catching, the panel answers for itself; outside it, back still catches.
  Query<TVisualGroupWidget>(panel)->SetReturnSelfByPos(true);
  check({{120, 25, "panel"}, {200, 100, "back"}}, "return self");
  panel->SetMouseStop(false);
  test::Found(window->FindWidget("panel/label"))->SetMouseStop(true);
  check({{120, 25, "back"}}, "no mouse stop hides the subtree");
}

TEST_F(GroupTest, CachingGroupDrawsItsLastImageWithItsTransparentLevel) {
  Ref<IWidget> panel = test::Found(window->FindWidget("panel"));
  Ref<ISurface> target = Create<TSurface>();
  target->SetSize(200, 50);
  auto pixel = [&](int x, int y) {
    uint32_t c = 0;
    target->GetPixel(c, x, y);
    return c;
  };
  // Without caching the group's level does not apply to its children.
  panel->SetTransparentLevel(128);
  // Drawn at (100, 0), the button covers (115, 25).
  panel->Draw(target.get(), 100, 0);
  EXPECT_EQ(pixel(115, 25), 0xFF00FF00u);

  panel->SetProperty("caching", Variant(true));  // builds the cache at once
  ASSERT_TRUE(panel->GetProperty("cachesurface").ToInterface());
  // The colour change made after caching is not seen until the cache is rebuilt.
  test::Found(Query<TTestBox>(window->FindWidget("panel/button")))->color = 0xFFFF0000;
  target->Clear();
  panel->Draw(target.get(), 100, 0);
  // The old green, at about half strength over transparent black; no red yet.
  const uint32_t half = pixel(115, 25);
  // Green at level 128 comes out within 4 of 128 in the green channel.
  EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 128, 4) << std::hex << half;
  EXPECT_EQ(half & 0x00FF0000u, 0u) << std::hex << half;

  window->Invalidate();  // rebuilds nested caches
  target->Clear();
  panel->Draw(target.get(), 100, 0);
  EXPECT_EQ(pixel(115, 25) & 0x0000FF00u, 0u);
  EXPECT_NE(pixel(115, 25) & 0x00FF0000u, 0u);
}

TEST_F(GroupTest, LoadedCachingGroupDrawsNothingUntilInvalidated) {
  Ref<IWidget> g = LoadWidget(R"(
    <widget type="group_widget" visible="yes" caching="yes">
      <widgets><widget type="test_box" name="b" visible="yes" width="4" height="4"/></widgets>
    </widget>)");
  screen->Attach(g);
  // A caching group loaded from data has no cache surface yet, so drawing paints nothing.
  EXPECT_FALSE(g->GetProperty("cachesurface").ToInterface());
  Ref<ISurface> target = Create<TSurface>();
  target->SetSize(8, 8);
  g->Draw(target.get(), 0, 0);
  EXPECT_EQ(test::Found(Query<TTestBox>(g->FindWidget("b")))->draws, 0);
  // Invalidate builds the cache, which draws the box once.
  g->Invalidate();
  EXPECT_EQ(test::Found(Query<TTestBox>(g->FindWidget("b")))->draws, 1);
  EXPECT_NE(test::SavedXml(g).find(R"(caching="yes")"), std::string::npos);
  Query<IPersistObject2>(g)->ReleaseReferences();
  // Sets the screen's root back to the fixture window after g was attached.
  screen->root = window;
}

TEST_F(GroupTest, FactoriesAreSearchedFromTheAskingGroupOutwards) {
  Ref<IWidgetOwner> panel = test::Found(Query<IWidgetOwner>(window->FindWidget("panel")));
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant("ok"));
  params->SetValue("size", Variant(int32_t{12}));
  // The factory named "button" is found from the panel outwards and fills name and size from the
  // parameters, giving name "ok" and width 12.
  Ref<IWidget> built = panel->CreateWidgetFromFactory("button", params.get());
  ASSERT_TRUE(built);
  EXPECT_EQ(built->GetName(), "ok");
  EXPECT_EQ(built->GetWidth(), 12);
  EXPECT_TRUE(built->GetOwner() == nullptr);  // not added anywhere
  EXPECT_FALSE(panel->CreateWidgetFromFactory("missing", params.get()));

  // Added to the panel it is attached, drawn and never saved with the tree.
  test::Found(window->FindWidget("panel"))->GetWidgets()->AddWidget(built);
  EXPECT_TRUE(built->GetOwner() == panel.get());
  const std::string xml = test::SavedXml(window);
  // The built widget is left out of the saved tree, while the factories element is kept.
  EXPECT_EQ(xml.find(R"(name="ok")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(name="label")"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<widgetfactories>"), std::string::npos) << xml;
}

TEST_F(GroupTest, AliasesFollowPathsAndCyclesAcrossWidgetsEnd) {
  Ref<IWidget> echo =
      LoadWidget(R"(<widget type="test_box" name="echo" aliases="\a=../panel2/a\b=../back/z"/>)");
  Ref<IWidget> panel2 =
      LoadWidget(R"(<widget type="group_widget" name="panel2" aliases="\a=../echo/a"/>)");
  window->GetWidgets()->AddWidget(echo);
  window->GetWidgets()->AddWidget(panel2);
  // b is an alias of back's z, which reads -1 here, so writing b writes back's z.
  EXPECT_EQ(echo->GetProperty("b").ToInt(), -1);
  echo->SetProperty("b", Variant(int32_t{4}));
  EXPECT_EQ(test::Found(window->FindWidget("back"))->GetZ(), 4);
  // a leads from echo to panel2 and back to echo. The loop reads as null, and a write does
  // nothing.
  EXPECT_TRUE(echo->GetProperty("a").IsNull());
  EXPECT_TRUE(panel2->GetProperty("a").IsNull());
  echo->SetProperty("a", Variant(int32_t{1}));  // ends without effect
}

TEST_F(GroupTest, ExtremeDataValuesStayInRange) {
  Ref<IWidget> panel = test::Found(window->FindWidget("panel"));
  Ref<IWidget> button = test::Found(window->FindWidget("panel/button"));
  // The extremes are a huge time rate, a clock near the int32 limit and anchors of ±1e300.
  window->SetProperty("time_rate", Variant(1e12));
  button->SetProperty("currenttime", Variant(int32_t{2'000'000'000}));
  panel->SetAnchorLeft(1e300);
  button->SetAnchorTop(-1e300);
  screen->Frame(1000);
  screen->Frame(1000);
  // The clock saturates at INT32_MAX instead of wrapping, and so does the panel's right edge.
  EXPECT_EQ(button->GetProperty("currenttime").ToInt(), INT32_MAX);
  EXPECT_EQ(panel->GetRect().Right, INT32_MAX);
  EXPECT_TRUE(screen->WidgetAtPos(0, 0) == nullptr);  // the button has left the screen
  // Hit test and draw at the int32 limits are called without checking a result.
  screen->WidgetAtPos(INT32_MAX, INT32_MIN);
  Ref<ISurface> target = Create<TSurface>();
  target->SetSize(4, 4);
  window->Draw(target.get(), INT32_MAX, INT32_MIN);
}

}  // namespace
}  // namespace zk
