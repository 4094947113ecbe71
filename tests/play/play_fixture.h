#pragma once

// The sample game on the built data root with the headless platform, driven as a player
// would: virtual time in 10 ms ticks, clicks at widgets and typed keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/shell_settings.h"
#include "support/lent_platform.h"
#include "support/png_file.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/screen_check.h"
#include "support/temp_dir.h"
#include "support/text_check.h"

namespace zk::test {

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("ZK_BINARY_DIR");
    ASSERT_TRUE(build && *build);
    data_root_ = std::make_unique<ScopedEnv>("ZIMBROK_DATA_DIR", build);
    cwd_ = std::filesystem::current_path();
    RegisterAllClasses();
    InitPlatformUtilities();
    InitGameSettings();
    CreateGlobalOptions();
    platform_ = std::make_unique<THeadlessPlatform>(1280, 1024);
    SetPlatformFactory([this] { return std::make_unique<TLentPlatform>(*platform_); });
    engine_ = Create<TEngine>();
  }
  void TearDown() override {
    FinishEngine();
    engine_.reset();
    SetPlatformFactory({});
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ClearObjectRegistry();
    std::filesystem::current_path(cwd_);
  }

  // Ends the game as the program does at its end; once only.
  void FinishEngine() {
    if (engine_ && !finished_) engine_->Finish();
    finished_ = true;
  }
  TGame& Game() { return *dynamic_cast<TGame*>(engine_->GetGame().get()); }
  Ref<IGameScreenSlave> TopScreen() {
    IGSCollection* stack = Game().GetScreenStack();
    if (stack->GetCount() == 0) return nullptr;
    return stack->GetGameScreen(Variant(stack->GetCount() - 1));
  }
  // The top screen's name; "" with an empty stack.
  std::string Top() {
    Ref<IGameScreenSlave> top = TopScreen();
    return top ? top->GetName() : "";
  }
  // Runs the engine's loop for Ms milliseconds of virtual time, one tick per tick_ms_ (10 ms
  // unless a test plays with fewer frames a second).
  void Run(int ms) {
    for (int t = 0; t < ms; t += tick_ms_) {
      platform_->AdvanceMilliseconds(tick_ms_);
      engine_->EngineTick();
    }
  }
  // A screen left alone whose only change is the timer: after each frame the game tells the
  // engine how long until the timer shows its next second; the ticks until then run no frame
  // and present nothing, and the one that reaches it shows the new time, for Seconds seconds.
  void ExpectOnlyTheTimerChanges(IWidget* timer, int seconds) {
    // Up to a frame: the game's answer counts from the last frame it ran.
    const uint64_t frames = engine_->FramesRun();
    for (int t = 0; t < 2000 && engine_->FramesRun() == frames; t += tick_ms_) Run(tick_ms_);
    ASSERT_GT(engine_->FramesRun(), frames);
    for (int second = 0; second < seconds; ++second) {
      SCOPED_TRACE(second);
      const int32_t still = Game().StillFor();
      ASSERT_GT(still, 10);
      ASSERT_LE(still, 1001);
      const std::string shown = timer->GetProperty("time_string").ToString();
      const int presents = platform_->PresentCount();
      const uint64_t frames_before = engine_->FramesRun();
      Run((still - 1) / 10 * 10);
      EXPECT_EQ(engine_->FramesRun(), frames_before);
      EXPECT_EQ(platform_->PresentCount(), presents);
      EXPECT_EQ(timer->GetProperty("time_string").ToString(), shown);
      Run(10);
      EXPECT_EQ(engine_->FramesRun(), frames_before + 1);
      EXPECT_GT(platform_->PresentCount(), presents);
      EXPECT_NE(timer->GetProperty("time_string").ToString(), shown);
    }
  }
  // The last presented frame, for the shared checks of what it shows.
  TFrameView FrameView() {
    return {platform_->Frame().data(), platform_->FrameWidth(), platform_->FrameHeight()};
  }
  // Whether the last presented frame shows the text widget saying Expected (see ShowsText).
  ::testing::AssertionResult Shows(IWidget* text, const std::string& expected) {
    return test::ShowsText(text, expected, FrameView());
  }
  // The same for the widget at Path in the top screen's window.
  ::testing::AssertionResult Shows(const std::string& path, const std::string& expected) {
    Ref<IGameScreenSlave> top = TopScreen();
    if (!top) return ::testing::AssertionFailure() << "no screen shows " << path;
    return Shows(top->GetWindow()->FindWidget(path).get(), expected);
  }
  // Checks the last presented frame as a player would look at the top screen: every visible
  // text and picture of it drawn where it belongs (the gallery's check). Name is the screen
  // expected on top.
  void ExpectDrawn(const std::string& name) {
    ASSERT_EQ(Top(), name);
    ASSERT_EQ(platform_->FrameWidth(), 800);
    ASSERT_EQ(platform_->FrameHeight(), 600);
    const std::vector<std::string> faults =
        ScreenFaults(*TopScreen(), platform_->Frame().data(), 800, 600);
    EXPECT_TRUE(faults.empty()) << name << ":\n" << JoinFaults(faults);
  }
  // Presses and releases the key of each character, as the platform reports them.
  void TypeText(const std::string& text) {
    for (char c : text) {
      PlatformEvent e;
      e.kind = PlatformEventKind::KeyDown;
      e.character = static_cast<unsigned char>(c);
      platform_->PushEvent(e);
      e.kind = PlatformEventKind::KeyUp;
      platform_->PushEvent(e);
      Run(20);
    }
  }
  // Starts the game from the main data file with its display open and Player as the current
  // player, whose profile Values are set before the main screen shows.
  void StartWithPlayer(const std::string& player = "Ada",
                       const std::vector<std::pair<std::string, std::string>>& values = {}) {
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
    IUserProfileCollection* profiles = Game().GetUserProfiles();
    ASSERT_TRUE(profiles);
    profiles->GetOrCreateProfile(player);
    profiles->SetCurrentProfile(player);
    Ref<IParamCollection> params = profiles->GetCurrentProfile()->GetParams();
    for (const auto& [name, value] : values) params->SetValue(name, Variant(value));
  }
  // Runs until the main screen is the top screen (10 s at the most).
  void RunUntilMainScreen() {
    for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_Main");
  }
  // A left click at the centre of a widget of the top screen, as the platform reports it (the
  // widget's rectangle is in its owner's coordinates).
  void ClickWidget(const std::string& name) {
    Ref<IGameScreenSlave> top = TopScreen();
    ASSERT_TRUE(top);
    Ref<IWidget> widget = top->GetWindow()->FindWidget(name);
    ASSERT_TRUE(widget) << name;
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    const int x = (r.Left + r.Right) / 2 - origin.X;
    const int y = (r.Top + r.Bottom) / 2 - origin.Y;
    platform_->SetMouse(x, y);
    Run(20);
    PlatformEvent press;
    press.kind = PlatformEventKind::MouseDown;
    press.button = kButtonLeft;
    press.clicks = 1;
    platform_->SetMouse(x, y, kHeldLeft);
    platform_->PushEvent(press);
    Run(20);
    PlatformEvent release;
    release.kind = PlatformEventKind::MouseUp;
    release.button = kButtonLeft;
    platform_->SetMouse(x, y);
    platform_->PushEvent(release);
    Run(20);
  }
  // Waits (up to Limit ms of game time) until the top screen's skip button takes clicks, then
  // clicks it where it is drawn.
  void ClickSkipOnceEnabled(int limit = 8000) {
    Ref<IWidget> skip = TopScreen()->GetWindow()->FindWidget("button_skip");
    ASSERT_TRUE(skip);
    for (int t = 0; t < limit && !skip->GetEnabled(); t += 10) Run(10);
    ASSERT_TRUE(skip->GetEnabled()) << "the skip button never takes clicks";
    ClickWidget("button_skip");
  }

  // --- the pointer ---

  // The centre and the top-left corner of a widget, in the window's pixels (the widget's
  // rectangle is in its owner's coordinates).
  static TPoint CentreOf(IWidget* widget) {
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    return {(r.Left + r.Right) / 2 - origin.X, (r.Top + r.Bottom) / 2 - origin.Y};
  }
  static TPoint Corner(IWidget* widget) {
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    return {r.Left - origin.X, r.Top - origin.Y};
  }
  // One mouse event at P as the platform reports it: a press holds the left button, a move
  // names no button.
  void Mouse(PlatformEventKind kind, TPoint p) {
    platform_->SetMouse(p.X, p.Y, kind == PlatformEventKind::MouseDown ? kHeldLeft : 0);
    PlatformEvent e;
    e.kind = kind;
    e.button = kind == PlatformEventKind::MouseMove ? kButtonNone : kButtonLeft;
    e.clicks = kind == PlatformEventKind::MouseDown ? 1 : 0;
    platform_->PushEvent(e);
    Run(20);
  }
  // The pointer moved to P, then a left click there.
  void Click(TPoint p) {
    platform_->SetMouse(p.X, p.Y);
    Run(20);
    Mouse(PlatformEventKind::MouseDown, p);
    Mouse(PlatformEventKind::MouseUp, p);
  }
  // The pointer moved from From to To in a few steps, with the left button held when Held.
  void MoveTo(TPoint from, TPoint to, bool held = false) {
    for (int step = 1; step <= 4; ++step) {
      const TPoint p{from.X + (to.X - from.X) * step / 4, from.Y + (to.Y - from.Y) * step / 4};
      platform_->SetMouse(p.X, p.Y, held ? kHeldLeft : 0);
      PlatformEvent e;
      e.kind = PlatformEventKind::MouseMove;
      platform_->PushEvent(e);
      Run(20);
    }
  }
  // Presses on From, moves the pointer to To and releases it there.
  void Drag(TPoint from, TPoint to) {
    platform_->SetMouse(from.X, from.Y);
    Run(20);
    Mouse(PlatformEventKind::MouseDown, from);
    MoveTo(from, to, true);
    Mouse(PlatformEventKind::MouseUp, to);
  }

  // --- the screens ---

  Ref<IWidget> W(const std::string& path) { return TopScreen()->GetWindow()->FindWidget(path); }
  bool Shown(const std::string& path) {
    Ref<IWidget> widget = W(path);
    return widget && widget->GetVisible();
  }
  void RunUntilTop(const std::string& name, int limit_ms = 10000) {
    for (int t = 0; t < limit_ms && Top() != name; t += tick_ms_) Run(tick_ms_);
  }
  // A value of the current player's profile; "" when it has none.
  std::string ProfileValue(const std::string& name) {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile ? profile->GetParams()->GetValue(name, Variant(std::string())).ToString() : "";
  }
  // With ZK_FRAME_DIR set, the last frame goes to <dir>/<name>.png, to be looked at.
  void SaveFrame(const std::string& name) {
    if (const char* dir = std::getenv("ZK_FRAME_DIR"); dir && *dir) {
      EXPECT_TRUE(
          WritePng(std::string(dir) + "/" + name + ".png", 800, 600, platform_->Frame().data()));
    }
  }
  // Starts the game for a player who has seen the story and the map, with the profile values
  // Progress (the journey so far), and runs until the main screen has settled.
  void StartOnTheWay(const std::vector<std::pair<std::string, std::string>>& progress) {
    std::vector<std::pair<std::string, std::string>> values = {{"show_history", "yes"},
                                                               {"show_map", "yes"}};
    values.insert(values.end(), progress.begin(), progress.end());
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer("Ada", values));
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(1000);
  }
  // From the main screen to the location's region screen, whose "play" opens the current
  // level's game screen.
  void PlayFromRegion(const std::string& location, const std::string& game_screen) {
    ClickWidget("button_start");
    Run(300);
    ASSERT_EQ(Top(), "GS_Map");
    ClickWidget("map_locations/" + location);
    Run(1000);
    ASSERT_EQ(Top(), "GS_MapPart");
    Run(600);
    ClickWidget("button_play");
    Run(100);
    ASSERT_EQ(Top(), game_screen);
  }
  // Leaves a finished board by its close button and runs for Ms; answers how often the
  // statistics screen Stat came up on the way.
  int CloseCountingStatistics(const std::string& stat = "GS_StatMosaic", int ms = 5000) {
    int shows = 0;
    std::string last = Top();
    ClickWidget("button_close");
    for (int t = 0; t < ms; t += 10) {
      Run(10);
      if (Top() != last && Top() == stat) ++shows;
      last = Top();
    }
    return shows;
  }

  TempFolder home_;
  ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  std::unique_ptr<ScopedEnv> data_root_;
  std::filesystem::path cwd_;
  std::unique_ptr<THeadlessPlatform> platform_;
  Ref<TEngine> engine_;
  bool finished_ = false;
  int tick_ms_ = 10;
};

}  // namespace zk::test
