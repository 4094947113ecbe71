#include "core/languages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/named_object.h"

namespace zk {
namespace {

std::string SourceDir() {
  const char* dir = std::getenv("ZK_SOURCE_DIR");
  return dir ? dir : ".";
}

// A manager holding the texts of one language document.
void LoadTexts(TMultiLanguages& ml, const std::string& xml) {
  ASSERT_TRUE(ml.LoadLanguageStrings(LoadHierStorageFromText(xml).get()));
}

TEST(LanguagesTest, TranslateText) {
  TMultiLanguages ml;
  LoadTexts(ml, R"(<l id="t" name="Test"><strings>)"
                R"(<string name="a">A</string><string name="b">B</string>)"
                R"(<string name="nested">[%a%|%B%]</string>)"
                R"(<string name="pct">100%%</string>)"
                R"(<string name=" a">spaced</string>)"
                R"(</strings></l>)");
  struct Case {
    const char* source;
    const char* result;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"%a%", "A"},
      {"%A%", "A"},  // keys ignore ASCII case
      {"x%a%y%b%z", "xAyBz"},
      {"%a%%b%", "AB"},  // back to back
      {"%%", "%"},
      {"50%% off", "50% off"},
      {"%%%", "%%"},  // three in a row: "%%" then a lone "%"
      {"lone % sign", "lone % sign"},
      {"%a% and 5%", "A and 5%"},
      {"%missing%!", "!"},
      {"% a%", "spaced"},  // keys are not trimmed
      {"% b%", ""},
      {"%nested%", "[A|B]"},  // texts refer to other keys
      {"%pct%", "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(ml.TranslateText(c.source), c.result) << c.source;
}

TEST(LanguagesTest, RuntimeValues) {
  TMultiLanguages ml;
  LoadTexts(ml, R"(<l><strings><string name="username">from file</string>)"
                R"(<string name="welcome">Hi %username%!</string></strings></l>)");
  EXPECT_EQ(ml.TranslateText("%welcome%"), "Hi from file!");
  ml.SetLanguageString("Username", "Ann");
  EXPECT_EQ(ml.TranslateText("%Username%"), "Ann");
  ml.SetLanguageString("username", "Bob %welcome%");  // replaces "Username"; never expanded
  EXPECT_EQ(ml.FindRuntimeString("Username"), -1);
  EXPECT_EQ(ml.FindRuntimeString("username"), 0);
  EXPECT_EQ(ml.TranslateText("%welcome%"), "Hi Bob %welcome%!");
  // Run-time keys match with letter case counting: this one falls back to the strings.
  EXPECT_EQ(ml.TranslateText("%Username%"), "from file");
}

TEST(LanguagesTest, SelfReferenceStopsAtDepth16) {
  TMultiLanguages ml;
  LoadTexts(ml, R"(<l><strings><string name="loop">x%loop%</string>)"
                R"(<string name="ping">p%pong%</string><string name="pong">o%ping%</string>)"
                R"(</strings></l>)");
  // The top text and 16 expansions below it; the last text is inserted as it is.
  EXPECT_EQ(ml.TranslateText("%loop%"), std::string(17, 'x') + "%loop%");
  const std::string pingpong = ml.TranslateText("%ping%");
  EXPECT_EQ(pingpong.size(), 17u + 6u);
  EXPECT_EQ(pingpong.substr(0, 4), "popo");
}

TEST(LanguagesTest, TextsReferringToThemselvesManyTimesEnd) {
  TMultiLanguages ml;
  LoadTexts(ml, R"(<l><strings><string name="k">%k%%k%%k%%k%</string></strings></l>)");
  // Four references per level would mean 4^16 texts; the work stops after 4096 of them.
  const std::string text = ml.TranslateText("%k%");
  EXPECT_LT(text.size(), 4u * 4096u * 16u);
  EXPECT_NE(text.find("%k%"), std::string::npos);
}

TEST(LanguagesTest, LoadingStrings) {
  TMultiLanguages ml;
  LoadTexts(ml, R"(<lang id="xx" name="X"><strings><string name="k">one</string>)"
                R"(<string name="K">two</string><string name="">ignored</string>)"
                R"(<string>ignored</string></strings><strings><string name="s">second</string>)"
                R"(</strings></lang>)");
  EXPECT_EQ(ml.LanguageId(), "xx");
  EXPECT_EQ(ml.LanguageName(), "X");
  EXPECT_EQ(ml.StringCount(), 1);
  EXPECT_EQ(ml.GetLanguageText("k", "-"), "two");
  EXPECT_EQ(ml.GetLanguageText("s", "-"), "-");  // only the first "strings" counts

  // A file without "strings" changes only the id and the name.
  EXPECT_FALSE(ml.LoadLanguageStrings(LoadHierStorageFromText(R"(<l id="yy" name="Y"/>)").get()));
  EXPECT_EQ(ml.LanguageId(), "yy");
  EXPECT_EQ(ml.LanguageName(), "Y");
  EXPECT_EQ(ml.GetLanguageText("k", "-"), "two");
}

// The sample game's language files.
class LanguageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLanguageRoot(SourceDir() + "/data");
    ResetMultiLanguages();
  }
  void TearDown() override {
    ResetMultiLanguages();
    SetLanguageRoot("data/");
  }
};

TEST_F(LanguageFilesTest, WelcomeFromTheDefaultFileAndTheSelectedLanguage) {
  EXPECT_EQ(DefaultLanguageFile(), "lang\\default.lng");
  // Start-up selects the empty id: the default file's texts alone.
  ASSERT_TRUE(SelectLanguage(""));
  EXPECT_EQ(MultiLanguages().LanguageId(), "en");
  SetLanguageString("username", "Ann");
  std::string text;
  AssignTranslated(text, "%welcome%");
  EXPECT_EQ(text, "Welcome, Ann!");
  AssignTranslated(text, "1%thousand_separator%000");
  EXPECT_EQ(text, "1000");  // the sample data writes points as plain digits

  // The other language overrides "welcome" and keeps the default file's other texts.
  ASSERT_TRUE(SelectLanguage("de"));
  EXPECT_EQ(MultiLanguages().LanguageId(), "de");
  AssignTranslated(text, "%welcome% %CreateNewUser%");
  EXPECT_EQ(text, "Grüß dich, Ann! <New player>");

  // Translated attributes: keys expanded, then decoded from UTF-8.
  Ref<IHierStorage> node = LoadHierStorageFromText(R"(<w text="%welcome%"/>)");
  EXPECT_EQ(ReadTranslatedAttr(node.get(), "text"), u"Grüß dich, Ann!");
  EXPECT_EQ(ReadTranslatedAttr(node.get(), "missing", "%%%title_round%"), u"%Round");

  // An unknown language leaves the default texts.
  EXPECT_TRUE(SelectLanguage("nowhere"));
  AssignTranslated(text, "%welcome%");
  EXPECT_EQ(text, "Welcome, Ann!");
}

TEST_F(LanguageFilesTest, NoFilesNoTexts) {
  SetLanguageRoot(SourceDir() + "/no_such_folder");
  EXPECT_FALSE(SelectLanguage(""));
  SetLanguageString("username", "Ann");
  std::string text;
  AssignTranslated(text, "[%welcome%|%username%]");
  EXPECT_EQ(text, "[|Ann]");
}

TEST_F(LanguageFilesTest, ScanLanguageFiles) {
  TMultiLanguages& ml = MultiLanguages();
  std::vector<std::string> offered;
  ml.ScanLanguageFiles([&](const std::string& file, const TLanguages&) {
    offered.push_back(file);
    return false;
  });
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(ml.Languages().GetCount(), 0);

  ml.ScanLanguageFiles();
  ASSERT_EQ(ml.Languages().GetCount(), 1);
  const TLanguage* de = ml.Languages().ItemByName("DE");
  ASSERT_TRUE(de);
  EXPECT_EQ(de->DisplayName(), "German - Deutsch");
  EXPECT_EQ(de->file_name, offered[0]);
  // Scanning again keeps the first entry of each id.
  ml.ScanLanguageFiles();
  EXPECT_EQ(ml.Languages().GetCount(), 1);

  // A known language is read from its entry's file.
  ASSERT_TRUE(ml.SelectLanguage("de"));
  EXPECT_EQ(ml.LanguageName(), "German");
}

// A language file named only ".lng" is the file that the empty id names.
TEST_F(LanguageFilesTest, FileNamedOnlyByItsEnding) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("zk_lng_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "lang");
  fs::create_directories(root / "Languages");
  std::ofstream(root / "lang" / "default.lng")
      << R"(<l id="en" name="English"><strings><string name="k">default</string></strings></l>)";
  std::ofstream(root / "Languages" / ".lng")
      << R"(<l id="zz" name="Zed"><strings><string name="k">zed</string></strings></l>)";
  std::ofstream(root / "Languages" / "notes.txt") << R"(<l id="tx" name="Text"/>)";
  SetLanguageRoot(root.string());

  TMultiLanguages& ml = MultiLanguages();
  ml.ScanLanguageFiles();
  ASSERT_EQ(ml.Languages().GetCount(), 1);
  EXPECT_EQ(ml.Languages().ItemByName("zz")->name, "Zed");
  // Selecting the empty id reads that file after the default one.
  ASSERT_TRUE(ml.SelectLanguage(""));
  EXPECT_EQ(ml.LanguageId(), "zz");
  EXPECT_EQ(ml.TranslateText("%k%"), "zed");
  fs::remove_all(root);
}

}  // namespace
}  // namespace zk
