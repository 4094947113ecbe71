#include "game/nonogram/control_game_nonogram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/game_commands.h"
#include "game/nonogram/nonogram_test_util.h"
#include "support/found.h"
#include "widgets/widget_factory.h"

namespace zk::test {
namespace {

using Texts = std::vector<std::string>;
using Ints = std::vector<int32_t>;

// The control alone: the scenario factories are removed, so the level starts and ends without
// them and the tests report the start scenario's end by hand.
class ControlGameNonogramTest : public NonogramTest {
 protected:
  void SetUp() override {
    NonogramTest::SetUp();
    for (const char* name : {"scenario_start_level", "scenario_end_level", "scenario_failed_level",
                             "scenario_nonogram_error"})
      RemoveFactory(name);
  }

  // The board widgets of the 5x5 templates, also for boards of Key.
  void AddSizeFactories(const std::string& key) {
    Ref<IWidgetFactoryCollection> factories = Control()->GetFactories();
    for (const char* kind : {"cell", "digit", "breaking_cell"}) {
      Ref<TWidgetFactory> copy = Create<TWidgetFactory>();
      copy->SetName(kind + key);
      copy->SetWidgetString(test::Found(factories->GetFactory(Variant(kind + std::string("5_5"))))
                                ->GetWidgetString());
      factories->AddFactory(copy);
    }
  }
  // Publishes levels given as markup in place of the sample ones.
  void UseLevels(const std::string& level_defs_xml) {
    Ref<IHierStorage> node = LoadHierStorageFromText(level_defs_xml);
    Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
    Query<IPersistObject>(defs)->Load(node.get());
    screen->game->params->SetValue("level_defs", Variant(Ref<ILevelDefCollection>(defs)));
  }
  // A one-row level 50 with the given cells and error limit.
  void UseRow(const std::string& cells, int errors = 3) {
    const std::string cols = std::to_string(cells.size());
    AddSizeFactories("1_" + cols);
    UseLevels(R"(<level_defs><level_def name="50" LevelName="Row" extraparams="rows=1\cols=)" +
              cols + R"(\errors=)" + std::to_string(errors) +
              R"(\cup_time=60"><rows><row name="0" cells=")" + cells +
              R"("/></rows></level_def></level_defs>)");
  }
  // A one-column level 50 with the given cells from top to bottom.
  void UseColumn(const std::string& cells, int errors = 3) {
    const std::string rows = std::to_string(cells.size());
    AddSizeFactories(rows + "_1");
    std::string xml = R"(<level_defs><level_def name="50" LevelName="Column" extraparams="rows=)" +
                      rows + R"(\cols=1\errors=)" + std::to_string(errors) +
                      R"(\cup_time=60"><rows>)";
    for (size_t r = 0; r < cells.size(); ++r)
      xml += R"(<row name=")" + std::to_string(r) + R"(" cells=")" + cells[r] + R"("/>)";
    UseLevels(xml + "</rows></level_def></level_defs>");
  }
  void Play(int32_t level) {
    StartLevel(level);
    Finish("scenario_start_level");
    ASSERT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStatePlaying);
  }
  void SetTools(const char* state) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tools_state", Variant(state));
    test::Found(Widget("control_tools"))->OnCommand(cmdToolsState, params.get());
  }
  // "name=text" of each clue digit, in the order built.
  std::vector<std::string> Digits() {
    std::vector<std::string> list;
    Ref<IWidgetCollection> digits =
        test::Found(Widget("control_game_nonogram/grid/digits")->GetWidgets());
    for (int i = 0; i < digits->GetCount(); ++i) {
      Ref<IWidget> d = test::Found(digits->GetWidgetByIndex(i));
      list.push_back(d->GetName() + "=" + d->GetProperty("text").ToString());
    }
    return list;
  }
  std::string State(int32_t row, int32_t col) {
    return test::Found(Cell(row, col))->GetProperty("state").ToString();
  }
  std::string Digit(const std::string& name, const std::string& property) {
    return Text("control_game_nonogram/grid/digits/digit" + name, property);
  }
  Ref<IParamCollection> LastEvent() { return screen->events.back().params; }
};

