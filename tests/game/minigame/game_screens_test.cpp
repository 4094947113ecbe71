/*
 * Tests the game screens of each minigame kind listed in kKinds, shown on a stack game above a
 * recording map screen and the plain screens they may open. A screen is loaded from generated
 * markup carrying its kind's type, name and control. Its buttons become commands to the control,
 * and its control's level-completed event opens the kind's statistics screen. Closing that screen
 * passes filtered results down to the screen beneath. Further tests cover the pause menu that
 * opens when the application is left, the menu's choices, and how each kind resets its widgets
 * when shown.
 */
#include "game/minigame/game_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/minigame/game_control.h"
#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::frame {
namespace {

// One screen kind: its loader type, the name it is shown by, its control's widget name, the
// statistics screen its report opens, and the only awards it passes down when it closes.
struct TScreenKind {
  const char* type;
  const char* name;
  const char* control;
  const char* stat;
  std::vector<std::string> awards;
};

// Order matters here. Tests pick kinds by position (kKinds[0] is GS_GameQuiz, [1] GS_GameRestore,
// [3] GS_GameDiffs, [5] GS_GamePath, [7] GS_GamePuzzle), and the button test pairs each entry with
// the case at the same index.
const TScreenKind kKinds[] = {
    {"ZimbrokGameScreenGameQuiz",
     "GS_GameQuiz",
     "control_game_quiz",
     "GS_StatQuiz",
     {"award_speed"}},
    {"ZimbrokGameScreenGameRestore",
     "GS_GameRestore",
     "control_game_restore",
     "GS_StatDiffs",
     {"award_speed", "award_hint"}},
    {"ZimbrokGameScreenGameReaction",
     "GS_GameReaction",
     "control_game_reaction",
     "GS_StatReaction",
     {"award_speed", "award_accuracy"}},
    {"ZimbrokGameScreenGameDiffs",
     "GS_GameDiffs",
     "control_game_diffs",
     "GS_StatDiffs",
     {"award_speed", "award_hint"}},
    {"ZimbrokGameScreenGameTree",
     "GS_GameTree",
     "control_game_tree",
     "GS_StatMosaic",
     {"award_speed"}},
    {"ZimbrokGameScreenGamePath",
     "GS_GamePath",
     "control_game_path",
     "GS_StatMosaic",
     {"award_speed"}},
    {"ZimbrokGameScreenGameSatchel",
     "GS_GameSatchel2",
     "control_game_satchel",
     "GS_StatMosaic",
     {"award_speed"}},
    {"ZimbrokGameScreenGamePuzzle",
     "GS_GamePuzzle",
     "control_game_puzzle",
     "GS_StatMosaic",
     {"award_speed"}},
};

// Every other markup field keeps its default; tests adjust the returned copy, for example
// control_children or name.
TGameScreenMarkup MarkupOf(const TScreenKind& kind) {
  TGameScreenMarkup markup;
  markup.type = kind.type;
  markup.name = kind.name;
  markup.control_name = kind.control;
  return markup;
}

class GameScreensTest : public FrameTest {
 protected:
  // base is named GS_MapPart so tests can read what closing screens return to it. The plain
  // screens cover every menu, options, statistics and help screen a game screen may show, because
  // showing an unknown name fails.
  void SetUp() override {
    FrameTest::SetUp();
    base = Create<TRecordingBaseScreen>();
    base->SetName("GS_MapPart");
    game->AddScreen(Ref<IGameScreenSlave>(base));
    for (const char* name :
         {"GS_MiniMenuBrief", "GS_Options", "GS_StatQuiz", "GS_StatDiffs", "GS_StatReaction",
          "GS_StatMosaic", "GS_HelpQuiz", "GS_HelpRestore", "GS_HelpReaction", "GS_HelpDiffs",
          "GS_HelpTree", "GS_HelpPath", "GS_HelpPath2", "GS_HelpSatchel", "GS_HelpPuzzle"}) {
      game->AddPlainScreen(name);
    }
    game->ShowFirst("GS_MapPart");
  }

