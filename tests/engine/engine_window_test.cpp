// The application in a real window (SDL under the X server the test command starts).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/cipher.h"
#include "engine/engine.h"
#include "engine/platform/sdl_platform.h"
#include "engine/settings.h"
#include "support/recording_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "x11_capture.h"

namespace zk {
namespace {

using test::TRecordingGame;
using Log = std::vector<std::string>;

class EngineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no X display (the test command runs Xvfb)";
    TRecordingGame::Register();
    TRecordingGame::Log().clear();
    gMainDataFile = "data\\ini\\Zimbrok.ini";
    gMainDataCryptKey = "w1nd0wt3stk3y0000000";
    gProductName = "WindowTest";
    SetPlatformFactory([] { return test::StartSdlPlatform(); });  // the SDL backend
    test::WriteTestFile(
        "data/ini/Zimbrok.ini",
        EncipherToHex(R"(<game name="G" type="RecordingGame"/>)", gMainDataCryptKey));
    engine_ = Create<TEngine>();
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    sdl_ = dynamic_cast<TSdlPlatform*>(engine_->Platform());
    ASSERT_NE(sdl_, nullptr);
    engine_->SetOption("ScreenWidth", "320");
    engine_->SetOption("ScreenHeight", "240");
    engine_->SetOption("ApplicationCaption", "Zimbrok window test");
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
    game_ = dynamic_cast<TRecordingGame*>(engine_->GetGame().get());
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    if (engine_) engine_->Finish();
    engine_.reset();
    SetPlatformFactory({});
    ResetEngineSettings();
  }

  // Ticks until the queue is empty and one frame has run (or, once quitting, until the queue is
  // empty); the calls the game received, less the frame's own, the activations and the moves
  // that the window system adds.
  Log Settle() {
    Log received;
    for (int i = 0; i < 500; ++i) {
      TRecordingGame::Log().clear();
      engine_->EngineTick();
      Log got = std::exchange(TRecordingGame::Log(), {});
      bool frame = std::find(got.begin(), got.end(), "AfterUpdate") != got.end();
      for (const std::string& s : got)
        if (s.rfind("Mouse 10 ", 0) != 0 && s.rfind("Update ", 0) != 0 && s != "AfterUpdate" &&
            s != "Draw" && s.rfind("Activate", 0) != 0)
          received.push_back(s);
      if (frame || (engine_->IsQuitting() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)))
        return received;
    }
    ADD_FAILURE() << "no frame ran";
    return received;
  }
  // Draws the pattern in the next frame.
  void DrawPattern() {
    game_->draw_pattern = true;
    game_->invalidate = true;
    game_->changed_area = TRect{0, 0, 320, 240};
    Settle();
    game_->invalidate = false;
  }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  // A press or release at (X, Y) of the window.
  SDL_Event Button(uint32_t type, uint8_t button, uint8_t clicks, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(sdl_->Window());
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
  SDL_Event Key(uint32_t type, SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(sdl_->Window());
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
  }
  // Ticks until the game has been told of a move to (X, Y) with no button held, or two seconds
  // have passed.
  bool GameToldOfMove(int x, int y) {
    const std::string wanted = "Mouse 10 " + std::to_string(x) + " " + std::to_string(y) + " 0";
    for (int i = 0; i < 200; ++i) {
      TRecordingGame::Log().clear();
      engine_->EngineTick();
      const Log& got = TRecordingGame::Log();
      if (std::find(got.begin(), got.end(), wanted) != got.end()) return true;
      SDL_Delay(10);
    }
    return false;
  }
  // Ticks until the game has received Count presses and releases (two seconds at the most);
  // their event codes.
  std::vector<int> ButtonCodes(size_t count) {
    std::vector<int> codes;
    for (int i = 0; i < 200 && codes.size() < count; ++i) {
      TRecordingGame::Log().clear();
      engine_->EngineTick();
      for (const std::string& s : TRecordingGame::Log()) {
        if (s.rfind("Mouse ", 0) != 0) continue;
        const int code = std::stoi(s.substr(6));
        if (code != 10) codes.push_back(code);
      }
      if (codes.size() < count) SDL_Delay(10);
    }
    return codes;
  }
  // Ticks (handling what the window system sends meanwhile) until the window shows the
  // pattern, or two seconds have passed; the pixels that differ at the end.
  int WrongPixelsAfterTicks() {
    int wrong = -1;
    for (int i = 0; i < 200 && wrong != 0; ++i) {
      if (i > 0) SDL_Delay(10);
      engine_->EngineTick();
      test::WindowCapture shot;
      if (test::CaptureWindow(sdl_->Window(), shot) && shot.width == 320 && shot.height == 240)
        wrong = WrongPixels(shot);
    }
    return wrong;
  }
  int WrongPixels(const test::WindowCapture& shot) {
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (shot.At(x, y) != (TRecordingGame::Pattern(x, y) & 0xFFFFFF)) ++wrong;
    return wrong;
  }

  // No sound card is needed, nor its complaints on the console.
  test::ScopedEnv audio_driver_{"SDL_AUDIODRIVER", "dummy"};
  test::TTempDataDir dir_{"window"};
  test::ScopedEnv data_dir_{"ZIMBROK_DATA_DIR", dir_.Path()};
  test::TempFolder home_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  Ref<TEngine> engine_;
  TSdlPlatform* sdl_ = nullptr;
  TRecordingGame* game_ = nullptr;
};

