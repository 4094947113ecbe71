#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zk::tool {

// One subcommand of zimbrok-tool. Run gets the arguments after the command's name and returns
// the exit status: 0 success, 1 failure (message on standard error), 2 bad usage.
struct Command {
  const char* name;
  const char* usage;  // arguments, shown after "zimbrok-tool <name> "
  int (*run)(const std::vector<std::string>& args);
};

// The table of subcommands (tools/commands.cpp).
extern const Command kCommands[];
extern const size_t kCommandCount;

// Prints "usage: zimbrok-tool <name> <usage>" on standard error and returns 2.
int UsageError(const Command& cmd);

// The subcommand of that name, or null.
const Command* FindCommand(const char* name);

// Lists every subcommand with its usage.
void PrintCommands(std::FILE* out);

}  // namespace zk::tool
