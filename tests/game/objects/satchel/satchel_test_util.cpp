/*
 * Supplies the satchel test fixture's level data, its screen markup and its input and frame
 * helpers. Xml joins the screen layout and the widget factories into one string, leaving
 * %name%-style placeholders for the game to fill when it builds elements and scenarios from a
 * level. The helpers reach elements through the control's "elements" group, press and drop through
 * the control's own mouse handler, step frames until the glides stop, and read the grid cells
 * straight from the control.
 */
#include "tests/game/objects/satchel/satchel_test_util.h"

#include "tests/game/minigame/minigame_test_util.h"
#include "support/found.h"

namespace zk::test::satchel {

// Each level's extraparams hold the grid size, cell size, grid origin and time as
// backslash-separated entries. Satchel "a" carries separate drag and place sizes; "b" does not.
const char* const kSatchelLevels = R"(
  <level_def name="1" LevelName="Pack" extraparams="cols=2\rows=2\width=50\height=50\init_x=300\init_y=200\cup_time=60\level_tips=Fill every cell">
    <satchels>
      <satchel name="a" structure="row1=2" x="100" y="400" width="100" height="50" resourcename="ra" drag_width="90" drag_height="45" place_width="100" place_height="50"/>
      <satchel name="b" structure="row1=2" x="200" y="400" width="100" height="50" resourcename="rb"/>
    </satchels>
  </level_def>
  <level_def name="2" LevelName="Shapes" extraparams="cols=3\rows=3\width=40\height=40\init_x=100\init_y=100\cup_time=60">
    <satchels>
      <satchel name="l" structure="row1=3\row2=1" x="400" y="100" width="120" height="80"/>
      <satchel name="sq" structure="col1=2\col2=2" x="400" y="250" width="80" height="80"/>
      <satchel name="bar" structure="col1=3" x="550" y="100" width="40" height="120"/>
    </satchels>
  </level_def>)";

std::string TSatchelScreenMarkup::Xml() const {
  // A factory wraps a widget template in a widgetfactory named after it. "look" sizes each look
  // with the element's own %width% and %height%, so every look matches its box.
  auto factory = [](const std::string& name, const std::string& widget) {
    return R"(<widgetfactory type="WidgetFactory" name=")" + name + R"("><widgetstring>)" + widget +
           "</widgetstring></widgetfactory>";
  };
  auto look = [](const char* name, const char* visible) {
    return std::string(R"(<widget type="rect_widget" name=")") + name +
           R"(" width="%width%" height="%height%" visible=")" + visible + R"("/>)";
  };
  std::string xml =
      R"(<gamescreen name="GS_GameSatchel" type="ZimbrokGameScreenGameSatchel"><window><widgets>)";
  xml += R"(<widget type="rect_widget" name="bg" width="800" height="600" visible="yes"/>)";
  xml += R"(<widget type="ZimbrokControlGameSatchel" name="control_game_satchel" width="800" )"
         R"(height="600" mousestop="yes" visible="yes"><widgets>)";
  xml += R"(<widget type="group_widget" name="fixed" anchor_left="290" anchor_top="190" )"
         R"(visible="no"><widgets>)"
         R"(<widget type="rect_widget" name="frame" width="120" height="120" visible="yes"/>)"
         R"(<widget type="rect_widget" name="timer" width="10" height="10" visible="no"/>)"
         R"(</widgets></widget>)";
  xml += R"(<widget type="group_widget" name="elements" visible="yes"/>)";
  xml += R"(<widget type="DigitTimerControl" name="timer" anchor_top="-50" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets><widgetfactories>";
  // A newly built element shows only its "normal" look.
  xml += factory(
      "satchel_element",
      R"(<widget type="ZimbrokSatchelElement" name="%name%" anchor_left="%anchor_left%" )"
      R"(anchor_top="%anchor_top%" width="%width%" height="%height%" z="%z%" )"
      R"(structure="%structure%" visible="yes" extraparams="state=normal\row=-1\col=-1"><widgets>)" +
          look("normal", "yes") + look("draging", "no") + look("placed", "no") +
          "</widgets></widget>");
  // One glide duration, as text, is shared by the move and reset factories. The move factory is
  // named "scenario_moving", while the widget type it builds is scenario_element_move.
  const std::string glide = std::to_string(glide_duration);
  xml += factory(
      "scenario_moving",
      R"(<widget type="scenario_element_move" name="move_%name%" visible="yes" )"
      R"(extraparams="element_name=%element_name%\final_x=%final_x%\final_y=%final_y%\duration=)" +
          glide + R"("/>)");
  xml += factory(
      "scenario_reset_element",
      R"(<widget type="scenario_reset_element" name="reset_%name%" visible="yes" )"
      R"(extraparams="element_name=%element_name%\final_x=%final_x%\final_y=%final_y%\duration=)" +
          glide + R"("/>)");
  // The internal surface is 120 x 120, the same size as "fixed/frame". LevelName is taken from the
  // level through the placeholder.
  xml += factory(
      "scenario_start_level",
      R"(<widget type="scenario_satchel_start_level" name="scenario_start_level" )"
      R"(visible="yes" extraparams="duration=)" +
          std::to_string(start_duration) +
          R"(\LevelName=%LevelName%"><widgets>)"
          R"(<widget type="surface_widget" name="internal" width="120" height="120" visible="yes"/>)"
          R"(</widgets></widget>)");
  xml += factory(
      "scenario_end_level",
      R"(<widget type="scenario_satchel_end_level" name="scenario_end_level" )"
      R"(visible="yes" extraparams="duration=)" +
          std::to_string(end_duration) +
          R"("><widgets>)"
          R"(<widget type="surface_widget" name="internal" width="120" height="120" visible="yes"/>)"
          R"(</widgets></widget>)");
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  // The tip starts off screen at y = 700, and its init_y of 560 is where the start scenario tests
  // expect it to end up.
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" anchor_top="700" )"
         R"(visible="yes" extraparams="init_y=560"/>)";
  xml += ButtonMarkup("button_menu", 10, R"(extraparams="init_x=690")");
  xml += ButtonMarkup("button_reset", 10, "");
  xml += ButtonMarkup("button_skip", 10, R"(extraparams="init_y=10")");
  // The close button is left out only when a test turns close_button off.
  if (close_button) xml += ButtonMarkup("button_close", 10, "");
  xml += "</widgets>" + SoundsMarkup({"sound_buttonclick", "sound_level_completed"}) +
         "</window></gamescreen>";
  return xml;
}

