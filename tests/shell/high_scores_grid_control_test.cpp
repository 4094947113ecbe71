/*
 * Tests that the high-scores grid control draws its column templates once per table row, spaced
 * one row height apart, and paints the last inserted row in its selected colour, and that its
 * attributes and columns survive a save and reload. TCellWidget does not draw pixels: each Draw
 * call writes one line with the cell name, position, colour and text into the shared CellLog. Each
 * test draws the grid and then compares what TakeLog returns. SetUp must register every class, the
 * test widget included, before kGridXml is loaded, so that the "cell_widget" children resolve.
 */
#include "shell/controls/high_scores_grid_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/languages.h"
#include "core/register_core.h"
#include "engine/register_engine.h"
#include "engine/surface.h"
#include "functions/register_functions.h"
#include "shell/player/high_scores.h"
#include "shell/register_shell.h"
#include "widgets/register_widgets.h"
#include "widgets/visual_widget.h"

namespace zk {
namespace {

using Log = std::vector<std::string>;

// A function-local static, so every TCellWidget instance and the fixture share one log. SetUp and
// TearDown clear it so that no entries carry over from one test to the next.
Log& CellLog() {
  static Log log;
  return log;
}

// "cell_widget": a template that logs where it is drawn, with its colour and text.
class TCellWidget : public TVisualWidget {
 public:
  static constexpr const char* kTypeName = "cell_widget";
  void SetProperty(const std::string& name, const Variant& value) override {
    // The grid sets these two properties on the template before it draws each row, as the expected
    // log shows. Any other name goes to the base class so that name and anchors still load from
    // XML.
    if (name == "fillcolor") return void(color = static_cast<uint32_t>(value.ToInt64()));
    if (name == "text_utf8") return void(text = value.ToString());
    TVisualWidget::SetProperty(name, value);
  }
  void Draw(ISurface*, int32_t x, int32_t y) override {
    char hex[16];
    // Eight hex digits plus the terminator fit in 16 bytes. The zero padding makes 0xFF000000 log
    // as FF000000.
    std::snprintf(hex, sizeof hex, "%08X", color);
    CellLog().push_back(GetName() + " " + std::to_string(x) + "," + std::to_string(y) + " " + hex +
                        " " + text);
  }
  uint32_t color = 0;
  std::string text;
};

// With height 95 and no rowheight the rows come out 9 pixels apart. The "Other" column names a
// widget that does not exist, and no line appears for it. "Const" is filled in only one row. The
// number column is "Score", which is why only those cells get the thousands separator.
const char* const kGridXml = R"(
  <widget type="HighScoresGridControl" name="grid" width="300" height="95" visible="yes"
          color="$FF000000" selectedcolor="$FFFF0000" column_name_with_format_number="Score">
    <widgets>
      <widget type="cell_widget" name="cell_player" anchor_left="10.5" anchor_top="2"/>
      <widget type="cell_widget" name="cell_score" anchor_left="200" anchor_top="2.5"/>
      <widget type="cell_widget" name="cell_const" anchor_left="250" anchor_top="0"/>
    </widgets>
    <columns>
      <column name="Player" widgetname="cell_player"/>
      <column name="Score" widgetname="cell_score"/>
      <column name="Other" widgetname="no_such_cell"/>
      <column name="Const" widgetname="cell_const"/>
    </columns>
  </widget>)";

// Parses the text into a storage tree, builds the object named by its type attribute and queries
// it as T. The result is null when the type is not registered or is not a T, which the tests check
// with ASSERT_TRUE.
template <class T>
Ref<T> LoadFromXml(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  return Query<T>(CreateAndLoadObject(node.get()));
}

// The root is named "widget", so the text can be fed straight back into LoadFromXml for the
// round-trip test.
std::string SavedXml(const Ref<IInterface>& object) {
  Ref<IHierStorageRoot> doc = CreateHierStorage("widget");
  doc->SaveObject(object);
  std::string text;
  doc->GetXmlText(text);
  return text;
}

class HighScoresGridControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is emptied first so the classes register from scratch. The test widget is added
    // after the built-in classes, and the grid is loaded only once all of them are known.
    ClearObjectRegistry();
    RegisterCoreClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterShellClasses();
    RegisterObjectClass<TCellWidget>(TCellWidget::kTypeName);
    ResetMultiLanguages();
    // This apostrophe is the separator seen in the expected "12'345".
    SetLanguageString("thousand_separator", "'");
    CellLog().clear();
    grid = LoadFromXml<THighScoresGridControl>(kGridXml);
    ASSERT_TRUE(grid);
    // Table "top" holds at most five rows. Its structure names Score, Player and Const, which
    // AddRow fills.
    scores = Create<THighScores>(
        "record_table={name=top\\max_records=5\\record_structure={param=Score\\param=Player\\param="
        "Const}}");
    table = scores->GetRecordTables()->GetRecordTable(Variant("top"));
    ASSERT_TRUE(table);
  }
  void TearDown() override {
    ResetMultiLanguages();
    CellLog().clear();
    ClearObjectRegistry();
  }
  void AddRow(int32_t score, const std::string& player, const std::string& constant = "") {
    Ref<IParamCollection> p = CreateParamCollection();
    p->SetValue("Score", Variant(score));
    p->SetValue("Player", Variant(player));
    if (!constant.empty()) p->SetValue("Const", Variant(constant));
    ASSERT_TRUE(table->AddRecord(p));
  }
  // Returns the gathered lines and leaves the log empty, so the next Draw starts from nothing.
  static Log TakeLog() { return std::exchange(CellLog(), {}); }

  Ref<THighScoresGridControl> grid;
  Ref<THighScores> scores;
  Ref<IRecordTable> table;
  Ref<TSurface> surface = Create<TSurface>();
};

