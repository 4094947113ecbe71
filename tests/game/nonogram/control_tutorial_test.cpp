#include "game/nonogram/control_tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/languages.h"
#include "game/common/game_commands.h"
#include "game/nonogram/nonogram_test_util.h"
#include "support/found.h"
#include "support/registered_classes.h"

namespace zk::test {
namespace {

using Texts = std::vector<std::string>;

// Two boards of 2 x 6 cells (20 x 20, 2 px apart, with a fivefold gap the tutorial must not
// use). Board 1: row 0 "110001", row 1 "011110"; board 2: row 0 "101010", row 1 "000000".
constexpr char kBoards[] = R"(<level_defs>
  <level_def name="1" LevelName="one" extraparams="rows=2\cols=6">
    <rows><row name="0" cells="110001"/><row name="1" cells="011110"/></rows>
  </level_def>
  <level_def name="2" LevelName="two" extraparams="rows=2\cols=6">
    <rows><row name="0" cells="101010"/><row name="1" cells="000000"/></rows>
  </level_def>
</level_defs>)";

// The steps of the fixture by index; the others are plain explanations.
std::string StepParams(int index) {
  switch (index) {
    case 0:
      return "enable_mouse=no\\tools_state=no\\info_cell=info_a";
    case 1:
      return "info_cell=info_b\\active_cells=0_0,0_1,0_2,1_0\\cells_to_solve=0_0,0_1,9_9\\"
             "error_text=Custom note";
    case 2:
      return "active_cells=0_5,0_0,1_0";
    case 5:
      return "active_cells=1_1,1_2,1_3,1_4\\cells_to_solve=1_1,1_2,1_3,1_4";
    case 12:
      return "active_cells=0_0\\cells_to_solve=0_0";
    default:
      return "enable_mouse=no";
  }
}

std::string Window() {
  std::string steps;
  for (int i = 0; i < 22; ++i) {
    steps += R"(<widget type="group_widget" name=")" + std::to_string(i) +
             R"(" visible="no" extraparams=")" + StepParams(i) + R"("/>)";
  }
  return R"(<widget type="group_widget" name="window" visible="yes" mousestop="yes"><widgets>
  <widget type="ZimbrokControlTools" name="control_tools" visible="yes" width="800" height="600"
      extraparams="arrow=control_tutorial/image_select\hammer=control_tutorial/image_hammer">
    <widgets><widget type="rect_widget" name="frame" visible="yes" width="10" height="10"
        extraparams="arrow_x=1\arrow_y=1\hammer_x=2\hammer_y=2"/></widgets>
  </widget>
  <widget type="ZimbrokControlTutorial" name="control_tutorial" visible="yes" enabled="yes"
      mousestop="yes" z="1" width="800" height="600">
    <grids><grid name="2_6"><properties>
      <param name="start_x" value="100"/><param name="start_y" value="100"/>
      <param name="regular_shift" value="2"/><param name="fivefold_shift" value="50"/>
      <param name="info_shift_x" value="-30"/><param name="info_shift_y" value="-30"/>
      <param name="info_regular_shift" value="2"/>
    </properties></grid></grids>
    <widgets>
      <widget type="group_widget" name="grid" visible="yes" mousestop="no"><widgets>
        <widget type="group_widget" name="cells" visible="yes"/>
        <widget type="group_widget" name="digits" visible="yes"/>
      </widgets></widget>
      <widget type="states_widget" name="states" visible="yes"><widgets>)" +
         steps + R"(</widgets></widget>
      <widget type="group_widget" name="scenario_group" visible="yes"/>
      <widget type="group_widget" name="info_cells" visible="yes"><widgets>
        <widget type="rect_widget" name="info_a" visible="yes" width="5" height="5"/>
        <widget type="rect_widget" name="info_b" visible="yes" width="5" height="5"/>
      </widgets></widget>
      <widget type="group_widget" name="hint" visible="yes" aliases="\text=message/text"><widgets>
        <widget type="rect_widget" name="plate" visible="yes" width="200" height="80"/>
        <widget type="text_widget" name="message" visible="yes" width="200" height="40"/>
      </widgets></widget>
      <widget type="ButtonControl" name="image_select" visible="yes" enabled="yes" anchor_left="600" width="40" height="40"/>
      <widget type="ButtonControl" name="image_hammer" visible="yes" enabled="yes" anchor_left="650" width="40" height="40"/>
    </widgets>
    <widgetfactories>
      <widgetfactory type="WidgetFactory" name="cell2_6"><widgetstring>
        <widget type="ZimbrokTutorialCell" name="cell%name%" visible="yes" width="20" height="20" extraparams="row=\col=">
          <widgets>
            <widget type="rect_widget" name="closed" visible="yes" width="20" height="20"/>
            <widget type="rect_widget" name="active" visible="no" width="20" height="20" extraparams="highlight=no"/>
            <widget type="rect_widget" name="full" visible="no" width="20" height="20"/>
            <widget type="rect_widget" name="empty" visible="no" width="20" height="20"/>
          </widgets>
        </widget>
      </widgetstring></widgetfactory>
      <widgetfactory type="WidgetFactory" name="digit2_6"><widgetstring>
        <widget type="rect_widget" name="digit%name%" visible="yes" width="10" height="10" extraparams="order=\row=\col=\crossed=no"/>
      </widgetstring></widgetfactory>
      <widgetfactory type="WidgetFactory" name="breaking_cell5_5"><widgetstring>
        <widget type="rect_widget" name="breaking%name%" visible="yes" width="20" height="20" anchor_left="%anchor_left%" anchor_top="%anchor_top%"/>
      </widgetstring></widgetfactory>
    </widgetfactories>
  </widget>