TEST_F(EngineWindowTest, TheWindowShowsTheGamesFrameUnderItsCaption) {
  ASSERT_NE(sdl_->Window(), nullptr);
  EXPECT_EQ(test::XWindowTitle(sdl_->Window()), "Zimbrok window test");
  DrawPattern();
  test::WindowCapture shot;
  ASSERT_TRUE(test::CaptureWindow(sdl_->Window(), shot));
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);
  EXPECT_EQ(WrongPixels(shot), 0);
}

TEST_F(EngineWindowTest, SdlEventsReachTheGameAsEngineCodes) {
  Settle();
  SDL_WarpMouseInWindow(sdl_->Window(), 25, 35);
  Settle();
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 25, 35));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 25, 35));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 25, 35));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 25, 35));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 25, 35));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 25, 35));
  Push(Key(SDL_KEYDOWN, SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL));
  Push(Key(SDL_KEYUP, SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL));
  Push(Key(SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE));
  Push(Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE));
  Push(Key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT));
  Log expected{"Mouse 11 25 35 0", "Mouse 12 25 35 0", "Mouse 13 25 35 0", "Mouse 17 25 35 0",
               "Mouse 18 25 35 0", "Key 1 109 256",    "Key 2 109 256",    "Key 3 109 256",
               "Key 1 13 0",       "Key 1 27 0",       "Key 1 28 512"};
  EXPECT_EQ(Settle(), expected);

  // The close button asks the game.
  game_->can_quit = false;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(sdl_->Window());
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);
  EXPECT_EQ(Settle(), Log{"CanQuit"});
  EXPECT_FALSE(engine_->IsQuitting());
  EXPECT_NE(sdl_->Window(), nullptr);
  game_->can_quit = true;
  Push(close);
  EXPECT_EQ(Settle(), Log{"CanQuit"});
  EXPECT_TRUE(engine_->IsQuitting());
}

// A mouse moved over the window without a button: every move reaches the game at the pointer's
// new place, as hovering needs.
TEST_F(EngineWindowTest, MovesWithoutAButtonReachTheGameWhereThePointerIs) {
  Settle();
  const std::pair<int, int> points[] = {{25, 35}, {200, 150}, {90, 60}, {310, 230}, {25, 35}};
  for (auto [x, y] : points) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    ASSERT_TRUE(test::MovePointer(sdl_->Window(), x, y));
    EXPECT_TRUE(GameToldOfMove(x, y));
    EXPECT_EQ(engine_->GetMousePos(), (TPoint{x, y}));
  }
}

// Clicks of a real mouse through the X server, each right after the one before: a click
// continues a double click only where the one before was made, so two quick clicks a board's
// cell apart are two single clicks.
TEST_F(EngineWindowTest, QuickClicksOnTwoPlacesAreTwoSingleClicksAndOnOnePlaceADoubleClick) {
  Settle();
  // The pointer comes into the window first: the clicks are then all the window has to learn.
  ASSERT_TRUE(test::MovePointer(sdl_->Window(), 100, 100));
  ASSERT_TRUE(GameToldOfMove(100, 100));
  ASSERT_TRUE(test::ClickPointer(sdl_->Window(), 100, 100));
  ASSERT_TRUE(test::ClickPointer(sdl_->Window(), 120, 100));
  EXPECT_EQ(ButtonCodes(4), (std::vector<int>{11, 12, 11, 12}));
  // Later, two clicks on one place: the second press is the double click's.
  SDL_Delay(700);
  ASSERT_TRUE(test::ClickPointer(sdl_->Window(), 200, 150));
  ASSERT_TRUE(test::ClickPointer(sdl_->Window(), 201, 151));
  EXPECT_EQ(ButtonCodes(4), (std::vector<int>{11, 12, 13, 12}));
}

