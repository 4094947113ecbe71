/*
 * Tests a check box control and a radio group built from check boxes by loading XML widget trees
 * into a fake screen and driving them with clicks, hover positions and properties. The box shows
 * one of up to six child images chosen by its enabled, checked and hovered states. When the
 * disabled and selected images are absent, it shows the normal image for its checked state
 * instead. A completed click on an enabled box toggles it, plays its click sound and sends one
 * event with code 2. The radio group keeps at most one item checked and reports each change with
 * code 9.
 */
#include "shell/controls/check_box_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

// The six image names a box may carry, in the order Shown reports visible ones, so every expected
// list in the tests follows this order.
const char* kSixImages[] = {"image_uncheck_disabled", "image_check_disabled",
                            "image_uncheck_normal",   "image_uncheck_selected",
                            "image_check_normal",     "image_check_selected"};

// Builds one visible 20 by 20 rect widget per name as the box's child images; an empty list gives
// an empty string and a box with no images.
std::string Images(const std::vector<std::string>& names) {
  std::string xml;
  for (const std::string& name : names) {
    xml += R"(<widget type="rect_widget" name=")" + name +
           R"(" width="20" height="20" visible="yes"/>)";
  }
  return xml;
}

// A check box at (X, 0) to (X + 20, 20).
std::string BoxXml(const std::string& name, int32_t x, const std::string& attributes,
                   const std::string& images) {
  // The attribute text is spliced raw into the opening tag, so callers pass whole attributes such
  // as enabled="yes" or an empty string. Every box carries the sound_buttonclick sound that the
  // click test expects to hear.
  return R"(<widget type="CheckBoxControl" name=")" + name + R"(" anchor_left=")" +
         std::to_string(x) + R"(" width="20" height="20" visible="yes" mousestop="yes" )" +
         attributes + "><widgets>" + images +
         R"(</widgets><sounds><sound name="sound_buttonclick" resourcename="c"/></sounds>
            </widget>)";
}

// Loads a single check box named "box" at the origin, and reads back which images are visible and
// whether an item is checked.
class CheckBoxTest : public ControlTest {
 protected:
  // Replaces the screen's content with a window holding only this box; the result is null when the
  // loaded widget is no check box.
  Ref<TCheckBoxControl> LoadBox(const std::string& attributes, const std::string& images) {
    screen->Load(Window(BoxXml("box", 0, attributes, images)));
    return Query<TCheckBoxControl>(screen->FindWidget("box"));
  }
  // Walks kSixImages in order and skips names that are absent or hidden, so the result lists only
  // the visible images.
  std::vector<std::string> Shown(const std::string& path) {
    std::vector<std::string> names;
    for (const char* name : kSixImages) {
      Ref<IWidget> child = screen->FindWidget(path + "/" + name);
      if (child && child->GetVisible()) names.push_back(name);
    }
    return names;
  }
  // Reads the generic CheckBoxState property, so it works for any path, including radio group
  // items such as "radio/b".
  bool Checked(const std::string& path) {
    return test::Found(screen->FindWidget(path))->GetProperty("CheckBoxState").ToBool();
  }
};

// The table runs twice, once with all six images and once with only the two normal ones. Example:
// a disabled, checked, hovered box shows image_check_disabled with all images, but
// image_check_normal when only the normal images exist.
TEST_F(CheckBoxTest, ImageFollowsCheckedHoveredAndEnabledWithStandIns) {
  struct Case {
    bool enabled, checked, hovered;
    std::string all_images, without_optional;
  };
  const std::vector<Case> cases = {
      {false, false, false, "image_uncheck_disabled", "image_uncheck_normal"},
      {false, true, true, "image_check_disabled", "image_check_normal"},
      {true, false, false, "image_uncheck_normal", "image_uncheck_normal"},
      {true, false, true, "image_uncheck_selected", "image_uncheck_normal"},
      {true, true, false, "image_check_normal", "image_check_normal"},
      {true, true, true, "image_check_selected", "image_check_normal"},
  };
  for (bool all : {true, false}) {
    for (const Case& k : cases) {
      // A fresh screen for each case, so hover, state and events do not carry over from the case
      // before.
      screen = Create<TFakeScreen>();
      Ref<TCheckBoxControl> box =
          LoadBox(k.enabled ? R"(enabled="yes")" : "",
                  all ? Images({std::begin(kSixImages), std::end(kSixImages)})
                      : Images({"image_uncheck_normal", "image_check_normal"}));
      ASSERT_TRUE(box);
      box->SetProperty("CheckBoxState", Variant(k.checked));
      // (5,5) lies inside the 20 by 20 box at the origin and (50,50) lies outside it, which gives
      // the hovered and the unhovered case.
      screen->engine->mouse = k.hovered ? TPoint{5, 5} : TPoint{50, 50};
      // Runs before Shown is read, so the images reflect the hover set just above.
      screen->Update(10);
      EXPECT_EQ(Shown("box"), std::vector<std::string>{all ? k.all_images : k.without_optional})
          << k.enabled << k.checked << k.hovered << all;
    }
  }
  // Only the last case's screen is checked here: setting CheckBoxState raised no event on it.
  EXPECT_TRUE(screen->events.empty());  // the property sends nothing
}