</widgets></widget>)";
}

class ControlTutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    screen = Create<TNonogramScreen>();
    Ref<IHierStorage> node = LoadHierStorageFromText(kBoards);
    Ref<TLevelDefCollection> boards = Create<TLevelDefCollection>();
    Query<IPersistObject>(boards)->Load(node.get());
    screen->game->params->SetValue("level_tutorial_defs",
                                   Variant(Ref<ILevelDefCollection>(boards)));
    screen->Load(Window());
  }
  void TearDown() override {
    screen.reset();
    ClearObjectRegistry();
  }

  TZimbrokControlTutorial* Control() {
    return dynamic_cast<TZimbrokControlTutorial*>(W("control_tutorial").get());
  }
  Ref<IWidget> W(const std::string& path) { return screen->FindWidget(path); }
  Ref<IWidget> Cell(const std::string& name) {
    return W("control_tutorial/grid/cells/cell" + name);
  }
  // A point inside a cell, in the screen's coordinates.
  TPoint CellPoint(const std::string& name) {
    Ref<IWidget> c = Cell(name);
    return TPoint{static_cast<int>(c->GetAnchorLeft()) + 10,
                  static_cast<int>(c->GetAnchorTop()) + 10};
  }
  std::string State(const std::string& cell) {
    return test::Found(Cell(cell))->GetProperty("state").ToString();
  }
  void Part(const std::string& part) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tutorial_part", Variant(part));
    Control()->OnCommand(cmdTutorialPart, params.get());
  }
  void ToolsActive() {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tools_state", Variant("active"));
    test::Found(W("control_tools"))->OnCommand(cmdToolsState, params.get());
  }
  // A click on the cell: the left button claims it filled, the right one empty (the tools
  // selector is not active unless a test makes it so).
  void Click(const std::string& cell, bool right = false) {
    Ref<IWidget> c = Cell(cell);
    const int x = static_cast<int>(c->GetAnchorLeft()) + 10;
    const int y = static_cast<int>(c->GetAnchorTop()) + 10;
    screen->Mouse(right ? 17 : 11, x, y);
    screen->Mouse(right ? 18 : 12, x, y);
  }
  // A child's event reaching the control, as its buttons send them.
  void Event(const std::string& sender) {
    Ref<IWidget> widget = W("control_tutorial/" + sender);
    ASSERT_TRUE(widget) << sender;
    Control()->HandleEvent(widget.get(), 1, nullptr);
  }
  void FakeButton(const std::string& name) {
    Ref<IHierStorage> node =
        LoadHierStorageFromText(R"(<widget type="ButtonControl" name=")" + name +
                                R"(" visible="yes" width="4" height="4"/>)");
    Ref<IWidget> button = Query<IWidget>(CreateAndLoadObject(node.get()));
    Control()->GetWidgets()->AddWidget(button);
  }
  bool NoteShown() { return test::Found(W("control_tutorial/hint"))->GetVisible(); }
  std::string Note() {
    return test::Found(W("control_tutorial/hint/message"))->GetProperty("text").ToString();
  }
  int Finished() {
    int count = 0;
    for (const TNonogramEvent& e : screen->events) count += e.code == evTutorialFinished;
    return count;
  }
  Texts Active() {
    Texts names;
    Ref<IWidgetCollection> cells = test::Found(W("control_tutorial/grid/cells"))->GetWidgets();
    for (int i = 0; i < cells->GetCount(); ++i) {
      if (test::Found(cells->GetWidgetByIndex(i))->GetProperty("state").ToString() == "active")
        names.push_back(test::Found(cells->GetWidgetByIndex(i))->GetName());
    }
    return names;
  }

  Ref<TNonogramScreen> screen;
};

