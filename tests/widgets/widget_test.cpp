/*
 * Tests for the base widget's behaviour. They cover path splitting and coordinate rounding, time
 * handling (rate, time to live, restart), and property access through built-in names, extra
 * parameters and aliases. Also covered are what a save writes, redefined parameters copied at
 * attach, path lookup with and without an owner, a function widget that drives properties from
 * time, and sounds played through the owner's engine. Owners in these tests are TRecordingOwner
 * objects, whose engine records each sound call.
 */
#include "widgets/widget.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound_catalog.h"
#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestBox;
using test::WidgetTest;

// Only the first slash splits. A leading slash becomes the head "/", spaces are kept, and a
// trailing slash leaves an empty rest.
TEST(SplitWidgetPathTest, SplitsAtTheFirstSlash) {
  struct Case {
    const char* path;
    const char* head;
    const char* rest;
  };
  for (const Case& c : std::vector<Case>{{"", "", ""},
                                         {"abc", "abc", ""},
                                         {"a/b/c", "a", "b/c"},
                                         {"/x", "/", "x"},
                                         {"/", "/", ""},
                                         {"a/", "a", ""},
                                         {" a /b", " a ", "b"},
                                         {"window:/panel", "window:", "panel"}}) {
    // Both outputs start as "?", so the empty path proves that both are written.
    std::string head = "?", rest = "?";
    SplitWidgetPath(c.path, head, rest);
    EXPECT_EQ(head, c.head) << c.path;
    EXPECT_EQ(rest, c.rest) << c.path;
  }
}

TEST(RoundCoordTest, RoundsHalvesToEvenAndStopsAtTheEndsOfTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t top = std::numeric_limits<int32_t>::max();
  const int32_t bottom = std::numeric_limits<int32_t>::min();
  // Halves go to the even neighbour (2.5 → 2, 3.5 → 4, 2147483646.5 → 2147483646). Values past the
  // int32 range clamp to its ends (2147483647.5 → max), and NaN gives 0.
  const std::pair<double, int32_t> cases[] = {
      {3.0, 3},          {-7.0, -7},           {-0.0, 0},           {2.5, 2},
      {3.5, 4},          {-2.5, -2},           {-3.5, -4},          {0.49999999999999994, 0},
      {1.25, 1},         {-1.75, -2},          {2147483647.0, top}, {-2147483648.0, bottom},
      {2147483646.5, 2147483646}, {2147483647.5, top}, {-2147483648.5, bottom}, {1e12, top},
      {-1e12, bottom},   {nan, 0}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundCoord(value), rounded) << value;
}

TEST_F(WidgetTest, TransparentLevelIsOpaqueWhenLoadedAndZeroWhenMadeInCode) {
  // A loaded widget defaults to 255, and 300 reads back as 44, which is 300 - 256.
  EXPECT_EQ(LoadWidget(R"(<widget type="test_box"/>)")->GetTransparentLevel(), 255);
  EXPECT_EQ(
      LoadWidget(R"(<widget type="test_box" transparentlevel="300"/>)")->GetTransparentLevel(), 44);
  EXPECT_EQ(Create<TTestBox>()->GetTransparentLevel(), 0);
}

TEST_F(WidgetTest, TimeRateScalesEachStepRoundingHalfToEven) {
  struct Case {
    const char* rate;
    int32_t dt;
    int32_t advance;
  };
  // The advance is dt × rate, rounded half to even: 0.5 × 25 = 12.5 → 12, 0.5 × 15 = 7.5 → 8, and
  // rate 0 adds nothing.
  for (const Case& c : std::vector<Case>{
           {"0.5", 25, 12}, {"0.5", 15, 8}, {"1", 25, 25}, {"2", 7, 14}, {"0", 100, 0}}) {
    Ref<IWidget> w = LoadWidget(std::string(R"(<widget type="test_box" time_rate=")") + c.rate +
                                R"(" currenttime="100"/>)");
    w->Update(c.dt);
    EXPECT_EQ(w->GetProperty("currenttime").ToInt(), 100 + c.advance) << c.rate << " " << c.dt;
    // The widget is marked updated even when the advance is zero.
    EXPECT_TRUE(w->GetUpdated());
  }
}

