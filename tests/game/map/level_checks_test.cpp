/*
 * Checks the level-definition checks. Each case wraps a few level_def elements in a level_defs
 * document, loads it into a TLevelDefCollection through LoadLevels, and compares the message from
 * LevelDefProblem or BonusBoardProblem with the expected text, where an empty string means the
 * level passes. The last test captures the log through SetLogSink to see that CheckLevelDef
 * returns false and writes one line for a level with a bad board. That line names the level's
 * storage file and number, and a playable level leaves the log empty.
 */
#include "game/map/level_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/log.h"

namespace zk {
namespace {

// Every test goes through this one parsing path. If the text does not parse, root is null and an
// empty collection is returned, so the callers' ASSERT_EQ on GetCount fails with a count of 0
// instead of crashing.
Ref<TLevelDefCollection> LoadLevels(const std::string& level_def_xml) {
  Ref<IHierStorage> root =
      LoadHierStorageFromText("<level_defs>" + level_def_xml + "</level_defs>");
  Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
  if (root) defs->Load(root.get());
  return defs;
}

// Level definitions whose values make no sense each get a message that says what is wrong;
// sound ones get none.
TEST(LevelChecks, NonsenseValuesAreNamed) {
  // Five rows of five cells each, which matches a 5 x 5 board, so the case's extraparams alone
  // decide the result. For example, rows=6 leaves the picture one row short, and cols=4 makes row
  // 0 one cell too long.
  const std::string rows5 =
      R"(<rows><row name="0" cells="01010"/><row name="1" cells="11111"/>)"
      R"(<row name="2" cells="11111"/><row name="3" cells="01110"/><row name="4" cells="00100"/></rows>)";
  // One path cell at row 0, column 0 is enough to keep the path cases from reporting a board with
  // no cells.
  const std::string paths =
      R"(<paths><path name="0_0" path_type="turn" path_row="0" path_col="0"/></paths>)";
  const std::string satchels =
      R"(<satchels><satchel name="1" resourcename="a" structure="row1=3"/></satchels>)";
  const std::string diffs =
      R"(<diffs><diff name="1" resourcename="d1"/><diff name="2" resourcename="d2"/></diffs>)";
  // Extraparams hold name=value pairs separated by backslashes. These give a 4 x 5 board of
  // 65-pixel cells starting at 238,160. The "does not fit" case below changes only cols to 50, and
  // 50 cells of 65 are 3250 pixels wide, far beyond the 800 the message names.
  const std::string path_params =
      R"(level_type=path\gs_name=GS_GamePath\rows=4\cols=5\start_x=238\start_y=160\width=65\height=65)";
  const std::string satchel_params =
      R"(level_type=satchel\gs_name=GS_GameSatchel\rows=3\cols=4\init_x=280\init_y=150\width=60\height=60)";
  // Problem holds the exact message expected from LevelDefProblem, so a change of wording in the
  // checks must be made here too.
  struct Case {
    std::string extraparams;
    std::string children;
    std::string problem;  // "" for a level that can be played
  } cases[] = {
      {R"(level_type=nonogram\resourcename=p\rows=5\cols=5)", rows5, ""},
      {R"(level_type=nonogram\resourcename=p\rows=-5\cols=5)", rows5,
       "its board of -5 x 5 cells is no board size (1 to 100 a side)"},
      {R"(level_type=nonogram\resourcename=p\rows=5\cols=2000000000)", rows5,
       "its board of 5 x 2000000000 cells is no board size (1 to 100 a side)"},
      {R"(level_type=nonogram\resourcename=p\cols=5)", rows5, "it has no \"rows\" or no \"cols\""},
      {R"(level_type=nonogram\rows=5\cols=5)", rows5, "it has no \"resourcename\""},
      {R"(level_type=nonogram\resourcename=p\rows=6\cols=5)", rows5,
       "its picture has 5 rows, not the 6 of its board"},
      {R"(level_type=nonogram\resourcename=p\rows=5\cols=4)", rows5,
       "row 0 of its picture has 5 cells, not the 4 of its board"},
      {R"(level_type=nonogram\resourcename=p\rows=1\cols=3)",
       R"(<rows><row name="0" cells="0x1"/></rows>)",
       "row 0 of its picture holds \"x\", which is no cell"},
      {"", "", "it has no \"level_type\""},
      {R"(level_type=chess)", "", "its \"level_type\" \"chess\" is no game of this program"},
      {path_params, paths, ""},
      {path_params, "", "its board lists no cells"},
      {R"(level_type=path\gs_name=GS_GamePath\rows=0\cols=5\start_x=0\start_y=0\width=65\height=65)",
       paths, "its board of 0 x 5 cells has no cells"},
      {R"(level_type=path\gs_name=GS_GamePath\rows=4\cols=50\start_x=238\start_y=160\width=65\height=65)",
       paths, "its board of 4 x 50 cells does not fit the screen of 800 x 600"},
      {R"(level_type=path\rows=4\cols=5\start_x=238\start_y=160\width=65\height=65)", paths,
       "it has no \"gs_name\""},
      {R"(level_type=path\gs_name=GS_GamePath\rows=4\cols=5\start_y=160\width=65\height=65)", paths,
       "it has no \"start_x\""},
      {satchel_params, satchels, ""},
      {satchel_params, "", "it lists no shapes to pack"},
      {R"(level_type=satchel\gs_name=GS_GameSatchel\rows=3\cols=-4\init_x=280\init_y=150\width=60\height=60)",
       satchels, "its board of 3 x -4 cells has no cells"},
      {R"(level_type=diffs\resourcename=p\diffs_cnt=2)", diffs, ""},
      {R"(level_type=diffs\resourcename=p\diffs_cnt=5)", diffs,
       "it asks for 5 differences of the 2 its picture has"},
      {R"(level_type=diffs\resourcename=p\diffs_cnt=0)", diffs,
       "it asks for 0 differences of the 2 its picture has"},
      {R"(level_type=diffs\resourcename=p)", "", "it lists no differences"},
      {R"(level_type=quiz)", "", "it has no \"animals_list\""},
      {R"(level_type=restore\resourcename=p)", "", "it lists no pieces to restore"},
      {R"(level_type=tree\resourcename=p)", "", "it lists no leaves"},
      {R"(level_type=puzzle\resourcename=p)", "", "it lists no pieces"},
  };
  // Each case becomes level 7, with the case's parameters in the extraparams attribute and its
  // children as the element body. The trace prints them when an expectation fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extraparams + " " + c.children);
    Ref<TLevelDefCollection> levels =
        LoadLevels(R"(<level_def name="7" extraparams=")" + c.extraparams + "\">" + c.children +
                   "</level_def>");
    ASSERT_EQ(levels->GetCount(), 1);
    EXPECT_EQ(LevelDefProblem(levels->GetLevelDefByNumber(7).get(), nullptr), c.problem);
  }
}

