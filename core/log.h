#pragma once

#include <functional>
#include <string>

namespace zk {

// Failures the program contains and goes on from (a damaged file set aside, a language file
// skipped, an option that cannot be saved) are reported here: one line "zimbrok: <message>" on
// standard error, or to the sink a test installs.
void LogFailure(const std::string& message);

// Replaces the standard-error output; an empty sink restores it. Answers the previous sink.
std::function<void(const std::string&)> SetLogSink(std::function<void(const std::string&)> sink);

}  // namespace zk
