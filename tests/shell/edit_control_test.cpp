/*
 * Tests the edit control, loaded into a test screen with a text child and a cursor rectangle
 * child, through typed characters, key presses and property sets. After each action a test reads
 * the control's text, its cursor position, the cursor widget's place and visibility, and the event
 * codes the control reported through screen->Codes(). The cases cover inserting at the cursor,
 * capitalizing, the maximum length, the focus, enable and tab-stop rules, setting values without
 * events, cursor placement under text alignment, and which attributes are saved.
 */
#include "shell/controls/edit_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

class EditControlTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The cursor placement test measures characters of "font_text", so the sample fonts are loaded
    // for every test.
    LoadSampleFonts();
  }
  // An edit box at (0, 0) to (200, 30): the text child at x 5, the cursor 2 pixels right of
  // it and 1 above it.
  Ref<TEditControl> LoadEdit(const std::string& attributes,
                             const std::string& text_attributes = "") {
    screen->Load(Window(
        R"(<widget type="EditControl" name="edit_name" width="200" height="30" visible="yes"
                   mousestop="yes" tabstop="yes" )" +
        attributes + R"(><widgets>
             <widget type="text_widget" name="text" resourcename="font_text" anchor_left="5"
                     anchor_top="4" width="100" height="24" visible="yes" )" +
        text_attributes + R"(/>
             <widget type="rect_widget" name="cursor" anchor_left="7" anchor_top="3" width="2"
                     height="22" visible="yes"/></widgets></widget>)"));
    return Query<TEditControl>(screen->FindWidget("edit_name"));
  }
  Ref<IWidget> Cursor() { return screen->FindWidget("edit_name/cursor"); }
  std::string Text() {
    return test::Found(screen->FindWidget("edit_name/text"))->GetProperty("text_utf8").ToString();
  }
};

TEST_F(EditControlTest, TypingInsertsAtTheCursorAndEveryCharacterReports) {
  Ref<TEditControl> e = LoadEdit(R"(enabled="yes")");
  ASSERT_TRUE(e);
  EXPECT_FALSE(Cursor()->GetVisible());  // shown only with the focus
  // The point (150, 10) lies inside the 200 × 30 box, which is a mouse stop, so the click gives it
  // the focus.
  screen->Click(150, 10);
  ASSERT_EQ(screen->focus, Ref<IWidget>(e));
  EXPECT_TRUE(Cursor()->GetVisible());

  screen->Type('A');
  screen->Type('B');
  EXPECT_EQ(e->GetProperty("text_utf8").ToString(), "AB");
  EXPECT_EQ(Text(), "AB");
  // Each typed character reports an event with code 4, sent by the edit control itself.
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(e.get()));

  // Moving keys act on key down and report nothing.
  EXPECT_TRUE(screen->Key(1, 1));  // Home
  EXPECT_EQ(e->GetCursorPos(), 0);
  EXPECT_TRUE(screen->Key(1, 28));  // left at the start: still handled
  EXPECT_EQ(e->GetCursorPos(), 0);
  screen->Type('c');
  EXPECT_EQ(Text(), "cAB");
  EXPECT_TRUE(screen->Key(1, 4));  // End
  EXPECT_EQ(e->GetCursorPos(), 3);
  EXPECT_TRUE(screen->Key(1, 29));  // right at the end
  EXPECT_TRUE(screen->Key(1, 28));
  EXPECT_EQ(e->GetCursorPos(), 2);
  EXPECT_FALSE(screen->Key(1, 30));  // up and down are not the edit box's
  EXPECT_FALSE(screen->Key(1, 31));
  // After End, Right and Left the cursor is at 2 in "cAB", so Backspace removes the "A" at index 1
  // and the cursor moves to 1. Only the three typed characters and this Backspace have reported,
  // which makes four codes.
  screen->Type(8);  // Backspace removes the character before the cursor
  EXPECT_EQ(Text(), "cB");
  EXPECT_EQ(e->GetCursorPos(), 1);
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{4, 4, 4, 4}));
}

TEST_F(EditControlTest, FullFieldBackspaceAtStartAndGlyphlessCharactersStillReport) {
  // The loaded value fills the maximum of 3. Typing into the full field, Backspace at the start,
  // and character 7 all change nothing, yet all three report, like the real Backspace that removes
  // "c".
  Ref<TEditControl> e = LoadEdit(R"(enabled="yes" max="3" value="ABc")");
  EXPECT_EQ(e->GetCursorPos(), 3);  // at the end of the loaded text
  screen->SetFocus(e.get());
  screen->Type('I');
  EXPECT_EQ(Text(), "ABc");
  screen->Key(1, 1);
  screen->Type(8);
  EXPECT_EQ(Text(), "ABc");
  screen->Key(1, 4);
  screen->Type(8);
  screen->Type(7);  // a control character the font has no glyph for
  EXPECT_EQ(Text(), "AB");
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{4, 4, 4, 4}));
}

