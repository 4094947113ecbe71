// A player who uses the keyboard: the name field, Enter and Escape in the name prompts, the
// arrows in the players' list, as the platform reports the keys.
#include <gtest/gtest.h>

#include <string>

#include "core/params.h"
#include "engine/platform/platform.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "widgets/text_widget.h"

namespace zk {
namespace {

class KeyboardPlayTest : public test::PlayTest {
 protected:
  // One key pressed and released, as the platform reports it.
  void Key(uint8_t key) {
    PlatformEvent e;
    e.kind = PlatformEventKind::KeyDown;
    e.character = key;
    platform_->PushEvent(e);
    e.kind = PlatformEventKind::KeyUp;
    platform_->PushEvent(e);
    Run(20);
  }
  std::string Name() { return W("edit_name")->GetProperty("text_utf8").ToString(); }
  std::string CurrentPlayer() {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile ? profile->GetName() : "";
  }
};

// The first player's prompt cannot be left with Escape; keys that type nothing leave the name
// as it is, the cursor keys move where the next letter goes, and Enter gives the name.
TEST_F(KeyboardPlayTest, TheFirstPlayerEditsTheNameWithKeysAndGivesItWithEnter) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  RunUntilTop("GS_NewUser");
  ASSERT_EQ(Top(), "GS_NewUser");
  Run(500);
  // Enter with nothing typed is refused with the notice, which keys do not close.
  Key(kKeyReturn);
  ASSERT_EQ(Top(), "GS_QueryNotUniqueName");
  Key(kKeyReturn);
  Key(kKeyEscape);
  EXPECT_EQ(Top(), "GS_QueryNotUniqueName");
  ClickWidget("button_ok");
  Run(100);
  ASSERT_EQ(Top(), "GS_NewUser");

