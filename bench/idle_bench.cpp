// What a screen costs while nothing on it moves, against a bare SDL window waiting for events,
// measured side by side in one run. Each one is a process of its own in a window of an Xvfb
// server of the bench's own (without Xvfb, on SDL's dummy video driver):
//   - "bare window": a window with a streaming texture, shown once, then waiting for events and
//     looking once a second whether it should end, as the game's loop does (a window that never
//     wakes costs nothing measurable at all);
//   - "main screen": the game settled on its main screen with a player already made;
//   - "new player": the new-player dialog over it, its name field focused (the caret shown);
//   - "mosaic timer": a mosaic level whose only change is its one-second timer.
// The game processes are this program again, running the engine as the game's program does
// (the real platform and frame loop) after it has shown the screen.
//
// Measured: the processor time of every thread of each process over the same window of wall
// time (the scheduler's nanosecond counts, /proc/<pid>/task/<tid>/schedstat), per second of wall
// time, and the times a process's main thread went to sleep and woke (voluntary switches). Audio
// goes to SDL's dummy driver, whose mixer thread mixes silence on a timer whether or not a sound
// plays: that thread ("SDLAudioP...") is shown on its own line and not counted, so the figure is
// the game's own work, comparable with the bare window, which has no audio.
//
// Goal: each screen costs at most 1.5 times the bare window's processor time. Fails (exit status
// 1) when a goal is missed or nothing could be measured.
//
// Environment: ZK_IDLE_SECONDS (the measured window, default 20), ZIMBROK_DATA_DIR (the built
// data root; default that of the build that made this program), ZK_IDLE_THREADS (when set, each
// thread's figure is shown too). ZK_IDLE_ROLE is this program's
// own: it tells a child process what to run.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "core/params.h"
#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/platform/sdl_platform.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/shell_settings.h"
#include "tests/support/child_environment.h"

namespace {

namespace fs = std::filesystem;

// The goal: a screen at most this many times the bare window's processor time.
constexpr double kGoalRatio = 1.5;
// The level timer shows a new second once a second. The loop wakes only for a change that is
// shown: a frame run for each frame presented, with room for the frames of the end.
constexpr double kTimerChangesGoal = 0.9;
constexpr double kFramesPerChangeGoal = 1.2;
// Longest time a game process gets to reach its screen and start its frame loop.
constexpr int kReadySeconds = 60;
// Time after all are ready before the measurement starts (the first frames of the loop).
constexpr int kSettleSeconds = 3;

void RegisterUnits() {
  using namespace zk;
  RegisterProgramClasses();
  InitPlatformUtilities();
  InitGameSettings();
  CreateGlobalOptions();
}

// Starts Args[0] with this program's environment changed by Env (an empty value removes a
// variable), standard input and output on /dev/null, and standard error too when Quiet; 0
// when it cannot start.
pid_t Spawn(const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& env, bool quiet = false) {
  zk::test::ChildEnvironment envp(env);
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
  int rc = posix_spawnp(&pid, args_s[0].c_str(), &fa, nullptr, argv.data(), envp.Pointers());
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

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// One thread's processor time (nanoseconds) and voluntary switches so far.
struct TThreadTimes {
  std::string name;
  double ns = 0;
  double wakes = 0;
};

// Every thread of a process, by thread id; empty when the process is gone.
std::map<int, TThreadTimes> ThreadTimes(pid_t pid) {
  std::map<int, TThreadTimes> threads;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(base.c_str());
  if (!dir) return threads;
  while (dirent* entry = readdir(dir)) {
    const int tid = std::atoi(entry->d_name);
    if (tid <= 0) continue;
    const std::string task = base + "/" + entry->d_name;
    TThreadTimes t;
    t.name = ReadLine(task + "/comm");
    std::istringstream sched(ReadLine(task + "/schedstat"));
    if (!(sched >> t.ns)) continue;
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) t.wakes = std::atof(line.c_str() + 24);
    }
    threads[tid] = t;
  }
  closedir(dir);
  return threads;
}

bool IsMixerThread(const std::string& name) {
  return name.rfind("SDLAudio", 0) == 0;
}

