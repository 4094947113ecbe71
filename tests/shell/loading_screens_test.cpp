/*
 * Tests the splash loading screens: a resource-load screen takes a load list and an unload list
 * from its show parameters, and a definitions-load screen takes a definition collection. Each
 * Update loads at most one item; a further finishing frame hides "progress" and shows
 * "image_loaded", whose event then closes the screen. The fixture first shows GS_Below, so closing
 * returns there, and registers the resources a, b, x and kept with the engine. WindowSteps
 * measures how far each frame moves the window's clock, which during a load goes up by a share of
 * TotalUpdates instead of the elapsed time.
 */
#include "shell/screens/loading_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/screens_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

// attrs go into the gamescreen tag; "image_loaded" starts hidden and is only shown once loading
// has finished.
std::string LoadScreenXml(const std::string& type, const std::string& attrs = {}) {
  return R"(<gamescreen type=")" + type + R"(" name="GS_Load" )" + attrs + R"(><window><widgets>
      <widget type="field_widget" name="progress" visible="yes"/>
      <widget type="field_widget" name="image_loaded" visible="no"/>
    </widgets></window></gamescreen>)";
}

// A resource-definition list of Count items that logs each load.
class TDefs : public TCollection, public virtual IResourceDefCollection {
 public:
  int GetCount() const override { return count; }
  // Logs through the shell log, so the tests can see which indices were loaded and in which order.
  void LoadDef(const Variant& index) override { test::Note("LoadDef " + index.ToString()); }
  int count = 0;
};

class LoadingScreensTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ShowScreenBelow();
    // Neither "nothing" nor " b" is among these names.
    for (const char* name : {"a", "b", "x", "kept"}) engine->AddResource(name);
  }
  // The window time each update advances, frame by frame, until the load is done.
  std::vector<int32_t> WindowSteps(TGameScreenSplashAbstractLoad& screen, int frames) {
    std::vector<int32_t> steps;
    Ref<IWidget> window = screen.GetWindowWidget();
    for (int i = 0; i < frames; ++i) {
      const int32_t before = window->GetProperty("currenttime").ToInt();
      // 1000 is passed as elapsed time each frame, so a step other than 1000 means the load paced
      // the clock.
      owner->Update(1000);
      steps.push_back(window->GetProperty("currenttime").ToInt() - before);
    }
    return steps;
  }
  static std::string Names(int count) {
    std::string text;
    // Names(3) is "r0;r1;r2;"; these names are not registered, yet each still takes one frame.
    for (int i = 0; i < count; ++i) text += "r" + std::to_string(i) + ";";
    return text;
  }
};

TEST_F(LoadingScreensTest, TheWindowClockAdvancesByTotalUpdatesOverTheWholeLoad) {
  struct Case {
    int32_t total_updates;
    int items;
    // Split 200 over 3: 67 + 67 + 66 = 200, so the steps add up to exactly TotalUpdates.
    std::vector<int32_t> steps;  // the last entry: the finishing frame, then a normal one
  } cases[] = {
      {200, 4, {50, 50, 50, 50, 0, 1000}},
      {200, 3, {67, 67, 66, 0, 1000}},
      {9, 6, {2, 2, 2, 2, 2, 0, 0, 1000}},  // 5 x 2 already exceed 9: nothing left for the last
      {200, 0, {0, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total_updates) + " over " + std::to_string(c.items));
    auto screen = test::LoadFromXml<TGameScreenSplashResourceLoad>(
        LoadScreenXml("GameScreenSplashResourceLoad",
                      R"(TotalUpdates=")" + std::to_string(c.total_updates) + R"(")"));
    ASSERT_TRUE(screen);
    // Each case gets its own name, because every case's screen stays in the owner's list.
    screen->SetName("GS_Load" + std::to_string(c.items) + "_" + std::to_string(c.total_updates));
    owner->screens->AddGameScreen(Ref<IGameScreenSlave>(screen));
    screen->SetOwner(owner.get());
    owner->ShowGameScreen(screen->GetName(),
                          Params({{"load_list", Variant(Names(c.items))}}).get());
    EXPECT_EQ(WindowSteps(*screen, static_cast<int>(c.steps.size())), c.steps);
    EXPECT_TRUE(screen->IsLoaded());
  }
}

