#pragma once

#include <stdexcept>
#include <string>

namespace zk {

// The base failure of the system: a message and nothing else.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file that cannot be used: its message names the file and says what is wrong with it
// ("the data file \"data/screens/main.xml\" is damaged (...)"), so that whoever catches it can
// pass the message on as it is.
class FileError : public Exception {
 public:
  FileError(const std::string& file, const std::string& message)
      : Exception(message), file_(file) {}
  const std::string& File() const noexcept { return file_; }

 private:
  std::string file_;
};

}  // namespace zk
