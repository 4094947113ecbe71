/*
 * Checks the cursor collection against a recording owner used as the screen, which keeps every
 * area it is told about. Load builds a collection from XML and attaches each cursor's widget to
 * that owner; lookups go by index or by name without regard to case. The tests check what loading
 * sets up, how selecting a cursor hides and shows widgets and reports their areas, and that saving
 * writes what loading reads back.
 */
#include "widgets/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/found.h"
#include "widget_test_util.h"

namespace zk {
namespace {

using test::TRecordingOwner;

class CursorTest : public test::WidgetTest {
 protected:
  void TearDown() override {
    // The collection's references are released before it and the screen its widgets were attached
    // to are dropped.
    if (cursors) cursors->ReleaseReferences();
    cursors.reset();
    screen.reset();
    WidgetTest::TearDown();
  }
  // Loads a "cursors" element and attaches every cursor's widget to the screen, as the game
  // does at its start.
  void Load(const std::string& xml) {
    // Each call makes a new collection; tests that load again release the old one's references
    // first.
    cursors = Create<TCursorCollection>();
    Ref<IHierStorage> node = LoadHierStorageFromText(xml);
    cursors->Load(node.get());
    for (int i = 0; i < cursors->GetCount(); ++i) {
      Ref<IWidget> w = test::Found(cursors->GetCursor(Variant(int32_t{i})))->GetWidget();
      // A cursor without a widget, such as "bare", yields null and is skipped.
      if (w) w->SetOwner(screen.get());
    }
  }
  Ref<IWidget> WidgetOf(const std::string& name) {
    return test::Found(cursors->GetCursor(Variant(name)))->GetWidget();
  }

