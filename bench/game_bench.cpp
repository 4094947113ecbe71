// The sample game on the built data root with the headless platform, in processor time:
// start-up to the main screen; for the busiest screen of each game (the 15x15 nonogram first),
// the map, the main screen and the new-player dialog, a full frame (the whole 800x600 screen
// drawn) and a quiet tick (10 ms in which nothing on the screen changes); a full frame of the
// find-the-differences screen while it is played, with its particles; and a paragraph of text
// through the bitmap font. Each benchmark checks that the game really got there and drew
// something. Goals: a full frame at most 0.5 ms, a quiet tick at most 0.05 ms; the program fails
// when one is missed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "core/object.h"
#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "engine/surface.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"
#include "shell/game.h"
#include "shell/shell_settings.h"
#include "tests/support/lent_platform.h"
#include "widgets/text_widget.h"
#include "widgets/widget_helpers.h"

namespace zk {
namespace {

using test::TLentPlatform;

// The program's start-up of the units, as its main runs it.
void StartUnits() {
  ClearObjectRegistry();
  RegisterProgramClasses();
  InitPlatformUtilities();
  InitGameSettings();
  CreateGlobalOptions();
}

// One run of the game: a fresh player folder, the built data root, an engine on the headless
// platform with a current profile, so that start-up ends on the main screen.
class TGameRun {
 public:
  TGameRun() {
    char folder[] = "/tmp/zk-bench-XXXXXX";
    if (mkdtemp(folder)) home_ = folder;
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    setenv("ZIMBROK_DATA_DIR", bench::BuildDir().c_str(), 1);
    StartUnits();
    platform_ = std::make_unique<THeadlessPlatform>(1280, 1024);
    SetPlatformFactory([this] { return std::make_unique<TLentPlatform>(*platform_); });
    engine_ = Create<TEngine>();
  }
  ~TGameRun() {
    if (engine_) engine_->Finish();
    engine_.reset();
    SetPlatformFactory({});
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ClearObjectRegistry();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  }

  // Start-up up to the main screen; false (with the reason) when it does not get there.
  bool StartToMainScreen(std::string& failure) {
    if (!engine_->Initialize(gMainDataFile)) {
      failure = "engine start failed: " + engine_->StartFailure();
      return false;
    }
    engine_->SetRunning(true);
    if (!engine_->ApplyDisplayOptions()) {
      failure = "no display";
      return false;
    }
    IUserProfileCollection* profiles = Game().GetUserProfiles();
    profiles->GetOrCreateProfile("Bench");
    profiles->SetCurrentProfile("Bench");
    for (int t = 0; t < 20000 && Top() != "GS_Main"; t += 10) Tick();
    if (Top() != "GS_Main") {
      failure = "start-up ended on \"" + Top() + "\", not the main screen";
      return false;
    }
    return true;
  }

  void Tick() {
    platform_->AdvanceMilliseconds(10);
    engine_->EngineTick();
  }

  TGame& Game() { return *dynamic_cast<TGame*>(engine_->GetGame().get()); }
  Ref<IGameScreenSlave> TopScreen() {
    IGSCollection* stack = Game().GetScreenStack();
    if (stack->GetCount() == 0) return nullptr;
    return stack->GetGameScreen(Variant(stack->GetCount() - 1));
  }
  std::string Top() {
    Ref<IGameScreenSlave> top = TopScreen();
    return top ? top->GetName() : "";
  }
  THeadlessPlatform& Platform() { return *platform_; }
  TEngine& Engine() { return *engine_; }

 private:
  std::string home_;
  std::unique_ptr<THeadlessPlatform> platform_;
  Ref<TEngine> engine_;
};

// Distinct colours in the presented frame: a blank or failed frame has one or two.
size_t FrameColours(const THeadlessPlatform& p) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i < p.Frame().size() && seen.size() < 64; i += 97) seen.insert(p.Frame()[i]);
  return seen.size();
}