TEST_F(ControlTutorialTest, EachPartRunsItsStepsOnItsBoardAndReportsTheEnd) {
  struct TCase {
    const char* part;
    int first, last;
    int board;         // the board shown at the first step
    const char* row0;  // its first row, from the cells the board holds
  };
  const TCase cases[] = {{"all", 0, 21, 1, "110001"},
                         {"part1", 0, 11, 1, "110001"},
                         {"part2", 12, 21, 2, "101010"},
                         // Any other text on a fresh control: step 0 alone.
                         {"rules", 0, 0, 1, "110001"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.part);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    FakeButton("button_ok");
    Part(c.part);
    EXPECT_EQ(Control()->GetFirstStep(), c.first);
    EXPECT_EQ(Control()->GetLastStep(), c.last);
    EXPECT_EQ(Control()->GetCurrentStep(), c.first);
    EXPECT_EQ(test::Found(W("control_tutorial/states"))->GetProperty("state").ToInt(), c.first);
    ASSERT_TRUE(Control()->GetTutorialLevel());
    EXPECT_EQ(Control()->GetTutorialLevel()->GetLevelNumber(), c.board);
    std::string row0;
    for (int col = 0; col < 6; ++col) row0 += std::to_string(Control()->GetSolution(0, col));
    EXPECT_EQ(row0, c.row0);
    // OK on every step, unsolved cells or not, up to the end.
    for (int step = c.first; step <= c.last; ++step) {
      EXPECT_EQ(Finished(), 0);
      EXPECT_EQ(Control()->GetCurrentStep(), step);
      Event("button_ok");
    }
    EXPECT_EQ(Finished(), 1);
    EXPECT_FALSE(test::Found(W("control_tutorial/grid"))->GetVisible());
    // Board 2 is built only when its first step is reached.
    EXPECT_EQ(Control()->GetTutorialLevel()->GetLevelNumber(), c.last == 0 || c.last == 11 ? 1 : 2);
  }
}

TEST_F(ControlTutorialTest, BoardsHaveNoFivefoldGap) {
  Part("all");
  const double step =
      test::Found(Cell("0_5"))->GetAnchorLeft() - test::Found(Cell("0_4"))->GetAnchorLeft();
  EXPECT_EQ(step, 22.0);
  EXPECT_EQ(test::Found(Cell("0_0"))->GetAnchorLeft(), 100.0);
  EXPECT_EQ(test::Found(Cell("1_0"))->GetAnchorTop(), 122.0);
}

