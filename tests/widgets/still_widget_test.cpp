// Which widgets tell that time passing changes nothing of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

// A function of time that drives the transparency level from the clock.
const char* const kFadeFunction = R"(<function_widget type="function_linear_segment">
  <paramspace><paramdefs>
    <paramdef name="level" col="0" row="0" static="yes" outname="transparentlevel"/>
    <paramdef name="from" col="1" row="0" static="yes" value="0"/>
    <paramdef name="to" col="1" row="1" static="yes" value="255"/>
    <paramdef name="time" col="1" row="2" static="yes" outname="currenttime"/>
    <paramdef name="duration" col="1" row="3" static="yes" value="300"/>
  </paramdefs></paramspace>
</function_widget>)";

// A function of time that shows the widget fully from its clock's time 500 on.
const char* const kSwitchFunction = R"(<function_widget type="function_switch">
  <paramspace><paramdefs>
    <paramdef name="level" col="0" row="0" static="yes" outname="transparentlevel"/>
    <paramdef name="time" col="1" row="0" static="yes" outname="currenttime"/>
    <paramdef name="wait" col="1" row="1" static="yes" value="500"/>
    <paramdef name="before" col="1" row="2" static="yes" value="96"/>
    <paramdef name="at" col="1" row="3" static="yes" value="255"/>
    <paramdef name="after" col="1" row="4" static="yes" value="255"/>
  </paramdefs></paramspace>
</function_widget>)";

// Each case loads one widget, attaches it to its own recording owner, runs one frame of 10 and
// compares IsStill with the expected answer. A switch loaded with currenttime 600 is already past
// its wait of 500, so it is still; one starting at 0 has only reached 10 after the frame.
TEST_F(WidgetTest, StillWidgetsAreThoseWhoseUpdatesActOnNothing) {
  const std::string fading =
      std::string(R"(<widget type="image_widget" name="i" width="4" height="4">)") + kFadeFunction +
      "</widget>";
  // what names the case in the trace; still is the expected IsStill answer after one frame.
  struct Case {
    const char* what;
    std::string xml;
    bool still;
  } cases[] = {
      {"image", R"(<widget type="image_widget" name="i" width="4" height="4"/>)", true},
      {"text", R"(<widget type="text_widget" name="t" width="40" height="10" text="hi"/>)", true},
      {"rectangle", R"(<widget type="rect_widget" name="r" width="4" height="4"/>)", true},
      {"surface", R"(<widget type="surface_widget" name="s"/>)", true},
      {"image with a life time", R"(<widget type="image_widget" name="i" timetolive="500"/>)",
       false},
      {"image with a function of time", fading, false},
      {"image whose switch waits for its clock",
       std::string(R"(<widget type="image_widget" name="i">)") + kSwitchFunction + "</widget>",
       false},
      {"image whose switch has switched",
       std::string(R"(<widget type="image_widget" name="i" currenttime="600">)") + kSwitchFunction +
           "</widget>",
       true},
      // Subclasses answer for themselves; these do not, so they move.
      {"animation", R"(<widget type="animation_widget" name="a" width="4" height="4"/>)", false},
      {"test box", R"(<widget type="test_box" name="b"/>)", false},
      {"group of still widgets", R"(<widget type="group_widget" name="g"><widgets>
         <widget type="image_widget" name="i"/><widget type="text_widget" name="t"/>
       </widgets></widget>)",
       true},
      {"group holding something moving", R"(<widget type="group_widget" name="g"><widgets>
         <widget type="image_widget" name="i"/>
         <widget type="group_widget" name="inner"><widgets>
           <widget type="animation_widget" name="a"/>
         </widgets></widget>
       </widgets></widget>)",
       false},
      {"group whose moving child is paused", R"(<widget type="group_widget" name="g"><widgets>
         <widget type="animation_widget" name="a" paused="yes"/>
       </widgets></widget>)",
       true},
      {"window", R"(<widget type="appearance_effect_widget" name="w"><widgets>
         <widget type="image_widget" name="i"/>
       </widgets></widget>)",
       true},
      {"window holding something moving", R"(<widget type="appearance_effect_widget" name="w">
         <widgets><widget type="animation_widget" name="a"/></widgets></widget>)",
       false},
  };
  // SCOPED_TRACE adds the case's what text to any failure inside the iteration, so a failing case
  // can be told apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IWidget> widget = LoadWidget(c.xml);
    ASSERT_TRUE(widget);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(widget);
    // One update runs first, so clocks and functions of time have acted once before the widget is
    // asked.
    screen->Frame(10);
    EXPECT_EQ(widget->IsStill(), c.still);
    widget->ClearOwner();
    // ClearOwner detaches the widget from this iteration's owner before the loaded tree's
    // references are released through IPersistObject2.
    Query<IPersistObject2>(widget)->ReleaseReferences();
  }
}

