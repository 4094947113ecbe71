// Level records and the records file.
#include <gtest/gtest.h>

#include <string>

#include "core/cipher.h"
#include "core/params.h"
#include "shell/player/level_records.h"
#include "shell/shell_settings.h"

#include "player_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

// Defines two tables. "other=x" is not a table and is skipped, and "ignored=1" does not affect
// Stars. The name keeps its capital S when saved.
constexpr const char* kTwoTables =
    "level_record_table={name=times}\\other=x\\"
    "level_record_table={name=Stars\\ignored=1}";

class LevelRecordsTest : public test::PlayerFilesTest {
 protected:
  Ref<TLevelRecords> NewRecords(const std::string& definition = kTwoTables) {
    return Create<TLevelRecords>(definition);
  }
  // Parses backslash-separated name=value text into a collection.
  static Ref<IParamCollection> Values(const std::string& text) { return ParseParams(text); }
};

TEST_F(LevelRecordsTest, WithoutDefinitionThereIsNoTableAndTheFileLoadsNothing) {
  // With an empty definition there are no tables, and every lookup returns null.
  Ref<TLevelRecords> records = NewRecords("");
  EXPECT_EQ(records->GetLevelRecordTables()->GetCount(), 0);
  EXPECT_FALSE(records->GetOrCreateLevelRecord(Values("a=1"), "times", 1));
  EXPECT_FALSE(records->GetOrCreateLevelRecord(nullptr, "", 0));
  test::WriteTestFile(UserFile("records.dat"),
                      "<highscores><levelrecordtables><levelrecordtable name=\"times\">"
                      "<levelrecords><levelrecord name=\"1\"/></levelrecords>"
                      "</levelrecordtable></levelrecordtables></highscores>");
  // The file parses, so the status is Loaded, but its table is not defined and nothing is added.
  records->LoadLevelRecords(Engine());
  EXPECT_EQ(records->LastLoadStatus(), TPlayerFileStatus::Loaded);
  EXPECT_EQ(records->GetLevelRecordTables()->GetCount(), 0);
}

TEST_F(LevelRecordsTest, ARecordIsMadeOnceAndTakesTheValuesOfEveryCall) {
  Ref<TLevelRecords> records = NewRecords();
  ASSERT_EQ(records->GetLevelRecordTables()->GetCount(), 2);
  EXPECT_FALSE(records->GetOrCreateLevelRecord(Values("a=1"), "nothing", 3));
  // "TIMES" finds the times table. The new record is named after the level number, "3".
  Ref<ILevelRecord> first = records->GetOrCreateLevelRecord(Values("time=10\\stars=2"), "TIMES", 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetName(), "3");
  EXPECT_EQ(first->GetLevelNumber(), 3);
  Ref<IParamCollection> second = Values("time=8");
  second->SetValue("", Variant("nameless"));
  // The same level returns the same record, with the new values merged in: time becomes 8 and
  // stars stays 2.
  EXPECT_EQ(records->GetOrCreateLevelRecord(second, "times", 3).get(), first.get());
  EXPECT_EQ(first->GetStringParam("time", "", false), "8");
  EXPECT_EQ(first->GetIntParam("stars", 0, false), 2);
  EXPECT_EQ(first->GetParams()->GetCount(), 2);  // the nameless value is not written
  // The other table has its own records.
  Ref<ILevelRecord> other = records->GetOrCreateLevelRecord(nullptr, "stars", 3);
  ASSERT_TRUE(other);
  EXPECT_NE(other.get(), first.get());
  EXPECT_EQ(other->GetParams()->GetCount(), 0);
}

