/*
 * Tests the quiz screen, whose control pairs places with shuffled icons that the player drags onto
 * them. The level definitions and screen markup are built here. The fixture seeds the random
 * generator, loads the screen, starts a level with parameters, and drives it with frames and with
 * mouse events sent to the top screen. The tests cover layout and the start slide, carrying and
 * dropping icons under the match rule and its time penalty, the end with its zooms and single
 * statistics report, skipping, hover highlights, the default glide time, and one-item and empty
 * levels.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "engine/engine_intf.h"
#include "game/pictures/quiz/quiz_control.h"
#include "game/pictures/quiz/quiz_objects.h"
#include "game/pictures/quiz/quiz_scenarios.h"
#include "tests/game/common/screen_test_util.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "support/found.h"

namespace zk::test::quiz {
namespace {

// Level 1: three items; level 2: one item; level 3: none.
const char* const kQuizLevels = R"(
  <level_def name="1" LevelName="Zoo" extraparams="animals_list=cat,dog,owl\cup_time=60"/>
  <level_def name="2" LevelName="Farm" extraparams="animals_list= hen \cup_time=1"/>
  <level_def name="3" LevelName="Empty" extraparams="cup_time=60"/>)";

// Places are 100 x 60 boxes at y 100 (an icon rests 20 px right of a place's anchors), icons
// 60 x 60 boxes at y 300. Glides take GlideMs.
struct TQuizMarkup {
  // Held as text so that a test can leave the duration empty, as the five-second glide test does.
  std::string glide_ms = "100";
  int32_t start_ms = 100;
  int32_t end_ms = 100;
  // Also text; it is copied into every zoom's durationtime.
  std::string zoom_duration = "50";
  // The control is 800 x 600 and holds the two frames, the places and icons groups, the timer and
  // the scenario group. The factories below carry %name% placeholders that the control fills.
  std::string Xml() const {
    auto factory = [](const char* name, const std::string& body) {
      return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + name +
             R"("><widgetstring>)" + body + "</widgetstring></widgetfactory>";
    };
    std::string xml =
        R"(<gamescreen name="GS_GameQuiz" type="ZimbrokGameScreenGameQuiz"><window><widgets>)"
        R"(<widget type="image_widget" name="bg" visible="yes"/>)"
        R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)"
        R"(<widget type="rect_widget" name="game_tip" anchor_top="560" width="300" height="40" visible="yes" extraparams="init_y=560"/>)"
        R"(<widget type="ButtonControl" name="button_skip" anchor_left="10" anchor_top="10" width="100" height="40" visible="yes" enabled="yes" mousestop="yes" z="10" extraparams="init_x=10"/>)"
        R"(<widget type="ZimbrokControlGameQuiz" name="control_game_quiz" width="800" height="600" mousestop="yes" visible="yes"><widgets>)"
        R"(<widget type="rect_widget" name="frame_places" width="780" height="120" visible="no"/>)"
        R"(<widget type="rect_widget" name="frame_icons" width="780" height="120" visible="no"/>)"
        R"(<widget type="group_widget" name="places" visible="yes"/>)"
        R"(<widget type="group_widget" name="icons" visible="yes"/>)"
        R"(<widget type="DigitTimerControl" name="timer" anchor_top="10" visible="yes"/>)"
        R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)"
        "</widgets><widgetfactories>";
    // A place starts empty. init_x = 20 is where a landed icon rests, 20 px right of the place,
    // and after a solve the test expects count = 7 as the burst's creation count.
    xml += factory("place",
                   R"(<widget type="ZimbrokQuizPlace" name="%name%" anchor_top="100" visible="yes" )"
                   R"(extraparams="state=empty\quiz_id=%quiz_id%\init_x=20\init_y=0\count=7\highlight=no\text=%text%"><widgets>)"
                   R"(<widget type="rect_widget" name="box" width="100" height="60" visible="yes"/>)"
                   R"(<widget type="group_widget" name="ps_quizeffect" visible="yes" extraparams="init_creation_count=0"/>)"
                   "</widgets></widget>");
    xml += factory("icon",
                   R"(<widget type="ZimbrokQuizIcon" name="%name%" anchor_top="300" visible="yes" )"
                   R"(extraparams="state=normal\quiz_id=%quiz_id%\init_x=0\init_y=0\highlight=no\text=%text%\resourcename=%resourcename%"><widgets>)"
                   R"(<widget type="rect_widget" name="box" width="60" height="60" visible="yes"/>)"
                   "</widgets></widget>");
    // The glide takes its duration from glide_ms, so an empty glide_ms leaves the duration empty.
    xml += factory("scenario_quiz_icon_move",
                   R"(<widget type="scenario_quiz_icon_move" name="move_%name%" visible="yes" )"
                   R"(extraparams="icon=%icon%\place=%place%\duration=)" + glide_ms +
                       R"("/>)");
    xml += factory("quiz_error",
                   R"(<widget type="group_widget" name="error_%name%" anchor_left="%anchor_left%" anchor_top="%anchor_top%" visible="yes"/>)");
    // The start slides the place frame from x 800 to 10 at y 90 and the icon frame likewise at y
    // 290, then moves the timer to y 40; the playing checks expect exactly these values.
    xml += factory("scenario_start_level",
                   R"(<widget type="scenario_quiz_start_level" name="scenario_start_level" visible="yes" )"
                   R"(extraparams="duration=)" + std::to_string(start_ms) +
                       R"(\places_x1=800\places_y1=90\places_x2=10\places_y2=90\icons_x1=800\icons_y1=290\icons_x2=10\icons_y2=290\timer_y=40\LevelName=%LevelName%"/>)");
    // delaytime = 30 spaces the end zooms, which start at 30, 60 and 90.
    xml += factory("scenario_end_level",
                   R"(<widget type="scenario_quiz_end_level" name="scenario_end_level" visible="yes" )"
                   R"(extraparams="duration=)" + std::to_string(end_ms) +
                       R"(\places_shift=100\icons_shift=300\delaytime=30"/>)");
    // The zoom's target, centre and delay are left empty for the control to fill; only the
    // duration is fixed here.
    xml += factory("zoom_icon",
                   R"(<widget type="group_widget" name="zoom_%name%" visible="yes" )"
                   R"(extraparams="widget=\centerx=\centery=\delaytime=\durationtime=)" +
                       zoom_duration + R"("/>)");
    xml += "</widgetfactories></widget></widgets></window></gamescreen>";
    return xml;
  }
};

class QuizTest : public GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    // Seeding before every level start makes each test's icon shuffle repeat.
    SeedRandom(7);
    // The level definitions are stored as a game parameter for the screen to look up by level
    // number.
    game->params->SetValue("level_defs", Variant(frame::LoadLevelDefs(kQuizLevels)));
    game->AddPlainScreen("GS_Map");
    game->AddPlainScreen("GS_StatQuiz");
    game->AddPlainScreen("GS_HelpQuiz");
    game->profiles->GetOrCreateProfile("ann");
    game->profiles->SetCurrentProfile("ann");
    ASSERT_TRUE(game->ShowGameScreen("GS_Map", nullptr));
  }
  void Load(const TQuizMarkup& markup = {}) {
    screen = game->AddScreen(markup.Xml());
    ASSERT_TRUE(screen);
    // The quiz logic lives in the control inside the screen's window, not in the screen itself.
    control = Query<TZimbrokControlGameQuiz>(screen->GetWindow()->FindWidget("control_game_quiz"));
    ASSERT_TRUE(control);
  }
  void StartLevel(int32_t level) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant(level));
    params->SetValue("title", Variant("europe"));
    params->SetValue("replay", Variant("no"));
    ASSERT_TRUE(game->ShowGameScreen("GS_GameQuiz", params.get()));
  }
  void Play(int32_t level) {
    StartLevel(level);
    // Runs single frames, at most 100, until play begins, then closes the help if it opened.
    for (int i = 0; i < 100 && control->GetState() != TQuizGameState::gs_Playing; ++i) Frames(1);
    ASSERT_EQ(control->GetState(), TQuizGameState::gs_Playing);
    if (game->Top()->GetName() == "GS_HelpQuiz") game->CloseTop(nullptr);
  }
  void Mouse(int32_t kind, TPoint p) {
    // The pointer is stored in the engine before the event, so code that reads the pointer from
    // the engine, as the hover highlight does, sees the same point.
    game->engine->mouse = p;
    game->Top()->ScreenMouseEvent(kind, p.X, p.Y, 0);
  }
  void Press(TPoint p) { Mouse(kMouseLeftDown, p); }
  void Release(TPoint p) { Mouse(kMouseLeftUp, p); }
  void Move(TPoint p) { Mouse(kMouseMove, p); }
  // A drag from the icon's centre to P.
  void Drag(const char* icon, TPoint p) {
    // A press, one move and a release with no frames between them, so any glide starts only after
    // the release.
    Press(Centre(Icon(icon)));
    Move(p);
    Release(p);
  }
  Ref<IWidget> Icon(const std::string& name) { return control->FindWidget("icons/" + name); }
  Ref<IWidget> Place(const std::string& name) { return control->FindWidget("places/" + name); }
  static TPoint Centre(const Ref<IWidget>& w) {
    const TRect r = w->GetRect();
    // The integer midpoint of the rectangle.
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  static std::string Text(const Ref<IWidget>& w, const char* name) {
    return w->GetProperty(name).ToString();
  }
  Ref<IWidget> Timer() { return control->FindWidget("timer"); }
  Ref<IWidget> Scenarios() { return control->FindWidget("scenario_group"); }
  int StatShows() const { return game->ShowCount("GS_StatQuiz"); }
  // The parameters of the latest statistics show.
  Ref<IParamCollection> Results() const { return game->LastShownParams("GS_StatQuiz"); }

  Ref<IGameScreenSlave> screen;
  Ref<TZimbrokControlGameQuiz> control;
};

TEST_F(QuizTest, BoardPairsPlacesAndShuffledIconsAndTheStartShowsThemWithTheTimer) {
  Load();
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TQuizGameState::gs_Starting);
  Ref<IWidget> places = test::Found(control->FindWidget("places"));
  ASSERT_EQ(places->GetWidgets()->GetCount(), 3);
  const char* names[] = {"cat", "dog", "owl"};
  int32_t icon_lefts = 0;
  for (int i = 0; i < 3; ++i) {
    Ref<IWidget> place = test::Found(places->GetWidgets()->GetWidgetByIndex(i));
    EXPECT_EQ(place->GetName(), names[i]);
    // Places start at x 25 and are 120 apart: 25, 145 and 265.
    EXPECT_EQ(place->GetAnchorLeft(), 25 + i * 120);
    EXPECT_EQ(Text(place, "quiz_id"), std::to_string(i));
    EXPECT_EQ(Text(place, "text"), std::string("%desc_") + names[i] + "%");
    Ref<IWidget> icon = Icon(names[i]);
    ASSERT_TRUE(icon);
    EXPECT_EQ(Text(icon, "quiz_id"), std::to_string(i));
    EXPECT_EQ(Text(icon, "text"), std::string("%label_") + names[i] + "%");
    EXPECT_EQ(Text(icon, "resourcename"), std::string("img_QuizIcon_") + names[i]);
    // init_x records the icon's home after the shuffle, and init_y matches the factory's y 300.
    EXPECT_EQ(icon->GetProperty("init_x").ToDouble(), icon->GetAnchorLeft());
    EXPECT_EQ(icon->GetProperty("init_y").ToDouble(), 300);
    icon_lefts += static_cast<int32_t>(icon->GetAnchorLeft());
  }
  // The shuffle exchanges positions: the three home places 80, 145, 210 stay taken.
  EXPECT_EQ(icon_lefts, 80 + 145 + 210);
  EXPECT_TRUE(Timer()->GetPaused());
  EXPECT_FALSE(Timer()->GetVisible());
  // The start scenario got the title and level name, and what the last item left.
  Ref<IWidget> start = Scenarios()->GetWidgets()->GetWidgetByName("scenario_start_level");
  ASSERT_TRUE(start);
  // The title is wrapped as %europe%, then a newline and the level name Zoo are added.
  EXPECT_EQ(Text(start, "LevelName"), "%europe%\nZoo");

  // No press counts before play.
  Press(Centre(Icon("cat")));
  // The press arrives during the start, so no icon is picked up.
  EXPECT_FALSE(control->GetHeldIcon());

  Frames(5);  // half-way through the slide
  Ref<IWidget> frame_places = test::Found(control->FindWidget("frame_places"));
  EXPECT_TRUE(frame_places->GetVisible());
  EXPECT_FALSE(places->GetVisible());
  // Midway through the slide the frame lies strictly between its start at 800 and its end at 10.
  EXPECT_GT(frame_places->GetAnchorLeft(), 10);
  EXPECT_LT(frame_places->GetAnchorLeft(), 800);
  for (int i = 0; i < 100 && control->GetState() != TQuizGameState::gs_Playing; ++i) Frames(1);
  ASSERT_EQ(control->GetState(), TQuizGameState::gs_Playing);
  EXPECT_EQ(frame_places->GetAnchorLeft(), 10);
  EXPECT_EQ(test::Found(control->FindWidget("frame_icons"))->GetAnchorTop(), 290);
  EXPECT_TRUE(places->GetVisible());
  EXPECT_TRUE(test::Found(control->FindWidget("icons"))->GetVisible());
  EXPECT_TRUE(Timer()->GetVisible());
  EXPECT_FALSE(Timer()->GetPaused());
  EXPECT_EQ(Timer()->GetAnchorTop(), 40);
  // The help opens at the first start and records show_quiz_help = yes in the profile.
  EXPECT_EQ(game->Top()->GetName(), "GS_HelpQuiz");
  EXPECT_EQ(game->ProfileValue("show_quiz_help"), "yes");
  game->CloseTop(nullptr);

  // A restart shows no help again.
  control->OnCommand(6, nullptr);
  EXPECT_EQ(control->GetState(), TQuizGameState::gs_Starting);
  for (int i = 0; i < 100 && control->GetState() != TQuizGameState::gs_Playing; ++i) Frames(1);
  EXPECT_EQ(game->Top()->GetName(), "GS_GameQuiz");
}

TEST_F(QuizTest, ACarriedIconIsDrawnOneStepHigherUntilItIsDropped) {
  Load();
  Play(1);
  Ref<IWidget> cat = test::Found(Icon("cat"));
  const int32_t z = cat->GetZ();
  Press(Centre(cat));
  // Picking an icon up raises its z by one, so it is drawn above the other icons.
  EXPECT_EQ(cat->GetZ(), z + 1);
  // Released over no place it stays held, and high.
  Release({400, 500});
  EXPECT_EQ(cat->GetZ(), z + 1);
  // A press away from every place drops the held icon and restores its z.
  Press({400, 500});
  EXPECT_FALSE(control->GetHeldIcon());
  EXPECT_EQ(cat->GetZ(), z);
}

TEST_F(QuizTest, DropsFollowTheMatchRule) {
  Load();
  Play(1);
  Ref<IWidget> cat = test::Found(Icon("cat"));
  const double cat_home_x = cat->GetAnchorLeft();

  // A click picks the icon up; a release outside every place keeps it on the pointer.
  Press(Centre(cat));
  Release({400, 500});
  EXPECT_EQ(control->GetHeldIcon(), cat);
  Move({400, 500});
  // A held icon follows the pointer centred: 400 - 30 and 500 - 30 for a 60 x 60 icon.
  EXPECT_EQ(cat->GetAnchorLeft(), 370);
  EXPECT_EQ(cat->GetAnchorTop(), 470);
  // The next press, outside every place, sends it home at no cost.
  Press({400, 500});
  EXPECT_FALSE(control->GetHeldIcon());
  EXPECT_EQ(Text(cat, "state"), "moving");
  // Eleven frames outlast the 100 ms glide home; the error count stays 0.
  Frames(11);
  EXPECT_EQ(cat->GetAnchorLeft(), cat_home_x);
  EXPECT_EQ(cat->GetAnchorTop(), 300);
  EXPECT_EQ(Text(cat, "state"), "normal");
  EXPECT_EQ(control->GetErrors(), 0);

  // Onto another item's empty place: 30 s, an error mark at the drop point, home.
  const int32_t before = Timer()->GetProperty("current_value").ToInt();
  const TPoint dog_place = Centre(Place("dog"));
  Drag("cat", dog_place);
  EXPECT_EQ(control->GetErrors(), 1);
  // A wrong place adds 30000 ms to the timer's value, measured from the reading taken before the
  // drop.
  EXPECT_EQ(Timer()->GetProperty("value").ToInt(), before + 30000);
  // The first error mark is named error_1 through the factory's error_%name%.
  Ref<IWidget> mark = Scenarios()->GetWidgets()->GetWidgetByName("error_1");
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->GetAnchorLeft(), dog_place.X);
  EXPECT_EQ(mark->GetAnchorTop(), dog_place.Y);
  // A wrong drop leaves the place empty for its own icon.
  EXPECT_EQ(Text(Place("dog"), "state"), "empty");
  Frames(11);
  EXPECT_EQ(cat->GetAnchorLeft(), cat_home_x);
  EXPECT_EQ(Text(cat, "state"), "normal");

  // Onto its own place, at the place's bottom-right corner: it lands there; the place turns
  // "solved" (and bursts) only when the glide ends.
  const TRect cat_rect = test::Found(Place("cat"))->GetRect();
  // The bottom-right corner still counts as inside the place; one pixel further, as the dog drag
  // below shows, does not.
  Drag("cat", {cat_rect.Right, cat_rect.Bottom});
  EXPECT_EQ(Text(Place("cat"), "state"), "empty");
  // Five frames in, the glide is still running and the place is not yet solved.
  Frames(5);
  EXPECT_EQ(Text(cat, "state"), "moving");
  Frames(6);
  EXPECT_EQ(Text(Place("cat"), "state"), "solved");
  EXPECT_EQ(Text(cat, "state"), "solved");
  // The icon lands at the place's x 25 plus the offset 20, and at the place's y of 100.
  EXPECT_EQ(cat->GetAnchorLeft(), 25 + 20);
  EXPECT_EQ(cat->GetAnchorTop(), 100);
  // The burst's creation count, 0 in the factory, becomes the place's count of 7.
  EXPECT_EQ(test::Found(test::Found(Place("cat"))->FindWidget("ps_quizeffect"))
                ->GetProperty("init_creation_count")
                .ToInt(),
            7);
  // A landed icon does not react to a press.
  Press(Centre(cat));
  EXPECT_FALSE(control->GetHeldIcon());

  // Onto a filled place: home at no cost. One pixel beyond the dog place's edge is no place.
  Drag("dog", Centre(Place("cat")));
  Frames(11);
  EXPECT_EQ(control->GetErrors(), 1);
  EXPECT_EQ(Text(Icon("dog"), "state"), "normal");
  const TRect dog_rect = test::Found(Place("dog"))->GetRect();
  // Released outside every place, the dog stays held, as the earlier cat did.
  Drag("dog", {dog_rect.Right + 1, dog_rect.Bottom});
  EXPECT_EQ(control->GetHeldIcon(), Icon("dog"));
}

TEST_F(QuizTest, PlacingEveryIconPlaysTheEndAndReportsOnceWithTheTimeResults) {
  Load();
  Play(1);
  Frames(10);
  // The drops come in the order owl, cat, dog, unlike the item order cat, dog, owl that the zooms
  // below follow.
  for (const char* name : {"owl", "cat", "dog"}) Drag(name, Centre(Place(name)));
  // The glides have not ended, so the level is still playing.
  EXPECT_EQ(control->GetState(), TQuizGameState::gs_Playing);
  Frames(11);
  EXPECT_EQ(control->GetState(), TQuizGameState::gs_Completing);
  // The end pauses the timer, so the reported time stops here.
  EXPECT_TRUE(Timer()->GetPaused());
  Ref<IWidget> end = Scenarios()->GetWidgets()->GetWidgetByName("scenario_end_level");
  ASSERT_TRUE(end);
  // The zooms come in the order of the items, each 30 ms after the previous one.
  Frames(11);
  Ref<IWidget> icons = test::Found(control->FindWidget("icons"));
  const char* names[] = {"cat", "dog", "owl"};
  for (int i = 0; i < 3; ++i) {
    Ref<IWidget> zoom = icons->GetWidgets()->GetWidgetByName(std::string("zoom_") + names[i]);
    ASSERT_TRUE(zoom) << names[i];
    // The zooms start 30 ms apart: 30, 60 and 90 for cat, dog and owl.
    EXPECT_EQ(zoom->GetProperty("delaytime").ToInt(), 30 * (i + 1));
    EXPECT_EQ(zoom->GetAnchorLeft(), test::Found(Icon(names[i]))->GetAnchorLeft());
    // Each icon is hidden while its zoom stands in its place.
    EXPECT_FALSE(test::Found(Icon(names[i]))->GetVisible());
  }
  EXPECT_EQ(StatShows(), 0);
  for (int i = 0; i < 100 && StatShows() == 0; ++i) Frames(1);
  ASSERT_EQ(StatShows(), 1);
  // The board has dropped out of view: the places' frame stands at y 600.
  EXPECT_EQ(test::Found(control->FindWidget("frame_places"))->GetAnchorTop(), 600);
  EXPECT_FALSE(test::Found(control->FindWidget("places"))->GetVisible());
  Ref<IParamCollection> results = Results();
  EXPECT_EQ(ParamText(results.get(), "level_cup_time"), "60");
  // Solved within a second, so the seconds are 0; a normal end adds neither skipped nor
  // level_hints_used.
  EXPECT_EQ(ParamText(results.get(), "level_time_in_sec"), "0");
  EXPECT_FALSE(ParamText(results.get(), "level_time").empty());
  EXPECT_EQ(ParamText(results.get(), "skipped", "absent"), "absent");
  EXPECT_EQ(ParamText(results.get(), "level_hints_used", "absent"), "absent");
  Frames(20);
  // Further frames must not send a second report.
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(QuizTest, SkipReportsAtOnceEvenWhileTheStartRuns) {
  Load();
  StartLevel(1);
  Frames(2);
  // Two frames into the 100 ms start, skipping must report before any further frame, hence ASSERT
  // with no frame loop.
  frame::SendEvent(screen.get(), screen->GetWindow()->FindWidget("button_skip").get(), 1);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(ParamText(Results().get(), "skipped"), "yes");
  // A skip reports directly and never creates the end scenario.
  EXPECT_FALSE(Scenarios()->GetWidgets()->GetWidgetByName("scenario_end_level"));
  game->CloseTop(nullptr);  // the statistics screen; the quiz screen closes itself
}

TEST_F(QuizTest, HoverHighlightsFollowTheEnginePointer) {
  Load();
  Play(1);
  Ref<IWidget> place = test::Found(Place("dog"));
  game->engine->mouse = Centre(place);
  // No mouse event is sent: one frame must pick the pointer up from the engine alone.
  Frames(1);
  EXPECT_EQ(place->GetProperty("highlight").ToBool(), true);
  game->engine->mouse = {400, 580};
  Frames(1);
  // Moving the pointer off the place clears its highlight on the next frame.
  EXPECT_EQ(place->GetProperty("highlight").ToBool(), false);
  Ref<IWidget> owl = test::Found(Icon("owl"));
  game->engine->mouse = Centre(owl);
  Frames(1);
  EXPECT_EQ(owl->GetProperty("highlight").ToBool(), true);
}

TEST_F(QuizTest, AGlideWithoutDurationTakesFiveSeconds) {
  // The glide's duration is left empty, so the default applies.
  Load(TQuizMarkup{.glide_ms = ""});
  Play(2);
  Drag("hen", Centre(Place("hen")));
  // 499 frames leave the icon moving and 501 finish it, bracketing the five seconds.
  Frames(499);
  EXPECT_EQ(Text(Icon("hen"), "state"), "moving");
  Frames(2);
  EXPECT_EQ(Text(Icon("hen"), "state"), "solved");
}

TEST_F(QuizTest, OneItemStandsAtTheFirstPlacesAndAnEmptyListEndsAfterTheStart) {
  Load();
  StartLevel(2);
  // The single place and icon take the first positions: place 25 and icon home 80.
  EXPECT_EQ(test::Found(Place("hen"))->GetAnchorLeft(), 25);
  EXPECT_EQ(test::Found(Icon("hen"))->GetAnchorLeft(), 80);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("level", Variant(3));
  // Rebuilds the board for level 3, which has no animals_list, so no places are made.
  control->OnCommand(5, params.get());
  EXPECT_EQ(test::Found(control->FindWidget("places"))->GetWidgets()->GetCount(), 0);
  // With no Play call here, the help is closed on every frame until the statistics appear.
  for (int i = 0; i < 200 && StatShows() == 0; ++i) {
    Frames(1);
    if (game->Top()->GetName() == "GS_HelpQuiz") game->CloseTop(nullptr);
  }
  EXPECT_EQ(StatShows(), 1);
}

}  // namespace
}  // namespace zk::test::quiz
