/*
 * Tests game screens built from XML with a probe screen type, whose hooks and widgets write each
 * step into a shell log; TakeShellLog returns that log and clears it. ScreenXml builds a window
 * with four widgets, sounds and music. The fixture attaches every screen to a fake owner that
 * holds the test engine and a cursor list whose default cursor is "arrow". Tests compare the
 * logged steps in order for showing and hiding with and without effects, Tab focus moves, key and
 * mouse routing, capture, screen sounds and window preparation. They also check the owner and
 * handler wiring and the screen list that creates screens by type and finds them by name or index.
 */
#include "shell/game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/shell_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;
using test::TFakeOwner;
using test::TProbeScreen;

// Both effects last 300 ms. The hide test relies on this: after 299 ms the window is still
// visible, and the next 1 ms hides it.
const char* const kEffects = R"(
      <effects><widgets>
        <widget type="func_appearance_effect" name="show_effect" durationtime="300">
          <widgets><widget type="surface_widget" name="s" visible="yes"/></widgets>
        </widget>
        <widget type="func_appearance_effect" name="hide_effect" durationtime="300">
          <widgets><widget type="surface_widget" name="s" visible="yes"/></widgets>
        </widget>
      </widgets></effects>)";

// A screen whose window holds a mouse stop "a", the tab stops "b" and "c" (hidden unless
// Visible) and a plain widget "d", with show and hide sounds and background music.
std::string ScreenXml(const std::string& attrs = {}, const std::string& window_extra = {},
                      bool c_visible = true, bool handles = true) {
  // With handles false, "b" and "c" get handles="no", so in the Tab test the controls leave the
  // key unused and the screen itself moves the focus.
  const std::string use = handles ? "" : R"( handles="no")";
  return R"(<gamescreen type="ProbeScreen" name="GS_Probe" )" + attrs + R"(>
    <window left="5" top="7">
      <widgets>
        <widget type="probe_widget" name="a" visible="yes" mousestop="yes" width="20" height="20"/>
        <widget type="probe_widget" name="b" visible="yes" tabstop="yes" anchor_left="30")" +
         use + R"(/>
        <widget type="probe_widget" name="c" tabstop="yes" anchor_left="50")" +
         use + R"( visible=")" + (c_visible ? "yes" : "no") + R"("/>
        <widget type="probe_widget" name="d" visible="yes" anchor_left="70" mousestop="no"/>
      </widgets>
      <sounds>
        <sound name="sound_show_window" resourcename="snd_show"/>
        <sound name="sound_hide_window" resourcename="snd_hide"/>
      </sounds>
      <musics><music name="music_background" resourcename="tune"/></musics>)" +
         window_extra + R"(
    </window>
  </gamescreen>)";
}

class GameScreenTest : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    owner_ = Create<TFakeOwner>();
    owner_->engine = engine_.get();
    auto cursors = Create<TCursorCollection>();
    // "arrow" is the default cursor, which a screen without "cursor_name" shows.
    Ref<IHierStorage> node = LoadHierStorageFromText(
        R"(<cursors default_cursor_name="arrow"><cursor name="hand"/><cursor name="arrow"/></cursors>)");
    LoadObject(cursors.get(), node.get());
    owner_->cursors = cursors;
  }
  Ref<TProbeScreen> Attach(const std::string& xml) {
    auto screen = test::LoadFromXml<TProbeScreen>(xml);
    EXPECT_TRUE(screen);
    if (screen) screen->SetOwner(owner_.get());
    // Loading and attaching may log steps, so the log is cleared here so that each test's first
    // log check sees only what the test itself caused.
    TakeShellLog();
    return screen;
  }
  // One frame of the screen as the game runs it: update, then draw preparation.
  static void Frame(TProbeScreen& screen, int32_t dt) {
    // Update runs first and draw preparation second. The effect tests rely on this order to see
    // the effect end and AfterShow run within one frame.
    screen.UpdateScreen(dt);
    screen.PrepareDrawScreen();
  }
  std::string CurrentCursor() {
    Ref<ICursor> c = owner_->cursors->GetCurrentCursor();
    // An empty name means no cursor is current.
    return c ? c->GetName() : "";
  }
  static Ref<IParamCollection> Params(const std::string& name, const Variant& value) {
    Ref<IParamCollection> p = CreateParamCollection();
    p->SetValue(name, value);
    return p;
  }

  Ref<TFakeOwner> owner_;
};

