// The two path levels of the sample game, opened from their region screens: a player who reads
// the level's definition turns each piece of its path, by clicks where the pieces are drawn,
// until the path runs from the entry to the exit; the finished path is closed, the statistics
// screen shows once and the region records the level's awards. The second level is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "play/mini_game_probe.h"
#include "play/play_fixture.h"
#include "shell/game.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"
#include "support/png_file.h"

namespace zk {
namespace {

// A path level as its definition in the sample data gives it.
struct TPathLevelDef {
  int rows = 0, cols = 0, start_x = 0, start_y = 0, width = 0, height = 0;
  int first_out = 0, path_out = 0;
  std::map<std::pair<int, int>, std::string> types;  // the cells the level fixes
};

int ExtraInt(const std::string& extra, const std::string& name) {
  const std::string key = name + "=";
  size_t at = 0;
  while ((at = extra.find(key, at)) != std::string::npos) {
    if (at == 0 || extra[at - 1] == '\\') return std::stoi(extra.substr(at + key.size()));
    ++at;
  }
  ADD_FAILURE() << "no " << name;
  return 0;
}

TPathLevelDef ReadLevel(int number) {
  TPathLevelDef level;
  const char* source = std::getenv("ZK_SOURCE_DIR");
  EXPECT_TRUE(source);
  if (!source) return level;
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file((std::string(source) + "/data/defs/level_defs.xml").c_str()));
  pugi::xml_node def =
      doc.child("level_defs")
          .find_child_by_attribute("level_def", "name", std::to_string(number).c_str());
  EXPECT_TRUE(def) << number;
  const std::string extra = def.attribute("extraparams").value();
  level.rows = ExtraInt(extra, "rows");
  level.cols = ExtraInt(extra, "cols");
  level.start_x = ExtraInt(extra, "start_x");
  level.start_y = ExtraInt(extra, "start_y");
  level.width = ExtraInt(extra, "width");
  level.height = ExtraInt(extra, "height");
  level.first_out = ExtraInt(extra, "first_out");
  level.path_out = ExtraInt(extra, "path_out");
  for (pugi::xml_node path : def.child("paths").children("path")) {
    level.types[{path.attribute("path_row").as_int(), path.attribute("path_col").as_int()}] =
        path.attribute("path_type").value();
  }
  return level;
}

// The ends of a piece (right 1, left -1, up 2, down -2) at each angle.
std::set<int> Ends(const std::string& type, int angle) {
  if (type == "line") return angle % 180 == 0 ? std::set<int>{-1, 1} : std::set<int>{2, -2};
  static const std::map<int, std::set<int>> turn = {
      {0, {-1, -2}}, {90, {-2, 1}}, {180, {2, 1}}, {270, {-1, 2}}};
  return turn.at(angle);
}

std::pair<int, int> Step(std::pair<int, int> cell, int dir) {
  switch (dir) {
    case 1:
      return {cell.first, cell.second + 1};
    case -1:
      return {cell.first, cell.second - 1};
    case 2:
      return {cell.first - 1, cell.second};
    default:
      return {cell.first + 1, cell.second};
  }
}

// The cells of the level's path from the entry to the exit, each with the angle that lays it:
// the fixed cells followed from the entry, each turned to open towards the one it came from and
// the next (the exit towards "path_out").
std::vector<std::pair<std::pair<int, int>, int>> Solution(const TPathLevelDef& level) {
  std::vector<std::pair<std::pair<int, int>, int>> steps;
  std::pair<int, int> cell{0, 0};
  int dir = level.first_out;
  const std::pair<int, int> exit{level.rows - 1, level.cols - 1};
  std::set<std::pair<int, int>> seen;
  while (steps.size() <= level.types.size()) {
    seen.insert(cell);
    int out = 0;
    if (cell == exit) {
      out = level.path_out;
    } else {
      for (int d : {1, -1, 2, -2}) {
        const std::pair<int, int> next = Step(cell, d);
        if (d != -dir && level.types.count(next) && !seen.count(next)) out = d;
      }
    }
    const std::string& type = level.types.at(cell);
    int angle = -1;
    for (int a : {0, 90, 180, 270}) {
      if (Ends(type, a) == std::set<int>{-dir, out}) angle = a;
    }
    EXPECT_GE(angle, 0) << "no angle lays " << cell.first << "_" << cell.second;
    steps.push_back({cell, angle});
    if (cell == exit) break;
    cell = Step(cell, out);
    dir = out;
  }
  return steps;
}

class PathPlayTest : public test::PlayTest {
 protected:
  void StartGame(const std::vector<std::pair<std::string, std::string>>& progress) {
    std::vector<std::pair<std::string, std::string>> values = {{"show_history", "yes"},
                                                               {"show_map", "yes"}};
    values.insert(values.end(), progress.begin(), progress.end());
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer("Ada", values));
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(1000);
  }
  // From the main screen to the location's region screen, whose "play" opens the level.
  void PlayFromRegion(const std::string& location, const std::string& game_screen) {
    ClickWidget("button_start");
    Run(300);
    ASSERT_EQ(Top(), "GS_Map");
    ClickWidget("map_locations/" + location);
    Run(1000);
    ASSERT_EQ(Top(), "GS_MapPart");
    Run(600);
    ClickWidget("button_play");
    Run(100);
    ASSERT_EQ(Top(), game_screen);
    control_ = TopScreen()->GetWindow()->FindWidget("control_game_path");
    ASSERT_TRUE(control_);
  }
  // Runs until play begins; the help over the game is closed with its button.
  void RunToPlay(const std::string& help) {
    for (int t = 0; t < 8000 && Top() != help; t += 10) Run(10);
    ASSERT_EQ(Top(), help);
    ClickWidget("button_close");
    Run(200);
    ASSERT_EQ(test::MiniGameState(control_.get()), 2);
  }
  std::string ProfileValue(const std::string& name) {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile->GetParams()->GetValue(name, Variant(std::string())).ToString();
  }
  Ref<IWidget> Piece(std::pair<int, int> cell) {
    return control_->FindWidget("cells/" + std::to_string(cell.first) + "_" +
                                std::to_string(cell.second));
  }
  int Angle(std::pair<int, int> cell) {
    Ref<IWidget> piece = Piece(cell);
    return piece ? piece->GetProperty("angle").ToInt() : -1;
  }
  // A left click at the middle of the cell, where the level's definition draws its piece.
  void ClickCell(const TPathLevelDef& level, std::pair<int, int> cell) {
    const int x = level.start_x + cell.second * level.width + level.width / 2;
    const int y = level.start_y + cell.first * level.height + level.height / 2;
    platform_->SetMouse(x, y);
    Run(20);
    for (PlatformEventKind kind : {PlatformEventKind::MouseDown, PlatformEventKind::MouseUp}) {
      PlatformEvent e;
      e.kind = kind;
      e.button = kButtonLeft;
      e.clicks = 1;
      platform_->SetMouse(x, y, kind == PlatformEventKind::MouseDown ? kHeldLeft : 0);
      platform_->PushEvent(e);
      Run(20);
    }
  }
  bool CloseButtonShown() {
    return TopScreen()->GetWindow()->FindWidget("button_close")->GetVisible();
  }
  // Saves the frame as <dir>/<name>.png when ZK_FRAME_DIR is set, to be looked at.
  void SaveFrame(const std::string& name) {
    if (const char* dir = std::getenv("ZK_FRAME_DIR"); dir && *dir) {
      EXPECT_TRUE(test::WritePng(std::string(dir) + "/" + name + ".png", 800, 600,
                                 platform_->Frame().data()));
    }
  }
  // Leaves the finished board by its close button; runs until the statistics screen shows and
  // counts how often it came up. Its judged awards, then OK.
  int CloseBoardAndCountStatistics(Ref<IParamCollection>& awards) {
    int shows = 0;
    std::string last = Top();
    ClickWidget("button_close");
    for (int t = 0; t < 5000; t += 10) {
      Run(10);
      if (Top() != last && Top() == "GS_StatMosaic") ++shows;
      last = Top();
    }
    if (Top() != "GS_StatMosaic") return shows;
    awards = test::StatAwards(TopScreen().get());
    ExpectDrawn("GS_StatMosaic");
    ClickWidget("button_ok");
    Run(500);
    return shows;
  }

