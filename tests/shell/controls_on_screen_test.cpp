// Controls inside a real game screen: the screen's window routes the mouse and keys, holds
// capture and focus, and receives the controls' events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/controls/edit_control.h"
#include "shell/controls/track_bar_control.h"
#include "shell/game_screen.h"
#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

// A screen that records the events of its widgets by sender name and code.
class TEventScreen : public TGameScreen {
 public:
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection*) override {
    events.push_back((sender ? sender->GetName() : std::string("?")) + " " + std::to_string(code));
  }
  std::vector<std::string> events;
};

class ControlsOnScreenTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    LoadSampleFonts();
    RegisterObjectClass<TEventScreen>("EventScreen");
    game = Create<TRecordingScreenOwner>();
    game->engine = screen->engine.get();
    Ref<IHierStorage> node = LoadHierStorageFromText(R"(
      <gamescreen type="EventScreen" name="GS_NewUser"><window left="0" top="0"><widgets>
        <widget type="EditControl" name="edit_name" width="200" height="30" visible="yes"
                mousestop="yes" tabstop="yes" enabled="yes"><widgets>
          <widget type="text_widget" name="text" resourcename="font_text" width="200"
                  height="30" visible="yes"/></widgets></widget>
        <widget type="TrackBarControl" name="trackbar_musicvolume" anchor_top="40" width="110"
                height="20" visible="yes" mousestop="yes" tabstop="yes" enabled="yes" max="10">
          <widgets><widget type="rect_widget" name="image_slider" width="10" height="20"
                           visible="yes"/></widgets></widget>
        <widget type="ButtonControl" name="button_ok" anchor_top="80" width="50" height="20"
                visible="yes" mousestop="yes" enabled="yes"/>
        <widget type="ButtonControl" name="button_cancel" anchor_left="60" anchor_top="80"
                width="50" height="20" visible="yes" mousestop="yes" enabled="yes"
                actiontype="closegamescreen"/>
      </widgets></window></gamescreen>)");
    gs = Query<TEventScreen>(CreateAndLoadObject(node.get()));
    ASSERT_TRUE(gs);
    gs->SetOwner(game.get());
    gs->ShowScreen(nullptr);
  }
  void TearDown() override {
    if (gs) {
      gs->ClearOwner();
      Query<IPersistObject2>(gs)->ReleaseReferences();
    }
    gs.reset();
    ControlTest::TearDown();
  }
  void Type(int32_t key) {
    gs->ScreenKeyEvent(1, key, 0);
    gs->ScreenKeyEvent(2, key, 0);
    gs->ScreenKeyEvent(3, key, 0);
  }

  Ref<TRecordingScreenOwner> game;
  Ref<TEventScreen> gs;
};

TEST_F(ControlsOnScreenTest, TypingTabbingDraggingAndClickingThroughTheScreen) {
  // The first tab stop has the focus from the show on.
  Ref<TEditControl> edit = test::Found(Query<TEditControl>(gs->FindWidget("edit_name")));
  ASSERT_EQ(gs->GetFocus(), Ref<IWidget>(edit));
  Type('A');
  Type('B');
  EXPECT_EQ(edit->GetProperty("text_utf8").ToString(), "AB");

  // Tab released moves the focus to the track bar, whose keys then move it.
  gs->ScreenKeyEvent(1, 9, 0);
  gs->ScreenKeyEvent(2, 9, 0);
  Ref<TTrackBarControl> bar =
      test::Found(Query<TTrackBarControl>(gs->FindWidget("trackbar_musicvolume")));
  ASSERT_EQ(gs->GetFocus(), Ref<IWidget>(bar));
  gs->ScreenKeyEvent(1, 29, 0);
  EXPECT_EQ(bar->GetPosition(), 1);

  // A drag holds the capture until the release.
  EXPECT_TRUE(gs->ScreenMouseEvent(11, 15, 50, 0));
  EXPECT_EQ(gs->GetCapture(), Ref<IWidget>(bar));
  gs->ScreenMouseEvent(10, 65, 300, 1);
  gs->ScreenMouseEvent(12, 65, 300, 0);
  EXPECT_FALSE(gs->GetCapture());
  EXPECT_EQ(bar->GetPosition(), 6);  // the slider 60 pixels along a travel of 100

  // A button click reaches the screen; the cancel button closes it through the game.
  gs->ScreenMouseEvent(11, 10, 90, 0);
  gs->ScreenMouseEvent(12, 10, 90, 0);
  gs->ScreenMouseEvent(11, 70, 90, 0);
  gs->ScreenMouseEvent(12, 70, 90, 0);
  EXPECT_EQ(gs->events,
            (std::vector<std::string>{"edit_name 4", "edit_name 4", "trackbar_musicvolume 3",
                                      "trackbar_musicvolume 3", "button_ok 1"}));
  ASSERT_EQ(game->closed.size(), 1u);
  EXPECT_EQ(game->closed[0].screen, static_cast<IGameScreenSlave*>(gs.get()));
}

}  // namespace
}  // namespace zk::test
