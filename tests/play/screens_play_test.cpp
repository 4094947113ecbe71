// What the player sees of the screens around the games, checked on the frames the headless
// platform draws: the region screen's medallion, the layouts of dialogs and statistics, what
// is left on a finished board, the marks of found differences, the tree's lines, and one look
// for points and filled cells wherever they show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "engine/platform/platform_utils.h"
#include "play/mini_game_probe.h"
#include "play/play_fixture.h"
#include "support/png_file.h"

namespace zk {
namespace {

using Params = std::map<std::string, std::string>;

class ScreensPlayTest : public test::PlayTest {
 protected:
  // With ZK_FRAME_DIR set, the last frame goes to <dir>/<name>.png, to be looked at.
  void SaveFrame(const std::string& name) {
    if (const char* dir = std::getenv("ZK_FRAME_DIR"); dir && *dir) {
      EXPECT_TRUE(test::WritePng(std::string(dir) + "/" + name + ".png", 800, 600,
                                 platform_->Frame().data()));
    }
  }
  void Start(const std::vector<std::pair<std::string, std::string>>& values = {}) {
    StartWithPlayer("Ada", values);
    RunUntilMainScreen();
    Run(1500);
  }
  bool Show(const std::string& name, const Params& values = {}) {
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [key, value] : values) params->SetValue(key, Variant(value));
    return Game().ShowGameScreen(name, values.empty() ? nullptr : params.get());
  }
  void RunUntilTop(const std::string& name, int limit_ms = 10000) {
    for (int t = 0; t < limit_ms && Top() != name; t += 10) Run(10);
    ASSERT_EQ(Top(), name);
  }
  Ref<IWidget> W(const std::string& path) {
    Ref<IWidget> widget = TopScreen()->GetWindow()->FindWidget(path);
    EXPECT_TRUE(widget) << path;
    return widget;
  }
  // A widget's rectangle in the window's pixels.
  static TRect ScreenRect(IWidget* widget) {
    const TPoint corner = Corner(widget);
    return {corner.X, corner.Y, corner.X + widget->GetWidth(), corner.Y + widget->GetHeight()};
  }
  static bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  }
  uint32_t Pixel(int x, int y) { return platform_->FramePixel(x, y) & 0xFFFFFF; }
  // Plays Game until its skip button takes clicks, closing the help that opens at the start of
  // play, then skips the level.
  void SkipOnceItTakesClicks(const std::string& game) {
    for (int t = 0; t < 10000; t += 10) {
      Run(10);
      if (Top() != game && Top().rfind("GS_Help", 0) == 0) {
        ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
        continue;
      }
      if (Top() == game && W("button_skip")->GetEnabled()) break;
    }
    ASSERT_EQ(Top(), game);
    ClickSkipOnceEnabled();
  }
};

// The region screen carries the player's medallion: the parts of the completed regions show
// in their metal, as on the main screen.
TEST_F(ScreensPlayTest, RegionScreenMedallionShowsThePartsEarned) {
  Start({{"location_state_north_america", "completed"},
         {"expert_location_north_america", "yes"},
         {"location_state_australia", "completed"}});
  ASSERT_TRUE(Show("GS_MapPart", {{"active_map_part", "south_america"}}));
  RunUntilTop("GS_MapPart");
  Run(2500);
  SaveFrame("region_medallion");
  const std::map<std::string, std::string> want = {
      {"north_america", "gold"}, {"australia", "silver"}, {"south_america", "empty"}};
  std::map<std::string, uint32_t> ink;
  for (const auto& [part, state] : want) {
    Ref<IWidget> element = W("button_eye/elements/" + part);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetProperty("state").ToString(), state) << part;
    const TPoint centre = CentreOf(element->FindWidget("gold").get());
    ink[part] = Pixel(centre.X, centre.Y);
  }
  // The frame shows three different looks: gold, silver and the empty hollow.
  EXPECT_NE(ink["north_america"], ink["south_america"]);
  EXPECT_NE(ink["australia"], ink["south_america"]);
  EXPECT_NE(ink["north_america"], ink["australia"]);
}

