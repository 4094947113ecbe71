// The zimbrok program, run as a separate program on data roots made for the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/cipher.h"
#include "engine/settings.h"
#include "game/map/game_settings.h"
#include "shell/shell_settings.h"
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

// The program started on the built sample data, with the test's environment changed by Env
// (an empty value removes a variable), standard input empty and standard error kept in a file.
// Killed when the test leaves it running.
class TStartedProgram {
 public:
  TStartedProgram(const std::string& program,
                  const std::vector<std::pair<std::string, std::string>>& env,
                  const std::filesystem::path& err_file) {
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (auto& [n, v] : env) replaced = replaced || n == name;
      if (!replaced) env_s.push_back(entry);
    }
    for (auto& [n, v] : env)
      if (!v.empty()) env_s.push_back(n + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~TStartedProgram() {
    if (!Running()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0 || ended_) return false;
    ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return !ended_;
  }
  // Waits up to Ms milliseconds for the program to end; true when it has.
  bool WaitForEnd(int ms) {
    for (int waited = 0; waited <= ms; waited += 10) {
      if (!Running()) return true;
      usleep(10 * 1000);
    }
    return !Running();
  }
  // Waits up to Ms milliseconds, while the program runs, for Done to answer true.
  template <class Done>
  bool WaitWhileRunning(int ms, Done done) {
    for (int waited = 0; waited <= ms && Running(); waited += 10) {
      if (done()) return true;
      usleep(10 * 1000);
    }
    return false;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status; -1 when the program was ended by a signal.
  int ExitStatus() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

 private:
  pid_t pid_ = 0;
  int status_ = 0;
  bool ended_ = false;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A signal from the system (SIGTERM) or Ctrl-C in a terminal (SIGINT) ends the game at once,
// while the logos show and the loading has not even begun, with no question asked: one signal
// suffices, the program exits with status 0 and has saved the players' file, as a quit
// granted by the player does.
TEST_F(ZimbrokProgramTest, ASignalEndsTheGamePromptlyAndSavesThePlayers) {
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  const std::filesystem::path product = home_.Path() / gMakerName / "Zimbrokmac";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove_all(product);
    // SDL's disk audio driver makes its file when the engine starts the audio, after the
    // platform (and with it the handling of the signals) is up.
    const std::string audio = dir_.Path() + "/audio" + std::to_string(signal) + ".raw";
    TStartedProgram program(program_,
                            {{"ZIMBROK_DATA_DIR", build},
                             {"XDG_DATA_HOME", home_.Path().string()},
                             {"SDL_AUDIODRIVER", "disk"},
                             {"SDL_DISKAUDIOFILE", audio},
                             // No window on the display that the real-window tests read back.
                             {"SDL_VIDEODRIVER", "dummy"}},
                            dir_.Path() + "/err.txt");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitWhileRunning(30000, [&] { return std::filesystem::exists(audio); }))
        << "the program did not start: " << ReadFile(dir_.Path() + "/err.txt");
    // The players' file is written only at the end.
    EXPECT_FALSE(std::filesystem::exists(product / gUsersFileName));
    program.Signal(signal);
    ASSERT_TRUE(program.WaitForEnd(5000)) << "one signal did not end the program";
    EXPECT_EQ(program.ExitStatus(), 0) << ReadFile(dir_.Path() + "/err.txt");
    EXPECT_TRUE(std::filesystem::exists(product / gUsersFileName));
  }
}

// Without any display SDL would fall back to a driver that shows nothing, and the game would
// run unseen for ever: the program says why it cannot start and ends.
TEST_F(ZimbrokProgramTest, WithoutADisplayTheProgramSaysSoAndEnds) {
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  TStartedProgram program(program_,
                          {{"ZIMBROK_DATA_DIR", build},
                           {"XDG_DATA_HOME", home_.Path().string()},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"SDL_VIDEODRIVER", ""},
                           {"DISPLAY", ""},
                           {"WAYLAND_DISPLAY", ""}},
                          dir_.Path() + "/err.txt");
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForEnd(20000)) << "the program runs on without a display";
  EXPECT_EQ(program.ExitStatus(), 1);
  const std::string err = ReadFile(dir_.Path() + "/err.txt");
  EXPECT_NE(err.find("zimbrok: cannot start:"), std::string::npos) << err;
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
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
