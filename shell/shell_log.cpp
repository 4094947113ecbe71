/*
 * Forwards the shell's failure reports and sink changes, unchanged, to the program's failure log
 * in core/log.h.
 */
#include "shell/shell_log.h"

#include <utility>

#include "core/log.h"

namespace zk {

void LogShellFailure(const std::string& message) {
  LogFailure(message);
}

std::function<void(const std::string&)> SetShellLogSink(
    std::function<void(const std::string&)> sink) {
  return SetLogSink(std::move(sink));
}

}  // namespace zk
