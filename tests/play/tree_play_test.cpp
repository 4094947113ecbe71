// The sample tree level played on the headless platform: the figures exchanged into their
// places by real clicks, the finished tree left with the close button, the statistics screen and
// its awards; and the level skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "play/level_players.h"
#include "shell/player/user_profiles.h"
#include "support/found.h"

namespace zk {
namespace {

class TreePlayTest : public test::LevelPlayer {
 protected:
  void SetUp() override {
    test::LevelPlayer::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(500);
  }
  // The sample's tree level shown as its region screen shows it; the help is read and closed.
  // Over_region first opens the region screen, so that the level lies over it as in a real run.
  void StartTreeLevel(bool over_region = false) {
    if (over_region) {
      Ref<IParamCollection> region = CreateParamCollection();
      region->SetValue("active_map_part", Variant("south_america"));
      ASSERT_TRUE(Game().ShowGameScreen("GS_MapPart", region.get()));
      Run(2000);
      ASSERT_EQ(Top(), "GS_MapPart");
      region_heading_ = HeadingArea();
    }
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("replay", Variant("no"));
    params->SetValue("level", Variant("8"));
    params->SetValue("title", Variant("south_america"));
    params->SetValue("bg_image", Variant("backdrop"));
    ASSERT_TRUE(Game().ShowGameScreen("GS_GameTree", params.get()));
    Run(300);
    ExpectDrawn("GS_GameTree");
    for (int t = 0; t < 5000 && Top() != "GS_HelpTree"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_HelpTree");
    ClickWidget("button_close");
    Run(300);
    ASSERT_EQ(Top(), "GS_GameTree");
    control_ = TopScreen()->GetWindow()->FindWidget("control_game_tree");
    ASSERT_TRUE(control_);
    ASSERT_FALSE(Shown("button_close"));
  }
  void ClickLeaf(const std::string& name) { ClickWidget("control_game_tree/icons/" + name); }
  // Leaves the finished tree by its close button and waits for the statistics screen; counts
  // the statistics screens shown on the way.
  int CloseTreeAndCountStatistics() { return CloseCountingStatistics(); }

  // The finished tree as drawn: the tip, the menu and the skip button have slid off the screen
  // on purpose; nothing else may be wrong.
  void ExpectFinishedTreeDrawn() {
    Run(20);
    std::vector<std::string> faults =
        test::ScreenFaults(*TopScreen(), platform_->Frame().data(), 800, 600);
    std::erase_if(faults, [](const std::string& fault) {
      const bool slid = fault.starts_with("game_tip:") || fault.starts_with("button_menu") ||
                        fault.starts_with("button_skip");
      return slid && fault.find(": lies outside the screen") != std::string::npos;
    });
    EXPECT_TRUE(faults.empty()) << test::JoinFaults(faults);
    SaveFrame("tree_finished");
  }
  // The pixels of the band across the top of the last frame where the region screen and the
  // tree screen put their headings.
  std::vector<uint32_t> HeadingArea() {
    std::vector<uint32_t> area;
    const test::TFrameView frame = FrameView();
    for (int y = 0; y < kHeadingBottom; ++y) {
      for (int x = kHeadingLeft; x < kHeadingRight; ++x)
        area.push_back(frame.pixels[y * frame.width + x]);
    }
    return area;
  }
  static constexpr int kHeadingLeft = 180;
  static constexpr int kHeadingRight = 620;
  static constexpr int kHeadingBottom = 60;
  Ref<IWidget> control_;
  std::vector<uint32_t> region_heading_;  // the region screen's heading band, drawn alone
};

TEST_F(TreePlayTest, EveryFigureExchangedIntoItsPlaceWinsTheLevel) {
  StartTreeLevel();
  // The sample starts with every figure off its place, in five exchanged pairs: Zeus and
  // Poseidon, Ares and Flegii, Gefest and Garmonia, Idas and Alkiona, Protei and Eidotea. A
  // figure is ticked only when an exchange brings it to its place, so the finished tree shows a
  // tick on every figure.
  const std::vector<std::pair<std::string, std::string>> exchanges = {
      {"1", "2"}, {"3", "7"}, {"4", "8"}, {"5", "9"}, {"6", "10"}};
  auto leaf = [this](const std::string& name) {
    return test::Found(control_->FindWidget("icons/" + name));
  };
  for (const auto& [a, b] : exchanges) {
    SCOPED_TRACE(a + " with " + b);
    EXPECT_EQ(leaf(a)->GetProperty("state").ToString(), "not_solved");
    EXPECT_EQ(leaf(b)->GetProperty("state").ToString(), "not_solved");
    ASSERT_TRUE(Shown("button_skip")) << "play ended before this exchange";
    ClickLeaf(a);
    ClickLeaf(b);
    EXPECT_EQ(leaf(a)->GetProperty("state").ToString(), "solved");
    EXPECT_EQ(leaf(b)->GetProperty("state").ToString(), "solved");
  }
  Run(1200);
  ASSERT_EQ(Top(), "GS_GameTree");
  EXPECT_TRUE(Shown("button_close"));
  for (int figure = 1; figure <= 10; ++figure) {
    SCOPED_TRACE(figure);
    Ref<IWidget> figure_leaf = leaf(std::to_string(figure));
    EXPECT_EQ(figure_leaf->GetProperty("state").ToString(), "solved");
    Ref<IWidget> tick = figure_leaf->FindWidget("Tick");
    EXPECT_TRUE(tick && tick->GetVisible()) << "a figure on its place without its tick";
  }
  ExpectFinishedTreeDrawn();

  EXPECT_EQ(CloseTreeAndCountStatistics(), 1);
  ASSERT_EQ(Top(), "GS_StatMosaic");
  EXPECT_EQ(StatResult("award_speed"), "yes");
  ExpectDrawn("GS_StatMosaic");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
}

TEST_F(TreePlayTest, SkippedTreeIsReportedAsSkipped) {
  StartTreeLevel(/*over_region=*/true);
  ClickLeaf("1");
  ClickLeaf("3");  // a wrong exchange
  EXPECT_EQ(test::Found(control_->FindWidget("icons/1"))->GetProperty("state").ToString(),
            "not_solved");
  // The skip button takes clicks a few seconds into the level.
  ASSERT_NO_FATAL_FAILURE(ClickSkipOnceEnabled());
  Run(1200);
  EXPECT_TRUE(Shown("button_close"));
  EXPECT_EQ(CloseTreeAndCountStatistics(), 1);
  ASSERT_EQ(Top(), "GS_StatMosaic");
  Ref<IWidget> title = TopScreen()->GetWindow()->FindWidget("title_LevelCompleted");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetProperty("text").ToString(), "Level skipped");
  // Under the statistics the region screen shows again with its heading drawn once: the band
  // of the headings is as the region screen drew it alone, and its title reads as it should.
  Run(3000);
  SaveFrame("tree_skipped_statistics");
  IGSCollection* stack = Game().GetScreenStack();
  Ref<IGameScreenSlave> region = stack->GetGameScreen(Variant(stack->GetCount() - 3));
  ASSERT_TRUE(region);
  ASSERT_EQ(region->GetName(), "GS_MapPart");
  EXPECT_TRUE(Shows(region->GetWindow()->FindWidget("title").get(), "South America"));
  const std::vector<uint32_t> heading = HeadingArea();
  int differing = 0;
  for (size_t i = 0; i < heading.size(); ++i) differing += heading[i] != region_heading_[i];
  EXPECT_EQ(differing, 0) << "the heading band differs from the region screen's own in "
                          << differing << " pixels";
  ClickWidget("button_ok");
  Run(500);
  // The statistics and the tree have closed; the region screen goes on as after any level.
  for (int32_t i = 0; i < stack->GetCount(); ++i) {
    const std::string name = stack->GetGameScreen(Variant(i))->GetName();
    EXPECT_NE(name, "GS_GameTree");
    EXPECT_NE(name, "GS_StatMosaic");
  }
}

}  // namespace
}  // namespace zk
