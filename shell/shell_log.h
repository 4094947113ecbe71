#pragma once

#include <functional>
#include <string>

namespace zk {

// Failures the game shell contains and goes on from (a custom setting that cannot be applied,
// an option that cannot be saved) are reported here, through the program's one failure log
// (core/log.h): one line on standard error, or to the sink a test installs.
void LogShellFailure(const std::string& message);

// SetLogSink: replaces the standard-error output; an empty sink restores it. Answers the
// previous sink.
std::function<void(const std::string&)> SetShellLogSink(
    std::function<void(const std::string&)> sink);

}  // namespace zk