TEST_F(LevelRecordsTest, IntegerAndTextValuesWithDefaults) {
  Ref<ILevelRecord> record = NewRecords()->GetOrCreateLevelRecord(nullptr, "times", 1);
  record->SetStringParam("bad", "12a");
  // The stored "12a" is not an integer, so the default comes back and the stored text is not
  // replaced, even with create set.
  EXPECT_EQ(record->GetIntParam("bad", 5, true), 5);
  EXPECT_EQ(record->GetStringParam("bad", "", false), "12a");  // left as it was

  // With create off, the default is returned and no parameter is added.
  EXPECT_EQ(record->GetIntParam("missing", 7, false), 7);
  EXPECT_FALSE(record->GetParams()->GetParam(Variant("missing")));
  // With create on, a missing value is stored as text. Names match regardless of letter case, as
  // "MADE" shows.
  EXPECT_EQ(record->GetIntParam("made", -42, true), -42);
  Variant made = record->GetParams()->GetValue("made", Variant());
  EXPECT_TRUE(made.IsText());
  EXPECT_EQ(record->GetStringParam("MADE", "", false), "-42");
  EXPECT_EQ(record->GetStringParam("text", "dflt", true), "dflt");
  // The first call stored "dflt", so the second default is not used.
  EXPECT_EQ(record->GetStringParam("text", "other", true), "dflt");

  // Integers are also stored as text.
  record->SetIntParam("n", 12);
  EXPECT_EQ(record->GetParams()->GetValue("n", Variant()).ToString(), "12");
  EXPECT_EQ(record->GetIntParam("n", 0, false), 12);
}

TEST_F(LevelRecordsTest, EncipheredFileRoundTripsAndStartsWithHighscores) {
  // Saving and the deciphering below must use the same key.
  gLevelRecordsCryptKey = "L3vElRec0rdsT3stK3yAbCd";
  Ref<TLevelRecords> records = NewRecords();
  records->GetOrCreateLevelRecord(Values("time=10"), "times", 2);
  records->GetOrCreateLevelRecord(Values("time=7\\note=x y"), "times", 1);
  records->GetOrCreateLevelRecord(Values("stars=3"), "stars", 9);
  ASSERT_TRUE(records->SaveLevelRecords(Engine()));
  const std::string xml =
      DecipherFromHex(test::ReadTestFile(UserFile("records.dat")), gLevelRecordsCryptKey);
  // The records file also has highscores as its root element.
  EXPECT_EQ(xml.rfind("<highscores>", 0), 0u) << xml;
  EXPECT_NE(xml.find("<levelrecordtable name=\"Stars\">"), std::string::npos) << xml;

  Ref<TLevelRecords> loaded = NewRecords();
  loaded->LoadLevelRecords(Engine());
  EXPECT_EQ(loaded->LastLoadStatus(), TPlayerFileStatus::Loaded);
  auto* times = dynamic_cast<TLevelRecordTable*>(
      loaded->GetLevelRecordTables()->GetLevelRecordTable(Variant("times")).get());
  ASSERT_TRUE(times);
  ASSERT_EQ(times->Records().GetCount(), 2);
  // Records keep their creation order, so level 2 comes first.
  EXPECT_EQ(test::Found(times->Records().GetLevelRecord(Variant(int32_t{0})))->GetName(), "2");
  EXPECT_EQ(test::Found(times->FindLevelRecord(1))->GetStringParam("note", "", false), "x y");
  // Asking for a loaded record returns it together with its values from the file.
  EXPECT_EQ(loaded->GetOrCreateLevelRecord(nullptr, "stars", 9)->GetIntParam("stars", 0, false), 3);
}

TEST_F(LevelRecordsTest, LevelNumbersFromTheFile) {
  // The table "unknown" is not defined and is skipped. "TIMES" matches times. "007" reads as level
  // 7, and "seven", which is not a number, gets -1. Both records are kept under their file names.
  test::WriteTestFile(UserFile("records.dat"),
                      "<highscores><levelrecordtables>"
                      "<levelrecordtable name=\"unknown\"><levelrecords><levelrecord name=\"5\"/>"
                      "</levelrecords></levelrecordtable>"
                      "<levelrecordtable name=\"TIMES\"><levelrecords>"
                      "<levelrecord name=\"007\"/><levelrecord name=\"seven\"/>"
                      "</levelrecords></levelrecordtable></levelrecordtables></highscores>");
  Ref<TLevelRecords> records = NewRecords();
  records->LoadLevelRecords(Engine());
  auto* times = dynamic_cast<TLevelRecordTable*>(
      records->GetLevelRecordTables()->GetLevelRecordTable(Variant("times")).get());
  ASSERT_EQ(times->Records().GetCount(), 2);
  EXPECT_EQ(test::Found(times->Records().GetLevelRecord(Variant("007")))->GetLevelNumber(), 7);
  EXPECT_EQ(test::Found(times->Records().GetLevelRecord(Variant("seven")))->GetLevelNumber(), -1);
  EXPECT_EQ(records->GetLevelRecordTables()->GetCount(), 2);  // no table made from the file
}