void BM_StartUpToMainScreen(benchmark::State& state) {
  std::string failure;
  for (auto _ : state) {
    auto run = std::make_unique<TGameRun>();
    if (!run->StartToMainScreen(failure)) break;
    if (FrameColours(run->Platform()) < 8) {
      failure = "the main screen shows next to nothing";
      break;
    }
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}
BENCHMARK(BM_StartUpToMainScreen)->Unit(benchmark::kMillisecond)->MinTime(1);

// The screens measured frame by frame: the busiest screen of each game, as a player reaches
// it from the main screen (the 15x15 nonogram first), and the main screen and the map.
struct TScreenCase {
  const char* label;
  const char* screen;  // "" for the main screen itself
  std::vector<std::pair<std::string, std::string>> params;
};

std::vector<std::pair<std::string, std::string>> PlayLevel(int level, const char* region) {
  return {{"replay", "no"},
          {"level", std::to_string(level)},
          {"title", region},
          {"bg_image", "backdrop"}};
}

const std::vector<TScreenCase>& ScreenCases() {
  static const std::vector<TScreenCase> cases = {
      {"nonogram_15x15", "GS_GameNonogram", PlayLevel(19, "arctica")},
      {"nonogram_10x15", "GS_GameNonogram", PlayLevel(13, "asia")},
      {"diffs", "GS_GameDiffs", PlayLevel(3, "north_america")},
      {"mosaic",
       "GS_GameMosaic",
       {{"mosaic_level", "1"},
        {"resourcename", "mosaic_lighthouse"},
        {"LevelName", "%mosaic_lighthouse%"},
        {"cup_time", "60"},
        {"bg_image", "backdrop"},
        {"title", "button_mosaic"}}},
      {"rotate",
       "GS_GameRotate",
       {{"mosaic_level", "2"},
        {"resourcename", "rotate_boat"},
        {"LevelName", "%rotate_boat%"},
        {"cup_time", "30"},
        {"bg_image", "backdrop"},
        {"title", "button_rotate"}}},
      {"quiz", "GS_GameQuiz", PlayLevel(5, "australia")},
      {"restore", "GS_GameRestore", PlayLevel(6, "australia")},
      {"tree", "GS_GameTree", PlayLevel(8, "south_america")},
      {"path", "GS_GamePath", PlayLevel(9, "south_america")},
      {"satchel", "GS_GameSatchel", PlayLevel(11, "europe")},
      {"puzzle", "GS_GamePuzzle",
       [] {
         auto params = PlayLevel(12, "europe");
         params.push_back({"resourcename", "lvl_12"});
         return params;
       }()},
      {"reaction", "GS_GameReaction", PlayLevel(22, "button_reaction")},
      {"bonus",
       "GS_GameBonus",
       {{"LevelName", "north_america"},
        {"rounds", "3"},
        {"error_pos", "3"},
        {"bg_image", "backdrop"},
        {"total_leveltime", "180"}}},
      {"map", "GS_Map", {}},
      {"main", "", {}},
      {"new_player", "GS_NewUser", {}},
  };
  return cases;
}

// Goals: a whole 800x600 frame drawn at most in this time, a tick that changes nothing on the
// screen at most in that one (processor time, milliseconds).
constexpr double kFrameGoalMs = 0.5;
constexpr double kQuietTickGoalMs = 0.05;

// Shows the screen of Case over the main screen, closes the help it opens the first time and
// lets it settle, the pointer resting in the bottom right corner; false (with the reason) when
// it does not stay on top.
bool ShowScreen(TGameRun& run, const TScreenCase& c, std::string& failure) {
  if (!run.StartToMainScreen(failure)) return false;
  run.Platform().SetMouse(795, 595);
  auto run_ms = [&](int ms) {
    for (int t = 0; t < ms; t += 10) run.Tick();
  };
  run_ms(2000);
  if (!*c.screen) return true;
  Ref<IParamCollection> params = CreateParamCollection();
  for (const auto& [key, value] : c.params) params->SetValue(key, Variant(value));
  if (!run.Game().ShowGameScreen(c.screen, params.get())) {
    failure = std::string("the screen ") + c.screen + " cannot be shown";
    return false;
  }
  // The help a game opens over its screen the first time may come after the screen's entrance.
  for (int second = 0; second < 8; ++second) {
    run_ms(1000);
    if (run.Top() != c.screen && !run.Top().empty() && run.Top() != "GS_Main")
      run.Game().CloseGameScreen(run.TopScreen().get(), nullptr);
  }
  run_ms(2000);
  if (run.Top() != c.screen) {
    failure = std::string("the top screen is \"") + run.Top() + "\", not " + c.screen;
    return false;
  }
  return true;
}

// Processor time of the calling thread, in nanoseconds.
int64_t ThreadNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// Full frames of a settled screen: the whole screen invalidated and drawn in each tick.
void BM_Frame(benchmark::State& state, const TScreenCase& c) {
  TGameRun run;
  std::string failure;
  if (!ShowScreen(run, c, failure)) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const int presented = run.Platform().PresentCount();
  for (auto _ : state) {
    run.Engine().InvalidateRect(0, 0, 800, 600);
    run.Tick();
  }
  if (run.Top() != (*c.screen ? c.screen : "GS_Main"))
    state.SkipWithError("the screen left while measured");
  else if (run.Platform().PresentCount() - presented < static_cast<int>(state.iterations()))
    state.SkipWithError("frames were not presented");
  else if (FrameColours(run.Platform()) < 8)
    state.SkipWithError("the frame shows next to nothing");
}

// Ticks of 10 ms of a settled screen as the game runs them. Each tick is timed on its own; a
// tick after which the presented frame is the same as before counts as quiet, and the mean of
// the quiet ticks is the counter "quiet_ms". The ticks that changed the picture (a timer's
// second, say) are counted in "changing".
void BM_QuietTick(benchmark::State& state, const TScreenCase& c) {
  TGameRun run;
  std::string failure;
  if (!ShowScreen(run, c, failure)) {
    state.SkipWithError(failure.c_str());
    return;
  }
  std::vector<uint32_t> last = run.Platform().Frame();
  int64_t quiet_ns = 0;
  int64_t quiet = 0, changing = 0;
  for (auto _ : state) {
    const int presented = run.Platform().PresentCount();
    const int64_t t0 = ThreadNanoseconds();
    run.Tick();
    const int64_t t1 = ThreadNanoseconds();
    if (run.Platform().PresentCount() != presented && run.Platform().Frame() != last) {
      ++changing;
      last = run.Platform().Frame();
    } else {
      ++quiet;
      quiet_ns += t1 - t0;
    }
  }
  if (run.Top() != (*c.screen ? c.screen : "GS_Main"))
    state.SkipWithError("the screen left while measured");
  else if (quiet == 0)
    state.SkipWithError("no tick left the picture as it was");
  state.counters["quiet_ms"] = quiet > 0 ? double(quiet_ns) / double(quiet) / 1e6 : -1;
  state.counters["changing"] = double(changing);
}

void RegisterScreenBenchmarks() {
  for (const TScreenCase& c : ScreenCases()) {
    benchmark::RegisterBenchmark((std::string("BM_Frame/") + c.label).c_str(),
                                 [&c](benchmark::State& s) { BM_Frame(s, c); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(1000);
  }
  for (const TScreenCase& c : ScreenCases()) {
    benchmark::RegisterBenchmark((std::string("BM_QuietTick/") + c.label).c_str(),
                                 [&c](benchmark::State& s) { BM_QuietTick(s, c); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(3000);
  }
}

// Full frames (the whole screen drawn each time) of the find-the-differences screen of level 3
// while it is played: two pictures, the patches, timer, counter, buttons and texts, and the
// particles that fly from each difference found. Two differences are found in each round of
// 120 frames, then the level starts again (outside the timed part), so the screen never leaves
// for its results.
void BM_FrameDiffsPlayed(benchmark::State& state) {
  TGameRun run;
  std::string failure;
  if (!run.StartToMainScreen(failure)) {
    state.SkipWithError(failure.c_str());
    return;
  }
  auto run_ms = [&](int ms) {
    for (int t = 0; t < ms; t += 10) run.Tick();
  };
  // Back to the main screen, then the level, as a player reaches it.
  auto start_level = [&] {
    while (run.Top() != "GS_Main" && !run.Top().empty()) {
      run.Game().CloseGameScreen(run.TopScreen().get(), nullptr);
      run_ms(1000);
    }
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant("3"));
    params->SetValue("title", Variant("north_america"));
    params->SetValue("replay", Variant("no"));
    params->SetValue("bg_image", Variant("backdrop"));
    run.Game().ShowGameScreen("GS_GameDiffs", params.get());
    run_ms(2000);
    // The help the first game of a kind opens over it.
    while (run.Top() != "GS_GameDiffs" && run.Top() != "GS_Main" && !run.Top().empty()) {
      run.Game().CloseGameScreen(run.TopScreen().get(), nullptr);
      run_ms(1000);
    }
    run_ms(500);
  };
  auto click = [&](int x, int y) {
    run.Platform().SetMouse(x, y);
    run.Tick();
    PlatformEvent press;
    press.kind = PlatformEventKind::MouseDown;
    press.button = kButtonLeft;
    press.clicks = 1;
    run.Platform().SetMouse(x, y, kHeldLeft);
    run.Platform().PushEvent(press);
    run.Tick();
    PlatformEvent release;
    release.kind = PlatformEventKind::MouseUp;
    release.button = kButtonLeft;
    run.Platform().SetMouse(x, y);
    run.Platform().PushEvent(release);
    run.Tick();
  };
  start_level();
  if (run.Top() != "GS_GameDiffs") {
    state.SkipWithError(
        ("the level did not show; the top screen is \"" + run.Top() + "\"").c_str());
    return;
  }
  // Two of the level's patches (the bird and the window) on the screen: copy 1 at (20, 100),
  // copy 2 at (420, 100).
  const int patches[2][2] = {{20 + 274, 100 + 84}, {420 + 176, 100 + 240}};
  int frame = 0, rounds = 0, off_screen = 0;
  const int presented = run.Platform().PresentCount();
  for (auto _ : state) {
    const int step = frame++ % 120;
    if (step == 0 || step == 60) {
      state.PauseTiming();
      if (step == 0 && frame > 1) {
        start_level();
        ++rounds;
      }
      click(patches[step / 60][0], patches[step / 60][1]);
      off_screen += run.Top() != "GS_GameDiffs";
      state.ResumeTiming();
    }
    run.Engine().InvalidateRect(0, 0, 800, 600);
    run.Tick();
  }
  if (off_screen > 0)
    state.SkipWithError("the level left its screen while measured");
  else if (run.Platform().PresentCount() - presented < static_cast<int>(state.iterations()))
    state.SkipWithError("frames were not presented");
  else if (FrameColours(run.Platform()) < 8)
    state.SkipWithError("the frame shows next to nothing");
  state.counters["rounds"] = rounds;
}
BENCHMARK(BM_FrameDiffsPlayed)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// A paragraph of about 630 characters, wrapped to 780 pixels, through the sample's bitmap font:
// a text widget on the main screen lays it out and draws it onto an 800x600 surface.
void BM_TextParagraph(benchmark::State& state) {
  TGameRun run;
  std::string failure;
  if (!run.StartToMainScreen(failure)) {
    state.SkipWithError(failure.c_str());
    return;
  }
  // A text widget as data makes it, owned as the main screen's greeting is.
  const std::string markup =
      "<widget type=\"text_widget\" name=\"paragraph\" resourcename=\"font_text\" "
      "textalign=\"left\" width=\"780\" height=\"240\" multiline=\"yes\" "
      "visible=\"yes\" transparentlevel=\"255\"/>";
  Ref<TTextWidget> text = Query<TTextWidget>(WidgetFromText(markup));
  if (!text) {
    state.SkipWithError("no text widget made");
    return;
  }
  Ref<IWidget> welcome = run.TopScreen()->GetWindow()->FindWidget("welcome_message");
  if (!welcome) {
    state.SkipWithError("no \"welcome_message\" on the main screen");
    return;
  }
  text->SetOwner(welcome->GetOwner());
  const std::u16string paragraphs[2] = {
      u"The reef lies still under the morning light, and the two pictures look alike at "
      u"first. Look again: a bird has left its branch, a lamp burns where none was, and a "
      u"shell has turned its face to the sea. Find every change before the sand runs out, "
      u"and the reef will give up its secret. Each difference you find is marked on both "
      u"pictures at once; a hint shows one that remains, but costs you the medal of the "
      u"quick eye. When the last is found, the tide comes in and carries you on to the "
      u"next shore, where new pictures wait with more changes hidden in them, quietly. "
      u"Take your time, or race the clock: the reef does not mind either way at all."};
  std::u16string second = paragraphs[0];
  second.back() = u'!';
  const std::u16string* shown[2] = {&paragraphs[0], &second};
  text->SetText(*shown[0]);
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(800, 600);
  text->PrepareDraw(true, true);
  text->Draw(target.get(), 10, 10);
  size_t inked = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) inked += *target->GetPixelAddress(x, y) != 0;
  if (inked < 2000) {
    state.SkipWithError(("the paragraph drew " + std::to_string(inked) + " pixels").c_str());
    return;
  }
  // Each pass shows a new text (the two differ in the last character): laid out and drawn
  // glyph by glyph, then put on the target.
  int k = 0;
  for (auto _ : state) {
    text->SetText(*shown[++k & 1]);
    text->Draw(target.get(), 10, 10);
    benchmark::ClobberMemory();
  }
  state.counters["characters"] = static_cast<double>(paragraphs[0].size());
  state.counters["inked_pixels"] = static_cast<double>(inked);
}
BENCHMARK(BM_TextParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  zk::RegisterScreenBenchmarks();
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 3, "0.5");
  std::printf("\n");
  const double start_ms = reporter.Median("BM_StartUpToMainScreen", "cpu_time");
  if (start_ms > 0) std::printf("start-up to the main screen: %.1f ms processor time\n", start_ms);
  // Each screen's figures beside their goals; a screen the filter left out is not checked.
  auto check = [](const std::string& what, double figure, double goal) {
    if (figure < 0) return;
    zk::bench::CheckGoal(what, figure, "ms", zk::bench::EGoal::AtMost, goal);
  };
  for (const zk::TScreenCase& c : zk::ScreenCases()) {
    const double us = reporter.Median(std::string("BM_Frame/") + c.label, "cpu_time");
    check(std::string("full frame, ") + c.label, us < 0 ? -1 : us / 1000, zk::kFrameGoalMs);
  }
  {
    const double us = reporter.Median("BM_FrameDiffsPlayed", "cpu_time");
    check("full frame, diffs while played", us < 0 ? -1 : us / 1000, zk::kFrameGoalMs);
  }
  for (const zk::TScreenCase& c : zk::ScreenCases()) {
    const double ms = reporter.Median(std::string("BM_QuietTick/") + c.label, "quiet_ms");
    check(std::string("quiet tick, ") + c.label, ms, zk::kQuietTickGoalMs);
  }
  return status || zk::bench::FailureCount() > 0 ? 1 : 0;
}
