// The sample satchel levels played on the headless platform from their region screen: every
// element carried into the bag by real presses at the positions the level's definition gives,
// the finished bag left with the close button, the statistics screen and the award the region
// screen records; and a level skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "play/level_players.h"
#include "play/satchel_solution.h"
#include "shell/player/user_profiles.h"

namespace zk {
namespace {

struct TSatchelLevel {
  int number;
  const char* screen;
  const char* region;
  // Where each element goes (play/satchel_solution.h).
  test::TSatchelSolution solution;
};

const TSatchelLevel kLevels[] = {
    {11, "GS_GameSatchel", "europe", test::SatchelSolution(11)},
    {18, "GS_GameSatchel2", "africa", test::SatchelSolution(18)},
};

class SatchelPlayTest : public test::LevelPlayer,
                        public testing::WithParamInterface<TSatchelLevel> {
 protected:
  void SetUp() override {
    test::LevelPlayer::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(500);
  }
  // The level's region screen with the level current for the player; its play button opens
  // the level's game screen; the help is read and closed.
  void StartLevel(const TSatchelLevel& level) {
    Game().GetUserProfiles()->GetCurrentProfile()->GetParams()->SetValue(
        "current_level", Variant(std::to_string(level.number)));
    Ref<IParamCollection> region = CreateParamCollection();
    region->SetValue("active_map_part", Variant(level.region));
    ASSERT_TRUE(Game().ShowGameScreen("GS_MapPart", region.get()));
    Run(600);
    ASSERT_EQ(Top(), "GS_MapPart");
    ClickWidget("button_play");
    Run(300);
    ASSERT_EQ(Top(), level.screen);
    ExpectDrawn(level.screen);
    for (int t = 0; t < 5000 && Top() != "GS_HelpSatchel"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_HelpSatchel");
    ExpectDrawn("GS_HelpSatchel");
    ClickWidget("button_close");
    Run(300);
    ASSERT_EQ(Top(), level.screen);
    control_ = TopScreen()->GetWindow()->FindWidget("control_game_satchel");
    ASSERT_TRUE(control_);
    def_ = Query<ILevelDefCollection>(Game().GetGameParam("level_defs").ToInterface())
               ->GetLevelDefByNumber(level.number);
    ASSERT_TRUE(def_);
    ASSERT_FALSE(Shown("button_close"));
  }
  int DefInt(IPropertyObject* object, const char* name) {
    return object->GetProperty(name).ToInt();
  }
  // Carries element Name from where the definition starts it onto cell (Row, Col): a press
  // inside its first cell, the pointer moved by the distance to the cell, a second press.
  void Carry(const std::string& name, int row, int col) {
    Ref<ILevelDefSatchel> item = def_->GetSatchels()->GetSatchel(Variant(name));
    ASSERT_TRUE(item) << name;
    const TPoint from{DefInt(item.get(), "x") + 20, DefInt(item.get(), "y") + 20};
    const TPoint to{DefInt(def_.get(), "init_x") + col * DefInt(def_.get(), "width") + 20,
                    DefInt(def_.get(), "init_y") + row * DefInt(def_.get(), "height") + 20};
    Ref<IWidget> element = control_->FindWidget("elements/" + name);
    ASSERT_TRUE(element) << name;
    CarryByClicks(element.get(), from, to);
    EXPECT_EQ(ElementState(name), "placed");
    Run(400);
  }
  std::string ElementState(const std::string& name) {
    Ref<IWidget> element = control_->FindWidget("elements/" + name);
    return element ? element->GetProperty("state").ToString() : "(no element)";
  }
  // Leaves the finished bag by its close button; counts the statistics screens on the way.
  int CloseAndCountStatistics() { return CloseCountingStatistics("GS_StatMosaic", 3000); }
  Ref<IWidget> control_;
  Ref<ILevelDef> def_;
};

TEST_P(SatchelPlayTest, EveryElementPackedWinsTheLevelAndTheRegionRecordsIt) {
  const TSatchelLevel& level = GetParam();
  StartLevel(level);
  SaveFrame(std::string(level.screen) + "_start");
  const TPoint reset = CentreOf(W("button_reset").get());
  for (const auto& [name, cell] : level.solution) {
    SCOPED_TRACE(name);
    Carry(name, cell.first, cell.second);
  }
  Run(1000);
  ASSERT_EQ(Top(), level.screen);
  EXPECT_TRUE(Shown("button_close"));
  // The packed bag is what the player looks at now: the reset button is gone with play, and a
  // click where it stood takes nothing out.
  EXPECT_FALSE(Shown("button_reset"));
  Click(reset);
  Run(1000);
  for (const auto& [name, cell] : level.solution) EXPECT_EQ(ElementState(name), "placed") << name;
  SaveFrame(std::string(level.screen) + "_finished");
  std::vector<std::string> faults =
      test::ScreenFaults(*TopScreen(), platform_->Frame().data(), 800, 600);
  EXPECT_TRUE(faults.empty()) << test::JoinFaults(faults);

  EXPECT_EQ(CloseAndCountStatistics(), 1);
  ASSERT_EQ(Top(), "GS_StatMosaic");
  EXPECT_EQ(StatResult("award_speed"), "yes");
  ExpectDrawn("GS_StatMosaic");
  ClickWidget("button_ok");
  Run(500);
  // The region recorded the level and moved on to the next one.
  EXPECT_EQ(ProfileValue("award_speed" + std::to_string(level.number)), "yes");
  EXPECT_EQ(ProfileValue("current_level"), std::to_string(level.number + 1));
}

TEST_P(SatchelPlayTest, SkippedLevelIsReportedAsSkipped) {
  const TSatchelLevel& level = GetParam();
  StartLevel(level);
  Carry(level.solution.front().first, level.solution.front().second.first,
        level.solution.front().second.second);
  // The reset button takes the packed element out again.
  ClickWidget("button_reset");
  Run(1000);
  EXPECT_EQ(ElementState(level.solution.front().first), "normal");
  // The skip button takes clicks a few seconds into the level.
  ASSERT_NO_FATAL_FAILURE(ClickSkipOnceEnabled());
  Run(300);
  EXPECT_TRUE(Shown("button_close"));
  EXPECT_EQ(CloseAndCountStatistics(), 1);
  ASSERT_EQ(Top(), "GS_StatMosaic");
  Ref<IWidget> title = TopScreen()->GetWindow()->FindWidget("title_LevelCompleted");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetProperty("text").ToString(), "Level skipped");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_NE(Top(), "GS_StatMosaic");
  EXPECT_EQ(ProfileValue("current_level"), std::to_string(level.number + 1));
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SatchelPlayTest, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<TSatchelLevel>& info) {
                           return "Level" + std::to_string(info.param.number);
                         });

}  // namespace
}  // namespace zk
