#pragma once

#include <stdexcept>
#include <string>

namespace zk {

// The base failure of the system: a message and nothing else.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zk