TEST_F(ControlTutorialTest, AStepSetsMouseToolsInformationAndActiveCells) {
  ToolsActive();
  Part("all");
  // Step 0: an explanation.
  EXPECT_FALSE(Control()->GetMouseEnabled());
  EXPECT_FALSE(test::Found(W("control_tutorial/image_select"))->GetVisible());
  EXPECT_FALSE(test::Found(W("control_tutorial/image_hammer"))->GetVisible());
  EXPECT_FALSE(test::Found(W("control_tools/frame"))->GetVisible());
  EXPECT_TRUE(test::Found(W("control_tutorial/info_cells/info_a"))->GetVisible());
  EXPECT_FALSE(test::Found(W("control_tutorial/info_cells/info_b"))->GetVisible());
  EXPECT_EQ(Active(), Texts{});
  Click("0_0");
  EXPECT_EQ(State("0_0"), "closed");
  EXPECT_FALSE(NoteShown());

  Control()->GoToStep(1);
  EXPECT_TRUE(Control()->GetMouseEnabled());
  EXPECT_TRUE(test::Found(W("control_tutorial/image_select"))->GetVisible());
  EXPECT_TRUE(test::Found(W("control_tools/frame"))->GetVisible());
  EXPECT_FALSE(test::Found(W("control_tutorial/info_cells/info_a"))->GetVisible());
  EXPECT_TRUE(test::Found(W("control_tutorial/info_cells/info_b"))->GetVisible());
  EXPECT_EQ(Active(), (Texts{"cell0_0", "cell0_1", "cell0_2", "cell1_0"}));
  // The next step's list replaces this one's.
  Control()->GoToStep(2);
  EXPECT_EQ(Active(), (Texts{"cell0_0", "cell0_5", "cell1_0"}));
  Control()->GoToStep(3);
  EXPECT_EQ(Active(), Texts{});
  EXPECT_EQ(State("0_5"), "closed");
}

TEST_F(ControlTutorialTest, RightClaimsOpenCellsAndTheStepMovesOnWhenItsCellsAreOpen) {
  Part("all");
  Control()->GoToStep(1);
  Click("0_0");
  EXPECT_EQ(State("0_0"), "full");
  EXPECT_EQ(Control()->GetSolution(0, 0), TNonogramBoard::kOpenedFull);
  EXPECT_EQ(screen->sounds, Texts{"sound_globe_ok"});
  EXPECT_EQ(Control()->GetCurrentStep(), 1);
  // 1_0 belongs empty: the hammer breaks it; still 0_1 to go (9_9 names no cell).
  Click("1_0", true);
  EXPECT_EQ(State("1_0"), "empty");
  EXPECT_EQ(screen->sounds, (Texts{"sound_globe_ok", "sound_empty_ok"}));
  ASSERT_EQ(test::Found(W("control_tutorial/scenario_group"))->GetWidgets()->GetCount(), 1);
  EXPECT_EQ(
      test::Found(
          test::Found(W("control_tutorial/scenario_group"))->GetWidgets()->GetWidgetByIndex(0))
          ->GetName(),
      "breakingcell1_0");
  EXPECT_EQ(Control()->GetCurrentStep(), 1);
  Click("0_1");
  // Both listed cells are open: step 2, although 0_2 was never claimed.
  EXPECT_EQ(Control()->GetCurrentStep(), 2);
  EXPECT_EQ(State("0_2"), "closed");
  // The breaking animation of the step before runs on.
  EXPECT_EQ(test::Found(W("control_tutorial/scenario_group"))->GetWidgets()->GetCount(), 1);
  // An opened cell listed again looks active but opens nothing.
  EXPECT_EQ(State("0_0"), "active");
  Click("0_0");
  EXPECT_EQ(Control()->GetSolution(0, 0), TNonogramBoard::kOpenedFull);
  EXPECT_EQ(Control()->GetCurrentStep(), 2);
  // Without cells to solve, the first right claim moves on.
  Click("0_5");
  EXPECT_EQ(State("0_5"), "full");
  EXPECT_EQ(Control()->GetCurrentStep(), 3);
}

// A pointer that jumps a cell between two moves claims the cell it jumped as well.
TEST_F(ControlTutorialTest, AFastSweepClaimsEveryCellOfTheRow) {
  Part("all");
  Control()->GoToStep(5);
  screen->Mouse(11, CellPoint("1_1").X, CellPoint("1_1").Y);
  screen->Mouse(10, CellPoint("1_3").X, CellPoint("1_3").Y);
  screen->Mouse(10, CellPoint("1_4").X, CellPoint("1_4").Y);
  screen->Mouse(12, CellPoint("1_4").X, CellPoint("1_4").Y);
  for (int col = 1; col <= 4; ++col)
    EXPECT_EQ(Control()->GetSolution(1, col), TNonogramBoard::kOpenedFull) << col;
  EXPECT_FALSE(NoteShown());
  EXPECT_EQ(Control()->GetCurrentStep(), 6);
}

