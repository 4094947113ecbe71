// The sample game without players, started on the built data root with the headless platform:
// the main screen asks for a new player's name, which the player types and confirms.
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
#include "shell/player/user_profiles.h"
#include "shell/screens/quit_screens.h"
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

class NewUserPlayTest : public ::testing::Test {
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
  // Presses and releases the key of each character, as the platform reports them.
  void TypeText(const std::string& text) {
    for (char c : text) {
      PlatformEvent e;
      e.kind = PlatformEventKind::KeyDown;
      e.character = static_cast<uint8_t>(c);
      platform_->PushEvent(e);
      e.kind = PlatformEventKind::KeyUp;
      platform_->PushEvent(e);
      Run(20);
    }
  }

  test::TempFolder home_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  std::unique_ptr<test::ScopedEnv> data_root_;
  fs::path cwd_;
  std::unique_ptr<THeadlessPlatform> platform_;
  Ref<TEngine> engine_;
};

TEST_F(NewUserPlayTest, TheFirstPlayerTypesANameAndIsSaved) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  ASSERT_EQ(Game().GetUserProfiles()->GetCount(), 0);
  // Without players the main screen asks for a name as soon as it shows.
  for (int t = 0; t < 10000 && Top() != "GS_NewUser"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_NewUser");
  Run(500);

  // The first player cannot cancel.
  ClickWidget("button_cancel");
  EXPECT_EQ(Top(), "GS_NewUser");

  // The blanks round the name are dropped; Backspace removes the character before it.
  ClickWidget("edit_name");
  TypeText(" Adaa");
  TypeText(std::string(1, char(kKeyBackspace)));
  TypeText(" ");
  IGSCollection* stack = Game().GetScreenStack();
  auto* screen =
      dynamic_cast<TGameScreenNewUser*>(stack->GetGameScreen(Variant(stack->GetCount() - 1)).get());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->FindWidget("edit_name")->GetProperty("text_utf8").ToString(), " Ada ");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
  ASSERT_TRUE(Game().GetUserProfiles()->GetCurrentProfile());
  EXPECT_EQ(Game().GetUserProfiles()->GetCurrentProfile()->GetName(), "Ada");

  // The players' file holds the new player, as the current one.
  ASSERT_TRUE(fs::exists(home_.Path() / gMakerName / gProductName / gUsersFileName));
  Ref<TUserProfileCollection> saved = Create<TUserProfileCollection>();
  saved->LoadUserProfiles(engine_.get());
  ASSERT_EQ(saved->GetCount(), 1);
  ASSERT_TRUE(saved->GetCurrentProfile());
  EXPECT_EQ(saved->GetCurrentProfile()->GetName(), "Ada");
}

}  // namespace
}  // namespace zk
