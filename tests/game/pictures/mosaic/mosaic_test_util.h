#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/pictures/mosaic/mosaic_screens.h"
#include "tests/game/common/screen_test_util.h"

namespace zk::test::mosaic {

// The markup of a mosaic screen of class Type named Name. "move_group" holds "cells_group"
// (mouse-stop as given), "scenario_group" and "mosaic_mat"; cells are groups "c_<row>_<col>"
// that answer the hit test themselves, with a "picture" group (a box of the cell's size and a
// "shadow"); movers and flashes are self-ending move widgets. The start scenario follows a
// straight path from (800, 0) to (150, 50).
struct TMosaicScreenMarkup {
  std::string type = "ZimbrokGameScreenGameMosaic";
  std::string name = "GS_GameMosaic";
  std::string start_type = "scenario_mosaic_start_level";
  std::string end_type = "scenario_mosaic_end_level";
  int32_t start_duration = 200;
  int32_t end_duration = 100;
  bool cells_mouse_stop = false;
  std::string cell_extra;  // more extra parameters of the cell, each after a "\"
  std::string factories;   // more factories of the window
  std::string Xml() const;
};

// A stack game with the mosaic screens, plain statistics, help and map screens and a current
// profile.
class MosaicTest : public GameScreenTestBase {
 protected:
  void SetUp() override;

  Ref<TZimbrokGameScreenGameMosaic> Load(const TMosaicScreenMarkup& markup = {});
  // Shows the screen with the show parameters Params (name=value).
  void Show(const std::string& name,
            const std::vector<std::pair<std::string, std::string>>& params);
  // Frames until the screen plays (at most 5 s); the help screen is closed again.
  void PlayFromStart(TZimbrokGameScreenGameMosaic* screen);
  Ref<IWidget> Cell(TZimbrokGameScreenGameMosaic* screen, int32_t row, int32_t col);
  // A click on the cell (its centre, in the screen's frame).
  void ClickCell(TZimbrokGameScreenGameMosaic* screen, int32_t row, int32_t col);
  // Exchanges by clicks until every cell holds its own picture; the number of exchanges.
  int Solve(TZimbrokGameScreenGameMosaic* screen);
  // The parameters of the last show of Name; null when none.
  Ref<IParamCollection> LastShown(const std::string& name) const;
  int Shows(const std::string& name) const { return game->ShowCount(name); }
};

int32_t Number(IWidget* widget, const std::string& name);

}  // namespace zk::test::mosaic
