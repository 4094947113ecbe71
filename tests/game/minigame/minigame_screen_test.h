#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "tests/game/common/screen_test_util.h"
#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test {

// What tests of one mini-game screen need to know of the game: its screen, the name of its
// control's widget, its statistics and help screens, and the region ("title") its levels are
// started for.
struct TMiniGameNames {
  std::string screen;
  std::string control;
  std::string stat_screen;
  std::vector<std::string> help_screens;
  std::string title;
};

// The fixture the screen tests of the mini-games share: a stack game holding the map, the
// game's statistics and help screens as plain screens, the map shown; the game's own screen
// loaded from its markup, its level started and played up to the start of play.
template <class TControl>
class MiniGameScreenTest : public GameScreenTestBase {
 protected:
  explicit MiniGameScreenTest(TMiniGameNames names) : names_(std::move(names)) {}

  // The stack game set up; Levels (when given) become the game parameter "level_defs"; with
  // Profile a current profile "ann" is made first.
  void SetUpGame(const char* levels, bool profile = false) {
    GameScreenTestBase::SetUp();
    if (levels) game->params->SetValue("level_defs", Variant(frame::LoadLevelDefs(levels)));
    if (profile) {
      game->profiles->GetOrCreateProfile("ann");
      game->profiles->SetCurrentProfile("ann");
    }
    game->AddPlainScreen("GS_Map");
    game->AddPlainScreen(names_.stat_screen);
    for (const std::string& help : names_.help_screens) game->AddPlainScreen(help);
    ASSERT_TRUE(game->ShowGameScreen("GS_Map", nullptr));
  }
  // The game screen made from Xml and its control found.
  void AddGameScreen(const std::string& xml) {
    screen = game->AddScreen(xml);
    ASSERT_TRUE(screen);
    control = Query<TControl>(Window(names_.control));
    ASSERT_TRUE(control);
  }
  // Screen shown for Level ("level", the game's "title", "replay" "no", then More).
  void StartLevelOn(const std::string& screen_name, int32_t level,
                    std::initializer_list<std::pair<const char*, const char*>> more = {}) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant(level));
    params->SetValue("title", Variant(names_.title));
    params->SetValue("replay", Variant("no"));
    for (const auto& [name, value] : more) params->SetValue(name, Variant(value));
    ASSERT_TRUE(game->ShowGameScreen(screen_name, params.get()));
  }
  void StartLevel(int32_t level) { StartLevelOn(names_.screen, level); }
  // Frames until the control plays; a help screen on top is closed again.
  void PlayFromStart() {
    for (int i = 0; i < 200 && control->GetState() != TMiniGameState::gs_Playing; ++i) Frames(1);
    ASSERT_EQ(control->GetState(), TMiniGameState::gs_Playing);
    const std::string top = game->Top()->GetName();
    for (const std::string& help : names_.help_screens) {
      if (top == help) {
        game->CloseTop(nullptr);
        break;
      }
    }
  }
  Ref<IWidget> Window(const std::string& path) { return screen->GetWindow()->FindWidget(path); }
  // How often the statistics screen was shown, and the results it was last shown with (null
  // when it was not).
  int StatShows() const { return game->ShowCount(names_.stat_screen); }
  Ref<IParamCollection> Results() const { return game->LastShownParams(names_.stat_screen); }

  Ref<IGameScreenSlave> screen;
  Ref<TControl> control;

 private:
  TMiniGameNames names_;
};

// Markup the mini-game screens of the tests share: a 100 x 40 "ButtonControl" at (Left, 10),
// enabled, above the board (z 10), with Extra attributes; the window's "sounds", each on the
// resource "snd".
inline std::string ButtonMarkup(const char* name, int32_t left, const char* extra) {
  return std::string(R"(<widget type="ButtonControl" name=")") + name +
         R"(" width="100" height="40" anchor_left=")" + std::to_string(left) +
         R"(" anchor_top="10" visible="yes" enabled="yes" mousestop="yes" z="10" )" + extra + "/>";
}
inline std::string SoundsMarkup(std::initializer_list<const char*> names) {
  std::string xml = "<sounds>";
  for (const char* sound : names) {
    xml += std::string(R"(<sound name=")") + sound + R"(" resourcename="snd"/>)";
  }
  return xml + "</sounds>";
}

// A "path_segment" function named Name whose cells are those its scenario sets ("x1", "y1",
// "x2", "y2", "TotalTime") and reads ("x", "y", "t", "length").
inline std::string PathSegmentMarkup(const std::string& name) {
  return R"(<function type="path_segment" name=")" + name +
         R"("><paramspace><paramdefs>)"
         R"(<paramdef name="x" col="0" row="0" static="yes"/>)"
         R"(<paramdef name="y" col="0" row="1" static="yes"/>)"
         R"(<paramdef name="t" col="1" row="0" static="yes"/>)"
         R"(<paramdef name="x1" col="2" row="0" static="yes"/>)"
         R"(<paramdef name="y1" col="2" row="1" static="yes"/>)"
         R"(<paramdef name="x2" col="2" row="2" static="yes"/>)"
         R"(<paramdef name="y2" col="2" row="3" static="yes"/>)"
         R"(<paramdef name="TotalTime" col="2" row="4" static="yes"/>)"
         R"(<paramdef name="length" col="2" row="5" static="yes"/>)"
         R"(</paramdefs></paramspace></function>)";
}

}  // namespace zk::test
