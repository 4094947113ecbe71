/*
 * Tests the text reveal control, which holds a text widget "line" and a hidden group
 * "letters_group". Setting InitVizualization fills the group with one fading widget and one letter
 * per placeable character, made from the two factories. It also hides the line, shows the group
 * and computes visualization_time. Updates run until that time is passed; the control then reports
 * code 7, empties the group and shows the line again. Clicks and command 3 finish the reveal
 * early, and a click after the finish reports 8. The events are collected by the control screen
 * harness and read back with Codes().
 */
#include "shell/controls/text_reveal_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"
#include "widgets/text_widget.h"

namespace zk::test {
namespace {

// Letters are text widgets in the sample font; each fades in over 300 ms.
const char* kFactories = R"(<widgetfactories>
    <widgetfactory type="WidgetFactory" name="vizualization_letter"><widgetstring>
      <widget type="text_widget" name="%name%" resourcename="font_text" anchor_left="%anchor_left%"
              anchor_top="%anchor_top%" width="%width%" height="%height%" visible="yes"/>
    </widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="transparent_widget"><widgetstring>
      <widget type="transparent_scenario" name="%name%" timetolive="300" start_trans_level="0"
              end_trans_level="255"/>
    </widgetstring></widgetfactory></widgetfactories>)";

class TextRevealTest : public ControlTest {
 protected:
  // Loads the sample fonts so that "font_text" has glyph metrics; GetCharRect and the placing of
  // each letter depend on them.
  void SetUp() override {
    ControlTest::SetUp();
    LoadSampleFonts();
  }
  // Uses a start delay of 500 ms and a letter delay of 100 ms, which the expected times below are
  // built from. The letters_group parameter lets a test replace the default hidden group with
  // other markup.
  Ref<TControlTextVizualization> LoadReveal(const std::string& text,
                                            const std::string& letters_group =
                                                R"(<widget type="group_widget" name="letters_group"
                                                           visible="no"/>)") {
    screen->Load(Window(
        R"(<widget type="control_text_vizualization" name="story" width="300" height="50"
                   visible="yes" mousestop="yes" startdelaytime="500" letterdelaytime="100">)" +
        std::string(kFactories) + R"(<widgets>
             <widget type="text_widget" name="line" resourcename="font_text" width="300"
                     height="30" visible="yes" text=")" +
        text + R"("/>)" + letters_group + "</widgets></widget>"));
    return Query<TControlTextVizualization>(screen->FindWidget("story"));
  }
  // Looks the group up again on each call, because the control rebuilds its children.
  Ref<IWidgetCollection> Letters() {
    return test::Found(screen->FindWidget("story/letters_group"))->GetWidgets();
  }
};

TEST_F(TextRevealTest, LettersAppearOneAfterAnotherAndTheRevealEndsAfterTheLast) {
  Ref<TControlTextVizualization> r = LoadReveal("ABcIB");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetProperty("visualization_state").ToInt(), 0);
  r->SetProperty("InitVizualization", Variant(true));
  EXPECT_EQ(r->GetProperty("visualization_state").ToInt(), 1);
  // 500 ms of start delay, plus 5 letters × 100 ms, plus the last letter's 300 ms fade, gives 1300
  // ms.
  EXPECT_EQ(r->GetProperty("visualization_time").ToInt(), 500 + 5 * 100 + 300);
  EXPECT_FALSE(test::Found(screen->FindWidget("story/line"))->GetVisible());
  EXPECT_TRUE(test::Found(screen->FindWidget("story/letters_group"))->GetVisible());

  Ref<IWidgetCollection> letters = Letters();
  ASSERT_EQ(letters->GetCount(), 10);  // a fading widget, then its letter, per character
  // Each fading widget comes before its letter, and the letter for the first character is named
  // "1".
  EXPECT_EQ(test::Found(letters->GetWidgetByIndex(0))->GetName(), "appear_letter_0_1");
  EXPECT_EQ(test::Found(letters->GetWidgetByIndex(1))->GetName(), "1");
  EXPECT_EQ(test::Found(letters->GetWidgetByIndex(1))->GetProperty("text_utf8").ToString(), "A");
  EXPECT_EQ(test::Found(letters->GetWidgetByIndex(9))->GetProperty("text_utf8").ToString(), "B");
  // Index 2 is the second character's fading widget. Its clock starts at -(500 + 1 × 100) = -600,
  // so it begins after the start delay plus one letter delay.
  EXPECT_EQ(test::Found(letters->GetWidgetByIndex(2))->GetProperty("currenttime").ToInt(), -600);
  // Index 3 is the second character's letter, which starts fully transparent.
  EXPECT_EQ(test::Found(letters->GetWidgetByIndex(3))->GetTransparentLevel(), 0);
  Ref<ITextWidget> line = test::Found(Query<ITextWidget>(screen->FindWidget("story/line")));
  TRect c;
  // Position 2 is the character whose letter sits at index 3; that letter takes its left anchor
  // from the glyph's rectangle in the line.
  ASSERT_TRUE(line->GetCharRect(2, c));
  EXPECT_DOUBLE_EQ(test::Found(letters->GetWidgetByIndex(3))->GetAnchorLeft(), c.Left);

  // 1300 ms reaches the total exactly, and the reveal ends only once the time is past it.
  screen->Update(1300);
  EXPECT_EQ(r->GetState(), 1);  // equal is not past
  EXPECT_TRUE(screen->events.empty());
  // Another 10 ms passes the total, so the reveal finishes and code 7 is reported once.
  screen->Update(10);
  EXPECT_EQ(r->GetState(), 2);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{7});
  EXPECT_EQ(Letters()->GetCount(), 0);
  EXPECT_TRUE(test::Found(screen->FindWidget("story/line"))->GetVisible());
  EXPECT_FALSE(test::Found(screen->FindWidget("story/letters_group"))->GetVisible());
}