// The release of a drag reaches another widget (the board's control never sees it): the next move,
// made with no button held, ends the drag instead of claiming the cells it passes.
TEST_F(ControlTutorialTest, AMoveWithoutAButtonEndsADragWhoseReleaseWentElsewhere) {
  Part("all");
  Control()->GoToStep(5);
  screen->Mouse(11, CellPoint("1_1").X, CellPoint("1_1").Y);
  screen->Mouse(10, CellPoint("1_2").X, CellPoint("1_2").Y);
  screen->Mouse(12, -50, -50);  // beside every widget
  screen->Mouse(10, CellPoint("1_3").X, CellPoint("1_3").Y);
  screen->Mouse(10, CellPoint("1_4").X, CellPoint("1_4").Y);
  EXPECT_EQ(Control()->GetSolution(1, 2), TNonogramBoard::kOpenedFull);
  for (int col = 3; col <= 4; ++col)
    EXPECT_EQ(Control()->GetSolution(1, col), TNonogramBoard::kClosedFull) << col;
  EXPECT_EQ(Control()->GetDragTool(), TZimbrokControlTutorial::kNoTool);
}

TEST_F(ControlTutorialTest, AWrongClaimOnlyShowsTheNote) {
  Part("all");
  EXPECT_FALSE(NoteShown());
  Control()->GoToStep(1);
  // The hammer on a cell that belongs filled: the step's own note.
  Click("0_0", true);
  EXPECT_TRUE(NoteShown());
  EXPECT_EQ(Note(), "Custom note");
  EXPECT_EQ(State("0_0"), "active");
  EXPECT_EQ(Control()->GetSolution(0, 0), TNonogramBoard::kClosedFull);
  EXPECT_EQ(Control()->GetDragTool(), TZimbrokControlTutorial::kNoTool);
  EXPECT_EQ(screen->sounds, Texts{});
  // Skipping waits until the note is closed.
  FakeButton("button_skip");
  FakeButton("button_close_hint");
  Event("button_skip");
  EXPECT_TRUE(screen->events.empty());
  Event("button_close_hint");
  EXPECT_FALSE(NoteShown());
  Event("button_skip");
  ASSERT_EQ(screen->events.size(), 1u);
  EXPECT_EQ(screen->events[0].code, evTutorialSkip);

  // A step without a note of its own: the general one for what the cell is.
  SetLanguageString("tutorial_error_text_full", "Filled");
  SetLanguageString("tutorial_error_text_empty", "Empty");
  Control()->GoToStep(2);
  Click("0_5", true);
  EXPECT_EQ(Note(), "Filled");
  Click("1_0");
  EXPECT_EQ(Note(), "Empty");
  ResetMultiLanguages();
  // A right claim takes the note away.
  Click("1_0", true);
  EXPECT_FALSE(NoteShown());
}

