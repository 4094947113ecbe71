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
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/cipher.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "shell/shell_settings.h"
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

// The program started on the built sample data, with the test's environment changed by Env
// (an empty value removes a variable), standard input empty and standard error kept in a file.
// Killed when the test leaves it running.
class TStartedProgram {
 public:
  TStartedProgram(const std::string& program,
                  const std::vector<std::pair<std::string, std::string>>& env,
                  const std::filesystem::path& err_file) {
    test::ChildEnvironment envp(env);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, envp.Pointers()) != 0) pid_ = 0;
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
    // Generous for a loaded machine running the sanitizer build; without the signal handling
    // the program would not end at all.
    ASSERT_TRUE(program.WaitForEnd(30000)) << "one signal did not end the program";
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

// Every file below Root (symbolic links as links) with its size, by its path from Root.
std::map<std::string, uintmax_t> FilesBelow(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, uintmax_t> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(e.path(), root).string();
    files[path] = e.is_regular_file() && !e.is_symlink() ? e.file_size() : 0;
  }
  return files;
}

// True once the file written by SDL's disk audio driver holds a sample that is not silence.
// Reads only what was added since the last call.
class TSoundWatch {
 public:
  explicit TSoundWatch(std::string path) : path_(std::move(path)) {}
  bool Heard() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    in.seekg(std::streamoff(read_));
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
      const std::streamsize n = in.gcount();
      read_ += size_t(n);
      for (std::streamsize i = 0; i < n; ++i)
        if (buf[i] != 0) return true;
    }
    return false;
  }

 private:
  std::string path_;
  size_t read_ = 0;
};

// `cmake --install` into a fresh prefix: the program in bin/, the built (enciphered) runtime
// data in share/zimbrok/, the desktop entry and the icon in their standard places. Started from
// there with no data variable and a fresh home, the program finds its data by its own location,
// reaches the main screen (its background music is the first sound the game plays), ends on
// SIGTERM with status 0, keeps the players' file in the per-user data folder and writes nothing
// into the installation.
TEST_F(ZimbrokProgramTest, TheInstalledProgramRunsFromAFreshPrefix) {
  namespace fs = std::filesystem;
  const char* build = std::getenv("ZK_BINARY_DIR");
  const char* source = std::getenv("ZK_SOURCE_DIR");
  const char* cmake = std::getenv("ZK_CMAKE");
  ASSERT_TRUE(build && *build && source && *source && cmake && *cmake);
  const fs::path prefix = dir_.Path() + "/prefix";
  test::ProgramRun install =
      test::RunProgram(cmake, {"--install", build, "--prefix", prefix.string()});
  ASSERT_EQ(install.exit_status, 0) << install.out << install.err;

  for (const char* file :
       {"bin/zimbrok", "share/zimbrok/data/lang/default.lng", "share/applications/zimbrok.desktop",
        "share/icons/hicolor/48x48/apps/zimbrok.png",
        "share/icons/hicolor/256x256/apps/zimbrok.png", "share/zimbrok/data/fonts/LICENSE-DejaVu.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  const fs::path ini = "data/ini/Zimbrok.ini";
  const std::string installed_ini = ReadFile(prefix / "share/zimbrok" / ini);
  EXPECT_EQ(installed_ini, ReadFile(fs::path(build) / ini));
  EXPECT_NE(installed_ini, ReadFile(fs::path(source) / ini));
  EXPECT_FALSE(fs::exists(prefix / "share/zimbrok/data/.built"));
  const std::map<std::string, uintmax_t> installed = FilesBelow(prefix);

  const fs::path home = home_.Path() / "home";
  fs::create_directory(home);
  const std::string audio = dir_.Path() + "/installed.raw";
  const std::string err = dir_.Path() + "/installed-err.txt";
  {
    TStartedProgram program((prefix / "bin/zimbrok").string(),
                            {{"ZIMBROK_DATA_DIR", ""},
                             {"XDG_DATA_HOME", ""},
                             {"HOME", home.string()},
                             {"SDL_AUDIODRIVER", "disk"},
                             {"SDL_DISKAUDIOFILE", audio},
                             {"SDL_VIDEODRIVER", "dummy"}},
                            err);
    ASSERT_TRUE(program.Started());
    TSoundWatch sound(audio);
    ASSERT_TRUE(program.WaitWhileRunning(60000, [&] { return sound.Heard(); }))
        << "the installed program did not reach the main screen: " << ReadFile(err);
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForEnd(30000)) << "SIGTERM did not end the installed program";
    EXPECT_EQ(program.ExitStatus(), 0) << ReadFile(err);
  }
  EXPECT_TRUE(
      fs::is_regular_file(home / ".local/share" / gMakerName / "Zimbrokmac" / gUsersFileName));
  EXPECT_EQ(FilesBelow(prefix), installed) << "the program wrote into its installation";
}

}  // namespace
}  // namespace zk