Ref<IWidget> SatchelTest::Element(const std::string& name) {
  return control->FindWidget("elements/" + name);
}

std::string SatchelTest::ElementValue(const std::string& name, const char* property) {
  Ref<IWidget> element = Element(name);
  // A missing element gives "(no element)" instead of failing.
  return element ? element->GetProperty(property).ToString() : "(no element)";
}

void SatchelTest::PressOn(const std::string& name, uint8_t button) {
  Ref<IWidget> element = Element(name);
  ASSERT_TRUE(element) << name;
  // The (5, 5) offset puts the press inside the element's box. The cast drops any fractional part
  // of the anchor.
  control->MouseDown(static_cast<int32_t>(element->GetAnchorLeft()) + 5,
                     static_cast<int32_t>(element->GetAnchorTop()) + 5, 0, button);
}

void SatchelTest::Drop(const std::string& name, double x, double y, uint8_t button) {
  PressOn(name, button);
  // The first press must have picked this element up; otherwise the assert ends Drop before
  // anything is moved.
  ASSERT_EQ(control->GetDraggedElement(), Element(name)) << name;
  // The anchor is set directly rather than by dragging, so the drop point is exact.
  test::Found(Element(name))->SetAnchorLeft(x);
  test::Found(Element(name))->SetAnchorTop(y);
  // Where the pointer is does not matter.
  control->MouseDown(5, 5, 0, button);
}

void SatchelTest::SettleGlides() {
  // The loop gives up after 100 frames, even if a glide is still running.
  for (int i = 0; i < 100; ++i) {
    // The collection is fetched again on each pass because frames can add or remove scenarios.
    Ref<IWidgetCollection> scenarios =
        test::Found(control->FindWidget("scenario_group")->GetWidgets());
    bool running = false;
    for (int32_t k = 0; k < scenarios->GetCount(); ++k) {
      Ref<IWidget> s = scenarios->GetWidgetByIndex(k);
      // The end-level scenario does not count, so settling never waits for it. Null and dead
      // entries do not count either.
      running = running || (s && !s->GetDead() && s->GetName() != "scenario_end_level");
    }
    if (!running) return;
    Frames(1);
  }
}

bool SatchelTest::Occupied(int32_t row, int32_t col) const {
  // at() throws std::out_of_range for a row or column outside the grid, and any nonzero "occupied"
  // value counts as occupied.
  return control->GetCells().at(row).at(col).occupied != 0;
}

}  // namespace zk::test::satchel