TEST_F(CheckBoxTest, ACompletedClickTogglesAndReportsOnce) {
  Ref<TCheckBoxControl> box =
      LoadBox(R"(enabled="yes")", Images({std::begin(kSixImages), std::end(kSixImages)}));
  // A press and release inside the box toggle it to checked. The mouse is still over the box, so
  // the checked selected image shows.
  screen->Click(5, 5);
  screen->Update(10);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(Shown("box"), std::vector<std::string>{"image_check_selected"});
  // Exactly one event, with code 2, is sent per completed click, and the box itself is the sender.
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{2});
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(box.get()));
  EXPECT_EQ(screen->engine->sounds, std::vector<std::string>{"sound_buttonclick"});
  // After the click the screen holds neither capture nor focus.
  EXPECT_FALSE(screen->capture);
  EXPECT_FALSE(screen->focus);

  // Kinds 11, 10 and 12 are left press, move and left release. The press lands on the box, but the
  // release lands at (40,5), outside it. So the state stays checked, no second event follows, and
  // the pressed state and capture are cleared.
  screen->Mouse(11, 5, 5);
  screen->Mouse(10, 40, 5, 1);
  screen->Mouse(12, 40, 5);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(screen->Codes(), std::vector<int32_t>{2});
  EXPECT_FALSE(box->GetPressed());
  EXPECT_FALSE(screen->capture);
}

TEST_F(CheckBoxTest, DisabledBoxIgnoresClicks) {
  // Without an enabled attribute the box is disabled, as the default enabled flag is false.
  Ref<TCheckBoxControl> box = LoadBox("", Images({"image_check_normal"}));
  box->SetProperty("CheckBoxState", Variant(true));
  // With only image_check_normal present, the disabled checked box falls back to it, and the image
  // changes with the property without an Update call.
  EXPECT_EQ(Shown("box"), std::vector<std::string>{"image_check_normal"});
  screen->Click(5, 5);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_TRUE(screen->events.empty());
  EXPECT_TRUE(screen->engine->sounds.empty());
  // A value that is no boolean leaves the state as it was.
  box->SetProperty("CheckBoxState", Variant("perhaps"));
  EXPECT_TRUE(box->GetChecked());
}

// Reuses the check box fixture, so Checked can read the state of group items by path.
class RadioGroupTest : public CheckBoxTest {
 protected:
  // The items become the group's children; the result is null when the loaded widget is no radio
  // group.
  Ref<TRadioGroupControl> LoadGroup(const std::string& items) {
    screen->Load(Window(R"(<widget type="RadioGroupControl" name="radio" visible="yes"
                                   mousestop="yes"><widgets>)" +
                        items + "</widgets></widget>"));
    return Query<TRadioGroupControl>(screen->FindWidget("radio"));
  }
  // Three enabled boxes with no images at x 0, 30 and 60, each 20 wide, so clicks at x 5, 35 and
  // 65 hit a, b and c.
  static std::string Items() {
    return BoxXml("a", 0, R"(enabled="yes")", "") + BoxXml("b", 30, R"(enabled="yes")", "") +
           BoxXml("c", 60, R"(enabled="yes")", "");
  }
};

