/*
 * Provides the level definitions and the screen markup that the puzzle tests load, plus the
 * fixture helpers that find pieces, read their state and looks, and drive mouse input and glide
 * reports. TPuzzleScreenMarkup::Xml builds the screen as a single string. It switches the glide
 * factory and the close button on or off and splices in the three durations and any extra control
 * factories. Pieces are looked up through the control's "elements" group, so they exist only after
 * a level has built them. When a piece is absent, the helpers return placeholder values instead of
 * failing.
 */
#include "tests/game/objects/puzzle/puzzle_test_util.h"

#include <algorithm>

#include "game/common/game_commands.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "support/found.h"

namespace zk::test::puzzle {

// In level 1 each piece has a 40 x 40 look but a 30 x 30 drag box. Level 2 has no elements, which
// gives an empty board.
const char* const kPuzzleLevels = R"(
  <level_def name="1" LevelName="Harbour" extraparams="cup_time=60\level_tips=Corners first">
    <elements>
      <element name="a" resourcename="ra" x="100" y="400" puzzle_x="100" puzzle_y="100" width="40" height="40" drag_width="30" drag_height="30"/>
      <element name="b" resourcename="rb" x="200" y="400" puzzle_x="200" puzzle_y="100" width="40" height="40" drag_width="30" drag_height="30"/>
    </elements>
  </level_def>
  <level_def name="2" LevelName="Empty" extraparams="cup_time=60"/>)";

std::string TPuzzleScreenMarkup::Xml() const {
  // Wraps one widget in a factory of the same name. Placeholders such as %name% are copied as they
  // are, since nothing here expands them.
  auto scenario = [](const std::string& factory, const std::string& type,
                     const std::string& name, const std::string& params) {
    return R"(<widgetfactory type="WidgetFactory" name=")" + factory +
           R"("><widgetstring><widget type=")" + type + R"(" name=")" + name +
           R"(" visible="yes" extraparams=")" + params + R"("/></widgetstring></widgetfactory>)";
  };
  std::string xml =
      R"(<gamescreen name="GS_GamePuzzle" type="ZimbrokGameScreenGamePuzzle"><window><widgets>)";
  xml += R"(<widget type="rect_widget" name="bg" width="800" height="600" visible="yes"/>)";
  // The control covers the whole 800 x 600 screen with mousestop, and every part the tests look up
  // lives in its child list.
  xml += R"(<widget type="ZimbrokControlGamePuzzle" name="control_game_puzzle" width="800" )"
         R"(height="600" mousestop="yes" visible="yes"><widgets>)";
  // fixed/frame spans 90..250 by 90..150, a 10 px margin around the 140 x 40 picture area at 100,
  // 100.
  xml += R"(<widget type="group_widget" name="fixed" visible="yes"><widgets>)"
         R"(<widget type="rect_widget" name="frame" anchor_left="90" anchor_top="90" width="160" )"
         R"(height="60" visible="yes"/></widgets></widget>)";
  xml += R"(<widget type="rect_widget" name="puzzle_picture_under" anchor_left="100" )"
         R"(anchor_top="100" width="140" height="40" visible="yes"/>)";
  // The picture starts hidden; the show-image scenario makes it visible and fades it in.
  xml += R"(<widget type="rect_widget" name="puzzle_picture" anchor_left="100" anchor_top="100" )"
         R"(width="140" height="40" visible="no"/>)";
  xml += R"(<widget type="group_widget" name="elements" visible="yes"/>)";
  xml += R"(<widget type="DigitTimerControl" name="timer" anchor_top="20" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets><widgetfactories>";
  // Every spawned piece starts in state "normal" with only its "normal" look visible. "picture"
  // takes the level's resourcename, and "drag" joins the drag width and height, for example
  // "30x30".
  xml += R"(<widgetfactory type="WidgetFactory" name="puzzle_element"><widgetstring>)"
         R"(<widget type="ZimbrokPuzzleElement" name="%name%" anchor_left="%anchor_left%" )"
         R"(anchor_top="%anchor_top%" z="%z%" visible="yes" )"
         R"(extraparams="state=normal\picture=%resourcename%\drag=%drag_width%x%drag_height%"><widgets>)"
         R"(<widget type="rect_widget" name="normal" width="%width%" height="%height%" visible="yes"/>)"
         R"(<widget type="rect_widget" name="draging" width="%width%" height="%height%" visible="no"/>)"
         R"(<widget type="rect_widget" name="placed" width="%width%" height="%height%" visible="no"/>)"
         R"(</widgets></widget></widgetstring></widgetfactory>)";
  // With moving_factory off, no glide factory is added at all. The glide widget carries the name
  // it is spawned with.
  if (moving_factory) {
    xml += scenario("scenario_moving", moving_type, "%name%",
                    R"(element_name=%element_name%\final_x=%final_x%\final_y=%final_y%\duration=100)");
  }
  // The start scenario receives its duration and the level name; the other two scenarios receive
  // only a duration.
  xml += scenario("scenario_start_level", "scenario_puzzle_start_level", "scenario_start_level",
                  "duration=" + std::to_string(start_duration) + R"(\LevelName=%LevelName%)");
  xml += scenario("scenario_show_image", "scenario_show_image", "scenario_show_image",
                  "duration=" + std::to_string(show_duration));
  xml += scenario("scenario_end_level", "scenario_puzzle_end_level", "scenario_end_level",
                  "duration=" + std::to_string(end_duration));
  xml += control_factories;
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  // The tip sits at -40, just above the top edge, and init_y gives the 560 it slides down to.
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" anchor_top="-40" )"
         R"(visible="yes" extraparams="init_y=560"/>)";
  xml += ButtonMarkup("button_menu", 600, R"(extraparams="init_x=690")");
  xml += ButtonMarkup("button_skip", 600, R"(extraparams="init_y=10")");
  // Without close_button the screen has no "button_close" widget at all.
  if (close_button) xml += ButtonMarkup("button_close", 600, "");
  xml += "</widgets>" + SoundsMarkup({"sound_buttonclick", "sound_level_completed"}) +
         "</window></gamescreen>";
  return xml;
}

