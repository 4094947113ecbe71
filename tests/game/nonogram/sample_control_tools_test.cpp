// The sample tools selector, loaded from the data the way a nonogram screen names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "game/common/game_commands.h"
#include "game/nonogram/control_tools.h"
#include "support/found.h"
#include "support/image_files.h"
#include "tests/game/common/control_test_util.h"

namespace zk {
namespace {

// Moves the working directory to the source tree so the relative "_outstorage" file path resolves.
// File lookup and the storage cache are reset after the change so nothing found from the old
// directory is reused.
class SampleControlToolsTest : public test::GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(test::SourceDir());
    ResetFileLookup();
    ClearStorageCache();
  }
  // Undoes SetUp in reverse order: the caches are cleared before the old directory is restored.
  void TearDown() override {
    ClearStorageCache();
    ResetFileLookup();
    std::filesystem::current_path(old_cwd_);
    GameControlTest::TearDown();
  }
  std::filesystem::path old_cwd_;
};

// The pictures stand in the nonogram group; the tools widget loads the rest of itself from the
// data file.
TEST_F(SampleControlToolsTest, FrameFollowsTheToolPictures) {
  screen->Load(Window(R"(
    <widget type="group_widget" name="control_game_nonogram" visible="yes" mousestop="yes"><widgets>
      <widget type="Control" name="image_select" visible="yes" anchor_left="690" anchor_top="200" width="64" height="64"/>
      <widget type="Control" name="image_hammer" visible="yes" anchor_left="690" anchor_top="270" width="64" height="64"/>
    </widgets></widget>
    <widget type="ZimbrokControlTools" name="control_tools" _outstorage="file=data/widgets/control_tools.xml"/>)"));
  Ref<IWidget> tools = screen->FindWidget("control_tools");
  ASSERT_TRUE(tools);
  Ref<IWidget> frame = screen->FindWidget("control_tools/frame");
  ASSERT_TRUE(frame);
  // The frame stays hidden until a "tools_state" of "active" arrives.
  EXPECT_FALSE(frame->GetVisible());

  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("tools_state", Variant("active"));
  tools->OnCommand(cmdToolsState, params.get());
  EXPECT_TRUE(frame->GetVisible());
  struct Case {
    const char* tool;
    const char* picture;
  } cases[] = {{"hammer", "image_hammer"}, {"arrow", "image_select"}};
  // Each chosen tool becomes both the "active_tool" property and the cursor name.
  for (const Case& c : cases) {
    Ref<IParamCollection> choice = CreateParamCollection();
    choice->SetValue("active_tool", Variant(c.tool));
    tools->OnCommand(cmdActiveTool, choice.get());
    EXPECT_EQ(tools->GetProperty("active_tool").ToString(), c.tool);
    EXPECT_EQ(cursor_game->CurrentCursor(), c.tool);
    // The frame's 4-pixel border stands round the 64 x 64 picture.
    Ref<IWidget> picture =
        test::Found(screen->FindWidget(std::string("control_game_nonogram/") + c.picture));
    // For example, hammer's picture at (690, 270) puts the frame at (686, 266), and arrow's
    // picture at (690, 200) puts it at (686, 196).
    EXPECT_EQ(frame->GetAnchorLeft() + 4, picture->GetAnchorLeft()) << c.tool;
    EXPECT_EQ(frame->GetAnchorTop() + 4, picture->GetAnchorTop()) << c.tool;
  }
}

}  // namespace
}  // namespace zk
