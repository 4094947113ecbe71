// Which widgets tell that time passing changes nothing of them.
#include <gtest/gtest.h>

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

TEST_F(WidgetTest, StillWidgetsAreThoseWhoseUpdatesActOnNothing) {
  const std::string fading = std::string(R"(<widget type="image_widget" name="i" width="4" height="4">)") +
                             kFadeFunction + "</widget>";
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IWidget> widget = LoadWidget(c.xml);
    ASSERT_TRUE(widget);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(widget);
    screen->Frame(10);
    EXPECT_EQ(widget->IsStill(), c.still);
    widget->ClearOwner();
    Query<IPersistObject2>(widget)->ReleaseReferences();
  }
}

}  // namespace
}  // namespace zk
