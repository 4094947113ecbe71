/*
 * Tests the base control widget: its rectangle and hit testing, mask widgets, and how raw mouse
 * kinds map to mouse operations. It also covers focus taking on a left press, key routing through
 * a focused child with Tab moving the focus, and which attributes are saved. A probe subclass logs
 * each mouse, key and focus call it receives into the fixture's vector, through a static pointer
 * set in SetUp and cleared in TearDown. This lets tests compare the exact order of calls across
 * several probes. Widgets are loaded from XML, either into a fake screen or on their own.
 */
#include "shell/controls/control_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

// A control that records what reaches its mouse, key and focus operations.
class TProbeControl : public TControlWidget {
 public:
  // Static, so every probe the loader creates writes to one shared log; while null, Note records
  // nothing.
  static inline std::vector<std::string>* log = nullptr;

  // Each override logs first and then calls the base, so the control behaves as the base does.
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override {
    Note("move " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(shift));
    return TControlWidget::MouseMove(x, y, shift);
  }
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override {
    // The button is logged as a number: the table below maps kinds 11 to 13 to b0, 14 to 16 to b2,
    // and 17 to 19 to b1.
    Note("down " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button));
    return TControlWidget::MouseDown(x, y, shift, button);
  }
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override {
    Note("up " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button));
    return TControlWidget::MouseUp(x, y, shift, button);
  }
  bool DblClick(int32_t x, int32_t y, int32_t shift, uint8_t button) override {
    Note("dbl " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button));
    return TControlWidget::DblClick(x, y, shift, button);
  }
  bool KeyEvent(int32_t kind, int32_t key, int32_t shift) override {
    Note("key " + std::to_string(kind) + " " + std::to_string(key));
    // The log records the call before the base runs. handle_keys lets a test make the probe claim
    // keys the base leaves unhandled, such as a Tab release.
    return TControlWidget::KeyEvent(kind, key, shift) || handle_keys;
  }
  void FocusGained() override {
    Note("gained");
    TControlWidget::FocusGained();
  }
  void FocusLost() override {
    Note("lost");
    TControlWidget::FocusLost();
  }

  bool handle_keys = false;

 private:
  // The name prefix tells apart calls from different probes in the shared log.
  void Note(const std::string& what) {
    if (log) log->push_back(GetName() + ": " + what);
  }
};

class ControlWidgetTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Makes type="probe_control" in the XML create a TProbeControl.
    RegisterObjectClass<TProbeControl>("probe_control");
    TProbeControl::log = &log;
  }
  void TearDown() override {
    // Cleared before the base teardown, so probe calls made while tearing down find a null log.
    TProbeControl::log = nullptr;
    ControlTest::TearDown();
  }

  std::vector<std::string> log;
};

TEST_F(ControlWidgetTest, RectangleIsTheDeclaredBoxWithEveryEdgeInside) {
  // The fractional left anchor 10.4 is stored as 10. The rectangle is left and top plus width and
  // height, giving {10, 20, 110, 50}.
  Ref<TControlWidget> c = LoadWidget<TControlWidget>(
      R"(<widget type="Control" anchor_left="10.4" anchor_top="20" width="100" height="30"
                 visible="yes" mousestop="yes">
           <widgets><widget type="rect_widget" name="big" width="500" height="500" visible="yes"/>
           </widgets></widget>)");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetRect(), (TRect{10, 20, 110, 50}));  // the child's size does not count
  EXPECT_EQ(c->GetLeft(), 10.0);
  EXPECT_EQ(c->GetWidth(), 100);
  EXPECT_EQ(c->GetProperty("height").ToInt(), 30);
  struct Case {
    int32_t x, y;
    bool inside;
  };
  // Both far edges count as inside. (110,50) hits, while a point one pixel beyond any edge, such
  // as (111,30), misses.
  for (const Case& k : std::vector<Case>{{10, 20, true},
                                         {110, 50, true},
                                         {9, 30, false},
                                         {111, 30, false},
                                         {50, 19, false},
                                         {50, 51, false}}) {
    EXPECT_EQ(c->ContainsPoint(k.x, k.y, false), k.inside) << k.x << "," << k.y;
  }
  EXPECT_EQ(c->WidgetAtPos(50, 30), Ref<IWidget>(c));

  // Once hidden, the control misses unless the third argument is true, which ignores visibility;
  // WidgetAtPos then finds nothing.
  c->SetVisible(false);
  EXPECT_FALSE(c->ContainsPoint(50, 30, false));
  EXPECT_TRUE(c->ContainsPoint(50, 30, true));
  EXPECT_FALSE(c->WidgetAtPos(50, 30));
}

