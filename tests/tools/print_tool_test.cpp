// zimbrok-tool print, run as a separate program in a data folder made for the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace zk {
namespace {

using test::WriteTestFile;

// Runs the tool in the current folder with Args.
test::ProgramRun RunTool(const std::vector<std::string>& args) {
  // A non-fatal failure, because a fatal assertion cannot be used in a function returning a value.
  const char* tool = std::getenv("ZK_TOOL");
  if (!tool || !*tool) {
    ADD_FAILURE() << "ZK_TOOL is not set";
    return {};
  }
  return test::RunProgram(tool, args);
}

// Printing drops the indentation and line breaks between elements and keeps the escaped ampersand,
// which gives kPrinted.
const char kDoc[] = "<root a=\"1\">\n  <child>t&amp;x</child>\n</root>\n";
const char kPrinted[] = "<root a=\"1\"><child>t&amp;x</child></root>";

TEST(PrintTool, PrintsFromAFolderAnArchiveAndEnciphered) {
  test::TTempDataDir dir("print");
  WriteTestFile("data/ini/plain.ini", kDoc);
  // The archive pack.sgd is reached as folder "pack", and its entry "INI/Zipped.ini" by a
  // lower-case path with backslashes, so lookup ignores case and separator.
  test::MakeZip("pack.sgd", {{"INI/Zipped.ini", kDoc}});
  // The enciphered file is read by giving the key as a third argument.
  WriteTestFile("data/ini/secret.ini", EncipherToHex(kDoc, "key"));
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"print", "data\\ini\\plain.ini"}},
      {{"print", "pack\\ini\\zipped.ini"}},
      {{"print", "data\\ini\\secret.ini", "key"}},
  };
  for (const Case& c : cases) {
    test::ProgramRun r = RunTool(c.args);
    EXPECT_EQ(r.exit_status, 0) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, kPrinted) << c.args[1];
  }
}

TEST(PrintTool, FailsWithTheMessage) {
  test::TTempDataDir dir("print");
  // &nbsp; is not a predefined XML entity, so parsing fails with a message about the entity.
  WriteTestFile("bad.xml", "<a>&nbsp;</a>");
  WriteTestFile("secret.ini", EncipherToHex(kDoc, "key"));
  test::ProgramRun r = RunTool({"print", "missing.xml"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
  r = RunTool({"print", "bad.xml"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("entity"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // A wrong key is not reported as an error; only the printed text differs, so the status is not
  // checked.
  r = RunTool({"print", "secret.ini", "wrong key"});
  EXPECT_NE(r.out, kPrinted);
  EXPECT_EQ(RunTool({"print"}).exit_status, 2);
}

}  // namespace
}  // namespace zk