  // EXPECT rather than ASSERT lets the helper return a value. A missing control still fails the
  // test but leaves control null.
  Ref<IGameScreenSlave> Load(const TGameScreenMarkup& markup) {
    Ref<IGameScreenSlave> screen = game->LoadScreen(markup.Xml());
    control = Query<TTestGameControl>(screen->GetWindow()->FindWidget(markup.control_name));
    EXPECT_TRUE(control);
    return screen;
  }

  static Ref<IParamCollection> Params(std::initializer_list<std::pair<const char*, Variant>> list) {
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [name, value] : list) params->SetValue(name, value);
    return params;
  }

  // A wrong path gives "(missing)" in the mismatch message rather than a null dereference; flags
  // read back as the text "True" or "False".
  static std::string Widget(IGameScreenSlave* screen, const std::string& path, const char* prop) {
    Ref<IWidget> widget = screen->GetWindow()->FindWidget(path);
    if (!widget) return "(missing)";
    return widget->GetProperty(prop).ToString();
  }

  Ref<TRecordingBaseScreen> base;
  Ref<TTestGameControl> control;
};

// For every kind, and for a statistics screen that either returns all awards or returns nothing,
// only level_completed and the kind's own awards reach the map screen.
TEST_F(GameScreensTest, ClosingResultsHoldLevelCompletedAndOnlyTheGamesAwards) {
  for (const TScreenKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    for (bool won : {true, false}) {
      // SetUp is rerun for each round so that children_closed holds only this round's close.
      SetUp();
      Ref<IGameScreenSlave> screen = Load(MarkupOf(kind));
      ASSERT_TRUE(game->ShowGameScreen(kind.name, Params({{"level", Variant(int32_t{1})}}).get()));
      // The control's report opens the statistics screen with the results as they came.
      Ref<IParamCollection> results =
          Params({{"level_time", Variant("0 : 12 ")}, {"level_time_in_sec", Variant(int32_t{12})}});
      SendEvent(screen.get(), control.get(), evLevelCompleted, results.get());
      ASSERT_EQ(game->Top()->GetName(), kind.stat);
      // The statistics screen receives the control's results unchanged, compared as text.
      EXPECT_EQ(ParamsText(game->shown.back().params.get()), ParamsText(results.get()));

      // Whatever the statistics screen returns, only the game's own awards pass on; a missing
      // one is "no".
      Ref<IParamCollection> stats = Params({{"award_speed", Variant("yes")},
                                            {"award_hint", Variant("yes")},
                                            {"award_accuracy", Variant("yes")},
                                            {"award_error", Variant("yes")},
                                            {"level_time", Variant("0 : 12 ")}});
      // A null close still yields level_completed=yes, with each of the kind's awards set to "no".
      // For the restoration kind the text is
      // "level_completed=yes\naward_speed=no\naward_hint=no\n"; award_error and level_time never
      // pass down.
      game->CloseTop(won ? stats.get() : nullptr);
      EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_MapPart"});
      ASSERT_EQ(base->children_closed.size(), 1u);
      EXPECT_EQ(base->children_closed[0].name, kind.name);
      std::string expected = "level_completed=yes\n";
      for (const std::string& award : kind.awards) expected += award + (won ? "=yes\n" : "=no\n");
      EXPECT_EQ(ParamsText(base->children_closed[0].params.get()), expected);
    }
  }
}

