/*
 * Tests the cell widget created from markup by its type name. Its "state" property chooses which
 * of the closed, full and empty looks is visible. Attaching the cell to a parent sets the state to
 * "closed" but refreshes no look. "highlight" reaches the closed look only while the cell is
 * closed. The final animation's length and start time come from its child.
 */
#include "game/nonogram/zimbrok_cell.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "support/found.h"
#include "support/registered_classes.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

// A cell template as the data gives it: three looks, hidden or shown as the template says, and
// a final animation.
const char* const kCellTemplate = R"(
<widget type="ZimbrokCell" name="cell0_0" visible="yes" width="20" height="20">
  <widgets>
    <widget type="group_widget" name="closed" visible="no" extraparams="highlight=no"/>
    <widget type="group_widget" name="full" visible="yes"/>
    <widget type="group_widget" name="empty" visible="yes"/>
    <widget type="animation_widget" name="final_animation" visible="no" animationtime="750"/>
  </widgets>
</widget>)";

// Classes are registered before each test and the registry is cleared after it.
class ZimbrokCellTest : public ::testing::Test {
 protected:
  void SetUp() override { test::RegisterAllClasses(); }
  void TearDown() override { ClearObjectRegistry(); }

  // Returns null if the created object is not a widget.
  static Ref<IWidget> LoadCell(const std::string& xml) {
    Ref<IHierStorage> node = LoadHierStorageFromText(xml);
    return Query<IWidget>(CreateAndLoadObject(node.get()));
  }
  // Attaches the cell to a parent group, as the control's "cells" group holds it.
  void Attach(const Ref<IWidget>& cell) { cell->SetOwner(parent_.get()); }

  static bool Visible(const Ref<IWidget>& cell, const char* child) {
    return test::Found(cell->FindWidget(child))->GetVisible();
  }
  // Joins the visible looks with "+" in the fixed order closed, full, empty; full and empty
  // visible give "full+empty", and none visible gives "".
  static std::string Looks(const Ref<IWidget>& cell) {
    std::string looks;
    for (const char* child : {"closed", "full", "empty"})
      if (Visible(cell, child)) looks += std::string(looks.empty() ? "" : "+") + child;
    return looks;
  }

  // Stands in for the control's "cells" group; each test calls ClearOwner on its cell before
  // ending.
  Ref<TVisualGroupWidget> parent_ = Create<TVisualGroupWidget>();
};

TEST_F(ZimbrokCellTest, IsCreatedByItsTypeName) {
  Ref<IWidget> cell = LoadCell(kCellTemplate);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(dynamic_cast<TZimbrokCell*>(cell.get()));
  // The state stays empty until it is written or the cell is attached.
  EXPECT_EQ(cell->GetProperty("state").ToString(), "");
}

TEST_F(ZimbrokCellTest, StateWrittenBeforeAttachingShowsTheClosedLook) {
  Ref<IWidget> cell = LoadCell(kCellTemplate);
  cell->SetProperty("state", Variant("closed"));
  EXPECT_EQ(Looks(cell), "closed");
  Attach(cell);
  EXPECT_EQ(cell->GetProperty("state").ToString(), "closed");
  EXPECT_EQ(Looks(cell), "closed");
  cell->ClearOwner();
}

// The template shows full and empty and hides closed; attaching changes only the state.
TEST_F(ZimbrokCellTest, AttachingAloneKeepsTheTemplateLooks) {
  Ref<IWidget> cell = LoadCell(kCellTemplate);
  Attach(cell);
  EXPECT_EQ(cell->GetProperty("state").ToString(), "closed");
  EXPECT_EQ(Looks(cell), "full+empty");
  // The state is already "closed", so writing it refreshes nothing.
  cell->SetProperty("state", Variant("closed"));
  EXPECT_EQ(Looks(cell), "full+empty");
  cell->ClearOwner();
}

