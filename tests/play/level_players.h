#pragma once

// A player of every level type of the sample game on the headless platform: each level is won
// by reading its definition and acting where its pieces are drawn, through real mouse events.
// The help and one-time notes that open over a game are read (their frames checked) and closed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/minigame/stat_screens.h"
#include "game/pictures/mosaic/mosaic_screens.h"
#include "play/bonus_player.h"
#include "play/mini_game_probe.h"
#include "play/nonogram_player.h"
#include "play/path_solution.h"
#include "play/play_fixture.h"
#include "play/satchel_solution.h"
#include "support/found.h"

namespace zk::test {

class LevelPlayer : public BonusPlayer {
 protected:
  // Picks up the piece drawn at From with a click (it follows the pointer then), moves the
  // pointer to To and puts the piece down there with a second click.
  void CarryByClicks(IWidget* piece, TPoint from, TPoint to) {
    Click(from);
    EXPECT_EQ(piece->GetProperty("state").ToString(), "draging") << piece->GetName();
    MoveTo(from, to);
    Click(to);
  }

  // A screen over the game (help, a one-time note) is looked at and closed with its button.
  void ReadAndClose() {
    Run(300);
    const std::string name = Top();
    ExpectDrawn(name);
    ClickWidget(Shown("button_close") ? "button_close" : "button_ok");
    Run(200);
    EXPECT_NE(Top(), name) << name << " stays open";
  }
  // Runs until play begins on Game (State answers the control's level state), closing what
  // opens over it on the way and while play starts; the game's frame is checked then.
  void RunToPlay(const std::string& game, const std::function<int()>& state) {
    for (int t = 0; t < 15000 && !(Top() == game && state() == 2); t += 50) {
      if (Top() != game) {
        ReadAndClose();
      } else {
        Run(50);
      }
    }
    ASSERT_EQ(Top(), game);
    ASSERT_EQ(state(), 2) << game << " never became playable";
    for (int t = 0; t < 1500; t += 50) {
      Run(50);
      if (Top() != game) ReadAndClose();
    }
    ASSERT_EQ(Top(), game);
    ParkPointer();
    ExpectDrawn(game);
  }
  // Runs until a statistics screen shows; it is looked at and closed. Answers its name.
  std::string CloseStatistics() {
    for (int t = 0; t < 15000 && Top().rfind("GS_Stat", 0) != 0; t += tick_ms_) Run(tick_ms_);
    const std::string stat = Top();
    EXPECT_EQ(stat.rfind("GS_Stat", 0), 0u) << stat;
    Run(4000);
    ExpectDrawn(stat);
    ClickWidget("button_ok");
    Run(300);
    return stat;
  }

  // What the statistics screen on top judged or was shown with: its result Name.
  std::string StatResult(const std::string& name) {
    auto stat = Query<TZimbrokGameScreenMosaicStat>(TopScreen());
    if (!stat || !stat->GetResultParams()) return "(no statistics screen)";
    return stat->GetResultParams()->GetValue(name, Variant(std::string("(none)"))).ToString();
  }

  // --- the level types ---

  // The level types this player wins, with the game screen each opens.
  std::string GameScreenOf(int level) {
    const std::string type = LevelExtra(level, "level_type");
    static const std::map<std::string, std::string> screens = {
        {"nonogram", "GS_GameNonogram"}, {"diffs", "GS_GameDiffs"}, {"quiz", "GS_GameQuiz"},
        {"restore", "GS_GameRestore"},   {"tree", "GS_GameTree"},   {"puzzle", "GS_GamePuzzle"},
    };
    if (type == "path" || type == "satchel") return LevelExtra(level, "gs_name");
    const auto it = screens.find(type);
    return it == screens.end() ? "" : it->second;
  }
  bool CanPlay(int level) { return !GameScreenOf(level).empty(); }