TEST_F(RadioGroupTest, ClickingAnItemChecksOnlyItAndReportsNine) {
  Ref<TRadioGroupControl> radio = LoadGroup(Items());
  ASSERT_TRUE(radio);
  // With no item checked, the index is -1.
  EXPECT_EQ(radio->GetProperty("RadioGroupItemIndex").ToInt(), -1);
  screen->Click(35, 5);
  EXPECT_EQ(radio->GetItemIndex(), 1);
  EXPECT_TRUE(Checked("radio/b"));
  EXPECT_FALSE(Checked("radio/a"));
  // The screen sees one code 9 event from the group; no code 2 event from the clicked item
  // appears.
  ASSERT_EQ(screen->Codes(), std::vector<int32_t>{9});
  EXPECT_EQ(screen->events[0].sender, static_cast<IWidget*>(radio.get()));

  // The checked item clicked again unchecks itself; the group checks it again and reports.
  screen->Click(35, 5);
  EXPECT_TRUE(Checked("radio/b"));
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{9, 9}));

  // Checking c moves the index to 2 and unchecks b.
  screen->Click(65, 5);
  EXPECT_EQ(radio->GetItemIndex(), 2);
  EXPECT_FALSE(Checked("radio/b"));
}

TEST_F(RadioGroupTest, BindingKeepsTheFirstCheckedItemAndTheIndexMayLieBeyond) {
  Ref<TRadioGroupControl> radio = LoadGroup(Items());
  // While detached, the group does not react to its items, so b and c can both be checked before
  // it is bound again.
  radio->ClearOwner();
  test::Found(screen->FindWidget("radio/b"))->SetProperty("CheckBoxState", Variant(true));
  test::Found(screen->FindWidget("radio/c"))->SetProperty("CheckBoxState", Variant(true));
  // On binding, the group keeps the first checked item in child order, which is b at index 1, and
  // unchecks c.
  radio->SetOwner(Query<IWidgetOwner>(screen->window).get());
  EXPECT_EQ(radio->GetItemIndex(), 1);
  EXPECT_TRUE(Checked("radio/b"));
  EXPECT_FALSE(Checked("radio/c"));

  // An index of 3 lies past the three items. It is stored and read back as given, and no item is
  // checked.
  radio->SetProperty("RadioGroupItemIndex", Variant(int32_t{3}));
  EXPECT_EQ(radio->GetProperty("RadioGroupItemIndex").ToInt(), 3);
  EXPECT_FALSE(Checked("radio/a") || Checked("radio/b") || Checked("radio/c"));
  // A value that is no integer leaves the index at 3, and none of these property writes sends an
  // event.
  radio->SetProperty("RadioGroupItemIndex", Variant("first"));
  EXPECT_EQ(radio->GetItemIndex(), 3);
  EXPECT_TRUE(screen->events.empty());
}

TEST_F(RadioGroupTest, OtherEventsPassThroughAndAForeignItemUnchecksAll) {
  Ref<TRadioGroupControl> radio = LoadGroup(
      Items() +
      R"(<widget type="ButtonControl" name="button_ok" anchor_left="100" width="20" height="20"
                 visible="yes" mousestop="yes" enabled="yes"/>
         <widget type="group_widget" name="nest" visible="yes" mousestop="yes"><widgets>)" +
      BoxXml("deep", 200, R"(enabled="yes")", "") + "</widgets></widget>");
  // Clicking a gives code 9. Clicking button_ok passes that button's own code 1 to the screen,
  // with the button as sender.
  screen->Click(5, 5);
  screen->Click(105, 5);
  ASSERT_EQ(screen->Codes(), (std::vector<int32_t>{9, 1}));
  EXPECT_EQ(screen->events[1].sender_name, "button_ok");

  // The deep box sits inside a nested group widget, not directly in the radio group. Checking it
  // makes the group uncheck every item, set the index to -1 and report code 9.
  screen->Click(205, 5);
  EXPECT_EQ(radio->GetItemIndex(), -1);
  EXPECT_FALSE(Checked("radio/a"));
  EXPECT_EQ(screen->Codes(), (std::vector<int32_t>{9, 1, 9}));
}

}  // namespace
}  // namespace zk::test