// The tips of the statistics screens stand clear of the medals; the map's first-time box
// leaves North America to be clicked; the diary's text keeps off the sun; the nonogram level's
// heading is centred on the screen.
TEST_F(ScreensPlayTest, TextsStandClearOfWhatTheyWouldHide) {
  Start();
  for (const char* name : {"GS_StatDiffs", "GS_StatMosaic"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Show(name, {{"level_time", "1 : 05"},
                            {"level_time_in_sec", "65"},
                            {"level_cup_time", "120"},
                            {"level_hints_used", "0"},
                            {"level_tips", "Birds and lamps come and go."}}));
    RunUntilTop(name);
    Run(4000);
    const TRect tips = ScreenRect(W("levelTips").get());
    for (const char* medal : {"award_speed", "award_hint"}) {
      if (Ref<IWidget> award = TopScreen()->GetWindow()->FindWidget(medal)) {
        EXPECT_FALSE(Overlap(tips, ScreenRect(award.get()))) << medal;
      }
    }
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(1000);
  }
  ASSERT_TRUE(Show("GS_Map"));
  RunUntilTop("GS_MapFirstTime");
  Run(1500);
  SaveFrame("map_first_time");
  const TRect box = ScreenRect(W("plate").get());
  Ref<IGameScreenSlave> map = Game().GetGameScreens()->GetGameScreen(Variant("GS_Map"));
  for (const char* name :
       {"location_names/plate_north_america", "location_names/name_north_america"}) {
    Ref<IWidget> label = map->GetWindow()->FindWidget(name);
    ASSERT_TRUE(label) << name;
    EXPECT_FALSE(Overlap(box, ScreenRect(label.get()))) << name;
  }
  // The diary's text stands below the backdrop's sun (a disc of radius 55 round 620, 170),
  // where white letters would be lost on gold.
  ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
  Run(1000);
  ASSERT_TRUE(Show("GS_Diary"));
  RunUntilTop("GS_Diary");
  Run(1500);
  EXPECT_FALSE(Overlap(ScreenRect(W("diary_text").get()), TRect{565, 115, 676, 226}));
  Ref<IGameScreenSlave> nonogram =
      Game().GetGameScreens()->GetGameScreen(Variant("GS_GameNonogram"));
  Ref<IWidget> title = nonogram->GetWindow()->FindWidget("control_game_nonogram/title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetAnchorLeft() * 2 + title->GetWidth(), 800) << "the heading's centre";
}

// Dialogs cover what lies beneath them: the score-name dialog over the bonus statistics shows
// its own plate, not the lines behind it; a question asked over the Players screen dims it.
TEST_F(ScreensPlayTest, DialogsCoverWhatLiesBeneath) {
  Start();
  ASSERT_TRUE(Show("GS_StatNonogramBonus", {{"level_result", "%bonus_level_completed%"},
                                            {"level_progress", "%bonus_level_progress_completed%"},
                                            {"level_points", "9810"},
                                            {"level_hints_bonus", "+ 1000 %points%"},
                                            {"level_time_bonus", "+ 1000 %points%"},
                                            {"level_total_points", "11810"},
                                            {"award_record", "no"},
                                            {"LevelName", "north_america"}}));
  Run(6000);
  ASSERT_TRUE(Show("GS_SubmitScore"));
  RunUntilTop("GS_SubmitScore");
  Run(2000);
  SaveFrame("submit_over_stat");
  // The plate between the name field and the buttons holds nothing of the dialog's own: every
  // pixel there is the plate's.
  Ref<IWidget> plate = W("plate");
  const TPoint corner = Corner(plate.get());
  const int y = corner.Y + 112;
  const uint32_t first = Pixel(corner.X + 4, y);
  int other = 0;
  for (int x = corner.X + 4; x < corner.X + plate->GetWidth() - 4; ++x)
    other += Pixel(x, y) != first;
  EXPECT_EQ(other, 0) << "what lies beneath shows through the dialog";
  ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
  Run(1000);
  ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
  Run(1000);

  ASSERT_TRUE(Show("GS_UserProfiles"));
  RunUntilTop("GS_UserProfiles");
  Run(1500);
  // A point of the Players screen's plate that the question does not cover.
  const TPoint probe{130, 480};
  const uint32_t bright = Pixel(probe.X, probe.Y);
  ASSERT_TRUE(Show("GS_QueryDeleteProfile", {{"user_name", "Ada"}}));
  RunUntilTop("GS_QueryDeleteProfile");
  Run(1500);
  const TRect question = ScreenRect(W("plate").get());
  ASSERT_FALSE(question.Left <= probe.X && probe.X < question.Right && question.Top <= probe.Y &&
               probe.Y < question.Bottom);
  const uint32_t dimmed = Pixel(probe.X, probe.Y);
  auto luma = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  EXPECT_LT(luma(dimmed) * 10, luma(bright) * 8) << "the Players screen is not dimmed";
}

// How-to-play and hint boxes dim what lies beneath them, as the other dialogs do: a point of the
// screen beneath that no box covers turns darker while the box stands, and is as before once it
// closes.
TEST_F(ScreensPlayTest, HelpAndHintBoxesDimWhatLiesBeneath) {
  Start();
  const TPoint probe{60, 60};
  auto luma = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  const uint32_t bright = Pixel(probe.X, probe.Y);
  const struct {
    const char* screen;
    const char* box;
    const char* close;
  } kBoxes[] = {
      {"GS_HelpQuiz", "panel", "button_close"},     {"GS_HelpRestore", "panel", "button_close"},
      {"GS_HelpReaction", "panel", "button_close"}, {"GS_HelpDiffs", "panel", "button_close"},
      {"GS_HelpTree", "panel", "button_close"},     {"GS_HelpPath", "panel", "button_close"},
      {"GS_HelpPath2", "panel", "button_close"},    {"GS_HelpSatchel", "panel", "button_close"},
      {"GS_HelpPuzzle", "panel", "button_close"},   {"GS_HelpMosaic", "panel", "button_close"},
      {"GS_HelpBonus", "panel", "button_close"},    {"GS_HintError", "plate", "button_ok"},
      {"GS_HintButtonHint", "plate", "button_ok"},  {"GS_RightButtonHint", "plate", "button_ok"},
      {"GS_TipsAndTricks", "plate", "button_ok"},   {"GS_SkipTutorial", "plate", "button_ok"},
  };
  for (const auto& b : kBoxes) {
    SCOPED_TRACE(b.screen);
    ASSERT_TRUE(Show(b.screen));
    RunUntilTop(b.screen);
    Run(1500);
    const TRect box = ScreenRect(W(b.box).get());
    ASSERT_FALSE(box.Left <= probe.X && probe.X < box.Right && box.Top <= probe.Y &&
                 probe.Y < box.Bottom);
    EXPECT_LT(luma(Pixel(probe.X, probe.Y)) * 10, luma(bright) * 8) << "not dimmed";
    ClickWidget(b.close);
    Run(1500);
    ASSERT_EQ(Top(), "GS_Main");
    EXPECT_EQ(Pixel(probe.X, probe.Y), bright);
  }
}

// The new-player dialog that must be answered (no player yet) cannot be cancelled: its Cancel
// button is drawn dimmed beside OK and a click on it changes nothing; opened to add a player it
// is drawn like OK.
TEST_F(ScreensPlayTest, ACancelThatTakesNoClickLooksIt) {
  Start();
  for (const bool necessary : {true, false}) {
    SCOPED_TRACE(necessary ? "Necessary" : "may cancel");
    ASSERT_TRUE(Show("GS_NewUser", necessary ? Params{{"Necessary", "1"}} : Params{}));
    RunUntilTop("GS_NewUser");
    Run(1500);
    // A point of each plate that no label covers.
    const TPoint ok = Corner(W("button_ok").get()), cancel = Corner(W("button_cancel").get());
    const uint32_t ok_plate = Pixel(ok.X + 20, ok.Y + 10);
    const uint32_t cancel_plate = Pixel(cancel.X + 20, cancel.Y + 10);
    EXPECT_EQ(W("button_cancel")->GetEnabled(), !necessary);
    EXPECT_EQ(cancel_plate == ok_plate, !necessary) << std::hex << cancel_plate << " " << ok_plate;
    ClickWidget("button_cancel");
    Run(1000);
    EXPECT_EQ(Top() == "GS_NewUser", necessary);
    if (Top() == "GS_NewUser") ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(1000);
  }
}

// Once play is over, nothing on the screen speaks of play any more: the instruction line and the
// skip button are gone and the hint takes no clicks, whether the board waits for its close
// button (restoration, mosaic) or the statistics come at once (quiz, cards). The next level
// shows them again.
TEST_F(ScreensPlayTest, AFinishedLevelDropsItsInstructionSkipAndHint) {
  Start({{"show_restore_help", "yes"}, {"show_quiz_help", "yes"}, {"show_mosaic_help", "yes"}});
  const Params restore = {
      {"replay", "no"}, {"level", "6"}, {"title", "australia"}, {"bg_image", "backdrop"}};
  ASSERT_TRUE(Show("GS_GameRestore", restore));
  RunUntilTop("GS_GameRestore");
  EXPECT_TRUE(W("button_hint")->GetEnabled());
  SkipOnceItTakesClicks("GS_GameRestore");
  for (int t = 0; t < 5000 && !W("button_close")->GetVisible(); t += 10) Run(10);
  ASSERT_TRUE(W("button_close")->GetVisible());
  SaveFrame("restore_finished");
  EXPECT_FALSE(W("game_tip")->GetVisible());
  EXPECT_FALSE(W("button_skip")->GetVisible());
  EXPECT_FALSE(W("button_hint")->GetEnabled());

  const Params quiz = {
      {"replay", "no"}, {"level", "5"}, {"title", "australia"}, {"bg_image", "backdrop"}};
  while (!Top().empty() && Top() != "GS_Main") {
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(1000);
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Show("GS_GameQuiz", quiz));
    RunUntilTop("GS_GameQuiz");
    Ref<IGameScreenSlave> screen = TopScreen();
    Ref<IWidget> tip = W("game_tip");
    Ref<IWidget> skip = W("button_skip");
    EXPECT_TRUE(tip->GetVisible());
    EXPECT_TRUE(skip->GetVisible());
    SkipOnceItTakesClicks("GS_GameQuiz");
    RunUntilTop("GS_StatQuiz");
    EXPECT_FALSE(tip->GetVisible());
    EXPECT_FALSE(skip->GetVisible());
    while (!Top().empty() && Top() != "GS_Main") {
      ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
      Run(1000);
    }
  }

  ASSERT_TRUE(Show("GS_GameMosaic", {{"mosaic_level", "1"},
                                     {"resourcename", "mosaic_lighthouse"},
                                     {"LevelName", "%mosaic_lighthouse%"},
                                     {"cup_time", "60"},
                                     {"bg_image", "backdrop"},
                                     {"title", "button_mosaic"}}));
  RunUntilTop("GS_GameMosaic");
  Run(4000);
  Ref<IWidget> tip = W("game_tip");
  EXPECT_TRUE(tip->GetVisible());
  // Every cell in its place: the picture is complete.
  Ref<IWidgetCollection> cells = W("move_group/cells_group")->GetWidgets();
  for (int i = 0; i < cells->GetCount(); ++i) {
    cells->GetWidgetByIndex(i)->SetProperty("state", Variant(int32_t{1}));
  }
  engine_->GameChanged();
  Run(500);
  ASSERT_TRUE(W("button_close")->GetVisible());
  SaveFrame("mosaic_finished");
  EXPECT_FALSE(tip->GetVisible());

  // Cards, twice from the main screen: its skip button goes when play ends and is back for the
  // next level.
  while (!Top().empty() && Top() != "GS_Main") {
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(1000);
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Top(), "GS_Main");
    ClickWidget("button_reaction");
    RunUntilTop("GS_GameReaction");
    Ref<IWidget> skip = W("button_skip");
    EXPECT_TRUE(skip->GetVisible());
    SkipOnceItTakesClicks("GS_GameReaction");
    RunUntilTop("GS_StatReaction");
    ASSERT_EQ(Top(), "GS_StatReaction");
    EXPECT_FALSE(skip->GetVisible());
    ClickWidget("button_ok");
    RunUntilTop("GS_Main", 3000);
    Run(1500);  // the main screen's buttons slide in
  }
}