TEST_F(GameScreenTest, LoadsTheWindowElementAndSavesItBack) {
  auto screen = test::LoadFromXml<TProbeScreen>(ScreenXml(R"(cursor_name="hand")"));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->GetName(), "GS_Probe");
  EXPECT_EQ(screen->GetCursorName(), "hand");
  EXPECT_EQ(screen->GetWindowLeft(), 5);
  EXPECT_EQ(screen->GetWindowTop(), 7);
  Ref<IWidget> window = screen->GetWindowWidget();
  ASSERT_TRUE(window);
  // The window's "left" and "top" become the window widget's anchors, and the window is a mouse
  // stop.
  EXPECT_EQ(window->GetAnchorLeft(), 5.0);
  EXPECT_EQ(window->GetAnchorTop(), 7.0);
  EXPECT_TRUE(window->GetMouseStop());
  EXPECT_TRUE(screen->FindWidget("b"));
  EXPECT_EQ(screen->GetWidgets()->GetCount(), 4);
  ASSERT_TRUE(screen->GetScreenSounds());
  EXPECT_EQ(screen->GetScreenSounds()->GetCount(), 2);
  ASSERT_TRUE(screen->GetMusics());
  EXPECT_TRUE(screen->GetMusics()->GetMusic(Variant("music_background")));

  const std::string saved = test::SavedXml(screen, "gamescreen");
  EXPECT_NE(saved.find(R"(cursor_name="hand")"), std::string::npos) << saved;
  // The saved form keeps the window first, then the sounds and then the musics. The copy read back
  // from it must match the original.
  const size_t window_at = saved.find(R"(<window left="5" top="7")");
  const size_t sounds_at = saved.find("<sounds");
  const size_t musics_at = saved.find("<musics");
  ASSERT_NE(window_at, std::string::npos) << saved;
  EXPECT_LT(window_at, sounds_at);
  EXPECT_LT(sounds_at, musics_at);

  // Read back, the copy has the same window, sounds and musics.
  auto copy = test::LoadFromXml<TProbeScreen>(saved);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetWindowLeft(), 5);
  EXPECT_EQ(copy->GetWidgets()->GetCount(), 4);
  EXPECT_EQ(copy->GetScreenSounds()->GetCount(), 2);
  EXPECT_EQ(copy->GetMusics()->GetCount(), 1);
}

TEST_F(GameScreenTest, WindowPositionsThatAreNoNumbersAndAMissingWindowGiveDefaults) {
  auto odd = test::LoadFromXml<TProbeScreen>(
      R"(<gamescreen type="ProbeScreen" name="X"><window left="12a" top="-3"/></gamescreen>)");
  ASSERT_TRUE(odd);
  // "12a" is not a whole number, so left falls back to 0, while "-3" is read as it stands. Without
  // sounds or musics elements both collections are null.
  EXPECT_EQ(odd->GetWindowLeft(), 0);
  EXPECT_EQ(odd->GetWindowTop(), -3);
  EXPECT_FALSE(odd->GetScreenSounds());
  EXPECT_FALSE(odd->GetMusics());

  auto bare = test::LoadFromXml<TProbeScreen>(R"(<gamescreen type="ProbeScreen" name="Y"/>)");
  ASSERT_TRUE(bare);
  bare->SetOwner(owner_.get());
  // A screen without a window or sounds plays nothing (handle 0), reports its window as hidden and
  // has an empty rectangle.
  EXPECT_EQ(bare->PlayScreenSound("sound_show_window"), 0u);
  EXPECT_FALSE(bare->IsWindowVisible());
  EXPECT_EQ(bare->GetScreenRect(), (TRect{0, 0, 0, 0}));
}