// The Xvfb server of the bench; its display name, "" when none started.
std::string StartXvfb(pid_t& pid) {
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

// Makes the player "Bench" the current one in the user folder, by running the game's own
// start and finish on the headless platform.
bool MakePlayer() {
  using namespace zk;
  RegisterUnits();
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
  ClearObjectRegistry();
  return made && fs::exists(fs::path(GetUserDataPath()) / gUsersFileName);
}

// Tells the parent (file descriptor in ZK_IDLE_READY) that the process is where it is measured.
// The descriptor stays open for the report at the end.
void SignalReady() {
  const char* fd = std::getenv("ZK_IDLE_READY");
  if (!fd) return;
  (void)!write(std::atoi(fd), "r", 1);
}

// Tells the parent, at the end, what the frame loop did from SignalReady on: frames run (the
// loop's wake-ups that handed the game time), frames presented and the seconds it ran.
void ReportFrames(uint64_t frames, int presents, double seconds) {
  const char* fd = std::getenv("ZK_IDLE_READY");
  if (!fd) return;
  const std::string line = std::to_string(frames) + " " + std::to_string(presents) + " " +
                           std::to_string(seconds) + "\n";
  (void)!write(std::atoi(fd), line.data(), line.size());
}

// Child: a bare SDL window that waits for events until it is told to end.
int RunBareWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                                        600, SDL_WINDOW_SHOWN);
  if (!window) return 2;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, 800, 600)
                                  : nullptr;
  if (texture) {
    std::vector<uint32_t> pixels(800 * 600, 0xFF203040u);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 800 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  SignalReady();
  // Like the game, it looks once a second whether it was asked to end, even without events.
  // The same wait as the game's platform: without an event argument, then the queue drained.
  SDL_Event event;
  for (;;) {
    if (SDL_WaitEventTimeout(nullptr, 1000) != 1) continue;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return 0;
    }
  }
}

// Child: the game on the real platform, brought to the screen Role names, then its frame loop
// until it is told to end.
int RunGame(const std::string& role) {
  using namespace zk;
  RegisterUnits();
  Ref<TEngine> engine = Create<TEngine>();
  if (!engine->Initialize(gMainDataFile)) return 3;
  engine->SetRunning(true);
  if (!engine->ApplyDisplayOptions()) return 3;
  auto* game = dynamic_cast<TGame*>(engine->GetGame().get());
  if (!game) return 3;
  auto top = [&]() -> std::string {
    IGSCollection* stack = game->GetScreenStack();
    if (stack->GetCount() == 0) return "";
    Ref<IGameScreenSlave> screen = stack->GetGameScreen(Variant(stack->GetCount() - 1));
    return screen ? screen->GetName() : "";
  };
  auto run_ms = [&](int ms) {
    for (int t = 0; t < ms; t += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine->EngineTick();
    }
  };
  for (int t = 0; t < 30000 && top() != "GS_Main"; t += 10) run_ms(10);
  if (top() != "GS_Main") return 4;
  run_ms(1000);
  std::string screen;
  Ref<IParamCollection> params = CreateParamCollection();
  if (role == "new_player") {
    screen = "GS_NewUser";
  } else if (role == "mosaic") {
    screen = "GS_GameMosaic";
    const std::pair<const char*, const char*> values[] = {
        {"mosaic_level", "1"},    {"resourcename", "mosaic_lighthouse"},
        {"cup_time", "600"},      {"LevelName", "%mosaic_lighthouse%"},
        {"bg_image", "backdrop"}, {"title", "button_mosaic"}};
    for (const auto& [key, value] : values) params->SetValue(key, Variant(value));
  }
  if (!screen.empty()) {
    if (!game->ShowGameScreen(screen, params.get())) return 5;
    // The help a game opens over its screen the first time.
    for (int second = 0; second < 8; ++second) {
      run_ms(1000);
      if (top() != screen && top() != "GS_Main" && !top().empty()) {
        IGSCollection* stack = game->GetScreenStack();
        game->CloseGameScreen(stack->GetGameScreen(Variant(stack->GetCount() - 1)).get(), nullptr);
      }
    }
    if (top() != screen) return 6;
  }
  SignalReady();
  auto* platform = dynamic_cast<TSdlPlatform*>(engine->Platform());
  const uint64_t frames0 = engine->FramesRun();
  const int presents0 = platform ? platform->FramesPresented() : 0;
  const auto start = std::chrono::steady_clock::now();
  engine->Run();
  ReportFrames(engine->FramesRun() - frames0,
               platform ? platform->FramesPresented() - presents0 : -1,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  engine->Finish();
  return engine->RunFailure().empty() ? 0 : 7;
}

struct TMeasured {
  std::string label;
  pid_t pid = 0;
  double cpu = -1;    // processor seconds per wall second, mixer thread left out
  double mixer = 0;   // the mixer thread's
  double wakes = -1;  // main thread's sleeps per second
  // The child's own report of its frame loop: frames run and presented per second.
  double frames = -1;
  double presents = -1;
};

// Reads the report a child wrote at its end (see ReportFrames) into M.
void ReadFrameReport(int fd, TMeasured& m) {
  char buffer[256];
  std::string text;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  // The ready byte comes first.
  std::istringstream in(text.substr(std::min(text.find_first_not_of('r'), text.size())));
  double frames = -1, presents = -1, seconds = 0;
  if (in >> frames >> presents >> seconds && seconds > 0) {
    m.frames = frames / seconds;
    m.presents = presents / seconds;
  }
}

}  // namespace

