#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"
#include "support/recording_screen_owner.h"
#include "widgets/cursor.h"

namespace zk::test {

// A game with a stack of screens: screens are shown by name (false for an unknown name or one
// already in the stack) and closed from the top, the screen beneath then told at once. Records
// every show and close with its parameters.
class TStackGame : public TRecordingScreenOwner {
 public:
  TStackGame();
  ~TStackGame() override;

  bool ShowGameScreen(const std::string& name, IParamCollection* params) override;
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) override;

  // Loads a "gamescreen" element and attaches the screen.
  Ref<IGameScreenSlave> AddScreen(const std::string& xml);
  // A plain screen of that name.
  void AddPlainScreen(const std::string& name);
  // Detaches every screen, as the game does at its end.
  void DetachAll();
  Ref<IGameScreenSlave> Top() const { return stack.empty() ? nullptr : stack.back(); }
  // The names in the stack, bottom first.
  std::vector<std::string> StackNames() const;
  // Frames of 10 ms for the top screen until Ms have passed, each followed by the draw
  // preparation of every screen in the stack.
  void Frames(int32_t ms) { RunFrames((ms + 9) / 10, 10); }
  // Count frames of Dt ms for the top screen (fewer when the stack empties), each followed by
  // the draw preparation of every screen in the stack: groups update their children while they
  // were visible at the last preparation.
  void RunFrames(int count, int32_t dt);
  // A left click at a point of the top screen: press and release.
  void Click(int32_t x, int32_t y);
  // A left click at the centre of the top screen's widget at Path, whose owners up to the
  // window are groups (their anchors are added).
  void ClickWidget(const std::string& path);
  // Closes the top screen with Results, built from name=value pairs.
  void CloseTop(const std::vector<std::pair<std::string, std::string>>* results);
  // The current profile's value, "" without a profile or value.
  std::string ProfileValue(const std::string& name);

  std::vector<Ref<IGameScreenSlave>> stack;
};

// Screen tests: the game's classes registered and a stack game.
class GameScreenTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Frames(int count, int32_t dt = 10) { game->RunFrames(count, dt); }

  Ref<TStackGame> game;
};

}  // namespace zk::test
