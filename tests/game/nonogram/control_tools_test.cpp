/*
 * Tests the nonogram tools selector by loading a window that holds the board's two tool pictures
 * beside a selector whose frame child stores a position for each tool. Commands with a tools_state
 * or active_tool parameter drive the selector. Each test then reads back its properties, the
 * frame's anchors and visibility, the pictures' enabled flags and the game cursor. The state must
 * turn active before a tool choice moves anything, and the order of commands within a test matters
 * because each one starts from the tool the last one left.
 */
#include "game/nonogram/control_tools.h"

#include <gtest/gtest.h>

#include <string>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "support/found.h"
#include "tests/game/common/control_test_util.h"

namespace zk {
namespace {

// A nonogram window: the board with its two tool pictures and the selector beside it.
const char kBoard[] = R"(
  <widget type="group_widget" name="control_game_nonogram" visible="yes"><widgets>
    <widget type="Control" name="image_select" visible="yes" width="40" height="40"/>
    <widget type="Control" name="image_hammer" visible="yes" anchor_left="50" width="40" height="40"/>
  </widgets></widget>)";
// Load replaces the %s placeholder with extra attributes; the frame's extraparams hold its
// position for the arrow (5, 6) and the hammer (55.5, 66), while its own anchors (1, 2) stand
// until a state arrives.
const char kSelector[] = R"(
  <widget type="ZimbrokControlTools" name="control_tools" visible="yes" %s><widgets>
    <widget type="group_widget" name="frame" visible="yes" anchor_left="1" anchor_top="2"
            extraparams="arrow_x=5\arrow_y=6\hammer_x=55.5\hammer_y=66"/>
  </widgets></widget>)";

class ControlToolsTest : public test::GameControlTest {
 protected:
  // The board's widgets come before the selector in one window; with empty attrs the placeholder
  // is simply removed, and a failed ASSERT_TRUE returns only from this helper, not from the test.
  void Load(const std::string& children, const std::string& attrs = "") {
    std::string selector = kSelector;
    selector.replace(selector.find("%s"), 2, attrs);
    screen->Load(Window(children + selector));
    tools = Query<TZimbrokControlTools>(screen->FindWidget("control_tools"));
    ASSERT_TRUE(tools);
    frame = screen->FindWidget("control_tools/frame");
  }
  // Without a parameter name the command carries null parameters, which the tests below treat as a
  // toggle for cmdActiveTool and as ignored for cmdToolsState.
  void Command(int32_t code, const char* name = nullptr, const char* value = nullptr) {
    if (!name) {
      tools->OnCommand(code, nullptr);
      return;
    }
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue(name, Variant(std::string(value)));
    tools->OnCommand(code, params.get());
  }
  std::string Tool() { return tools->GetProperty("active_tool").ToString(); }
  Ref<IWidget> Image(const char* name) {
    return screen->FindWidget(std::string("control_game_nonogram/") + name);
  }

  Ref<TZimbrokControlTools> tools;
  Ref<IWidget> frame;
};

// Before any tools_state the frame stays at its own anchor 1, the tool reads arrow and the cursor
// is still empty.
TEST_F(ControlToolsTest, InertUntilTheFirstState) {
  Load(kBoard);
  EXPECT_EQ(tools->GetProperty("tools_state").ToString(), "");
  EXPECT_EQ(Tool(), "arrow");
  EXPECT_EQ(frame->GetAnchorLeft(), 1.0);
  EXPECT_EQ(cursor_game->CurrentCursor(), "");
  Command(cmdToolsState);  // no parameters: ignored
  EXPECT_EQ(tools->GetProperty("tools_state").ToString(), "");
  EXPECT_EQ(cursor_game->CurrentCursor(), "");
}

// Sending active again resets the tool from hammer to arrow, moving the frame back to (5, 6) and
// enabling both pictures.
TEST_F(ControlToolsTest, ActiveStateRestartsFromTheArrow) {
  Load(kBoard);
  Command(cmdToolsState, "tools_state", "active");
  Command(cmdActiveTool, "active_tool", "hammer");
  EXPECT_EQ(Tool(), "hammer");
  EXPECT_EQ(frame->GetAnchorLeft(), 55.5);
  EXPECT_EQ(frame->GetAnchorTop(), 66.0);
  EXPECT_EQ(cursor_game->CurrentCursor(), "hammer");

  Command(cmdToolsState, "tools_state", "active");
  EXPECT_EQ(Tool(), "arrow");
  EXPECT_EQ(frame->GetAnchorLeft(), 5.0);
  EXPECT_EQ(frame->GetAnchorTop(), 6.0);
  EXPECT_TRUE(frame->GetVisible());
  EXPECT_TRUE(test::Found(Image("image_select"))->GetEnabled());
  EXPECT_TRUE(test::Found(Image("image_hammer"))->GetEnabled());
  EXPECT_EQ(cursor_game->CurrentCursor(), "arrow");
}

