// A player file that cannot be written: the player is told once on screen, standard error and
// the log name the file each time, and the old file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/global_options.h"
#include "engine/platform/platform_utils.h"
#include "play/play_fixture.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class SaveFailurePlayTest : public test::PlayTest {
 protected:
  void SetUp() override {
    test::PlayTest::SetUp();
    old_sink_ = SetLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    SetLogSink(old_sink_);
    test::PlayTest::TearDown();
  }
  // The lines of the log that name Path as a file that could not be written.
  int UnwrittenLines(const std::string& path) {
    int n = 0;
    for (const std::string& line : log_) {
      if (line.rfind("the player file \"" + path + "\" cannot be written (", 0) == 0 &&
          line.find("); the old file is kept") != std::string::npos)
        ++n;
    }
    return n;
  }

  std::vector<std::string> log_;
  std::function<void(const std::string&)> old_sink_;
};

TEST_F(SaveFailurePlayTest, AFailedSaveIsToldOnceOnScreenAndNamedInTheLog) {
  StartWithPlayer("Ada");
  RunUntilMainScreen();
  // Something the save cannot replace stands where the players' file goes.
  const std::string users = engine_->GetUserDataPath() + gUsersFileName;
  fs::remove_all(users);
  fs::create_directory(users);
  std::ofstream(users + "/kept") << "old";
  IUserProfileCollection* profiles = Game().GetUserProfiles();
  EXPECT_FALSE(profiles->SaveUserProfiles(engine_.get()));
  EXPECT_EQ(UnwrittenLines(users), 1) << (log_.empty() ? "" : log_.back());
  Run(500);
  ASSERT_EQ(Top(), "GS_SaveFailed");
  ExpectDrawn("GS_SaveFailed");
  EXPECT_EQ(TopScreen()->GetWindow()->FindWidget("file")->GetProperty("text_utf8").ToString(),
            users);
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");

  // Once in a run on screen; every time in the log.
  EXPECT_FALSE(profiles->SaveUserProfiles(engine_.get()));
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
  EXPECT_EQ(UnwrittenLines(users), 2);
  EXPECT_TRUE(fs::is_directory(users));
  EXPECT_TRUE(fs::exists(users + "/kept"));

  // Once the way is free again the save works, and says nothing.
  fs::remove_all(users);
  EXPECT_TRUE(profiles->SaveUserProfiles(engine_.get()));
  EXPECT_EQ(UnwrittenLines(users), 2);
}

// The options cannot be saved from the very start (the disk is full, say): the player is told
// when the loading has ended, and the OK leads on to the main screen as on any other day.
TEST_F(SaveFailurePlayTest, AFailureDuringTheStartIsToldAndTheGameGoesOn) {
  std::string unused;
  GetGlobalOption("SoundVolume", unused);
  const std::string options = GetUserDataPath() + "options.dat";
  fs::create_directory(options);
  std::ofstream(options + "/kept") << "old";
  StartWithPlayer("Ada");
  RunUntilTop("GS_SaveFailed");
  ASSERT_EQ(Top(), "GS_SaveFailed");
  EXPECT_EQ(W("file")->GetProperty("text_utf8").ToString(), options);
  ClickWidget("button_ok");
  RunUntilMainScreen();
  EXPECT_GE(UnwrittenLines(options), 1);
  EXPECT_TRUE(fs::exists(options + "/kept"));
}

}  // namespace
}  // namespace zk
