/*
 * Tests for the widget child list (the collection a group holds). It keeps children ordered by z,
 * and a settled list still has to notice z changes and deaths between frames. The frame walks must
 * read the same children as the list, whatever change was made. Lookup works by name or by small
 * integer position. Duplicate names are refused, and changes of owner are covered. Deletes and
 * clears report each child's last rectangle to the screen and detach it. Most tests build an
 * AttachedGroup, add 2 by 2 boxes with Box, and read the order back through Names.
 */
#include "widgets/widget_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/found.h"
#include "widget_test_util.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

using test::TRecordingOwner;
using test::TTestBox;
using test::WidgetTest;
using Rects = std::vector<TRect>;

// Builds a visible 2 by 2 test box, so a box at left 10 reports the rectangle {10, 0, 12, 2} in
// the tests below; left defaults to 0.
Ref<TTestBox> Box(const std::string& name, int32_t z, double left = 0) {
  Ref<TTestBox> b = Create<TTestBox>();
  b->SetName(name);
  b->SetVisible(true);
  b->SetZ(z);
  b->SetAnchorLeft(left);
  b->SetWidth(2);
  b->SetHeight(2);
  return b;
}

// Reads the children in index order through GetWidgetByIndex; Found makes the test fail if an
// index below GetCount yields nothing.
std::vector<std::string> Names(ISimpleWidgetCollection& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i)
    names.push_back(test::Found(list.GetWidgetByIndex(i))->GetName());
  return names;
}

// A group attached to a recording screen.
struct AttachedGroup {
  // The group is attached to a recording screen, so rectangles reported by its list land in
  // screen->rects, and owner checks can compare against the group.
  AttachedGroup() {
    screen->Attach(group);
    group->SetVisible(true);
  }
  // Runs at the end of every scope holding an AttachedGroup, including each pass of the case loops
  // below, so every case starts from a fresh group.
  ~AttachedGroup() { group->ReleaseReferences(); }
  IWidgetCollection& List() { return *group->GetWidgets(); }
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  Ref<TVisualGroupWidget> group = Create<TVisualGroupWidget>();
};

TEST_F(WidgetTest, SortedListInsertsAfterTheLastChildWithZNotAbove) {
  AttachedGroup g;
  for (auto [name, z] : std::vector<std::pair<const char*, int>>{
           {"five", 5}, {"one", 1}, {"three", 3}, {"three2", 3}, {"zero", 0}}) {
    g.List().AddWidget(Box(name, z));
  }
  // Each add goes after the last child whose z is not above its own: "one" goes before "five",
  // "three" after "one", "three2" after "three" because equal z keeps adding order, and "zero"
  // goes first.
  EXPECT_EQ(Names(g.List()), (std::vector<std::string>{"zero", "one", "three", "three2", "five"}));

  Ref<TWidgetCollection> unsorted = Create<TWidgetCollection>();
  unsorted->SetSorted(false);
  for (auto [name, z] : std::vector<std::pair<const char*, int>>{
           {"five", 5}, {"one", 1}, {"threeA", 3}, {"three", 3}}) {
    unsorted->AddWidget(Box(name, z));
  }
  // With sorting off, AddWidget only appends, so adding order survives.
  EXPECT_EQ(Names(*unsorted), (std::vector<std::string>{"five", "one", "threeA", "three"}));
  // SortByZ keeps equal z in their existing order, so "threeA" stays ahead of "three".
  unsorted->SortByZ();
  EXPECT_EQ(Names(*unsorted), (std::vector<std::string>{"one", "threeA", "three", "five"}));
  unsorted->Clear();
}

// A settled list skips its order check and dead search; every way a child's z or life changes
// between frames must still be seen on the next frame.
TEST_F(WidgetTest, SettledListStillSeesNewZAndDeathsOfItsChildren) {
  struct Case {
    const char* what;
    void (*change)(IWidgetCollection& list);
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"z raised", [](IWidgetCollection& l) { l.GetWidgetByName("a")->SetZ(9); }, {"b", "c", "a"}},
      {"z set by a property",
       [](IWidgetCollection& l) { l.GetWidgetByName("c")->SetProperty("z", Variant(-1)); },
       {"c", "a", "b"}},
      {"died", [](IWidgetCollection& l) { l.GetWidgetByName("b")->SetDead(true); }, {"a", "c"}},
      {"nothing", [](IWidgetCollection&) {}, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedGroup g;
    g.List().AddWidget(Box("a", 1));
    g.List().AddWidget(Box("b", 2));
    g.List().AddWidget(Box("c", 3));
    // Two settled frames: the list has looked and found nothing to do.
    for (int frame = 0; frame < 2; ++frame) {
      g.group->Update(10);
      g.group->PrepareDraw(false, false);
    }
    // The change lands between frames, after the list has settled, which is the case a skipped
    // check would miss.
    c.change(g.List());
    g.group->Update(10);
    g.group->PrepareDraw(false, false);
    EXPECT_EQ(Names(g.List()), c.order);
  }
}

