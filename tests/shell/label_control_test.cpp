/*
 * Tests the label controls. An enabled label swaps its normal and selected image children while
 * the pointer is over it. A number label counts its shown value toward a new value over a set time
 * and formats it with the language's thousands separator. SecondsToTimeText turns seconds into
 * clock text. Each test loads a window into a fake screen, moves the engine's mouse, and advances
 * time with Update in milliseconds before reading widget state. Tests that load a second window
 * make a new screen first.
 */
#include "shell/controls/label_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/languages.h"
#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

class LabelControlTest : public ControlTest {
 protected:
  // Clears language strings such as the separator so they do not carry over to later tests.
  void TearDown() override {
    ResetMultiLanguages();
    ControlTest::TearDown();
  }
  // A label at (0, 0) to (50, 20).
  Ref<TLabelControl> LoadLabel(const std::string& attributes, const std::string& images) {
    // The label's bounds include their edge: the pointer at (50, 20) counts as over it and (51,
    // 20) does not.
    screen->Load(Window(R"(<widget type="LabelControl" name="label" width="50" height="20"
                                   visible="yes" )" +
                        attributes + "><widgets>" + images + "</widgets></widget>"));
    return Query<TLabelControl>(screen->FindWidget("label"));
  }
  bool Visible(const std::string& path) {
    return test::Found(screen->FindWidget(path))->GetVisible();
  }
  Ref<TNumLabelControl> LoadNumber(const std::string& attributes) {
    // The formatted number is written to the "text" child, which Shown reads back.
    screen->Load(Window(R"(<widget type="NumLabelControl" name="n" visible="yes" )" + attributes +
                        R"(><widgets><widget type="text_widget" name="text"/></widgets>
                        </widget>)"));
    return Query<TNumLabelControl>(screen->FindWidget("n"));
  }
  std::string Shown() {
    return test::Found(screen->FindWidget("n/text"))->GetProperty("text_utf8").ToString();
  }
};

const char* kBothImages = R"(
    <widget type="rect_widget" name="image_normal" width="50" height="20" visible="yes"/>
    <widget type="rect_widget" name="image_selected" width="50" height="20" visible="yes"/>)";

TEST_F(LabelControlTest, HighlightFollowsThePointer) {
  Ref<TLabelControl> label = LoadLabel(R"(enabled="yes")", kBothImages);
  ASSERT_TRUE(label);
  EXPECT_TRUE(Visible("label/image_normal"));
  EXPECT_FALSE(Visible("label/image_selected"));
  screen->engine->mouse = TPoint{50, 20};
  screen->Update(10);
  EXPECT_EQ(label->GetLabelState(), 1);
  EXPECT_FALSE(Visible("label/image_normal"));
  EXPECT_TRUE(Visible("label/image_selected"));
  // Showing the selected image also unpauses it, and hiding it pauses it again.
  EXPECT_FALSE(test::Found(screen->FindWidget("label/image_selected"))->GetPaused());
  screen->engine->mouse = TPoint{51, 20};
  screen->Update(10);
  EXPECT_TRUE(Visible("label/image_normal"));
  EXPECT_FALSE(Visible("label/image_selected"));
  EXPECT_TRUE(test::Found(screen->FindWidget("label/image_selected"))->GetPaused());
  // Hovering raises no screen events.
  EXPECT_TRUE(screen->events.empty());
}

TEST_F(LabelControlTest, DisabledLabelKeepsItsImagesAndAMissingSelectedImageKeepsTheNormal) {
  // Without enabled="yes" the label still notes the hover but does not touch its images, so both
  // stay visible.
  Ref<TLabelControl> label = LoadLabel("", kBothImages);
  screen->engine->mouse = TPoint{10, 10};
  screen->Update(10);
  EXPECT_TRUE(label->GetHovered());
  EXPECT_TRUE(Visible("label/image_normal"));
  EXPECT_TRUE(Visible("label/image_selected"));  // as the data left them

  // A second window needs its own screen.
  screen = Create<TFakeScreen>();
  label = LoadLabel(R"(enabled="yes")",
                    R"(<widget type="rect_widget" name="image_normal" width="5" height="5"/>)");
  screen->engine->mouse = TPoint{10, 10};
  screen->Update(10);
  EXPECT_EQ(label->GetLabelState(), 1);
  EXPECT_TRUE(Visible("label/image_normal"));
}

