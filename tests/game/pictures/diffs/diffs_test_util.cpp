/*
 * Supplies the data the diffs tests load: kDiffsLevels holds four level definitions,
 * TDiffsScreenMarkup::Xml assembles the game screen from its durations and extra factories, and
 * DiffsTest::Patches finds a copy's group of patches. The screen puts both copies, the scenario
 * group and the factories inside the control. The title, tip and menu, hint and skip buttons sit
 * beside it in the window.
 */
#include "tests/game/pictures/diffs/diffs_test_util.h"

#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::diffs {

// Level 1 is the full level. In level 2 patch "b" names group "g2", which the markup has no widget
// of. Level 3 has no diffs element, and level 4 sets diffs_cnt to 0 over one patch.
const char* const kDiffsLevels = R"(
  <level_def name="1" LevelName="Pond" extraparams="diffs_cnt=3\cup_time=60\level_tips=Look at the reeds">
    <diffs>
      <diff name="a" groupname="group1" x="50" y="100" width="30" height="30"/>
      <diff name="b" groupname="group2" x="200" y="200" width="30" height="30"/>
      <diff name="c" groupname="group1" x="100" y="20" width="30" height="30"/>
    </diffs>
  </level_def>
  <level_def name="2" LevelName="Meadow" extraparams="diffs_cnt=2\cup_time=1">
    <diffs>
      <diff name="a" groupname="group1" x="50" y="100" width="30" height="30"/>
      <diff name="b" groupname="g2" x="200" y="200" width="30" height="30"/>
      <diff name="c" groupname="group1" x="100" y="20" width="30" height="30"/>
    </diffs>
  </level_def>
  <level_def name="3" LevelName="Empty" extraparams="cup_time=60"/>
  <level_def name="4" LevelName="Uncounted" extraparams="diffs_cnt=0\cup_time=60">
    <diffs>
      <diff name="a" groupname="group1" x="50" y="100" width="30" height="30"/>
    </diffs>
  </level_def>)";

std::string TDiffsScreenMarkup::Xml() const {
  // Builds one copy: a group at the given left and top 100 whose init_x and init_y record that
  // home and whose middle_x of 220 is where the end scenario brings it. It holds a 360 x 400
  // image, an empty "diffs" group that receives the patches, and any extra markup.
  auto picture = [](const char* name, int32_t left, const char* extra) {
    return std::string(R"(<widget type="group_widget" name=")") + name + R"(" anchor_left=")" +
           std::to_string(left) + R"(" anchor_top="100" mousestop="no" visible="yes" )" +
           R"(extraparams="init_x=)" + std::to_string(left) +
           R"(\init_y=100\middle_x=220"><widgets>)" +
           R"(<widget type="rect_widget" name="original_image" width="360" height="400" )" +
           R"(extraparams="resourcename=" visible="yes"/>)" +
           R"(<widget type="group_widget" name="diffs" mousestop="yes" visible="yes"/>)" + extra +
           "</widgets></widget>";
  };
  // Wraps one scenario widget in a factory; the widget name may carry a placeholder, as
  // "find_%name%" does, filled when the factory creates it.
  auto scenario = [](const char* factory, const char* type, const std::string& name,
                     const std::string& params, const std::string& children = {}) {
    return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + factory +
           R"("><widgetstring><widget type=")" + type + R"(" name=")" + name +
           R"(" visible="yes" extraparams=")" + params + R"("><widgets>)" + children +
           "</widgets></widget></widgetstring></widgetfactory>";
  };
  std::string xml =
      R"(<gamescreen name="GS_GameDiffs" type="ZimbrokGameScreenGameDiffs"><window><widgets>)";
  xml += R"(<widget type="image_widget" name="bg" visible="yes"/>)";
  xml += R"(<widget type="ZimbrokControlGameDiffs" name="control_game_diffs" width="800" )"
         R"(height="600" mousestop="yes" visible="yes"><widgets>)";
  // The timer sits inside the first copy and the counter inside the second, so each moves with its
  // copy.
  xml +=
      picture("group1", 20,
              R"(<widget type="DigitTimerControl" name="timer" anchor_top="10" visible="yes"/>)");
  xml += picture(
      "group2", 420,
      R"(<widget type="group_widget" name="counter" extraparams="value=\total_value=" visible="yes"/>)");
  xml += R"(<widget type="rect_widget" name="second_cursor" width="8" height="8" visible="no"/>)";
  // Scenarios created by the screen are added here, which is where the tests look for them.
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets><widgetfactories>";
  // Each patch is a box built from this factory, its placeholders filled from the level's diff
  // entry.
  xml += R"(<widgetfactory type="WidgetFactory" name="diff_image"><widgetstring>)"
         R"(<widget type="rect_widget" name="%name%" anchor_left="%anchor_left%" )"
         R"(anchor_top="%anchor_top%" width="%width%" height="%height%" mousestop="yes" )"
         R"(visible="yes"/></widgetstring></widgetfactory>)";
  xml += scenario("scenario_start_level", "scenario_diffs_start_level", "scenario_start_level",
                  "duration=" + std::to_string(start_duration) + "\\LevelName=%LevelName%");
  xml += scenario("scenario_end_level", "scenario_diffs_end_level", "scenario_end_level",
                  "duration=" + std::to_string(end_duration) +
                      "\\pause_duration=" + std::to_string(pause_duration) +
                      "\\final_duration=" + std::to_string(final_duration));
  // The find scenario carries the particle group whose empty surface and emission values it fills
  // in.
  xml +=
      scenario("scenario_find_diff", "scenario_find_diff", "find_%name%",
               "duration=" + std::to_string(find_duration) + "\\diff_name=%diff_name%",
               R"(<widget type="group_widget" name="ps_selecteddiff" )"
               R"(extraparams="surface=\emission_x=\emission_y=\emission_count=" visible="yes"/>)");
  // Appended inside the control's factories, so a test can add one such as "text_visualization".
  xml += control_factories;
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  // Hidden at first; init_y 560 is the top the start scenario slides it to.
  xml +=
      R"(<widget type="rect_widget" name="game_tip" width="300" height="40" visible="no" extraparams="init_y=560"/>)";
  // init_x 680 is the left the menu and hint buttons slide to, and init_y 10 the top for skip.
  xml += ButtonMarkup("button_menu", 700, R"(extraparams="init_x=680")");
  xml += ButtonMarkup("button_hint", 700, R"(extraparams="init_x=680")");
  xml += ButtonMarkup("button_skip", 700, R"(extraparams="init_y=10")");
  xml += "</widgets></window></gamescreen>";
  return xml;
}

Ref<IWidget> DiffsTest::Patches(int picture) {
  // Picture 1 gives the first copy's patches; any other number gives the second's.
  return control->FindWidget(picture == 1 ? "group1/diffs" : "group2/diffs");
}

}  // namespace zk::test::diffs
