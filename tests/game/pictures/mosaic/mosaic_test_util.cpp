/*
 * Builds the mosaic screen markup and the fixture helpers that the mosaic tests share. Xml
 * assembles a gamescreen document from the markup fields: sounds, background, title, timer,
 * move_group with the mat, cell and scenario groups, three buttons, and factories for cells,
 * selection marks, start, end and exchange scenarios, movers and flashes. SetUp stacks a map
 * screen with a current profile and a 2 x 2 layout for level 1. Tests then Load a screen, Show it,
 * run PlayFromStart, and drive it with ClickCell and Solve, which compute click points from the
 * move_group anchor and the screen's cell size.
 */
#include "tests/game/pictures/mosaic/mosaic_test_util.h"

#include "support/found.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::mosaic {

// Gives -1 for a null widget, so a missing widget never matches a real row, col or state of 0 or
// above.
int32_t Number(IWidget* widget, const std::string& name) {
  return widget ? widget->GetProperty(name).ToInt() : -1;
}

std::string TMosaicScreenMarkup::Xml() const {
  // Wraps one widget string as a named WidgetFactory; the screen later fills its %name%
  // placeholders.
  auto factory = [](const std::string& name, const std::string& widget) {
    return R"(<widgetfactory type="WidgetFactory" name=")" + name + R"("><widgetstring>)" + widget +
           "</widgetstring></widgetfactory>";
  };
  std::string xml = R"(<gamescreen name=")" + name + R"(" type=")" + type + R"("><window>)";
  xml += R"(<sounds><sound name="sound_buttonclick" resourcename="click"/>)"
         R"(<sound name="sound_level_completed" resourcename="done"/>)"
         R"(<sound name="sound_correct_click" resourcename="right"/></sounds><widgets>)";
  xml += R"(<widget type="image_widget" name="bg" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" )"
         R"(extraparams="init_y=560" visible="no"/>)";
  xml += R"(<widget type="DigitTimerControl" name="timer" anchor_left="10" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="move_group" visible="yes"><widgets>)";
  xml += R"(<widget type="image_widget" name="mosaic_mat" visible="yes"/>)";
  // The cells group's mousestop comes from the markup flag, while each cell answers hit tests
  // itself through returnselfbypos.
  xml +=
      std::string(R"(<widget type="group_widget" name="cells_group" visible="yes" mousestop=")") +
      (cells_mouse_stop ? "yes" : "no") + R"("/>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets></widget>";
  auto button = [](const char* name, int32_t top) {
    return std::string(R"(<widget type="ButtonControl" name=")") + name +
           R"(" width="100" height="40" anchor_left="690" anchor_top=")" + std::to_string(top) +
           R"(" visible="yes" enabled="yes" mousestop="yes" z="10"/>)";
  };
  xml += button("button_menu", 0) + button("button_close", 550) + button("button_skip", 500);
  xml += "</widgets><widgetfactories>";
  // The cell parameters end with cell_extra inside the quoted extraparams, so each extra must
  // begin with a backslash. The picture child repeats the cell's row and col as the home of its
  // picture.
  xml +=
      factory("mosaic_cell",
              R"(<widget type="group_widget" name="c_%row%_%col%" anchor_left="%anchor_left%" )"
              R"(anchor_top="%anchor_top%" mousestop="yes" returnselfbypos="yes" visible="yes" )"
              R"(extraparams="row=%row%\col=%col%\state=0\resource=%resourcename%)" +
                  cell_extra +
                  R"("><widgets><widget type="group_widget" name="picture" visible="yes" )"
                  R"(extraparams="row=%row%\col=%col%\state=0"><widgets>)"
                  R"(<widget type="rect_widget" name="box" width="%width%" height="%height%" )"
                  R"(color="$FF808080" visible="yes"/>)"
                  R"(<widget type="rect_widget" name="shadow" width="4" height="4" visible="yes"/>)"
                  R"(</widgets></widget></widgets></widget>)");
  xml += factory("mosaic_cell_selected",
                 R"(<widget type="rect_widget" name="selected" width="%width%" height="%height%" )"
                 R"(visible="yes"/>)");
  xml += factory(
      "scenario_start_level",
      R"(<widget type=")" + start_type +
          R"(" name="scenario_start_level" visible="yes" )"
          R"(extraparams="duration=)" +
          std::to_string(start_duration) +
          R"(\init_x=800\init_y=0\end_x=150\end_y=50\xm1=0\ym1=0\xm2=0\ym2=0\LevelName=%LevelName%">)" +
          PathSegmentMarkup("path") + "</widget>");
  // The end scenario moves the board from the start's resting point to y -600.
  xml += factory("scenario_end_level", R"(<widget type=")" + end_type +
                                           R"(" name="scenario_end_level" visible="yes" )"
                                           R"(extraparams="duration=)" +
                                           std::to_string(end_duration) +
                                           R"(\end_x=150\end_y=-600"/>)");
  xml += factory("mosaic_scenario_exchange_cells",
                 R"(<widget type="scenario_mosaic_exchange_cells" name="x_%cell1%_%cell2%" )"
                 R"(visible="yes" extraparams="cell1=%cell1%\cell2=%cell2%"/>)");
  xml += factory("move_picture",
                 R"(<widget type="move_widget" name="%name%" startposx="%x1%" startposy="%y1%" )"
                 R"(endposx="%x2%" endposy="%y2%" timetolive="%lifetime%" visible="yes"/>)");
  xml += factory("mosaic_cell_flash",
                 R"(<widget type="move_widget" name="%name%" startposx="%anchor_left%" )"
                 R"(startposy="%anchor_top%" endposx="%anchor_left%" endposy="%anchor_top%" )"
                 R"(timetolive="150" visible="yes"/>)");
  // Extra factories from the markup come last, inside the factories element.
  xml += factories;
  xml += "</widgetfactories></window></gamescreen>";
  return xml;
}

