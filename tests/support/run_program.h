#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zk::test {

struct ProgramRun {
  int exit_status = -1;  // -1 when the program did not exit normally (killed by a signal)
  std::string out;
  std::string err;
};

// Runs Program with Args (standard input empty), with the environment of the test changed by
// Env (a pair with an empty value removes the variable), and waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace zk::test