TEST_F(GameScreensTest, PlayedLevelEndsWithItsAwardsOnTheScreenBeneath) {
  // The real statistics screen replaces the plain one of that name.
  game->known_screens.erase(
      std::remove_if(game->known_screens.begin(), game->known_screens.end(),
                     [](const Ref<IGameScreenSlave>& s) { return s->GetName() == "GS_StatDiffs"; }),
      game->known_screens.end());
  Ref<IGameScreenSlave> stat = game->LoadScreen(
      R"(<gamescreen name="GS_StatDiffs" type="ZimbrokGameScreenDiffsStat"><window><widgets>
           <widget type="ButtonControl" name="button_ok" width="60" height="20" visible="yes"/>
           <widget type="group_widget" name="scenario_group" visible="yes"/>
         </widgets></window></gamescreen>)");
  game->params->SetValue(
      "level_defs", Variant(LoadLevelDefs(R"(<level_def name="9" extraparams="cup_time=5"/>)")));
  Ref<IGameScreenSlave> screen = Load(MarkupOf(kKinds[1]));  // restoration
  // The level is given as the string "9" and matched to the definition named "9".
  ASSERT_TRUE(game->ShowGameScreen("GS_GameRestore", Params({{"level", Variant("9")}}).get()));
  game->Frames(15);  // the start scenario (the test game's help screen is not in this game)
  ASSERT_EQ(control->GetState(), TMiniGameState::gs_Playing);
  game->Frames(400);  // 4 s, within the cup time
  SendEvent(screen.get(), screen->GetWindow()->FindWidget("button_hint").get(), 1);
  control->Solve();
  SendEvent(screen.get(), screen->GetWindow()->FindWidget("button_close").get(), 1);
  game->Frames(15);  // the end scenario, then the report
  ASSERT_EQ(game->Top()->GetName(), "GS_StatDiffs");
  SendEvent(stat.get(), stat->GetWindow()->FindWidget("button_ok").get(), 1);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_MapPart"});
  ASSERT_EQ(base->children_closed.size(), 1u);
  EXPECT_EQ(base->children_closed[0].name, "GS_GameRestore");
  // The real statistics screen decides the awards: 4 s of play under cup_time=5 gives
  // award_speed=yes, and the one hint used gives award_hint=no.
  EXPECT_EQ(ParamsText(base->children_closed[0].params.get()),
            "level_completed=yes\naward_speed=yes\naward_hint=no\n");
}

TEST_F(GameScreensTest, ButtonsBecomeCommandsByTheirExactName) {
  struct Case {
    const char* screen;
    std::vector<int32_t> commands;  // for skip, hint, close, reset, in this order
  };
  const Case cases[] = {
      {"GS_GameQuiz", {cmdSkipLevel}},
      {"GS_GameRestore", {cmdSkipLevel, cmdUseHint, cmdCloseBoard}},
      // The reaction screen too: its skip button (where its window has one) is command 20.
      {"GS_GameReaction", {cmdSkipLevel}},
      {"GS_GameDiffs", {cmdSkipLevel, cmdUseHint}},
      {"GS_GameTree", {cmdSkipLevel, cmdCloseBoard}},
      {"GS_GamePath", {cmdSkipLevel, cmdCloseBoard}},
      {"GS_GameSatchel2", {cmdSkipLevel, cmdCloseBoard, cmdResetElements}},
      {"GS_GamePuzzle", {cmdSkipLevel, cmdCloseBoard}},
  };
  // ASSERT_STREQ guards the pairing of each case with the kind at the same index.
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    SCOPED_TRACE(kKinds[i].name);
    Ref<IGameScreenSlave> screen = Load(MarkupOf(kKinds[i]));
    ASSERT_STREQ(cases[i].screen, kKinds[i].name);
    int32_t code = 1;
    for (const char* button : {"button_skip", "button_hint", "button_close", "button_reset"}) {
      // The event code does not matter.
      SendEvent(screen.get(), screen->GetWindow()->FindWidget(button).get(), code++, nullptr);
    }
    // Names are compared with their letter case; a missing sender is nobody.
    Ref<IWidget> shouting = Create<TControlWidget>();
    shouting->SetName("BUTTON_SKIP");
    SendEvent(screen.get(), shouting.get(), 1, nullptr);
    SendEvent(screen.get(), nullptr, 1, nullptr);
    // Commands come only from the buttons a kind handles, in button order; for example, the
    // satchel gets skip, close and reset but no hint.
    EXPECT_EQ(control->commands, cases[i].commands);

    // The menu button opens the pause menu on every screen.
    SendEvent(screen.get(), screen->GetWindow()->FindWidget("button_menu").get(), 1, nullptr);
    ASSERT_FALSE(game->shown.empty());
    EXPECT_EQ(game->shown.back().name, "GS_MiniMenuBrief");
    // The pause menu is shown without parameters.
    EXPECT_FALSE(game->shown.back().params);
    // Closing the menu before the next kind is needed because the stack refuses a name it already
    // holds.
    game->CloseTop(nullptr);
  }
}

