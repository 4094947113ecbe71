#pragma once

// Header only: the benchmark programs use it too, and they do not link the test support
// library.
#include <string>
#include <utility>
#include <vector>

extern "C" char** environ;

namespace zk::test {

// This process's environment changed by Env (a pair with an empty value removes the variable),
// held in the form posix_spawn takes: Pointers() is a null-ended array into the entries kept
// here, valid while the object lives.
class ChildEnvironment {
 public:
  explicit ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& env) {
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (auto& [n, v] : env) replaced = replaced || n == name;
      if (!replaced) entries_.push_back(entry);
    }
    for (auto& [n, v] : env)
      if (!v.empty()) entries_.push_back(n + "=" + v);
    for (auto& e : entries_) pointers_.push_back(e.data());
    pointers_.push_back(nullptr);
  }
  ChildEnvironment(const ChildEnvironment&) = delete;
  ChildEnvironment& operator=(const ChildEnvironment&) = delete;

  char** Pointers() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

}  // namespace zk::test
