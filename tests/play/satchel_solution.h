#pragma once

// Where a player packs each element of the sample's satchel levels: the element's name, then the
// row and column of the bag cell its first cell goes to. The sample data says where elements
// start and where the cells lie; the solution is the player's.
#include <string>
#include <utility>
#include <vector>

namespace zk::test {

using TSatchelSolution = std::vector<std::pair<std::string, std::pair<int, int>>>;

inline TSatchelSolution SatchelSolution(int level) {
  if (level == 11) return {{"1", {0, 0}}, {"2", {1, 1}}, {"3", {0, 3}}, {"4", {2, 0}}};
  if (level == 18) return {{"1", {0, 0}}, {"2", {1, 0}}, {"3", {1, 3}}, {"4", {1, 1}}};
  return {};
}

}  // namespace zk::test
