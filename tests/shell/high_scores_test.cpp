// High-score tables and the high-score file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/languages.h"
#include "core/params.h"
#include "shell/player/high_scores.h"
#include "shell/shell_settings.h"

#include "player_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

// Every table in these tests stores Score, Player and Const, in that order. The value at index 0
// of a new row is therefore Score.
constexpr const char* kStructure = "record_structure={param=Score\\param=Player\\param=Const}";

// Builds one record_table entry. For example, TableDef("top3", "3") gives
// record_table={name=top3\max_records=3\record_structure={...}}. An empty max leaves out
// max_records, which makes a table that keeps no rows.
std::string TableDef(const std::string& name, const std::string& max) {
  return "record_table={name=" + name + (max.empty() ? "" : "\\max_records=" + max) + "\\" +
         kStructure + "}";
}

class HighScoresTest : public test::PlayerFilesTest {
 protected:
  // Defines four tables: top3 with three rows, Online with ten, none without max_records, and odd,
  // whose "ten" is read as 10. The "other=1" entry is not a table and is skipped.
  Ref<THighScores> NewScores() {
    return Create<THighScores>(TableDef("top3", "3") + "\\" + TableDef("Online", "10") +
                               "\\other=1\\" + TableDef("none", "") + "\\" +
                               TableDef("odd", "ten"));
  }
  static Ref<IParamCollection> Row(int32_t score, const std::string& player,
                                   const std::string& constant = "") {
    Ref<IParamCollection> p = CreateParamCollection();
    p->SetValue("Score", Variant(score));
    p->SetValue("Player", Variant(player));
    if (!constant.empty()) p->SetValue("Const", Variant(constant));
    return p;
  }
  // Writes each row as "Player:Score" in table order. A row without a player shows as ":9".
  static std::vector<std::string> Rows(IRecordTable* table) {
    std::vector<std::string> out;
    Ref<IRecordCollection> rows = table->GetRecords();
    for (int i = 0; i < rows->GetCount(); ++i) {
      Ref<IParamCollection> p = test::Found(rows->GetRecord(Variant(int32_t{i})))->GetParams();
      out.push_back(p->GetValue("Player", Variant()).ToString() + ":" +
                    p->GetValue("Score", Variant()).ToString());
    }
    return out;
  }
  using Strings = std::vector<std::string>;
};

TEST_F(HighScoresTest, TablesComeFromTheDefinitionInOrder) {
  Ref<THighScores> scores = NewScores();
  Ref<IRecordTableCollection> tables = scores->GetRecordTables();
  // Four tables: the "other=1" entry between them adds none.
  ASSERT_EQ(tables->GetCount(), 4);
  EXPECT_EQ(test::Found(tables->GetRecordTable(Variant(int32_t{1})))->GetName(), "Online");
  // The name lookup ignores letter case, so "ODD" finds the table "odd".
  auto* odd =
      test::Found(dynamic_cast<TRecordTable*>(tables->GetRecordTable(Variant("ODD")).get()));
  EXPECT_EQ(odd->MaxRecords(), 10);
  EXPECT_EQ(odd->RecordStructure(), "param=Score\\param=Player\\param=Const");
  // Eleven scores, 1 to 11, go into ten places. The lowest score, 1, drops out, so the table ends
  // with "p:2".
  for (int i = 1; i <= 11; ++i) odd->AddRecord(Row(i, "p"));
  EXPECT_EQ(odd->GetRecords()->GetCount(), 10);
  EXPECT_EQ(Rows(odd).back(), "p:2");
  // Without "max_records" a table keeps nothing.
  EXPECT_FALSE(scores->QualifiesScore(1000, "none"));
  EXPECT_FALSE(scores->AddRecord(Row(1000, "p"), "none"));
  EXPECT_FALSE(scores->AddOrUpdateRecord(Row(1000, "p"), "none"));
}

TEST_F(HighScoresTest, UnknownTableChangesNothing) {
  Ref<THighScores> scores = NewScores();
  EXPECT_FALSE(scores->QualifiesScore(5, "nowhere"));
  EXPECT_FALSE(scores->AddRecord(Row(5, "a"), "nowhere"));
  EXPECT_FALSE(scores->AddRecordIfNewPlayer(Row(5, "a"), "nowhere"));
  EXPECT_FALSE(scores->AddOrUpdateRecord(Row(5, "a"), "nowhere"));
}

struct InsertCase {
  const char* name;
  std::vector<int32_t> before;  // added in this order
  int32_t score;
  bool qualifies;
  std::vector<std::string> after;
  int32_t last_inserted;
};

