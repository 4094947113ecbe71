/*
 * Sends failure reports to one process-wide sink, or to standard error as "zimbrok: <message>"
 * when none is set. Ignored failures first pass a mutex-guarded filter that drops a message that
 * was already reported.
 */
#include "core/log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace zk {

namespace {

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

void LogFailure(const std::string& message) {
  if (Sink()) {
    Sink()(message);
    return;
  }
  std::fprintf(stderr, "zimbrok: %s\n", message.c_str());
}

namespace {

// A failure ignored on every frame is reported the first time only.
void LogOnce(const std::string& message) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  constexpr size_t kMaxRemembered = 1024;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.count(message)) return;
    // Once 1024 messages are remembered, new ones are still logged but not recorded, so they may
    // repeat while the set stays bounded.
    if (reported.size() < kMaxRemembered) reported.insert(message);
  }
  LogFailure(message);
}

}  // namespace

void LogIgnoredFailure(const std::string& what, const std::exception& failure) {
  LogOnce(what + " failed and was ignored (" + failure.what() + ")");
}

std::function<void(const std::string&)> SetLogSink(std::function<void(const std::string&)> sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace zk