// A found difference is ringed in both pictures while its patch fades; a click beside every
// difference leaves no ring.
TEST_F(ScreensPlayTest, AFoundDifferenceIsMarkedInBothPictures) {
  Start({{"show_diffs_help", "yes"}});
  ASSERT_TRUE(Show(
      "GS_GameDiffs",
      {{"replay", "no"}, {"level", "3"}, {"title", "north_america"}, {"bg_image", "backdrop"}}));
  RunUntilTop("GS_GameDiffs");
  Ref<IWidget> control = W("control_game_diffs");
  for (int t = 0; t < 8000 && test::MiniGameState(control.get()) != 2; t += 10) Run(10);
  ASSERT_EQ(test::MiniGameState(control.get()), 2);
  Ref<IWidget> marks1 = W("control_game_diffs/group1/marks");
  Ref<IWidget> marks2 = W("control_game_diffs/group2/marks");
  ASSERT_TRUE(marks1 && marks2);
  // A miss: the top left corner of the first picture holds no difference.
  const TPoint miss = Corner(W("control_game_diffs/group1").get());
  Click({miss.X + 50, miss.Y + 60});
  Run(600);
  EXPECT_EQ(marks1->GetWidgets()->GetCount(), 0);
  EXPECT_EQ(marks2->GetWidgets()->GetCount(), 0);
  // A hit on the first patch, wherever it lies.
  Ref<IWidget> patch;
  for (const char* group : {"group1", "group2"}) {
    Ref<IWidgetCollection> diffs =
        W(std::string("control_game_diffs/") + group + "/diffs")->GetWidgets();
    if (!patch && diffs->GetCount() > 0) patch = diffs->GetWidgetByIndex(0);
  }
  ASSERT_TRUE(patch);
  const std::string name = patch->GetName();
  // Where the rings will stand in each picture: above the patch's top left corner.
  std::vector<uint32_t> before;
  for (const char* group : {"group1", "group2"}) {
    const TPoint origin = Corner(W(std::string("control_game_diffs/") + group).get());
    before.push_back(Pixel(origin.X + static_cast<int>(patch->GetAnchorLeft()) + 20,
                           origin.Y + static_cast<int>(patch->GetAnchorTop()) - 2));
  }
  Click(CentreOf(patch.get()));
  Run(1000);
  SaveFrame("diffs_found");
  ASSERT_EQ(marks1->GetWidgets()->GetCount(), 1);
  ASSERT_EQ(marks2->GetWidgets()->GetCount(), 1);
  // The ring is drawn in each picture, just outside the patch's top left corner, in one colour
  // that was not there before the find.
  std::vector<uint32_t> ink;
  for (const Ref<IWidget>& marks : {marks1, marks2}) {
    Ref<IWidget> ring = marks->GetWidgets()->GetWidgetByIndex(0);
    Ref<IWidget> top = ring->FindWidget("top1");
    ASSERT_TRUE(top);
    const TPoint p = CentreOf(top.get());
    ink.push_back(Pixel(p.X, p.Y));
    EXPECT_NE(ink.back(), before[ink.size() - 1]) << name;
  }
  EXPECT_EQ(ink[0], ink[1]);
}