// Every cell of the board tried with every tool and mouse button, from a fresh control at each
// kind of step: only a glowing cell with the tool its picture needs opens; the other tool on a
// glowing cell only shows the note; anything else changes nothing at all, but for the right
// button switching the tool while the selector is active.
TEST_F(ControlTutorialTest, EachKindOfStepRefusesEveryOtherCellToolAndButton) {
  struct TStepKind {
    const char* what;
    int step;
    Texts active;  // the cells the step lets the player claim
  };
  const TStepKind kinds[] = {
      {"an explanation without the mouse or the tools", 0, {}},
      {"a step with cells to solve", 1, {"0_0", "0_1", "0_2", "1_0"}},
      {"a step whose first right claim moves on", 2, {"0_0", "0_5", "1_0"}},
      {"an explanation with the tools shown", 3, {}},
  };
  struct TInput {
    const char* what;
    bool selector;     // the tools selector is active
    const char* tool;  // its tool before the press
    bool right;        // the right mouse button
  };
  const TInput inputs[] = {
      {"left button", false, "arrow", false},
      {"right button", false, "arrow", true},
      {"left button with the arrow chosen", true, "arrow", false},
      {"left button with the hammer chosen", true, "hammer", false},
      {"right button with the arrow chosen", true, "arrow", true},
      {"right button with the hammer chosen", true, "hammer", true},
  };
  // What a fresh control shows: every cell's look and solution value, the step, the note,
  // sounds, animations, events and the chosen tool.
  auto snapshot = [&] {
    Texts seen;
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 6; ++c) {
        const std::string cell = std::to_string(r) + "_" + std::to_string(c);
        seen.push_back(cell + "=" + State(cell) + "/" +
                       std::to_string(Control()->GetSolution(r, c)));
      }
    }
    seen.push_back("step=" + std::to_string(Control()->GetCurrentStep()));
    seen.push_back(std::string("note=") + (NoteShown() ? "shown" : "hidden"));
    seen.push_back("sounds=" + std::to_string(screen->sounds.size()));
    seen.push_back(
        "animations=" +
        std::to_string(
            test::Found(W("control_tutorial/scenario_group"))->GetWidgets()->GetCount()));
    seen.push_back("events=" + std::to_string(screen->events.size()));
    seen.push_back("tool=" +
                   test::Found(W("control_tools"))->GetProperty("active_tool").ToString());
    return seen;
  };
  int opened = 0, noted = 0, refused = 0;
  for (const TStepKind& kind : kinds) {
    for (const TInput& input : inputs) {
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) {
          const std::string cell = std::to_string(r) + "_" + std::to_string(c);
          SCOPED_TRACE(std::string(kind.what) + ", " + input.what + ", cell " + cell);
          TearDown();
          SetUp();
          if (input.selector) ToolsActive();
          Part("all");
          if (input.selector) {
            // The tool is chosen on a step that shows the tools.
            Control()->GoToStep(1);
            Ref<IParamCollection> params = CreateParamCollection();
            params->SetValue("active_tool", Variant(input.tool));
            test::Found(W("control_tools"))->OnCommand(cmdActiveTool, params.get());
            ASSERT_EQ(test::Found(W("control_tools"))->GetProperty("active_tool").ToString(),
                      input.tool);
          }
          Control()->GoToStep(kind.step);
          ASSERT_EQ(Control()->GetCurrentStep(), kind.step);
          const bool tools_shown = test::Found(W("control_tutorial/image_select"))->GetVisible();
          const bool filled = Control()->GetSolution(r, c) == TNonogramBoard::kClosedFull;
          Texts expected = snapshot();
          Click(cell, input.right);
          const bool glowing =
              std::find(kind.active.begin(), kind.active.end(), cell) != kind.active.end();
          // The tool the press claims with; none for the selector's switch, which changes the
          // tool only while the step shows the tools.
          const bool switches = input.selector && input.right;
          const bool arrow = input.selector ? std::string(input.tool) == "arrow" : !input.right;
          if (switches && tools_shown) {
            expected.back() =
                std::string("tool=") + (std::string(input.tool) == "arrow" ? "hammer" : "arrow");
          }
          if (!glowing || switches) {
            ++refused;
            EXPECT_EQ(snapshot(), expected);
          } else if (arrow != filled) {
            ++noted;
            expected[13] = "note=shown";  // after the twelve cells and the step
            EXPECT_EQ(snapshot(), expected);
          } else {
            ++opened;
            EXPECT_EQ(State(cell), filled ? "full" : "empty");
          }
        }
      }
    }
  }
  // Every kind of outcome was met.
  EXPECT_GT(opened, 0);
  EXPECT_GT(noted, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(ControlTutorialTest, TheNoteLiesBesideTheCellOnTheScreen) {
  struct TCase {
    double cell_left, cell_top;
    double note_left, note_top;
  };
  // The note is 80 px high: below the cell while it fits above 600, else above it.
  const TCase cases[] = {{50, 560, 0, 470},  {300, 100, 180, 165}, {120, 455, 0, 365},
                         {121, 454, 1, 519}, {400, 20, 280, 85},   {100, 80, 0, 145}};
  Part("all");
  Control()->GoToStep(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell_left) + ", " + std::to_string(c.cell_top));
    Ref<IWidget> cell = test::Found(Cell("0_0"));
    cell->SetAnchorLeft(c.cell_left);
    cell->SetAnchorTop(c.cell_top);
    Click("0_0", true);
    ASSERT_TRUE(NoteShown());
    EXPECT_EQ(test::Found(W("control_tutorial/hint"))->GetAnchorLeft(), c.note_left);
    EXPECT_EQ(test::Found(W("control_tutorial/hint"))->GetAnchorTop(), c.note_top);
  }
  // Near the top the note would leave the screen above: it stops at 0.
  Ref<IWidget> cell = test::Found(Cell("0_0"));
  cell->SetAnchorTop(530);
  test::Found(W("control_tutorial/hint/plate"))->SetProperty("height", Variant(int32_t{560}));
  Click("0_0", true);
  EXPECT_EQ(test::Found(W("control_tutorial/hint"))->GetAnchorTop(), 0.0);
}

