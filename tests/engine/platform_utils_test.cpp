/*
 * Tests platform helpers. These cover line-end normalisation and the text-file save and load built
 * on it, thousands formatting with an explicit or language-supplied separator, and inclusive
 * rectangle hit tests. They also cover where the user data folder is placed and how it is made,
 * and a per-folder lock. The folder tests point the data root and XDG_DATA_HOME or HOME at
 * temporary folders through scoped environment variables. They reset engine settings after each
 * test and restore the working directory where they change it.
 */
#include "engine/platform/platform_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/file_lookup.h"
#include "core/languages.h"
#include "engine/settings.h"
#include "support/scoped_env.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every CR LF pair and every lone CR becomes LF, and non-empty text gains a final LF if it lacks
// one. For example, "a\r\r\nb" is a lone CR then a CR LF pair, giving "a\n\nb\n".
TEST(PlatformUtilsTest, LineEndsBecomeLineFeeds) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a", "a\n"},
      {"a\n", "a\n"},
      {"a\r\nb", "a\nb\n"},
      {"a\rb\r", "a\nb\n"},
      {"a\r\r\nb", "a\n\nb\n"},
      {"a\n\r", "a\n\n"},
      {"\n\n", "\n\n"},
      {"\r\n", "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeLineEnds(c.in), c.out) << c.in;
}

TEST(PlatformUtilsTest, TextFilesRoundTripWithLineFeeds) {
  TempFolder dir;
  std::string path = dir.Slash() + "notes.txt";
  // Saving normalises first, so the bytes on disk are already LF-only with a final LF.
  ASSERT_TRUE(SaveTextFileLines("one\rtwo\r\nthree", path));
  EXPECT_EQ(ReadBytes(path), "one\ntwo\nthree\n");
  EXPECT_EQ(LoadTextFileLines(path), "one\ntwo\nthree\n");

  // A file written elsewhere with carriage returns reads with line feeds.
  WriteBytes(dir.Path() / "mac.txt", "x\ry");
  EXPECT_EQ(LoadTextFileLines(dir.Slash() + "mac.txt"), "x\ny\n");
  // A missing file loads as an empty string, not as an error.
  EXPECT_EQ(LoadTextFileLines(dir.Slash() + "missing.txt"), "");
}

TEST(PlatformUtilsTest, ReplacingSaveKeepsOldFileOnFailureAndLeavesNoTemporaryFile) {
  TempFolder dir;
  std::string path = dir.Slash() + "a.dat";
  WriteBytes(path, "old");
  ASSERT_TRUE(SaveTextFileLines("new", path));
  EXPECT_EQ(ReadBytes(path), "new\n");

  // A folder in the way cannot be replaced by a file.
  fs::create_directory(dir.Path() / "taken");
  // The save fails and leaves the folder in place when a folder occupies the target path.
  EXPECT_FALSE(SaveTextFileLines("x", dir.Slash() + "taken"));
  EXPECT_TRUE(fs::is_directory(dir.Path() / "taken"));
  // Nor can a file be written into a folder that does not exist.
  EXPECT_FALSE(SaveTextFileLines("x", dir.Slash() + "nowhere/b.txt"));

  int entries = 0;
  for (auto& e : fs::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  // Only the two entries this test made may remain; any temporary file from the failed saves would
  // raise the count.
  EXPECT_EQ(entries, 2);  // a.dat and taken: no temporary file left behind
}

// Digits are grouped in threes from the right, with the separator copied as given, even
// multi-byte, and the minus sign kept outside the groups. INT32_MIN formats correctly even though
// its magnitude exceeds INT32_MAX.
TEST(PlatformUtilsTest, FormatThousands) {
  struct Case {
    int32_t value;
    const char* sep;
    const char* out;
  } cases[] = {
      {0, ",", "0"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {-1000, ",", "-1,000"},
      {-999, ",", "-999"},
      {100000, ",", "100,000"},
      {1234567, ",", "1,234,567"},
      {1234567, "", "1234567"},
      {1234567, "'\xC2\xA0",
       "1'\xC2\xA0"
       "234'\xC2\xA0"
       "567"},
      {INT32_MAX, ".", "2.147.483.647"},
      {INT32_MIN, ",", "-2,147,483,648"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value, c.sep), c.out) << c.value;
}

TEST(PlatformUtilsTest, FormatThousandsTakesTheLanguagesSeparator) {
  ResetMultiLanguages();
  // Without an argument, the separator comes from the language string thousand_separator; with no
  // language loaded, none is inserted.
  EXPECT_EQ(FormatThousands(-1234567), "-1234567");  // no language loaded: no separator
  SetLanguageString("thousand_separator", ",");
  EXPECT_EQ(FormatThousands(-1234567), "-1,234,567");
  EXPECT_EQ(FormatThousands(999), "999");
  // The language state is reset again so the string set here does not reach other tests.
  ResetMultiLanguages();
}

TEST(PlatformUtilsTest, RectContainsPointIncludesAllFourEdges) {
  const TRect r{0, 0, 10, 10};
  struct Case {
    int x, y;
    bool in;
  } cases[] = {{0, 0, true},    {10, 10, true}, {10, 0, true},  {0, 10, true}, {5, 5, true},
               {11, 10, false}, {-1, 5, false}, {5, -1, false}, {5, 11, false}};
  // Both the right and bottom edges count as inside, so {0, 0, 10, 10} covers 11 × 11 points.
  for (const Case& c : cases) EXPECT_EQ(RectContainsPoint(r, c.x, c.y), c.in) << c.x << "," << c.y;
  // An inverted rectangle holds nothing.
  EXPECT_FALSE(RectContainsPoint(TRect{10, 10, 0, 0}, 5, 5));
}

class UserFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetEngineSettings(); }
  TempFolder home_;
  TempFolder data_root_;
  // Declared after data_root_, so the temporary folder exists before its path goes into
  // ZIMBROK_DATA_DIR.
  ScopedEnv data_dir_{"ZIMBROK_DATA_DIR", data_root_.Path().string()};
};

