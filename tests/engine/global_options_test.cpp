/*
 * Tests the global options store, which keeps named values in an <options> document. Each set
 * rewrites the whole document to options.dat under the product's folder in XDG_DATA_HOME,
 * enciphered with gOptionsCryptKey as uppercase hex plus a newline. Restart destroys and recreates
 * the store, which reads the file back. The tests cover unreadable or damaged files, which give
 * empty options; damaged ones are set aside with a log line. They also cover an empty key, a
 * failed save, and calls made while no store exists.
 */
#include "engine/global_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/log.h"
#include "engine/settings.h"
#include "support/scoped_env.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class GlobalOptionsTest : public ::testing::Test {
 protected:
  // Product name and key must be set before CreateGlobalOptions: the name forms the file's folder
  // and the key deciphers it.
  void SetUp() override {
    gProductName = "OptionsTest";
    gOptionsCryptKey = "k3y0fth3opt10nsf1l3t3st5x";
    CreateGlobalOptions();
  }
  // Resets engine settings too, so the next test starts from defaults.
  void TearDown() override {
    DestroyGlobalOptions();
    ResetEngineSettings();
  }

  // The product name "OptionsTest" from SetUp is a folder in this path.
  fs::path File() const { return home_.Path() / "Pellucor" / "OptionsTest" / "options.dat"; }
  // A missing file reads as an empty string.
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
    // Destroy must come first, so the new store starts from the file alone.
    DestroyGlobalOptions();
    CreateGlobalOptions();
  }

  test::TempFolder home_;
  test::TempFolder data_;
  // Declared after the folders because members are built in order and these use the folders'
  // paths.
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  test::ScopedEnv root_{"ZIMBROK_DATA_DIR", data_.Path().string()};
};

