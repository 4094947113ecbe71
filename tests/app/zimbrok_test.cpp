// The zimbrok program, run as a separate program on data roots made for the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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
#include "support/zip_maker.h"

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
    posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

std::map<std::string, uintmax_t> FilesBelow(const std::filesystem::path& root);

// Two copies on one user folder would each save their own players over the other's: the
// second refuses to start, says why and ends with status 1, while the first runs on and keeps
// its players. The lock dies with its holder: a copy killed outright never blocks the next.
TEST_F(ZimbrokProgramTest, ASecondCopyOnTheSameUserFolderRefusesToStart) {
  namespace fs = std::filesystem;
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  const fs::path product = home_.Path() / gMakerName / "Zimbrokmac";
  fs::create_directories(product);
  const std::string anna = R"(<userprofiles current_user_profile_name="Anna">)"
                           R"(<userprofile name="Anna"><params>)"
                           R"(<param name="current_level" value="4"/></params></userprofile>)"
                           R"(</userprofiles>)";
  std::ofstream(product / gUsersFileName) << EncipherToHex(anna, gUsersCryptKey);
  const std::string err = dir_.Path() + "/err.txt";
  // Runs a copy until its audio has started (the game is up); N names its files.
  auto start = [&](int n) {
    const std::string audio = dir_.Path() + "/audio" + std::to_string(n) + ".raw";
    auto program = std::make_unique<TStartedProgram>(
        program_,
        std::vector<std::pair<std::string, std::string>>{{"ZIMBROK_DATA_DIR", build},
                                                         {"XDG_DATA_HOME", home_.Path().string()},
                                                         {"SDL_AUDIODRIVER", "disk"},
                                                         {"SDL_DISKAUDIOFILE", audio},
                                                         {"SDL_VIDEODRIVER", "dummy"}},
        dir_.Path() + "/err" + std::to_string(n) + ".txt");
    EXPECT_TRUE(program->WaitWhileRunning(60000, [&] { return fs::exists(audio); }))
        << "copy " << n
        << " did not start: " << ReadFile(dir_.Path() + "/err" + std::to_string(n) + ".txt");
    return program;
  };
  {
    std::unique_ptr<TStartedProgram> first = start(1);
    ASSERT_TRUE(first->Running());
    TStartedProgram second(program_,
                           {{"ZIMBROK_DATA_DIR", build},
                            {"XDG_DATA_HOME", home_.Path().string()},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"SDL_VIDEODRIVER", "dummy"}},
                           err);
    ASSERT_TRUE(second.WaitForEnd(30000)) << "the second copy runs beside the first";
    EXPECT_EQ(second.ExitStatus(), 1);
    EXPECT_NE(ReadFile(err).find("zimbrok: cannot start: the game is already running"),
              std::string::npos)
        << ReadFile(err);
    EXPECT_TRUE(first->Running()) << "the first copy did not survive the second";
    first->Signal(SIGTERM);
    ASSERT_TRUE(first->WaitForEnd(30000));
    EXPECT_EQ(first->ExitStatus(), 0) << ReadFile(dir_.Path() + "/err1.txt");
  }
  const std::string users = DecipherFromHex(ReadFile(product / gUsersFileName), gUsersCryptKey);
  EXPECT_NE(users.find(R"(<userprofile name="Anna">)"), std::string::npos) << users;
  EXPECT_NE(users.find(R"(<param name="current_level" value="4"/>)"), std::string::npos) << users;

  // A copy that dies without a word leaves the folder free.
  {
    std::unique_ptr<TStartedProgram> crashed = start(3);
    crashed->Signal(SIGKILL);
    ASSERT_TRUE(crashed->WaitForEnd(30000));
  }
  std::unique_ptr<TStartedProgram> next = start(4);
  EXPECT_TRUE(next->Running());
}

// With a user folder that cannot be made, the game says which one on standard error and does
// not start (status 1): its players' files are never written anywhere else, least of all into
// its data.
TEST_F(ZimbrokProgramTest, AnImpossibleUserFolderEndsTheStartAndNothingIsWrittenIntoTheData) {
  namespace fs = std::filesystem;
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  const fs::path root = dir_.Path() + "/root";
  fs::create_directories(root);
  fs::copy(fs::path(build) / "data", root / "data", fs::copy_options::recursive);
  const std::map<std::string, uintmax_t> before = FilesBelow(root);
  const std::string err = dir_.Path() + "/err.txt";
  {
    TStartedProgram program(program_,
                            {{"ZIMBROK_DATA_DIR", root.string()},
                             {"XDG_DATA_HOME", "/dev/null/x"},
                             {"SDL_AUDIODRIVER", "dummy"},
                             {"SDL_VIDEODRIVER", "dummy"}},
                            err);
    ASSERT_TRUE(program.Started());
    if (!program.WaitForEnd(20000)) {
      ADD_FAILURE() << "the game started without a user folder";
      // Ended as the system ends it, with the saves of a quit, which the data must not receive.
      program.Signal(SIGTERM);
      program.WaitForEnd(30000);
    }
    EXPECT_EQ(program.ExitStatus(), 1);
  }
  EXPECT_NE(ReadFile(err).find("zimbrok: cannot start: the folder \"/dev/null/x\" cannot be made"),
            std::string::npos)
      << ReadFile(err);
  EXPECT_EQ(FilesBelow(root), before) << "the program wrote into its data root";
}