TEST_F(WidgetTest, TimeToLiveMarksTheWidgetDeadAndRestartKeepsItDead) {
  // The time to live counts even while paused: 999 leaves it alive, and the next 1 reaches 1000.
  Ref<IWidget> w = LoadWidget(R"(<widget type="test_box" timetolive="1000" paused="yes"/>)");
  w->Update(999);
  EXPECT_FALSE(w->GetDead());
  w->Update(1);
  EXPECT_TRUE(w->GetDead());
  // Restart zeroes the time and unpauses, but does not bring a dead widget back.
  w->Restart();
  EXPECT_EQ(w->GetProperty("currenttime").ToInt(), 0);
  EXPECT_FALSE(w->GetPaused());
  EXPECT_TRUE(w->GetDead());

  // A time to live of zero or less never ends the widget.
  for (const char* ttl : {"0", "-5"}) {
    Ref<IWidget> forever =
        LoadWidget(std::string(R"(<widget type="test_box" timetolive=")") + ttl + R"("/>)");
    forever->Update(1'000'000);
    EXPECT_FALSE(forever->GetDead()) << ttl;
  }
}

TEST_F(WidgetTest, BuiltInNamesAreCaseSensitiveAndUnknownNamesReadNull) {
  Ref<IWidget> w = LoadWidget(
      R"(<widget type="test_box" name="box" visible="yes" z="3" anchor_left="1.5" width="7"/>)");
  EXPECT_TRUE(w->GetProperty("visible").ToBool());
  EXPECT_TRUE(w->GetProperty("Visible").IsNull());
  EXPECT_TRUE(w->GetProperty("nothing").IsNull());
  EXPECT_EQ(w->GetProperty("z").ToInt(), 3);
  // "left" reads anchor_left.
  EXPECT_EQ(w->GetProperty("left").ToDouble(), 1.5);
  EXPECT_EQ(w->GetProperty("width").ToInt(), 7);
  EXPECT_EQ(w->GetProperty("name").ToString(), "box");
  EXPECT_TRUE(w->GetProperty("owner").ToInterface() == nullptr);

  // Writing a name nothing knows changes nothing; once it is an extra parameter it works.
  w->SetProperty("score", Variant(int32_t{5}));
  EXPECT_TRUE(w->GetProperty("score").IsNull());
  w->SetExtraParam("score", Variant(int32_t{5}));
  w->SetProperty("score", Variant(int32_t{6}));
  EXPECT_EQ(w->GetProperty("score").ToInt(), 6);
  // "left" is not written by the widget; a value that does not convert is ignored.
  w->SetProperty("left", Variant(9.0));
  EXPECT_EQ(w->GetAnchorLeft(), 1.5);
  w->SetProperty("z", Variant("high"));
  EXPECT_EQ(w->GetZ(), 3);
}

TEST_F(WidgetTest, AliasesNeedTheLeadingBackslashAndStopAtCycles) {
  struct Case {
    const char* aliases;
    const char* name;
    bool found;  // reads the extra parameter "title"
  };
  // Each pair needs a backslash before it: text before the first backslash is not an alias, so
  // "label" works after one and "caption" does not. Aliases chain, a name equal to an existing
  // parameter reads that parameter, a cycle ends as Null, and names are case sensitive.
  for (const Case& c : std::vector<Case>{
           {R"(\caption=title)", "caption", true},
           {R"(caption=title)", "caption", false},
           {R"(caption=title\label=title)", "label", true},
           {R"(\a=b\b=title)", "a", true},      // chains through another alias
           {R"(\title=title)", "title", true},  // naming itself: the parameter itself
           {R"(\self=self)", "self", false},    // naming itself is ignored
           {R"(\a=b\b=a)", "a", false},         // a cycle ends as Null
           {R"(\CAPTION=title)", "caption", false},
       }) {
    Ref<IWidget> w = LoadWidget(std::string(R"(<widget type="test_box" extraparams="title=Go" )") +
                                "aliases=\"" + c.aliases + "\"/>");
    Variant v = w->GetProperty(c.name);
    if (c.found) {
      EXPECT_EQ(v.ToString(), "Go") << c.aliases;
    } else {
      EXPECT_TRUE(v.IsNull()) << c.aliases;
    }
    // Writes resolve the same way as reads, so only found aliases change "title".
    w->SetProperty(c.name, Variant("Stop"));  // a cycle writes nothing and ends
    EXPECT_EQ(w->GetProperty("title").ToString(), c.found ? "Stop" : "Go") << c.aliases;
  }
  // An alias may name a built-in property.
  Ref<IWidget> w = LoadWidget(R"(<widget type="test_box" aliases="\x=anchor_left"/>)");
  w->SetProperty("x", Variant(4.0));
  EXPECT_EQ(w->GetAnchorLeft(), 4.0);
}

TEST_F(WidgetTest, CurrentTimeWriteOfTheSameValueFallsThroughWithoutChange) {
  Ref<IWidget> w = LoadWidget(R"(<widget type="test_box" currenttime="500"/>)");
  // Changed is cleared first, so the flag shows whether each write itself marked a change.
  w->SetChanged(false);
  w->SetProperty("currenttime", Variant(int32_t{500}));
  EXPECT_FALSE(w->GetChanged());
  w->SetProperty("currenttime", Variant(int32_t{600}));
  EXPECT_TRUE(w->GetChanged());
  EXPECT_EQ(w->GetProperty("currenttime").ToInt(), 600);
}

TEST_F(WidgetTest, SavesLoadedTimeAndExtraParamsWithLeadingBackslash) {
  // The save writes the loaded time 500, not the time after the step. Extraparams gains a leading
  // backslash. Default transparency and visibility are left out, while anchor_left and width are
  // written even at 0.
  Ref<IWidget> w = LoadWidget(
      R"(<widget type="test_box" name="b" currenttime="500" extraparams="a=1\b=2" time_rate="0.5"/>)");
  w->Update(100);
  const std::string xml = test::SavedXml(w);
  EXPECT_NE(xml.find(R"(currenttime="500")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(extraparams="\a=1\b=2")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(time_rate="0.5")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("transparentlevel"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("visible"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(anchor_left="0")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(width="0")"), std::string::npos) << xml;
}

TEST_F(WidgetTest, RedefinedParamsCopyAtEveryAttach) {
  // anchor_left is copied from anchor_top at each attach, not at load: 0 before attaching, 7
  // after, and 9 after reattaching.
  Ref<IWidget> w = LoadWidget(
      R"(<widget type="test_box" anchor_top="7" redefinedparams="anchor_left=anchor_top\z=nothing"/>)");
  EXPECT_EQ(w->GetAnchorLeft(), 0.0);
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  EXPECT_EQ(w->GetAnchorLeft(), 7.0);
  w->ClearOwner();
  w->SetAnchorTop(9);
  w->SetOwner(owner.get());
  EXPECT_EQ(w->GetAnchorLeft(), 9.0);
  EXPECT_EQ(w->GetZ(), 0);  // a Null source does not convert: that pair is skipped
}

TEST_F(WidgetTest, PathsOfASingleWidget) {
  Ref<IWidget> w = LoadWidget(R"(<widget type="test_box" name="w"/>)");
  // The empty path and every form of "." name the widget itself.
  for (const char* self : {"", ".", "./", "./."}) {
    EXPECT_TRUE(w->FindWidget(self) == w) << self;
  }
  // Without an owner, "..", "window:" and "/" lead nowhere, and a property path through an unknown
  // child reads Null.
  EXPECT_FALSE(w->FindWidget(".."));
  EXPECT_FALSE(w->FindWidget("window:"));
  EXPECT_FALSE(w->FindWidget("x"));
  EXPECT_FALSE(w->FindWidget("/"));
  EXPECT_TRUE(w->GetProperty("x/visible").IsNull());

  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  EXPECT_TRUE(w->FindWidget("..") == w);       // the owner answers from its root
  EXPECT_TRUE(w->FindWidget("window:") == w);  // the window's root
  EXPECT_TRUE(w->FindWidget("window:/.") == w);
  // A property name may carry a path; "../" resolves through the owner back to this widget.
  w->SetProperty("../anchor_left", Variant(3.0));
  EXPECT_EQ(w->GetAnchorLeft(), 3.0);
}

TEST_F(WidgetTest, FunctionOfTimeDrivesLinkedProperties) {
  // anchor_left := currenttime + anchor_top, at attach and after every step.
  Ref<IWidget> w = LoadWidget(R"(
    <widget type="test_box" anchor_top="10">
      <function_widget type="function_sum">
        <paramspace><paramdefs>
          <paramdef name="anchor_left" col="0" static="yes"/>
          <paramdef name="t" col="1" static="yes" outname="currenttime"/>
          <paramdef name="anchor_top" col="1" static="yes"/>
        </paramdefs></paramspace>
      </function_widget>
    </widget>)");
  ASSERT_TRUE(Query<TAbstractWidget>(w)->GetFunctionWidget());
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  EXPECT_EQ(w->GetAnchorLeft(), 10.0);
  w->Update(25);
  EXPECT_EQ(w->GetAnchorLeft(), 35.0);
  w->Restart();
  EXPECT_EQ(w->GetAnchorLeft(), 10.0);
  w->ClearOwner();
}

TEST_F(WidgetTest, WidgetSoundPlaysThroughTheOwnersEngineAndRestoresOverrides) {
  Ref<IWidget> w = LoadWidget(R"(
    <widget type="test_box">
      <sounds><sound name="click" resourcename="snd" pan="10" volume="50"/></sounds>
    </widget>)");
  ASSERT_TRUE(w->GetSounds());
  // With no owner there is no engine to play on, so the call returns 0.
  EXPECT_EQ(w->PlayWidgetSound("click", false, 0, 0), 0u);  // no owner yet
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  // The first call passes its own pan and volume (-20, 80); with the flag false the sound's stored
  // 10 and 50 are used. Names match regardless of case, and 42 is the recording engine's reply.
  EXPECT_EQ(w->PlayWidgetSound("click", true, -20, 80), 42u);
  EXPECT_EQ(w->PlayWidgetSound("CLICK", false, 0, 0), 42u);
  EXPECT_EQ(w->PlayWidgetSound("other", false, 0, 0), 0u);
  w->StopWidgetSound("click");
  // Each play and stop reaches the owner's engine in call order, and the unknown sound "other" is
  // never sent.
  EXPECT_EQ(owner->engine->sound_calls,
            (std::vector<std::string>{"play click -20 80", "play click 10 50", "stop click"}));
}

}  // namespace
}  // namespace zk
