// zimbrok-tool encipher / decipher, run as a separate program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class CipherToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tool = std::getenv("ZK_TOOL");
    ASSERT_TRUE(tool && *tool) << "ZK_TOOL is not set";
    tool_ = tool;
    dir_ = fs::temp_directory_path() /
           ("zk_cipher_tool_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool with Args. Standard input is the file Stdin, or closed when Stdin is empty.
  RunResult RunWithInputFile(const std::vector<std::string>& args, const std::string& stdin_path) {
    std::vector<std::string> argv_s{tool_};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_path = (dir_ / "stdout").string(), err_path = (dir_ / "stderr").string();

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdin_path.empty())
      posix_spawn_file_actions_addclose(&fa, 0);
    else
      posix_spawn_file_actions_addopen(&fa, 0, stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    RunResult r;
    int rc = posix_spawn(&pid, tool_.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    EXPECT_EQ(rc, 0) << "cannot start " << tool_;
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = ReadFile(out_path);
    r.err = ReadFile(err_path);
    return r;
  }

  RunResult Run(const std::vector<std::string>& args, const std::string& input) {
    const fs::path in = dir_ / "stdin";
    std::ofstream(in, std::ios::binary) << input;
    return RunWithInputFile(args, in.string());
  }

  std::string tool_;
  fs::path dir_;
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
    RunResult enc = Run({"encipher", c.key}, c.plain);
    EXPECT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.out, c.hex);  // no line break or anything else
    // Enciphered files may carry line breaks and lower case; deciphering reads past them.
    RunResult dec = Run({"decipher", c.key}, c.hex + "\n");
    EXPECT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, c.plain);
  }
}

TEST_F(CipherToolTest, RoundTripsAnyBytes) {
  std::string data;
  for (int i = 0; i < 70000; ++i) data += static_cast<char>((i * 131) ^ (i >> 8));
  for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(70000)}) {
    SCOPED_TRACE(n);
    const std::string input = data.substr(0, n);
    RunResult enc = Run({"encipher", "a key with spaces"}, input);
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.out.size(), 2 * n);
    RunResult dec = Run({"decipher", "a key with spaces"}, enc.out);
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, input);
  }
}

TEST_F(CipherToolTest, BadUsageAndUnreadableInput) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"encipher"}, {"decipher"}, {"encipher", "a", "b"}, {"decipher", "a", "b"}}) {
    SCOPED_TRACE(args[0] + " with " + std::to_string(args.size() - 1) + " arguments");
    RunResult r = Run(args, "data");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "usage: zimbrok-tool " + args[0] + " KEY\n");
    EXPECT_EQ(r.out, "");
  }
  // A folder as input, and no input at all, cannot be read.
  for (const char* cmd : {"encipher", "decipher"}) {
    SCOPED_TRACE(cmd);
    RunResult folder = RunWithInputFile({cmd, "key"}, dir_.string());
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("cannot read standard input"), std::string::npos) << folder.err;
    RunResult closed = RunWithInputFile({cmd, "key"}, "");
    EXPECT_EQ(closed.status, 1);
    EXPECT_NE(closed.err.find("cannot read standard input"), std::string::npos) << closed.err;
  }
}

}  // namespace
