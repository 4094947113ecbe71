/*
 * Tests the list box control on a fake control screen, whose child stamps log where and with what
 * they are drawn. A fixed layout lets each test check row hit testing, keyboard moves, scroll
 * buttons, item deletion, drawing and default sizing. TStampWidget writes through a static pointer
 * that the fixture points at its own vector in SetUp and clears in TearDown, so a stamp drawn
 * outside a test logs nothing. LoadList builds the list box from XML, Fill adds numbered items,
 * and Enabled reads one child's enabled flag by path.
 */
#include "shell/controls/list_box_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"
#include "widgets/visual_widget.h"

namespace zk::test {
namespace {

// A row stamp: records where it is drawn, with which text and colour.
class TStampWidget : public TSingleWidget {
 public:
  // Shared by every stamp; while null, Draw drops its entry instead of writing to a vector that
  // may be gone.
  static inline std::vector<std::string>* log = nullptr;
  // Text and fill colour are kept on the stamp itself, so the list box can set them for each row
  // before drawing; any other name goes to the base widget.
  Variant GetProperty(const std::string& name) override {
    if (name == "text") return Variant(text);
    if (name == "fillcolor") return Variant(fill);
    return TSingleWidget::GetProperty(name);
  }
  void SetProperty(const std::string& name, const Variant& value) override {
    if (name == "text") {
      text = value.ToString();
    } else if (name == "fillcolor") {
      fill = value.ToInt();
    } else {
      TSingleWidget::SetProperty(name, value);
    }
  }
  // The surface is ignored; only the name and position are logged, plus text and colour for the
  // stamp named "text", e.g. "text 10,50 item2 9".
  void Draw(ISurface*, int32_t x, int32_t y) override {
    if (!log) return;
    log->push_back(GetName() + " " + std::to_string(x) + "," + std::to_string(y) +
                   (GetName() == "text" ? " " + text + " " + std::to_string(fill) : ""));
  }
  std::string text;
  int32_t fill = 0;
};

class ListBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The class must be registered before any load, or the XML type "stamp_widget" would not
    // resolve.
    RegisterObjectClass<TStampWidget>("stamp_widget");
    TStampWidget::log = &log;
  }
  void TearDown() override {
    // Cleared before the base teardown, which may still release widgets after the log vector has
    // gone.
    TStampWidget::log = nullptr;
    ControlTest::TearDown();
  }
  // A list box at (10, 10), 100 x 100, rows of 20 in a content box at (0, 20) that is 60 high
  // (three rows), with scroll buttons to its right.
  Ref<TListBoxControl> LoadList(const std::string& attributes = R"(rowheight="20")",
                                const std::string& extra = "") {
    // Screen geometry used by the tests: the rows run from y 30 to 89 (10 + 20, 60 high), and the
    // buttons sit at x 110 to 119, with up at y 10 to 19 and down at y 100 to 109, so Click(115,
    // 105) presses down and Click(115, 15) presses up.
    screen->Load(Window(
        R"(<widget type="ListBoxControl" name="listbox_profiles" anchor_left="10" anchor_top="10"
                   width="100" height="100" visible="yes" mousestop="yes" tabstop="yes"
                   enabled="yes" color="7" selectedcolor="9" )" +
        attributes + R"(><widgets>
             <widget type="stamp_widget" name="text" width="80" height="20"/>
             <widget type="stamp_widget" name="image_selectedbackground" anchor_left="-2"
                     anchor_top="1" width="90" height="20"/>
             <widget type="stamp_widget" name="image_contentbox" anchor_top="20" width="100"
                     height="60"/>
             <widget type="ButtonControl" name="button_up" anchor_left="100" width="10"
                     height="10" visible="yes" mousestop="yes" enabled="yes"/>
             <widget type="ButtonControl" name="button_down" anchor_left="100" anchor_top="90"
                     width="10" height="10" visible="yes" mousestop="yes" enabled="yes"/>)" +
        extra + "</widgets></widget>"));
    // Null if the widget is not a list box; the tests assert on it before use.
    return Query<TListBoxControl>(screen->FindWidget("listbox_profiles"));
  }
  void Fill(const Ref<TListBoxControl>& list, int count) {
    for (int i = 0; i < count; ++i) list->AddItem("item" + std::to_string(i), "");
  }
  // The path is relative to the list box, as in "listbox_profiles/button_up".
  bool Enabled(const std::string& name) {
    return test::Found(screen->FindWidget("listbox_profiles/" + name))->GetEnabled();
  }

  std::vector<std::string> log;
};

