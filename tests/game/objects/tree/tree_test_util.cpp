/*
 * Builds the tree screen and level data for the tests. kTreeLevels holds three levels;
 * TTreeScreenMarkup::Xml assembles the GS_GameTree screen from fixed widgets, the place and leaf
 * factories the control fills through %name%, %anchor_left% and the like, and the three scenario
 * factories with the struct's timings. The TreeTest helpers find a leaf by name under the
 * control's "icons", click its middle and read its properties.
 */
#include "tests/game/objects/tree/tree_test_util.h"

#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::tree {

// Item K stands at (60 * K, 100); "goal" is the item's own figure; the couple places admit
// both members of the same kind.
const char* const kTreeLevels = R"(
  <level_def name="1" LevelName="Olympus" extraparams="cup_time=90\level_tips=Count the generations">
    <leafs>
      <leaf name="1" leaf_id="Zeus" x="60" y="100" goal="Zeus" init_leaf="Poseidon" leaf_title="t1" leaf_def="d1" resourcename="r1"/>
      <leaf name="2" leaf_id="Poseidon" x="120" y="100" goal="Poseidon" init_leaf="Zeus"/>
      <leaf name="3" leaf_id="Ares" x="180" y="100" goal="Ares" init_leaf="Ares"/>
      <leaf name="4" leaf_id="Gefest" x="240" y="100" goal="Gefest" init_leaf="Gefest"/>
      <leaf name="5" leaf_id="Idas" x="300" y="100" goal="Idas Protei" init_leaf="Idas"/>
      <leaf name="6" leaf_id="Protei" x="360" y="100" goal="Idas Protei" init_leaf="Protei"/>
      <leaf name="7" leaf_id="Flegii" x="420" y="100" goal="Flegii Garmonia" init_leaf="Garmonia"/>
      <leaf name="8" leaf_id="Garmonia" x="480" y="100" goal="Flegii Garmonia" init_leaf="Flegii"/>
      <leaf name="9" leaf_id="Alkiona" x="540" y="100" goal="Alkiona Eidotea" init_leaf="Alkiona"/>
      <leaf name="10" leaf_id="Eidotea" x="600" y="100" goal="Alkiona Eidotea" init_leaf="Eidotea"/>
    </leafs>
  </level_def>
  <level_def name="2" LevelName="Sea" extraparams="cup_time=90">
    <leafs>
      <leaf name="1" leaf_id="Zeus" x="60" y="100" goal="Zeus" init_leaf="Poseidon"/>
      <leaf name="2" leaf_id="Poseidon" x="120" y="100" goal="Poseidon" init_leaf="Zeus"/>
      <leaf name="3" leaf_id="Ares" x="180" y="100" goal="Ares" init_leaf="Ares"/>
      <leaf name="4" leaf_id="Gefest" x="240" y="100" goal="Gefest" init_leaf="Gefest"/>
      <leaf name="5" leaf_id="Idas" x="300" y="100" goal="Idas Protei" init_leaf="Protei"/>
      <leaf name="6" leaf_id="Protei" x="360" y="100" goal="Idas Protei" init_leaf="Idas"/>
      <leaf name="7" leaf_id="Flegii" x="420" y="100" goal="Flegii" init_leaf="Flegii"/>
      <leaf name="8" leaf_id="Garmonia" x="480" y="100" goal="Garmonia" init_leaf="Garmonia"/>
      <leaf name="9" leaf_id="Alkiona" x="540" y="100" goal="Alkiona Eidotea" init_leaf="Eidotea"/>
      <leaf name="10" leaf_id="Eidotea" x="600" y="100" goal="Alkiona Eidotea" init_leaf="Alkiona"/>
    </leafs>
  </level_def>
  <level_def name="3" LevelName="Empty" extraparams="cup_time=90"/>)";