TEST_F(LoadingScreensTest, UnloadsWhatOnlyTheUnloadListNamesAndLoadsOneItemPerFrame) {
  auto screen =
      owner->Add<TGameScreenSplashResourceLoad>(LoadScreenXml("GameScreenSplashResourceLoad"));
  // The result keeps only the non-empty entries: the first one loses its blanks, but " b" keeps
  // its blank, so it does not match "b".
  owner->ShowGameScreen("GS_Load", Params({{"load_list", Variant("  a;;kept; b;x")},
                                           {"unload_list", Variant("kept;x;nothing;;b")}})
                                       .get());
  EXPECT_EQ(screen->GetLoadList(), (TOneArrayOfString{"a", "kept", " b", "x"}));
  EXPECT_EQ(screen->GetItemTotal(), 4);
  TakeShellLog();
  // "kept" and "x" stand in both lists: neither unloaded nor loaded again, yet each takes a
  // step; " b" keeps its blank and names nothing; "nothing" is skipped.
  std::vector<Log> frames;
  for (int i = 0; i < 5; ++i) {
    owner->Update(10);
    frames.push_back(TakeShellLog());
  }
  // "b" is in the unload list only, so it is the one unloaded; the four loads then take one frame
  // each.
  EXPECT_EQ(frames[0], (Log{"UnloadData b", "LoadData a"}));
  EXPECT_EQ(frames[1], Log{});
  EXPECT_EQ(frames[2], Log{});
  EXPECT_EQ(frames[3], Log{});
  // The finishing frame loads nothing: the progress hidden, the loaded picture shown.
  EXPECT_EQ(frames[4], Log{});
  EXPECT_FALSE(test::Found(screen->FindWidget("progress"))->GetVisible());
  EXPECT_TRUE(test::Found(screen->FindWidget("image_loaded"))->GetVisible());
  EXPECT_TRUE(screen->GetLoadList().empty());
}

// Until the finishing frame, an event from "image_loaded" leaves the screen open.
TEST_F(LoadingScreensTest, TheLoadedPictureClosesTheScreenOnlyOnceLoadingIsDone) {
  auto screen =
      owner->Add<TGameScreenSplashResourceLoad>(LoadScreenXml("GameScreenSplashResourceLoad"));
  owner->ShowGameScreen("GS_Load", Params({{"load_list", Variant("a;b")}}).get());
  Ref<IWidget> loaded = test::Found(screen->FindWidget("image_loaded"));
  owner->Update(10);
  // One of two items loaded: still loading.
  screen->HandleEvent(loaded.get(), 1, nullptr);
  EXPECT_EQ(owner->Top(), "GS_Load");
  owner->Update(10);
  owner->Update(10);
  EXPECT_TRUE(loaded->GetVisible());
  EXPECT_EQ(loaded->GetProperty("currenttime").ToInt(), 0);  // restarted in the finishing frame
  screen->HandleEvent(loaded.get(), 8, nullptr);             // any event code
  EXPECT_EQ(owner->Top(), "GS_Below");
}

