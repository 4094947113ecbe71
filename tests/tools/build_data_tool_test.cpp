// zimbrok-tool build-data, run as a separate program on a data folder made for the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/cipher.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::WriteTestFile;

class BuildDataToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key is read only after InitGameSettings, which the first test expects to have made it
    // non-empty; it is kept to decipher the tool's output.
    InitGameSettings();
    key_ = gMainDataCryptKey;
    ResetEngineSettings();
    const char* tool = std::getenv("ZK_TOOL");
    // A fatal assertion here ends the test before any source file is written when the tool's path
    // is missing.
    ASSERT_TRUE(tool && *tool) << "ZK_TOOL is not set";
    tool_ = tool;
    WriteTestFile("src/ini/Main.ini", "<game type=\"Game\"/>\n");
    WriteTestFile("src/res/pictures.xml", "<resources><content/></resources>");
    // The length argument keeps the NUL byte inside the PNG signature, which a plain literal would
    // cut off, so the copy check covers binary data.
    WriteTestFile("src/images/a.png", std::string("\x89PNG\r\n\x1a\n\0\x01", 10));
    WriteTestFile("src/lang/default.lng", "<language id=\"en\"/>");
  }
  test::ProgramRun Build(const std::string& dst = "out") {
    return test::RunProgram(tool_, {"build-data", "src", dst});
  }

  // Constructed before SetUp runs, so the temporary data folder exists when the source files are
  // written.
  test::TTempDataDir dir_{"build-data"};
  std::string tool_;
  std::string key_;
};

TEST_F(BuildDataToolTest, EnciphersTheMainDataAndResourceFilesAndCopiesTheRest) {
  ASSERT_FALSE(key_.empty());
  test::ProgramRun run = Build();
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::string main = ReadTestFile("out/ini/Main.ini");
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(main.back(), '\n');
  // Enciphered text is upper-case hex ending in one line break: the first non-hex character must
  // be that last one.
  EXPECT_EQ(main.find_first_not_of("0123456789ABCDEF"), main.size() - 1);
  EXPECT_EQ(DecipherFromHex(main, key_), "<game type=\"Game\"/>\n");
  EXPECT_EQ(DecipherFromHex(ReadTestFile("out/res/pictures.xml"), key_),
            "<resources><content/></resources>");
  // Files outside ini and res are copied byte for byte.
  EXPECT_EQ(ReadTestFile("out/images/a.png"), std::string("\x89PNG\r\n\x1a\n\0\x01", 10));
  EXPECT_EQ(ReadTestFile("out/lang/default.lng"), "<language id=\"en\"/>");
}

TEST_F(BuildDataToolTest, ReplacesItsOwnOutputButNoOtherFolder) {
  ASSERT_EQ(Build().exit_status, 0);
  // The second build must rebuild the output rather than add to it, so the removed source leaves
  // no copy behind.
  fs::remove("src/images/a.png");
  ASSERT_EQ(Build().exit_status, 0);
  EXPECT_FALSE(fs::exists("out/images/a.png"));  // nothing stale stays

  // A destination the tool did not make is refused with status 1, and its files are left alone.
  WriteTestFile("precious/keep.txt", "mine");
  test::ProgramRun run = Build("precious");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("refusing"), std::string::npos) << run.err;
  EXPECT_EQ(ReadTestFile("precious/keep.txt"), "mine");

  // A missing destination argument is a usage error (2); a missing source folder fails with 1.
  EXPECT_EQ(test::RunProgram(tool_, {"build-data", "src"}).exit_status, 2);
  EXPECT_EQ(test::RunProgram(tool_, {"build-data", "missing", "out2"}).exit_status, 1);
}

}  // namespace
}  // namespace zk
