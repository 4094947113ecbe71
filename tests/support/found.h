#pragma once

// Objects a test looks up and then uses. A missing one fails the test at the line that looked
// it up and ends that test, instead of crashing the test program and hiding every later test.

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

// What ends a test that used an object it could not find; the test framework reports it.
class TMissingObject : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Object itself when it is there (a pointer or a reference-counted pointer); otherwise a
// failure at the calling line, and the test ends.
template <class P>
P Found(P object, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (!object) {
    ADD_FAILURE_AT(file, line) << "the object looked up here is missing";
    throw TMissingObject(std::string("missing object looked up at ") + file + ":" +
                         std::to_string(line));
  }
  return object;
}

}  // namespace zk::test