TEST_F(ListBoxTest, ReleaseOverTheRowsSelectsAndReportsAndADoubleClickReportsSix) {
  Ref<TListBoxControl> list = LoadList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetSelectedIndex(), 0);  // a new list box
  EXPECT_EQ(list->GetVisibleRows(), 3);
  Fill(list, 2);
  EXPECT_EQ(list->GetSelectedIndex(), 0);

  // y 55 lies 25 below the rows' top at 30; 25 / 20 gives row 1.
  screen->Click(50, 10 + 20 + 25);  // second row
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{5});
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(list.get()));

  // y 75 gives row 2, but only two items exist.
  screen->Click(50, 10 + 20 + 45);  // third row holds no item: reported, selection kept
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  screen->Click(50, 15);            // above the rows area
  screen->Click(50, 10 + 20 + 60);  // just below it
  // Only the click on the empty third row adds a report; clicks outside the rows area report
  // nothing.
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{5, 5}));

  screen->events.clear();
  // The raw mouse kinds at y 35 (row 0) make two presses in a row; the second adds the 6 between
  // the two 5s.
  for (int32_t kind : {11, 12, 13, 12}) screen->Mouse(kind, 50, 35);
  EXPECT_EQ(list->GetSelectedIndex(), 0);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{5, 6, 5}));

  screen->events.clear();
  screen->Mouse(17, 50, 55);
  screen->Mouse(18, 50, 55);  // the right button selects too
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{5});
}

// Selection changes report 5 only when they move; refused keys return false and report nothing.
TEST_F(ListBoxTest, KeysMoveTheSelectionAndScrollItIntoView) {
  Ref<TListBoxControl> list = LoadList();
  Fill(list, 6);
  // Cleared, the selection is -1, not the 0 a new list box starts with.
  list->ClearItems();
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  Fill(list, 6);
  screen->SetFocus(list.get());
  EXPECT_FALSE(screen->Key(1, 1));   // Home without a selection
  EXPECT_FALSE(screen->Key(1, 30));  // up without a selection
  EXPECT_TRUE(screen->Key(1, 31));
  EXPECT_EQ(list->GetSelectedIndex(), 0);
  EXPECT_TRUE(screen->Key(1, 4));
  EXPECT_EQ(list->GetSelectedIndex(), 5);
  // 5 - 3 + 1: the smallest top that keeps row 5 inside three visible rows.
  EXPECT_EQ(list->GetTopIndex(), 3);  // the selected row is the last visible one
  EXPECT_FALSE(screen->Key(1, 31));   // at the end
  EXPECT_FALSE(screen->Key(2, 30));   // key up
  EXPECT_TRUE(screen->Key(1, 1));
  EXPECT_EQ(list->GetTopIndex(), 0);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{5, 5, 5}));

  // Down one row at a time scrolls only past the last visible row.
  screen->Key(1, 31);
  // Selection 2 is still the third visible row, so the top stays 0.
  screen->Key(1, 31);
  EXPECT_EQ(list->GetTopIndex(), 0);
  screen->Key(1, 31);
  EXPECT_EQ(list->GetSelectedIndex(), 3);
  // Selection 3 pushes the top to 3 - 3 + 1 = 1, which enables the up button.
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_TRUE(Enabled("button_up"));
}

// With three visible rows, down is enabled only while rows are hidden below, and up only while the
// top is above 0.
TEST_F(ListBoxTest, ScrollButtonsScrollAndEnableThemselves) {
  Ref<TListBoxControl> list = LoadList();
  Fill(list, 2);
  // Two items fit in three rows: nothing to scroll.
  EXPECT_FALSE(Enabled("button_up"));
  EXPECT_FALSE(Enabled("button_down"));
  Fill(list, 3);
  EXPECT_FALSE(Enabled("button_up"));
  EXPECT_TRUE(Enabled("button_down"));
  EXPECT_EQ(list->GetTopIndex(), 0);  // adding does not scroll

  screen->Click(115, 105);
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_TRUE(Enabled("button_up"));
  screen->Click(115, 105);
  // 5 items - 3 rows = 2, the last top; down is disabled there.
  EXPECT_EQ(list->GetTopIndex(), 2);
  EXPECT_FALSE(Enabled("button_down"));
  test::Found(screen->FindWidget("listbox_profiles/button_down"))->SetEnabled(true);
  screen->Click(115, 105);  // past the end: pulled back to count - visible rows
  EXPECT_EQ(list->GetTopIndex(), 2);
  screen->Click(115, 15);
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_TRUE(screen->events.empty());  // the buttons' clicks stay in the list box
  // Scrolling never moves the selection.
  EXPECT_EQ(list->GetSelectedIndex(), 0);
}