  Ref<TCursorCollection> cursors;
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
};

constexpr const char* kCursors = R"(<cursors default_cursor_name="Hand">
  <cursor name="arrow"><widget type="test_box" visible="yes" width="8" height="8"/></cursor>
  <cursor name="hand" hotspotx="3" hotspoty="-2">
    <widget type="test_box" anchor_left="20" anchor_top="30" width="10" height="12"/>
  </cursor>
  <cursor name="bare"/>
</cursors>)";

TEST_F(CursorTest, LoadsCursorsHiddenWithTheirHotSpotsAndDefault) {
  Load(kCursors);
  ASSERT_EQ(cursors->GetCount(), 3);
  // "HAND" finds "hand", so names match without regard to case; a hot spot not given reads as (0,
  // 0).
  EXPECT_EQ(test::Found(cursors->GetCursor(Variant(std::string("HAND"))))->GetHotSpot(),
            (TPoint{3, -2}));
  EXPECT_EQ(test::Found(cursors->GetCursor(Variant(std::string("arrow"))))->GetHotSpot(),
            (TPoint{0, 0}));
  // Every widget waits hidden until its cursor is selected, whatever the data says.
  EXPECT_FALSE(test::Found(WidgetOf("arrow"))->GetVisible());
  EXPECT_FALSE(test::Found(WidgetOf("hand"))->GetVisible());
  EXPECT_FALSE(WidgetOf("bare"));
  EXPECT_FALSE(cursors->GetCurrentCursor());
  // The default name is kept as written, not replaced by the matching cursor's name.
  EXPECT_EQ(cursors->GetDefaultCursorName(), "Hand");

  struct Case {
    const char* xml;
    const char* default_name;
  };
  // A default that names no cursor, or none at all, falls back to the first cursor's name; with no
  // cursors the default is empty.
  const Case cases[] = {
      {R"(<cursors default_cursor_name="none"><cursor name="a"/><cursor name="b"/></cursors>)",
       "a"},
      {R"(<cursors><cursor name="b"/><cursor name="a"/></cursors>)", "b"},
      {R"(<cursors default_cursor_name="a"/>)", ""},
  };
  for (const Case& c : cases) {
    cursors->ReleaseReferences();
    Load(c.xml);
    EXPECT_EQ(cursors->GetDefaultCursorName(), c.default_name) << c.xml;
  }
}

TEST_F(CursorTest, SwitchingHidesTheOldWidgetReportingItsAreaAndShowsTheNewOne) {
  Load(kCursors);
  ASSERT_TRUE(cursors->SetCursor("arrow"));
  Ref<IWidget> arrow = test::Found(WidgetOf("arrow"));
  Ref<IWidget> hand = test::Found(WidgetOf("hand"));
  EXPECT_TRUE(arrow->GetVisible());
  // Only a widget prepared for drawing reports its area when hidden: arrow is prepared here and
  // hand is not yet, so showing hand adds no area.
  arrow->PrepareDraw(false, false);

  // An unknown name changes nothing.
  screen->rects.clear();
  EXPECT_FALSE(cursors->SetCursor("missing"));
  EXPECT_EQ(cursors->GetCurrentCursor()->GetName(), "arrow");
  EXPECT_TRUE(arrow->GetVisible());
  EXPECT_TRUE(screen->rects.empty());

  EXPECT_TRUE(cursors->SetCursor("HAND"));
  EXPECT_EQ(cursors->GetCurrentCursor()->GetName(), "hand");
  EXPECT_FALSE(arrow->GetVisible());
  EXPECT_TRUE(hand->GetVisible());
  // Arrow's 8 x 8 box at the origin, reported as it is hidden.
  EXPECT_EQ(screen->rects, (std::vector<TRect>{{0, 0, 8, 8}}));

  // Selecting the current cursor again hides and shows its widget: its area is reported.
  hand->PrepareDraw(false, false);
  screen->rects.clear();
  EXPECT_TRUE(cursors->SetCursor("hand"));
  EXPECT_TRUE(hand->GetVisible());
  // Hand's anchors (20, 30) plus its size 10 x 12 give {20, 30, 30, 42}.
  EXPECT_EQ(screen->rects, (std::vector<TRect>{{20, 30, 30, 42}}));

  // A cursor without a widget can be current; switching away from it reports nothing.
  EXPECT_TRUE(cursors->SetCursor("bare"));
  EXPECT_FALSE(hand->GetVisible());
  screen->rects.clear();
  EXPECT_TRUE(cursors->SetCursor("arrow"));
  EXPECT_TRUE(screen->rects.empty());
  EXPECT_TRUE(arrow->GetVisible());
}

TEST_F(CursorTest, SavesHotSpotsOnlyWhenSetAndAlwaysTheDefaultName) {
  Load(kCursors);
  Ref<ICursor> added = Create<TCursor>();
  added->SetName("cross");
  // Set explicitly, so it is saved even though x is 0.
  added->SetHotSpot(0, 4);
  cursors->AddCursor(added);
  Ref<ICursor> twin = Create<TCursor>();
  twin->SetName("ARROW");
  cursors->AddCursor(twin);
  // "ARROW" matches "arrow" without regard to case, so only "cross" raises the count from 3 to 4.
  EXPECT_EQ(cursors->GetCount(), 4);

  const std::string xml = test::SavedXml(Ref<IInterface>(cursors));
  EXPECT_NE(xml.find(R"(default_cursor_name="Hand")"), std::string::npos) << xml;
  // Arrow had no hot spot in its data, so no hot spot attributes stand between its name and its
  // widget.
  EXPECT_NE(xml.find(R"(<cursor name="arrow"><widget)"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(hotspotx="3" hotspoty="-2")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<cursor name="cross" hotspotx="0" hotspoty="4"/>)"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find(R"(<cursor name="bare"/>)"), std::string::npos) << xml;

  // What was saved loads back the same.
  cursors->ReleaseReferences();
  Load(xml);
  EXPECT_EQ(cursors->GetCount(), 4);
  EXPECT_EQ(test::Found(cursors->GetCursor(Variant(std::string("cross"))))->GetHotSpot(),
            (TPoint{0, 4}));
  EXPECT_EQ(test::Found(WidgetOf("hand"))->GetWidth(), 10);
  EXPECT_EQ(cursors->GetDefaultCursorName(), "Hand");
}

}  // namespace
}  // namespace zk
