/*
 * Tests the satchel element widget and its two glide scenarios on a small board screen built from
 * XML text. The fixture places elements "a" (looks normal, draging and placed) and "b" (no placed
 * look) in "board/elements" beside "board/scenario_group", shows the screen and points the command
 * log at "a". Each glide test builds a scenario widget from text, adds it to "scenario_group" and
 * binds it to the log through "control_game". It then steps frames and checks the anchors, the
 * state, the visible looks and the reports. Because the log reads the element's state when the
 * finish command arrives, the tests can tell whether a report came before or after the state
 * change.
 */
#include "game/objects/satchel/satchel_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/params.h"
#include "game/common/game_commands.h"
#include "shell/controls/control_widget.h"
#include "tests/game/common/screen_test_util.h"

namespace zk::test {
namespace {

// Stands in for the game control: records each command 11 with the moved element's "state" at
// that moment.
class TCommandLog : public TControlWidget {
 public:
  // Only cmdScenarioFinished with non-null params is logged. Each entry is the
  // "scenario_to_finalize" value, a slash, and the element's state, for example
  // "scenario_element_move/moving". It reads "(no element)" once the element ref has been reset.
  void OnCommand(int32_t code, IParamCollection* params) override {
    if (code != cmdScenarioFinished || !params) return;
    std::string state = "(no element)";
    if (element) state = element->GetProperty("state").ToString();
    reports.push_back(params->GetValue("scenario_to_finalize", Variant("")).ToString() + "/" +
                      state);
  }
  Ref<IWidget> element;
  std::vector<std::string> reports;
};

// Every element sits at (100, 200), is 40 x 40, has the structure "row1=2\row2=1" and starts as
// "normal". It gets one hidden rect child per look name, so {"normal", "draging"} gives two
// children, and Looks then reports the absent "placed" as not shown.
std::string Element(const std::string& name, const std::vector<const char*>& looks) {
  std::string xml = R"(<widget type="ZimbrokSatchelElement" name=")" + name +
                    R"(" anchor_left="100" anchor_top="200" width="40" height="40" )"
                    R"(structure="row1=2\row2=1" visible="yes" )"
                    R"(extraparams="state=normal\row=-1\col=-1"><widgets>)";
  for (const char* look : looks) {
    xml += std::string(R"(<widget type="rect_widget" name=")") + look +
           R"(" width="40" height="40" visible="no"/>)";
  }
  return xml + "</widgets></widget>";
}

// A board as the satchel control holds it: "elements" and "scenario_group" side by side, so the
// scenarios reach an element as "../elements/" + its name.
class SatchelObjectsTest : public GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    std::string xml = R"(<gamescreen type="GameScreen" name="GS_Board"><window><widgets>)"
                      R"(<widget type="group_widget" name="board" visible="yes"><widgets>)"
                      R"(<widget type="group_widget" name="elements" visible="yes"><widgets>)";
    xml += Element("a", {"normal", "draging", "placed"});
    xml += Element("b", {"normal", "draging"});
    xml += R"(</widgets></widget><widget type="group_widget" name="scenario_group" )"
           R"(visible="yes"/></widgets></widget></widgets></window></gamescreen>)";
    screen = game->AddScreen(xml);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(game->ShowGameScreen("GS_Board", nullptr));
    // Reports carry the state of "a" unless a test clears this ref.
    log->element = Board("elements/a");
  }
  Ref<IWidget> Board(const std::string& path) {
    return screen->GetWindow()->FindWidget("board/" + path);
  }
  // Visibility comes back in the fixed order normal, draging, placed. A look child that does not
  // exist counts as hidden.
  std::vector<bool> Looks(const std::string& element) {
    std::vector<bool> shown;
    for (const char* look : {"normal", "draging", "placed"}) {
      Ref<IWidget> child = Board("elements/" + element + "/" + look);
      shown.push_back(child && child->GetVisible());
    }
    return shown;
  }
  // A glide of Type for "../elements/" + Element to (300, 50), its "duration" text given
  // (none when null), started in "scenario_group" and bound to the command log.
  Ref<IWidget> Glide(const char* type, const std::string& element, const char* duration) {
    // The extraparams entries are separated by backslashes. A duration of "" still adds an empty
    // "duration=" entry, and GlideTimings expects that to behave like no duration at all.
    std::string extra = R"(element_name=../elements/)" + element + R"(\final_x=300\final_y=50)";
    if (duration) extra += std::string(R"(\duration=)") + duration;
    Ref<IHierStorage> node =
        LoadHierStorageFromText(std::string(R"(<widget type=")") + type +
                                R"(" name="glide" visible="yes" extraparams=")" + extra + R"("/>)");
    Ref<IWidget> glide = Query<IWidget>(CreateAndLoadObject(node.get()));
    EXPECT_TRUE(glide);
    if (!glide) return nullptr;
    // Inside "scenario_group", the relative name "../elements/x" resolves to the board's
    // "elements" group.
    Board("scenario_group")->GetWidgets()->AddWidget(glide);
    glide->SetProperty("control_game", Variant(Ref<IWidget>(log)));
    return glide;
  }
  bool Running() {
    // The glide is looked up by its fixed name "glide". Once it is removed or marked dead, it no
    // longer counts as running.
    Ref<IWidget> glide = Board("scenario_group")->GetWidgets()->GetWidgetByName("glide");
    return glide && !glide->GetDead();
  }

  Ref<IGameScreenSlave> screen;
  // The log is made once per fixture and passed to each glide, wrapped as an IWidget, through
  // "control_game".
  Ref<TCommandLog> log = Create<TCommandLog>();
};