TEST_F(TextRevealTest, ALastCharacterWithoutAPlaceAddsNoFadingTime) {
  Ref<TControlTextVizualization> r = LoadReveal("AB\xE2\x82\xAC");  // the font has no euro sign
  r->SetProperty("InitVizualization", Variant(1));
  // Only the two placed letters count: 500 + 2 × 100 = 700 ms. No 300 ms fade is added, because
  // the last character has no place. The group holds 4 widgets, one pair each for the first two
  // characters.
  EXPECT_EQ(r->GetVisualizationTime(), 500 + 2 * 100);
  EXPECT_EQ(Letters()->GetCount(), 4);
}

TEST_F(TextRevealTest, ClicksFinishTheRevealThenReportEight) {
  Ref<TControlTextVizualization> r = LoadReveal("AB");
  // A click before InitVizualization reports nothing.
  screen->Click(10, 10);
  EXPECT_TRUE(screen->events.empty());  // never started
  r->SetProperty("InitVizualization", Variant(true));
  // After 100 ms the reveal is still inside its start delay, yet a click finishes it with code 7
  // and removes the letters.
  screen->Update(100);
  screen->Click(10, 10);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{7});
  EXPECT_EQ(Letters()->GetCount(), 0);
  // A click after the finish reports 8, and the sender is the control itself.
  screen->Click(10, 10);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(screen->events[1].sender, static_cast<IWidget*>(r.get()));
}

TEST_F(TextRevealTest, RestartingStartsOverAndCommandThreeFinishesInAnyState) {
  Ref<TControlTextVizualization> r = LoadReveal("ABc");
  // Command 3 finishes the reveal even though it never started.
  r->OnCommand(3, nullptr);
  EXPECT_EQ(r->GetState(), 2);
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{7});

  r->SetProperty("InitVizualization", Variant(true));
  // The second InitVizualization, after 700 ms, starts over.
  screen->Update(700);
  r->SetProperty("InitVizualization", Variant(true));
  // The old letters are gone, and the three new pairs make 6 widgets.
  EXPECT_EQ(Letters()->GetCount(), 6);
  // The new end time includes the 700 ms already spent: 700 + 500 + 3 × 100 + 300 = 1800.
  EXPECT_EQ(r->GetVisualizationTime(), 700 + 500 + 3 * 100 + 300);
  // The first fading widget waits only for the start delay: -500.
  EXPECT_EQ(test::Found(Letters()->GetWidgetByIndex(0))->GetProperty("currenttime").ToInt(), -500);
  r->OnCommand(3, nullptr);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{7, 7}));
  // The restart does not change the stored start delay.
  EXPECT_NE(SavedXml(r).find(R"(startdelaytime="500")"), std::string::npos);
}

TEST_F(TextRevealTest, WithoutALettersGroupNothingHappens) {
  // Here "letters_group" is a rect_widget rather than a group, so the reveal cannot start.
  Ref<TControlTextVizualization> r =
      LoadReveal("AB", R"(<widget type="rect_widget" name="letters_group"/>)");
  r->SetProperty("InitVizualization", Variant(true));
  r->OnCommand(3, nullptr);
  // The state stays 0, the line stays visible and no event is reported, even after command 3.
  EXPECT_EQ(r->GetState(), 0);
  EXPECT_TRUE(test::Found(screen->FindWidget("story/line"))->GetVisible());
  EXPECT_TRUE(screen->events.empty());
}

}  // namespace
}  // namespace zk::test