TEST_F(UserFolderTest, ApplicationPathIsTheDataRootWithSlash) {
  EXPECT_EQ(GetApplicationPath(), data_root_.Slash());
}

TEST_F(UserFolderTest, StartUpEntersTheDataRootAndSelectsTheDefaultLanguage) {
  fs::create_directories(data_root_.Path() / "data" / "lang");
  WriteBytes(data_root_.Path() / "data" / "lang" / "default.lng",
             R"(<language id="en" name="English"><strings>)"
             R"(<string name="thousand_separator">,</string></strings></language>)");
  std::string old_cwd = fs::current_path().string();
  ResetMultiLanguages();
  InitPlatformUtilities();
  // Start-up makes the data root the working directory and loads the default language file written
  // above, so the separator becomes ",".
  EXPECT_EQ(fs::current_path(), fs::canonical(data_root_.Path()));
  EXPECT_EQ(ArchiveSuffix(), ".sgd");
  EXPECT_EQ(DefaultLanguageFile(), "lang\\default.lng");
  EXPECT_EQ(FormatThousands(1234567), "1,234,567");
  ResetMultiLanguages();
  SetArchiveSuffix(".zip");
  // The working directory is restored so later tests do not run inside the temporary data root.
  fs::current_path(old_cwd);
}

TEST_F(UserFolderTest, UserFolderIsMakerThenProductUnderXdgDataHome) {
  ScopedEnv xdg("XDG_DATA_HOME", home_.Slash() + "xdg");
  gProductName = "Tested";
  // The folder is XDG_DATA_HOME, then the maker's folder, then gProductName, with a trailing
  // slash; GetUserDataPath also creates it.
  std::string expected = home_.Slash() + "xdg/Pellucor/Tested/";
  EXPECT_EQ(GetUserDataPath(), expected);
  EXPECT_TRUE(fs::is_directory(expected));

  ASSERT_TRUE(SaveUserTextFile("a\r\nb", "t.txt"));
  EXPECT_EQ(ReadBytes(expected + "t.txt"), "a\nb\n");
  EXPECT_EQ(LoadUserTextFile("t.txt"), "a\nb\n");
}

TEST_F(UserFolderTest, WithoutXdgTheHomeFolderIsUsed) {
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", home_.Path().string());
  // Without XDG_DATA_HOME, the folder goes under HOME/.local/share.
  EXPECT_EQ(GetUserDataPath(), home_.Slash() + ".local/share/Pellucor/Product/");
}