TEST_F(ListBoxTest, DeletingKeepsOrMovesTheSelectionAsItemsGo) {
  Ref<TListBoxControl> list = LoadList();
  list->AddItem("Ann", "ann");
  list->AddItem("Bob", "bob");
  list->AddItem("Cid", "cid");
  // "BOB" clashes with "bob", so names are compared regardless of case; the given text is still
  // returned.
  EXPECT_EQ(list->AddItem("Bobby", "BOB"), "Bobby");  // the name is taken: nothing added
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(Variant("Bob")), "Bob");
  EXPECT_EQ(list->GetItemText(Variant(int32_t{2})), "Cid");
  EXPECT_EQ(list->GetItemText(Variant("nobody")), "");

  list->SetSelectedIndex(2);
  // Index 2 of three goes, so the selection falls back to the new last index.
  list->DeleteItem(Variant("cid"));  // the selected last item: the new last one
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  // Only the item goes; the selection is not shifted down with the items after it.
  list->DeleteItem(Variant(int32_t{0}));  // before the selection: the number stays
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_EQ(list->GetItemText(Variant(int32_t{0})), "Bob");
  list->SetSelectedIndex(0);
  list->DeleteItem(Variant("nobody"));
  // Neither an unknown name nor this double removes anything.
  list->DeleteItem(Variant(2.0));
  EXPECT_EQ(list->GetItemCount(), 1);
  // The list is empty, yet the selected index is still 0.
  list->DeleteItem(Variant(int32_t{0}));  // the only item: the selection stays behind
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetSelectedIndex(), 0);
  // Refused while the list is empty.
  list->SetSelectedIndex(3);
  EXPECT_EQ(list->GetSelectedIndex(), 0);
}

// Five items, selection 2, top 1: rows 1 to 3 are drawn at y 30, 50 and 70; the selected row uses
// colour 9 and the others 7. The selected background is drawn just before its row, offset by its
// anchors (-2, 1) to 8,51. The content box and the buttons leave no entry, and afterwards both the
// text and background stamps report themselves invisible.
TEST_F(ListBoxTest, DrawingStampsTheTextChildOncePerVisibleRow) {
  Ref<TListBoxControl> list = LoadList();
  Fill(list, 5);
  list->SetSelectedIndex(2);
  screen->Click(115, 105);  // top 1
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(200, 200);
  log.clear();
  screen->window->Draw(target.get(), 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"text 10,30 item1 7", "image_selectedbackground 8,51",
                                           "text 10,50 item2 9", "text 10,70 item3 7"}));
  EXPECT_FALSE(test::Found(screen->FindWidget("listbox_profiles/text"))->GetVisible());
  EXPECT_FALSE(
      test::Found(screen->FindWidget("listbox_profiles/image_selectedbackground"))->GetVisible());
}

// No content box and no rowheight: the control picks row height 9 itself, and 95 / 9 gives 10
// whole rows.
TEST_F(ListBoxTest, WithoutAContentBoxTheWholeHeightHoldsRowsAndRowHeightZeroHoldsNone) {
  screen->Load(Window(R"(<widget type="ListBoxControl" name="l" width="50" height="95"
                                 visible="yes" mousestop="yes"/>)"));
  Ref<TListBoxControl> list = test::Found(Query<TListBoxControl>(screen->FindWidget("l")));
  EXPECT_EQ(list->GetRowHeight(), 9);
  EXPECT_EQ(list->GetVisibleRows(), 10);
  const std::string xml = SavedXml(list);
  // The derived row height and the default selected colour are both written when saving.
  EXPECT_NE(xml.find(R"(rowheight="9")"), std::string::npos) << xml;
  EXPECT_NE(xml.find("selectedcolor="), std::string::npos) << xml;

  NewScreen();
  list = LoadList(R"(rowheight="0")");
  Fill(list, 3);
  // A zero row height gives zero rows, so hit testing finds nothing, clicks report nothing, and
  // the draw below has to finish with no rows at all.
  EXPECT_EQ(list->GetVisibleRows(), 0);
  EXPECT_EQ(list->ItemAtPoint(50, 40), -1);
  screen->Click(50, 40);
  EXPECT_TRUE(screen->events.empty());
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(10, 10);
  screen->window->Draw(target.get(), 0, 0);
}

}  // namespace
}  // namespace zk::test
