/*
 * Builds the markup of the reaction game screen from the fields of TReactionScreenMarkup and
 * implements the fixture's helpers. Xml concatenates raw string literals. The board size, chance
 * of a good card and open time go into the control's extraparams, and each template widget is
 * wrapped as a widgetfactory with its %...% placeholders left in the string. SetUp loads two level
 * definitions and fixes the random seed. The other helpers wait for play, find a card by index,
 * click a card's middle and turn a card face up to completion.
 */
#include "tests/game/objects/cards/reaction_test_util.h"

#include "core/random.h"
#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::cards {

// Inside extraparams, key=value pairs are separated by a backslash, which the raw string keeps
// literally.
const char* const kReactionLevels = R"(
  <level_def name="1" LevelName="Pier" extraparams="goal=2\cup_time=60\cup_accuracy=50"/>
  <level_def name="2" LevelName="Nothing" extraparams="goal=0\cup_time=60\cup_accuracy=50"/>)";

std::string TReactionScreenMarkup::Xml() const {
  // Wraps one widget's markup in a widgetfactory named Name, so the control can create copies of
  // it by that name.
  auto factory = [](const char* name, const std::string& widget) {
    return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + name +
           R"("><widgetstring>)" + widget + "</widgetstring></widgetfactory>";
  };
  std::string xml =
      R"(<gamescreen name="GS_GameReaction" type="ZimbrokGameScreenGameReaction"><window>)"
      R"(<widgets><widget type="rect_widget" name="bg" width="800" height="600" visible="yes"/>)"
      R"(<widget type="rect_widget" name="mat" width="800" height="455" anchor_top="75" )"
      R"(visible="yes"/>)";
  // With the defaults of 3 columns by 2 rows the board holds cards 0 to 5, laid 50 apart.
  xml += R"(<widget type="ZimbrokControlGameReaction" name="control_game_reaction" width="800" )"
         R"(height="600" mousestop="yes" visible="yes" extraparams="cols=)" +
         std::to_string(cols) + R"(\rows=)" + std::to_string(rows) +
         R"(\colwidth=50\rowheight=50\probability_good=)" + std::to_string(probability_good) +
         R"(\open_time=)" + std::to_string(open_time) + R"(\cursor_name=arrow"><widgets>)";
  xml += R"(<widget type="group_widget" name="cards" anchor_left="100" anchor_top="100" )"
         R"(visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="counter" visible="yes" extraparams="value="/>)";
  xml += R"(<widget type="group_widget" name="control_animal" anchor_left="600" )"
         R"(anchor_top="300" visible="yes"><widgets><widget type="group_widget" )"
         R"(name="animation_catch" visible="yes" extraparams="animationtime=200"/></widgets>)"
         R"(</widget>)";
  xml += R"(<widget type="DigitTimerControl" name="timer" visible="yes"/>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += "</widgets><widgetfactories>";
  // The face starts hidden and the back shown, so every dealt card begins face down. Its picture's
  // overturn_time of 100 sets how long a turn lasts.
  xml += factory("card",
                 R"(<widget type="ZimbrokReactionCard" name="card_%name%" )"
                 R"(anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="40" height="40" )"
                 R"(visible="yes" extraparams="card_good=%card_good%\face=%face%\card=%card%">)"
                 R"(<widgets><widget type="ZimbrokCardPicture" name="card" overturn_time="100" )"
                 R"(visible="yes"><widgets>)"
                 R"(<widget type="rect_widget" name="face" width="40" height="40" visible="no"/>)"
                 R"(<widget type="rect_widget" name="back" width="40" height="40" visible="yes"/>)"
                 R"(</widgets></widget></widgets></widget>)");
  // The fish flies from its %init_x%, %init_y% placeholders to (600, 300) over 300 ms, along the
  // path markup named "flight".
  xml +=
      factory("scenario_flying_fish",
              R"(<widget type="scenario_flying_fish" name="fish_%name%" visible="yes" )"
              R"(extraparams="init_x=%init_x%\init_y=%init_y%\end_x=600\end_y=300\duration=300">)"
              R"(<widgets><widget type="rect_widget" name="fish" width="10" height="10" )"
              R"(visible="yes"/></widgets>)" +
                  PathSegmentMarkup("flight") + "</widget>");
  xml += factory(
      "reaction_error",
      R"(<widget type="rect_widget" name="error_%name%" anchor_left="%anchor_left%" )"
      R"(anchor_top="%anchor_top%" width="10" height="10" timetolive="500" visible="yes"/>)");
  xml += factory("scenario_close_cards",
                 R"(<widget type="scenario_close_cards" name="scenario_close_cards" visible="yes">)"
                 R"(<sounds><sound name="sound_effect" resourcename="snd"/></sounds></widget>)");
  // end_y 75 is where the start scenario leaves the mat's top, matching the mat's anchor_top.
  xml += factory("scenario_start_level",
                 R"(<widget type="scenario_reaction_start_level" name="scenario_start_level" )"
                 R"(visible="yes" extraparams="duration=)" +
                     std::to_string(start_duration) + R"(\end_y=75\LevelName=%LevelName%"/>)");
  // Without this factory, the end of a round has no end scenario to run.
  if (end_scenario) {
    xml += factory("scenario_end_level",
                   R"(<widget type="scenario_reaction_end_level" name="scenario_end_level" )"
                   R"(visible="yes" extraparams="duration=)" +
                       std::to_string(end_duration) + R"("/>)");
  }
  // The level-name visualization gets visualization_time 100.
  xml +=
      factory("text_visualization",
              R"(<widget type="group_widget" name="level_name" visible="yes" )"
              R"(extraparams="InitVizualization=\visualization_time=100\LevelName=%LevelName%"/>)");
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  // The tip is placed below the window at 700. Its init_y of 560 is the resting height the start
  // scenario moves it to.
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" anchor_top="700" )"
         R"(visible="yes" extraparams="init_y=560"/>)";
  xml +=
      R"(<widget type="ButtonControl" name="button_menu" width="100" height="40" )"
      R"(anchor_left="690" anchor_top="10" visible="yes" enabled="yes" mousestop="yes" z="10"/>)";
  // The three game sounds are declared on the window so the control can play them.
  xml += "</widgets>" +
         SoundsMarkup({"sound_new_card", "sound_wrong_card_click", "sound_seagull"}) +
         "</window></gamescreen>";
  return xml;
}

