/*
 * Checks the sequence transition effect widget, which hides its children at load and then, from
 * its clock, shows one of them in index order. It cycles when extraparams holds cycle=yes, and it
 * passes its "surface1" and "surface2" to each child as the child appears. Sequence builds such a
 * widget with a number of 4 by 4 test boxes. The fixture's Attach loads and attaches it, Shown
 * lists the indexes of the visible children, and TearDown releases whatever widget_ still holds.
 */
#include "widgets/effects/transition_effect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/found.h"
#include "widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;

// Children are named c0, c1 and so on, in order.
std::string Sequence(const std::string& attrs, int children = 4) {
  std::string xml = R"(<widget type="sequience_transition_effect" name="t" visible="yes" )" +
                    attrs + "><widgets>";
  for (int i = 0; i < children; ++i) {
    xml += R"(<widget type="test_box" name="c)" + std::to_string(i) +
           R"(" visible="yes" width="4" height="4"/>)";
  }
  return xml + "</widgets></widget>";
}

class TransitionEffectTest : public test::WidgetTest {
 protected:
  Ref<TSequienceTransitionEffectWdiget> Attach(const std::string& xml) {
    widget_ = LoadWidget<TSequienceTransitionEffectWdiget>(xml);
    EXPECT_TRUE(widget_);
    screen_->Attach(Ref<IWidget>(widget_));
    return widget_;
  }
  void TearDown() override {
    if (widget_) {
      widget_->ClearOwner();
      widget_->ReleaseReferences();
    }
    test::WidgetTest::TearDown();
  }
  // The indexes of the visible children.
  std::vector<int> Shown() {
    std::vector<int> shown;
    Ref<IWidgetCollection> children = widget_->GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i) {
      if (test::Found(children->GetWidgetByIndex(i))->GetVisible()) shown.push_back(i);
    }
    return shown;
  }

  Ref<TRecordingOwner> screen_ = Create<TRecordingOwner>();
  Ref<TSequienceTransitionEffectWdiget> widget_;
};

TEST_F(TransitionEffectTest, ChildrenFollowTheClockWithHalvesToEven) {
  struct Step {
    int32_t time;
    std::vector<int> plain;
    std::vector<int> cycled;
  };
  // With 1000 ms and 4 children, each child gets 250 ms, and the index is time / 250 rounded with
  // halves to even. 125 gives 0.5, so 0; 375 gives 1.5, so 2; 625 gives 2.5, so 2. 875 gives 3.5,
  // so 4, which is past the end and shows nothing, or child 0 when cycling. 1126 gives 4.504, so
  // 5, which is child 1 when cycling.
  const std::vector<Step> steps = {
      {0, {0}, {0}},   {125, {0}, {0}}, {126, {1}, {1}}, {374, {1}, {1}},
      {375, {2}, {2}}, {625, {2}, {2}}, {626, {3}, {3}}, {874, {3}, {3}},
      {875, {}, {0}},  {1000, {}, {0}}, {1126, {}, {1}},
  };
  for (const bool cycle : {false, true}) {
    SCOPED_TRACE(cycle ? "cycle" : "once");
    Attach(Sequence(std::string(R"(durationtime="1000")") +
                    (cycle ? R"( extraparams="cycle=yes")" : "")));
    EXPECT_TRUE(Shown().empty());  // loading hides every child
    EXPECT_EQ(widget_->GetCurrentIndex(), -1);
    int32_t now = 0;
    for (const Step& step : steps) {
      // Frames advance by the gap to the next step, so the clock equals step.time.
      screen_->Frame(step.time - now);
      now = step.time;
      EXPECT_EQ(Shown(), cycle ? step.cycled : step.plain) << "t=" << step.time;
    }
    // Hidden children are paused, the shown one runs.
    Ref<IWidgetCollection> children = widget_->GetWidgets();
    for (int i = 0; i < children->GetCount(); ++i) {
      Ref<IWidget> child = test::Found(children->GetWidgetByIndex(i));
      EXPECT_EQ(child->GetPaused(), !child->GetVisible()) << i;
    }
    // Released here so the next loop pass can attach a fresh widget.
    widget_->ClearOwner();
    widget_->ReleaseReferences();
    widget_.reset();
  }
}