// Nonactive disables both pictures, hides the frame and sets the cursor to default, but the hammer
// and its frame position (55.5) are kept.
TEST_F(ControlToolsTest, NonactiveStateKeepsTheTool) {
  Load(kBoard);
  Command(cmdToolsState, "tools_state", "active");
  Command(cmdActiveTool, "active_tool", "hammer");
  Command(cmdToolsState, "tools_state", "nonactive");
  EXPECT_FALSE(test::Found(Image("image_select"))->GetEnabled());
  EXPECT_FALSE(test::Found(Image("image_hammer"))->GetEnabled());
  EXPECT_FALSE(frame->GetVisible());
  EXPECT_EQ(cursor_game->CurrentCursor(), "default");
  EXPECT_EQ(Tool(), "hammer");
  EXPECT_EQ(frame->GetAnchorLeft(), 55.5);
  // Any text is kept as it came, and every text but "active" switches the selector off.
  Command(cmdToolsState, "tools_state", "Active ");
  EXPECT_EQ(tools->GetProperty("tools_state").ToString(), "Active ");
  EXPECT_FALSE(frame->GetVisible());
}

TEST_F(ControlToolsTest, ChoosingAndToggling) {
  Load(kBoard);
  Command(cmdToolsState, "tools_state", "active");
  // The cases run in order on one selector: toggle gives hammer, toggle again gives arrow, then
  // "hammer" is taken, while "pencil" and "" leave the hammer in place, and "arrow" switches back.
  struct Case {
    const char* value;  // null: a command without parameters
    const char* tool;
    const char* cursor;
  } cases[] = {
      {nullptr, "hammer", "hammer"},  {nullptr, "arrow", "arrow"}, {"hammer", "hammer", "hammer"},
      {"pencil", "hammer", "hammer"}, {"", "hammer", "hammer"},    {"arrow", "arrow", "arrow"},
  };
  for (const Case& c : cases) {
    if (c.value) {
      Command(cmdActiveTool, "active_tool", c.value);
    } else {
      Command(cmdActiveTool);
    }
    // The streamed text labels a failure with the value sent, or with toggle for a command without
    // parameters.
    EXPECT_EQ(Tool(), c.tool) << (c.value ? c.value : "toggle");
    EXPECT_EQ(cursor_game->CurrentCursor(), c.cursor) << (c.value ? c.value : "toggle");
  }
}

// With image_select hidden, neither a toggle nor an explicit choice of arrow leaves the hammer,
// yet cmdSelectArrow still forces the arrow, its frame position and its cursor.
TEST_F(ControlToolsTest, HiddenPictureBlocksChoiceButNotTheArrowCommand) {
  Load(kBoard);
  Command(cmdToolsState, "tools_state", "active");
  Command(cmdActiveTool, "active_tool", "hammer");
  test::Found(Image("image_select"))->SetVisible(false);
  Command(cmdActiveTool);
  Command(cmdActiveTool, "active_tool", "arrow");
  EXPECT_EQ(Tool(), "hammer");
  EXPECT_EQ(frame->GetAnchorLeft(), 55.5);

  Command(cmdSelectArrow);
  EXPECT_EQ(Tool(), "arrow");
  EXPECT_EQ(frame->GetAnchorLeft(), 5.0);
  EXPECT_EQ(cursor_game->CurrentCursor(), "arrow");
}

TEST_F(ControlToolsTest, PicturesFromOwnPathsWhenTheBoardHasNone) {
  // The tutorial's layout: the pictures live in another control, named by the selector.
  Load(R"(<widget type="group_widget" name="control_tutorial" visible="yes"><widgets>
            <widget type="Control" name="image_select" visible="yes"/>
            <widget type="Control" name="image_hammer" visible="yes"/>
          </widgets></widget>)",
       R"(extraparams="arrow=control_tutorial/image_select\hammer=control_tutorial/image_hammer")");
  // SameObject checks that the pictures found through the arrow= and hammer= paths are the very
  // widgets under control_tutorial.
  ASSERT_TRUE(tools->GetArrowImage());
  EXPECT_TRUE(SameObject(tools->GetArrowImage().get(),
                         screen->FindWidget("control_tutorial/image_select").get()));
  EXPECT_TRUE(SameObject(tools->GetHammerImage().get(),
                         screen->FindWidget("control_tutorial/image_hammer").get()));
  Command(cmdToolsState, "tools_state", "active");
  Command(cmdActiveTool);
  EXPECT_EQ(Tool(), "hammer");
}

// A bare selector with no frame and no pictures: the toggle has nothing to pick, but
// cmdSelectArrow and the state changes still set the cursor.
TEST_F(ControlToolsTest, MissingPicturesAndFrameAreHarmless) {
  screen->Load(
      Window(R"(<widget type="ZimbrokControlTools" name="control_tools" visible="yes"/>)"));
  tools = Query<TZimbrokControlTools>(screen->FindWidget("control_tools"));
  ASSERT_TRUE(tools);
  Command(cmdToolsState, "tools_state", "active");
  Command(cmdActiveTool);  // no pictures: nothing to choose from
  EXPECT_EQ(Tool(), "arrow");
  Command(cmdSelectArrow);
  EXPECT_EQ(cursor_game->CurrentCursor(), "arrow");
  Command(cmdToolsState, "tools_state", "nonactive");
  EXPECT_EQ(cursor_game->CurrentCursor(), "default");
}

}  // namespace
}  // namespace zk