// Rows of the table "top3" (at most three rows) before and after one AddRecord.
TEST_F(HighScoresTest, QualificationAndInsertion) {
  // Zero and negative scores stay out even of an empty table. While there is room, any positive
  // score enters, placed after the equal scores already there. A full table refuses a score equal
  // to its last row but takes one above it and drops its old last row. A last_inserted of -1 means
  // no row is marked.
  const InsertCase cases[] = {
      {"zero never enters", {}, 0, false, {}, -1},
      {"negative never enters", {}, -5, false, {}, -1},
      {"room takes a lower score", {10, 9}, 1, true, {"p0:10", "p1:9", "new:1"}, 2},
      {"room takes an equal score last", {10, 9}, 9, true, {"p0:10", "p1:9", "new:9"}, 2},
      {"full table refuses an equal score", {10, 9, 8}, 8, false, {"p0:10", "p1:9", "p2:8"}, -1},
      {"equal score goes below the old row", {10, 9, 8}, 9, true, {"p0:10", "p1:9", "new:9"}, 2},
      {"best score goes first", {10, 9, 8}, 11, true, {"new:11", "p0:10", "p1:9"}, 0},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<THighScores> scores = NewScores();
    for (size_t i = 0; i < c.before.size(); ++i)
      ASSERT_TRUE(scores->AddRecord(Row(c.before[i], "p" + std::to_string(i)), "top3"));
    // Clears the marks left by the setup rows, so last_inserted reflects only the new row, or -1
    // when it is refused.
    scores->ResetAllLastInserted();
    // The upper-case "TOP3" checks that table names match regardless of letter case.
    EXPECT_EQ(scores->QualifiesScore(c.score, "TOP3"), c.qualifies);
    // AddRecord returns the new row or null, and the test expects that to agree with what
    // QualifiesScore answered.
    Ref<IRecord> row = scores->AddRecord(Row(c.score, "new"), "top3");
    EXPECT_EQ(static_cast<bool>(row), c.qualifies);
    Ref<IRecordTable> table =
        test::Found(scores->GetRecordTables()->GetRecordTable(Variant("top3")));
    EXPECT_EQ(Rows(table.get()), c.after);
    EXPECT_EQ(table->GetLastInsertedIndex(), c.last_inserted);
  }
}

TEST_F(HighScoresTest, ANewRowTakesOnlyTheValuesOfItsStructure) {
  Ref<THighScores> scores = NewScores();
  Ref<IParamCollection> params = Row(50, "Ann");
  // "Extra" is not part of the table's structure.
  params->SetValue("Extra", Variant("ignored"));
  Ref<IRecord> row = scores->AddRecord(params, "top3");
  ASSERT_TRUE(row);
  Ref<IParamCollection> values = row->GetParams();
  ASSERT_EQ(values->GetCount(), 3);
  EXPECT_EQ(values->GetParam(Variant(int32_t{0}))->GetName(), "Score");
  // Const exists but has no value. An empty result rather than the default "x" shows that the
  // parameter was created.
  EXPECT_TRUE(values->GetValue("Const", Variant("x")).IsEmpty());  // unassigned
  EXPECT_FALSE(values->GetParam(Variant("Extra")));
  EXPECT_EQ(row->GetScore(), 50);
  // Rows get generated names that start with "Record".
  EXPECT_EQ(row->GetName().rfind("Record", 0), 0u);

  Ref<IParamCollection> no_score = CreateParamCollection();
  no_score->SetValue("Player", Variant("Ann"));
  // A missing score, null parameters and a score that is not a number are all refused.
  EXPECT_FALSE(scores->AddRecord(no_score, "top3"));
  EXPECT_FALSE(scores->AddRecord(nullptr, "top3"));
  Ref<IParamCollection> text_score = CreateParamCollection();
  text_score->SetValue("Score", Variant("lots"));
  EXPECT_FALSE(scores->AddRecord(text_score, "top3"));
}