TEST_F(GameScreensTest, OnlyItsOwnControlsReportOpensTheStatistics) {
  Ref<IGameScreenSlave> screen = Load(MarkupOf(kKinds[1]));  // restoration
  game->ShowFirst("GS_GameRestore");
  // Showing the screen already sent cmdStartLevel, which is cleared so that only this test's
  // events count.
  control->commands.clear();
  Ref<IWidget> stranger = Create<TControlWidget>();
  stranger->SetName("control_game_quiz");
  Ref<IParamCollection> results = Params({{"level_time_in_sec", Variant(int32_t{3})}});
  // Neither a widget with the quiz control's name nor another event code, nor code 1, from the
  // real control opens the statistics screen or becomes a command.
  SendEvent(screen.get(), stranger.get(), evLevelCompleted, results.get());
  SendEvent(screen.get(), control.get(), evLevelCompleted + 1, results.get());
  SendEvent(screen.get(), control.get(), 1, results.get());
  EXPECT_TRUE(game->shown.empty());
  EXPECT_TRUE(control->commands.empty());
  // Another screen closing over it is not taken for the statistics.
  game->ShowGameScreen("GS_StatQuiz", nullptr);
  // GS_StatQuiz is not the restoration kind's statistics screen, so its award is not passed down
  // and the game screen stays on top.
  game->CloseTop(Params({{"award_speed", Variant("yes")}}).get());
  EXPECT_EQ(game->Top()->GetName(), "GS_GameRestore");
  EXPECT_TRUE(base->children_closed.empty());
}

TEST_F(GameScreensTest, ShowingStartsTheLevelWithTheShowParameters) {
  Ref<IGameScreenSlave> screen = Load(MarkupOf(kKinds[0]));
  game->params->SetValue(
      "level_defs", Variant(LoadLevelDefs(
                        R"(<level_def name="4" LevelName="Lake" extraparams="cup_time=30"/>)")));
  ASSERT_TRUE(game->ShowGameScreen(
      "GS_GameQuiz", Params({{"level", Variant("4")}, {"title", Variant("asia")}}).get()));
  // Showing sends exactly one cmdStartLevel. The string "4" becomes level number 4, and replay
  // defaults to "no" when it is not given.
  EXPECT_EQ(control->commands, std::vector<int32_t>{cmdStartLevel});
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);
  EXPECT_EQ(control->GetLevelNumber(), 4);
  EXPECT_EQ(control->GetReplay(), "no");
}

TEST_F(GameScreensTest, PauseMenuOpensWhenTheApplicationIsLeftWhileTheGameIsOnTop) {
  Ref<IGameScreenSlave> screen = Load(MarkupOf(kKinds[0]));
  game->ShowFirst("GS_GameQuiz");
  // Only a deactivation opens the menu; activation opens nothing.
  game->AppActivated(true);
  EXPECT_TRUE(game->shown.empty());
  game->AppActivated(false);
  ASSERT_EQ(game->StackNames(),
            (std::vector<std::string>{"GS_MapPart", "GS_GameQuiz", "GS_MiniMenuBrief"}));
  // With the menu, the statistics or a help screen on top, nothing more opens.
  game->AppActivated(false);
  // This closes the menu that the first deactivation opened; the second deactivation had added
  // nothing.
  game->CloseTop(nullptr);
  for (const char* over : {"GS_StatQuiz", "GS_HelpQuiz", "GS_Options"}) {
    game->ShowGameScreen(over, nullptr);
    const size_t before = game->shown.size();
    game->AppActivated(false);
    EXPECT_EQ(game->shown.size(), before) << over;
    // Closing the statistics screen closes the game screen too, so the game is shown again for the
    // next round and for the final check.
    if (std::string(over) == "GS_StatQuiz") {
      game->CloseTop(nullptr);  // closes the game screen too
      game->ShowGameScreen("GS_GameQuiz", nullptr);
    } else {
      game->CloseTop(nullptr);
    }
  }
  EXPECT_EQ(game->Top()->GetName(), "GS_GameQuiz");
}