// The tree's lines join up: both ends of every vertical line meet a bar or a figure's place,
// so that each line hangs from the bar of the couple above it.
TEST_F(ScreensPlayTest, TheTreesVerticalLinesMeetTheirBars) {
  Start();
  ASSERT_TRUE(Show(
      "GS_GameTree",
      {{"replay", "no"}, {"level", "8"}, {"title", "south_america"}, {"bg_image", "backdrop"}}));
  RunUntilTop("GS_GameTree");
  Run(3000);  // the lines and places are in; the help shows over them
  Ref<IWidget> control = Game()
                             .GetGameScreens()
                             ->GetGameScreen(Variant("GS_GameTree"))
                             ->GetWindow()
                             ->FindWidget("control_game_tree");
  ASSERT_TRUE(control);
  std::vector<TRect> holders;  // the bars and the places
  std::vector<std::pair<std::string, TRect>> verticals;
  Ref<IWidgetCollection> lines = control->FindWidget("fixed")->GetWidgets();
  for (int i = 0; i < lines->GetCount(); ++i) {
    Ref<IWidget> line = lines->GetWidgetByIndex(i);
    if (line->GetWidth() > line->GetHeight()) {
      holders.push_back(ScreenRect(line.get()));
    } else {
      verticals.emplace_back(line->GetName(), ScreenRect(line.get()));
    }
  }
  Ref<IWidgetCollection> places = control->FindWidget("places")->GetWidgets();
  ASSERT_GT(places->GetCount(), 0);
  for (int i = 0; i < places->GetCount(); ++i) {
    holders.push_back(ScreenRect(places->GetWidgetByIndex(i).get()));
  }
  ASSERT_FALSE(verticals.empty());
  auto held = [&holders](const TRect& v, int32_t y) {
    for (const TRect& r : holders) {
      if (r.Left <= v.Left && v.Right <= r.Right && r.Top - 1 <= y && y <= r.Bottom + 1) {
        return true;
      }
    }
    return false;
  };
  for (const auto& entry : verticals) {
    EXPECT_TRUE(held(entry.second, entry.second.Top)) << entry.first << ": its top end is loose";
    EXPECT_TRUE(held(entry.second, entry.second.Bottom))
        << entry.first << ": its bottom end is loose";
  }
}