TEST_F(LabelControlTest, NumberCountsTowardTheValueWithinTheCountingTime) {
  struct Case {
    std::string attributes;
    int32_t from, to;
    std::vector<int32_t> shown;  // after each update of 100 ms
  };
  // Traces per 100 ms step: 1000 over 1000 ms moves 100 each step. 3 over 1000 ms gives 3 * 100 /
  // 1000 = 0 in integer maths, so the rate of 10 per second supplies 1 a step. 500 down to 0 at
  // 3000 per second takes 300 and stops at 0. 1000 over 150 ms gives 1000 * 100 / 150 = 666, and
  // the next step uses up the time. With animation off the value jumps at once.
  const std::vector<Case> cases = {
      {R"(maxincrementaldurationtime="1000")",
       0,
       1000,
       {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000}},
      // The proportional step is 0 here: the minimum rate moves it.
      {R"(maxincrementaldurationtime="1000" minincrementalvaluepersecond="10")",
       0,
       3,
       {1, 2, 3, 3}},
      {R"(maxincrementaldurationtime="1000" minincrementalvaluepersecond="3000")",
       500,
       0,
       {200, 0, 0}},
      // Time used up: the value is taken.
      {R"(maxincrementaldurationtime="150")", 0, 1000, {666, 1000}},
      {R"(animation="no" maxincrementaldurationtime="1000")", 7, 1000, {1000}},
  };
  for (const Case& k : cases) {
    screen = Create<TFakeScreen>();
    Ref<TNumLabelControl> n = LoadNumber(k.attributes);
    ASSERT_TRUE(n) << k.attributes;
    // Switching animation on before setting the start value makes the count begin from "from".
    n->SetProperty("animation", Variant(true));
    n->SetProperty("value", Variant(k.from));
    n->SetProperty("animation", Variant(true));  // shows the start value at once
    // Animation is turned off only for the case whose attributes contain "no". Each case then
    // counts toward its target.
    n->SetProperty("animation", Variant(k.attributes.find("\"no\"") == std::string::npos));
    n->SetProperty("value", Variant(k.to));
    std::vector<int32_t> shown;
    for (size_t i = 0; i < k.shown.size(); ++i) {
      screen->Update(100);
      shown.push_back(n->GetProperty("current_value").ToInt());
    }
    EXPECT_EQ(shown, k.shown) << k.attributes;
    // Every case has finished by its last update.
    EXPECT_TRUE(n->GetProperty("animation_complete").ToBool()) << k.attributes;
  }
}

TEST_F(LabelControlTest, AnimationSwitchedOnShowsTheValueAtOnceAndZeroTimeJumps) {
  Ref<TNumLabelControl> n = LoadNumber(R"(maxincrementaldurationtime="1000")");
  n->SetProperty("value", Variant(int32_t{1000}));
  screen->Update(100);
  // Without an animation attribute the number still counts: 100 after the first 100 ms.
  EXPECT_EQ(n->GetCurrentValue(), 100);
  EXPECT_FALSE(n->GetProperty("animation_complete").ToBool());
  n->SetProperty("animation", Variant(true));
  EXPECT_EQ(n->GetCurrentValue(), 1000);

  // Counting time 0 and a step of 0 ms: the value is taken (no division by zero).
  n->SetProperty("maxincrementaldurationtime", Variant(int32_t{0}));
  n->SetProperty("value", Variant(int32_t{20}));
  screen->Update(0);
  EXPECT_EQ(n->GetCurrentValue(), 20);

  // A value that is not a number is ignored, and 20 stays.
  n->SetProperty("value", Variant("many"));
  EXPECT_EQ(n->GetValue(), 20);
}

TEST_F(LabelControlTest, NumberUsesTheLanguagesThousandsSeparator) {
  SetLanguageString("thousand_separator", ".");
  Ref<TNumLabelControl> n = LoadNumber("");
  // Separators go in every three digits from the right, and the minus sign stays in front.
  n->SetProperty("value", Variant(int32_t{-1234567}));
  screen->Update(10);
  EXPECT_EQ(Shown(), "-1.234.567");
}

TEST_F(LabelControlTest, NumberStoredFormWritesItsThreeAttributes) {
  Ref<TNumLabelControl> n = LoadWidget<TNumLabelControl>(
      R"(<widget type="NumLabelControl" animation="no" minincrementalvaluepersecond="4"/>)");
  EXPECT_FALSE(n->GetProperty("animation").ToBool());
  const std::string xml = SavedXml(n);
  EXPECT_NE(xml.find(R"(maxincrementaldurationtime="0")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(minincrementalvaluepersecond="4")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(animation="no")"), std::string::npos) << xml;
}

TEST_F(LabelControlTest, SecondsToTimeText) {
  // Seconds always get two digits, while minutes and hours get no padding. Hours appear only from
  // 3600 up: 3725 is 1 hour, 2 minutes and 5 seconds. A negative value gives empty text.
  const std::vector<std::pair<int32_t, std::u16string>> table = {
      {5, u"0 : 05"}, {125, u"2 : 05"}, {3725, u"1 : 2 : 05"}, {59, u"0 : 59"}, {60, u"1 : 00"},
      {0, u"0 : 00"}, {-1, u""},
  };
  for (const auto& [seconds, text] : table) {
    EXPECT_TRUE(SecondsToTimeText(seconds, u" : ") == text) << seconds;
  }
  // 7322 is 2 hours, 2 minutes and 2 seconds, joined by the given separator.
  EXPECT_TRUE(SecondsToTimeText(7322, u":") == u"2:2:02");
}

}  // namespace
}  // namespace zk::test