TEST_F(EditControlTest, CapitalizeTurnsLettersToCapitals) {
  Ref<TEditControl> e = LoadEdit(R"(enabled="yes" capitalize="yes")");
  screen->SetFocus(e.get());
  screen->Type('a');
  screen->Type('b');
  screen->Type('1');
  EXPECT_EQ(e->GetProperty("text_utf8").ToString(), "AB1");
}

TEST_F(EditControlTest, UnfocusedDisabledAndDatalessBoxesTakeNothing) {
  Ref<TEditControl> e = LoadEdit(R"(enabled="yes")");
  // Without the focus, KeyEvent returns false and reports no event.
  EXPECT_FALSE(e->KeyEvent(3, 'A', 0));
  EXPECT_TRUE(screen->events.empty());

  NewScreen();
  // Without enabled="yes" the box is no tab stop and a click does not focus it.
  e = LoadEdit("");
  EXPECT_FALSE(e->GetTabStop());
  screen->Click(150, 10);
  EXPECT_FALSE(screen->focus);
  EXPECT_FALSE(screen->Key(2, 9));  // Tab finds no tab stop
  // Enabling alone is not enough while the box is hidden: it still is no tab stop.
  e->SetEnabled(true);
  e->SetVisible(false);
  EXPECT_FALSE(e->GetTabStop());

  Ref<TEditControl> bare = Create<TEditControl>();
  // A control that was never loaded has a maximum length of 0. A loaded one without "max" has 255,
  // as the stored form test shows.
  EXPECT_EQ(bare->GetMaxLength(), 0);
}

TEST_F(EditControlTest, SettingAShorterValueMovesTheCursorToTheStartWithoutAnEvent) {
  Ref<TEditControl> e = LoadEdit(R"(enabled="yes" value="ABAB")");
  screen->SetFocus(e.get());
  // Both the "value" and "text_utf8" properties set the text and put the cursor at 0. A "max" that
  // is not a number falls back to 255, and none of these changes reports an event.
  e->SetProperty("value", Variant(std::u16string(u"AB")));
  EXPECT_EQ(e->GetCursorPos(), 0);
  e->SetProperty("text_utf8", Variant("ABBA"));
  EXPECT_EQ(e->GetCursorPos(), 0);
  EXPECT_EQ(Text(), "ABBA");
  e->SetProperty("max", Variant("lots"));
  EXPECT_EQ(e->GetProperty("max").ToInt(), 255);
  EXPECT_TRUE(screen->events.empty());
}

TEST_F(EditControlTest, CursorFollowsTheCharacterBeforeItOrTheAlignedStart) {
  Ref<TEditControl> e = LoadEdit(R"(enabled="yes")", R"(textalign="center")");
  screen->SetFocus(e.get());
  // The empty field is centered in a text child that starts at x 5 and is 100 wide, so the cursor
  // stands at the middle, 55. Its top stays at the loaded anchor of 3.
  EXPECT_DOUBLE_EQ(Cursor()->GetAnchorLeft(), 5.0 + 50.0);  // middle of the empty field
  EXPECT_DOUBLE_EQ(Cursor()->GetAnchorTop(), 3.0);

  screen->Type('A');
  Ref<ITextWidget> text = test::Found(Query<ITextWidget>(screen->FindWidget("edit_name/text")));
  TRect r;
  ASSERT_TRUE(text->GetCharRect(1, r));
  // The cursor follows the right edge of the character before it. The offset of the cursor child
  // from the text child (7 - 5 = 2 across, 3 - 4 = -1 down) is subtracted.
  EXPECT_DOUBLE_EQ(Cursor()->GetAnchorLeft(), r.Right - 2.0);
  EXPECT_DOUBLE_EQ(Cursor()->GetAnchorTop(), r.Top + 1.0);  // offset (2, -1) subtracted

  screen->Key(1, 1);  // at the start no character is before the cursor
  // The integer division makes (100 - 13) / 2 equal 43, so the expected left is 48.
  EXPECT_DOUBLE_EQ(Cursor()->GetAnchorLeft(), 5.0 + (100 - 13) / 2);

  screen->KillFocus();
  EXPECT_FALSE(Cursor()->GetVisible());
}

TEST_F(EditControlTest, StoredForm) {
  // The value is saved only when it is not empty, "max" is always saved (255 when not given), and
  // "capitalize" is saved only when it is on.
  Ref<TEditControl> e = LoadWidget<TEditControl>(R"(<widget type="EditControl" value="Ann"/>)");
  std::string xml = SavedXml(e);
  EXPECT_NE(xml.find(R"(value="Ann")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(max="255")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("capitalize"), std::string::npos) << xml;
  e = LoadWidget<TEditControl>(R"(<widget type="EditControl" capitalize="yes" max="8"/>)");
  xml = SavedXml(e);
  EXPECT_EQ(xml.find("value"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(capitalize="yes")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(max="8")"), std::string::npos) << xml;
}

}  // namespace
}  // namespace zk::test