TEST_F(GameScreensTest, PauseMenuChoiceIsTheFirstResultsValue) {
  struct Case {
    int kind;            // in kKinds
    const char* screen;  // the name it is shown by
    const char* param;
    const char* value;
    const char* opens;  // "" when nothing opens
  };
  // Only the first results value counts, whatever its key is called ("Other" works like "Button").
  // The rules choice opens the help screen for the name shown, so GS_GamePath2 opens GS_HelpPath2,
  // while both satchel names open GS_HelpSatchel. button_unpause, an empty value, an upper-case
  // name and no results all return to the game.
  const Case cases[] = {
      {0, "GS_GameQuiz", "Button", "button_options", "GS_Options"},
      {0, "GS_GameQuiz", "Other", "button_options", "GS_Options"},
      {0, "GS_GameQuiz", "Button", "button_rules", "GS_HelpQuiz"},
      {1, "GS_GameRestore", "Button", "button_rules", "GS_HelpRestore"},
      {2, "GS_GameReaction", "Button", "button_rules", "GS_HelpReaction"},
      {3, "GS_GameDiffs", "Button", "button_rules", "GS_HelpDiffs"},
      {4, "GS_GameTree", "Button", "button_rules", "GS_HelpTree"},
      {5, "GS_GamePath", "Button", "button_rules", "GS_HelpPath"},
      {5, "GS_GamePath2", "Button", "button_rules", "GS_HelpPath2"},
      {6, "GS_GameSatchel", "Button", "button_rules", "GS_HelpSatchel"},
      {6, "GS_GameSatchel2", "Button", "button_rules", "GS_HelpSatchel"},
      {7, "GS_GamePuzzle", "Button", "button_rules", "GS_HelpPuzzle"},
      {0, "GS_GameQuiz", "Button", "button_unpause", ""},
      {0, "GS_GameQuiz", "Button", "", ""},
      {0, "GS_GameQuiz", "Button", "BUTTON_OPTIONS", ""},
      {0, "GS_GameQuiz", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + (c.value ? c.value : "(no results)"));
    SetUp();
    TGameScreenMarkup markup = MarkupOf(kKinds[c.kind]);
    // The screen is loaded under the case's name, which can differ from the kind's, as with
    // GS_GamePath2 and GS_GameSatchel.
    markup.name = c.screen;
    Load(markup);
    game->ShowFirst(c.screen);
    game->AppActivated(false);
    ASSERT_EQ(game->Top()->GetName(), "GS_MiniMenuBrief");
    game->CloseTop(c.param ? Params({{c.param, Variant(c.value)}}).get() : nullptr);
    // An empty opens string means the menu's close should leave the game screen on top.
    if (*c.opens == 0) {
      EXPECT_EQ(game->Top()->GetName(), c.screen);
      continue;
    }
    ASSERT_EQ(game->Top()->GetName(), c.opens);
    // Help and options screens opened from the menu receive no parameters.
    EXPECT_FALSE(game->shown.back().params);
    // Closing it returns to the game, not to the menu.
    game->CloseTop(nullptr);
    EXPECT_EQ(game->Top()->GetName(), c.screen);
  }
}