TEST_F(LoadingScreensTest, CloseAfterLoadHidesTheScreenOnceWithoutTheLoadedPicture) {
  auto screen = owner->Add<TGameScreenSplashResourceLoad>(
      LoadScreenXml("GameScreenSplashResourceLoad", R"(close_after_load="yes")"));
  ASSERT_TRUE(screen->GetCloseAfterLoad());
  // Results of an earlier screen; this screen must still close to GS_Below after the load.
  owner->last_results = Params({{"kept", Variant("1")}});
  owner->ShowGameScreen("GS_Load", Params({{"load_list", Variant("a")}}).get());
  // The single item loads; the next update is the finishing frame, which closes the screen without
  // ever showing "image_loaded".
  owner->Update(10);
  EXPECT_EQ(owner->Top(), "GS_Load");
  owner->Update(10);
  EXPECT_EQ(owner->Top(), "GS_Below");
  EXPECT_FALSE(test::Found(screen->FindWidget("image_loaded"))->GetVisible());
}

TEST_F(LoadingScreensTest, ShowingASelfRefreshingScreenAgainRebuildsItsWindow) {
  auto screen =
      owner->Add<TGameScreenSplashResourceLoad>(LoadScreenXml("GameScreenSplashResourceLoad"));
  owner->ShowGameScreen("GS_Load", nullptr);
  // True even without parameters: showing alone sets it.
  EXPECT_TRUE(screen->GetShownBefore());
  Ref<IWidget> first = test::Found(screen->FindWidget("image_loaded"));
  owner->Update(10);  // nothing to load: finishes at once
  EXPECT_TRUE(first->GetVisible());
  screen->HandleEvent(first.get(), 1, nullptr);
  ASSERT_EQ(owner->Top(), "GS_Below");

  owner->ShowGameScreen("GS_Load", nullptr);
  Ref<IWidget> second = screen->FindWidget("image_loaded");
  ASSERT_TRUE(second);
  // A fresh widget proves the window was rebuilt, and a count of 2 shows the old children were not
  // kept alongside.
  EXPECT_NE(second.get(), first.get());
  EXPECT_FALSE(second->GetVisible());
  EXPECT_EQ(screen->GetWidgets()->GetCount(), 2);
  // The new widgets are attached and bound: the load finishes and closes as before.
  owner->Update(10);
  EXPECT_TRUE(second->GetVisible());
  EXPECT_EQ(second->GetOwner(), Query<IWidgetOwner>(screen->GetWindowWidget()).get());
  screen->HandleEvent(second.get(), 1, nullptr);
  EXPECT_EQ(owner->Top(), "GS_Below");
}

TEST_F(LoadingScreensTest, ResourceDefinitionsLoadOnePerFrameAndOtherValuesLoadNothing) {
  auto screen = owner->Add<TGameScreenSplashResourceDefsLoad>(
      LoadScreenXml("GameScreenSplashResourceDefsLoad"));
  auto defs = Create<TDefs>();
  defs->count = 2;
  // Two definitions take two frames, logged as indices 0 and 1; a third update finishes.
  owner->ShowGameScreen("GS_Load", Params({{"resource_defs", Variant(defs)}}).get());
  TakeShellLog();
  owner->Update(10);
  owner->Update(10);
  EXPECT_EQ(TakeShellLog(), (Log{"LoadDef 0", "LoadDef 1"}));
  owner->Update(10);
  EXPECT_TRUE(screen->IsLoaded());
  screen->HandleEvent(screen->FindWidget("image_loaded").get(), 1, nullptr);

  // A plain string and a collection that is not a definition list both give zero items, finish at
  // the next update and load no definition.
  for (const Variant& value : {Variant("text"), Variant(Ref<IInterface>(Create<TCollection>()))}) {
    owner->ShowGameScreen("GS_Load", Params({{"resource_defs", value}}).get());
    EXPECT_EQ(screen->GetItemTotal(), 0);
    owner->Update(10);
    EXPECT_TRUE(screen->IsLoaded());
    screen->HandleEvent(screen->FindWidget("image_loaded").get(), 1, nullptr);
    EXPECT_EQ(owner->Top(), "GS_Below");
  }
  for (const std::string& line : TakeShellLog()) EXPECT_EQ(line.find("LoadDef"), std::string::npos);
}

}  // namespace
}  // namespace zk