// The keyed list refuses a second record of a level: the load ends there, and the file is
// kept aside because the next save would drop what followed.
TEST_F(LevelRecordsTest, ADuplicateRecordEndsTheLoadAndTheFileIsKeptAside) {
  // The second record for level 1 comes before the record for level 2.
  const std::string xml =
      "<highscores><levelrecordtables><levelrecordtable name=\"times\"><levelrecords>"
      "<levelrecord name=\"1\"><params><param name=\"t\" value=\"a\"/></params></levelrecord>"
      "<levelrecord name=\"1\"><params><param name=\"t\" value=\"b\"/></params></levelrecord>"
      "<levelrecord name=\"2\"/></levelrecords></levelrecordtable></levelrecordtables>"
      "</highscores>";
  test::WriteTestFile(UserFile("records.dat"), xml);
  Ref<TLevelRecords> records = NewRecords();
  records->LoadLevelRecords(Engine());
  EXPECT_EQ(records->LastLoadStatus(), TPlayerFileStatus::Damaged);
  Ref<ILevelRecordTable> times =
      records->GetLevelRecordTables()->GetLevelRecordTable(Variant("times"));
  // The first record for level 1 is kept with "a", and the load stops at the duplicate, so level 2
  // is never read.
  ASSERT_TRUE(times->FindLevelRecord(1));
  EXPECT_EQ(test::Found(times->FindLevelRecord(1))->GetStringParam("t", "", false), "a");
  EXPECT_FALSE(times->FindLevelRecord(2));
  // The copy set aside matches the damaged file byte for byte.
  EXPECT_EQ(test::ReadTestFile(UserFile("records.dat.bad")), xml);

  // The same file in the application folder is read the same way but needs no copy: saves
  // never replace it.
  std::filesystem::remove_all(engine_->GetUserDataPath());
  test::WriteTestFile(AppFile("records.dat"), xml);
  Ref<TLevelRecords> from_app = NewRecords();
  from_app->LoadLevelRecords(Engine());
  EXPECT_EQ(from_app->LastLoadStatus(), TPlayerFileStatus::Damaged);
  EXPECT_TRUE(
      from_app->GetLevelRecordTables()->GetLevelRecordTable(Variant("times"))->FindLevelRecord(1));
  // No ".bad" copy is made in either folder.
  EXPECT_FALSE(Exists(AppFile("records.dat.bad")));
  EXPECT_FALSE(Exists(UserFile("records.dat.bad")));
}

TEST_F(LevelRecordsTest, TheApplicationFoldersFileServesUntilTheUserHasOne) {
  test::WriteTestFile(AppFile("records.dat"),
                      "<highscores><levelrecordtables><levelrecordtable name=\"times\">"
                      "<levelrecords><levelrecord name=\"4\"/></levelrecords>"
                      "</levelrecordtable></levelrecordtables></highscores>");
  Ref<TLevelRecords> records = NewRecords();
  records->LoadLevelRecords(Engine());
  // The level 4 record from the application folder's file is available.
  EXPECT_TRUE(records->GetOrCreateLevelRecord(nullptr, "times", 4));
  records->GetOrCreateLevelRecord(nullptr, "times", 5);
  // Saving writes a user file with levels 4 and 5, and the next load reads that file.
  ASSERT_TRUE(records->SaveLevelRecords(Engine()));
  EXPECT_TRUE(Exists(UserFile("records.dat")));
  Ref<TLevelRecords> again = NewRecords();
  again->LoadLevelRecords(Engine());
  Ref<ILevelRecordTable> times =
      again->GetLevelRecordTables()->GetLevelRecordTable(Variant("times"));
  EXPECT_TRUE(times->FindLevelRecord(4));
  EXPECT_TRUE(times->FindLevelRecord(5));
}

}  // namespace
}  // namespace zk
