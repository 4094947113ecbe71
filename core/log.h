#pragma once

#include <exception>
#include <functional>
#include <string>

namespace zk {

// Failures the program contains and goes on from (a damaged file set aside, a language file
// skipped, an option that cannot be saved) are reported here: one line "zimbrok: <message>" on
// standard error, or to the sink a test installs.
void LogFailure(const std::string& message);

// Reports a failure that the caller catches and goes on from as its contract says, so that a
// data error behind it can still be found: "<what> failed and was ignored (<failure>)". What
// names the action ("setting \"zoomx\" of zoom \"z1\""). Each distinct report is written
// once, so a failure met on every frame does not flood the log.
void LogIgnoredFailure(const std::string& what, const std::exception& failure);

// Replaces the standard-error output; an empty sink restores it. Answers the previous sink.
std::function<void(const std::string&)> SetLogSink(std::function<void(const std::string&)> sink);

}  // namespace zk
