// The nonogram tutorial played on the headless platform as a new player meets it: the first
// part right after the story, the second before the first nonogram level. The player reads
// which cells glow (the step lets them be claimed), takes the tool each one needs and clicks
// where the cells are drawn; every step's presented frame is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "support/found.h"
#include "support/png_file.h"
#include "support/screen_check.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

class TutorialPlayTest : public test::PlayTest {
 protected:
  void StartAsNewPlayer(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer(name));
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(1500);
  }
  // The story, then the first part of the tutorial over the world map.
  void StartTheJourney() {
    ClickWidget("button_start");
    ASSERT_EQ(Top(), "GS_History");
    Run(300);
    ClickWidget("button_close");
    Run(300);
    ASSERT_EQ(Top(), "GS_Tutorial");
    Run(300);
  }

  Ref<IWidget> W(const std::string& path) { return TopScreen()->GetWindow()->FindWidget(path); }
  // The step shown: the one panel of "states" in view.
  int Step() { return test::Found(W("control_tutorial/states"))->GetProperty("state").ToInt(); }
  std::string Text(const std::string& path, const std::string& property) {
    Ref<IWidget> widget = W(path);
    return widget ? widget->GetProperty(property).ToString() : "";
  }
  std::string ProfileValue(const std::string& name) {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile->GetParams()->GetValue(name, Variant(std::string())).ToString();
  }

  // The cells the player may claim now: the glowing ones.
  std::vector<std::string> ActiveCells() {
    std::vector<std::string> names;
    Ref<IWidget> cells = test::Found(W("control_tutorial/grid/cells"));
    for (int i = 0; i < cells->GetWidgets()->GetCount(); ++i) {
      Ref<IWidget> cell = cells->GetWidgets()->GetWidgetByIndex(i);
      if (cell->GetProperty("state").ToString() == "active") names.push_back(cell->GetName());
    }
    return names;
  }
  // The look of every cell of the board, in order.
  std::vector<std::string> CellStates() {
    std::vector<std::string> states;
    Ref<IWidget> cells = test::Found(W("control_tutorial/grid/cells"));
    for (int i = 0; i < cells->GetWidgets()->GetCount(); ++i) {
      Ref<IWidget> cell = test::Found(cells->GetWidgets()->GetWidgetByIndex(i));
      states.push_back(cell->GetName() + "=" + cell->GetProperty("state").ToString());
    }
    return states;
  }
  // Every cell that does not glow, clicked with the tool in hand: the step takes none of them
  // (no cell opens, no note shows, the step stays).
  void ExpectOtherCellsRefused(int step) {
    const std::vector<std::string> active = ActiveCells();
    const std::vector<std::string> before = CellStates();
    Ref<IWidget> cells = test::Found(W("control_tutorial/grid/cells"));
    for (int i = 0; i < cells->GetWidgets()->GetCount(); ++i) {
      const std::string name = test::Found(cells->GetWidgets()->GetWidgetByIndex(i))->GetName();
      if (std::find(active.begin(), active.end(), name) != active.end()) continue;
      ClickCell(name);
      EXPECT_EQ(Step(), step) << name;
      EXPECT_FALSE(HintShown()) << name;
    }
    EXPECT_EQ(CellStates(), before);
  }
  // Whether the board's picture has the cell filled, from the tutorial's boards as published.
  bool BelongsFilled(const std::string& cell) {
    Ref<ILevelDefCollection> boards =
        Query<ILevelDefCollection>(Game().GetGameParam("level_tutorial_defs").ToInterface());
    Ref<ILevelDef> board = boards->GetLevelDefByNumber(Step() < 12 ? 1 : 2);
    const size_t split = cell.find('_');
    const int row = std::stoi(cell.substr(4, split - 4));
    const int col = std::stoi(cell.substr(split + 1));
    return test::Found(board->GetRows()->GetRow(Variant(row)))->GetCells()[size_t(col)] == '1';
  }
  std::string ActiveTool() {
    return test::Found(W("control_tools"))->GetProperty("active_tool").ToString();
  }
  // Chooses a tool as the player would: its picture when the step shows the tools, else the
  // right button (which only switches while the pictures are shown).
  void ChooseTool(const std::string& tool) {
    if (ActiveTool() == tool) return;
    ClickWidget(tool == "arrow" ? "control_tutorial/image_select"
                                : "control_tutorial/image_hammer");
    ASSERT_EQ(ActiveTool(), tool);
  }
  void ClickCell(const std::string& cell) { ClickWidget("control_tutorial/grid/cells/" + cell); }
  bool HintShown() { return test::Found(W("control_tutorial/hint"))->GetVisible(); }

  // The widget's rectangle on the screen.
  TRect OnScreen(IWidget& widget) {
    const TPoint origin = widget.ScreenToLocal(0, 0);
    return MoveRect(widget.GetRect(), -origin.X, -origin.Y);
  }
  // The presented frame checked as the gallery checks a screen, and kept as
  // build/test/tutorial/<name>.png to be looked at. The error note is placed beside its cell,
  // over the board: the clue digits it covers are taken as seen.
  void CheckFrame(const std::string& name) {
    const char* build = std::getenv("ZK_BINARY_DIR");
    ASSERT_TRUE(build);
    const fs::path folder = fs::path(build) / "tutorial";
    fs::create_directories(folder);
    const std::vector<uint32_t>& frame = platform_->Frame();
    ASSERT_EQ(frame.size(), size_t{800} * 600);
    EXPECT_TRUE(test::WritePng((folder / (name + ".png")).string(), 800, 600, frame.data()));
    std::vector<std::string> faults = test::ScreenFaults(*TopScreen(), frame.data(), 800, 600);
    Ref<IWidget> note = W("control_tutorial/hint");
    if (note && note->GetVisible()) {
      const TRect covered = OnScreen(*note);
      std::erase_if(faults, [&](const std::string& fault) {
        const size_t colon = fault.find(": text ");
        if (colon == std::string::npos || !fault.ends_with("is hidden in the frame")) return false;
        Ref<IWidget> text = W(fault.substr(0, colon));
        return text && fault.starts_with("control_tutorial/grid/digits/") &&
               Intersects(OnScreen(*text), covered);
      });
    }
    EXPECT_TRUE(faults.empty()) << name << ":\n" << test::JoinFaults(faults);
  }

  // Follows the tutorial step by step until it closes: an explanation is read and confirmed
  // with OK, glowing cells are claimed with the tool each needs. At WrongStep the first
  // glowing cell is first claimed with the other tool, and the note must say WrongText.
  // Answers the steps seen, in order.
  std::vector<int> FollowToTheEnd(int wrong_step, const std::string& wrong_text) {
    std::vector<int> seen;
    bool wrong_claimed = false;
    for (int guard = 0; guard < 200 && Top() == "GS_Tutorial"; ++guard) {
      const int step = Step();
      if (seen.empty() || seen.back() != step) {
        seen.push_back(step);
        Run(300);
        CheckFrame("step_" + std::to_string(step));
        ExpectOtherCellsRefused(step);
      }
      const std::vector<std::string> active = ActiveCells();
      if (active.empty()) {
        ClickWidget("control_tutorial/button_ok");
        continue;
      }
      const std::string& cell = active.front();
      const std::string tool = BelongsFilled(cell) ? "arrow" : "hammer";
      if (step == wrong_step && !wrong_claimed) {
        wrong_claimed = true;
        ChooseTool(tool == "arrow" ? "hammer" : "arrow");
        ClickCell(cell);
        EXPECT_TRUE(HintShown());
        EXPECT_EQ(Text("control_tutorial/hint/message", "text_utf8"), wrong_text);
        EXPECT_EQ(Step(), step);
        EXPECT_EQ(
            test::Found(W("control_tutorial/grid/cells/" + cell))->GetProperty("state").ToString(),
            "active");
        Run(300);
        CheckFrame("wrong_claim_" + std::to_string(step));
        ClickWidget("control_tutorial/hint/button_close_hint");
        EXPECT_FALSE(HintShown());
      }
      ChooseTool(tool);
      ClickCell(cell);
      EXPECT_NE(
          test::Found(W("control_tutorial/grid/cells/" + cell))->GetProperty("state").ToString(),
          "active");
    }
    EXPECT_TRUE(wrong_claimed);
    return seen;
  }
};