TEST_F(SatchelObjectsTest, ElementKeepsItsStructureAndShowsTheLookOfItsState) {
  Ref<IWidget> a = Board("elements/a");
  ASSERT_TRUE(Query<TZimbrokSatchelElement>(a));
  EXPECT_EQ(a->GetProperty("structure").ToString(), "row1=2\\row2=1");

  // "moving" keeps whatever look the element had; the other states pick their own.
  struct Step {
    const char* state;
    std::vector<bool> a_looks;  // normal, draging, placed
    std::vector<bool> b_looks;  // "b" has no "placed" look
  };
  // Both elements get the same state at each step. "b" shows nothing for "placed" because it has
  // no such child, and the unknown state "other" hides every look.
  const Step steps[] = {
      {"normal", {true, false, false}, {true, false, false}},
      {"draging", {false, true, false}, {false, true, false}},
      {"moving", {false, true, false}, {false, true, false}},
      {"placed", {false, false, true}, {false, false, false}},
      {"moving", {false, false, true}, {false, false, false}},
      {"normal", {true, false, false}, {true, false, false}},
      {"other", {false, false, false}, {false, false, false}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.state);
    for (const char* name : {"a", "b"}) {
      Board(std::string("elements/") + name)->SetProperty("state", Variant(step.state));
    }
    EXPECT_EQ(a->GetProperty("state").ToString(), step.state);
    EXPECT_EQ(Looks("a"), step.a_looks);
    EXPECT_EQ(Looks("b"), step.b_looks);
  }

  // The shape is saved with the element and survives a clone.
  Ref<IHierStorageRoot> doc = CreateHierStorage("widget");
  // Saved text is searched for the raw attribute. The "\\" in the C++ literal is a single
  // backslash in the XML.
  doc->SaveObject(a);
  std::string saved;
  doc->GetXmlText(saved);
  EXPECT_NE(saved.find("structure=\"row1=2\\row2=1\""), std::string::npos) << saved;
  Ref<INamedObject> copy = Query<TZimbrokSatchelElement>(a)->Clone();
  ASSERT_TRUE(Query<TZimbrokSatchelElement>(copy));
  EXPECT_EQ(Query<TZimbrokSatchelElement>(copy)->GetStructure(), "row1=2\\row2=1");
}

// The move goes from (100, 200) to (300, 50), which is dx 200 and dy -150, so the halfway point is
// (200, 125). The 2 px tolerance absorbs the 10 extra entry frames.
TEST_F(SatchelObjectsTest, MoveGlidesLinearlyReportsThenShowsPlaced) {
  Ref<IWidget> a = Board("elements/a");
  a->SetProperty("state", Variant("draging"));
  a->SetProperty("state", Variant("moving"));
  Glide("scenario_element_move", "a", nullptr);
  game->Frames(10);   // enter
  game->Frames(500);  // half of the default 1000 ms
  EXPECT_NEAR(a->GetAnchorLeft(), 100 + 200 * 0.5, 2.0);
  EXPECT_NEAR(a->GetAnchorTop(), 200 - 150 * 0.5, 2.0);
  EXPECT_EQ(Looks("a"), (std::vector<bool>{false, true, false}));
  // No report may arrive while the glide is still under way.
  EXPECT_TRUE(log->reports.empty());
  game->Frames(500);
  EXPECT_EQ(a->GetAnchorLeft(), 300);
  EXPECT_EQ(a->GetAnchorTop(), 50);
  // The extra frames let the scenario finish and die after it reaches the target.
  game->Frames(30);
  EXPECT_FALSE(Running());
  // The control hears of the end before the element is marked placed.
  EXPECT_EQ(log->reports, (std::vector<std::string>{"scenario_element_move/moving"}));
  EXPECT_EQ(a->GetProperty("state").ToString(), "placed");
  EXPECT_EQ(Looks("a"), (std::vector<bool>{false, false, true}));
}