TEST_F(UserFolderTest, FallsBackWhenAFolderCannotBeMade) {
  ScopedEnv xdg("XDG_DATA_HOME", home_.Path().string());
  std::string problem;
  // A file named like the maker's folder: the user data folder itself is the answer, but the
  // program's own folder cannot be had.
  WriteBytes(home_.Path() / "Pellucor", "");
  // GetUserDataPath then answers with the XDG folder itself, while MakeUserDataFolder returns ""
  // and names the folder it failed on.
  EXPECT_EQ(GetUserDataPath(), home_.Slash());
  EXPECT_EQ(MakeUserDataFolder(problem), "");
  EXPECT_EQ(problem, "the folder \"" + home_.Slash() + "Pellucor\" cannot be made");
  fs::remove(home_.Path() / "Pellucor");
  fs::create_directory(home_.Path() / "Pellucor");
  WriteBytes(home_.Path() / "Pellucor" / "Product", "");
  EXPECT_EQ(GetUserDataPath(), home_.Slash());
  EXPECT_EQ(MakeUserDataFolder(problem), "");
  EXPECT_EQ(problem, "the folder \"" + home_.Slash() + "Pellucor/Product\" cannot be made");
  fs::remove(home_.Path() / "Pellucor" / "Product");
  // Once the blocking file is gone, the folder is made and problem is cleared.
  EXPECT_EQ(MakeUserDataFolder(problem), home_.Slash() + "Pellucor/Product/");
  EXPECT_EQ(problem, "");
}

// A user data folder that cannot exist is never replaced by the data root: there is no user
// folder, nothing is saved and nothing read, and the program is told which folder failed.
TEST_F(UserFolderTest, WithoutAUserFolderNothingIsWrittenIntoTheDataRoot) {
  // /dev/null is not a folder, so nothing can be created beneath it.
  ScopedEnv bad("XDG_DATA_HOME", "/dev/null/x");
  // The program runs in its data root.
  struct Back {
    fs::path old = fs::current_path();
    ~Back() { fs::current_path(old); }
  } back;
  fs::current_path(data_root_.Path());
  WriteBytes(data_root_.Path() / "t.txt", "the data root's\n");
  EXPECT_EQ(GetUserDataPath(), "");
  std::string problem;
  EXPECT_EQ(MakeUserDataFolder(problem), "");
  // rfind at position 0 is a prefix test; the text in parentheses after the prefix varies, so it
  // is not compared.
  EXPECT_EQ(problem.rfind("the folder \"/dev/null/x\" cannot be made (", 0), 0u) << problem;
  EXPECT_FALSE(SaveUserTextFile("x", "u.txt"));
  // Loading does not fall back to the same-named file in the working directory.
  EXPECT_EQ(LoadUserTextFile("t.txt"), "");
  EXPECT_FALSE(fs::exists(data_root_.Path() / "u.txt"));
  EXPECT_EQ(ReadBytes(data_root_.Path() / "t.txt"), "the data root's\n");
}

// The lock of a user folder is held by one holder at a time, also within one process, and is
// free again once its holder has gone.
TEST_F(UserFolderTest, OneLockPerUserFolder) {
  std::string problem;
  using R = TUserFolderLock::TResult;
  {
    // The three locks live in this block, so their destructors release them before again tries.
    TUserFolderLock first, second, elsewhere;
    EXPECT_EQ(first.Acquire(home_.Path().string(), problem), R::Locked);
    // A second holder in the same process is refused as InUse, while a lock on another folder is
    // independent.
    EXPECT_EQ(second.Acquire(home_.Path().string(), problem), R::InUse);
    EXPECT_EQ(elsewhere.Acquire(data_root_.Path().string(), problem), R::Locked);
  }
  TUserFolderLock again;
  EXPECT_EQ(again.Acquire(home_.Path().string(), problem), R::Locked);
  TUserFolderLock nowhere;
  // When the lock file cannot be created, the result is Failed, and problem names the file
  // running.lock inside the folder.
  EXPECT_EQ(nowhere.Acquire("/dev/null/x", problem), R::Failed);
  EXPECT_EQ(problem.rfind("the file \"/dev/null/x/running.lock\" cannot be made (", 0), 0u)
      << problem;
}

}  // namespace
}  // namespace zk