  // Plays the level on top to its win and closes its statistics screen; answers the
  // statistics screen's name.
  std::string WinLevel(int level) {
    const std::string type = LevelExtra(level, "level_type");
    const std::string game = GameScreenOf(level);
    SCOPED_TRACE("level " + std::to_string(level) + " (" + type + ")");
    EXPECT_FALSE(game.empty()) << "no player for " << type;
    RunUntilTop(game, 3000);
    EXPECT_EQ(Top(), game);
    if (Top() != game) return "";
    if (type == "nonogram") {
      WinNonogram(level);
    } else if (type == "diffs") {
      WinDiffs(level);
    } else if (type == "quiz") {
      WinQuiz(level);
    } else if (type == "restore") {
      WinRestore(level);
    } else if (type == "tree") {
      WinTree(level);
    } else if (type == "path") {
      WinPath(level, game);
    } else if (type == "satchel") {
      WinSatchel(level, game);
    } else if (type == "puzzle") {
      WinPuzzle(level);
    }
    if (::testing::Test::HasFatalFailure()) return "";
    return CloseStatistics();
  }

  void WinNonogram(int level) {
    RunToPlay("GS_GameNonogram", [this] { return State(); });
    EXPECT_EQ(NonogramLevelNumber(Control()), level);
    Solve(level);
    EXPECT_EQ(NonogramErrorCount(Control()), 0);
  }

  IWidget* GameControl(const std::string& name) {
    Ref<IWidget> control = W(name);
    EXPECT_TRUE(control) << name;
    return control.get();
  }

  // Every patch is clicked on the copy it lies on.
  void WinDiffs(int level) {
    IWidget* control = GameControl("control_game_diffs");
    if (!control) return;
    RunToPlay("GS_GameDiffs", [control] { return MiniGameState(control); });
    int count = 0;
    for (pugi::xml_node diff : SampleLevelDef(level).child("diffs").children("diff")) {
      const std::string path = std::string(diff.attribute("groupname").value()) + "/diffs/" +
                               diff.attribute("name").value();
      Ref<IWidget> patch = control->FindWidget(path);
      ASSERT_TRUE(patch) << path;
      Click(CentreOf(patch.get()));
      ++count;
      for (int t = 0; t < 2000 && DiffsFound(control) < count; t += tick_ms_) Run(tick_ms_);
      EXPECT_EQ(DiffsFound(control), count) << path;
    }
    EXPECT_EQ(count, std::stoi(LevelExtra(level, "diffs_cnt")));
  }

  // Each icon of the level's list is carried onto its place.
  void WinQuiz(int level) {
    IWidget* control = GameControl("control_game_quiz");
    if (!control) return;
    RunToPlay("GS_GameQuiz", [control] { return MiniGameState(control); });
    std::stringstream list(LevelExtra(level, "animals_list"));
    std::string item;
    while (std::getline(list, item, ',')) {
      Ref<IWidget> icon = control->FindWidget("icons/" + item);
      Ref<IWidget> place = control->FindWidget("places/" + item);
      ASSERT_TRUE(icon && place) << item;
      Drag(CentreOf(icon.get()), CentreOf(place.get()));
      for (int t = 0; t < 1000 && place->GetProperty("state").ToString() != "solved"; t += tick_ms_)
        Run(tick_ms_);
      EXPECT_EQ(place->GetProperty("state").ToString(), "solved") << item;
    }
  }