// A reset glide ends at the same target but sends no report, and the element ends as "normal"
// instead of "placed".
TEST_F(SatchelObjectsTest, ResetGlidesBackSilentlyAndShowsNormal) {
  Ref<IWidget> b = Board("elements/b");
  b->SetProperty("state", Variant("draging"));
  b->SetProperty("state", Variant("moving"));
  Glide("scenario_reset_element", "b", nullptr);
  // At 990 frames the element has not yet reached x = 300 and is still "moving".
  game->Frames(990);
  EXPECT_NE(b->GetAnchorLeft(), 300);
  EXPECT_EQ(b->GetProperty("state").ToString(), "moving");
  game->Frames(60);
  EXPECT_EQ(b->GetAnchorLeft(), 300);
  EXPECT_EQ(b->GetAnchorTop(), 50);
  EXPECT_EQ(b->GetProperty("state").ToString(), "normal");
  EXPECT_EQ(Looks("b"), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(Running());
  EXPECT_TRUE(log->reports.empty());
}

TEST_F(SatchelObjectsTest, GlideTimings) {
  struct Case {
    const char* duration;     // null: none given
    int32_t still_moving_at;  // ms; below 0: never seen moving
    int32_t done_by;          // ms
  };
  // The default and empty durations take about 1000 ms, checked as moving at 950 and done by 1050.
  // "300" takes about 300. "0" and "-20" must end within 30 frames, so they are never checked
  // midway.
  const Case cases[] = {
      {nullptr, 950, 1050}, {"", 950, 1050}, {"300", 250, 350}, {"0", -1, 30}, {"-20", -1, 30}};
  for (const char* type : {"scenario_element_move", "scenario_reset_element"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + " duration " + (c.duration ? c.duration : "(none)"));
      Ref<IWidget> a = Board("elements/a");
      // Each case puts "a" back at (100, 200) in the "moving" state, so every case starts the same
      // way.
      a->SetAnchorLeft(100);
      a->SetAnchorTop(200);
      a->SetProperty("state", Variant("moving"));
      Glide(type, "a", c.duration);
      if (c.still_moving_at >= 0) {
        game->Frames(c.still_moving_at);
        EXPECT_GT(a->GetAnchorLeft(), 100);
        EXPECT_LT(a->GetAnchorLeft(), 300);
        EXPECT_TRUE(Running());
        game->Frames(c.done_by - c.still_moving_at);
      } else {
        game->Frames(c.done_by);
      }
      EXPECT_EQ(a->GetAnchorLeft(), 300);
      EXPECT_EQ(a->GetAnchorTop(), 50);
      EXPECT_FALSE(Running());
      // A finished move leaves "placed" and a reset leaves "normal". Either way the state is no
      // longer "moving".
      EXPECT_NE(a->GetProperty("state").ToString(), "moving");
      // Clearing the group leaves the next "glide" as the only one, so Running finds it and not a
      // leftover.
      Board("scenario_group")->GetWidgets()->Clear();
    }
  }
}

TEST_F(SatchelObjectsTest, MoveWithoutItsElementStillReports) {
  // The name "missing" resolves to no element. The glide must still finish and report, and "a"
  // must stay at x = 100.
  Glide("scenario_element_move", "missing", "100");
  // The log's element is dropped before any frame runs, so the report reads "(no element)".
  log->element.reset();
  game->Frames(200);
  EXPECT_FALSE(Running());
  EXPECT_EQ(log->reports, (std::vector<std::string>{"scenario_element_move/(no element)"}));
  EXPECT_EQ(Board("elements/a")->GetAnchorLeft(), 100);
}

}  // namespace
}  // namespace zk::test
