// The zimbrok program, run as a separate program on data roots made for the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "engine/settings.h"
#include "game/map/game_settings.h"
#include "support/run_program.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

extern "C" char** environ;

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

// The program on the built sample data runs the game until the player has quit: a quit request
// (the signal SIGTERM, which the platform turns into a request to quit) is refused until the game
// has loaded, the first one after that shows the question and the next one ends the program.
TEST_F(ZimbrokProgramTest, TheSampleGameRunsUntilTheQuitIsGranted) {
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (name != "ZIMBROK_DATA_DIR" && name != "XDG_DATA_HOME" && name != "SDL_AUDIODRIVER" &&
        name != "SDL_VIDEODRIVER")
      env_s.push_back(entry);
  }
  env_s.push_back(std::string("ZIMBROK_DATA_DIR=") + build);
  env_s.push_back("XDG_DATA_HOME=" + home_.Path().string());
  env_s.push_back("SDL_AUDIODRIVER=dummy");
  // No window on the display that the real-window tests read back while this one runs.
  env_s.push_back("SDL_VIDEODRIVER=dummy");
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {program_.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program_.c_str(), &fa, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);

  // The options file appears during the game's start-up, after the platform is up (and with it
  // the handling of the signal).
  const std::filesystem::path options = home_.Path() / gMakerName / "Zimbrokmac" / "options.dat";
  int status = 0;
  bool exited = false;
  for (int waited = 0; waited < 30000 && !exited; waited += 50) {
    exited = waitpid(pid, &status, WNOHANG) == pid;
    if (exited) break;
    if (std::filesystem::exists(options)) kill(pid, SIGTERM);
    usleep(50 * 1000);
  }
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(exited) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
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