// The frame walks read the children from a copy kept beside the list: after every way the list
// can change, the walks must see the children the list holds, where it holds them.
TEST_F(WidgetTest, FrameWalksSeeTheChildrenAfterEveryChangeOfTheList) {
  struct Case {
    const char* what;
    void (*change)(IWidgetCollection& list);
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"added", [](IWidgetCollection& l) { l.AddWidget(Box("d", 0)); }, {"d", "a", "b", "c"}},
      {"deleted by name", [](IWidgetCollection& l) { l.Delete(Variant("b")); }, {"a", "c"}},
      {"deleted by position",
       [](IWidgetCollection& l) { l.Delete(Variant(int32_t{0})); },
       {"b", "c"}},
      {"sorted again",
       [](IWidgetCollection& l) {
         l.GetWidgetByName("a")->SetZ(9);
         l.SortByZ();
       },
       {"b", "c", "a"}},
      {"died and removed",
       [](IWidgetCollection& l) {
         l.GetWidgetByName("c")->SetDead(true);
         l.RemoveDead();
       },
       {"a", "b"}},
      {"cleared", [](IWidgetCollection& l) { l.Clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedGroup g;
    g.List().AddWidget(Box("a", 1));
    g.List().AddWidget(Box("b", 2));
    g.List().AddWidget(Box("c", 3));
    g.group->Update(10);
    g.group->PrepareDraw(false, false);
    c.change(g.List());
    // WidgetAt and AbstractWidgetAt belong to the concrete list, not the interface; a failed
    // reference dynamic_cast would throw std::bad_cast.
    auto& list = dynamic_cast<TWidgetCollection&>(g.List());
    std::vector<std::string> walked;
    for (int i = 0; i < list.GetCount(); ++i) {
      IWidget* w = list.WidgetAt(i);
      ASSERT_TRUE(w);
      // Both accessors read the frame copy and must agree on the object at each index.
      EXPECT_EQ(static_cast<IWidget*>(list.AbstractWidgetAt(i)), w);
      walked.push_back(w->GetName());
    }
    // Reading one past the end gives null rather than a stale child from before the change.
    EXPECT_EQ(list.WidgetAt(list.GetCount()), nullptr);
    EXPECT_EQ(walked, c.names);
    EXPECT_EQ(Names(list), c.names);
  }
}

TEST_F(WidgetTest, GetWidgetTakesPositionsAndNamesOnly) {
  AttachedGroup g;
  g.List().AddWidget(Box("button", 0));
  g.List().AddWidget(Box("label", 1));
  struct Case {
    Variant key;
    const char* found;
  };
  // Names match regardless of case, and positions are accepted from 8, 16 and 32 bit integers. A
  // double, a 64 bit integer, an index past the end, a negative index or an unknown name all find
  // nothing.
  for (const Case& c : std::vector<Case>{{Variant("BUTTON"), "button"},
                                         {Variant(int32_t{0}), "button"},
                                         {Variant(uint8_t{1}), "label"},
                                         {Variant(int16_t{1}), "label"},
                                         {Variant(int32_t{2}), ""},
                                         {Variant(int32_t{-1}), ""},
                                         {Variant(1.5), ""},
                                         {Variant(int64_t{0}), ""},
                                         {Variant("missing"), ""}}) {
    Ref<IWidget> w = g.List().GetWidget(c.key);
    // A missing widget compares as the empty name; the key's text labels any failure.
    EXPECT_EQ(w ? w->GetName() : std::string(), c.found) << c.key.ToString();
  }
}

TEST_F(WidgetTest, RefusedNameLeavesTheWidgetUntouched) {
  AttachedGroup g;
  g.List().AddWidget(Box("", 0));
  Ref<TTestBox> second = Box("", 0);
  Ref<TTestBox> twin = Box("A", 0);
  g.List().AddWidget(Box("a", 0));
  // One frame runs and the recorded rectangles are cleared, so only what the refused adds below
  // report can appear.
  g.screen->Frame(0);
  g.screen->rects.clear();
  g.List().AddWidget(second);  // a second unnamed child
  g.List().AddWidget(twin);    // a name already held, case aside
  // Only the first unnamed box and "a" are held: a second unnamed child is refused, and so is "A",
  // because names clash without regard to case.
  EXPECT_EQ(g.List().GetCount(), 2);
  EXPECT_TRUE(second->GetOwner() == nullptr);
  EXPECT_TRUE(twin->GetOwner() == nullptr);
  EXPECT_EQ(g.screen->rects, Rects{});
  // Nothing was prepared: the widget still draws for the first time when it is accepted.
  g.List().Delete(Variant("a"));
  g.List().AddWidget(twin);
  EXPECT_TRUE(twin->GetOwner() == static_cast<IWidgetOwner*>(g.group.get()));
}

TEST_F(WidgetTest, AddingAWidgetOfAnotherGroupMovesItsOwnerButNotItsEntry) {
  AttachedGroup a, b;
  Ref<TTestBox> w = Box("w", 0, 10);
  a.List().AddWidget(w);
  a.screen->rects.clear();
  // The widget now sits in both lists, but only its owner moves to the second group.
  b.List().AddWidget(w);
  EXPECT_TRUE(w->GetOwner() == static_cast<IWidgetOwner*>(b.group.get()));
  EXPECT_EQ(a.List().GetCount(), 1);
  EXPECT_EQ(b.List().GetCount(), 1);
  // The adding list reported the rectangle to its own screen.
  EXPECT_EQ(b.screen->rects, (Rects{TRect{10, 0, 12, 2}}));
  // Deleting it from the first list now detaches it from the second owner.
  a.List().Delete(Variant("w"));
  EXPECT_TRUE(w->GetOwner() == nullptr);
}

// AddWidgetWithName files the widget under the given name. It sets no owner and appends even
// though z -3 would sort it first. Both steps are left to SetOwnerAll and SortByZ.
TEST_F(WidgetTest, AddWidgetWithNameNeitherAttachesNorOrders) {
  AttachedGroup g;
  g.List().AddWidget(Box("high", 9));
  Ref<TTestBox> low = Box("low", -3);
  g.List().AddWidgetWithName(low, "other");
  EXPECT_EQ(g.List().GetWidget(Variant("other")).get(), static_cast<IWidget*>(low.get()));
  EXPECT_TRUE(low->GetOwner() == nullptr);
  EXPECT_EQ(Names(g.List()), (std::vector<std::string>{"high", "low"}));
  g.List().SetOwnerAll(g.group.get());
  EXPECT_TRUE(low->GetOwner() == static_cast<IWidgetOwner*>(g.group.get()));
  g.List().SortByZ();
  EXPECT_EQ(Names(g.List()), (std::vector<std::string>{"low", "high"}));
}

TEST_F(WidgetTest, DeleteAndClearReportLastRectanglesAndDetach) {
  AttachedGroup g;
  Ref<TTestBox> x = Box("x", 0, 4);
  Ref<TTestBox> y = Box("y", 1, 8);
  g.List().AddWidget(x);
  g.List().AddWidget(y);
  g.screen->Frame(0);
  g.screen->rects.clear();
  // Deleting a name that is not held throws, and the throw leaves both children in place for the
  // Clear below.
  EXPECT_THROW(g.List().Delete(Variant("missing")), Exception);
  g.List().Clear();
  // Clear reports the children from last to first: y at left 8 gives {8, 0, 10, 2}, then x at left
  // 4 gives {4, 0, 6, 2}.
  EXPECT_EQ(g.screen->rects, (Rects{TRect{8, 0, 10, 2}, TRect{4, 0, 6, 2}}));
  EXPECT_TRUE(x->GetOwner() == nullptr);
  EXPECT_TRUE(y->GetOwner() == nullptr);
  EXPECT_EQ(g.List().GetCount(), 0);
}

TEST_F(WidgetTest, NonWidgetElementsInAChildListAreLeftOut) {
  // A factory entry and an unknown type in the child list are skipped at load, leaving only the
  // test box.
  Ref<IWidget> g = test::LoadWidget(R"(
    <widget type="group_widget">
      <widgets>
        <widget type="WidgetFactory" name="f"/>
        <widget type="unknown_type" name="u"/>
        <widget type="test_box" name="b"/>
      </widgets>
    </widget>)");
  ASSERT_TRUE(g);
  EXPECT_EQ(Names(*g->GetWidgets()), (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace zk
