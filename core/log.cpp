#include "core/log.h"

#include <cstdio>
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

std::function<void(const std::string&)> SetLogSink(std::function<void(const std::string&)> sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace zk