TEST_F(ControlWidgetTest, ChildrenAreHitBeforeTheControlAndAControlWithoutMouseStopIsNot) {
  Ref<TControlWidget> c = LoadWidget<TControlWidget>(
      R"(<widget type="Control" anchor_left="10" anchor_top="10" width="100" height="100"
                 visible="yes" mousestop="yes">
           <widgets><widget type="Control" name="inner" anchor_left="5" anchor_top="5"
                            width="10" height="10" visible="yes" mousestop="yes"/></widgets>
         </widget>)");
  ASSERT_TRUE(c);
  // The child's anchors are relative to the control at (10,10), so inner spans 15 to 25 and
  // (20,20) hits it before the control itself.
  EXPECT_EQ(c->WidgetAtPos(20, 20)->GetName(), "inner");
  EXPECT_EQ(c->WidgetAtPos(80, 80), Ref<IWidget>(c));
  // Without mousestop the control is not returned, though the point lies inside it.
  c->SetMouseStop(false);
  EXPECT_FALSE(c->WidgetAtPos(80, 80));
}

TEST_F(ControlWidgetTest, MaskRefinesTheBoxEvenWhenHidden) {
  const std::string mask_child =
      R"(<widgets><widget type="Control" name="mask" anchor_left="0" anchor_top="0"
                          width="20" height="20" visible="no"/></widgets>)";
  // The mask child at (0,0) with size 20 by 20, relative to the control, covers 100 to 120 on
  // screen. It is used even though it is hidden.
  Ref<TControlWidget> c = LoadWidget<TControlWidget>(
      R"(<widget type="Control" anchor_left="100" anchor_top="100" width="50" height="50"
                 visible="yes" maskwidget="mask">)" +
      mask_child + "</widget>");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->ContainsPoint(110, 110, false));   // over the mask
  EXPECT_FALSE(c->ContainsPoint(140, 140, false));  // in the box, off the mask
  EXPECT_FALSE(c->ContainsPoint(90, 90, false));    // off the box: the mask is not asked

  // A maskwidget path that finds no widget leaves the plain box test, so (140,140) inside the box
  // hits.
  Ref<TControlWidget> lost = LoadWidget<TControlWidget>(
      R"(<widget type="Control" anchor_left="100" anchor_top="100" width="50" height="50"
                 visible="yes" maskwidget="nothing/here"/>)");
  EXPECT_TRUE(lost->ContainsPoint(140, 140, false));
}