TEST_F(ControlGameNonogramTest, StartBuildsTheBoardOfTheSampleLevelAndWaitsForTheStartScenario) {
  StartLevel(1);
  ASSERT_EQ(Codes(), Ints{evLevelLoaded});
  EXPECT_EQ(LastEvent()->GetValue("size", Variant()).ToString(), "5 x 5");
  EXPECT_EQ(LastEvent()->GetValue("LevelName", Variant()).ToString(), "%lvl_1%");
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateStarting);
  EXPECT_EQ(Control()->GetTitle(), "north_america");

  EXPECT_EQ(test::Found(Widget("control_game_nonogram/grid/cells"))->GetWidgets()->GetCount(), 25);
  // 40-pixel cells from (356, 246), 2 pixels apart.
  EXPECT_EQ(test::Found(Cell(0, 0))->GetAnchorLeft(), 356);
  EXPECT_EQ(test::Found(Cell(2, 3))->GetAnchorLeft(), 356 + 3 * 42);
  EXPECT_EQ(test::Found(Cell(2, 3))->GetAnchorTop(), 246 + 2 * 42);
  EXPECT_EQ(State(2, 3), "closed");
  EXPECT_EQ(test::Found(Cell(2, 3))->GetProperty("row").ToInt(), 2);
  // Heart: 01010 / 11111 / 11111 / 01110 / 00100.
  EXPECT_EQ(Control()->GetSolution(0, 1), 1);
  EXPECT_EQ(Control()->GetSolution(0, 2), 0);
  // Row 0 has the runs at columns 3 and 1: the right one first, 22 pixels further left each.
  EXPECT_EQ(Digit("l0_2", "text"), "1");
  EXPECT_EQ(test::Found(Widget("control_game_nonogram/grid/digits/digitl0_2"))->GetAnchorLeft(),
            356 - 30);
  EXPECT_EQ(test::Found(Widget("control_game_nonogram/grid/digits/digitl0_0"))->GetAnchorLeft(),
            356 - 30 - 22);
  // Column 0 (0,1,1,0,0) has one run of 2, closed by row 0.
  EXPECT_EQ(Digit("t0_0", "text"), "2");
  EXPECT_EQ(test::Found(Widget("control_game_nonogram/grid/digits/digitt0_0"))->GetAnchorTop(),
            246 - 32);
  EXPECT_EQ(Digit("t0_0", "order"), "t");

  EXPECT_EQ(Text("control_game_nonogram/errors", "value"), "0");
  EXPECT_EQ(Text("control_game_nonogram/errors", "error_pos"), "3");
  EXPECT_EQ(Control()->GetErrorLimit(), 3);
  EXPECT_TRUE(test::Found(Widget("control_game_nonogram/timer"))->GetPaused());
  EXPECT_TRUE(test::Found(Widget("control_game_nonogram/button_hint"))->GetEnabled());

  // Presses do nothing until the start scenario reports.
  Click(0, 1);
  EXPECT_EQ(State(0, 1), "closed");
  Finish("scenario_start_level");
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStatePlaying);
}

