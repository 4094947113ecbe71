/*
 * Builds markup for the path tests and helpers for working with the board. TPathLevel::Xml and
 * TPathScreenMarkup::Xml write a level definition and the "GS_GamePath" screen as XML strings.
 * SetLevels parses the levels into the game parameter "level_defs". The piece helpers find cells
 * as "cells/r_c" under the control and click their centres. The board origin and pitch in the
 * level markup are the same constants the click helper uses, so clicks land on the pieces the
 * control lays out.
 */
#include "tests/game/objects/path/path_test_util.h"

#include <algorithm>

#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::path {

std::string TPathLevel::Xml() const {
  // The level number is the level_def's name; the escaped "\\" puts a single backslash between
  // extraparams entries.
  std::string xml = "<level_def name=\"" + std::to_string(number) +
                    "\" LevelName=\"Stream\" extraparams=\"gs_name=" + gs_name +
                    "\\rows=" + std::to_string(rows) + "\\cols=" + std::to_string(cols) +
                    "\\start_x=" + std::to_string(kStartX) +
                    "\\start_y=" + std::to_string(kStartY) + "\\width=" + std::to_string(kPitch) +
                    "\\height=" + std::to_string(kPitch) + "\\first_out=" + first_out +
                    "\\path_out=" + path_out + "\\cup_time=90\\level_tips=Follow the water\">";
  xml += "<paths>";
  // Each pair becomes one <path> element, in the order given.
  for (const auto& [cell, type] : paths) {
    xml += "<path name=\"" + cell + "\" path_type=\"" + type + "\"/>";
  }
  xml += "</paths></level_def>";
  return xml;
}

std::string TPathScreenMarkup::Xml() const {
  // One widget factory per piece type. The %row%, %col%, %anchor_left%, %anchor_top% and %angle%
  // placeholders are left for whatever fills the factory string. Each piece starts hidden, and its
  // "correct" look starts hidden as well.
  auto piece = [](const char* type) {
    auto look = [](const char* name, const char* visible) {
      return std::string(R"(<widget type="rect_widget" name=")") + name +
             R"(" width="40" height="40" visible=")" + visible +
             R"(" extraparams="angle=%angle%"/>)";
    };
    return std::string(R"(<widgetfactory type="WidgetFactory" name="path_element_)") + type +
           R"("><widgetstring><widget type="ZimbrokPathElement" name="%row%_%col%" )"
           R"(anchor_left="%anchor_left%" anchor_top="%anchor_top%" visible="no" )"
           R"(extraparams="row=%row%\col=%col%\path_type=)" +
           type + R"("><widgets>)" + look("normal", "yes") + look("correct", "no") +
           "</widgets></widget></widgetstring></widgetfactory>";
  };
  // The scenario widget is named like its factory and holds the "internal" surface that the
  // scenario tests read as the picture.
  auto scenario = [](const char* factory, const char* type, const std::string& params) {
    return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + factory +
           R"("><widgetstring><widget type=")" + type + R"(" name=")" + factory +
           R"(" visible="yes" extraparams=")" + params +
           R"("><widgets><widget type="surface_widget" name="internal" visible="yes"/>)"
           R"(</widgets></widget></widgetstring></widgetfactory>)";
  };
  std::string xml =
      R"(<gamescreen name="GS_GamePath" type="ZimbrokGameScreenGamePath"><window><widgets>)";
  xml += R"(<widget type="rect_widget" name="bg" width="800" height="600" visible="yes"/>)";
  xml += R"(<widget type="ZimbrokControlGamePath" name="control_game_path" width="800" )"
         R"(height="600" mousestop="yes" visible="yes"><widgets>)";
  // "frame" at 90, 90 is where the scenario tests expect the picture; "timer" sits inside "fixed",
  // so "fixed/timer" finds it.
  xml += R"(<widget type="group_widget" name="fixed" visible="yes"><widgets>)"
         R"(<widget type="rect_widget" name="frame" anchor_left="90" anchor_top="90" width="20" )"
         R"(height="20" visible="yes"/>)"
         R"(<widget type="DigitTimerControl" name="timer" anchor_left="95" anchor_top="95" )"
         R"(visible="yes"/></widgets></widget>)";
  xml += R"(<widget type="group_widget" name="cells" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets><widgetfactories>";
  xml += piece("line") + piece("turn") + piece("cross");
  // The start scenario receives the %LevelName% placeholder, which shows up as
  // "%amazonia%\nStream" once filled.
  xml += scenario("scenario_start_level", "scenario_path_start_level",
                  "duration=" + std::to_string(start_duration) + R"(\LevelName=%LevelName%)");
  xml += scenario("scenario_end_level", "scenario_path_end_level",
                  "duration=" + std::to_string(end_duration));
  if (level_name) {
    // The "visualization_time" of 1015 is what gives the start scenario its 1116 ms wait in the
    // level-name test.
    xml += R"(<widgetfactory type="WidgetFactory" name="text_visualization"><widgetstring>)"
           R"(<widget type="group_widget" name="level_name" visible="yes" )"
           R"(extraparams="LevelName=%LevelName%\InitVizualization=\visualization_time=1015"/>)"
           R"(</widgetstring></widgetfactory>)";
  }
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  // init_y 560 for the tip, init_x 690 for the menu button and init_y 10 for the skip button are
  // where the start scenario brings them.
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" anchor_top="560" )"
         R"(visible="yes" extraparams="init_y=560"/>)";
  xml += ButtonMarkup("button_menu", 10, R"(extraparams="init_x=690")");
  xml += ButtonMarkup("button_skip", 10, R"(extraparams="init_y=10")");
  // Left out when close_button is false.
  if (close_button) xml += ButtonMarkup("button_close", 10, "");
  xml += "</widgets>" + SoundsMarkup({"sound_buttonclick", "sound_level_completed"}) +
         "</window></gamescreen>";
  return xml;
}

