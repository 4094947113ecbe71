#include "game/minigame/scenario_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "support/found.h"
#include "tests/game/common/screen_test_util.h"

namespace zk::test {
namespace {

// Every class of the game registered (and removed again at the end).
class ScenarioStepsTest : public GameScreenTestBase {
 protected:
  template <class T>
  static Ref<T> Load(const std::string& xml) {
    Ref<IHierStorage> node = LoadHierStorageFromText(xml);
    return Query<T>(CreateAndLoadObject(node.get()));
  }
  // A state scenario for the level "Harbour" whose "text_visualization" template reveals its
  // text in Reveal ms; without Reveal it has no template.
  static Ref<TStateScenario> NameScenario(const std::string& reveal) {
    std::string xml =
        R"(<widget type="state_scenario" name="start" extraparams="LevelName=Harbour">)";
    if (!reveal.empty()) {
      xml += R"(<widgetfactories><widgetfactory type="WidgetFactory" name="text_visualization">)"
             R"(<widgetstring><widget type="group_widget" name="level_text" visible="yes" )"
             R"(extraparams="InitVizualization=\LevelName=%LevelName%\visualization_time=)" +
             reveal + R"("/></widgetstring></widgetfactory></widgetfactories>)";
    }
    return Load<TStateScenario>(xml + "</widget>");
  }
};

TEST_F(ScenarioStepsTest, TheLevelNameIsWaitedForInTheGamesPrecision) {
  struct Case {
    double factor;
    TRevealPrecision precision;
    const char* reveal;
    int32_t wait;
  };
  const Case cases[] = {
      // 1.1 × 55: 60.5 in single precision goes to the even 60; in double it is a little more.
      {1.1, TRevealPrecision::Single, "55", 60},     {1.1, TRevealPrecision::Double, "55", 61},
      {1.1, TRevealPrecision::Double, "1015", 1116}, {1.5, TRevealPrecision::Single, "1001", 1502},
      {1.5, TRevealPrecision::Single, "1003", 1504},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reveal) +
                 (c.precision == TRevealPrecision::Single ? " single" : " double"));
    Ref<TStateScenario> scenario = test::Found(NameScenario(c.reveal));
    ShowLevelName(*scenario, c.factor, c.precision);
    EXPECT_EQ(scenario->GetWaitTime(), c.wait);
    Ref<IWidget> text = test::Found(scenario->FindWidget("level_text"));
    EXPECT_EQ(text->GetProperty("LevelName").ToString(), "Harbour");
    EXPECT_EQ(text->GetProperty("InitVizualization").ToString(), "yes");
  }
  // Without the template there is nothing to wait for.
  Ref<TStateScenario> bare = test::Found(NameScenario(""));
  bare->WaitFor(500);
  ShowLevelName(*bare, 1.5, TRevealPrecision::Single);
  EXPECT_EQ(bare->GetWaitTime(), 0);
}

TEST_F(ScenarioStepsTest, SlidesRunBetweenThePlaceInPlayAndTheirOtherEnd) {
  Ref<IWidget> placed = test::Found(Load<IWidget>(
      R"(<widget type="rect_widget" name="b" width="100" height="40" anchor_left="7" )"
      R"(anchor_top="20" extraparams="init_x=100\init_y=50"/>)"));
  Ref<IWidget> bare = test::Found(Load<IWidget>(
      R"(<widget type="rect_widget" name="c" width="100" height="40" anchor_left="30" )"
      R"(anchor_top="20"/>)"));
  SlideToRest(placed.get(), TSlideAxis::Horizontal, 800, 0.25);
  EXPECT_EQ(placed->GetAnchorLeft(), 625);
  SlideToRest(placed.get(), TSlideAxis::Vertical, -40, 0.5);
  EXPECT_EQ(placed->GetAnchorTop(), 5);
  SlideFromRest(placed.get(), TSlideAxis::Horizontal, 800, 0.25);
  EXPECT_EQ(placed->GetAnchorLeft(), 275);
  SlideFromRest(placed.get(), TSlideAxis::Vertical, -40, 1);
  EXPECT_EQ(placed->GetAnchorTop(), -40);
  // Without a place in play: into play it stays at its start, out of play it starts from
  // where it stands.
  SlideToRest(bare.get(), TSlideAxis::Horizontal, 500, 0.5);
  EXPECT_EQ(bare->GetAnchorLeft(), 500);
  SlideFromRest(bare.get(), TSlideAxis::Vertical, -40, 0.5);
  EXPECT_EQ(bare->GetAnchorTop(), -10);
  SlideToRest(nullptr, TSlideAxis::Vertical, 0, 1);
  SlideFromRest(nullptr, TSlideAxis::Horizontal, 0, 1);
}

}  // namespace
}  // namespace zk::test