Ref<IWidget> PuzzleTest::Piece(const std::string& name) {
  return control->FindWidget("elements/" + name);
}

std::string PuzzleTest::PieceState(const std::string& name) {
  Ref<IWidget> piece = Piece(name);
  // A missing piece yields "(no piece)", which matches no real state, so a comparison fails and
  // shows a readable value.
  return piece ? piece->GetProperty("state").ToString() : "(no piece)";
}

std::string PuzzleTest::Looks(const std::string& name) {
  std::string shown;
  for (const char* look : {"normal", "draging", "placed"}) {
    // When the piece is missing, every look counts as hidden and the result is empty.
    Ref<IWidget> widget = Piece(name) ? test::Found(Piece(name))->FindWidget(look) : nullptr;
    if (!widget || !widget->GetVisible()) continue;
    // Looks are joined in the fixed order normal, draging, placed, for example "normal,placed".
    shown += std::string(shown.empty() ? "" : ",") + look;
  }
  return shown;
}

void PuzzleTest::Mouse(int32_t kind, int32_t x, int32_t y) {
  // The engine's pointer is set before the event, so code that reads the mouse position sees the
  // same point.
  game->engine->mouse = TPoint{x, y};
  // With no screen on top, the event is dropped.
  if (Ref<IGameScreenSlave> top = game->Top()) top->ScreenMouseEvent(kind, x, y, 0);
}

void PuzzleTest::PressOn(const std::string& name) {
  Ref<IWidget> piece = Piece(name);
  ASSERT_TRUE(piece) << name;
  // Anchors are truncated to int before the offset is added, so a piece at 100.7 is pressed at
  // 110.
  Mouse(11, static_cast<int32_t>(piece->GetAnchorLeft()) + 10,
        static_cast<int32_t>(piece->GetAnchorTop()) + 10);
}

void PuzzleTest::GlideArrives(const std::string& name) {
  // The glide is marked dead first. The control is then told that "scenario_element_move"
  // finished, whatever the piece is named.
  if (Ref<IWidget> glide = control->FindWidget("scenario_group/" + name)) glide->SetDead(true);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("scenario_to_finalize", Variant("scenario_element_move"));
  control->OnCommand(cmdScenarioFinished, params.get());
}

int PuzzleTest::Sounds(const std::string& name) const {
  const auto& sounds = game->engine->sounds;
  // Counts every entry of Name in the engine's sound log.
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

}  // namespace zk::test::puzzle