// An option never set answers true with an empty value, and reading writes no file.
TEST_F(GlobalOptionsTest, WithoutAFileOptionsAreEmptyAndNothingIsWritten) {
  std::string value = "x";
  EXPECT_TRUE(GetGlobalOption("FullScreenMode", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(GlobalOptionsTest, SettingWritesTheEncipheredDocumentAndReadsBack) {
  // The file is the enciphered document as hex: every byte but the last is 0-9 or A-F, and the
  // last is '\n'.
  ASSERT_TRUE(SetGlobalOption("MusicVolume", "45"));
  std::string bytes = FileBytes();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\n');
  EXPECT_EQ(bytes.find_first_not_of("0123456789ABCDEF"), bytes.size() - 1);
  EXPECT_EQ(DecipherFromHex(bytes, gOptionsCryptKey),
            "<options><MusicVolume>45</MusicVolume></options>");

  // Setting again replaces the element's text; a second option follows it.
  ASSERT_TRUE(SetGlobalOption("MusicVolume", "50"));
  // A new name is appended after the existing element.
  ASSERT_TRUE(SetGlobalOption("FullScreenMode", "yes"));
  EXPECT_EQ(DecipherFromHex(FileBytes(), gOptionsCryptKey),
            "<options><MusicVolume>50</MusicVolume><FullScreenMode>yes</FullScreenMode></options>");

  Restart();
  std::string value;
  ASSERT_TRUE(GetGlobalOption("MusicVolume", value));
  EXPECT_EQ(value, "50");
  ASSERT_TRUE(GetGlobalOption("FullScreenMode", value));
  EXPECT_EQ(value, "yes");
  // An unset option still answers true with an empty value.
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
  // The set after each bad file writes a fresh document holding only SoundVolume. Nothing from the
  // bad file, such as MusicVolume, is carried over.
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

// Whatever lies where the options file should be, the game starts on the default options: a
// damaged file is kept aside (a copy, or the thing itself moved away when it is no file that
// can be read), the log says where, and the next save writes a good file in its place.
TEST_F(GlobalOptionsTest, ADamagedFileIsSetAsideWithALineInTheLog) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* problem;
    bool copied;  // the bytes were copied (else the thing was moved)
  };
  // Correctly enciphered, but its root is <settings>, so it holds no options.
  const std::string other_root =
      EncipherToHex("<settings><MusicVolume>10</MusicVolume></settings>", gOptionsCryptKey);
  const std::vector<Case> cases = {
      {"noise", [&] { WriteFile("ZZZZ not even hexadecimal\n"); }, "holds no options", true},
      {"cut short",
       [&] { WriteFile(EncipherToHex("<options><MusicVolume>", gOptionsCryptKey) + "\n"); },
       "is damaged (", true},
      {"another root", [&] { WriteFile(other_root + "\n"); }, "holds no options", true},
      {"a folder", [&] { fs::create_directories(File()); }, "is no regular file", false},
      {"a named pipe",
       [&] {
         fs::create_directories(File().parent_path());
         ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
       },
       "is no regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the whole folder also clears the .bad entry left by the previous case.
    fs::remove_all(File().parent_path());
    c.damage();
    // Only a regular file is read; a folder or pipe is checked by its kind instead.
    const std::string before = fs::is_regular_file(File()) ? FileBytes() : std::string();
    std::vector<std::string> log;
    // The sink is restored before any ASSERT below can leave the loop while it still points at the
    // local log.
    auto old_sink = SetLogSink([&](const std::string& line) { log.push_back(line); });
    Restart();
    std::string value = "x";
    EXPECT_TRUE(GetGlobalOption("MusicVolume", value));
    SetLogSink(old_sink);
    EXPECT_EQ(value, "");

    // The set-aside name is the file path with ".bad" appended.
    const fs::path aside = File().string() + ".bad";
    ASSERT_EQ(log.size(), 1u);
    // rfind at position 0 checks that the line starts with this text.
    EXPECT_EQ(log[0].rfind("the options file \"" + File().string() + "\" " + c.problem, 0), 0u)
        << log[0];
    EXPECT_NE(log[0].find("; it was set aside as \"" + aside.string() +
                          "\", and the default options are used"),
              std::string::npos)
        << log[0];
    // A readable bad file is copied byte for byte. A folder or pipe is moved away, so the .bad
    // entry exists but is not a regular file.
    if (c.copied) {
      std::ifstream in(aside, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    } else {
      EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
      EXPECT_FALSE(fs::is_regular_file(aside));
    }
    // The next save puts a good file in place; the copy stays.
    ASSERT_TRUE(SetGlobalOption("SoundVolume", "20"));
    EXPECT_EQ(DecipherFromHex(FileBytes(), gOptionsCryptKey),
              "<options><SoundVolume>20</SoundVolume></options>");
    // The saved file does not replace or remove the set-aside entry.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
  }
}

TEST_F(GlobalOptionsTest, AnEmptyKeyLeavesTheFilePlain) {
  gOptionsCryptKey.clear();
  ASSERT_TRUE(SetGlobalOption("ShowHints", "no"));
  // With an empty key the document is written as plain text plus a newline.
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
  // A folder at the file's path makes the save fail.
  fs::create_directory(File());
  EXPECT_FALSE(SetGlobalOption("MusicVolume", "80"));
  std::string value;
  ASSERT_TRUE(GetGlobalOption("MusicVolume", value));
  // The new value is kept in memory though the save failed, and the folder is left in place.
  EXPECT_EQ(value, "80");
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(GlobalOptionsTest, WithoutTheStoreNothingAnswers) {
  DestroyGlobalOptions();
  std::string value = "kept";
  // With no store, Get answers false and leaves the value untouched; Set answers false and writes
  // nothing.
  EXPECT_FALSE(GetGlobalOption("MusicVolume", value));
  EXPECT_EQ(value, "kept");
  EXPECT_FALSE(SetGlobalOption("MusicVolume", "1"));
  EXPECT_FALSE(fs::exists(File()));
}

}  // namespace
}  // namespace zk