// Switching to "full" resets the full look's clock from 500 to 0, but writing "full" again keeps
// 120. An unknown state hides all three looks yet is stored as given.
TEST_F(ZimbrokCellTest, EachStateShowsItsLookAndTheFullLookPlaysFromItsStart) {
  Ref<IWidget> cell = LoadCell(kCellTemplate);
  Attach(cell);
  Ref<IWidget> full = test::Found(cell->FindWidget("full"));
  full->SetProperty("currenttime", Variant(int32_t{500}));
  cell->SetProperty("state", Variant("full"));
  EXPECT_EQ(Looks(cell), "full");
  EXPECT_EQ(full->GetProperty("currenttime").ToInt(), 0);
  // The same state again does not restart it.
  full->Update(120);
  cell->SetProperty("state", Variant("full"));
  EXPECT_EQ(full->GetProperty("currenttime").ToInt(), 120);

  cell->SetProperty("state", Variant("empty"));
  EXPECT_EQ(Looks(cell), "empty");
  cell->SetProperty("state", Variant("broken"));
  EXPECT_EQ(Looks(cell), "");
  EXPECT_EQ(cell->GetProperty("state").ToString(), "broken");
  cell->ClearOwner();
}

// Only the text "yes" turns the highlight on: a boolean true and "YES" both turn it off. The full
// and empty rows leave the last value, true, in place.
TEST_F(ZimbrokCellTest, HighlightReachesTheClosedLookOnlyWhileClosed) {
  Ref<IWidget> cell = LoadCell(kCellTemplate);
  cell->SetProperty("state", Variant("closed"));
  Attach(cell);
  Ref<IWidget> closed = test::Found(cell->FindWidget("closed"));
  struct Step {
    const char* state;
    Variant value;
    Variant expected;  // the closed look's "highlight" afterwards
  };
  const Step steps[] = {
      {"closed", Variant("yes"), Variant(true)},
      {"closed", Variant("no"), Variant(false)},
      {"closed", Variant("yes"), Variant(true)},
      {"closed", Variant(true), Variant(false)},
      {"closed", Variant("YES"), Variant(false)},
      {"closed", Variant("yes"), Variant(true)},
      // Opened cells ignore the highlight.
      {"full", Variant("no"), Variant(true)},
      {"empty", Variant("no"), Variant(true)},
  };
  for (const Step& step : steps) {
    cell->SetProperty("state", Variant(step.state));
    cell->SetProperty("highlight", step.value);
    EXPECT_EQ(closed->GetProperty("highlight"), step.expected)
        << step.state << " " << step.value.ToString();
  }
  cell->ClearOwner();
}

// The length 750 comes from the child's "animationtime". Playing with -200 shows the child and
// sets its clock to -200 even after it has run 300 ms.
TEST_F(ZimbrokCellTest, FinalAnimation) {
  Ref<IWidget> cell = LoadCell(kCellTemplate);
  Attach(cell);
  EXPECT_EQ(cell->GetProperty("final_animation_duration").ToInt(), 750);
  Ref<IWidget> animation = test::Found(cell->FindWidget("final_animation"));
  animation->Update(300);
  cell->SetProperty("play_final_animation", Variant(int32_t{-200}));
  EXPECT_TRUE(animation->GetVisible());
  EXPECT_EQ(animation->GetProperty("currenttime").ToInt(), -200);
  cell->ClearOwner();

  // Without the child there is no length and nothing to play.
  Ref<IWidget> bare = LoadCell(R"(<widget type="ZimbrokCell" name="c">
      <widgets><widget type="group_widget" name="closed" visible="yes"/></widgets></widget>)");
  // A cell with no animation child reports a length of 0, and playing does nothing; writing "full"
  // still hides its closed look.
  EXPECT_EQ(bare->GetProperty("final_animation_duration"), Variant(int32_t{0}));
  bare->SetProperty("play_final_animation", Variant(int32_t{0}));
  bare->SetProperty("state", Variant("full"));
  EXPECT_FALSE(Visible(bare, "closed"));
}

}  // namespace
}  // namespace zk