TEST_F(TransitionEffectTest, NoDurationOrAnotherCycleTextShowsNothingAfterTheEnd) {
  // With no duration, no child is shown after the first frames.
  Attach(Sequence(R"(durationtime="0")"));
  screen_->Frame(0);
  screen_->Frame(500);
  EXPECT_TRUE(Shown().empty());
  widget_->ClearOwner();
  widget_->ReleaseReferences();

  // With cycle=YES the sequence ends like a plain run: at 100 ms, its duration, nothing is shown.
  Attach(Sequence(R"(durationtime="100" extraparams="cycle=YES")"));
  screen_->Frame(100);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TransitionEffectTest, EachChildReceivesTheSurfacesAsItAppears) {
  // The first child is a surface widget that takes "surface2" through an alias; the second
  // knows neither name and is shown all the same.
  Attach(R"(<widget type="sequience_transition_effect" visible="yes" durationtime="100"><widgets>
      <widget type="surface_widget" name="after" visible="yes" aliases="\surface2=surface"/>
      <widget type="test_box" name="box" width="2" height="2"/>
    </widgets></widget>)");
  Ref<TSurface> before = Create<TSurface>();
  Ref<TSurface> after = Create<TSurface>();
  after->SetSize(7, 3);
  widget_->SetProperty("surface1", Variant(Ref<IInterface>(before)));
  widget_->SetProperty("surface2", Variant(Ref<IInterface>(after)));
  // The duration given as text is read as the number 200.
  widget_->SetProperty("durationtime", Variant("200"));
  EXPECT_EQ(widget_->GetProperty("durationtime").ToInt(), 200);
  EXPECT_TRUE(widget_->GetProperty("surface1").ToInterface() == Ref<IInterface>(before));

  // The first frame shows child 0, which takes surface2 through its alias and sizes itself to that
  // surface's width of 7.
  screen_->Frame(0);
  Ref<IWidget> first = test::Found(widget_->FindWidget("after"));
  EXPECT_TRUE(first->GetProperty("surface").ToInterface() == Ref<IInterface>(after));
  EXPECT_EQ(first->GetWidth(), 7);
  // With 200 ms over two children each gets 100 ms, so at 100 ms the index is 1 and the box is
  // shown.
  screen_->Frame(100);
  EXPECT_EQ(Shown(), (std::vector<int>{1}));

  // A value that holds no surface leaves none; one that is no interface is ignored.
  widget_->SetProperty("surface1", Variant("text"));
  EXPECT_TRUE(widget_->GetSurface1() == Ref<ISurface>(before));
  widget_->SetProperty("surface1", Variant(Ref<IInterface>(screen_->engine)));
  EXPECT_FALSE(widget_->GetSurface1());
}

TEST_F(TransitionEffectTest, StoredFormAndSampleTransition) {
  Attach(Sequence(R"(durationtime="750")", 2));
  const std::string saved = test::SavedXml(Ref<IInterface>(widget_));
  EXPECT_NE(saved.find(R"(durationtime="750")"), std::string::npos) << saved;
  widget_->ClearOwner();
  widget_->ReleaseReferences();

  // The sample game's blink between the picture before and the picture after.
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/data/widgets/effects.xml");
  std::stringstream text;
  text << in.rdbuf();
  Ref<IHierStorage> doc = LoadHierStorageFromText(text.str());
  ASSERT_TRUE(doc);
  Ref<IHierStorage> node;
  // If several nodes are named transition_blink, the last one wins.
  for (int i = 0; i < doc->GetChildCount("widget"); ++i) {
    Ref<IHierStorage> n = doc->GetChild("widget", i);
    if (ReadStringAttr(n.get(), "name") == "transition_blink") node = n;
  }
  ASSERT_TRUE(node);
  widget_ = Query<TSequienceTransitionEffectWdiget>(CreateAndLoadObject(node.get()));
  ASSERT_TRUE(widget_);
  screen_->Attach(Ref<IWidget>(widget_));
  Ref<TSurface> before = Create<TSurface>();
  before->SetSize(5, 5);
  Ref<TSurface> after = Create<TSurface>();
  after->SetSize(6, 6);
  widget_->SetProperty("surface1", Variant(Ref<IInterface>(before)));
  widget_->SetProperty("surface2", Variant(Ref<IInterface>(after)));
  // Every half duration, the widget's width switches between the before surface (5) and the after
  // surface (6), starting from before at time 0.
  const int32_t half = widget_->GetDurationTime() / 2;
  screen_->Frame(0);
  for (const int32_t width : {5, 6, 5, 6}) {
    EXPECT_EQ(widget_->GetRect().Width(), width) << widget_->GetCurrentTime();
    screen_->Frame(half);
  }
}

}  // namespace
}  // namespace zk