// A bonus board is a nonogram board without a level type or a picture of its own.
TEST(LevelChecks, BonusBoardsAreCheckedAsNonogramBoards) {
  // A bonus board has no level_type, only the "Level=x" pair and a board size. Its name "b" is no
  // number, so it is fetched through GetLevelDef with the Variant 0 and not through
  // GetLevelDefByNumber.
  const struct {
    const char* def;
    const char* problem;
  } cases[] = {
      {R"(<level_def name="b" extraparams="Level=x\rows=1\cols=2"><rows><row name="0" cells="10"/></rows></level_def>)",
       ""},
      {R"(<level_def name="b" extraparams="Level=x\rows=0\cols=2"/>)",
       "its board of 0 x 2 cells is no board size (1 to 100 a side)"},
      {R"(<level_def name="b" extraparams="Level=x\rows=2\cols=2"><rows><row name="0" cells="10"/></rows></level_def>)",
       "its picture has 1 rows, not the 2 of its board"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.def);
    Ref<TLevelDefCollection> boards = LoadLevels(c.def);
    ASSERT_EQ(boards->GetCount(), 1);
    EXPECT_EQ(BonusBoardProblem(boards->GetLevelDef(Variant(int32_t{0})).get(), nullptr),
              c.problem);
  }
}

// The message of a level that cannot be played names its file and its level.
TEST(LevelChecks, TheLogNamesTheFileAndTheLevel) {
  // Every line written to the log while the sink is set lands in this vector. The sink captures it
  // by reference.
  std::vector<std::string> log;
  auto old = SetLogSink([&](const std::string& line) { log.push_back(line); });
  Ref<IHierStorage> root = LoadHierStorageFromText(
      R"(<level_defs><level_def name="12" extraparams="level_type=nonogram\resourcename=p\rows=0\cols=0"/>)"
      R"(<level_def name="13" extraparams="level_type=quiz\animals_list=sun"/></level_defs>)");
  ASSERT_TRUE(root);
  Ref<TLevelDefCollection> levels = Create<TLevelDefCollection>();
  levels->Load(root.get());
  // The expected message shows this path without the "file=" prefix and with forward slashes in
  // place of the backslashes given here.
  levels->SetOutStorage("file=data\\defs\\level_defs.xml");
  // Level 12 has a 0 x 0 board and must fail. Level 13 is a quiz with its animals_list and must
  // pass without logging.
  EXPECT_FALSE(CheckLevelDef(levels->GetLevelDefByNumber(12).get(), levels.get(), nullptr));
  EXPECT_TRUE(CheckLevelDef(levels->GetLevelDefByNumber(13).get(), levels.get(), nullptr));
  // The old sink is put back before the ASSERT below. A failing ASSERT returns from the test, and
  // the sink would otherwise keep a reference to the local vector after it is gone.
  SetLogSink(old);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "the level \"12\" of \"data/defs/level_defs.xml\" cannot be played: its board of 0 x "
            "0 cells is no board size (1 to 100 a side)");
}

}  // namespace
}  // namespace zk