std::vector<int> Steps(int first, int last) {
  std::vector<int> steps;
  for (int i = first; i <= last; ++i) steps.push_back(i);
  return steps;
}

TEST_F(TutorialPlayTest, ANewPlayerFollowsBothPartsToTheEnd) {
  StartAsNewPlayer("Ada");
  StartTheJourney();
  EXPECT_EQ(FollowToTheEnd(5,
                           "The left column has its one filled cell already: break this "
                           "cell with the hammer."),
            Steps(0, 11));
  // The map's own explanation waited beneath the tutorial.
  ASSERT_EQ(Top(), "GS_MapFirstTime");
  ClickWidget("button_ok");
  Run(300);
  ASSERT_EQ(Top(), "GS_Map");

  // The first level of North America is a nonogram: the second part comes over it.
  ClickWidget("map_locations/north_america");
  Run(1000);
  ASSERT_EQ(Top(), "GS_MapPart");
  Run(600);
  ClickWidget("button_play");
  ASSERT_EQ(Top(), "GS_Tutorial");
  Run(300);
  // Without a note of its own, a wrong claim gets the general one.
  EXPECT_EQ(FollowToTheEnd(19, "This cell stays empty."), Steps(12, 21));
  ASSERT_EQ(Top(), "GS_GameNonogram");
  EXPECT_EQ(ProfileValue("show_tutorialpart2"), "yes");

  // The player leaves the level (past its one-time word on the hint button) and plays it
  // again: no tutorial this time.
  Run(4000);
  if (Top() == "GS_HintButtonHint") ClickWidget("button_ok");
  ASSERT_EQ(Top(), "GS_GameNonogram");
  ClickWidget("control_game_nonogram/button_menu");
  ASSERT_EQ(Top(), "GS_MiniMenu");
  ClickWidget("buttons/button_main_menu");
  ASSERT_EQ(Top(), "GS_QueryMainMenu");
  Run(200);
  ClickWidget("button_yes");
  Run(500);
  ASSERT_EQ(Top(), "GS_MapPart");
  ClickWidget("button_play");
  Run(300);
  EXPECT_EQ(Top(), "GS_GameNonogram");
}

TEST_F(TutorialPlayTest, SkippingEndsTheTutorialForGood) {
  StartAsNewPlayer("Bea");
  StartTheJourney();
  const std::string below = Game()
                                .GetScreenStack()
                                ->GetGameScreen(Variant(Game().GetScreenStack()->GetCount() - 2))
                                ->GetName();
  ClickWidget("control_tutorial/button_skip");
  ASSERT_EQ(Top(), "GS_SkipTutorial");
  Run(500);
  CheckFrame("skip");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), below);

  // The story and the tutorial are behind the player: the journey goes on without them.
  for (int i = 0; i < 4 && Top() != "GS_Main"; ++i) {
    Game().CloseGameScreen(TopScreen().get(), nullptr);
    Run(1000);
  }
  ASSERT_EQ(Top(), "GS_Main");
  ClickWidget("button_start");
  Run(300);
  EXPECT_NE(Top(), "GS_Tutorial");
  EXPECT_NE(Top(), "GS_History");
}

}  // namespace
}  // namespace zk