std::string TTreeScreenMarkup::Xml() const {
  // The widget takes the factory's name, which is how tests find a running scenario, as
  // "scenario_group/scenario_start_level".
  auto scenario = [](const char* factory, const char* type, const std::string& params) {
    return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + factory +
           R"("><widgetstring><widget type=")" + type + R"(" name=")" + factory +
           R"(" visible="yes" extraparams=")" + params +
           R"("/></widgetstring></widgetfactory>)";
  };
  std::string xml =
      R"(<gamescreen name="GS_GameTree" type="ZimbrokGameScreenGameTree"><window><widgets>)";
  // Hidden, with the board, once the close button is pressed.
  xml += R"(<widget type="rect_widget" name="bg" width="800" height="600" visible="yes"/>)";
  // "places" and "icons" take the factory widgets the control builds; "scenario_group" takes the
  // running scenarios.
  xml += R"(<widget type="ZimbrokControlGameTree" name="control_game_tree" width="800" )"
         R"(height="600" mousestop="yes" visible="yes"><widgets>)";
  xml += R"(<widget type="group_widget" name="places" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="icons" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="fixed" visible="yes"/>)";
  // Laid out above the screen at -50; the start scenario brings it to timer_y 20.
  xml += R"(<widget type="DigitTimerControl" name="timer" anchor_top="-50" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets><widgetfactories>";
  // Places start with an empty state; count=5 is what the effect starts with when a place is
  // solved, and ps_Treeeffect starts at 0.
  xml += R"(<widgetfactory type="WidgetFactory" name="tree_place"><widgetstring>)"
         R"(<widget type="ZimbrokTreePlace" name="%name%" anchor_left="%anchor_left%" )"
         R"(anchor_top="%anchor_top%" goal="%goal%" visible="yes" extraparams="state=\count=5"><widgets>)"
         R"(<widget type="rect_widget" name="frame" width="40" height="40" visible="yes"/>)"
         R"(<widget type="group_widget" name="ps_Treeeffect" visible="yes" )"
         R"(extraparams="init_creation_count=0"/>)"
         R"(</widgets></widget></widgetstring></widgetfactory>)";
  // Leaves are 40 x 40, the box ClickLeaf aims into; each starts not_solved and unhighlighted with
  // its "Tick" hidden.
  xml += R"(<widgetfactory type="WidgetFactory" name="tree_leaf"><widgetstring>)"
         R"(<widget type="ZimbrokTreeLeaf" name="%name%" anchor_left="%anchor_left%" )"
         R"(anchor_top="%anchor_top%" visible="yes" )"
         R"(extraparams="leaf_id=%leaf_id%\place=%place%\state=not_solved\highlight=no"><widgets>)"
         R"(<widget type="rect_widget" name="face" width="40" height="40" visible="yes"/>)"
         R"(<widget type="rect_widget" name="Tick" width="10" height="10" visible="no"/>)"
         R"(</widgets></widget></widgetstring></widgetfactory>)";
  xml += scenario("scenario_start_level", "scenario_tree_start_level",
                  "duration=" + std::to_string(start_duration) +
                      R"(\timer_y=20\LevelName=%LevelName%)");
  // A negative hide_duration writes an empty duration, which the scenarios test shows lasting one
  // second.
  xml += scenario("scenario_hide_tips", "scenario_tree_hide_tips",
                  hide_duration < 0 ? std::string("duration=") : "duration=" + std::to_string(hide_duration));
  xml += scenario("scenario_end_level", "scenario_tree_end_level",
                  "duration=" + std::to_string(end_duration));
  // Extra factories, such as leaf_move, go in among the control's own.
  xml += control_factories;
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  // Laid out at 700; init_y 560 is where the start scenario leaves it.
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" anchor_top="700" )"
         R"(visible="yes" extraparams="init_y=560"/>)";
  // init_x is where the start scenario brings each button: 690 and 10.
  xml += ButtonMarkup("button_menu", -100, R"(extraparams="init_x=690")");
  xml += ButtonMarkup("button_skip", -100, R"(extraparams="init_x=10")");
  // Leaving it out lets the finished tree report by itself.
  if (close_button) xml += ButtonMarkup("button_close", -100, "");
  // The three sounds the control tests count.
  xml += "</widgets>" +
         SoundsMarkup({"sound_buttonclick", "sound_correct_place", "sound_level_completed"}) +
         "</window></gamescreen>";
  return xml;
}

Ref<IWidget> TreeTest::Leaf(const std::string& name) {
  // May be empty when no leaf has that name; callers check.
  return control->FindWidget("icons/" + name);
}

void TreeTest::ClickLeaf(const std::string& name) {
  Ref<IWidget> leaf = Leaf(name);
  ASSERT_TRUE(leaf) << name;
  // The anchors are cast to int; +20 reaches the middle of the 40 x 40 leaf box.
  game->Click(static_cast<int32_t>(leaf->GetAnchorLeft()) + 20,
              static_cast<int32_t>(leaf->GetAnchorTop()) + 20);
}

std::string TreeTest::LeafValue(const std::string& name, const char* property) {
  Ref<IWidget> leaf = Leaf(name);
  // A missing leaf reads as "(no leaf)", so a comparison fails with a readable value instead of
  // going through a null widget.
  return leaf ? leaf->GetProperty(property).ToString() : "(no leaf)";
}

}  // namespace zk::test::tree