TEST_F(ControlGameNonogramTest, RowCluesNameTheEmptyCellThatClosesEachRun) {
  struct Case {
    const char* cells;
    std::vector<std::string> digits;  // row clues, then column clues
  };
  const Case cases[] = {
      {"0110", {"digitl0_0=2", "digitt0_0=0", "digitt0_1=1", "digitt0_2=1", "digitt0_3=0"}},
      {"1011",
       {"digitl0_1=2", "digitl0_0=1", "digitt0_0=1", "digitt0_1=0", "digitt0_2=1", "digitt0_3=1"}},
      {"0000", {"digitl0_0=0", "digitt0_0=0", "digitt0_1=0", "digitt0_2=0", "digitt0_3=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    UseRow(c.cells);
    StartLevel(50);
    EXPECT_EQ(Digits(), c.digits);
  }
}

TEST_F(ControlGameNonogramTest, UnknownLevelsAndMissingDefinitionsStartNothing) {
  StartLevel(999);
  Control()->OnCommand(cmdStartLevel, nullptr);
  screen->game->params->SetValue("level_defs", Variant("no collection"));
  StartLevel(1);
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateIdle);
  EXPECT_EQ(test::Found(Widget("control_game_nonogram/grid/cells"))->GetWidgets()->GetCount(), 0);
}

TEST_F(ControlGameNonogramTest, HoverHighlightFollowsThePointer) {
  StartLevel(1);
  auto highlight = [&](int r, int c) {
    return test::Found(test::Found(Cell(r, c))->FindWidget("closed"))
        ->GetProperty("highlight")
        .ToString();
  };
  const TPoint a = CellCentre(1, 1);
  const TPoint b = CellCentre(1, 2);
  screen->game->engine->mouse = a;
  screen->Update(10);
  EXPECT_EQ(highlight(1, 1), "True");
  screen->game->engine->mouse = b;
  screen->Update(10);
  EXPECT_EQ(highlight(1, 1), "False");
  EXPECT_EQ(highlight(1, 2), "True");
  screen->game->engine->mouse = {5, 5};
  screen->Update(10);
  EXPECT_EQ(highlight(1, 2), "False");
  EXPECT_FALSE(Control()->GetHighlightedCell());
  screen->game->engine->mouse = b;
  screen->Update(10);
  EXPECT_EQ(highlight(1, 2), "True");
}

TEST_F(ControlGameNonogramTest, SelectorToolsDragPaintingAndTheEndOfTheLevel) {
  SetTools("active");
  Play(1);
  EXPECT_EQ(screen->game->ShownNames(), (Texts{"GS_HintButtonHint"}));
  EXPECT_EQ(Profile()->GetValue("show_hint_button_hint", Variant()).ToString(), "yes");

  // Drag the arrow along row 1 (all filled): every cell opens full, no error.
  TPoint p = CellCentre(1, 0);
  screen->Mouse(11, p.X, p.Y);
  for (int c = 1; c < 5; ++c) {
    p = CellCentre(1, c);
    screen->Mouse(10, p.X, p.Y);
  }
  screen->Mouse(12, p.X, p.Y);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(State(1, c), "full") << c;
  EXPECT_EQ(Control()->GetErrorCount(), 0);
  // Row 1 is open: its clue is hidden.
  EXPECT_EQ(Digit("l1_0", "visible"), "False");

  // A right press switches the selector to the hammer and claims nothing.
  Click(0, 0, true);
  EXPECT_EQ(State(0, 0), "closed");
  EXPECT_EQ(Text("control_tools", "active_tool"), "hammer");
  // The hammer drags along row 4 from column 0: 0 and 1 open empty, 2 is filled: an error
  // that opens it full and ends the drag, so 3 stays closed.
  p = CellCentre(4, 0);
  screen->Mouse(11, p.X, p.Y);
  for (int c = 1; c < 4; ++c) {
    p = CellCentre(4, c);
    screen->Mouse(10, p.X, p.Y);
  }
  screen->Mouse(12, p.X, p.Y);
  EXPECT_EQ(State(4, 0), "empty");
  EXPECT_EQ(State(4, 1), "empty");
  EXPECT_EQ(State(4, 2), "full");
  EXPECT_EQ(State(4, 3), "closed");
  EXPECT_EQ(Control()->GetErrorCount(), 1);
  EXPECT_EQ(Text("control_game_nonogram/errors", "value"), "1");
  EXPECT_EQ(screen->game->ShownNames(), (Texts{"GS_HintButtonHint", "GS_HintError"}));
  // A breaking animation for each cell opened empty.
  EXPECT_TRUE(Widget("control_game_nonogram/scenario_group/breakingcell4_0"));

  // Solve the rest: hammer on the empty cells, then the arrow on the filled ones.
  for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {0, 4}, {3, 0}, {3, 4}, {4, 3}, {4, 4}}) Click(r, c);
  Click(0, 0, true);  // back to the arrow
  EXPECT_EQ(Text("control_tools", "active_tool"), "arrow");
  for (auto [r, c] :
       {std::pair{0, 1}, {0, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}})
    Click(r, c);
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStatePlaying);
  screen->Update(10);  // the error label shows its value
  Click(3, 3);         // the last closed cell: without an end scenario the results follow at once
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateIdle);
  ASSERT_EQ(Codes().back(), evLevelCompleted);
  Ref<IParamCollection> results = LastEvent();
  std::vector<std::string> got;
  for (int i = 0; i < results->GetCount(); ++i) {
    Ref<IParam> param = results->GetParam(Variant(int32_t{i}));
    got.push_back(param->GetName() + "=" + param->GetValue().ToString());
  }
  // The timer stays paused: the start scenario, which sets it running, did not run.
  EXPECT_EQ(got, (Texts{"Level=1", "level_time=0 : 00 ", "level_time_in_sec=0", "level_cup_time=90",
                        "level_errors=1", "level_hints_used=0", "level_completed=yes"}));
  EXPECT_EQ(screen->sounds.back(), "sound_level_completed");
  EXPECT_TRUE(test::Found(Widget("control_game_nonogram/button_hint"))->GetEnabled());
}