TEST_F(GameScreensTest, QuizResetPlacesItsWidgetsForTheStartScenario) {
  TGameScreenMarkup markup = MarkupOf(kKinds[0]);
  // The markup positions differ from the expected ones, so the checks below show the show reset:
  // places and icons move from 40,50 to 0,0, and both frames move from 10 to 800.
  markup.control_children =
      R"(<widget type="group_widget" name="places" anchor_left="40" anchor_top="50" visible="yes"/>
         <widget type="group_widget" name="icons" anchor_left="40" anchor_top="50" visible="yes"/>
         <widget type="group_widget" name="frame_places" anchor_left="10" visible="yes"/>
         <widget type="group_widget" name="frame_icons" anchor_left="10" visible="yes"/>)";
  Ref<IGameScreenSlave> screen = Load(markup);
  game->ShowGameScreen(
      "GS_GameQuiz",
      Params({{"title", Variant("africa")}, {"bg_image", Variant("bg_africa")}}).get());
  EXPECT_EQ(Widget(screen.get(), "bg", "resourcename"), "bg_africa");
  // The title is wrapped in percent signs, so "africa" becomes "%africa%".
  EXPECT_EQ(Widget(screen.get(), "title", "text_utf8"), "%africa%");
  for (const char* name : {"places", "icons"}) {
    const std::string path = std::string("control_game_quiz/") + name;
    EXPECT_EQ(Widget(screen.get(), path, "visible"), "False") << name;
    EXPECT_EQ(Widget(screen.get(), path, "anchor_left"), "0") << name;
    EXPECT_EQ(Widget(screen.get(), path, "anchor_top"), "0") << name;
  }
  for (const char* name : {"frame_places", "frame_icons"}) {
    const std::string path = std::string("control_game_quiz/") + name;
    EXPECT_EQ(Widget(screen.get(), path, "visible"), "False") << name;
    EXPECT_EQ(Widget(screen.get(), path, "anchor_left"), "800") << name;
  }
  EXPECT_EQ(Widget(screen.get(), "game_tip", "visible"), "True");
  EXPECT_EQ(Widget(screen.get(), "game_tip", "anchor_top"), "-40");
  Ref<IWidget> skip = test::Found(screen->GetWindow()->FindWidget("button_skip"));
  EXPECT_TRUE(skip->GetVisible());
  EXPECT_FALSE(skip->GetEnabled());
  EXPECT_DOUBLE_EQ(skip->GetAnchorLeft(), -40);
}

TEST_F(GameScreensTest, PuzzlePictureComesFromTheShowParameters) {
  TGameScreenMarkup markup = MarkupOf(kKinds[7]);
  markup.control_children =
      R"(<widget type="image_widget" name="puzzle_picture" resourcename="old" visible="yes"
                 transparentlevel="255"/>
         <widget type="image_widget" name="puzzle_picture_under" resourcename="oldUnder"
                 visible="no"/>
         <widget type="group_widget" name="fixed" visible="yes"><widgets>
           <widget type="image_widget" name="frame" visible="no" transparentlevel="10"/>
         </widgets></widget>)";
  Ref<IGameScreenSlave> screen = Load(markup);
  struct Case {
    Ref<IParamCollection> params;
    const char* picture;
    const char* under;
  };
  // The under picture takes the main picture's name plus "Under". Without a resourcename the main
  // name becomes empty and the under name is just "Under". The cases share one screen, so the null
  // case finds what the second case left.
  const Case cases[] = {
      {Params({{"resourcename", Variant("img_Puzzle3")}}), "img_Puzzle3", "img_Puzzle3Under"},
      {Params({{"level", Variant(int32_t{3})}}), "", "Under"},
      // Without show parameters the pictures keep their names.
      {nullptr, "", "Under"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.under);
    ASSERT_TRUE(game->ShowGameScreen("GS_GamePuzzle", c.params.get()));
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/puzzle_picture", "resourcename"),
              c.picture);
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/puzzle_picture", "visible"), "False");
    // Each show hides the picture at transparency 0 and shows the under picture and the frame, the
    // frame at 255.
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/puzzle_picture", "transparentlevel"), "0");
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/puzzle_picture_under", "resourcename"),
              c.under);
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/puzzle_picture_under", "visible"), "True");
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/fixed/frame", "visible"), "True");
    EXPECT_EQ(Widget(screen.get(), "control_game_puzzle/fixed/frame", "transparentlevel"), "255");
    EXPECT_EQ(Widget(screen.get(), "button_close", "visible"), "False");
    // Closing before the next show is needed because the stack refuses a name it already holds.
    game->CloseTop(nullptr);
  }
}

