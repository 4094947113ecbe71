#pragma once

// A player of the bonus game on the headless platform: opens a location's bonus level from the
// bonus menu, reads each round's board from the level's control and claims its cells where they
// are drawn (rightly, or with a wrong claim, a hint or a pause first), or loses by errors; reads
// the result screen and the level's high-score table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/widget_values.h"
#include "play/bonus_probe.h"
#include "play/nonogram_player.h"
#include "shell/player/player_intf.h"
#include "support/found.h"

namespace zk::test {

class BonusPlayer : public NonogramPlayer {
 protected:
  // Frames of Step ms, for waits without input (a frame's time is whatever passed since the
  // last one).
  void RunCoarse(int ms, int step = 500) {
    for (int t = 0; t < ms; t += step) {
      platform_->AdvanceMilliseconds(step);
      engine_->EngineTick();
    }
  }
  IWidget* Bonus() {
    if (Top() != "GS_GameBonus") return nullptr;
    return TopScreen()->GetWindow()->FindWidget("control_game_nonogram").get();
  }
  int BonusState() { return BonusPlayState(Bonus()); }
  void WaitBonusPlaying() {
    for (int t = 0; t < 20000 && BonusState() != 2; t += 50) {
      // The one-time help of the bonus game comes with the first start.
      if (Top() == "GS_HelpBonus") {
        Run(300);
        ExpectDrawn("GS_HelpBonus");
        ClickWidget("button_close");
      }
      RunCoarse(50, 50);
    }
    ASSERT_EQ(BonusState(), 2) << "the round never became playable; top: " << Top();
  }
  void UseTool(const std::string& tool) {
    if (ActiveTool() != tool)
      ClickWidget(tool == "arrow" ? "control_game_nonogram/image_select"
                                  : "control_game_nonogram/image_hammer");
    ASSERT_EQ(ActiveTool(), tool);
  }

  // The bonus menu's button of Location's level opens the bonus game.
  void OpenBonusLevel(const std::string& location) {
    ASSERT_EQ(Top(), "GS_HighScores");
    ClickWidget("level_buttons/" + location + "/enabled_image/button");
    Run(100);
    ASSERT_EQ(Top(), "GS_GameBonus");
  }

  struct TClaim {
    int row;
    int col;
    bool full;
  };
  // How a round is played: first a wrong claim or a hint, a pause of play after some claims.
  struct TRound {
    const char* what;
    bool error_first;
    bool hint_first;
    int pause_after;  // claims before a pause of 2600 ms; -1 for none
    int points;       // the round's points, its award of 1000 included
  };
  // Plays the current round as Script says: every cell claimed rightly (the filled ones with the
  // arrow, then the empty ones with the hammer), after 3000 ms of play that end any combo.
  void PlayRound(const TRound& script) {
    WaitBonusPlaying();
    RunCoarse(3000, 100);
    const std::vector<std::string> rows = BonusRoundRows(Bonus());
    ASSERT_FALSE(rows.empty());
    std::vector<TClaim> todo;
    for (char value : {'1', '0'})
      ForCells(rows, value, [&](int r, int c) { todo.push_back({r, c, value == '1'}); });
    if (script.error_first) {
      // The arrow on an empty cell.
      for (size_t i = 0; i < todo.size(); ++i) {
        if (todo[i].full) continue;
        UseTool("arrow");
        Press(CellCentre(todo[i].row, todo[i].col), kButtonLeft);
        todo.erase(todo.begin() + static_cast<long>(i));
        break;
      }
    }
    if (script.hint_first) {
      ClickWidget("control_game_nonogram/button_hint");
      Press(CellCentre(todo.front().row, todo.front().col), kButtonLeft);
      todo.erase(todo.begin());
    }
    for (size_t i = 0; i < todo.size(); ++i) {
      if (static_cast<int>(i) == script.pause_after) RunCoarse(2600, 100);
      UseTool(todo[i].full ? "arrow" : "hammer");
      Press(CellCentre(todo[i].row, todo[i].col), kButtonLeft);
    }
  }
  // Wrong claims until the level is lost (the fourth error with three allowed).
  void LoseByErrors() {
    WaitBonusPlaying();
    const std::vector<std::string> rows = BonusRoundRows(Bonus());
    int errors = 0;
    UseTool("arrow");
    ForCells(rows, '0', [&](int r, int c) {
      if (errors < 4) Press(CellCentre(r, c), kButtonLeft);
      ++errors;
    });
  }
  // The result screen of a game, once its lines are revealed.
  void WaitForResult() {
    for (int t = 0; t < 15000 && Top() != "GS_StatNonogramBonus"; t += 100) RunCoarse(100, 100);
    ASSERT_EQ(Top(), "GS_StatNonogramBonus");
    RunCoarse(3000, 100);
  }

  // The text of a text widget of the top screen.
  std::string Text(const std::string& path) {
    Ref<IWidget> w = TopScreen()->GetWindow()->FindWidget(path);
    EXPECT_TRUE(w) << path;
    return w ? GetTextProperty(w.get(), "text") : "";
  }
  Ref<IRecordTable> Table(const std::string& location) {
    return Game().GetHighScores()->GetRecordTables()->GetRecordTable(Variant(location));
  }
  // "Player:Score" of each row of the level's table, best first.
  std::vector<std::string> Rows(const std::string& location) {
    std::vector<std::string> rows;
    Ref<IRecordCollection> records = Table(location)->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
      Ref<IParamCollection> values =
          test::Found(records->GetRecord(Variant(int32_t{i})))->GetParams();
      rows.push_back(GetTextParam(values.get(), "Player") + ":" +
                     GetTextParam(values.get(), "Score"));
    }
    return rows;
  }
};

}  // namespace zk::test
