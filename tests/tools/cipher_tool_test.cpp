// zimbrok-tool encipher / decipher, run as a separate program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scoped_env.h"

namespace zk {
namespace {

class CipherToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tool = std::getenv("ZK_TOOL");
    ASSERT_TRUE(tool && *tool) << "ZK_TOOL is not set";
    tool_ = tool;
  }

  // Runs the tool with Args and Input as its standard input.
  test::ProgramRun Run(const std::vector<std::string>& args, const std::string& input) {
    return test::RunProgram(tool_, args, {}, test::ProgramInput::Bytes(input));
  }

  std::string tool_;
  test::TempFolder dir_;
};

// Vectors computed by a separate implementation of the cipher.
TEST_F(CipherToolTest, ReferenceVectors) {
  struct Case {
    std::string key, plain, hex;
  } cases[] = {
      {"0123456789abcdef", "Zimbrok!", "34D0A1E063254AE9"},
      {"0123456789abcdef", "abc", "D01307"},
      {"0123456789abcdef", "Hello, world!", "CA294EEFEB804C27A55B228BCA"},
      {"k", "<options><a>1</a></options>\n",
       "2F757715CA73D31D2106294E5C113D9C5121ACA467598B543F5292AE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    test::ProgramRun enc = Run({"encipher", c.key}, c.plain);
    EXPECT_EQ(enc.exit_status, 0) << enc.err;
    EXPECT_EQ(enc.out, c.hex);  // no line break or anything else
    // Enciphered files may carry line breaks and lower case; deciphering reads past them.
    test::ProgramRun dec = Run({"decipher", c.key}, c.hex + "\n");
    EXPECT_EQ(dec.exit_status, 0) << dec.err;
    EXPECT_EQ(dec.out, c.plain);
  }
}

TEST_F(CipherToolTest, RoundTripsAnyBytes) {
  std::string data;
  for (int i = 0; i < 70000; ++i) data += static_cast<char>((i * 131) ^ (i >> 8));
  for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(70000)}) {
    SCOPED_TRACE(n);
    const std::string input = data.substr(0, n);
    test::ProgramRun enc = Run({"encipher", "a key with spaces"}, input);
    ASSERT_EQ(enc.exit_status, 0) << enc.err;
    EXPECT_EQ(enc.out.size(), 2 * n);
    test::ProgramRun dec = Run({"decipher", "a key with spaces"}, enc.out);
    ASSERT_EQ(dec.exit_status, 0) << dec.err;
    EXPECT_EQ(dec.out, input);
  }
}

TEST_F(CipherToolTest, BadUsageAndUnreadableInput) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"encipher"}, {"decipher"}, {"encipher", "a", "b"}, {"decipher", "a", "b"}}) {
    SCOPED_TRACE(args[0] + " with " + std::to_string(args.size() - 1) + " arguments");
    test::ProgramRun r = Run(args, "data");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "usage: zimbrok-tool " + args[0] + " KEY\n");
    EXPECT_EQ(r.out, "");
  }
  // A folder as input, and no input at all, cannot be read.
  for (const char* cmd : {"encipher", "decipher"}) {
    SCOPED_TRACE(cmd);
    test::ProgramRun folder =
        test::RunProgram(tool_, {cmd, "key"}, {}, test::ProgramInput::File(dir_.Path().string()));
    EXPECT_EQ(folder.exit_status, 1);
    EXPECT_NE(folder.err.find("cannot read standard input"), std::string::npos) << folder.err;
    test::ProgramRun closed =
        test::RunProgram(tool_, {cmd, "key"}, {}, test::ProgramInput::Closed());
    EXPECT_EQ(closed.exit_status, 1);
    EXPECT_NE(closed.err.find("cannot read standard input"), std::string::npos) << closed.err;
  }
}

}  // namespace
}  // namespace zk