TEST_F(HighScoresGridControlTest, EachColumnDrawsEveryRowOneRowHeightLowerTheLastInsertedInColour) {
  EXPECT_EQ(grid->GetRowHeight(), 9);  // no "rowheight": the height div 10
  // The font height follows the row height when no other value is given; the bare grid below shows
  // the same with rowheight 12.
  EXPECT_EQ(grid->GetFontHeight(), 9);
  AddRow(12345, "Ann");
  AddRow(500, "Cid", "yes");
  // 900 ranks between 12345 and 500, so the last inserted row sits at index 1. That is the row the
  // grid paints in selectedcolor.
  AddRow(900, "Bo");  // inserted last, second best
  ASSERT_EQ(table->GetLastInsertedIndex(), 1);
  grid->SetProperty("recordtable", Variant(Ref<IInterface>(table)));
  EXPECT_EQ(grid->GetProperty("recordtable").ToInterface().get(),
            static_cast<IInterface*>(table.get()));
  // Worked trace for origin (100, 50): cell_player at anchor (10, 2) gives x 110 and rows at y 52,
  // 61 and 70, nine apart. cell_score sits at x 300. cell_const has anchor_top 0, so its third row
  // lands at 50 + 0 + 18 = 68. The grid draws one column after another, each in rank order.
  grid->Draw(surface.get(), 100, 50);
  EXPECT_EQ(TakeLog(), (Log{
                           "cell_player 110,52 FF000000 Ann",  // 10.5 rounds to 10
                           "cell_player 110,61 FFFF0000 Bo", "cell_player 110,70 FF000000 Cid",
                           "cell_score 300,52 FF000000 12'345",  // 2.5 rounds to 2
                           "cell_score 300,61 FFFF0000 900", "cell_score 300,70 FF000000 500",
                           "cell_const 350,68 FF000000 yes",  // the other rows have none
                       }));
  // The template keeps the colour of the last row even where it drew nothing.
  table->ResetLastInserted();
  // With nothing marked as last inserted, Bo's row is drawn in the normal colour. From origin (0,
  // 0) the second row falls at y = 2 + 9 = 11.
  grid->Draw(surface.get(), 0, 0);
  Log log = TakeLog();
  // Three Player cells, three Score cells and the one Const value give seven lines again.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[1], "cell_player 10,11 FF000000 Bo");
}

TEST_F(HighScoresGridControlTest, NoTableAnEmptyTableOrAnObjectThatIsNoTableDrawNothing) {
  // No table has been set yet.
  grid->Draw(surface.get(), 0, 0);
  grid->SetProperty("recordtable", Variant(Ref<IInterface>(table)));
  // The table is set but still empty.
  grid->Draw(surface.get(), 0, 0);
  AddRow(10, "Ann");
  // A null surface draws nothing even though the table now has a row.
  grid->Draw(nullptr, 0, 0);
  EXPECT_EQ(TakeLog(), Log{});
  // A value that is no interface is ignored; an interface that is no table clears the table.
  grid->SetProperty("recordtable", Variant("table"));
  grid->Draw(surface.get(), 0, 0);
  // The text value left the earlier table in place. Its single row gives one Player cell and one
  // Score cell, and there is no Const value.
  EXPECT_EQ(TakeLog().size(), 2u);
  // THighScores is an interface but not a record table, so the grid drops its table.
  grid->SetProperty("recordtable", Variant(Ref<IInterface>(scores)));
  grid->Draw(surface.get(), 0, 0);
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(HighScoresGridControlTest, SavesItsAttributesAndColumnsAndReadsThemBack) {
  // Round trip: every attribute and column read back must match kGridXml.
  std::string saved = SavedXml(grid);
  auto copy = LoadFromXml<THighScoresGridControl>(saved);
  ASSERT_TRUE(copy) << saved;
  EXPECT_EQ(copy->GetRowHeight(), 9);
  EXPECT_EQ(copy->GetColor(), 0xFF000000u);
  EXPECT_EQ(copy->GetSelectedColor(), 0xFFFF0000u);
  EXPECT_EQ(copy->GetFormatNumberColumn(), "Score");
  ASSERT_EQ(copy->GetColumns().size(), 4u);
  EXPECT_EQ(copy->GetColumns()[1].name, "Score");
  EXPECT_EQ(copy->GetColumns()[1].widget_name, "cell_score");

  auto bare = LoadFromXml<THighScoresGridControl>(
      R"(<widget type="HighScoresGridControl" name="g" height="40" rowheight="12"/>)");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetFontHeight(), 12);
  saved = SavedXml(bare);
  // With no columns and no number column, the saved XML leaves out both elements, and reloading it
  // still gives an empty column list.
  EXPECT_EQ(saved.find("columns"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("column_name_with_format_number"), std::string::npos) << saved;
  EXPECT_TRUE(LoadFromXml<THighScoresGridControl>(saved)->GetColumns().empty());
}

}  // namespace
}  // namespace zk
