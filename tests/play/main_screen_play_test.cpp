// The sample game's main screen played on the headless platform: the greeting and the story
// before the first look at the world, through mouse clicks on the buttons where they are
// drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/map/game_settings.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/shell_settings.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// Lends the test's platform to the engine, so that the test can drive it.
class TPlatformLoan : public IPlatform {
 public:
  explicit TPlatformLoan(IPlatform& p) : p_(p) {}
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

class MainScreenPlayTest : public ::testing::Test {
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
    SetPlatformFactory([this] { return std::make_unique<TPlatformLoan>(*platform_); });
    engine_ = Create<TEngine>();
  }
  void TearDown() override {
    if (engine_) engine_->Finish();
    engine_.reset();
    SetPlatformFactory({});
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ClearObjectRegistry();
    fs::current_path(cwd_);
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
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      platform_->AdvanceMilliseconds(10);
      engine_->EngineTick();
    }
  }
  // A left click at the centre of a widget of the top screen, as the platform reports it.
  void ClickWidget(const std::string& name) {
    Ref<IWidget> widget = TopScreen()->GetWindow()->FindWidget(name);
    ASSERT_TRUE(widget) << name;
    const TRect r = widget->GetRect();
    const int x = (r.Left + r.Right) / 2;
    const int y = (r.Top + r.Bottom) / 2;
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
  std::string Welcome() {
    return TopScreen()
        ->GetWindow()
        ->FindWidget("welcome_message")
        ->GetProperty("text_utf8")
        .ToString();
  }

  test::TempFolder home_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  std::unique_ptr<test::ScopedEnv> data_root_;
  fs::path cwd_;
  std::unique_ptr<THeadlessPlatform> platform_;
  Ref<TEngine> engine_;
};

TEST_F(MainScreenPlayTest, StoryFirstThenTheWorld) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  IUserProfileCollection* profiles = Game().GetUserProfiles();
  ASSERT_TRUE(profiles);
  profiles->GetOrCreateProfile("Ada");
  profiles->SetCurrentProfile("Ada");
  for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_Main");
  // The entrance has brought the buttons on stage.
  Run(1500);
  EXPECT_EQ(TopScreen()->GetWindow()->FindWidget("button_start")->GetAnchorTop(), 260.0);
  EXPECT_EQ(Welcome(), "Welcome, Ada!");

  ClickWidget("button_start");
  ASSERT_EQ(Top(), "GS_History");
  Run(500);
  ClickWidget("button_close");
  Run(500);
  // The world map is not part of the sample yet: the main screen is back, and the story is
  // not told again.
  EXPECT_EQ(Top(), "GS_Main");
  EXPECT_EQ(
      profiles->GetCurrentProfile()->GetParams()->GetValue("show_history", Variant()).ToString(),
      "yes");
  ClickWidget("button_start");
  EXPECT_EQ(Top(), "GS_Main");
}

}  // namespace
}  // namespace zk