  // Each piece is dragged from the panel onto its gap in the picture; the finished picture is
  // closed with its button.
  void WinRestore(int level) {
    IWidget* control = GameControl("control_game_restore");
    if (!control) return;
    RunToPlay("GS_GameRestore", [control] { return MiniGameState(control); });
    Ref<IWidget> original = control->FindWidget("original");
    ASSERT_TRUE(original);
    const TPoint area = Corner(original.get());
    for (pugi::xml_node restore : SampleLevelDef(level).child("restores").children("restore")) {
      const std::string name = restore.attribute("name").value();
      Ref<IWidget> piece = control->FindWidget("items/" + name);
      ASSERT_TRUE(piece) << name;
      const TPoint gap{
          area.X + restore.attribute("x").as_int() + restore.attribute("width").as_int() / 2,
          area.Y + restore.attribute("y").as_int() + restore.attribute("height").as_int() / 2};
      Drag(CentreOf(piece.get()), gap);
      Run(1500);
      EXPECT_EQ(piece->GetProperty("state").ToString(), "solved") << name;
    }
    for (int t = 0; t < 6000 && !Shown("button_close"); t += tick_ms_) Run(tick_ms_);
    ExpectDrawn("GS_GameRestore");
    ClickWidget("button_close");
  }

  // The figures are exchanged until each stands on a place its goal names: a place whose
  // figure is wrong is exchanged with the place holding a figure it wants, the one that wants
  // its figure back first.
  void WinTree(int level) {
    IWidget* control = GameControl("control_game_tree");
    if (!control) return;
    RunToPlay("GS_GameTree", [control] { return MiniGameState(control); });
    std::vector<std::string> names, shown;
    std::vector<std::set<std::string>> goals;
    for (pugi::xml_node leaf : SampleLevelDef(level).child("leafs").children("leaf")) {
      names.push_back(leaf.attribute("name").value());
      shown.push_back(leaf.attribute("init_leaf").value());
      std::stringstream goal(leaf.attribute("goal").value());
      std::set<std::string> wanted;
      for (std::string figure; goal >> figure;) wanted.insert(figure);
      goals.push_back(wanted);
    }
    std::set<std::string> moved;
    for (size_t p = 0; p < names.size(); ++p) {
      if (goals[p].count(shown[p])) continue;
      size_t with = names.size();
      for (size_t q = 0; q < names.size(); ++q) {
        if (q == p || !goals[p].count(shown[q])) continue;
        if (with == names.size() || goals[q].count(shown[p])) with = q;
      }
      ASSERT_LT(with, names.size()) << "no figure fits place " << names[p];
      ClickWidget("control_game_tree/icons/" + names[p]);
      ClickWidget("control_game_tree/icons/" + names[with]);
      moved.insert(names[p]);
      moved.insert(names[with]);
      std::swap(shown[p], shown[with]);
    }
    for (const std::string& name : moved) {
      EXPECT_EQ(test::Found(control->FindWidget("icons/" + name))->GetProperty("state").ToString(),
                "solved")
          << name;
    }
    for (int t = 0; t < 6000 && !Shown("button_close"); t += tick_ms_) Run(tick_ms_);
    ASSERT_TRUE(Shown("button_close"));
    ClickWidget("button_close");
  }

  // Each piece of the path is turned by clicks at its cell until it lies as the path needs.
  void WinPath(int level, const std::string& game) {
    IWidget* control = GameControl("control_game_path");
    if (!control) return;
    RunToPlay(game, [control] { return MiniGameState(control); });
    const TPathLevelDef def = ReadLevel(level);
    for (const auto& [cell, angle] : test::Solution(def)) {
      Ref<IWidget> piece = control->FindWidget("cells/" + std::to_string(cell.first) + "_" +
                                               std::to_string(cell.second));
      ASSERT_TRUE(piece);
      const auto [x, y] = def.Middle(cell);
      const TPoint centre{x, y};
      for (int clicks = 0; clicks < 4 && piece->GetProperty("angle").ToInt() != angle; ++clicks)
        Click(centre);
      EXPECT_EQ(piece->GetProperty("angle").ToInt(), angle);
    }
    EXPECT_EQ(MiniGameState(control), 0);
    for (int t = 0; t < 6000 && !Shown("button_close"); t += tick_ms_) Run(tick_ms_);
    ASSERT_TRUE(Shown("button_close"));
    ClickWidget("button_close");
  }