// A quick drag reaches the window all at once, before the engine has handled its press: the
// press is still told where the button went down, and each later move and the release where
// they happened, with the button held through the moves. (A press read at the pointer's latest
// place would miss the slider it was made on, or the first cell of a sweep.)
TEST_F(EngineWindowTest, AQuickDragIsToldWhereEachOfItsEventsHappened) {
  Settle();
  ASSERT_TRUE(test::MovePointer(sdl_->Window(), 40, 50));
  ASSERT_TRUE(GameToldOfMove(40, 50));
  const std::pair<int, int> path[] = {{60, 50}, {150, 120}, {260, 200}};
  ASSERT_TRUE(test::DragPointer(sdl_->Window(), path));
  Log mouse;
  for (int i = 0; i < 200; ++i) {
    TRecordingGame::Log().clear();
    engine_->EngineTick();
    for (const std::string& s : TRecordingGame::Log())
      if (s.rfind("Mouse ", 0) == 0) mouse.push_back(s);
    if (!mouse.empty() && mouse.back().rfind("Mouse 12 ", 0) == 0) break;
    SDL_Delay(10);
  }
  // The moves before the press bring the pointer to its place; those between the press and the
  // release may come one by one or only the last of them.
  auto press = std::find(mouse.begin(), mouse.end(), "Mouse 11 60 50 0");
  ASSERT_NE(press, mouse.end()) << testing::PrintToString(mouse);
  Log after(press + 1, mouse.end());
  ASSERT_GE(after.size(), 2u) << testing::PrintToString(mouse);
  EXPECT_EQ(after.back(), "Mouse 12 260 200 0");
  EXPECT_EQ(after[after.size() - 2], "Mouse 10 260 200 1");
  for (size_t i = 0; i + 1 < after.size(); ++i)
    EXPECT_TRUE(after[i] == "Mouse 10 150 120 1" || after[i] == "Mouse 10 260 200 1") << after[i];
}

// Frames with nothing changed are not shown again; the window still shows the last one when
// the window system asks for a repaint.
TEST_F(EngineWindowTest, AnUnchangedFrameIsShownOnlyWhenTheWindowNeedsIt) {
  DrawPattern();
  ASSERT_EQ(WrongPixelsAfterTicks(), 0);
  const int presented = sdl_->FramesPresented();
  for (int i = 0; i < 30; ++i) Settle();
  EXPECT_EQ(sdl_->FramesPresented(), presented);

  const int repaints = sdl_->Repaints();
  ASSERT_TRUE(test::CoverAndUncover(sdl_->Window()));
  EXPECT_EQ(WrongPixelsAfterTicks(), 0);
  EXPECT_GT(sdl_->Repaints(), repaints);
  EXPECT_EQ(sdl_->FramesPresented(), presented);

  // A change is presented at the next frame.
  game_->invalidate = true;
  game_->changed_area = TRect{0, 0, 8, 8};
  Settle();
  game_->invalidate = false;
  EXPECT_EQ(sdl_->FramesPresented(), presented + 1);
}

TEST_F(EngineWindowTest, FullScreenAndBackKeepTheFrame) {
  DrawPattern();
  int wx = 0, wy = 0;
  ASSERT_TRUE(sdl_->GetWindowPosition(wx, wy));

  engine_->SetOption("FullScreenMode", "yes");
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  ASSERT_TRUE(sdl_->IsFullScreen());
  Settle();  // a frame without drawing: the screen surface is shown as it is
  test::WindowCapture shot;
  ASSERT_TRUE(test::CaptureWindow(sdl_->Window(), shot));
  int dw = 0, dh = 0;
  sdl_->GetDisplaySize(dw, dh);
  ASSERT_EQ(shot.width, dw);
  ASSERT_EQ(shot.height, dh);
  // The frame is scaled to fit with its aspect kept, bars around it.
  const int scale = std::min(dw / 320, dh / 240);
  ASSERT_GE(scale, 1);
  const int left = (dw - 320 * scale) / 2, top = (dh - 240 * scale) / 2;
  int wrong = 0;
  for (int by = 0; by < 30; ++by)
    for (int bx = 0; bx < 40; ++bx) {
      int x = bx * 8 + 4, y = by * 8 + 4;
      if (shot.At(left + x * scale, top + y * scale) != (TRecordingGame::Pattern(x, y) & 0xFFFFFF))
        ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  if (top > 0) {
    EXPECT_EQ(shot.At(dw / 2, top / 2), 0u);
  }
  if (left > 0) {
    EXPECT_EQ(shot.At(left / 2, dh / 2), 0u);
  }

  engine_->SetOption("FullScreenMode", "no");
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  ASSERT_FALSE(sdl_->IsFullScreen());
  int x = 0, y = 0;
  ASSERT_TRUE(sdl_->GetWindowPosition(x, y));
  EXPECT_EQ(x, wx);
  EXPECT_EQ(y, wy);
  EXPECT_EQ(test::XWindowTitle(sdl_->Window()), "Zimbrok window test");
  Settle();
  ASSERT_TRUE(test::CaptureWindow(sdl_->Window(), shot));
  ASSERT_EQ(shot.width, 320);
  EXPECT_EQ(WrongPixels(shot), 0);
}

}  // namespace
}  // namespace zk