// Points read alike in the bonus game and on its summary (plain digits), and a filled cell has
// one colour in the tutorial and in the levels.
TEST_F(ScreensPlayTest, PointsAndFilledCellsLookAlikeEverywhere) {
  Start();
  EXPECT_EQ(FormatThousands(6780), "6780");
  EXPECT_EQ(FormatThousands(11810), "11810");
  // The cell templates of the tutorial, the levels and the bonus game: every "full" look has
  // one colour.
  std::set<std::string> colours;
  const std::regex full(R"re(name="full"[^>]*color="(\$[0-9A-Fa-f]{8})")re");
  for (const char* file : {"tutorial.xml", "game_nonogram.xml", "game_bonus.xml"}) {
    std::ifstream in(std::string(std::getenv("ZK_SOURCE_DIR")) + "/data/screens/" + file);
    ASSERT_TRUE(in) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int found = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), full), end; it != end; ++it) {
      colours.insert((*it)[1].str());
      ++found;
    }
    EXPECT_GT(found, 0) << file;
  }
  EXPECT_EQ(colours.size(), 1u) << "filled cells come in " << colours.size() << " colours";
}

// With the default options the right button switches the tool wherever it is pressed on the
// board's control, beside the cells too, as the texts tell the player: in a level and in the
// tutorial.
TEST_F(ScreensPlayTest, ARightPressBesideTheBoardSwitchesTheTool) {
  Start({{"show_hint_button_hint", "yes"},
         {"show_right_button_hint", "yes"},
         {"show_tips_and_tricks", "yes"},
         {"show_hint_error", "yes"}});
  auto right_click = [this](TPoint p) {
    platform_->SetMouse(p.X, p.Y, kHeldRight);
    PlatformEvent press;
    press.kind = PlatformEventKind::MouseDown;
    press.button = kButtonRight;
    press.clicks = 1;
    platform_->PushEvent(press);
    Run(20);
    PlatformEvent release;
    release.kind = PlatformEventKind::MouseUp;
    release.button = kButtonRight;
    platform_->SetMouse(p.X, p.Y);
    platform_->PushEvent(release);
    Run(100);
  };
  ASSERT_TRUE(Show(
      "GS_GameNonogram",
      {{"replay", "no"}, {"level", "7"}, {"title", "south_america"}, {"bg_image", "backdrop"}}));
  RunUntilTop("GS_GameNonogram");
  Run(5000);
  ASSERT_EQ(Top(), "GS_GameNonogram");
  Ref<IWidget> tools = W("control_tools");
  ASSERT_EQ(tools->GetProperty("tools_state").ToString(), "active");
  std::string before = tools->GetProperty("active_tool").ToString();
  right_click({60, 300});
  EXPECT_NE(tools->GetProperty("active_tool").ToString(), before) << "level";
  while (!Top().empty() && Top() != "GS_Main") {
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(1000);
  }

  ASSERT_TRUE(Show("GS_Tutorial", {{"tutorial_part", "part1"}}));
  RunUntilTop("GS_Tutorial");
  // On to the step that asks for the hammer.
  Ref<IWidget> states = W("control_tutorial/states");
  for (int guard = 0; guard < 10 && states->GetProperty("state").ToInt() < 5; ++guard) {
    Run(500);
    ClickWidget("control_tutorial/button_ok");
  }
  Run(500);
  ASSERT_EQ(states->GetProperty("state").ToInt(), 5);
  tools = W("control_tools");
  for (const TPoint p : {TPoint{20, 300}, TPoint{400, 70}, TPoint{600, 520}}) {
    before = tools->GetProperty("active_tool").ToString();
    right_click(p);
    EXPECT_NE(tools->GetProperty("active_tool").ToString(), before)
        << "tutorial, at " << p.X << "," << p.Y;
  }
}

