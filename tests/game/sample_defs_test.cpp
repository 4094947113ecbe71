// The sample world's definitions, loaded the way the screens that hold them load them: from a
// screen element whose collections name their files by "_outstorage".
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "game/common/game_settings.h"
#include "game/common/level_defs.h"
#include "game/common/map_part_defs.h"
#include "game/common/property_values.h"
#include "game/map/level_checks.h"
#include "game/nonogram/grid_defs.h"
#include "support/found.h"
#include "support/image_files.h"

namespace zk {
namespace {

const char* const kRegions[] = {"north_america", "australia", "south_america", "europe",
                                "asia",          "africa",    "arctica"};

// The clue of a line: the lengths of its runs of '1'.
std::vector<int> Clue(const std::string& line) {
  std::vector<int> runs;
  int run = 0;
  for (char c : line + "0") {
    if (c == '1') {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

// Every placement of Clue's runs in a line of Length cells, as texts of '0' and '1'.
void Placements(const std::vector<int>& clue, size_t first, const std::string& prefix,
                size_t length, std::vector<std::string>& out) {
  if (first == clue.size()) {
    out.push_back(prefix + std::string(length - prefix.size(), '0'));
    return;
  }
  size_t rest = 0;
  for (size_t i = first + 1; i < clue.size(); ++i) rest += clue[i] + 1;
  for (size_t start = prefix.size(); start + clue[first] + rest <= length; ++start) {
    std::string next =
        prefix + std::string(start - prefix.size(), '0') + std::string(clue[first], '1');
    if (first + 1 < clue.size()) next += '0';
    if (next.size() <= length) Placements(clue, first + 1, next, length, out);
  }
}

// Solves a board from its clues one line at a time, as a player does without guessing: a cell
// is settled when every placement of its line that fits the settled cells agrees on it. The
// result holds '?' where line logic alone cannot decide.
std::vector<std::string> SolveByLines(const std::vector<std::string>& solution) {
  const size_t rows = solution.size();
  const size_t cols = solution[0].size();
  std::vector<std::string> board(rows, std::string(cols, '?'));
  std::vector<std::vector<int>> row_clues, col_clues;
  for (const std::string& row : solution) row_clues.push_back(Clue(row));
  for (size_t c = 0; c < cols; ++c) {
    std::string col;
    for (const std::string& row : solution) col += row[c];
    col_clues.push_back(Clue(col));
  }
  auto settle = [](std::string& line, const std::vector<int>& clue) {
    std::vector<std::string> fits;
    std::vector<std::string> all;
    Placements(clue, 0, "", line.size(), all);
    for (const std::string& p : all) {
      bool ok = true;
      for (size_t i = 0; i < line.size() && ok; ++i) ok = line[i] == '?' || line[i] == p[i];
      if (ok) fits.push_back(p);
    }
    bool changed = false;
    for (size_t i = 0; i < line.size() && !fits.empty(); ++i) {
      bool same = true;
      for (const std::string& p : fits) same = same && p[i] == fits[0][i];
      if (same && line[i] == '?') {
        line[i] = fits[0][i];
        changed = true;
      }
    }
    return changed;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t r = 0; r < rows; ++r) changed = settle(board[r], row_clues[r]) || changed;
    for (size_t c = 0; c < cols; ++c) {
      std::string col;
      for (size_t r = 0; r < rows; ++r) col += board[r][c];
      if (!settle(col, col_clues[c])) continue;
      changed = true;
      for (size_t r = 0; r < rows; ++r) board[r][c] = col[r];
    }
  }
  return board;
}

class SampleDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(test::SourceDir());
    ResetFileLookup();
    ClearStorageCache();
    // The main screen's and the nonogram control's elements refer to the files this way.
    Ref<IHierStorage> screen = LoadHierStorageFromText(R"(<screen>
        <map_part_defs _outstorage="file=data/defs/map_part_defs.xml"/>
        <level_defs _outstorage="file=data/defs/level_defs.xml"/>
        <grids _outstorage="file=data/defs/grids.xml"/>
      </screen>)");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(LoadChildObject(regions.get(), screen.get(), "", 0));
    ASSERT_TRUE(LoadChildObject(levels.get(), screen.get(), "", 0));
    ASSERT_TRUE(LoadChildObject(grids.get(), screen.get(), "", 0));
  }
  void TearDown() override {
    ClearStorageCache();
    ResetFileLookup();
    std::filesystem::current_path(old_cwd_);
  }

  std::string Param(int32_t number, const std::string& name) {
    Ref<ILevelDef> def = levels->GetLevelDefByNumber(number);
    return def ? def->GetProperty(name).ToString() : "<no level>";
  }

  Ref<TMapPartDefCollection> regions = Create<TMapPartDefCollection>();
  Ref<TLevelDefCollection> levels = Create<TLevelDefCollection>();
  Ref<TGridDefCollection> grids = Create<TGridDefCollection>();

 private:
  std::filesystem::path old_cwd_;
};

// Every level a region of the sample game holds passes the check the map makes before it
// starts one.
TEST_F(SampleDefsTest, EveryLevelOfTheRegionsPassesTheCheckBeforeItStarts) {
  EXPECT_EQ(levels->GetSourceFile(), "data/defs/level_defs.xml");
  int checked = 0;
  for (const char* name : kRegions) {
    for (int32_t position = 1;
         regions->GetLevelIndexInPart(name, regions->GetGlobalLevelNumber(name, position)) > 0;
         ++position) {
      const int32_t number = regions->GetGlobalLevelNumber(name, position);
      Ref<ILevelDef> def = levels->GetLevelDefByNumber(number);
      ASSERT_TRUE(def) << number;
      EXPECT_EQ(LevelDefProblem(def.get(), nullptr), "") << number;
      ++checked;
    }
  }
  EXPECT_EQ(checked, levels->GetCount() - 1);  // all but the reaction cards

  // And every board the bonus levels draw their rounds from.
  Ref<TLevelDefCollection> bonus = Create<TLevelDefCollection>();
  Ref<IHierStorage> screen = LoadHierStorageFromText(
      R"(<screen><level_defs _outstorage="file=data/defs/bonus_level_defs.xml"/></screen>)");
  ASSERT_TRUE(LoadChildObject(bonus.get(), screen.get(), "", 0));
  ASSERT_GT(bonus->GetCount(), 0);
  for (int i = 0; i < bonus->GetCount(); ++i) {
    Ref<ILevelDef> board = bonus->GetLevelDef(Variant(int32_t(i)));
    EXPECT_EQ(BonusBoardProblem(board.get(), nullptr), "") << board->GetName();
  }
}

TEST_F(SampleDefsTest, SevenRegionsInTheirOrderNumberEveryLevelOnce) {
  ASSERT_EQ(regions->GetCount(), 7);
  int32_t expected_next = 1;
  for (int32_t order = 1; order <= 7; ++order) {
    Ref<IMapPartDef> region = regions->GetMapPartDefByOrder(order);
    ASSERT_TRUE(region) << order;
    EXPECT_EQ(region->GetName(), kRegions[order - 1]);
    const int32_t count = GetIntegerProperty(region.get(), "levels", 0);
    EXPECT_GE(count, 3) << region->GetName();
    for (int32_t position = 1; position <= count; ++position) {
      const int32_t number = regions->GetGlobalLevelNumber(region->GetName(), position);
      EXPECT_EQ(number, expected_next++);
      EXPECT_EQ(regions->GetLevelIndexInPart(region->GetName(), number), position);
      EXPECT_TRUE(levels->GetLevelDefByNumber(number)) << number;
    }
    // The numbers just outside the block lie before and after the region.
    const int32_t first = regions->GetGlobalLevelNumber(region->GetName(), 1);
    EXPECT_EQ(regions->GetLevelIndexInPart(region->GetName(), first - 1), -1);
    EXPECT_EQ(regions->GetLevelIndexInPart(region->GetName(), first + count), 0);
  }
  // Every level belongs to a region, in load order by number, but for the one level after
  // them: the reaction cards, which the main screen opens and no region holds.
  EXPECT_EQ(levels->GetCount(), expected_next);
  for (int i = 0; i < levels->GetCount(); ++i)
    EXPECT_EQ(test::Found(levels->GetLevelDef(Variant(int32_t{i})))->GetLevelNumber(), i + 1);
  Ref<ILevelDef> cards = levels->GetLevelDefByNumber(expected_next);
  ASSERT_TRUE(cards);
  EXPECT_GT(cards->GetProperty("goal").ToInt(), 0);
  EXPECT_GT(cards->GetProperty("cup_accuracy").ToInt(), 0);
  EXPECT_EQ(cards->GetProperty(LevelTypeParamName).ToString(), "");
  EXPECT_FALSE(levels->GetLevelDefByNumber(0));
  EXPECT_FALSE(levels->GetLevelDefByNumber(expected_next + 1));
  EXPECT_FALSE(levels->GetLevelDefByNumber(-1));
  EXPECT_EQ(regions->GetLevelIndexInPart("atlantis", 1), -1);
}

TEST_F(SampleDefsTest, EveryRegionHasANonogramAndEveryGameAppears) {
  std::set<std::string> types;
  for (const char* name : kRegions) {
    bool nonogram = false;
    for (int32_t position = 1;
         regions->GetLevelIndexInPart(name, regions->GetGlobalLevelNumber(name, position)) > 0;
         ++position) {
      const std::string type =
          Param(regions->GetGlobalLevelNumber(name, position), LevelTypeParamName);
      types.insert(type);
      nonogram = nonogram || type == LevelTypeNonogram;
    }
    EXPECT_TRUE(nonogram) << name;
  }
  const std::set<std::string> all = {LevelTypeNonogram, LevelTypeQuiz,  LevelTypeDiffs,
                                     LevelTypeRestore,  LevelTypeTree,  LevelTypePath,
                                     LevelTypeSatchel,  LevelTypePuzzle};
  EXPECT_EQ(types, all);
  // Path and satchel levels name their game screen; the others do not need to.
  for (int i = 0; i < levels->GetCount(); ++i) {
    Ref<ILevelDef> def = levels->GetLevelDef(Variant(int32_t{i}));
    const std::string type = def->GetProperty(LevelTypeParamName).ToString();
    const std::string screen = def->GetProperty("gs_name").ToString();
    if (type == LevelTypePath || type == LevelTypeSatchel) {
      EXPECT_EQ(screen.rfind("GS_Game", 0), 0u) << def->GetName();
    }
    EXPECT_FALSE(def->GetProperty("LevelName").ToString().empty()) << def->GetName();
  }
}

TEST_F(SampleDefsTest, NonogramBoardsMatchTheirSizeAndHaveAGrid) {
  int nonograms = 0;
  for (int i = 0; i < levels->GetCount(); ++i) {
    Ref<ILevelDef> def = levels->GetLevelDef(Variant(int32_t{i}));
    if (def->GetProperty(LevelTypeParamName).ToString() != LevelTypeNonogram) continue;
    ++nonograms;
    const int32_t rows = GetIntegerProperty(def.get(), "rows", 0);
    const int32_t cols = GetIntegerProperty(def.get(), "cols", 0);
    EXPECT_GT(GetIntegerProperty(def.get(), "errors", 0), 0);
    EXPECT_GT(GetIntegerProperty(def.get(), "cup_time", 0), 0);
    ASSERT_EQ(def->GetRows()->GetCount(), rows) << def->GetName();
    bool any_filled = false;
    for (int32_t r = 0; r < rows; ++r) {
      Ref<ILevelDefRow> row = def->GetRows()->GetRow(Variant(std::to_string(r)));
      ASSERT_TRUE(row) << def->GetName() << " row " << r;
      EXPECT_EQ(row->GetCells().size(), static_cast<size_t>(cols)) << def->GetName();
      EXPECT_EQ(row->GetCells().find_first_not_of("01"), std::string::npos);
      any_filled = any_filled || row->GetCells().find('1') != std::string::npos;
    }
    EXPECT_TRUE(any_filled) << def->GetName();
    Ref<IGridDef> grid = grids->GetGridDef(Variant(GridSizeKey(rows, cols)));
    ASSERT_TRUE(grid) << GridSizeKey(rows, cols);
    // The board lies on the 800x600 screen.
    TGridLayout layout = TGridLayout::FromGridDef(grid.get());
    EXPECT_GT(layout.start_x, 0);
    EXPECT_LT(layout.CellLeft(cols, 20), 800);
    EXPECT_LT(layout.CellTop(rows, 20), 600);
  }
  EXPECT_GE(nonograms, 7);
  // The first level opens the tutorial's second part; a quiz level has no board size.
  EXPECT_EQ(Param(1, "show_tutorial"), "part2");
  // The first region can be played through now: two small nonograms, then the differences.
  EXPECT_EQ(Param(1, "rows") + Param(2, "rows") + Param(3, "level_type"), "55diffs");
  EXPECT_EQ(Param(5, "rows"), "");
}

TEST_F(SampleDefsTest, EveryNonogramBoardSolvesByLineLogicAlone) {
  // The solver itself: a board whose clues leave a choice stays open.
  EXPECT_EQ(SolveByLines({"10", "01"}), (std::vector<std::string>{"??", "??"}));
  EXPECT_EQ(SolveByLines({"11", "01"}), (std::vector<std::string>{"11", "01"}));
  for (int i = 0; i < levels->GetCount(); ++i) {
    Ref<ILevelDef> def = levels->GetLevelDef(Variant(int32_t{i}));
    if (def->GetProperty(LevelTypeParamName).ToString() != LevelTypeNonogram) continue;
    std::vector<std::string> solution;
    for (int r = 0; r < def->GetRows()->GetCount(); ++r)
      solution.push_back(
          test::Found(def->GetRows()->GetRow(Variant(std::to_string(r))))->GetCells());
    EXPECT_EQ(SolveByLines(solution), solution) << "level " << def->GetName();
  }
}

TEST_F(SampleDefsTest, OtherGamesCarryTheirBoardItems) {
  int with_items = 0;
  for (int i = 0; i < levels->GetCount(); ++i) {
    Ref<ILevelDef> def = test::Found(levels->GetLevelDef(Variant(int32_t{i})));
    const std::string type = def->GetProperty(LevelTypeParamName).ToString();
    int count = -1;
    if (type == LevelTypeDiffs) count = def->GetDiffs()->GetCount();
    if (type == LevelTypeRestore) count = def->GetRestores()->GetCount();
    if (type == LevelTypeTree) count = def->GetLeafs()->GetCount();
    if (type == LevelTypePath) count = def->GetPaths()->GetCount();
    if (type == LevelTypeSatchel) count = def->GetSatchels()->GetCount();
    if (type == LevelTypePuzzle) count = def->GetElements()->GetCount();
    if (count < 0) continue;
    EXPECT_GT(count, 0) << def->GetName();
    // A level that asks for more differences than it defines can never end.
    if (type == LevelTypeDiffs) {
      const int32_t to_find = GetIntegerProperty(def.get(), "diffs_cnt", 0);
      EXPECT_GT(to_find, 0) << def->GetName();
      EXPECT_LE(to_find, count) << def->GetName();
    }
    ++with_items;
  }
  EXPECT_GE(with_items, 6);
  Ref<ILevelDef> path = levels->GetLevelDefByNumber(9);
  ASSERT_TRUE(path);
  ASSERT_TRUE(path->GetPaths()->GetPathAt(2, 1));
  EXPECT_EQ(test::Found(path->GetPaths()->GetPathAt(2, 1))->GetProperty("path_col"),
            Variant(int32_t{1}));
  EXPECT_EQ(test::Found(path->GetPaths()->GetPathAt(2, 1))->GetProperty("path_row"),
            Variant(int32_t{2}));
  EXPECT_FALSE(path->GetPaths()->GetPathAt(1, 2));
}

}  // namespace
}  // namespace zk
