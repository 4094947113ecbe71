// zimbrok-tool: the project's command-line tool for its data.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tool.h"

namespace zk::tool {

int UsageError(const Command& cmd) {
  std::fprintf(stderr, "usage: zimbrok-tool %s %s\n", cmd.name, cmd.usage);
  return 2;
}

// Linear scan with exact, case-sensitive comparison; name must not be null.
const Command* FindCommand(const char* name) {
  for (size_t i = 0; i < kCommandCount; ++i)
    if (std::strcmp(name, kCommands[i].name) == 0) return &kCommands[i];
  return nullptr;
}

void PrintCommands(std::FILE* out) {
  std::fprintf(out, "usage: zimbrok-tool <command> [arguments]\ncommands:\n");
  for (size_t i = 0; i < kCommandCount; ++i)
    std::fprintf(out, "  %s %s\n", kCommands[i].name, kCommands[i].usage);
}

}  // namespace zk::tool

int main(int argc, char** argv) {
  using namespace zk::tool;
  // With no command name, the list goes to standard error and the exit status is 2, the bad-usage
  // code.
  if (argc < 2) {
    PrintCommands(stderr);
    return 2;
  }
  // argv[1] picks the command, and only the arguments after it reach run, so args[0] in each
  // command is its first own argument.
  if (const Command* cmd = FindCommand(argv[1])) {
    std::vector<std::string> args(argv + 2, argv + argc);
    return cmd->run(args);
  }
  PrintCommands(stderr);
  return 2;
}