void ReactionTest::SetUp() {
  SetUpGame(kReactionLevels, true);
  // A fixed seed makes every deal the same from run to run.
  SeedRandom(11);
}

void ReactionTest::PlayFromStart() {
  // The wait is capped at 200 frames, and the assert below reports a start that never reached
  // play.
  for (int i = 0; i < 200 && control->GetPhase() != TReactionGameState::gs_Playing; ++i) {
    Frames(1);
  }
  ASSERT_EQ(control->GetPhase(), TReactionGameState::gs_Playing);
  // The help screen may open on top when play begins. Closing it keeps later clicks going to the
  // game screen.
  if (game->Top()->GetName() == "GS_HelpReaction") game->CloseTop(nullptr);
}

Ref<IWidget> ReactionTest::Card(int32_t index) {
  return control->FindWidget("cards/card_" + std::to_string(index));
}

void ReactionTest::ClickCard(int32_t index) {
  Ref<IWidget> card = Card(index);
  ASSERT_TRUE(card) << index;
  // 100 is the offset of the "cards" group, and 20 is half a 40-pixel card. For example, a card at
  // (50, 0) is clicked at (170, 120).
  game->Click(100 + static_cast<int32_t>(card->GetAnchorLeft()) + 20,
              100 + static_cast<int32_t>(card->GetAnchorTop()) + 20);
}

void ReactionTest::ShowFace(int32_t index) {
  Ref<IWidget> card = Card(index);
  ASSERT_TRUE(card) << index;
  card->SetProperty("card_state", Variant("face"));
  card->PrepareDraw(true, false);  // a new frame: the turn's restart was this frame's update
  // 100 ms matches the picture's overturn_time, so the turn is complete when this returns.
  card->Update(100);
}

}  // namespace zk::test::cards