int main() {
  if (const char* role = std::getenv("ZK_IDLE_ROLE")) {
    if (std::string(role) == "bare") return RunBareWindow();
    return RunGame(role);
  }
  const fs::path build = zk::bench::BuildDir();
  const char* root_env = std::getenv("ZIMBROK_DATA_DIR");
  const fs::path root = root_env && *root_env ? fs::path(root_env) : build;
  const char* seconds_env = std::getenv("ZK_IDLE_SECONDS");
  const int seconds = seconds_env && std::atoi(seconds_env) > 0 ? std::atoi(seconds_env) : 20;
  if (!fs::exists(root / "data" / "ini" / "Zimbrok.ini")) {
    zk::bench::Fail("no built data under " + root.string());
    return 1;
  }
  char home_template[] = "/tmp/zk-idle-XXXXXX";
  if (!mkdtemp(home_template)) {
    zk::bench::Fail("no temporary user folder");
    return 1;
  }
  const fs::path home = home_template;
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("ZIMBROK_DATA_DIR", fs::absolute(root).c_str(), 1);
  if (!MakePlayer()) {
    fs::remove_all(home);
    zk::bench::Fail("the player could not be made");
    return 1;
  }

  pid_t xvfb = 0;
  const std::string display = StartXvfb(xvfb);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<TMeasured> runs = {
      {"bare window"}, {"main screen"}, {"new player"}, {"mosaic timer"}};
  const char* roles[] = {"bare", "main", "new_player", "mosaic"};
  std::vector<int> ready_fds;
  for (size_t i = 0; i < runs.size(); ++i) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) continue;
    fcntl(fds[1], F_SETFD, 0);
    std::vector<std::pair<std::string, std::string>> env{
        {"ZK_IDLE_ROLE", roles[i]},       {"ZK_IDLE_READY", std::to_string(fds[1])},
        {"XDG_DATA_HOME", home.string()}, {"ZIMBROK_DATA_DIR", fs::absolute(root).string()},
        {"SDL_AUDIODRIVER", "dummy"},     {"WAYLAND_DISPLAY", ""}};
    if (!display.empty()) {
      env.push_back({"DISPLAY", display});
      env.push_back({"SDL_VIDEODRIVER", ""});
    } else {
      env.push_back({"SDL_VIDEODRIVER", "dummy"});
    }
    runs[i].pid = Spawn({self}, env);
    close(fds[1]);
    ready_fds.push_back(fds[0]);
  }
  // Each child writes one byte when it has reached its screen and enters its frame loop.
  bool all_ready = ready_fds.size() == runs.size();
  for (size_t i = 0; i < ready_fds.size(); ++i) {
    fcntl(ready_fds[i], F_SETFL, O_NONBLOCK);
  }
  std::vector<bool> ready(runs.size(), false);
  for (int waited = 0; all_ready && waited < kReadySeconds * 100; ++waited) {
    bool missing = false;
    for (size_t i = 0; i < ready_fds.size(); ++i) {
      char c;
      if (!ready[i] && read(ready_fds[i], &c, 1) == 1) ready[i] = true;
      missing = missing || !ready[i];
    }
    if (!missing) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!ready[i]) zk::bench::Fail(runs[i].label + ": did not reach its screen");
  }
  std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));

  std::vector<std::map<int, TThreadTimes>> before;
  for (const TMeasured& m : runs) before.push_back(ThreadTimes(m.pid));
  const auto server_before = xvfb ? ThreadTimes(xvfb) : std::map<int, TThreadTimes>{};
  const auto wall0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  for (size_t i = 0; i < runs.size(); ++i) {
    TMeasured& m = runs[i];
    const auto after = ThreadTimes(m.pid);
    if (!ready[i] || !Running(m.pid) || after.empty() || before[i].empty()) continue;
    double own = 0, mixer = 0;
    for (const auto& [tid, t] : after) {
      auto old = before[i].find(tid);
      const double ns = t.ns - (old == before[i].end() ? 0 : old->second.ns);
      if (std::getenv("ZK_IDLE_THREADS"))
        std::printf("  %-14s thread %-16s %.5f\n", m.label.c_str(), t.name.c_str(),
                    ns / 1e9 / wall);
      (IsMixerThread(t.name) ? mixer : own) += ns;
      if (tid == m.pid)
        m.wakes = (t.wakes - (old == before[i].end() ? 0 : old->second.wakes)) / wall;
    }
    m.cpu = own / 1e9 / wall;
    m.mixer = mixer / 1e9 / wall;
  }
  double server = -1;
  if (xvfb) {
    double ns = 0;
    for (const auto& [tid, t] : ThreadTimes(xvfb)) {
      auto old = server_before.find(tid);
      ns += t.ns - (old == server_before.end() ? 0 : old->second.ns);
    }
    server = ns / 1e9 / wall;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    Stop(runs[i].pid);
    if (i < ready_fds.size()) {
      ReadFrameReport(ready_fds[i], runs[i]);
      close(ready_fds[i]);
    }
  }
  Stop(xvfb);
  fs::remove_all(home);

  std::printf(
      "idle screens over %.1f s of wall time, %s; processor seconds per wall second "
      "(mixer thread apart), main thread's wake-ups per second\n",
      wall, display.empty() ? "SDL dummy video driver" : "Xvfb windows");
  for (const TMeasured& m : runs) {
    std::printf("  %-14s %.5f  wake-ups %6.1f/s  (mixer thread %.5f)", m.label.c_str(), m.cpu,
                m.wakes, m.mixer);
    if (m.frames >= 0) std::printf("  frames run %.2f/s, presented %.2f/s", m.frames, m.presents);
    std::printf("\n");
  }
  if (server >= 0) std::printf("  %-14s %.5f  (all windows together)\n", "X server", server);
  // Screens where nothing moves cost no more than the bare window; a screen whose only change
  // is its timer runs a frame only for a change that is shown.
  const double floor = runs[0].cpu;
  for (size_t i = 1; i < runs.size(); ++i) {
    const TMeasured& m = runs[i];
    if (roles[i] == std::string("mosaic")) {
      // A presented frame a second at least, or the bench watched no timer.
      zk::bench::CheckGoal(m.label + ", frames presented per second", m.presents, "/s",
                           zk::bench::EGoal::AtLeast, kTimerChangesGoal);
      const double per_change = m.presents > 0 ? m.frames / m.presents : -1;
      zk::bench::CheckGoal(m.label + ", frames run per frame presented", per_change, "x",
                           zk::bench::EGoal::AtMost, kFramesPerChangeGoal);
      continue;
    }
    const double ratio = floor > 0 && m.cpu >= 0 ? m.cpu / floor : -1;
    zk::bench::CheckGoal(m.label + " / bare window, processor time", ratio, "x",
                         zk::bench::EGoal::AtMost, kGoalRatio);
  }
  return zk::bench::FailureCount() > 0 ? 1 : 0;
}