void PathTest::SetLevels(const std::vector<TPathLevel>& levels) {
  std::string xml;
  for (const TPathLevel& level : levels) xml += level.Xml();
  // All levels go into one string, parsed once; a later call replaces the parameter.
  game->params->SetValue("level_defs", Variant(frame::LoadLevelDefs(xml)));
}

Ref<IWidget> PathTest::Piece(int32_t row, int32_t col) {
  return control->FindWidget("cells/" + std::to_string(row) + "_" + std::to_string(col));
}

int32_t PathTest::Angle(int32_t row, int32_t col) {
  Ref<IWidget> piece = Piece(row, col);
  // The -1 and "(no piece)" results make a missing piece fail any comparison with a real angle or
  // state.
  return piece ? piece->GetProperty("angle").ToInt() : -1;
}

std::string PathTest::State(int32_t row, int32_t col) {
  Ref<IWidget> piece = Piece(row, col);
  return piece ? piece->GetProperty("state").ToString() : "(no piece)";
}

void PathTest::ClickPiece(int32_t row, int32_t col) {
  // For row 1, column 0: x = 100 + 0 + 20 = 120 and y = 100 + 40 + 20 = 160.
  game->Click(kStartX + col * kPitch + kPitch / 2, kStartY + row * kPitch + kPitch / 2);
}

void PathTest::TurnTo(int32_t row, int32_t col, int32_t angle) {
  // At most four clicks; if the angle is still not reached, the assertion names the cell.
  for (int i = 0; i < 4 && Angle(row, col) != angle; ++i) ClickPiece(row, col);
  ASSERT_EQ(Angle(row, col), angle) << row << "_" << col;
}

int PathTest::Count(const std::string& sound) const {
  const std::vector<std::string>& sounds = game->engine->sounds;
  // Counts every entry of the engine's sound log, so earlier plays count too unless the log has
  // been cleared.
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
}

}  // namespace zk::test::path
