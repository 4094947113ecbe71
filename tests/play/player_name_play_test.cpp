// A player whose name has letters beyond ASCII, typed as the window system delivers them (UTF-8
// text-input events): the name is kept by the name field, the players' file and the high-score
// file, and every screen that shows it draws each of its letters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/storage_text.h"
#include "core/xml_text.h"
#include "play/bonus_player.h"
#include "shell/player/player_intf.h"
#include "support/glyph_check.h"
#include "widgets/text_widget.h"

namespace zk {
namespace {

// Letters of Latin-1 (e acute, o acute, u umlaut), of Latin Extended-A (L with stroke, z with
// acute) and of the Cyrillic alphabet.
const std::string kName =
    "Ren\xC3\xA9"
    "e \xC5\x81\xC3\xB3"
    "d\xC5\xBA \xD0\xA8\xD1\x83\xD1\x80\xD0\xB0 M\xC3\xBC";

class PlayerNamePlayTest : public test::BonusPlayer {
 protected:
  void SetUp() override {
    test::BonusPlayer::SetUp();
    const char* source = std::getenv("ZK_SOURCE_DIR");
    ASSERT_TRUE(source && *source);
    ASSERT_TRUE(test::LoadFontSheet(source, "data/res/fonts.xml", "font_text", font_));
  }
  void Start() {
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
  }
  void Restart() {
    FinishEngine();
    engine_ = Create<TEngine>();
    finished_ = false;
    Start();
  }
  std::string CurrentPlayer() {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile ? profile->GetName() : "";
  }
  // The text widget at Path of the top screen holds Expected (or, with Part, holds it among
  // other words), and the frame shows each of its letters as the font's glyph.
  void ExpectLetters(const std::string& path, const std::string& expected, bool part = false,
                     TPoint shift = {}) {
    ParkPointer();
    auto* text = dynamic_cast<TTextWidget*>(W(path).get());
    ASSERT_TRUE(text) << path;
    const std::string shown = Utf8EncodeText(text->GetText());
    if (part) {
      EXPECT_NE(shown.find(expected), std::string::npos) << path << ": " << shown;
    } else {
      EXPECT_EQ(shown, expected) << path;
    }
    const std::vector<std::string> faults =
        test::GlyphFaults(*text, font_, platform_->Frame().data(), 800, 600, shift);
    EXPECT_TRUE(faults.empty()) << path << ":\n" << test::JoinFaults(faults);
  }

  test::TFontSheet font_;
};

TEST_F(PlayerNamePlayTest, ANameBeyondAsciiIsKeptInThePlayersAndScoresFilesAndDrawnWhole) {
  Start();
  RunUntilTop("GS_NewUser");
  ASSERT_EQ(Top(), "GS_NewUser");
  Run(500);
  ClickWidget("edit_name");
  platform_->PushTypedText(kName);
  Run(500);
  EXPECT_EQ(W("edit_name")->GetProperty("text_utf8").ToString(), kName);
  ExpectLetters("edit_name/text", kName);
  // The caret stands right behind the last letter, with no gap.
  auto* typed = dynamic_cast<TTextWidget*>(W("edit_name/text").get());
  TRect last;
  ASSERT_TRUE(typed->GetCharRect(static_cast<int32_t>(typed->GetText().size()), last));
  EXPECT_NEAR(W("edit_name/cursor")->GetAnchorLeft(), last.Right, 2);
  SaveFrame("player_name_typed");
  ClickWidget("button_ok");
  Run(1500);
  ASSERT_EQ(Top(), "GS_Main");
  EXPECT_EQ(CurrentPlayer(), kName);
  ExpectLetters("welcome_message", kName, true);
  SaveFrame("player_name_welcome");

  // A bonus game lost by errors puts its 1000 points under the player's name.
  Ref<IParamCollection> values = Game().GetUserProfiles()->GetCurrentProfile()->GetParams();
  values->SetValue("location_state_north_america", Variant("completed"));
  values->SetValue("show_hint_error", Variant("yes"));
  ClickWidget("button_bonus");
  Run(1000);
  OpenBonusLevel("north_america");
  LoseByErrors();
  WaitForResult();
  ClickWidget("button_close");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_EQ(Rows("north_america"), (std::vector<std::string>{kName + ":1000"}));

  // After a restart the files give the name back, whole, and it is drawn whole.
  Restart();
  RunUntilMainScreen();
  Run(1500);
  EXPECT_EQ(CurrentPlayer(), kName);
  ExpectLetters("welcome_message", kName, true);
  ClickWidget("button_players");
  Run(500);
  ASSERT_EQ(Top(), "GS_UserProfiles");
  // The list draws its rows with its text child from the content box's corner; the player's is
  // the second row, after the new-player entry.
  ExpectLetters("listbox_profiles/text", kName, false, TPoint{12, 36});
  SaveFrame("player_name_list");
  ClickWidget("button_cancel");
  Run(500);
  ASSERT_EQ(Top(), "GS_Main");
  ClickWidget("button_bonus");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_EQ(Rows("north_america"), (std::vector<std::string>{kName + ":1000"}));
  ExpectLetters("level_buttons/north_america/enabled_image/highscores_grid/cell_player", kName);
  SaveFrame("player_name_scores");
}

}  // namespace
}  // namespace zk