  TypeText("Ad");
  for (uint8_t key : {kKeyEscape, kKeyTab, kKeyArrowUp, kKeyArrowDown, kKeyFunction, kKeyPageUp,
                      kKeyPageDown, kKeyDelete, kKeyHelp}) {
    Key(key);
    EXPECT_EQ(Top(), "GS_NewUser") << int(key);
    EXPECT_EQ(Name(), "Ad") << int(key);
  }
  struct Step {
    uint8_t key;
    const char* typed;
    const char* name;
  } steps[] = {
      {kKeyHome, "Z", "ZAd"},          {kKeyEnd, "a", "ZAda"},   {kKeyArrowLeft, "r", "ZAdra"},
      {kKeyArrowRight, "n", "ZAdran"}, {kKeyHome, "", "ZAdran"}, {kKeyArrowRight, "", "ZAdran"},
      {kKeyBackspace, "", "Adran"},
  };
  for (const Step& s : steps) {
    Key(s.key);
    TypeText(s.typed);
    EXPECT_EQ(Name(), s.name) << int(s.key);
  }
  Key(kKeyReturn);
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
  EXPECT_EQ(CurrentPlayer(), "Adran");
}

// In the players' list the arrows move the choice; choosing the new-player entry opens the
// prompt, which Escape closes without a player and Enter closes with one.
TEST_F(KeyboardPlayTest, ThePlayersListFollowsTheArrowsAndItsPromptEnterAndEscape) {
  StartWithPlayer("Ada");
  Game().GetUserProfiles()->GetOrCreateProfile("Bob");
  RunUntilMainScreen();
  Run(1500);
  auto open_players = [&] {
    ClickWidget("button_players");
    RunUntilTop("GS_UserProfiles");
  };
  open_players();
  ASSERT_EQ(Top(), "GS_UserProfiles");
  // Ada is chosen: down to Bob and not beyond, then up past Ada to the new-player entry.
  for (uint8_t key : {kKeyArrowDown, kKeyArrowDown, kKeyArrowUp}) {
    Key(key);
    EXPECT_EQ(Top(), "GS_UserProfiles") << int(key);
  }
  Key(kKeyArrowUp);
  ASSERT_EQ(Top(), "GS_NewUser");
  TypeText("Cy");
  Key(kKeyEscape);
  ASSERT_EQ(Top(), "GS_UserProfiles");
  EXPECT_EQ(Game().GetUserProfiles()->GetCount(), 2);
  // End chooses the last player, whom OK makes current.
  Key(kKeyEnd);
  EXPECT_EQ(Top(), "GS_UserProfiles");
  ClickWidget("button_ok");
  Run(500);
  ASSERT_EQ(Top(), "GS_Main");
  EXPECT_EQ(CurrentPlayer(), "Bob");

  open_players();
  ASSERT_EQ(Top(), "GS_UserProfiles");
  Key(kKeyHome);
  ASSERT_EQ(Top(), "GS_NewUser");
  EXPECT_EQ(Name(), "");
  TypeText("Cy");
  Key(kKeyReturn);
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
  EXPECT_EQ(CurrentPlayer(), "Cy");
  EXPECT_EQ(Game().GetUserProfiles()->GetCount(), 3);
}

// A name as long as the field takes, of its widest letters, is shown whole, with the cursor
// behind it inside the field, in both prompts.
TEST_F(KeyboardPlayTest, AFullNameOfWideLettersFitsItsField) {
  StartWithPlayer("Ada");
  RunUntilMainScreen();
  Run(1500);
  for (const char* screen : {"GS_NewUser", "GS_SubmitScore"}) {
    Ref<IParamCollection> params = CreateParamCollection();
    ASSERT_TRUE(Game().ShowGameScreen(screen, params.get()));
    RunUntilTop(screen);
    Run(500);
    TypeText(std::string(21, 'W'));
    EXPECT_EQ(Name(), std::string(20, 'W')) << screen;
    auto* text = dynamic_cast<TTextWidget*>(W("edit_name/text").get());
    ASSERT_TRUE(text);
    EXPECT_LE(text->GetTextWidth(text->GetText()), W("edit_name/text")->GetWidth()) << screen;
    Ref<IWidget> cursor = W("edit_name/cursor");
    EXPECT_TRUE(cursor->GetVisible()) << screen;
    EXPECT_LE(cursor->GetAnchorLeft() + cursor->GetWidth(), W("edit_name/field")->GetWidth())
        << screen;
    Key(kKeyEscape);
    ASSERT_EQ(Top(), "GS_Main");
  }
}

// The volumes follow the arrows, Home and End of the focused track bar, Tab moves between the
// two, and Escape closes the options; in a game, Escape closes the pause menu and play goes on.
TEST_F(KeyboardPlayTest, OptionsAndThePauseMenuByKeyboard) {
  StartWithPlayer("Ada");
  RunUntilMainScreen();
  Run(1500);
  auto option = [&](const char* name) { return engine_->GetOption(name).ToString(); };
  ClickWidget("button_options");
  RunUntilTop("GS_Options");
  ASSERT_EQ(Top(), "GS_Options");
  ASSERT_EQ(option("SoundVolume"), "70");
  ASSERT_EQ(option("MusicVolume"), "30");
  struct Step {
    uint8_t key;
    const char* sound;
    const char* music;
  } steps[] = {
      {kKeyArrowRight, "71", "30"}, {kKeyArrowLeft, "70", "30"}, {kKeyArrowLeft, "69", "30"},
      {kKeyArrowUp, "69", "30"},    {kKeyTab, "69", "30"},       {kKeyHome, "69", "0"},
      {kKeyArrowLeft, "69", "0"},   {kKeyEnd, "69", "100"},      {kKeyTab, "69", "100"},
      {kKeyEnd, "100", "100"},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(option("SoundVolume"), s.sound) << int(s.key);
    EXPECT_EQ(option("MusicVolume"), s.music) << int(s.key);
  }
  Key(kKeyEscape);
  EXPECT_EQ(Top(), "GS_Main");

  ClickWidget("button_mosaic");
  RunUntilTop("GS_GameMosaic");
  ASSERT_EQ(Top(), "GS_GameMosaic");
  Run(4000);
  if (Top() != "GS_GameMosaic") {  // the rules shown at the first game
    ClickWidget("button_close");
    Run(500);
  }
  ASSERT_EQ(Top(), "GS_GameMosaic");
  ClickWidget("button_menu");
  Run(500);
  ASSERT_EQ(Top(), "GS_MiniMenuBrief");
  Key(kKeyReturn);
  Key(kKeyTab);
  EXPECT_EQ(Top(), "GS_MiniMenuBrief");
  Key(kKeyEscape);
  EXPECT_EQ(Top(), "GS_GameMosaic");
  // Escape in the game itself does nothing.
  Key(kKeyEscape);
  EXPECT_EQ(Top(), "GS_GameMosaic");
}

// Escape while the sound slider is held closes the options; the release then lands on the
// screen beneath. Opened again, the options' slider moves only when it is pressed again, not
// when the pointer merely passes over the bar.
TEST_F(KeyboardPlayTest, ASliderHeldWhenEscapeClosesTheOptionsIsLetGo) {
  StartWithPlayer("Ada");
  RunUntilMainScreen();
  Run(1500);
  auto sound = [&] { return engine_->GetOption("SoundVolume").ToString(); };
  ClickWidget("button_options");
  RunUntilTop("GS_Options");
  ASSERT_EQ(Top(), "GS_Options");
  const TPoint slider = CentreOf(W("trackbar_soundvolume/image_slider").get());
  const TPoint bar_start = Corner(W("trackbar_soundvolume").get());
  platform_->SetMouse(slider.X, slider.Y);
  Run(20);
  Mouse(PlatformEventKind::MouseDown, slider);
  MoveTo(slider, {slider.X + 20, slider.Y}, true);
  const std::string held = sound();
  EXPECT_NE(held, "70");
  Key(kKeyEscape);
  ASSERT_EQ(Top(), "GS_Main");
  Mouse(PlatformEventKind::MouseUp, {slider.X + 20, slider.Y});
  ClickWidget("button_options");
  RunUntilTop("GS_Options");
  ASSERT_EQ(Top(), "GS_Options");
  EXPECT_FALSE(W("trackbar_soundvolume/image_slider/image_sliderselected")->GetVisible());
  MoveTo({slider.X + 20, slider.Y}, {bar_start.X + 4, slider.Y});
  EXPECT_EQ(sound(), held);
  // A press on the slider drags it again.
  Drag(CentreOf(W("trackbar_soundvolume/image_slider").get()), {bar_start.X, slider.Y});
  EXPECT_EQ(sound(), "0");
}

}  // namespace
}  // namespace zk