TEST_F(HighScoresTest, RowsOfEqualScoreKeepTheirPlaceUnlessTheFirstIsBelowThem) {
  Ref<THighScores> scores = NewScores();
  scores->AddRecord(Row(5, "A"), "Online");
  scores->AddRecord(Row(5, "B"), "Online");
  scores->AddRecord(Row(7, "C"), "Online");
  Ref<IRecordTable> table =
      test::Found(scores->GetRecordTables()->GetRecordTable(Variant("online")));
  // 7 goes above both 5s, and the two equal 5s keep their insertion order, A before B.
  EXPECT_EQ(Rows(table.get()), (Strings{"C:7", "A:5", "B:5"}));

  // The first row drops below two of equal score: the later of them is placed first.
  table->ClearRecords();
  scores->AddRecord(Row(9, "X"), "Online");
  scores->AddRecord(Row(5, "A"), "Online");
  scores->AddRecord(Row(5, "B"), "Online");
  // Trace: the table holds X:9, A:5, B:5. Updating X to 1 moves it to the end, and B comes out
  // first. The call returns true because the order changed, and the mark moves to X at index 2.
  EXPECT_TRUE(scores->AddOrUpdateRecord(Row(1, "X"), "Online"));
  EXPECT_EQ(Rows(table.get()), (Strings{"B:5", "A:5", "X:1"}));
  EXPECT_EQ(table->GetLastInsertedIndex(), 2);
}

TEST_F(HighScoresTest, AddOrUpdateRecordUpdatesThePlayersOwnRow) {
  Ref<THighScores> scores = NewScores();
  scores->AddRecord(Row(30, "Ann"), "Online");
  scores->AddRecord(Row(20, "Bob"), "Online");
  scores->AddRecord(Row(10, "Cid"), "Online");
  Ref<IRecordTable> table =
      test::Found(scores->GetRecordTables()->GetRecordTable(Variant("online")));

  // Lower, but still above the next row: the order stays, so the answer is false.
  EXPECT_FALSE(scores->AddOrUpdateRecord(Row(25, "Ann"), "Online"));
  EXPECT_EQ(Rows(table.get()), (Strings{"Ann:25", "Bob:20", "Cid:10"}));
  // The updated row is marked as last inserted even though the order stayed the same.
  EXPECT_EQ(table->GetLastInsertedIndex(), 0);
  // Cid overtakes Bob.
  EXPECT_TRUE(scores->AddOrUpdateRecord(Row(22, "Cid"), "Online"));
  EXPECT_EQ(Rows(table.get()), (Strings{"Ann:25", "Cid:22", "Bob:20"}));
  EXPECT_EQ(table->GetLastInsertedIndex(), 1);
  // Players compare with letter case; a new player gets a new row.
  EXPECT_TRUE(scores->AddOrUpdateRecord(Row(5, "ann"), "Online"));
  EXPECT_EQ(table->GetRecords()->GetCount(), 4);
  // A score that does not qualify changes nothing.
  EXPECT_FALSE(scores->AddOrUpdateRecord(Row(0, "Ann"), "Online"));
  EXPECT_EQ(Rows(table.get())[0], "Ann:25");
}

TEST_F(HighScoresTest, ConstantRowsAreNeverAPlayersOwnButStillDropOff) {
  Ref<THighScores> scores = NewScores();
  // Ann's row has a Const value, which makes it a constant row.
  scores->AddRecord(Row(50, "Ann", "yes"), "top3");
  scores->AddRecord(Row(40, "Bob"), "top3");
  Ref<IRecordTable> table = test::Found(scores->GetRecordTables()->GetRecordTable(Variant("top3")));

  // The constant row does not count as Ann's own, so the call adds a second Ann row instead of
  // lowering the 50.
  EXPECT_TRUE(scores->AddOrUpdateRecord(Row(45, "Ann"), "top3"));
  EXPECT_EQ(Rows(table.get()), (Strings{"Ann:50", "Ann:45", "Bob:40"}));
  EXPECT_FALSE(scores->AddRecordIfNewPlayer(Row(60, "Bob"), "top3"));  // Bob has a row
  // Cid has no row, and the table is full. 60 goes first and Bob:40 drops out.
  Ref<IRecord> cid = scores->AddRecordIfNewPlayer(Row(60, "Cid"), "top3");
  ASSERT_TRUE(cid);
  EXPECT_EQ(Rows(table.get()), (Strings{"Cid:60", "Ann:50", "Ann:45"}));
  // The constant Ann:50 row drops out like any other once higher scores fill the table.
  scores->AddRecord(Row(70, "Dan"), "top3");
  scores->AddRecord(Row(80, "Eve"), "top3");
  EXPECT_EQ(Rows(table.get()), (Strings{"Eve:80", "Dan:70", "Cid:60"}));
}

