#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test_util.h"
#include "core/params.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"
#include "widgets/cursor.h"

namespace zk::test {

// The profiles, counting the saves instead of writing a file.
class TCountingProfiles : public TUserProfileCollection {
 public:
  bool SaveUserProfiles(IEngine*) override {
    ++saves;
    return true;
  }
  int saves = 0;
};

// A game with a stack of screens: screens are shown by name (false for an unknown name or one
// already in the stack) and closed from the top, the screen beneath then told at once. Records
// every show and close with its parameters.
class TStackGame : public TAbstractObject, public virtual IGameScreenOwner {
 public:
  struct TCall {
    std::string name;
    Ref<IParamCollection> params;  // a copy, null when none was given
  };

  TStackGame();
  ~TStackGame() override;

  void SetGameParam(const std::string& name, const std::string& value) override {
    params->SetValue(name, Variant(value));
  }
  void SetGameParamNoSave(const std::string& name, const Variant& value) override {
    params->SetValue(name, value);
  }
  Variant GetGameParam(const std::string& name) override {
    return params->GetValue(name, Variant::Null());
  }
  IEngine* GetEngine() override { return engine.get(); }
  IGameScreenOwner* GetGameScreenOwner() override { return this; }
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override;
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) override;
  IGSCollection* GetGameScreens() override { return screens.get(); }
  IHighScores* GetHighScores() override { return high_scores.get(); }
  IUserProfileCollection* GetUserProfiles() override { return profiles.get(); }
  ILevelRecords* GetLevelRecords() override { return nullptr; }
  ICursorCollection* GetCursors() override { return cursors.get(); }
  void ShowMainScreen() override {}

  // Loads a "gamescreen" element and attaches the screen.
  Ref<IGameScreenSlave> AddScreen(const std::string& xml);
  // A plain screen of that name.
  void AddPlainScreen(const std::string& name);
  // Detaches every screen, as the game does at its end.
  void DetachAll();
  Ref<IGameScreenSlave> Top() const { return stack.empty() ? nullptr : stack.back(); }
  // The names in the stack, bottom first.
  std::vector<std::string> StackNames() const;
  // The names shown so far, in order.
  std::vector<std::string> ShownNames() const;
  // Frames of 10 ms for the top screen until Ms have passed, each followed by the draw
  // preparation of every screen in the stack.
  void Frames(int32_t ms);
  // A left click at a point of the top screen: press and release.
  void Click(int32_t x, int32_t y);
  // A left click at the centre of the top screen's widget at Path, whose owners up to the
  // window are groups (their anchors are added).
  void ClickWidget(const std::string& path);
  // Closes the top screen with Results, built from name=value pairs.
  void CloseTop(const std::vector<std::pair<std::string, std::string>>* results);
  // The current profile's value, "" without a profile or value.
  std::string ProfileValue(const std::string& name);

  Ref<TControlEngine> engine = Create<TControlEngine>();
  Ref<IHighScores> high_scores;  // none unless a test gives one
  Ref<TGSCollection> screens = Create<TGSCollection>();
  std::vector<Ref<IGameScreenSlave>> stack;
  std::vector<TCall> shown;
  std::vector<TCall> closed;
  Ref<IParamCollection> params = CreateParamCollection();
  Ref<TCountingProfiles> profiles = Create<TCountingProfiles>();
  Ref<TCursorCollection> cursors = Create<TCursorCollection>();
};

// Screen tests: the game's classes registered and a stack game.
class GameScreenTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Ref<TStackGame> game;
};

}  // namespace zk::test