TEST_F(ControlWidgetTest, MouseKindsReachTheirOperationInTheOwnersFrame) {
  // The panel sits at (50,40) and the probe at (5,5) inside it. The screen point (60,60) reaches
  // the probe as (10,20), offset only by the panel, its owner.
  screen->Load(Window(
      R"(<widget type="group_widget" name="panel" anchor_left="50" anchor_top="40" visible="yes"
                 mousestop="yes"><widgets>
           <widget type="probe_control" name="p" anchor_left="5" anchor_top="5" width="20"
                   height="20" visible="yes" mousestop="yes"/></widgets></widget>)"));
  Ref<IWidget> p = screen->FindWidget("panel/p");
  ASSERT_TRUE(p);
  // Kind 10 is a move with the shift value passed through. Kinds 11 to 19 are down, up and double
  // click for each of three buttons in turn.
  const std::vector<std::pair<int32_t, std::string>> table = {
      {10, "p: move 10,20 3"}, {11, "p: down 10,20 b0"}, {12, "p: up 10,20 b0"},
      {13, "p: dbl 10,20 b0"}, {14, "p: down 10,20 b2"}, {15, "p: up 10,20 b2"},
      {16, "p: dbl 10,20 b2"}, {17, "p: down 10,20 b1"}, {18, "p: up 10,20 b1"},
      {19, "p: dbl 10,20 b1"}};
  for (const auto& [kind, expected] : table) {
    log.clear();
    // The base operations handle none of these, so MouseEvent returns false each time.
    EXPECT_FALSE(p->MouseEvent(kind, 60, 60, 3));
    EXPECT_EQ(log, std::vector<std::string>{expected}) << kind;
  }
  // Kinds outside 10 to 19 reach no operation and log nothing.
  for (int32_t kind : {0, 9, 20, 255}) {
    log.clear();
    EXPECT_FALSE(p->MouseEvent(kind, 60, 60, 0));
    EXPECT_TRUE(log.empty()) << kind;
  }
}

TEST_F(ControlWidgetTest, OnlyALeftPressOnATabStopTakesTheFocus) {
  screen->Load(Window(
      R"(<widget type="probe_control" name="a" width="20" height="20" visible="yes"
                 mousestop="yes" tabstop="yes"/>
         <widget type="probe_control" name="b" anchor_left="30" width="20" height="20"
                 visible="yes" mousestop="yes"/>)"));
  screen->Mouse(17, 5, 5);  // right button
  EXPECT_FALSE(screen->focus);
  screen->Mouse(11, 35, 5);  // left on a control that is no tab stop
  EXPECT_FALSE(screen->focus);
  // A left press on the tab stop a gives it the focus.
  screen->Mouse(11, 5, 5);
  ASSERT_TRUE(screen->focus);
  EXPECT_EQ(screen->focus->GetName(), "a");
  log.clear();
  screen->Mouse(11, 5, 5);  // already focused: the window is not asked again
  EXPECT_EQ(log, std::vector<std::string>{"a: down 5,5 b0"});
}

TEST_F(ControlWidgetTest, KeysGoToTheFocusedChildAndTabMovesItWithoutWrapping) {
  // Inside outer are c1, a hidden tab stop, a visible control that is no tab stop, and c2; next
  // follows outer on the screen.
  screen->Load(Window(
      R"(<widget type="probe_control" name="outer" width="100" height="100" visible="yes"
                 tabstop="yes"><widgets>
           <widget type="probe_control" name="c1" visible="yes" tabstop="yes"/>
           <widget type="probe_control" name="hidden" visible="no" tabstop="yes"/>
           <widget type="probe_control" name="plain" visible="yes"/>
           <widget type="probe_control" name="c2" visible="yes" tabstop="yes"/>
         </widgets></widget>
         <widget type="probe_control" name="next" visible="yes" tabstop="yes"/>)"));
  Ref<TControlWidget> outer = Query<TControlWidget>(screen->FindWidget("outer"));
  ASSERT_TRUE(outer);

  // The first key focuses the screen's first tab stop, which hands the key to its first child.
  EXPECT_FALSE(screen->Key(1, 'a'));
  EXPECT_EQ(log, (std::vector<std::string>{"outer: gained", "outer: key 1 97", "c1: gained",
                                           "c1: key 1 97"}));
  EXPECT_EQ(outer->GetFocusedChild()->GetName(), "c1");

  log.clear();
  // Kind 2 with key 9 is a Tab release. c1 does not handle it, so outer moves to the next visible
  // tab-stop child. This skips the hidden and plain children, lands on c2 and returns true.
  EXPECT_TRUE(screen->Key(2, 9));
  EXPECT_EQ(log,
            (std::vector<std::string>{"outer: key 2 9", "c1: key 2 9", "c1: lost", "c2: gained"}));
  EXPECT_EQ(outer->GetFocusedChild()->GetName(), "c2");

  // A Tab key-up on the last child is not handled there: the screen moves on to "next".
  log.clear();
  EXPECT_TRUE(screen->Key(2, 9));
  // Outer loses the focus right after c2, before next gains it.
  EXPECT_EQ(log, (std::vector<std::string>{"outer: key 2 9", "c2: key 2 9", "c2: lost",
                                           "outer: lost", "next: gained"}));
  // The focus does not wrap back to c1, and outer keeps no focused child.
  EXPECT_FALSE(outer->GetFocusedChild());
  EXPECT_FALSE(outer->GetFocused());

  // A Tab key-down is no move; a child that handles Tab keeps the focus.
  screen->SetFocus(outer.get());
  // After SetFocus on outer, a key makes outer pick c1 again as its focused child.
  screen->Key(1, 'x');
  test::Found(Query<TProbeControl>(screen->FindWidget("outer/c1")))->handle_keys = true;
  log.clear();
  // c1 now claims the Tab release, so outer does not move the focus on.
  EXPECT_TRUE(screen->Key(2, 9));
  EXPECT_EQ(outer->GetFocusedChild()->GetName(), "c1");
}

TEST_F(ControlWidgetTest, AnUnfocusedControlPassesNoKeysAndLosingTheFocusDropsTheChilds) {
  screen->Load(Window(
      R"(<widget type="probe_control" name="outer" visible="yes"><widgets>
           <widget type="probe_control" name="c1" visible="yes" tabstop="yes"/></widgets>
         </widget>)"));
  Ref<TControlWidget> outer = test::Found(Query<TControlWidget>(screen->FindWidget("outer")));
  // An unfocused control logs the key but hands it to no child and returns false.
  EXPECT_FALSE(outer->KeyEvent(1, 'a', 0));
  EXPECT_EQ(log, std::vector<std::string>{"outer: key 1 97"});

  // Gaining the focus directly and then taking a key makes outer pick c1 as its focused child.
  outer->FocusGained();
  outer->KeyEvent(1, 'a', 0);
  ASSERT_TRUE(outer->GetFocusedChild());
  log.clear();
  // Losing the focus passes the loss on to the focused child after outer's own, then forgets that
  // child.
  outer->FocusLost();
  EXPECT_EQ(log, (std::vector<std::string>{"outer: lost", "c1: lost"}));
  EXPECT_FALSE(outer->GetFocusedChild());

  // Detaching forgets the focused child without telling it.
  outer->FocusGained();
  outer->KeyEvent(1, 'a', 0);
  log.clear();
  outer->ClearOwner();
  EXPECT_FALSE(outer->GetFocusedChild());
  EXPECT_TRUE(log.empty());
}

TEST_F(ControlWidgetTest, NextTabStopChildSearchesForwardOnly) {
  Ref<TControlWidget> c = LoadWidget<TControlWidget>(
      R"(<widget type="Control"><widgets>
           <widget type="Control" name="a" visible="yes" tabstop="yes"/>
           <widget type="Control" name="b" visible="yes"/>
           <widget type="Control" name="c" visible="yes" tabstop="yes"/></widgets></widget>)");
  // Returns the first tab-stop child whose index is greater than the argument. -5 gives a, 0 skips
  // b, which is no tab stop, and gives c, and 2 has no later child, so it gives null.
  EXPECT_EQ(c->NextTabStopChild(-5)->GetName(), "a");
  EXPECT_EQ(c->NextTabStopChild(0)->GetName(), "c");
  EXPECT_FALSE(c->NextTabStopChild(2));
}

TEST_F(ControlWidgetTest, StoredFormWritesFlagsOnlyWhenSet) {
  Ref<TControlWidget> plain = LoadWidget<TControlWidget>(R"(<widget type="Control"/>)");
  // By default a control is neither enabled nor a tab stop.
  EXPECT_FALSE(plain->GetEnabled());
  EXPECT_FALSE(plain->GetTabStop());
  const std::string plain_xml = SavedXml(plain);
  // Width is written even when it is 0, but enabled is left out while it is false.
  EXPECT_NE(plain_xml.find(R"(width="0")"), std::string::npos) << plain_xml;
  EXPECT_EQ(plain_xml.find("enabled"), std::string::npos) << plain_xml;

  Ref<TControlWidget> c = LoadWidget<TControlWidget>(
      R"(<widget type="Control" width="7" height="8" enabled="yes" maskwidget="m"/>)");
  EXPECT_TRUE(c->GetEnabled());
  const std::string xml = SavedXml(c);
  // Flags that are set are written, along with maskwidget and the size; tabstop, still false, is
  // not.
  EXPECT_NE(xml.find(R"(enabled="yes")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(maskwidget="m")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(height="8")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("tabstop"), std::string::npos) << xml;

  // Both flags can also be changed through the generic property interface.
  c->SetProperty("tabstop", Variant(true));
  c->SetProperty("enabled", Variant(false));
  EXPECT_TRUE(c->GetTabStop());
  EXPECT_FALSE(c->GetProperty("enabled").ToBool());
}

}  // namespace
}  // namespace zk::test
