#pragma once

#include <string>
#include <utility>
#include <vector>

#include "child_environment.h"

namespace zk::test {

struct ProgramRun {
  int exit_status = -1;  // -1 when the program did not exit normally (killed by a signal)
  std::string out;
  std::string err;
};

// What a program started by RunProgram reads on its standard input.
struct ProgramInput {
  enum class Kind { kEmpty, kBytes, kFile, kClosed };
  Kind kind = Kind::kEmpty;
  std::string text;  // the bytes (kBytes) or the file's path (kFile)

  static ProgramInput Bytes(std::string bytes) { return {Kind::kBytes, std::move(bytes)}; }
  static ProgramInput File(std::string path) { return {Kind::kFile, std::move(path)}; }
  static ProgramInput Closed() { return {Kind::kClosed, {}}; }
};

// Runs Program with Args, with the environment of the test changed by Env (a pair with an empty
// value removes the variable) and standard input given by Input (empty unless told), and waits
// for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {},
                      const ProgramInput& input = {});

}  // namespace zk::test
