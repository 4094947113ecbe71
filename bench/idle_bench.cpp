// What a still screen costs: the zimbrok program runs on the built sample data with a player
// already made, so that it settles on the main screen with nothing moving, and the processor
// time it takes over a few seconds is reported per second of wall time (1.0 is one core kept
// busy). It runs in a window of an Xvfb server of its own, with SDL's usual choice of renderer
// (SDL_RENDER_DRIVER, when set, chooses another); without Xvfb, on SDL's dummy video driver.
// Audio goes to SDL's dummy driver, which still runs the mixer.
//
// Environment: ZK_ZIMBROK (the program; default the one of the build that made this program),
// ZIMBROK_DATA_DIR (the built data root; default that build's), ZK_IDLE_SECONDS (the measured
// time, default 5).
//
// Fails (exit status 1) when nothing could be measured: no program, no data, no player, or a
// program that did not start or ended before the measurement did.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "core/register_core.h"
#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/register_engine.h"
#include "engine/settings.h"
#include "functions/register_functions.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/register_shell.h"
#include "shell/shell_settings.h"
#include "widgets/register_widgets.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;

// The goal for a still screen, in processor seconds per wall second.
constexpr double kGoal = 0.03;
// Time the program gets to pass the logos, load and bring the main screen on stage.
constexpr int kSettleSeconds = 8;

int Fail(const std::string& why) {
  std::fprintf(stderr, "bench_idle_bench: nothing measured: %s\n", why.c_str());
  return 1;
}

// Starts Args[0] (looked up in PATH) with this program's environment changed by Env (an empty
// value removes a variable), standard input and output on /dev/null, and standard error too
// when Quiet; 0 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& env, bool quiet = false) {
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
  std::vector<std::string> args_s = args;
  std::vector<char*> argv;
  for (auto& a : args_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args_s[0].c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : 0;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

bool Running(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

// User plus system processor time of the process and all its threads, in seconds; negative
// when it cannot be read.
double ProcessorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return -1;
  // Fields after the command name (which may hold blanks) start after its closing bracket.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Field 3 is the state; utime and stime are fields 14 and 15.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stoull(field);
    if (n == 15) stime = std::stoull(field);
  }
  if (!fields) return -1;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Makes the player "Bench" the current one in the user folder Home, by running the game's own
// start and finish on the headless platform.
bool MakePlayer() {
  using namespace zk;
  RegisterCoreClasses();
  RegisterEngineClasses();
  RegisterFunctionClasses();
  RegisterWidgetClasses();
  RegisterShellClasses();
  RegisterGameClasses();
  InitPlatformUtilities();
  InitGameSettings();
  CreateGlobalOptions();
  SetPlatformFactory([] { return std::make_unique<THeadlessPlatform>(); });
  bool made = false;
  {
    Ref<TEngine> engine = Create<TEngine>();
    if (engine->Initialize(gMainDataFile)) {
      auto* game = dynamic_cast<TGame*>(engine->GetGame().get());
      if (IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr) {
        profiles->GetOrCreateProfile("Bench");
        profiles->SetCurrentProfile("Bench");
        made = true;
      }
      engine->Finish();
    }
  }
  SetPlatformFactory({});
  DestroyGlobalOptions();
  return made && fs::exists(fs::path(GetUserDataPath()) / gUsersFileName);
}

// An Xvfb server of its own; its display name, "" when none started.
std::string StartXvfb(pid_t& pid) {
  // The server writes its display number into the pipe once it is ready.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  fcntl(fds[1], F_SETFD, 0);
  pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp"},
              {}, true);
  close(fds[1]);
  std::string number;
  char c;
  while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop(pid);
    pid = 0;
    return {};
  }
  return ":" + number;
}

}  // namespace

int main() {
  const fs::path build = zk::bench::BuildDir();
  const char* program_env = std::getenv("ZK_ZIMBROK");
  const fs::path program = program_env && *program_env ? fs::path(program_env) : build / "zimbrok";
  const char* root_env = std::getenv("ZIMBROK_DATA_DIR");
  const fs::path root = root_env && *root_env ? fs::path(root_env) : build;
  const char* seconds_env = std::getenv("ZK_IDLE_SECONDS");
  const int seconds = seconds_env && std::atoi(seconds_env) > 0 ? std::atoi(seconds_env) : 5;
  if (!fs::exists(program)) return Fail("no program at " + program.string());
  if (!fs::exists(root / "data" / "ini" / "Zimbrok.ini"))
    return Fail("no built data under " + root.string());

  char home_template[] = "/tmp/zk-idle-XXXXXX";
  if (!mkdtemp(home_template)) return Fail("no temporary user folder");
  const fs::path home = home_template;
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("ZIMBROK_DATA_DIR", fs::absolute(root).c_str(), 1);
  if (!MakePlayer()) {
    fs::remove_all(home);
    return Fail("the player could not be made");
  }

  pid_t xvfb = 0;
  std::string display = StartXvfb(xvfb);
  std::vector<std::pair<std::string, std::string>> env{
      {"XDG_DATA_HOME", home.string()},
      {"ZIMBROK_DATA_DIR", fs::absolute(root).string()},
      {"SDL_AUDIODRIVER", "dummy"},
      {"WAYLAND_DISPLAY", ""}};
  if (!display.empty()) {
    env.push_back({"DISPLAY", display});
    env.push_back({"SDL_VIDEODRIVER", ""});
  } else {
    env.push_back({"SDL_VIDEODRIVER", "dummy"});
  }
  pid_t game = Spawn({program.string()}, env);
  int status = 1;
  if (game == 0) {
    Fail("the program did not start");
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const double cpu0 = ProcessorSeconds(game);
    const double server0 = xvfb ? ProcessorSeconds(xvfb) : 0;
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu1 = ProcessorSeconds(game);
    const double server1 = xvfb ? ProcessorSeconds(xvfb) : 0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (!Running(game) || cpu0 < 0 || cpu1 < 0 || cpu1 <= 0) {
      Fail("the program did not run through the measurement");
    } else {
      const double load = (cpu1 - cpu0) / wall;
      std::printf("%-28s %s\n", "idle still main screen",
                  display.empty() ? "(SDL dummy video driver)" : "(Xvfb window)");
      std::printf("  program: %.4f processor seconds per wall second over %.1f s (goal below "
                  "%.2f: %s)\n",
                  load, wall, kGoal, load < kGoal ? "met" : "NOT met");
      if (xvfb)
        std::printf("  X server: %.4f processor seconds per wall second\n",
                    (server1 - server0) / wall);
      status = 0;
    }
  }
  Stop(game);
  Stop(xvfb);
  fs::remove_all(home);
  return status;
}