TEST_F(GameScreensTest, FindDiffsResetsBeforeShowingAndTextsOnlyWithParameters) {
  TGameScreenMarkup markup = MarkupOf(kKinds[3]);
  markup.control_children =
      R"(<widget type="group_widget" name="group1" extraparams="init_x=20" visible="yes"/>
         <widget type="group_widget" name="group2" extraparams="init_x=410" visible="yes"/>)";
  Ref<IGameScreenSlave> screen = Load(markup);
  // The trace stays in scope for the rest of the test body, including the show with parameters
  // below.
  SCOPED_TRACE("no parameters");
  ASSERT_TRUE(game->ShowGameScreen("GS_GameDiffs", nullptr));
  // Without parameters the reset still runs. The hint moves to 800, the menu to -40, each group
  // returns to the init_x in its extraparams (20 and 410), and group2's top moves to 600.
  EXPECT_EQ(Widget(screen.get(), "button_hint", "anchor_left"), "800");
  EXPECT_EQ(Widget(screen.get(), "button_menu", "anchor_left"), "-40");
  EXPECT_EQ(Widget(screen.get(), "control_game_diffs/group1", "anchor_left"), "20");
  EXPECT_EQ(Widget(screen.get(), "control_game_diffs/group2", "anchor_left"), "410");
  EXPECT_EQ(Widget(screen.get(), "control_game_diffs/group2", "anchor_top"), "600");
  // The second part needs show parameters.
  EXPECT_EQ(Widget(screen.get(), "game_tip", "visible"), "False");
  EXPECT_TRUE(test::Found(screen->GetWindow()->FindWidget("button_skip"))->GetEnabled());
  game->CloseTop(nullptr);
  // With parameters the second part also runs: the title text is set, the tip appears, and the
  // skip button moves to -20 and is disabled.
  ASSERT_TRUE(game->ShowGameScreen("GS_GameDiffs", Params({{"title", Variant("arctica")}}).get()));
  EXPECT_EQ(Widget(screen.get(), "title", "text_utf8"), "%arctica%");
  EXPECT_EQ(Widget(screen.get(), "game_tip", "visible"), "True");
  EXPECT_EQ(Widget(screen.get(), "button_skip", "anchor_top"), "-20");
  EXPECT_FALSE(test::Found(screen->GetWindow()->FindWidget("button_skip"))->GetEnabled());
}

TEST_F(GameScreensTest, PathTimerStopsAtZeroAndRestorePanelDropsBeforeShowing) {
  TGameScreenMarkup path = MarkupOf(kKinds[5]);
  path.control_children = R"(<widget type="group_widget" name="fixed" visible="yes"><widgets>
      <widget type="DigitTimerControl" name="timer" visible="yes" currenttime="5000"/>
    </widgets></widget>)";
  Ref<IGameScreenSlave> screen = Load(path);
  Ref<IWidget> timer =
      test::Found(screen->GetWindow()->FindWidget("control_game_path/fixed/timer"));
  // Showing drops the timer's current value from 5000 to 0, pauses it, and hides both the timer
  // and its fixed group.
  timer->SetProperty("currenttime", Variant(int32_t{5000}));
  ASSERT_TRUE(game->ShowGameScreen("GS_GamePath", nullptr));
  EXPECT_EQ(timer->GetProperty("current_value").ToInt(), 0);
  EXPECT_TRUE(timer->GetPaused());
  EXPECT_FALSE(timer->GetVisible());
  EXPECT_FALSE(
      test::Found(screen->GetWindow()->FindWidget("control_game_path/fixed"))->GetVisible());
  EXPECT_EQ(Widget(screen.get(), "button_menu", "anchor_left"), "800");
  EXPECT_EQ(Widget(screen.get(), "bg", "transparentlevel"), "0");
  game->CloseTop(nullptr);

  TGameScreenMarkup restore = MarkupOf(kKinds[1]);
  restore.control_children =
      R"(<widget type="group_widget" name="panel" anchor_top="300" visible="yes"/>
         <widget type="group_widget" name="items" visible="yes"/>)";
  Ref<IGameScreenSlave> restore_screen = Load(restore);
  ASSERT_TRUE(game->ShowGameScreen("GS_GameRestore", Params({{"bg_image", Variant("bg")}}).get()));
  // The restoration show moves the panel from anchor_top 300 to 600, hides the items, takes the
  // background from bg_image and puts the skip button at -20.
  EXPECT_EQ(Widget(restore_screen.get(), "control_game_restore/panel", "anchor_top"), "600");
  EXPECT_EQ(Widget(restore_screen.get(), "control_game_restore/items", "visible"), "False");
  EXPECT_EQ(Widget(restore_screen.get(), "bg", "resourcename"), "bg");
  EXPECT_EQ(Widget(restore_screen.get(), "button_skip", "anchor_top"), "-20");
}

}  // namespace
}  // namespace zk::test::frame
