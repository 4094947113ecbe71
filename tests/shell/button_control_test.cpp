/*
 * Tests the button control from outside its code. Each test loads a button into a fake screen
 * through ButtonXml and LoadButton, drives it with mouse calls, Click or Update, and reads back
 * what the screen, its game and its engine recorded. Pressing, releasing and hovering are checked
 * through the capture, the pressed and hovered flags, the one visible image and the click sound.
 * Actions are checked through screen events, shown and closed screens, URLs and files handed on.
 * The stored form is checked through SavedXml. Tests that load a second button first replace
 * `screen`, so the recorded lists start empty.
 */
#include "shell/controls/button_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

// A button at (10, 10) to (110, 40) with its three images and a click sound, plus a label the
// "change_props" action can reach.
std::string ButtonXml(const std::string& attributes, const std::string& images = R"(
      <widget type="rect_widget" name="image_normal" width="100" height="30" visible="yes"/>
      <widget type="rect_widget" name="image_selected" width="100" height="30" visible="yes"/>
      <widget type="rect_widget" name="image_disabled" width="100" height="30" visible="yes"/>)") {
  // The attributes are spliced into the opening tag after a trailing space. The "label" sibling
  // sits beside the button, so props paths reach it as "../label".
  return R"(<widget type="ButtonControl" name="button_ok" anchor_left="10" anchor_top="10"
                    width="100" height="30" visible="yes" mousestop="yes" )" +
         attributes + "><widgets>" + images +
         R"(</widgets><sounds><sound name="sound_buttonclick" resourcename="click"/></sounds>
            </widget>
            <widget type="Control" name="label" visible="yes" width="5" height="5"/>)";
}

// screen, Window, LoadWidget and SavedXml come from ControlTest.
class ButtonControlTest : public ControlTest {
 protected:
  // The result is looked up by name, so tests assert it is set before using it.
  Ref<TButtonControl> LoadButton(const std::string& attributes) {
    screen->Load(Window(ButtonXml(attributes)));
    return Query<TButtonControl>(screen->FindWidget("button_ok"));
  }
  // The names of the images shown.
  std::vector<std::string> Shown(const Ref<TButtonControl>& b) {
    // Only the three image names are looked at, in a fixed order, so a result compares equal to a
    // literal list whatever order the children have; a missing child is skipped.
    std::vector<std::string> names;
    for (const char* name : {"image_normal", "image_selected", "image_disabled"}) {
      Ref<IWidget> child = b->FindWidget(name);
      if (child && child->GetVisible()) names.push_back(name);
    }
    return names;
  }
};

TEST_F(ButtonControlTest, ClickInsideSendsEventOneAfterThePressTookTheCapture) {
  Ref<TButtonControl> b = LoadButton(R"(enabled="yes")");
  ASSERT_TRUE(b);
  // The press plays the click sound at once but sends nothing; the event waits for the release.
  EXPECT_TRUE(screen->Mouse(11, 50, 20));
  EXPECT_EQ(screen->capture, Ref<IWidget>(b));
  EXPECT_TRUE(b->GetPressed());
  EXPECT_EQ(screen->engine->sounds, std::vector<std::string>{"sound_buttonclick"});
  EXPECT_TRUE(screen->events.empty());

  EXPECT_TRUE(screen->Mouse(12, 60, 25));
  ASSERT_EQ(screen->events.size(), 1u);
  EXPECT_EQ(screen->events[0].code, 1);
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(b.get()));
  EXPECT_FALSE(screen->events[0].has_params);
  // The release ends the press: the capture is given back and the pressed flag cleared.
  EXPECT_FALSE(screen->capture);
  EXPECT_FALSE(b->GetPressed());
  EXPECT_FALSE(screen->focus);  // a button takes no focus
}

TEST_F(ButtonControlTest, ReleaseOutsideCancelsAndAPressElsewhereNeverClicks) {
  Ref<TButtonControl> b = LoadButton(R"(enabled="yes" tabstop="yes")");
  // The press inside is followed by calls at (300, 300), well outside the 10..110 by 10..40
  // rectangle, so the release there must not click.
  screen->Mouse(11, 50, 20);
  screen->Mouse(10, 300, 300, 1);
  EXPECT_TRUE(screen->Mouse(12, 300, 300));  // the capture brings the release to the button
  EXPECT_TRUE(screen->events.empty());
  EXPECT_FALSE(screen->capture);
  EXPECT_FALSE(b->GetPressed());

  // A press that began outside leaves the button unarmed, so a later release over it is not taken.
  EXPECT_FALSE(screen->Mouse(11, 300, 300));
  screen->Mouse(10, 50, 20, 1);
  EXPECT_FALSE(screen->Mouse(12, 50, 20));
  EXPECT_TRUE(screen->events.empty());

  // Another button's release, and a lost capture, end the press without a click too.
  screen->Mouse(11, 50, 20);
  EXPECT_FALSE(screen->Mouse(18, 50, 20));
  // Dropping the capture alone clears the pressed flag, so the release after it has nothing to
  // finish.
  screen->ReleaseCapture();
  EXPECT_FALSE(b->GetPressed());
  EXPECT_FALSE(screen->Mouse(12, 50, 20));
  EXPECT_TRUE(screen->events.empty());
}

