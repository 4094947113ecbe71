/*
 * Tests the restore game through its control, on a screen built from inline XML, with levels from
 * kRestoreLevels and the frame stepping of the screen test base. SetUp loads the level
 * definitions, adds the plain screens the game moves to, shows the map, then adds the restore
 * screen and finds its control. Each test follows the same order: StartLevel shows the screen,
 * ToPlay steps frames until play begins and closes the help screen on top, then mouse events or
 * control commands drive it. Checks cover item states, positions and z, the scenarios placed in
 * "scenario_group", and the parameters the stats screen receives.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_intf.h"
#include "game/pictures/restore/restore_control.h"
#include "game/pictures/restore/restore_objects.h"
#include "game/pictures/restore/restore_scenarios.h"
#include "tests/game/common/screen_test_util.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "support/found.h"

namespace zk::test::restore {
namespace {

// Level 1: two pieces of the picture "room" (its area stands at (100, 60)); level 2: none.
const char* const kRestoreLevels = R"(
  <level_def name="1" LevelName="Hall" extraparams="resourcename=room\cup_time=60\level_tips=Corners first">
    <restores>
      <restore name="a" resourcename="room_a" x="20" y="30" width="80" height="60" panel_x="50" panel_y="470"/>
      <restore name="b" resourcename="room_b" x="200" y="100" width="80" height="60" panel_x="200" panel_y="470"/>
    </restores>
  </level_def>
  <level_def name="2" LevelName="Empty" extraparams="resourcename=none\cup_time=60"/>)";

// Wraps a widget template in a widgetfactory element. Placeholders such as %name% or
// %restore_item% stay as literal text in the body, to be filled when the screen makes widgets from
// the factory.
std::string Factory(const char* name, const std::string& body) {
  return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + name +
         R"("><widgetstring>)" + body + "</widgetstring></widgetfactory>";
}

// The "original" group sits at (100, 60), the picture's origin used by every screen coordinate in
// the tests. Its init_y, and those of the panel, the tip and the buttons, hold the rest positions
// that the first test finds once play starts (60, 450, 560, 690, 10).
std::string ScreenXml() {
  std::string xml =
      R"(<gamescreen name="GS_GameRestore" type="ZimbrokGameScreenGameRestore"><window><widgets>)"
      R"(<widget type="image_widget" name="bg" visible="yes"/>)"
      R"(<widget type="ZimbrokControlGameRestore" name="control_game_restore" width="800" height="600" mousestop="yes" visible="yes"><widgets>)"
      R"(<widget type="group_widget" name="original" anchor_left="100" anchor_top="60" visible="yes" extraparams="init_y=60"><widgets>)"
      R"(<widget type="rect_widget" name="image" width="400" height="300" visible="yes" extraparams="resourcename="/>)"
      R"(<widget type="rect_widget" name="final_image" width="400" height="300" visible="yes" extraparams="resourcename="/>)"
      R"(<widget type="group_widget" name="conturs" visible="yes"/>)"
      R"(<widget type="DigitTimerControl" name="timer" visible="yes"/>)"
      "</widgets></widget>"
      R"(<widget type="rect_widget" name="panel" anchor_top="450" width="800" height="150" visible="yes" extraparams="init_y=450"/>)"
      R"(<widget type="group_widget" name="items" visible="yes"/>)"
      R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)"
      "</widgets><widgetfactories>";
  // One item per restore entry. Its box takes the piece's width and height, it carries the restore
  // id, and it starts in state "normal", which the drop tests then follow through "moving" to
  // "solved".
  xml += Factory("restore_image",
                 R"(<widget type="ZimbrokRestoreItem" name="%name%" anchor_left="%anchor_left%" anchor_top="%anchor_top%" visible="yes" extraparams="restore_id=%restore_id%\state=normal"><widgets>)"
                 R"(<widget type="rect_widget" name="box" width="%width%" height="%height%" visible="yes"/></widgets></widget>)");
  xml += Factory("restore_image_contur",
                 R"(<widget type="rect_widget" name="%name%" anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="%width%" height="%height%" visible="yes" extraparams="resourcename=%resourcename%"/>)");
  xml += Factory("scenario_start_level",
                 R"(<widget type="scenario_restore_start_level" name="scenario_start_level" visible="yes" extraparams="duration=100\LevelName=%LevelName%"/>)");
  xml += Factory("scenario_end_level",
                 R"(<widget type="scenario_restore_end_level" name="scenario_end_level" visible="yes" extraparams="duration=100"/>)");
  // The final scenario runs for 2100, the longest duration here. This is why ToCloseButton allows
  // up to 400 frames, where other waits allow 30 or 100.
  xml += Factory("scenario_show_final_room",
                 R"(<widget type="scenario_restore_show_final" name="scenario_show_final_room" visible="yes" extraparams="duration=2100\resourcename=%resourcename%"><widgets>)"
                 R"(<widget type="rect_widget" name="mask" width="400" height="300" visible="no"/>)"
                 R"(<widget type="group_widget" name="ps_showeffect" visible="no" extraparams="emission_count=\delta_step=\widget="/>)"
                 "</widgets></widget>");
  xml += Factory("scenario_restore_item_move",
                 R"(<widget type="scenario_restore_item_move" name="move_%name%" visible="yes" extraparams="restore_item=%restore_item%\final_x=%final_x%\final_y=%final_y%\correct=%correct%\duration=100"/>)");
  xml += Factory("scenario_restore_hint",
                 R"(<widget type="scenario_restore_hint" name="hint_%name%" visible="yes" extraparams="restore_item=%restore_item%"/>)");
  // The burst template shared by ps_effect and ps_hint leaves surface, emission point and count
  // empty. The counts and points the tests read later (30, 35, 5 and (120, 90)) are therefore set
  // at run time.
  const char* burst =
      R"(visible="yes" timetolive="50" extraparams="surface=\emission_x=\emission_y=\emission_count="/>)";
  xml += Factory("ps_effect", std::string(R"(<widget type="group_widget" name="ps_effect" )") + burst);
  xml += Factory("ps_hint", std::string(R"(<widget type="group_widget" name="%ps_name%" )") + burst);
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" visible="yes" extraparams="init_y=560"/>)";
  // All four buttons share one rectangle at (690, 10) with z 10. Only their extraparams differ,
  // which decides which of them the start slide moves and along which axis.
  auto button = [](const char* name, const char* extra) {
    return std::string(R"(<widget type="ButtonControl" name=")") + name +
           R"(" width="100" height="40" anchor_left="690" anchor_top="10" visible="yes" enabled="yes" mousestop="yes" z="10" )" +
           extra + "/>";
  };
  xml += button("button_menu", R"(extraparams="init_x=690")");
  xml += button("button_hint", R"(extraparams="init_x=690")");
  // button_skip gets only init_y, so it slides vertically, while menu and hint slide horizontally.
  // button_close gets neither and starts hidden until the final picture is shown.
  xml += button("button_skip", R"(extraparams="init_y=10")");
  xml += button("button_close", "");
  xml += "</widgets></window></gamescreen>";
  return xml;
}

class RestoreTest : public GameScreenTestBase {
 protected:
  // The level definitions must be in the params before the restore screen is added and a level is
  // started. The map is shown first, so the restore screen opens over an existing screen.
  void SetUp() override {
    GameScreenTestBase::SetUp();
    game->params->SetValue("level_defs", Variant(frame::LoadLevelDefs(kRestoreLevels)));
    game->AddPlainScreen("GS_Map");
    game->AddPlainScreen("GS_StatDiffs");
    game->AddPlainScreen("GS_HelpRestore");
    ASSERT_TRUE(game->ShowGameScreen("GS_Map", nullptr));
    screen = game->AddScreen(ScreenXml());
    ASSERT_TRUE(screen);
    control = Query<TZimbrokControlGameRestore>(Window("control_game_restore"));
    ASSERT_TRUE(control);
  }
  Ref<IWidget> Window(const std::string& path) { return screen->GetWindow()->FindWidget(path); }
  // Passes the level number and a title through a fresh param collection. The assertion fails the
  // test if the screen cannot be shown.
  void StartLevel(int32_t level) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant(level));
    params->SetValue("title", Variant("europe"));
    ASSERT_TRUE(game->ShowGameScreen("GS_GameRestore", params.get()));
  }
  void ToPlay() {
    // Polls for at most 100 frames so a stuck start fails instead of hanging. Once playing, the
    // help screen must be on top and is closed, because Mouse sends events to the top screen.
    for (int i = 0; i < 100 && control->GetState() != TRestoreGameState::gs_Playing; ++i) Frames(1);
    ASSERT_EQ(control->GetState(), TRestoreGameState::gs_Playing);
    ASSERT_EQ(game->Top()->GetName(), "GS_HelpRestore");
    game->CloseTop(nullptr);
  }
  // Sets the engine's pointer before dispatching, so code that reads the engine position sees the
  // same point as the event.
  void Mouse(int32_t kind, TPoint p) {
    game->engine->mouse = p;
    game->Top()->ScreenMouseEvent(kind, p.X, p.Y, 0);
  }
  // Presses at the piece's centre to pick it up, moves it, and releases at p. A release inside the
  // picture drops the piece; one outside leaves it held.
  void Drag(const char* piece, TPoint p) {
    Mouse(kMouseLeftDown, Centre(Item(piece)));
    Mouse(kMouseMove, p);
    Mouse(kMouseLeftUp, p);
  }
  Ref<IWidget> Item(const std::string& name) { return control->FindWidget("items/" + name); }
  // Uses integer halving of the rectangle's edges, so odd spans round toward the lower coordinate.
  static TPoint Centre(const Ref<IWidget>& w) {
    const TRect r = w->GetRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  static std::string State(const Ref<IWidget>& w) { return w->GetProperty("state").ToString(); }
  Ref<IWidget> Scenario(const std::string& name) {
    return test::Found(control->FindWidget("scenario_group"))->GetWidgets()->GetWidgetByName(name);
  }
  int StatShows() const { return game->ShowCount("GS_StatDiffs"); }
  Ref<IParamCollection> Results() const { return game->LastShownParams("GS_StatDiffs"); }
  // Frames until the final picture has come and "button_close" shows.
  void ToCloseButton() {
    // Bounded at 400 frames so that a final scenario that never ends fails the assertion instead
    // of looping forever.
    for (int i = 0; i < 400 && !test::Found(Window("button_close"))->GetVisible(); ++i) Frames(1);
    ASSERT_TRUE(test::Found(Window("button_close"))->GetVisible());
  }
  // Sends event 1 for button_close straight to the screen, not through a mouse click.
  void ClickClose() { frame::SendEvent(screen.get(), Window("button_close").get(), 1); }

  Ref<IGameScreenSlave> screen;
  Ref<TZimbrokControlGameRestore> control;
};

TEST_F(RestoreTest, BoardAndStartSlideBringThePiecesThePictureAndTheTimer) {
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TRestoreGameState::gs_Starting);
  // The picture's base and final images take the level's resourcename with "Base" and "Final"
  // appended. Contours take the piece's resource with "Contur" appended.
  EXPECT_EQ(
      test::Found(control->FindWidget("original/image"))->GetProperty("resourcename").ToString(),
      "roomBase");
  Ref<IWidget> final_image = test::Found(control->FindWidget("original/final_image"));
  EXPECT_EQ(final_image->GetProperty("resourcename").ToString(), "roomFinal");
  EXPECT_FALSE(final_image->GetVisible());
  EXPECT_EQ(test::Found(Item("a"))->GetAnchorLeft(), 50);
  EXPECT_EQ(test::Found(Item("a"))->GetAnchorTop(), 470);
  EXPECT_EQ(test::Found(Item("b"))->GetProperty("restore_id").ToString(), "b");
  Ref<IWidget> contour = control->FindWidget("original/conturs/b");
  ASSERT_TRUE(contour);
  EXPECT_EQ(contour->GetAnchorLeft(), 200);
  EXPECT_EQ(contour->GetProperty("resourcename").ToString(), "room_bContur");
  Ref<IWidget> timer = test::Found(control->FindWidget("original/timer"));
  // The timer stays paused and hidden through the start and only runs once play begins.
  EXPECT_TRUE(timer->GetPaused());
  EXPECT_FALSE(timer->GetVisible());
  // The screen put the area above the top edge, the panel at 600; the slide brings them in.
  Frames(2);
  // After two frames the slide is still under way: the area is above the screen, the panel below
  // 450, and the hint button right of 690.
  EXPECT_LT(test::Found(control->FindWidget("original"))->GetAnchorTop(), 0);
  EXPECT_GT(test::Found(control->FindWidget("panel"))->GetAnchorTop(), 450);
  EXPECT_GT(test::Found(Window("button_hint"))->GetAnchorLeft(), 690);
  ToPlay();
  EXPECT_EQ(test::Found(control->FindWidget("original"))->GetAnchorTop(), 60);
  EXPECT_EQ(test::Found(control->FindWidget("panel"))->GetAnchorTop(), 450);
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 690);
  EXPECT_EQ(test::Found(Window("button_hint"))->GetAnchorLeft(), 690);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), 560);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorTop(), 10);
  EXPECT_FALSE(timer->GetPaused());
  EXPECT_TRUE(timer->GetVisible());
  // The help comes after every start.
  control->OnCommand(6, nullptr);
  ToPlay();
}

TEST_F(RestoreTest, ACarriedPieceIsDrawnOneStepHigherUntilItIsDropped) {
  StartLevel(1);
  ToPlay();
  Ref<IWidget> a = test::Found(Item("a"));
  const int32_t z = a->GetZ();
  Mouse(kMouseLeftDown, Centre(a));
  EXPECT_EQ(control->GetHeldItem(), a);
  // Picking a piece up raises its z by exactly one, and a drop restores it.
  EXPECT_EQ(a->GetZ(), z + 1);
  // Released outside the picture it stays held, and high; released over it, it drops.
  Mouse(kMouseLeftUp, {600, 500});
  EXPECT_EQ(a->GetZ(), z + 1);
  // (200, 150) is the bottom-right corner of a's target: 100 + 20 + 80 and 60 + 30 + 60.
  Mouse(kMouseMove, {100 + 100, 60 + 90});
  Mouse(kMouseLeftUp, {100 + 100, 60 + 90});
  EXPECT_FALSE(control->GetHeldItem());
  EXPECT_EQ(a->GetZ(), z);
}

TEST_F(RestoreTest, APieceLandsOnlyWhenThePointerIsInsideItsTargetRectangle) {
  StartLevel(1);
  ToPlay();
  Ref<IWidget> a = test::Found(Item("a"));
  // Picked up, the piece hangs a quarter of its width right and half its height below the
  // pointer; a release outside the picture keeps it held.
  Mouse(kMouseLeftDown, Centre(a));
  Mouse(kMouseMove, {600, 500});
  Mouse(kMouseLeftUp, {600, 500});
  EXPECT_EQ(control->GetHeldItem(), a);
  // Offset for an 80x60 piece: 80 / 4 = 20 and 60 / 2 = 30, so a pointer at (600, 500) puts the
  // anchor at (580, 470).
  EXPECT_EQ(a->GetAnchorLeft(), 600 - 20);
  EXPECT_EQ(a->GetAnchorTop(), 500 - 30);
  // The next press drops it there: wrong, back to the panel.
  Mouse(kMouseLeftDown, {600, 500});
  EXPECT_EQ(State(a), "moving");
  EXPECT_EQ(test::Found(Scenario("move_a"))->GetProperty("correct").ToString(), "no");
  Frames(12);
  EXPECT_EQ(State(a), "normal");
  // A wrong drop ends back at the panel slot the piece started in, (50, 470).
  EXPECT_EQ(a->GetAnchorLeft(), 50);
  EXPECT_EQ(a->GetAnchorTop(), 470);

  // One pixel beyond the right edge of b's target rectangle (picture x 280): wrong.
  Drag("b", {100 + 281, 60 + 130});
  EXPECT_EQ(test::Found(Scenario("move_b"))->GetProperty("correct").ToString(), "no");
  Frames(12);
  EXPECT_EQ(State(Item("b")), "normal");
  // On the bottom-right corner of a's rectangle: correct; the piece lands at its place and is
  // "solved" once its burst has ended.
  Drag("a", {100 + 100, 60 + 90});
  EXPECT_EQ(test::Found(Scenario("move_a"))->GetProperty("correct").ToString(), "yes");
  Frames(11);
  // A correct piece lands on its target's screen position: (100 + 20, 60 + 30).
  EXPECT_EQ(a->GetAnchorLeft(), 120);
  EXPECT_EQ(a->GetAnchorTop(), 90);
  EXPECT_EQ(State(a), "moving");
  ASSERT_TRUE(test::Found(Scenario("move_a"))->FindWidget("ps_effect"));
  EXPECT_EQ(test::Found(test::Found(Scenario("move_a"))->FindWidget("ps_effect"))
                ->GetProperty("emission_count")
                .ToInt(),
            30);
  // The piece stays "moving" while its burst plays, becoming "solved" 19 frames after the drop in
  // all.
  Frames(8);
  EXPECT_EQ(State(a), "solved");
  // A solved piece is not picked up again.
  Mouse(kMouseLeftDown, Centre(a));
  EXPECT_FALSE(control->GetHeldItem());
  // Dragging does not count as a hint; only command 10 does.
  EXPECT_EQ(control->GetHintsUsed(), 0);
}

TEST_F(RestoreTest, HintsMarkTheFirstLoosePieceAndItsPlace) {
  StartLevel(1);
  ToPlay();
  // Command 10 asks for a hint. It picks the first piece not yet placed, counts one hint, and
  // disables button_hint.
  control->OnCommand(10, nullptr);
  Ref<IWidget> hint = Scenario("hint_a");
  ASSERT_TRUE(hint);
  EXPECT_EQ(control->GetHintsUsed(), 1);
  EXPECT_FALSE(test::Found(Window("button_hint"))->GetEnabled());
  Frames(1);
  // The hint's bursts are named after the piece: "acontur" marks the target corner with 35
  // particles, and "a" marks the piece with 5.
  Ref<IWidget> place_burst = hint->FindWidget("acontur");
  ASSERT_TRUE(place_burst);
  EXPECT_EQ(place_burst->GetProperty("emission_count").ToInt(), 35);
  EXPECT_EQ(place_burst->GetProperty("emission_x").ToInt(), 100 + 20);
  EXPECT_EQ(place_burst->GetProperty("emission_y").ToInt(), 60 + 30);
  EXPECT_EQ(test::Found(hint->FindWidget("a"))->GetProperty("emission_count").ToInt(), 5);
  // While a's hint runs, the next hint goes to b.
  control->OnCommand(10, nullptr);
  EXPECT_TRUE(Scenario("hint_b"));
  EXPECT_EQ(control->GetHintsUsed(), 2);
  // With no loose piece a hint does nothing.
  Frames(10);
  Drag("a", {130, 100});
  Drag("b", {310, 170});
  control->OnCommand(10, nullptr);
  // With both pieces placed, a further hint finds nothing and the count stays at 2.
  EXPECT_EQ(control->GetHintsUsed(), 2);
}

TEST_F(RestoreTest, TheSolvedBoardShowsThePictureAndTheCloseButtonReportsOnce) {
  StartLevel(1);
  ToPlay();
  control->OnCommand(10, nullptr);
  Drag("a", {130, 100});
  Drag("b", {310, 170});
  for (int i = 0; i < 30 && control->GetState() == TRestoreGameState::gs_Playing; ++i) Frames(1);
  ASSERT_EQ(control->GetState(), TRestoreGameState::gs_Completing);
  EXPECT_TRUE(test::Found(control->FindWidget("original/timer"))->GetPaused());
  Ref<IWidget> final_show = Scenario("scenario_show_final_room");
  ASSERT_TRUE(final_show);
  // The final scenario gets the level's resourcename with "Mask" appended.
  EXPECT_EQ(final_show->GetProperty("resourcename").ToString(), "roomMask");
  Frames(1);
  EXPECT_FALSE(test::Found(control->FindWidget("items"))->GetVisible());
  Ref<IWidget> final_image = test::Found(control->FindWidget("original/final_image"));
  EXPECT_TRUE(final_image->GetVisible());
  // The final image fades in, starting well below full opacity and reaching 255 by the time the
  // close button shows.
  EXPECT_LT(final_image->GetTransparentLevel(), 20);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  ToCloseButton();
  EXPECT_EQ(final_image->GetTransparentLevel(), 255);
  // Results go to the stats screen only after Close is clicked, not when the board is solved.
  EXPECT_EQ(StatShows(), 0);
  ClickClose();
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  for (int i = 0; i < 30 && StatShows() == 0; ++i) Frames(1);
  ASSERT_EQ(StatShows(), 1);
  Ref<IParamCollection> results = Results();
  // The results carry the hint count and copy level_tips and cup_time from the level's
  // extraparams. "skipped" is absent when no skip happened.
  EXPECT_EQ(ParamText(results.get(), "level_hints_used"), "1");
  EXPECT_EQ(ParamText(results.get(), "level_tips"), "Corners first");
  EXPECT_EQ(ParamText(results.get(), "level_cup_time"), "60");
  EXPECT_EQ(ParamText(results.get(), "skipped", "absent"), "absent");
  // The area ends at -300, one picture height above the top, after its slide out.
  EXPECT_EQ(test::Found(control->FindWidget("original"))->GetAnchorTop(), -300);
}

TEST_F(RestoreTest, ASkipDuringTheStartMarksTheLevelAndOneDuringPlayFinishesIt) {
  StartLevel(1);
  // A skip during the start leaves the state unchanged but is remembered, so the results later
  // report skipped=yes.
  frame::SendEvent(screen.get(), Window("button_skip").get(), 1);
  EXPECT_EQ(control->GetState(), TRestoreGameState::gs_Starting);
  ToPlay();
  // A skip during play goes straight to completing without placing pieces.
  frame::SendEvent(screen.get(), Window("button_skip").get(), 1);
  EXPECT_EQ(control->GetState(), TRestoreGameState::gs_Completing);
  ToCloseButton();
  ClickClose();
  for (int i = 0; i < 30 && StatShows() == 0; ++i) Frames(1);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(ParamText(Results().get(), "skipped"), "yes");
  EXPECT_EQ(ParamText(Results().get(), "level_hints_used"), "0");
}

TEST_F(RestoreTest, AnEmptyBoardEndsRightAfterTheStart) {
  // Level 2 has no restores, so once the help screen is closed a single frame is enough to reach
  // completing and the final scenario.
  StartLevel(2);
  for (int i = 0; i < 100 && game->Top()->GetName() != "GS_HelpRestore"; ++i) Frames(1);
  ASSERT_EQ(game->Top()->GetName(), "GS_HelpRestore");
  game->CloseTop(nullptr);
  Frames(1);
  EXPECT_EQ(control->GetState(), TRestoreGameState::gs_Completing);
  EXPECT_TRUE(Scenario("scenario_show_final_room"));
}

}  // namespace
}  // namespace zk::test::restore
