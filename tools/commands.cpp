// The table of zimbrok-tool's subcommands.
#include "tools/tool.h"

namespace zk::tool {

int CmdEncipher(const std::vector<std::string>& args);
int CmdDecipher(const std::vector<std::string>& args);
int CmdEval(const std::vector<std::string>& args);
int CmdPrint(const std::vector<std::string>& args);
int CmdBuildData(const std::vector<std::string>& args);

// PrintCommands lists the entries in this order, and FindCommand returns the first entry whose
// name matches.
const Command kCommands[] = {
    {"help", "",
     [](const std::vector<std::string>&) {
       // Lists on standard output with status 0, whereas main lists on standard error with status
       // 2 for a missing or unknown command.
       PrintCommands(stdout);
       return 0;
     }},
    {"encipher", "KEY", CmdEncipher},
    {"decipher", "KEY", CmdDecipher},
    {"eval", "EXPR [NAME=VALUE ...]", CmdEval},
    {"print", "FILE [KEY]", CmdPrint},
    {"build-data", "SRC DST", CmdBuildData},
};
const size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

}  // namespace zk::tool
