// The sample game, started on the built data root with the headless platform: its start-up
// from the logos to the main screen, and quitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/map/game_settings.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/screens/splash_screens.h"
#include "shell/shell_settings.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// Lends the test's platform to the engine, so that the test can drive it.
class TLentPlatform : public IPlatform {
 public:
  explicit TLentPlatform(IPlatform& p) : p_(p) {}
  uint64_t Microseconds() override { return p_.Microseconds(); }
  void WaitUntil(uint64_t when) override { p_.WaitUntil(when); }
  uint32_t WallClockSeconds() override { return p_.WallClockSeconds(); }
  void GetDisplaySize(int& w, int& h) override { p_.GetDisplaySize(w, h); }
  bool CreateWindow(int x, int y, int w, int h, const std::string& t) override {
    return p_.CreateWindow(x, y, w, h, t);
  }
  bool CreateFullScreen(int w, int h) override { return p_.CreateFullScreen(w, h); }
  bool GetWindowPosition(int& x, int& y) override { return p_.GetWindowPosition(x, y); }
  bool IsWindowCollapsed() override { return p_.IsWindowCollapsed(); }
  bool SetWindowTitle(const std::string& t) override { return p_.SetWindowTitle(t); }
  void DestroyDisplay() override { p_.DestroyDisplay(); }
  void Present(const uint32_t* px, int w, int h) override { p_.Present(px, w, h); }
  bool PollEvent(PlatformEvent& e) override { return p_.PollEvent(e); }
  MouseState GetMouseState() override { return p_.GetMouseState(); }
  void SetSystemCursorVisible(bool v) override { p_.SetSystemCursorVisible(v); }
  bool OpenURL(const std::string& url) override { return p_.OpenURL(url); }
  std::unique_ptr<IAudioOutput> CreateAudioOutput() override { return p_.CreateAudioOutput(); }

 private:
  IPlatform& p_;
};

class StartGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("ZK_BINARY_DIR");
    ASSERT_TRUE(build && *build);
    data_root_ = std::make_unique<test::ScopedEnv>("ZIMBROK_DATA_DIR", build);
    cwd_ = fs::current_path();
    test::RegisterAllClasses();
    InitPlatformUtilities();
    InitGameSettings();
    CreateGlobalOptions();
    platform_ = std::make_unique<THeadlessPlatform>(1280, 1024);
    SetPlatformFactory([this] { return std::make_unique<TLentPlatform>(*platform_); });
    engine_ = Create<TEngine>();
  }
  void TearDown() override {
    engine_.reset();
    SetPlatformFactory({});
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ClearObjectRegistry();
    fs::current_path(cwd_);
  }

  TGame& Game() { return *dynamic_cast<TGame*>(engine_->GetGame().get()); }
  std::string Top() {
    IGSCollection* stack = Game().GetScreenStack();
    if (stack->GetCount() == 0) return "";
    return stack->GetGameScreen(Variant(stack->GetCount() - 1))->GetName();
  }
  // Runs the engine's loop for Ms milliseconds of virtual time, one tick per 10 ms.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      platform_->AdvanceMilliseconds(10);
      engine_->EngineTick();
    }
  }
  // A left click at the centre of a widget of the top screen, as the platform reports it (the
  // widget's rectangle is in its owner's coordinates).
  void ClickWidget(const std::string& name) {
    IGSCollection* stack = Game().GetScreenStack();
    Ref<IGameScreenSlave> top = stack->GetGameScreen(Variant(stack->GetCount() - 1));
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
  void PushClose() {
    PlatformEvent e;
    e.kind = PlatformEventKind::WindowClose;
    platform_->PushEvent(e);
  }

  test::TempFolder home_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  std::unique_ptr<test::ScopedEnv> data_root_;
  fs::path cwd_;
  std::unique_ptr<THeadlessPlatform> platform_;
  Ref<TEngine> engine_;
};

TEST_F(StartGameTest, TheSampleGameReachesItsMainScreenAndQuitsAfterAsking) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  ASSERT_TRUE(engine_->GetGame());
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  // The game's parameters set the display.
  EXPECT_EQ(platform_->DisplayWidth(), 800);
  EXPECT_EQ(platform_->DisplayHeight(), 600);
  EXPECT_EQ(platform_->Title(), "Zimbrok");
  EXPECT_FALSE(platform_->CursorVisible());  // the game draws its own cursor
  EXPECT_EQ(Top(), "GS_SplashLogos");
  // A player exists, so the main screen does not ask for a name.
  IUserProfileCollection* profiles = Game().GetUserProfiles();
  ASSERT_TRUE(profiles);
  profiles->GetOrCreateProfile("Ada");
  profiles->SetCurrentProfile("Ada");

  // A quit request during the logos is refused.
  PushClose();
  Run(10);
  EXPECT_FALSE(engine_->IsQuitting());

  std::vector<std::string> tops{Top()};
  for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) {
    Run(10);
    if (Top() != tops.back()) tops.push_back(Top());
  }
  // The update that finds the logos gone does nothing more; the next one loads behind the
  // splash screen, which then opens the main screen at once (it has no wait button).
  EXPECT_EQ(tops, (std::vector<std::string>{"GS_SplashLogos", "", "GS_Main"}));
  EXPECT_FALSE(Game().IsLoadingNotStarted());
  // The splash screen was on top while the sounds loaded: its bar moved.
  auto* splash = dynamic_cast<TGameScreenSplashProgress*>(
      Game().GetGameScreens()->GetGameScreen(Variant("GS_Splash")).get());
  ASSERT_TRUE(splash);
  EXPECT_GT(splash->GetUpdateCount(), 0);
  // The sounds loaded during the loading phase, the pictures at start.
  EXPECT_TRUE(engine_->FindResource("snd_click"));
  EXPECT_TRUE(engine_->FindResource("backdrop"));
  // The main screen is drawn: the frame holds the backdrop's pixels.
  Run(500);
  ASSERT_FALSE(platform_->Frame().empty());
  int lit = 0;
  for (uint32_t pixel : platform_->Frame()) lit += (pixel & 0x00FFFFFF) != 0;
  EXPECT_GT(lit, 800 * 600 / 2);

  // The question's cancel button goes back to the main screen.
  PushClose();
  Run(10);
  EXPECT_FALSE(engine_->IsQuitting());
  ASSERT_EQ(Top(), "GS_CloseQuery");
  ClickWidget("button_cancel");
  Run(500);
  EXPECT_FALSE(engine_->IsQuitting());
  EXPECT_EQ(Top(), "GS_Main");

  // The first quit request shows the question; the second, while it is shown, quits.
  PushClose();
  Run(10);
  EXPECT_FALSE(engine_->IsQuitting());
  EXPECT_EQ(Top(), "GS_CloseQuery");
  PushClose();
  Run(10);
  EXPECT_TRUE(engine_->IsQuitting());
  engine_->Finish();

  // The options shared by all users were written at start.
  EXPECT_TRUE(fs::exists(home_.Path() / gMakerName / gProductName / "options.dat"));
}

// An engine released while the game still runs (no Finish, as when a run ends by a failure)
// lets the game go first; the game's last calls back into the engine must find it whole.
TEST_F(StartGameTest, AnEngineReleasedWhileTheGameRunsEndsCleanly) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  IUserProfileCollection* profiles = Game().GetUserProfiles();
  ASSERT_TRUE(profiles);
  profiles->GetOrCreateProfile("Ada");
  profiles->SetCurrentProfile("Ada");
  for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_Main");
  engine_.reset();
  EXPECT_FALSE(engine_);
}

}  // namespace
}  // namespace zk