TEST_F(GameScreenTest, ShowingWithoutEffectRunsEveryStepInOrderAndAfterShowAtOnce) {
  auto screen = Attach(ScreenXml());
  Ref<IParamCollection> params = Params("x", Variant("1"));
  screen->ShowScreen(params.get());
  // Without a show effect the steps run in this order: init with the parameters, OnShow, the show
  // sound, the music, focus to the first tab stop "b", and then AfterShow at once with the same
  // parameters.
  EXPECT_EQ(TakeShellLog(),
            (Log{"GS_Probe InitScreen {x=1}", "GS_Probe OnShow", "PlaySound sound_show_window",
                 "PlayMusic music_background", "b FocusGained", "GS_Probe AfterShow {x=1}"}));
  EXPECT_TRUE(screen->IsActive());
  EXPECT_TRUE(screen->IsWindowVisible());
  EXPECT_FALSE(screen->IsAfterShowPending());
  EXPECT_EQ(screen->GetFocus(), screen->FindWidget("b"));
  EXPECT_EQ(screen->GetShowParams(), params);
  EXPECT_EQ(CurrentCursor(), "arrow");  // no "cursor_name": the default cursor

  // Hiding: sound, music, focus, visibility; no cursor was current before the show.
  owner_->cursors->SetCursor("hand");
  screen->HideScreen();
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Probe OnHide", "PlaySound sound_hide_window",
                                 "StopMusic music_background", "b FocusLost"}));
  EXPECT_FALSE(screen->IsWindowVisible());
  EXPECT_FALSE(screen->GetFocus());
  EXPECT_FALSE(screen->GetShowParams());
  EXPECT_TRUE(screen->IsActive());  // the game deactivates, not the hide
  // No cursor was current before the show, so hiding has nothing to restore and "hand", set after
  // the show, stays.
  EXPECT_EQ(CurrentCursor(), "hand");
}

TEST_F(GameScreenTest, AScreenCursorIsShownAndTheOneBeforeComesBackOnHiding) {
  auto screen = Attach(ScreenXml(R"(cursor_name="hand")"));
  owner_->cursors->SetCursor("arrow");
  screen->ShowScreen(nullptr);
  EXPECT_EQ(CurrentCursor(), "hand");
  screen->HideScreen();
  EXPECT_EQ(CurrentCursor(), "arrow");

  // A name the cursor list lacks leaves the current cursor.
  auto other = Attach(ScreenXml(R"(name="GS_Other" cursor_name="nothing")"));
  other->ShowScreen(nullptr);
  // A screen cursor name the list lacks leaves the current cursor in place, both on showing and on
  // hiding.
  EXPECT_EQ(CurrentCursor(), "arrow");
}

TEST_F(GameScreenTest, WithAShowEffectAfterShowWaitsForTheUpdateThatEndsIt) {
  auto screen = Attach(ScreenXml({}, kEffects));
  screen->ShowScreen(Params("x", Variant("1")).get());
  screen->PrepareDrawScreen();  // the game prepares every frame's changes after its update
  Log shown = TakeShellLog();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "b FocusGained"), shown.end());
  // While the show effect runs, the focus has already moved but AfterShow is held back.
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "GS_Probe AfterShow {x=1}"), shown.end());
  EXPECT_TRUE(screen->IsAfterShowPending());
  EXPECT_TRUE(screen->IsWindowVisible());

  Frame(*screen, 200);
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Probe Update 200"}));
  // An inactive screen stands still, whatever time passes.
  screen->Deactivate();
  Frame(*screen, 5000);
  Frame(*screen, 5000);
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Probe Update 5000", "GS_Probe Update 5000"}));
  screen->Activate();
  // Active time adds up to 200 + 100 = 300 ms, the effect's length, so this frame ends it and
  // AfterShow comes last in its log.
  Frame(*screen, 100);
  Log ended = TakeShellLog();
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back(), "GS_Probe AfterShow {x=1}");
  Frame(*screen, 100);
  // AfterShow runs only once, so the next frame logs only the update.
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Probe Update 100"}));

  // The hide effect keeps the window visible until it ends.
  screen->HideScreen();
  screen->PrepareDrawScreen();
  EXPECT_TRUE(screen->IsWindowVisible());
  Frame(*screen, 299);
  EXPECT_TRUE(screen->IsWindowVisible());
  Frame(*screen, 1);
  EXPECT_FALSE(screen->IsWindowVisible());
}

TEST_F(GameScreenTest, AScreenHiddenBeforeAfterShowGetsItWithoutParameters) {
  auto screen = Attach(ScreenXml({}, kEffects));
  screen->ShowScreen(Params("x", Variant("1")).get());
  screen->PrepareDrawScreen();
  Frame(*screen, 100);
  screen->HideScreen();  // ends the show effect at once and hides behind the hide effect
  screen->PrepareDrawScreen();
  TakeShellLog();
  // The show effect ended early, so AfterShow comes without the parameters once the 300 ms hide
  // effect is over, and the window is hidden by then.
  Frame(*screen, 300);
  Log log = TakeShellLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "GS_Probe AfterShow");
  EXPECT_FALSE(screen->IsWindowVisible());
}