// A switch on the clock tells when it will switch, so the frames before it can be skipped;
// after it the widget is still. Through a group, whose children's times count too.
TEST_F(WidgetTest, AWidgetWhoseSwitchWaitsForItsClockIsStillUntilThen) {
  // The switch function hangs on the group itself, not on its image child.
  Ref<IWidget> group =
      LoadWidget(std::string(R"(<widget type="group_widget" name="g">)") + kSwitchFunction +
                 R"(<widgets><widget type="image_widget" name="i"/></widgets>
                                  </widget>)");
  ASSERT_TRUE(group);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(group);
  screen->Frame(10);
  // After a frame of 10 the switch waits 500 - 10 = 490 more, and the level is still its before
  // value of 96.
  EXPECT_EQ(group->StillFor(), 490);
  EXPECT_EQ(group->GetProperty("transparentlevel").ToInt(), 96);
  // 489 more brings the clock to 499, leaving one unit.
  screen->Frame(489);
  EXPECT_EQ(group->StillFor(), 1);
  // At 500 the level takes the at value of 255; nothing changes after that, so the group reports
  // kStillForever.
  screen->Frame(1);
  EXPECT_EQ(group->GetProperty("transparentlevel").ToInt(), 255);
  EXPECT_EQ(group->StillFor(), kStillForever);
  EXPECT_TRUE(group->IsStill());
  group->ClearOwner();
  Query<IPersistObject2>(group)->ReleaseReferences();
}

// A group that found its children still by their clocks alone keeps that finding; any change
// that can end their stillness, however deep in the tree, makes it ask them again. (The widgets
// a change brings are made before the finding.)
TEST_F(WidgetTest, AGroupAsksItsChildrenAgainAfterEachChangeThatCanEndTheirStillness) {
  // Every widget in this tree is of a kind the first test finds still, so the root starts out
  // still forever.
  const std::string tree = R"(<widget type="group_widget" name="root" visible="yes"><widgets>
      <widget type="rect_widget" name="a" width="4" height="4"/>
      <widget type="group_widget" name="inner" visible="yes"><widgets>
        <widget type="image_widget" name="b" width="4" height="4"/>
        <widget type="text_widget" name="t" width="40" height="10" text="hi"/>
      </widgets></widget>
    </widgets></widget>)";
  // Widgets a change may bring in: fading lends its fade function to the text, box is a test_box,
  // which the first test finds not still, and moving_group holds one and takes the name of the
  // group it replaces.
  struct TMade {
    Ref<TAbstractWidget> fading;
    Ref<IWidget> box;
    Ref<IWidget> moving_group;
  };
  // change gets the loaded tree and the premade widgets and makes one change somewhere in the
  // tree.
  struct Case {
    const char* what;
    std::function<void(IWidget& root, TMade& made)> change;
  } cases[] = {
      {"a life time given deep down",
       [](IWidget& root, TMade&) {
         // The path "inner/b" reaches the image one group below the root.
         root.FindWidget("inner/b")->SetProperty("timetolive", Variant(500));
       }},
      {"a life time given at the top",
       [](IWidget& root, TMade&) { root.FindWidget("a")->SetProperty("timetolive", Variant(500)); }},
      {"a function of time given deep down",
       [](IWidget& root, TMade& made) {
         // The text is given the fading image's function widget, which drives transparentlevel
         // from currenttime over a duration of 300.
         Query<TAbstractWidget>(root.FindWidget("inner/t"))
             ->SetFunctionWidget(made.fading->GetFunctionWidget());
       }},
      {"a moving widget added deep down",
       [](IWidget& root, TMade& made) {
         root.FindWidget("inner")->GetWidgets()->AddWidget(made.box);
       }},
      {"a moving widget added at the top",
       [](IWidget& root, TMade& made) { root.GetWidgets()->AddWidget(made.box); }},
      {"a moving group put in place of a still one",
       [](IWidget& root, TMade& made) {
         // Deleting "inner" by name and adding a group of the same name keeps the path but not the
         // stillness.
         Ref<IWidgetCollection> list = root.GetWidgets();
         list->Delete(Variant(std::string("inner")));
         list->AddWidget(made.moving_group);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The premade widgets and the tree are loaded anew in each iteration, since a change puts some
    // of them into the tree that is released at its end.
    TMade made;
    made.fading = LoadWidget<TAbstractWidget>(
        std::string(R"(<widget type="image_widget" name="f">)") + kFadeFunction + "</widget>");
    made.box = LoadWidget(R"(<widget type="test_box" name="box"/>)");
    made.moving_group = LoadWidget(R"(<widget type="group_widget" name="inner"><widgets>
        <widget type="test_box" name="box"/></widgets></widget>)");
    // Stops the iteration if any premade widget or the fading image's function failed to load,
    // since a change would use it.
    ASSERT_TRUE(made.fading && made.fading->GetFunctionWidget() && made.box && made.moving_group);
    Ref<IWidget> root = LoadWidget(tree);
    ASSERT_TRUE(root);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(root);
    // One frame of 10 runs before the root is asked, as in the first test.
    screen->Frame(10);
    // Asked twice: the second answer is the kept one.
    ASSERT_EQ(root->StillFor(), kStillForever);
    ASSERT_EQ(root->StillFor(), kStillForever);
    ASSERT_TRUE(root->IsStill());
    c.change(*root, made);
    // Only less than kStillForever is required: a lifetime, a function of time or a test box each
    // bound it differently.
    EXPECT_LT(root->StillFor(), kStillForever);
    EXPECT_FALSE(root->IsStill());
    root->ClearOwner();
    Query<IPersistObject2>(root)->ReleaseReferences();
  }
}

}  // namespace
}  // namespace zk