// A PNG picture of one pixel whose compressed data first runs through Blocks empty blocks:
// a file of 5 * Blocks bytes that takes its decoder a while and its reader no memory to speak
// of beyond the file.
std::string SlowOnePixelPng(size_t blocks) {
  auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, uint32_t(data.size()));
    const std::string typed = type + data;
    out += typed;
    be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  be32(header, 1);
  be32(header, 1);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, not interlaced
  chunk(png, "IHDR", header);
  const std::string row("\x00\x10\x20\x30\xFF", 5);  // filter byte and one pixel
  std::string data("\x78\x01", 2);
  data.reserve(blocks * 5 + 32);
  for (size_t i = 0; i < blocks; ++i) data.append("\x00\x00\x00\xFF\xFF", 5);
  data += std::string("\x01\x05\x00\xFA\xFF", 5) + row;
  be32(data, uint32_t(adler32(1, reinterpret_cast<const Bytef*>(row.data()), row.size())));
  chunk(png, "IDAT", data);
  chunk(png, "IEND", "");
  return png;
}

// A signal is heard while the game loads, however long the loading would take: the game ends
// soon after it, with status 0 and the players' file saved, as a granted quit does.
// The loading here (many pictures of a large archive entry) would take a minute.
TEST_F(ZimbrokProgramTest, ASignalEndsTheGameWhileItLoads) {
  namespace fs = std::filesystem;
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  const fs::path root = dir_.Path() + "/root";
  fs::create_directories(root);
  fs::copy(fs::path(build) / "data", root / "data", fs::copy_options::recursive);
  test::MakeZip((root / "data/large.sgd").string(), {{"slow.png", SlowOnePixelPng(30'000'000)}});
  std::string resources = "<resources><content>";
  for (int i = 0; i < 40; ++i) {
    resources += "<resource name=\"large" + std::to_string(i) +
                 R"(" type="ImageResource" file="data\large\slow.png" format="png"/>)";
  }
  resources += "</content></resources>";
  std::ofstream(root / "data/res/large.xml") << EncipherToHex(resources, key_);
  const fs::path ini = root / "data/ini/Zimbrok.ini";
  std::string game = DecipherFromHex(ReadFile(ini), key_);
  const size_t at = game.find("<resourcefiles>");
  ASSERT_NE(at, std::string::npos);
  game.insert(at + 15,
              R"(<resourcefile name="large" filename="data\res\large.xml" loadmode="synch"/>)");
  std::ofstream(ini, std::ios::trunc) << EncipherToHex(game, key_);

  const fs::path product = home_.Path() / gMakerName / "Zimbrokmac";
  const std::string audio = dir_.Path() + "/audio.raw";
  const std::string err = dir_.Path() + "/err.txt";
  TStartedProgram program(program_,
                          {{"ZIMBROK_DATA_DIR", root.string()},
                           {"XDG_DATA_HOME", home_.Path().string()},
                           {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", audio},
                           {"SDL_VIDEODRIVER", "dummy"}},
                          err);
  ASSERT_TRUE(program.Started());
  // The audio starts just before the game loads its data.
  ASSERT_TRUE(program.WaitWhileRunning(30000, [&] { return fs::exists(audio); }))
      << "the program did not start: " << ReadFile(err);
  usleep(500 * 1000);
  ASSERT_TRUE(program.Running()) << ReadFile(err);
  program.Signal(SIGTERM);
  // Generous for a loaded machine running the sanitizer build, and far below the time the
  // loading takes.
  ASSERT_TRUE(program.WaitForEnd(15000)) << "the signal was not heard while loading";
  EXPECT_EQ(program.ExitStatus(), 0) << ReadFile(err);
  EXPECT_TRUE(fs::exists(product / gUsersFileName));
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
        "share/icons/hicolor/256x256/apps/zimbrok.png",
        "share/zimbrok/data/fonts/LICENSE-DejaVu.txt"}) {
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
