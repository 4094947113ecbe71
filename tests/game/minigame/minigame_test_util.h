#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/minigame/game_control.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"
#include "support/recording_screen_owner.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/screen_intf.h"

namespace zk::test::frame {

// The game as the mini-game screens see it: a list of screens and a stack over them. Showing
// pushes and shows at once, closing pops at once and tells the new top; only the top is
// updated. Game parameters and user profiles are the test's.
class TFrameGame : public TRecordingScreenOwner {
 public:
  using TRecord = TCall;

  TFrameGame();
  ~TFrameGame() override;
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override;
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) override;

  // Attaches Screen and adds it to the list.
  void AddScreen(const Ref<IGameScreenSlave>& screen);
  // A plain screen of that name with an empty window, added to the list.
  Ref<TGameScreen> AddPlainScreen(const std::string& name);
  // A screen made from its "gamescreen" markup, added to the list.
  Ref<IGameScreenSlave> LoadScreen(const std::string& xml);
  // Pushes Name as the screen at the bottom (no record).
  void ShowFirst(const std::string& name);
  // Count frames: the top screen updated by Dt, then every stacked screen's draw preparation.
  void Frames(int count, int32_t dt = 10);
  // Tells every stacked screen that the application was (de)activated.
  void AppActivated(bool active);
  Ref<IGameScreenSlave> Top() const;
  std::vector<std::string> StackNames() const;
  // Closes the top screen with Results.
  void CloseTop(IParamCollection* results);

  // The screens it can show; it offers no list of the game's screens.
  std::vector<Ref<IGameScreenSlave>> known_screens;
  std::vector<Ref<IGameScreenSlave>> stack;
  // Results each screen beneath received, by the name of the closed screen.
  std::vector<TRecord> received;
};

// A screen that records the screens closed over it.
class TRecordingBaseScreen : public TGameScreen {
 public:
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;

  std::vector<TFrameGame::TRecord> children_closed;
};

// "test_report_scenario": waits "wait" ms (default 100), then ends and, as a game's start and
// end scenarios do from their exit state, sends its control command 11 with its own name.
class TTestReportScenario : public TControlStateScenario {
 public:
  void Init() override;
  void EnterWait(TState& state);
  void EnterExit(TState& state);
};

// "test_game_control": a small game on the frame. Its board is a count of builds; a hint
// counts during play; Solve ends play; the finished board waits for "button_close" (command 7)
// before the end scenario runs; its results add the hints and the level's tips; its help
// screen is "GS_HelpTest", once per profile by "show_test_help" when help_once is set.
class TTestGameControl : public TMiniGameControl {
 public:
  // Records the code, then the frame's handling.
  void OnCommand(int32_t code, IParamCollection* params) override;
  // The board is solved.
  void Solve() { FinishLevel(); }
  void UseHint() override;
  void CloseBoard() override;
  // The parameters the start scenario is given.
  Ref<IParamCollection> StartParams() { return StartScenarioParams(); }

  std::vector<int32_t> commands;  // every command code received, in order
  int boards_built = 0;
  int hints_used = 0;
  bool help_once = false;

 protected:
  void ResetLevelCounters() override { hints_used = 0; }
  void BuildBoard() override { ++boards_built; }
  void BeginFinishing() override { OfferCloseButton(); }
  void AddLevelResults(IParamCollection* results) override;
  std::string HelpScreenName() override { return "GS_HelpTest"; }
  std::string HelpProfileFlag() override { return help_once ? "show_test_help" : ""; }
};

// The markup of a game screen of class Type named Name whose game control (a
// "test_game_control" named ControlName) holds "scenario_group", "timer" and the factories
// "scenario_start_level" and (unless left out) "scenario_end_level"; the window holds "bg",
// "title", "game_tip" and the buttons "button_menu", "button_skip", "button_hint",
// "button_reset" and (unless left out) "button_close", then Extra.
struct TGameScreenMarkup {
  std::string type = "ZimbrokGameScreenGameRestore";
  std::string name = "GS_GameRestore";
  std::string control_name = "control_game_restore";
  bool close_button = true;
  bool end_scenario = true;
  std::string control_children;  // more children of the control
  std::string extra;             // more children of the window
  std::string Xml() const;
};

// An event from Sender to Screen, as its widgets raise them.
void SendEvent(IGameScreenSlave* screen, IWidget* sender, int32_t code,
               IParamCollection* params = nullptr);

// Registers every class up to the game's, plus the test classes above.
void RegisterFrameTestClasses();

// Level definitions from "level_def" elements.
Ref<IInterface> LoadLevelDefs(const std::string& level_defs_xml);

// A copy of Params as name=value lines, for failure messages and exact comparisons.
std::string ParamsText(IParamCollection* params);

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Ref<TFrameGame> game;
};

}  // namespace zk::test::frame