TEST_F(ControlTutorialTest, ToolsFollowTheSelectorAndStepElevenTakesTheArrow) {
  ToolsActive();
  Part("all");
  Control()->GoToStep(1);
  // With the selector active the right button switches the tool and claims nothing.
  Click("0_0", true);
  EXPECT_EQ(State("0_0"), "active");
  EXPECT_EQ(test::Found(W("control_tools"))->GetProperty("active_tool").ToString(), "hammer");
  // The left button now breaks: 1_0 belongs empty.
  Click("1_0");
  EXPECT_EQ(State("1_0"), "empty");
  Event("image_select");
  EXPECT_EQ(test::Found(W("control_tools"))->GetProperty("active_tool").ToString(), "arrow");
  Event("image_hammer");
  EXPECT_EQ(test::Found(W("control_tools"))->GetProperty("active_tool").ToString(), "hammer");
  Control()->GoToStep(10);
  EXPECT_EQ(test::Found(W("control_tools"))->GetProperty("active_tool").ToString(), "hammer");
  Control()->GoToStep(11);
  EXPECT_EQ(test::Found(W("control_tools"))->GetProperty("active_tool").ToString(), "arrow");
}

TEST_F(ControlTutorialTest, HoverHighlightsOnlyActiveCellsWhileTheMouseWorks) {
  Part("all");
  auto glow = [&](const std::string& cell) {
    const Variant v = test::Found(W("control_tutorial/grid/cells/cell" + cell + "/active"))
                          ->GetProperty("highlight");
    return v.Type() == VarType::Bool && v.ToBool() ? "true" : "false";
  };
  Control()->GoToStep(1);
  screen->game->engine->mouse = {110, 110};
  screen->Update(10);
  EXPECT_EQ(glow("0_0"), "true");
  screen->game->engine->mouse = {132, 110};
  screen->Update(10);
  EXPECT_EQ(glow("0_0"), "false");
  EXPECT_EQ(glow("0_1"), "true");
  // A closed cell takes no highlight.
  screen->game->engine->mouse = {220, 110};
  screen->Update(10);
  EXPECT_EQ(glow("0_1"), "false");
  // While the mouse is off, the hover stays where it was.
  Control()->GoToStep(1);
  screen->game->engine->mouse = {110, 110};
  screen->Update(10);
  Control()->GoToStep(3);
  screen->game->engine->mouse = {132, 110};
  screen->Update(10);
  EXPECT_EQ(Control()->GetHighlightedCell().get(), Cell("0_0").get());
}

TEST_F(ControlTutorialTest, TutorialCellShowsOneLookPerState) {
  Part("all");
  Ref<IWidget> cell = test::Found(Cell("1_5"));
  const Texts looks = {"closed", "active", "full", "empty"};
  for (const char* state : {"closed", "active", "full", "empty", "other"}) {
    SCOPED_TRACE(state);
    cell->SetProperty("state", Variant(state));
    EXPECT_EQ(cell->GetProperty("state").ToString(), state);
    for (const std::string& look : looks) {
      EXPECT_EQ(test::Found(W("control_tutorial/grid/cells/cell1_5/" + look))->GetVisible(),
                look == state)
          << look;
    }
  }
  // Highlight only while active.
  cell->SetProperty("state", Variant("closed"));
  cell->SetProperty("highlight", Variant("yes"));
  EXPECT_EQ(
      test::Found(W("control_tutorial/grid/cells/cell1_5/active"))->GetProperty("highlight").Type(),
      VarType::String);
  cell->SetProperty("state", Variant("active"));
  cell->SetProperty("highlight", Variant("yes"));
  EXPECT_TRUE(test::Found(W("control_tutorial/grid/cells/cell1_5/active"))
                  ->GetProperty("highlight")
                  .ToBool());
}

}  // namespace
}  // namespace zk::test