TEST_F(ControlGameNonogramTest, TheErrorAfterTheLimitFailsTheLevel) {
  UseRow("00000", 3);
  Play(50);
  // Without the selector's state the button is the tool: the left arrow on empty cells.
  for (int c = 0; c < 3; ++c) {
    Click(0, c);
    screen->Update(10);
  }
  EXPECT_EQ(Control()->GetErrorCount(), 3);
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStatePlaying);
  EXPECT_EQ(screen->sounds[0], "sound_empty_wrong");
  Click(0, 3);
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateIdle);
  ASSERT_EQ(Codes().back(), evLevelFailed);
  EXPECT_EQ(LastEvent()->GetValue("level_completed", Variant()).ToString(), "no");
  EXPECT_FALSE(LastEvent()->GetParam(Variant("level_time")));
  // The label's shown number: the fourth error is sent before the label has shown it.
  EXPECT_EQ(LastEvent()->GetValue("level_errors", Variant()).ToString(), "3");
  EXPECT_EQ(screen->sounds.back(), "sound_level_failed");
  // Later presses do nothing; "GS_HintError" was shown once.
  Click(0, 4, true);
  EXPECT_EQ(State(0, 4), "closed");
  EXPECT_EQ(screen->game->ShownNames(), (Texts{"GS_HintError"}));
}

TEST_F(ControlGameNonogramTest, RowCharactersOutsideTheCellValuesReadAsEmptyCells) {
  // 4 to 9 and other characters are no cell value: each is an empty cell the hammer opens, so
  // the board can still be completed.
  UseRow("14a9", 9);
  Play(50);
  const int32_t expected[] = {1, 0, 0, 0};
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(Control()->GetSolution(0, c), expected[c]) << c;
  for (int32_t c = 1; c < 4; ++c) Click(0, c, true);
  EXPECT_EQ(Control()->GetErrorCount(), 0);
  Click(0, 0);
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateIdle);
  ASSERT_EQ(Codes().back(), evLevelCompleted);
}

TEST_F(ControlGameNonogramTest, DragLineAndClaimsOnOpenedCells) {
  UseLevels(R"(<level_defs><level_def name="60" LevelName="Sq" extraparams="rows=3\cols=3\errors=9">
    <rows><row name="0" cells="111"/><row name="1" cells="111"/><row name="2" cells="111"/></rows>
    </level_def></level_defs>)");
  AddSizeFactories("3_3");
  Play(60);
  auto move = [&](int kind, int r, int c) {
    const TPoint p = CellCentre(r, c);
    screen->Mouse(kind, p.X, p.Y);
  };
  // The first two cells fix row 0; row 1 is off the line until the pointer comes back.
  move(11, 0, 0);
  move(10, 0, 1);
  move(10, 1, 1);
  move(10, 1, 2);
  move(10, 0, 2);
  move(12, 0, 2);
  EXPECT_EQ(State(0, 2), "full");
  EXPECT_EQ(State(1, 1), "closed");
  EXPECT_EQ(State(1, 2), "closed");
  // A press on an opened cell starts a drag without changing it.
  move(11, 0, 0);
  EXPECT_EQ(Control()->GetDragTool(), TZimbrokControlGameNonogram::kToolArrow);
  move(10, 1, 0);
  move(10, 2, 0);
  move(12, 2, 0);
  EXPECT_EQ(State(2, 0), "full");
  EXPECT_EQ(Control()->GetDragTool(), TZimbrokControlGameNonogram::kNoTool);
}