TEST_F(GameScreenTest, TabReleasedMovesTheFocusForwardAmongVisibleDirectChildren) {
  struct Case {
    const char* what;
    bool c_visible;
    const char* start;  // focused before the Tab, "" for nothing
    Log log;            // notices of the Tab release
    const char* focus;  // focused after it
  } cases[] = {
      {"next", true, "b", {"b Key 2 9", "b FocusLost", "c FocusGained"}, "c"},
      {"wraps to the first", true, "c", {"c Key 2 9", "c FocusLost", "b FocusGained"}, "b"},
      {"only one visible", false, "b", {"b Key 2 9", "b FocusLost", "b FocusGained"}, "b"},
      {"nothing focused",
       true,
       "",
       {"b FocusGained", "b Key 2 9", "b FocusLost", "c FocusGained"},
       "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The controls do not use the key, so the screen moves the focus.
    auto screen = Attach(ScreenXml(R"(name="GS_Tab")", {}, c.c_visible, false));
    if (*c.start) screen->SetFocus(screen->FindWidget(c.start).get());
    TakeShellLog();
    // ScreenKeyEvent reports the release of Tab as handled in each of these cases.
    EXPECT_TRUE(screen->ScreenKeyEvent(kKeyEventUp, 9, 0));
    EXPECT_EQ(TakeShellLog(), c.log);
    ASSERT_TRUE(screen->GetFocus());
    EXPECT_EQ(screen->GetFocus()->GetName(), c.focus);
  }
}

TEST_F(GameScreenTest, KeysGoToTheFocusedControlOnlyWhenThereIsATabStop) {
  auto screen = Attach(ScreenXml());
  // Tab pressed (kind 1) is the control's key, not a focus move.
  EXPECT_TRUE(screen->ScreenKeyEvent(kKeyEventDown, 9, 0));
  // With nothing focused, the first tab stop "b" gets the focus before the key goes to it, and
  // pressing Tab does not move the focus on.
  EXPECT_EQ(TakeShellLog(), (Log{"b FocusGained", "b Key 1 9"}));
  EXPECT_EQ(screen->GetFocus()->GetName(), "b");

  auto none = Attach(R"(<gamescreen type="ProbeScreen" name="GS_None"><window><widgets>
      <widget type="probe_widget" name="a" visible="yes"/></widgets></window></gamescreen>)");
  // Without a tab stop nothing is focused, the key is not handled, and nothing is logged.
  EXPECT_FALSE(none->ScreenKeyEvent(kKeyEventDown, 65, 0));
  EXPECT_EQ(TakeShellLog(), Log{});
}

TEST_F(GameScreenTest, TheMouseGoesToTheCaptureWidgetOrToTheMouseStopUnderThePointer) {
  auto screen = Attach(ScreenXml());
  screen->ShowScreen(nullptr);
  TakeShellLog();
  // The window lies at (5, 7): "a" covers 5..25 x 7..27, "d" at 75 is no mouse stop.
  EXPECT_TRUE(screen->ScreenMouseEvent(kMouseLeftDown, 10, 10, 0));
  // The logged coordinates are the ones passed in, not relative to the window.
  EXPECT_EQ(TakeShellLog(), (Log{"a Mouse 11 10,10"}));
  // (78, 10) lies over "d", which is no mouse stop, so no widget takes the event and it is not
  // handled.
  EXPECT_FALSE(screen->ScreenMouseEvent(kMouseLeftDown, 78, 10, 0));
  EXPECT_EQ(TakeShellLog(), Log{});

  screen->SetCapture(screen->FindWidget("d").get());
  // A widget holding the capture gets mouse events even outside its area.
  EXPECT_TRUE(screen->ScreenMouseEvent(kMouseMove, 400, 300, 0));
  EXPECT_EQ(TakeShellLog(), (Log{"d Mouse 10 400,300"}));
  screen->SetCapture(screen->FindWidget("a").get());
  // Moving the capture to another widget tells the old holder. Releasing it tells the current one.
  EXPECT_EQ(TakeShellLog(), (Log{"d CaptureLost"}));
  screen->ReleaseCapture();
  EXPECT_EQ(TakeShellLog(), (Log{"a CaptureLost"}));
  EXPECT_FALSE(screen->GetCapture());

  // Showing drops capture and focus without notice.
  screen->SetCapture(screen->FindWidget("a").get());
  screen->SetFocus(screen->FindWidget("c").get());
  TakeShellLog();
  screen->InvalidateWindow();
  EXPECT_EQ(TakeShellLog(), Log{});
  EXPECT_FALSE(screen->GetCapture());
  EXPECT_FALSE(screen->GetFocus());
}

TEST_F(GameScreenTest, AScreenPreparesItsWindowWhileActiveAndOnceMore) {
  auto screen = Attach(ScreenXml());
  screen->ShowScreen(nullptr);
  // The rects recorded before are cleared, so only this preparation's reports are checked.
  engine_->rects.clear();
  screen->PrepareDrawScreen();
  EXPECT_FALSE(engine_->rects.empty());  // the newly shown window reports its area

  test::Found(screen->FindWidget("a"))->SetVisible(false);
  // After "a" is hidden and the screen deactivated, the next preparation still reports an area.
  // The one after it reports nothing, although "b" was hidden in between.
  screen->Deactivate();
  engine_->rects.clear();
  screen->PrepareDrawScreen();  // once more after deactivation
  EXPECT_FALSE(engine_->rects.empty());
  test::Found(screen->FindWidget("b"))->SetVisible(false);
  engine_->rects.clear();
  screen->PrepareDrawScreen();
  EXPECT_TRUE(engine_->rects.empty());
}

TEST_F(GameScreenTest, ScreenSoundsPlayThroughTheEngineAndUnknownNamesPlayNothing) {
  auto screen = Attach(ScreenXml());
  // A known sound returns the handle the engine gives. An unknown name returns 0, and stopping an
  // unknown name logs nothing.
  EXPECT_EQ(screen->PlayScreenSound("sound_show_window"), 42u);
  EXPECT_EQ(screen->PlayScreenSound("no_such_sound"), 0u);
  screen->StopScreenSound("sound_hide_window");
  screen->StopScreenSound("no_such_sound");
  EXPECT_EQ(TakeShellLog(), (Log{"PlaySound sound_show_window", "StopSound sound_hide_window"}));
}

TEST_F(GameScreenTest, TheScreenIsTheWindowOwnerAndEventHandlerOfItsWidgets) {
  auto screen = Attach(ScreenXml());
  Ref<IWidget> b = screen->FindWidget("b");
  Ref<IWidgetOwner> window = Query<IWidgetOwner>(screen->GetWindowWidget());
  ASSERT_TRUE(window);
  // The window widget's owner answers with the screen as window and event handler, and with the
  // owner's engine.
  EXPECT_EQ(window->GetWindow(), static_cast<IWindow*>(screen.get()));
  EXPECT_EQ(window->GetEventHandler(), static_cast<IEventHandler*>(screen.get()));
  EXPECT_EQ(window->GetEngine(), static_cast<IEngine*>(engine_.get()));
  EXPECT_EQ(screen->GetGameScreenOwner(), static_cast<IGameScreenOwner*>(owner_.get()));
  EXPECT_EQ(screen->GetPath(), "GS_Probe");
  // A widget type without a factory yields null.
  EXPECT_FALSE(screen->CreateScreenWidget("no_factory", nullptr));

  // Clearing the owner drops the engine and detaches the window widget from its owner.
  screen->ClearOwner();
  EXPECT_FALSE(screen->GetEngine());
  EXPECT_FALSE(screen->GetWindowWidget()->GetOwner());
}

TEST_F(GameScreenTest, TheScreenListMakesScreensByTypeAndFindsThemByName) {
  Ref<TGSCollection> list = Create<TGSCollection>();
  Ref<IHierStorage> node = LoadHierStorageFromText(R"(<gamescreens>
      <gamescreen type="GameScreen" name="GS_One"/>
      <gamescreen type="NoSuchScreen" name="GS_Lost"/>
      <gamescreen type="ProbeScreen" name="GS_Two"/>
    </gamescreens>)");
  ASSERT_TRUE(LoadObject(list.get(), node.get()));
  // The screen with the unknown type "NoSuchScreen" is skipped, so the list holds two screens and
  // loading still succeeds.
  ASSERT_EQ(list->GetCount(), 2);
  // Lookup by name ignores case, and lookup by a number uses the index. Index 2 is past the end
  // and gives null.
  EXPECT_EQ(test::Found(list->GetGameScreen(Variant("gs_two")))->GetName(), "GS_Two");
  EXPECT_EQ(test::Found(list->GetGameScreen(Variant(int32_t(0))))->GetName(), "GS_One");
  EXPECT_FALSE(list->GetGameScreen(Variant("GS_Lost")));
  EXPECT_FALSE(list->GetGameScreen(Variant(int32_t(2))));
  // Adding a null screen is ignored.
  list->AddGameScreen(nullptr);
  EXPECT_EQ(list->GetCount(), 2);
}

}  // namespace
}  // namespace zk
