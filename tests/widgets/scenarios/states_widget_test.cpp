/*
 * Checks a states widget loaded from XML with three test-box children: only the child whose index
 * equals the "state" property is shown, whatever visibility the children declare in data. The
 * fixture keeps the loaded widget in states_ and a recording owner in screen_. Each test assigns
 * states_ itself, and TearDown detaches and releases it only when it was set.
 */
#include "widgets/scenarios/states_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/found.h"
#include "widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;

class StatesWidgetTest : public test::WidgetTest {
 protected:
  void TearDown() override {
    if (states_) {
      states_->ClearOwner();
      states_->ReleaseReferences();
    }
    test::WidgetTest::TearDown();
  }
  // Indices of the visible children, in order; with state 1 this is {1} even though c0 and c2
  // declare visible="yes".
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (int i = 0; i < states_->GetWidgets()->GetCount(); ++i) {
      if (test::Found(states_->GetWidgets()->GetWidgetByIndex(i))->GetVisible()) shown.push_back(i);
    }
    return shown;
  }
  Ref<IWidget> Child(int i) { return states_->GetWidgets()->GetWidgetByIndex(i); }

  Ref<TRecordingOwner> screen_ = Create<TRecordingOwner>();
  Ref<TStatesWdiget> states_;
};

constexpr const char* kStates = R"(
  <widget type="states_widget" name="s" visible="yes" state="1">
    <widgets>
      <widget type="test_box" name="c0" visible="yes" width="2" height="2"/>
      <widget type="test_box" name="c1" width="2" height="2"/>
      <widget type="test_box" name="c2" visible="yes" width="2" height="2"/>
    </widgets>
  </widget>)";

TEST_F(StatesWidgetTest, ShowsTheChildItsStateNames) {
  states_ = LoadWidget<TStatesWdiget>(kStates);
  ASSERT_TRUE(states_);
  screen_->Attach(Ref<IWidget>(states_));
  EXPECT_EQ(Shown(), (std::vector<int>{1}));
  EXPECT_EQ(states_->GetProperty("states_count").ToInt(), 3);
  EXPECT_EQ(states_->GetProperty("state").ToInt(), 1);

  // The frame advances the clock by 40, and hidden child 2 still reads 40; switching to it resets
  // its time to 0.
  screen_->Frame(40);
  EXPECT_EQ(test::Found(Child(2))->GetProperty("currenttime").ToInt(), 40);
  states_->SetProperty("state", Variant("2"));
  EXPECT_EQ(Shown(), (std::vector<int>{2}));
  EXPECT_EQ(test::Found(Child(2))->GetProperty("currenttime").ToInt(), 0);  // restarted

  // Out of range for three children: every child is hidden, yet the number is kept as the state.
  states_->SetProperty("state", Variant(int32_t{5}));  // no such child
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(states_->GetProperty("state").ToInt(), 5);
  states_->SetProperty("state", Variant("two"));  // no number: nothing changes
  EXPECT_EQ(states_->GetProperty("state").ToInt(), 5);
  states_->SetProperty("state", Variant(int32_t{0}));
  EXPECT_EQ(Shown(), (std::vector<int>{0}));
}

TEST_F(StatesWidgetTest, StoredFormWritesTheStateUnlessNone) {
  states_ = LoadWidget<TStatesWdiget>(kStates);
  std::string saved = test::SavedXml(Ref<IInterface>(states_));
  EXPECT_NE(saved.find(R"(state="1")"), std::string::npos) << saved;
  // -1 hides every child and drops the attribute on save; loading that saved form gives -1 again,
  // with all three children.
  states_->SetProperty("state", Variant(int32_t{-1}));
  EXPECT_TRUE(Shown().empty());
  saved = test::SavedXml(Ref<IInterface>(states_));
  EXPECT_EQ(saved.find("state="), std::string::npos) << saved;
  Ref<TStatesWdiget> none = LoadWidget<TStatesWdiget>(saved);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetState(), -1);
  EXPECT_EQ(none->GetWidgets()->GetCount(), 3);
  none->ReleaseReferences();
}

}  // namespace
}  // namespace zk
