#pragma once

// The sample game's level definitions as a player reads them from data/defs/level_defs.xml, and
// the path game's solution worked out from a path level's definition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zk::test {

// The "level_def" element of level Number in the sample's source data; an empty node (and a
// failure) when there is none.
inline pugi::xml_node SampleLevelDef(int number) {
  static pugi::xml_document doc;
  static bool loaded = false;
  if (!loaded) {
    const char* source = std::getenv("ZK_SOURCE_DIR");
    EXPECT_TRUE(source);
    if (!source) return {};
    loaded = static_cast<bool>(
        doc.load_file((std::string(source) + "/data/defs/level_defs.xml").c_str()));
    EXPECT_TRUE(loaded);
  }
  pugi::xml_node def =
      doc.child("level_defs")
          .find_child_by_attribute("level_def", "name", std::to_string(number).c_str());
  EXPECT_TRUE(def) << "no level " << number;
  return def;
}

// The text of the extra parameter Name of a level's "extraparams"; "" when it has none.
inline std::string ExtraText(const std::string& extra, const std::string& name) {
  const std::string key = name + "=";
  size_t at = 0;
  while ((at = extra.find(key, at)) != std::string::npos) {
    if (at == 0 || extra[at - 1] == '\\') {
      const size_t from = at + key.size();
      const size_t to = extra.find('\\', from);
      return extra.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    ++at;
  }
  return "";
}

inline std::string LevelExtra(int number, const std::string& name) {
  return ExtraText(SampleLevelDef(number).attribute("extraparams").value(), name);
}

// A path level as its definition in the sample data gives it.
struct TPathLevelDef {
  int rows = 0, cols = 0, start_x = 0, start_y = 0, width = 0, height = 0;
  int first_out = 0, path_out = 0;
  std::map<std::pair<int, int>, std::string> types;  // the cells the level fixes

  // Where the piece of Cell (row, column) is drawn: the middle of its cell, as (x, y) in the
  // window's pixels.
  std::pair<int, int> Middle(std::pair<int, int> cell) const {
    return {start_x + cell.second * width + width / 2, start_y + cell.first * height + height / 2};
  }
};

inline int ExtraInt(const std::string& extra, const std::string& name) {
  const std::string key = name + "=";
  size_t at = 0;
  while ((at = extra.find(key, at)) != std::string::npos) {
    if (at == 0 || extra[at - 1] == '\\') return std::stoi(extra.substr(at + key.size()));
    ++at;
  }
  ADD_FAILURE() << "no " << name;
  return 0;
}

inline TPathLevelDef ReadLevel(int number) {
  TPathLevelDef level;
  pugi::xml_node def = SampleLevelDef(number);
  const std::string extra = def.attribute("extraparams").value();
  level.rows = ExtraInt(extra, "rows");
  level.cols = ExtraInt(extra, "cols");
  level.start_x = ExtraInt(extra, "start_x");
  level.start_y = ExtraInt(extra, "start_y");
  level.width = ExtraInt(extra, "width");
  level.height = ExtraInt(extra, "height");
  level.first_out = ExtraInt(extra, "first_out");
  level.path_out = ExtraInt(extra, "path_out");
  for (pugi::xml_node path : def.child("paths").children("path")) {
    level.types[{path.attribute("path_row").as_int(), path.attribute("path_col").as_int()}] =
        path.attribute("path_type").value();
  }
  return level;
}

// The ends of a piece (right 1, left -1, up 2, down -2) at each angle.
inline std::set<int> Ends(const std::string& type, int angle) {
  if (type == "line") return angle % 180 == 0 ? std::set<int>{-1, 1} : std::set<int>{2, -2};
  static const std::map<int, std::set<int>> turn = {
      {0, {-1, -2}}, {90, {-2, 1}}, {180, {2, 1}}, {270, {-1, 2}}};
  return turn.at(angle);
}

inline std::pair<int, int> Step(std::pair<int, int> cell, int dir) {
  switch (dir) {
    case 1:
      return {cell.first, cell.second + 1};
    case -1:
      return {cell.first, cell.second - 1};
    case 2:
      return {cell.first - 1, cell.second};
    default:
      return {cell.first + 1, cell.second};
  }
}

// The cells of the level's path from the entry to the exit, each with the angle that lays it:
// the fixed cells followed from the entry, each turned to open towards the one it came from and
// the next (the exit towards "path_out").
inline std::vector<std::pair<std::pair<int, int>, int>> Solution(const TPathLevelDef& level) {
  std::vector<std::pair<std::pair<int, int>, int>> steps;
  std::pair<int, int> cell{0, 0};
  int dir = level.first_out;
  const std::pair<int, int> exit{level.rows - 1, level.cols - 1};
  std::set<std::pair<int, int>> seen;
  while (steps.size() <= level.types.size()) {
    seen.insert(cell);
    int out = 0;
    if (cell == exit) {
      out = level.path_out;
    } else {
      for (int d : {1, -1, 2, -2}) {
        const std::pair<int, int> next = Step(cell, d);
        if (d != -dir && level.types.count(next) && !seen.count(next)) out = d;
      }
    }
    const std::string& type = level.types.at(cell);
    int angle = -1;
    for (int a : {0, 90, 180, 270}) {
      if (Ends(type, a) == std::set<int>{-dir, out}) angle = a;
    }
    EXPECT_GE(angle, 0) << "no angle lays " << cell.first << "_" << cell.second;
    steps.push_back({cell, angle});
    if (cell == exit) break;
    cell = Step(cell, out);
    dir = out;
  }
  return steps;
}

}  // namespace zk::test