// A pointer that jumps cells between two moves claims every cell it passed on the line, as a
// slow one would: up to the first claim that ends the drag.
TEST_F(ControlGameNonogramTest, AFastSweepClaimsEveryCellItPassesOnTheLine) {
  struct Case {
    const char* cells;
    bool hammer;         // the right button: the hammer while the selector is off
    const char* states;  // f full, e empty, c closed, after the sweep
    int32_t errors;
  };
  const Case cases[] = {{"1111111", false, "fffffff", 0},
                        {"0000000", true, "eeeeeee", 0},
                        // The empty cell is a wrong claim that ends the drag.
                        {"1110111", false, "fffeccc", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    TearDown();
    SetUp();
    UseRow(c.cells, 9);
    Play(50);
    const TPoint first = CellCentre(0, 0), middle = CellCentre(0, 3), last = CellCentre(0, 6);
    screen->Mouse(c.hammer ? 17 : 11, first.X, first.Y);
    screen->Mouse(10, middle.X, middle.Y);
    screen->Mouse(10, last.X, last.Y);
    screen->Mouse(c.hammer ? 18 : 12, last.X, last.Y);
    std::string states;
    for (int32_t col = 0; col < 7; ++col) states += State(0, col).substr(0, 1);
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(Control()->GetErrorCount(), c.errors);
  }
}

TEST_F(ControlGameNonogramTest, HintRevealsOneCellWithoutAnError) {
  SetTools("active");
  UseRow("01100");
  Play(50);
  Control()->OnCommand(cmdUseHint, nullptr);
  EXPECT_EQ(screen->game->recording_cursors->asked.back(), "hint");
  // A right press in hint mode does nothing, and the selector's tool is not toggled.
  Click(0, 0, true);
  EXPECT_EQ(State(0, 0), "closed");
  EXPECT_EQ(Text("control_tools", "active_tool"), "arrow");
  Click(0, 0);
  EXPECT_EQ(State(0, 0), "empty");
  EXPECT_EQ(Control()->GetErrorCount(), 0);
  EXPECT_FALSE(Control()->GetHintMode());
  EXPECT_EQ(Control()->GetHintsUsed(), 1);
  EXPECT_EQ(screen->sounds, (Texts{"sound_empty_ok", "sound_using_hint"}));
  EXPECT_EQ(screen->game->recording_cursors->asked.back(), "arrow");
  EXPECT_FALSE(test::Found(Widget("control_game_nonogram/button_hint"))->GetEnabled());

  // A hint on a filled cell keeps painting with the arrow while the button is held.
  Control()->OnCommand(cmdUseHint, nullptr);
  TPoint p = CellCentre(0, 1);
  screen->Mouse(11, p.X, p.Y);
  p = CellCentre(0, 2);
  screen->Mouse(10, p.X, p.Y);
  screen->Mouse(12, p.X, p.Y);
  EXPECT_EQ(State(0, 1), "full");
  EXPECT_EQ(State(0, 2), "full");
  EXPECT_EQ(Control()->GetHintsUsed(), 2);
}

// A run's clue is crossed out once opened cells close it off from either end of its line, and
// not while the line is open in the middle only; every case for a row and for a column.
TEST_F(ControlGameNonogramTest, CluesAreCrossedOnlyWhenClosedOffFromAnEnd) {
  struct Case {
    const char* line;       // the cells of the line
    std::vector<int> open;  // the positions opened, in this order
    const char* clue;       // the run's clue, as "<position>_<line>" after the "l" or "t"
  };
  const Case cases[] = {
      {"00100", {1, 2, 3, 0}, "1"},  // closed off from the start of the line
      {"00100", {1, 2, 3, 4}, "1"},  // from its end
      {"11000", {2, 1, 0}, "0"},     // a run at the start, from the start
      {"00011", {2, 3, 4}, "2"},     // a run at the end, from the end
  };
  for (const bool column : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(column ? "column " : "row ") + c.line);
      if (column) {
        UseColumn(c.line);
      } else {
        UseRow(c.line);
      }
      Play(50);
      const std::string digit =
          column ? std::string("t") + c.clue + "_0" : std::string("l0_") + c.clue;
      for (size_t k = 0; k < c.open.size(); ++k) {
        EXPECT_EQ(Digit(digit, "crossed"), "no") << "before position " << c.open[k];
        const int p = c.open[k];
        const bool empty = c.line[p] == '0';
        if (column) {
          Click(p, 0, empty);
        } else {
          Click(0, p, empty);
        }
      }
      EXPECT_EQ(Digit(digit, "crossed"), "True");
      EXPECT_EQ(Digit(digit, "visible"), "True");
    }
  }
  // Opening the whole line hides its clues, and the one-line level is done.
  UseRow("00100");
  Play(50);
  for (int p : {1, 2, 3, 0, 4}) Click(0, p, p != 2);
  EXPECT_EQ(Digit("l0_1", "visible"), "False");
  EXPECT_EQ(Codes().back(), evLevelCompleted);
}

TEST_F(ControlGameNonogramTest, HelpScreensOpenOncePerProfile) {
  Play(1);
  Finish("scenario_start_level");
  Play(4);  // "show_tips_and_tricks"
  Play(2);  // "show_right_button_hint"
  Play(2);
  EXPECT_EQ(screen->game->ShownNames(),
            (Texts{"GS_HintButtonHint", "GS_TipsAndTricks", "GS_RightButtonHint"}));
}

}  // namespace
}  // namespace zk::test