TEST_F(HighScoresTest, EncipheredFileRoundTripsRowsAndEscapesPercentSigns) {
  // Saving and the deciphering below must use the same key.
  gHighScoresCryptKey = "h1ghsc0r3st3stk3y0123456";
  Ref<THighScores> scores = NewScores();
  scores->AddRecord(Row(10, "Ann"), "top3");
  scores->AddRecord(Row(30, "100% <sure> & %welcome%"), "top3");
  scores->AddRecord(Row(7, "Bob"), "Online");
  // Writes the high-score file to the user folder.
  ASSERT_TRUE(scores->SaveHighScores(Engine()));
  const std::string xml =
      DecipherFromHex(test::ReadTestFile(UserFile("highscores.dat")), gHighScoresCryptKey);
  // The file holds the enciphered XML as hex. Once deciphered it starts with the highscores root,
  // lists the tables in definition order, and names each row with a generated "Record" name.
  EXPECT_EQ(xml.rfind("<highscores><recordtables><recordtable name=\"top3\"><records><record "
                      "name=\"Record",
                      0),
            0u)
      << xml;
  EXPECT_NE(xml.find("<param name=\"Score\">30</param>"), std::string::npos) << xml;
  // An unassigned Const is saved as an empty element.
  EXPECT_NE(xml.find("<param name=\"Const\"/>"), std::string::npos) << xml;
  // Table sizes are not saved; they come from the definition each time.
  EXPECT_EQ(xml.find("max_records"), std::string::npos) << xml;

  Ref<THighScores> loaded = NewScores();
  loaded->LoadHighScores(Engine(), false);
  EXPECT_EQ(loaded->LastLoadStatus(), TPlayerFileStatus::Loaded);
  Ref<IRecordTable> top3 = test::Found(loaded->GetRecordTables()->GetRecordTable(Variant("top3")));
  // The name with %, <, > and & comes back unchanged. Loading translates %name% references, as the
  // preset test shows, so percent signs must be escaped when saving for "%welcome%" to survive.
  EXPECT_EQ(Rows(top3.get()), (Strings{"100% <sure> & %welcome%:30", "Ann:10"}));
  // Rows read from the file are not marked as last inserted.
  EXPECT_EQ(top3->GetLastInsertedIndex(), -1);
  EXPECT_EQ(Rows(loaded->GetRecordTables()->GetRecordTable(Variant("online")).get()),
            (Strings{"Bob:7"}));

  // Clearing empties every table but keeps them all, so the saved file lists all four tables with
  // empty record lists.
  loaded->ClearAllTables();
  ASSERT_TRUE(loaded->SaveHighScores(Engine()));
  const std::string cleared =
      DecipherFromHex(test::ReadTestFile(UserFile("highscores.dat")), gHighScoresCryptKey);
  EXPECT_EQ(cleared,
            "<highscores><recordtables>"
            "<recordtable name=\"top3\"><records/></recordtable>"
            "<recordtable name=\"Online\"><records/></recordtable>"
            "<recordtable name=\"none\"><records/></recordtable>"
            "<recordtable name=\"odd\"><records/></recordtable>"
            "</recordtables></highscores>");
}

// A file of the application folder may hold preset rows: out of order, too many, with names of
// its own and language references for the players.
TEST_F(HighScoresTest, FileRowsAreTranslatedOrderedAndTrimmed) {
  // The file's %preset_player% reference translates to this string.
  SetLanguageString("preset_player", "Ada");
  // The file's table name "TOP3" matches top3, two rows share the name "first", one row has an
  // unknown and an unnamed value, the lower-case "score" matches Score, and the table "gone" is
  // not defined.
  test::WriteTestFile(
      AppFile("highscores.dat"),
      "<highscores><recordtables><recordtable name=\"TOP3\"><records>"
      "<record name=\"first\"><params><param name=\"Score\">5</param>"
      "<param name=\"Player\">%preset_player%</param><param name=\"Unknown\">x</param>"
      "<param>no name</param></params></record>"
      "<record name=\"first\"><params><param name=\"Score\">9</param></params></record>"
      "<record><params><param name=\"Score\">1</param></params></record>"
      "<record><params><param name=\"score\">7</param><param name=\"Const\">yes</param>"
      "</params></record>"
      "</records></recordtable><recordtable name=\"gone\"/></recordtables></highscores>");
  Ref<THighScores> scores = NewScores();
  // This row exists before the load, and the file's rows are merged with it.
  scores->AddRecord(Row(6, "Kept"), "top3");
  scores->LoadHighScores(Engine(), false);
  Ref<IRecordTable> table = test::Found(scores->GetRecordTables()->GetRecordTable(Variant("top3")));
  // Merged and sorted, the scores are 9, 7, 6, 5 and 1. Only three fit, so Ada's 5 and the 1 drop
  // out.
  EXPECT_EQ(Rows(table.get()), (Strings{":9", ":7", "Kept:6"}));
  EXPECT_EQ(table->GetLastInsertedIndex(), -1);
  Ref<IRecordCollection> rows = table->GetRecords();
  // Names from the file are replaced by generated ones, and they differ even though the file names
  // both rows "first".
  EXPECT_EQ(test::Found(rows->GetRecord(Variant(int32_t{0})))->GetName().rfind("Record", 0), 0u);
  EXPECT_NE(test::Found(rows->GetRecord(Variant(int32_t{0})))->GetName(),
            test::Found(rows->GetRecord(Variant(int32_t{1})))->GetName());
  // The row scored 7 keeps its Const value.
  EXPECT_EQ(test::Found(rows->GetRecord(Variant(int32_t{1})))
                ->GetParams()
                ->GetValue("Const", Variant())
                .ToString(),
            "yes");

  Ref<THighScores> preset = NewScores();
  preset->LoadHighScores(Engine(), false);
  // Without the extra row Ada:5 keeps third place, showing that %preset_player% was translated.
  EXPECT_EQ(Rows(preset->GetRecordTables()->GetRecordTable(Variant("top3")).get()),
            (Strings{":9", ":7", "Ada:5"}));
}

