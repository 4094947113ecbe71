#include "engine/global_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cipher.h"
#include "engine/settings.h"
#include "support/scoped_env.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class GlobalOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gProductName = "OptionsTest";
    gOptionsCryptKey = "k3y0fth3opt10nsf1l3t3st5x";
    CreateGlobalOptions();
  }
  void TearDown() override {
    DestroyGlobalOptions();
    ResetEngineSettings();
  }

  fs::path File() const { return home_.Path() / "Pellucor" / "OptionsTest" / "options.dat"; }
  std::string FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteFile(const std::string& bytes) {
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  // A fresh store, as at the next start of the program.
  void Restart() {
    DestroyGlobalOptions();
    CreateGlobalOptions();
  }

  test::TempFolder home_;
  test::TempFolder data_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  test::ScopedEnv root_{"ZIMBROK_DATA_DIR", data_.Path().string()};
};

TEST_F(GlobalOptionsTest, WithoutAFileOptionsAreEmptyAndNothingIsWritten) {
  std::string value = "x";
  EXPECT_TRUE(GetGlobalOption("FullScreenMode", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(GlobalOptionsTest, SettingWritesTheEncipheredDocumentAndReadsBack) {
  ASSERT_TRUE(SetGlobalOption("MusicVolume", "45"));
  std::string bytes = FileBytes();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\n');
  EXPECT_EQ(bytes.find_first_not_of("0123456789ABCDEF"), bytes.size() - 1);
  EXPECT_EQ(DecipherFromHex(bytes, gOptionsCryptKey),
            "<options><MusicVolume>45</MusicVolume></options>");

  // Setting again replaces the element's text; a second option follows it.
  ASSERT_TRUE(SetGlobalOption("MusicVolume", "50"));
  ASSERT_TRUE(SetGlobalOption("FullScreenMode", "yes"));
  EXPECT_EQ(DecipherFromHex(FileBytes(), gOptionsCryptKey),
            "<options><MusicVolume>50</MusicVolume><FullScreenMode>yes</FullScreenMode></options>");

  Restart();
  std::string value;
  ASSERT_TRUE(GetGlobalOption("MusicVolume", value));
  EXPECT_EQ(value, "50");
  ASSERT_TRUE(GetGlobalOption("FullScreenMode", value));
  EXPECT_EQ(value, "yes");
  ASSERT_TRUE(GetGlobalOption("ShowHints", value));
  EXPECT_EQ(value, "");
}

TEST_F(GlobalOptionsTest, UnreadableFilesGiveEmptyOptionsAndAreReplacedOnTheNextSet) {
  const std::string doc = "<options><MusicVolume>10</MusicVolume></options>";
  const std::string cases[] = {
      EncipherToHex(doc, "an0th3rk3y0fth3sam3l3ngth") + "\n",  // another key
      doc + "\n",                                              // not enciphered
      "0123456789ABCDEFFEDCBA98765432\n",                      // no document inside
      "ZZZZ not even hexadecimal\n",
      EncipherToHex("<options><MusicVolume>", gOptionsCryptKey) + "\n",  // cut short
      "",
  };
  for (const std::string& bytes : cases) {
    WriteFile(bytes);
    Restart();
    std::string value = "x";
    EXPECT_TRUE(GetGlobalOption("MusicVolume", value)) << bytes;
    EXPECT_EQ(value, "") << bytes;
    ASSERT_TRUE(SetGlobalOption("SoundVolume", "20"));
    EXPECT_EQ(DecipherFromHex(FileBytes(), gOptionsCryptKey),
              "<options><SoundVolume>20</SoundVolume></options>");
  }
}

TEST_F(GlobalOptionsTest, AnEmptyKeyLeavesTheFilePlain) {
  gOptionsCryptKey.clear();
  ASSERT_TRUE(SetGlobalOption("ShowHints", "no"));
  EXPECT_EQ(FileBytes(), "<options><ShowHints>no</ShowHints></options>\n");
  Restart();
  std::string value;
  ASSERT_TRUE(GetGlobalOption("ShowHints", value));
  EXPECT_EQ(value, "no");
}

TEST_F(GlobalOptionsTest, AFailedSaveAnswersFalseAndKeepsTheValueInMemory) {
  ASSERT_TRUE(SetGlobalOption("MusicVolume", "30"));
  // A folder where the file should be: the file cannot be replaced.
  fs::remove(File());
  fs::create_directory(File());
  EXPECT_FALSE(SetGlobalOption("MusicVolume", "80"));
  std::string value;
  ASSERT_TRUE(GetGlobalOption("MusicVolume", value));
  EXPECT_EQ(value, "80");
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(GlobalOptionsTest, WithoutTheStoreNothingAnswers) {
  DestroyGlobalOptions();
  std::string value = "kept";
  EXPECT_FALSE(GetGlobalOption("MusicVolume", value));
  EXPECT_EQ(value, "kept");
  EXPECT_FALSE(SetGlobalOption("MusicVolume", "1"));
  EXPECT_FALSE(fs::exists(File()));
}

}  // namespace
}  // namespace zk
