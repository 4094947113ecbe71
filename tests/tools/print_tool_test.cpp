// zimbrok-tool print, run as a separate program in a data folder made for the test.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

extern char** environ;

namespace zk {
namespace {

using test::ReadTestFile;
using test::WriteTestFile;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs the tool in the current folder with Args.
ToolRun RunTool(const std::vector<std::string>& args) {
  const char* tool = std::getenv("ZK_TOOL");
  ToolRun r;
  if (!tool || !*tool) {
    ADD_FAILURE() << "ZK_TOOL is not set";
    return r;
  }
  std::vector<std::string> argv_s{tool};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "tool.out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "tool.err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, tool, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << tool;
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = ReadTestFile("tool.out");
  r.err = ReadTestFile("tool.err");
  return r;
}

const char kDoc[] = "<root a=\"1\">\n  <child>t&amp;x</child>\n</root>\n";
const char kPrinted[] = "<root a=\"1\"><child>t&amp;x</child></root>";

TEST(PrintTool, PrintsFromAFolderAnArchiveAndEnciphered) {
  test::TTempDataDir dir("print");
  WriteTestFile("data/ini/plain.ini", kDoc);
  test::MakeZip("pack.sgd", {{"INI/Zipped.ini", kDoc}});
  WriteTestFile("data/ini/secret.ini", EncipherToHex(kDoc, "key"));
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"print", "data\\ini\\plain.ini"}},
      {{"print", "pack\\ini\\zipped.ini"}},
      {{"print", "data\\ini\\secret.ini", "key"}},
  };
  for (const Case& c : cases) {
    ToolRun r = RunTool(c.args);
    EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, kPrinted) << c.args[1];
  }
}

TEST(PrintTool, FailsWithTheMessage) {
  test::TTempDataDir dir("print");
  WriteTestFile("bad.xml", "<a>&nbsp;</a>");
  WriteTestFile("secret.ini", EncipherToHex(kDoc, "key"));
  ToolRun r = RunTool({"print", "missing.xml"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
  r = RunTool({"print", "bad.xml"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("entity"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  r = RunTool({"print", "secret.ini", "wrong key"});
  EXPECT_NE(r.out, kPrinted);
  EXPECT_EQ(RunTool({"print"}).status, 2);
}

}  // namespace
}  // namespace zk
