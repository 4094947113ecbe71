// The table of zimbrok-tool's subcommands.
#include "tools/tool.h"

namespace zk::tool {

const Command kCommands[] = {
    {"help", "",
     [](const std::vector<std::string>&) {
       PrintCommands(stdout);
       return 0;
     }},
};
const size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

}  // namespace zk::tool
