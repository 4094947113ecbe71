// The zimbrok program, run as a separate program on data roots made for the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/cipher.h"
#include "engine/settings.h"
#include "game/map/game_settings.h"
#include "support/run_program.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

class ZimbrokProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* program = std::getenv("ZK_ZIMBROK");
    ASSERT_TRUE(program && *program) << "ZK_ZIMBROK is not set";
    program_ = program;
    InitGameSettings();
    key_ = gMainDataCryptKey;
    ResetEngineSettings();
  }
  // Runs the program on Root as its data root; its user folder is a fresh one.
  test::ProgramRun Run(const std::string& root) {
    return test::RunProgram(program_, {},
                            {{"ZIMBROK_DATA_DIR", root},
                             {"XDG_DATA_HOME", home_.Path().string()},
                             {"SDL_AUDIODRIVER", "dummy"}});
  }

  test::TTempDataDir dir_{"zimbrok"};
  test::TempFolder home_;
  std::string program_;
  std::string key_;
};

TEST_F(ZimbrokProgramTest, TheSampleDataNamesNoGameThisProgramKnows) {
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  test::ProgramRun run = Run(build);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_NE(run.err.find("zimbrok: cannot start: the main data file \"data/ini/Zimbrok.ini\" "
                         "names the type \"Game\", which is no class this program knows"),
            std::string::npos)
      << run.err;
}

TEST_F(ZimbrokProgramTest, MissingDamagedOrWronglyKeyedMainDataEndsWithAMessage) {
  const std::string game = R"(<game name="Zimbrok" type="Game"/>)";
  struct Case {
    const char* what;
    std::string content;  // "" leaves no file
    const char* message;
  } cases[] = {
      {"missing", "", "cannot be read"},
      {"damaged", "\x01\x02 not a data file \xFF\n", "enciphered with another key"},
      {"another key", EncipherToHex(game, "an0th3rk3yw1th20chrs"), "enciphered with another key"},
      {"not enciphered", game, "enciphered with another key"},
      {"cut short", EncipherToHex(game, key_).substr(0, 40), "enciphered with another key"},
      {"no type", EncipherToHex(R"(<game name="Zimbrok"/>)", key_), "names no game type"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string root = "root" + std::to_string(n++);
    test::WriteTestFile(root + "/data/lang/default.lng",
                        R"(<language id="en" name="English"><strings/></language>)");
    if (!c.content.empty()) test::WriteTestFile(root + "/data/ini/Zimbrok.ini", c.content);
    test::ProgramRun run = Run(dir_.Path() + "/" + root);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_NE(run.err.find("zimbrok: cannot start: the main data file"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace zk