  Ref<IWidget> control_;
};

TEST_F(PathPlayTest, TheRiverIsWonByTurningThePiecesOfItsPath) {
  StartGame({{"current_level", "9"},
             {"location_state_north_america", "completed"},
             {"location_state_australia", "completed"},
             {"location_state_south_america", "available"},
             {"big_mosaic_completed_australia", "yes"},
             {"big_mosaic_completed_south_america", "yes"}});
  PlayFromRegion("south_america", "GS_GamePath");
  RunToPlay("GS_HelpPath");
  ExpectDrawn("GS_GamePath");
  SaveFrame("path_river_start");
  const TPathLevelDef level = ReadLevel(9);
  ASSERT_EQ(control_->FindWidget("cells")->GetWidgets()->GetCount(), level.rows * level.cols);
  const auto solution = Solution(level);
  ASSERT_EQ(solution.size(), level.types.size());
  for (size_t i = 0; i < solution.size(); ++i) {
    const auto& [cell, angle] = solution[i];
    SCOPED_TRACE(std::to_string(cell.first) + "_" + std::to_string(cell.second));
    for (int clicks = 0; clicks < 4 && Angle(cell) != angle; ++clicks) {
      ASSERT_EQ(test::MiniGameState(control_.get()), 2) << "play ended before the path";
      ClickCell(level, cell);
    }
    EXPECT_EQ(Angle(cell), angle);
    // Every piece laid so far lies on the traced path.
    for (size_t j = 0; j <= i; ++j) {
      EXPECT_EQ(Piece(solution[j].first)->GetProperty("state").ToString(), "correct");
    }
  }
  EXPECT_EQ(test::MiniGameState(control_.get()), 0);
  Run(300);
  // Only the path stays, with the close button.
  EXPECT_TRUE(CloseButtonShown());
  std::set<std::pair<int, int>> on_path;
  for (const auto& step : solution) on_path.insert(step.first);
  for (int r = 0; r < level.rows; ++r) {
    for (int c = 0; c < level.cols; ++c) {
      Ref<IWidget> piece = Piece({r, c});
      EXPECT_EQ(piece->GetVisible(), piece->GetProperty("state").ToString() == "correct");
      if (on_path.count({r, c})) EXPECT_TRUE(piece->GetVisible()) << r << "_" << c;
    }
  }
  ExpectDrawn("GS_GamePath");
  SaveFrame("path_river_finished");
  Run(2000);
  ASSERT_EQ(Top(), "GS_GamePath");  // the finished path waits for the player

  Ref<IParamCollection> awards;
  EXPECT_EQ(CloseBoardAndCountStatistics(awards), 1);
  ASSERT_TRUE(awards);
  EXPECT_EQ(awards->GetValue("award_speed", Variant(std::string())).ToString(), "yes");
  EXPECT_NE(Top(), "GS_GamePath");
  // The region recorded the level.
  EXPECT_EQ(ProfileValue("award_speed9"), "yes");
}