// The pause menu's panel covers the whole board of a 10 x 10 level, its clues included: no edge
// of the board shows beside it.
TEST_F(ScreensPlayTest, ThePauseMenuCoversTheBoard) {
  Start({{"show_hint_button_hint", "yes"},
         {"show_right_button_hint", "yes"},
         {"show_tips_and_tricks", "yes"},
         {"show_hint_error", "yes"}});
  ASSERT_TRUE(Show(
      "GS_GameNonogram",
      {{"replay", "no"}, {"level", "4"}, {"title", "north_america"}, {"bg_image", "backdrop"}}));
  RunUntilTop("GS_GameNonogram");
  Run(5000);
  ASSERT_EQ(Top(), "GS_GameNonogram");
  Ref<IWidget> grid = W("control_game_nonogram/grid");
  ClickWidget("control_game_nonogram/button_menu");
  RunUntilTop("GS_MiniMenu");
  Run(1000);
  SaveFrame("pause_menu");
  const TRect plate = ScreenRect(W("plate").get());
  int parts = 0;
  for (const char* group : {"cells", "digits"}) {
    Ref<IWidgetCollection> children = grid->FindWidget(group)->GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i) {
      Ref<IWidget> part = children->GetWidgetByIndex(i);
      if (!part->GetVisible()) continue;
      const TRect r = ScreenRect(part.get());
      EXPECT_TRUE(plate.Left <= r.Left && r.Right <= plate.Right && plate.Top <= r.Top &&
                  r.Bottom <= plate.Bottom)
          << part->GetName() << " shows beside the menu";
      ++parts;
    }
  }
  EXPECT_GT(parts, 100);
}

}  // namespace
}  // namespace zk
