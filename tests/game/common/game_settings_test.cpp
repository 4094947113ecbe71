/*
 * Checks the global values that InitGameSettings fills: the high-score table definition, the list
 * of option names shared by all users, the cipher keys and file names, and the new-profile entry
 * text. Every test starts after InitGameSettings and ends with the engine and shell settings
 * reset. The high-score definition is checked twice, once through a store built from it and once
 * by splitting its text into parameter pairs.
 */
#include "game/common/game_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/languages.h"
#include "core/param_text.h"
#include "engine/settings.h"
#include "shell/player/high_scores.h"
#include "shell/shell_settings.h"

namespace zk {
namespace {

class GameSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGameSettings(); }
  // Resetting both settings groups after each test keeps a later test from seeing values left by
  // this one.
  void TearDown() override {
    ResetEngineSettings();
    ResetShellSettings();
  }
};

TEST_F(GameSettingsTest, HighScoresStartWithFourteenEmptyTablesInOrder) {
  // The first item exactly as the high-score store expects it.
  EXPECT_EQ(gRecordTablesDef.rfind("\\record_table={name=north_america\\max_records=3\\"
                                   "record_structure={param=Score\\param=Player}}\\record_table=",
                                   0),
            0u);
  Ref<THighScores> scores = Create<THighScores>(gRecordTablesDef);
  Ref<IRecordTableCollection> tables = scores->GetRecordTables();
  ASSERT_EQ(tables->GetCount(), 14);
  const char* const names[] = {"north_america",
                               "australia",
                               "south_america",
                               "europe",
                               "asia",
                               "africa",
                               "arctica",
                               "online_north_america",
                               "online_asia",
                               "online_south_america",
                               "online_europe",
                               "online_africa",
                               "online_australia",
                               "online_arctica"};
  // Tables are looked up by position 0 to 13; the first seven names keep 3 records and the seven
  // online_ ones keep 10, which is what i < 7 selects.
  for (int i = 0; i < 14; ++i) {
    Ref<IRecordTable> table = tables->GetRecordTable(Variant(int32_t{i}));
    ASSERT_TRUE(table) << i;
    EXPECT_EQ(table->GetName(), names[i]);
    EXPECT_EQ(table->GetRecords()->GetCount(), 0) << names[i];
    auto* record_table = dynamic_cast<TRecordTable*>(table.get());
    ASSERT_TRUE(record_table);
    EXPECT_EQ(record_table->MaxRecords(), i < 7 ? 3 : 10) << names[i];
  }
  // Every row has the fields "Score" then "Player".
  TTwoArrayOfString items;
  // A count of 14 means the braces around each record_structure keep its inner backslash from
  // splitting the text into more pairs.
  ASSERT_EQ(SplitParamPairs(gRecordTablesDef, items), 14);
  for (const auto& [name, value] : items) {
    EXPECT_EQ(name, "record_table");
    std::string structure;
    ASSERT_TRUE(GetParamValue(value, "record_structure", '\\', '=', structure));
    EXPECT_EQ(structure, "param=Score\\param=Player");
  }
}

// A parameter is shared by all users when ";" + its name + ";" occurs in the list.
TEST_F(GameSettingsTest, SharedOptionsMatchWholeEntriesOnly) {
  // Wrapping the name in semicolons makes partial names such as Music or Volume miss, the empty
  // name looks for ";;", and the case-sensitive find rejects musicvolume.
  auto shared = [](const std::string& name) {
    return gGlobalOptionNames.find(";" + name + ";") != std::string::npos;
  };
  for (const char* name :
       {"FullScreenMode", "MusicVolume", "SoundVolume", "ShowHints", "WideScreenMode"})
    EXPECT_TRUE(shared(name)) << name;
  for (const char* name : {"Music", "Volume", "ShowFPS", "ScreenWidth", "", "musicvolume"})
    EXPECT_FALSE(shared(name)) << name;
}

// The key forms the data and the player files are enciphered with.
TEST_F(GameSettingsTest, KeysHaveTheirLengthsAndAlphabets) {
  // Accepts only digits and lowercase letters, plus uppercase when mixed_case is set; an empty key
  // would pass here, which the length check rules out.
  auto all_of = [](const std::string& key, bool mixed_case) {
    for (unsigned char c : key)
      if (!std::isdigit(c) && !std::islower(c) && !(mixed_case && std::isupper(c))) return false;
    return true;
  };
  struct Key {
    const std::string& value;
    size_t length;
    bool mixed_case;
  };
  const Key keys[] = {{gMainDataCryptKey, 20, false},
                      {gOptionsCryptKey, 25, false},
                      {gUsersCryptKey, 19, false},
                      {gHighScoresCryptKey, 24, false},
                      {gLevelRecordsCryptKey, 24, true}};
  for (const Key& key : keys) {
    EXPECT_EQ(key.value.size(), key.length) << key.value;
    EXPECT_TRUE(all_of(key.value, key.mixed_case)) << key.value;
  }
  EXPECT_EQ(gMainDataFile, "data\\ini\\Zimbrok.ini");
  EXPECT_EQ(gProductName, "Zimbrokmac");
  EXPECT_EQ(gUsersFileName, "users.dat");
}

// The new-profile entry is expanded with the languages known when the settings are made; with
// none loaded yet it keeps the reference, to be expanded where the list shows it.
TEST_F(GameSettingsTest, NewProfileEntryIsTranslatedOrKeepsItsReference) {
  // With no languages loaded the first call keeps the reference as written; the second call, after
  // the string is set, stores the expanded text, and the final reset keeps the string from
  // reaching later tests.
  ResetMultiLanguages();
  InitGameSettings();
  EXPECT_EQ(gCreateNewUserText, "%CreateNewUser%");
  SetLanguageString("CreateNewUser", "<New player>");
  InitGameSettings();
  EXPECT_EQ(gCreateNewUserText, "<New player>");
  ResetMultiLanguages();
}

}  // namespace
}  // namespace zk