  // Each element is carried into the bag: a press inside its first cell where the definition
  // starts it, the pointer moved to the bag cell the solution gives, a second press there.
  void WinSatchel(int level, const std::string& game) {
    IWidget* control = GameControl("control_game_satchel");
    if (!control) return;
    RunToPlay(game, [control] { return MiniGameState(control); });
    pugi::xml_node def = SampleLevelDef(level);
    const TSatchelSolution solution = SatchelSolution(level);
    ASSERT_FALSE(solution.empty()) << "no packing known for level " << level;
    const int init_x = std::stoi(LevelExtra(level, "init_x"));
    const int init_y = std::stoi(LevelExtra(level, "init_y"));
    const int width = std::stoi(LevelExtra(level, "width"));
    const int height = std::stoi(LevelExtra(level, "height"));
    for (const auto& [name, cell] : solution) {
      pugi::xml_node item =
          def.child("satchels").find_child_by_attribute("satchel", "name", name.c_str());
      ASSERT_TRUE(item) << name;
      const TPoint from{item.attribute("x").as_int() + 20, item.attribute("y").as_int() + 20};
      const TPoint to{init_x + cell.second * width + 20, init_y + cell.first * height + 20};
      Ref<IWidget> element = control->FindWidget("elements/" + name);
      ASSERT_TRUE(element) << name;
      CarryByClicks(element.get(), from, to);
      Run(400);
      EXPECT_EQ(element->GetProperty("state").ToString(), "placed") << name;
    }
    for (int t = 0; t < 6000 && !Shown("button_close"); t += tick_ms_) Run(tick_ms_);
    ASSERT_TRUE(Shown("button_close"));
    ClickWidget("button_close");
  }

  // Each piece is picked up with a click where it is drawn, the pointer moved to its home in
  // the picture and put down there with a second click.
  void WinPuzzle(int level) {
    IWidget* control = GameControl("control_game_puzzle");
    if (!control) return;
    RunToPlay("GS_GamePuzzle", [control] { return MiniGameState(control); });
    for (pugi::xml_node element : SampleLevelDef(level).child("elements").children("element")) {
      const std::string name = element.attribute("name").value();
      Ref<IWidget> piece = control->FindWidget("elements/" + name);
      ASSERT_TRUE(piece) << name;
      const TPoint from = CentreOf(piece.get());
      const TPoint to{
          element.attribute("puzzle_x").as_int() + element.attribute("width").as_int() / 2,
          element.attribute("puzzle_y").as_int() + element.attribute("height").as_int() / 2};
      CarryByClicks(piece.get(), from, to);
      Run(400);
      EXPECT_EQ(piece->GetProperty("state").ToString(), "placed") << name;
    }
    for (int t = 0; t < 6000 && !Shown("button_close"); t += tick_ms_) Run(tick_ms_);
    ASSERT_TRUE(Shown("button_close"));
    ClickWidget("button_close");
  }

  // --- the large mosaic ---