void MosaicTest::SetUp() {
  GameScreenTestBase::SetUp();
  // These plain screens stand in for the statistics, help, menu and map screens that the mosaic
  // screen opens or returns to.
  for (const char* name : {"GS_Map", "GS_StatMosaic", "GS_StatBigMosaic", "GS_HelpMosaic",
                           "GS_MiniMenuBrief", "GS_Options"}) {
    game->AddPlainScreen(name);
  }
  // Level 1 gets a 2 x 2 layout unless a test overrides it.
  game->params->SetValue("mosaic_level_params1", Variant("rows=2\\cols=2"));
  game->profiles->GetOrCreateProfile("ann");
  game->profiles->SetCurrentProfile("ann");
  // The map goes on the stack first, so game screens open above it and closing returns to it.
  ASSERT_TRUE(game->ShowGameScreen("GS_Map", nullptr));
}

Ref<TZimbrokGameScreenGameMosaic> MosaicTest::Load(const TMosaicScreenMarkup& markup) {
  Ref<TZimbrokGameScreenGameMosaic> screen =
      Query<TZimbrokGameScreenGameMosaic>(game->AddScreen(markup.Xml()));
  // EXPECT, not ASSERT: a failed cast returns a null screen and the calling test goes on.
  EXPECT_TRUE(screen);
  return screen;
}

void MosaicTest::Show(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& params) {
  Ref<IParamCollection> collection = CreateParamCollection();
  // Each value is stored as a string Variant.
  for (const auto& [key, value] : params) collection->SetValue(key, Variant(value));
  ASSERT_TRUE(game->ShowGameScreen(name, collection.get()));
}

void MosaicTest::PlayFromStart(TZimbrokGameScreenGameMosaic* screen) {
  // Runs at most 500 batches of 10 frames, stopping as soon as play begins.
  for (int i = 0; i < 500 && screen->GetPhase() != TMosaicGameState::gs_Playing; ++i) {
    game->Frames(10);
  }
  ASSERT_EQ(screen->GetPhase(), TMosaicGameState::gs_Playing);
  // Closes the help only if it opened on top, so the same call also fits starts where the help
  // stays shut.
  if (game->Top()->GetName() == "GS_HelpMosaic") game->CloseTop(nullptr);
}

Ref<IWidget> MosaicTest::Cell(TZimbrokGameScreenGameMosaic* screen, int32_t row, int32_t col) {
  // Looks the cell up by its factory name "c_<row>_<col>" under the cells group; gives null if no
  // such cell exists.
  return screen->FindWidget("move_group/cells_group/c_" + std::to_string(row) + "_" +
                            std::to_string(col));
}

void MosaicTest::ClickCell(TZimbrokGameScreenGameMosaic* screen, int32_t row, int32_t col) {
  Ref<IWidget> group = test::Found(screen->FindWidget("move_group"));
  // The centre of the cell in screen coordinates. With the board at (150, 50) and 250-pixel cells,
  // cell (0, 1) is clicked at x 150 + 250 + 125 = 525 and y 50 + 125 = 175.
  const int32_t x = static_cast<int32_t>(group->GetAnchorLeft()) + col * screen->GetCellWidth() +
                    screen->GetCellWidth() / 2;
  const int32_t y = static_cast<int32_t>(group->GetAnchorTop()) + row * screen->GetCellHeight() +
                    screen->GetCellHeight() / 2;
  game->Click(x, y);
}

int MosaicTest::Solve(TZimbrokGameScreenGameMosaic* screen) {
  int exchanges = 0;
  // Caps the loop at 100 exchanges, so a board that never settles fails instead of looping
  // forever.
  for (int guard = 0; guard < 100; ++guard) {
    // The first cell not holding its own picture, and the cell holding that picture.
    int32_t from_row = -1, from_col = -1, to_row = -1, to_col = -1;
    // Scans row by row for the first cell not in state 1, the state of a fixed cell.
    for (int32_t r = 0; r < screen->GetRows() && from_row < 0; ++r) {
      for (int32_t c = 0; c < screen->GetCols() && from_row < 0; ++c) {
        if (Number(Cell(screen, r, c).get(), "state") != 1) from_row = r, from_col = c;
      }
    }
    // When every cell is fixed the board is solved, and the count is returned.
    if (from_row < 0) return exchanges;
    // Finds the cell whose picture's home is the cell found above; the last match wins, though
    // only one should exist.
    for (int32_t r = 0; r < screen->GetRows(); ++r) {
      for (int32_t c = 0; c < screen->GetCols(); ++c) {
        Ref<IWidget> picture = test::Found(Cell(screen, r, c))->FindWidget("picture");
        if (Number(picture.get(), "row") == from_row && Number(picture.get(), "col") == from_col) {
          to_row = r, to_col = c;
        }
      }
    }
    EXPECT_GE(to_row, 0);
    // If no cell holds that picture, the count so far is returned after the failed expectation.
    if (to_row < 0) return exchanges;
    ClickCell(screen, from_row, from_col);
    ClickCell(screen, to_row, to_col);
    ++exchanges;
    // Gives the exchange time to finish before the next scan reads the states.
    game->Frames(1000);
  }
  ADD_FAILURE() << "the board was not solved";
  return exchanges;
}

Ref<IParamCollection> MosaicTest::LastShown(const std::string& name) const {
  // Walks the show log from newest to oldest, so a repeated show gives its latest parameters.
  for (auto it = game->shown.rbegin(); it != game->shown.rend(); ++it) {
    if (it->name == name) return it->params;
  }
  return nullptr;
}

}  // namespace zk::test::mosaic