TEST_F(PathPlayTest, TheOasisIsSkippedAndReportedAsSkipped) {
  StartGame({{"current_level", "17"},
             {"location_state_north_america", "completed"},
             {"location_state_australia", "completed"},
             {"location_state_south_america", "completed"},
             {"location_state_europe", "completed"},
             {"location_state_asia", "completed"},
             {"location_state_africa", "available"},
             {"big_mosaic_completed_africa", "yes"}});
  PlayFromRegion("africa", "GS_GamePath2");
  RunToPlay("GS_HelpPath2");
  ExpectDrawn("GS_GamePath2");
  const TPathLevelDef level = ReadLevel(17);
  // Three turns of the entry piece: it opens upwards, towards the entry, at 180 and 270, and
  // at 0 no longer.
  ClickCell(level, {0, 0});
  EXPECT_EQ(Angle({0, 0}), 180);
  EXPECT_EQ(Piece({0, 0})->GetProperty("state").ToString(), "correct");
  ClickCell(level, {0, 0});
  ClickCell(level, {0, 0});
  EXPECT_EQ(Angle({0, 0}), 0);
  EXPECT_EQ(Piece({0, 0})->GetProperty("state").ToString(), "normal");
  // The skip button takes clicks a few seconds into the level.
  ASSERT_NO_FATAL_FAILURE(ClickSkipOnceEnabled());
  Run(300);
  EXPECT_TRUE(CloseButtonShown());
  EXPECT_FALSE(Piece({0, 0})->GetVisible());
  SaveFrame("path_oasis_skipped");
  ASSERT_EQ(Top(), "GS_GamePath2");
  ClickWidget("button_close");
  for (int t = 0; t < 5000 && Top() != "GS_StatMosaic"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_StatMosaic");
  Run(3000);
  Ref<IWidget> title = TopScreen()->GetWindow()->FindWidget("title_LevelCompleted");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetProperty("text").ToString(), "Level skipped");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_NE(Top(), "GS_GamePath2");
}

}  // namespace
}  // namespace zk