  Ref<TZimbrokGameScreenGameMosaic> Mosaic() {
    return Query<TZimbrokGameScreenGameMosaic>(TopScreen());
  }
  static std::string MosaicCell(int32_t row, int32_t col) {
    return "move_group/cells_group/c_" + std::to_string(row) + "_" + std::to_string(col);
  }
  static int32_t Number(IWidget* widget, const std::string& name) {
    return widget ? widget->GetProperty(name).ToInt() : -1;
  }
  // Runs until play begins on the mosaic Screen, closing the help that opens over it.
  void RunToMosaicPlay(const std::string& screen) {
    for (int t = 0; t < 10000; t += tick_ms_) {
      if (Top() != screen) {
        ReadAndClose();
        continue;
      }
      if (Mosaic() && Mosaic()->GetPhase() == TMosaicGameState::gs_Playing) break;
      Run(tick_ms_);
    }
    ASSERT_EQ(Top(), screen);
    ASSERT_EQ(Mosaic()->GetPhase(), TMosaicGameState::gs_Playing);
  }
  // Plays the mosaic on top from its start: the help is closed, then cells are exchanged by
  // clicks until each holds its own picture, and the solved board is closed with its button.
  void WinMosaic(const std::string& screen) {
    ASSERT_NO_FATAL_FAILURE(RunToMosaicPlay(screen));
    Run(200);
    ExpectDrawn(screen);
    Ref<TZimbrokGameScreenGameMosaic> board = Mosaic();
    for (int exchanges = 0; exchanges < 60 && !board->GetFinished(); ++exchanges) {
      std::string loose, holder;
      for (int32_t r = 0; r < board->GetRows() && loose.empty(); ++r) {
        for (int32_t c = 0; c < board->GetCols() && loose.empty(); ++c) {
          if (Number(board->FindWidget(MosaicCell(r, c)).get(), "state") == 1) continue;
          loose = MosaicCell(r, c);
          for (int32_t r2 = 0; r2 < board->GetRows(); ++r2) {
            for (int32_t c2 = 0; c2 < board->GetCols(); ++c2) {
              Ref<IWidget> picture = board->FindWidget(MosaicCell(r2, c2) + "/picture");
              if (Number(picture.get(), "row") == r && Number(picture.get(), "col") == c)
                holder = MosaicCell(r2, c2);
            }
          }
        }
      }
      ASSERT_FALSE(holder.empty());
      ClickWidget(loose);
      ClickWidget(holder);
      Run(1000);
    }
    ASSERT_TRUE(board->GetFinished());
    Run(300);
    ExpectDrawn(screen);
    ClickWidget("button_close");
  }

  // --- the tutorial ---

  // Follows the tutorial on top step by step until it closes: explanations are confirmed with
  // OK, glowing cells are claimed with the tool the tutorial's board needs.
  void FollowTutorial() {
    ASSERT_EQ(Top(), "GS_Tutorial");
    int last_step = -1;
    for (int guard = 0; guard < 200 && Top() == "GS_Tutorial"; ++guard) {
      const int step = test::Found(W("control_tutorial/states"))->GetProperty("state").ToInt();
      if (step != last_step) {
        last_step = step;
        Run(300);
        ExpectTutorialDrawn();
      }
      std::string cell;
      Ref<IWidget> cells = test::Found(W("control_tutorial/grid/cells"));
      for (int i = 0; i < cells->GetWidgets()->GetCount() && cell.empty(); ++i) {
        Ref<IWidget> c = cells->GetWidgets()->GetWidgetByIndex(i);
        if (c->GetProperty("state").ToString() == "active") cell = c->GetName();
      }
      if (cell.empty()) {
        ClickWidget("control_tutorial/button_ok");
        continue;
      }
      Ref<ILevelDefCollection> boards =
          Query<ILevelDefCollection>(Game().GetGameParam("level_tutorial_defs").ToInterface());
      ASSERT_TRUE(boards);
      Ref<ILevelDef> board = boards->GetLevelDefByNumber(step < 12 ? 1 : 2);
      const size_t split = cell.find('_');
      const int row = std::stoi(cell.substr(4, split - 4));
      const int col = std::stoi(cell.substr(split + 1));
      const bool filled = test::Found(board->GetRows()->GetRow(Variant(row)))
                              ->GetCells()[static_cast<size_t>(col)] == '1';
      const std::string tool = filled ? "arrow" : "hammer";
      if (test::Found(W("control_tools"))->GetProperty("active_tool").ToString() != tool)
        ClickWidget(filled ? "control_tutorial/image_select" : "control_tutorial/image_hammer");
      ClickWidget("control_tutorial/grid/cells/" + cell);
    }
    EXPECT_NE(Top(), "GS_Tutorial");
  }
  void ExpectTutorialDrawn() { ExpectDrawn("GS_Tutorial"); }
};

}  // namespace zk::test