TEST_F(HighScoresTest, TheApplicationFoldersFileServesUntilTheFirstSave) {
  auto file = [](int32_t score) {
    return "<highscores><recordtables><recordtable name=\"top3\"><records><record><params>"
           "<param name=\"Score\">" +
           std::to_string(score) + "</param></params></record></records></recordtable>" +
           "</recordtables></highscores>";
  };
  test::WriteTestFile(AppFile("highscores.dat"), file(100));
  Ref<THighScores> scores = NewScores();
  scores->LoadHighScores(Engine(), false);
  ASSERT_EQ(test::Found(scores->GetRecordTables()->GetRecordTable(Variant("top3")))
                ->GetRecords()
                ->GetCount(),
            1);
  // Saving writes a user copy and leaves the application folder's file unchanged.
  ASSERT_TRUE(scores->SaveHighScores(Engine()));
  EXPECT_TRUE(Exists(UserFile("highscores.dat")));
  EXPECT_EQ(test::ReadTestFile(AppFile("highscores.dat")), file(100));

  // The application's file changes only after the user copy exists.
  test::WriteTestFile(AppFile("highscores.dat"), file(200));
  auto first_row = [&](bool from_application) {
    Ref<THighScores> s = NewScores();
    s->LoadHighScores(Engine(), from_application);
    return Rows(s->GetRecordTables()->GetRecordTable(Variant("top3")).get());
  };
  EXPECT_EQ(first_row(false), (Strings{":100"}));  // the user's copy now
  EXPECT_EQ(first_row(true), (Strings{":200"}));   // asked for the application's
}

TEST_F(HighScoresTest, DamagedOrMissingFileLeavesTheTablesAsTheyWere) {
  Ref<THighScores> scores = NewScores();
  scores->AddRecord(Row(10, "Ann"), "top3");
  scores->LoadHighScores(Engine(), false);
  // With no file at all the status is Missing and the tables are left alone.
  EXPECT_EQ(scores->LastLoadStatus(), TPlayerFileStatus::Missing);
  // A null engine is accepted without a load.
  scores->LoadHighScores(nullptr, false);

  gHighScoresCryptKey = "h1ghsc0r3st3stk3y0123456";
  // This content cannot be deciphered into valid XML.
  test::WriteTestFile(UserFile("highscores.dat"), "GG\n");
  scores->LoadHighScores(Engine(), false);
  // A damaged file leaves the rows as they were and is copied aside unchanged under a ".bad" name.
  EXPECT_EQ(scores->LastLoadStatus(), TPlayerFileStatus::Damaged);
  EXPECT_EQ(Rows(scores->GetRecordTables()->GetRecordTable(Variant("top3")).get()),
            (Strings{"Ann:10"}));
  EXPECT_EQ(test::ReadTestFile(UserFile("highscores.dat.bad")), "GG\n");
  // Saving needs an engine; with null it reports failure.
  EXPECT_FALSE(scores->SaveHighScores(nullptr));
  EXPECT_TRUE(scores->SaveHighScores(Engine()));
}

}  // namespace
}  // namespace zk