TEST_F(ButtonControlTest, DoubleClickGivesOneClick) {
  LoadButton(R"(enabled="yes")");
  // The second press arrives as kind 13 instead of 11; the pair still yields exactly one code 1
  // and one sound.
  for (int32_t kind : {11, 12, 13, 12}) screen->Mouse(kind, 50, 20);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{1});
  EXPECT_EQ(screen->engine->sounds.size(), 1u);
}

TEST_F(ButtonControlTest, DisabledButtonShowsItsImageAndNeverClicks) {
  Ref<TButtonControl> b = LoadButton("");
  EXPECT_EQ(Shown(b), std::vector<std::string>{"image_disabled"});
  // State 2 goes with the disabled image; the same value shows up again after change_props
  // disables the button.
  EXPECT_EQ(b->GetButtonState(), 2);
  EXPECT_FALSE(screen->Mouse(11, 50, 20));
  EXPECT_FALSE(screen->Mouse(12, 50, 20));
  EXPECT_TRUE(screen->events.empty());
  EXPECT_TRUE(screen->engine->sounds.empty());

  // Without "image_disabled", "image_normal" stands in; enabling switches at once.
  screen = Create<TFakeScreen>();
  // This image list has no image_disabled, and image_normal is loaded invisible, yet it is the one
  // reported shown: the control sets its images' visibility itself.
  screen->Load(Window(ButtonXml(
      "", R"(<widget type="rect_widget" name="image_normal" width="9" height="9" visible="no"/>
             <widget type="rect_widget" name="image_selected" width="9" height="9"/>)")));
  b = Query<TButtonControl>(screen->FindWidget("button_ok"));
  EXPECT_EQ(Shown(b), std::vector<std::string>{"image_normal"});
  b->SetProperty("enabled", Variant(true));
  EXPECT_EQ(b->GetButtonState(), 0);
  // Hover is read from the engine's pointer position during Update, not from mouse calls.
  screen->engine->mouse = TPoint{50, 20};
  screen->Update(10);
  EXPECT_EQ(Shown(b), std::vector<std::string>{"image_selected"});
}

TEST_F(ButtonControlTest, DisablingBetweenPressAndReleaseStillActs) {
  Ref<TButtonControl> b = LoadButton(R"(enabled="yes")");
  screen->Mouse(11, 50, 20);
  // The press already armed the button, so the release still sends code 1 after the disable.
  b->SetEnabled(false);
  screen->Mouse(12, 50, 20);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{1});
}

TEST_F(ButtonControlTest, HoverFollowsThePointerAlsoWhileAnotherWidgetHoldsTheCapture) {
  Ref<TButtonControl> b = LoadButton(R"(enabled="yes")");
  EXPECT_EQ(Shown(b), std::vector<std::string>{"image_normal"});  // only the state's image
  // 10 + 100 = 110 and 10 + 30 = 40, so the bottom-right corner counts as inside.
  screen->engine->mouse = TPoint{110, 40};                        // the corner belongs to it
  screen->Update(10);
  EXPECT_TRUE(b->GetHovered());
  EXPECT_EQ(Shown(b), std::vector<std::string>{"image_selected"});

  screen->SetCapture(screen->FindWidget("label").get());
  // One pixel to the right is outside; the image drops back even though the label holds the
  // capture.
  screen->engine->mouse = TPoint{111, 40};
  screen->Update(10);
  EXPECT_EQ(Shown(b), std::vector<std::string>{"image_normal"});

  // Without an engine nothing changes.
  screen->engine->mouse = TPoint{50, 20};
  Ref<TRecordingEngine> keep = screen->engine;
  // With no engine the pointer cannot be read, so the hover set up earlier is not taken again.
  screen->engine.reset();
  screen->Update(10);
  EXPECT_FALSE(b->GetHovered());
  screen->engine = keep;
}

TEST_F(ButtonControlTest, BuiltInActions) {
  struct Case {
    std::string attributes;
    std::vector<int32_t> events;
    size_t shown, closed, urls, files;
  };
  // Columns after the events count screens shown, screens closed, URLs opened and files run. A
  // showgamescreen without a name shows nothing. An unknown or empty action falls back to sending
  // code 1. change_props sends no event.
  const std::vector<Case> cases = {
      {R"(actiontype="CloseGameScreen")", {}, 0, 1, 0, 0},
      {R"(actiontype="showgamescreen" gamescreenname="GS_Options")", {}, 1, 0, 0, 0},
      {R"(actiontype="showgamescreen")", {}, 0, 0, 0, 0},
      {R"(actiontype="URL" url="https://example.org/")", {}, 0, 0, 1, 0},
      {R"(actiontype="run_file" file_to_run="readme.txt")", {}, 0, 0, 0, 1},
      {R"(actiontype="change_props" props_to_change="../label/visible=false")", {}, 0, 0, 0, 0},
      {R"(actiontype="anything")", {1}, 0, 0, 0, 0},
      {"", {1}, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    screen = Create<TFakeScreen>();
    Ref<TButtonControl> b = LoadButton(R"(enabled="yes" )" + k.attributes);
    ASSERT_TRUE(b) << k.attributes;
    // Every case leaves the capture free once the click is over.
    screen->Click(50, 20);
    EXPECT_EQ(screen->Codes(), k.events) << k.attributes;
    EXPECT_EQ(screen->game->shown.size(), k.shown) << k.attributes;
    EXPECT_EQ(screen->game->closed.size(), k.closed) << k.attributes;
    EXPECT_EQ(screen->engine->urls.size(), k.urls) << k.attributes;
    EXPECT_EQ(screen->engine->files_run.size(), k.files) << k.attributes;
    EXPECT_FALSE(screen->capture) << k.attributes;
  }
}

TEST_F(ButtonControlTest, CloseGivesTheHandlerAsTheScreenAndUrlGoesToTheEngine) {
  LoadButton(R"(enabled="yes" actiontype="closegamescreen")");
  screen->Click(50, 20);
  ASSERT_EQ(screen->game->closed.size(), 1u);
  // The close request names the fake screen itself, the button's handler, as the screen to close.
  EXPECT_EQ(screen->game->closed[0].screen, static_cast<IGameScreenSlave*>(screen.get()));

  screen = Create<TFakeScreen>();
  Ref<TButtonControl> b = LoadButton(R"(enabled="yes" actiontype="url" url="ftp://x/y")");
  screen->Click(50, 20);
  // The engine decides what it opens (http and https only); the button hands it on.
  EXPECT_EQ(screen->engine->urls, std::vector<std::string>{"ftp://x/y"});
  // The action name is stored lower-cased, as "url".
  EXPECT_EQ(b->GetActionType(), "url");
}

TEST_F(ButtonControlTest, ShowGameScreenParametersHaveUpperCaseNames) {
  LoadButton(
      R"(enabled="yes" actiontype="showgamescreen" gamescreenname="GS_Query"
         GSParams="text=Quit now?\button_count=2")");
  screen->Click(50, 20);
  ASSERT_EQ(screen->game->shown.size(), 1u);
  EXPECT_EQ(screen->game->shown[0].name, "GS_Query");
  Ref<IParamCollection> params = screen->game->shown[0].params;
  ASSERT_TRUE(params);
  ASSERT_EQ(params->GetCount(), 2);
  EXPECT_EQ(params->GetParam(Variant(int32_t{0}))->GetName(), "TEXT");
  EXPECT_EQ(params->GetParam(Variant(int32_t{0}))->GetValue().ToString(), "Quit now?");
  EXPECT_EQ(params->GetParam(Variant(int32_t{1}))->GetName(), "BUTTON_COUNT");
  EXPECT_EQ(params->GetValue("BUTTON_COUNT", Variant()).ToString(), "2");
}

TEST_F(ButtonControlTest, ChangePropsSetsPropertiesOfOtherWidgetsAndItself) {
  Ref<TButtonControl> b = LoadButton(
      R"(enabled="yes" actiontype="change_props"
         props_to_change="../label/visible=false\../label/tabstop=1\enabled=0\../label/z=x")");
  screen->Click(50, 20);
  Ref<IWidget> label = test::Found(screen->FindWidget("label"));
  EXPECT_FALSE(label->GetVisible());
  EXPECT_TRUE(label->GetTabStop());
  EXPECT_FALSE(b->GetEnabled());
  // Disabling through props moves the button to state 2, as at load without enabled.
  EXPECT_EQ(b->GetButtonState(), 2);
  EXPECT_TRUE(screen->events.empty());
  EXPECT_EQ(label->GetZ(), 0);  // a value that does not convert changes nothing
}

TEST_F(ButtonControlTest, StoredFormKeepsTheLowerCasedActionAndOmitsEmptyTexts) {
  Ref<TButtonControl> b = LoadWidget<TButtonControl>(
      R"(<widget type="ButtonControl" actiontype="ShowGameScreen" gamescreenname="GS_A"
                 GSParams="a=1"/>)");
  const std::string xml = SavedXml(b);
  // "ShowGameScreen" is written back lower-cased. url and props_to_change were never set, so their
  // attributes are left out; the search for "url" checks both name and value.
  EXPECT_NE(xml.find(R"(actiontype="showgamescreen")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(GSParams="a=1")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("url"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("props_to_change"), std::string::npos) << xml;
}

}  // namespace
}  // namespace zk::test
