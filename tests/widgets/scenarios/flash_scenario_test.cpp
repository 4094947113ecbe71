#include "widgets/scenarios/flash_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "support/found.h"
#include "support/recording_screen_owner.h"
#include "widgets/group_widget.h"
#include "widgets/screen_intf.h"
#include "widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

// A screen holding one window: the owner and event handler of the window's widgets.
class TFakeScreen : public TRecordingOwner,
                    public virtual IEventHandler,
                    public virtual IGameScreenSlave {
 public:
  IEventHandler* GetEventHandler() override { return this; }
  void HandleEvent(IWidget*, int32_t, IParamCollection*) override {}
  IEngine* GetEngine() override { return TRecordingOwner::GetEngine(); }
  IGameScreenOwner* GetGameScreenOwner() override { return screens.get(); }
  void SetOwner(IGameScreenOwner*) override {}
  void ClearOwner() override {}
  void ShowScreen(IParamCollection*) override {}
  void HideScreen() override {}
  void Activate() override {}
  void Deactivate() override {}
  void UpdateScreen(int32_t) override {}
  void DrawScreen(ISurface*) override {}
  TRect GetScreenRect() override { return {}; }
  void AppActivated(bool) override {}
  bool ScreenMouseEvent(int32_t, int32_t, int32_t, int32_t) override { return false; }
  bool ScreenKeyEvent(int32_t, int32_t, int32_t) override { return false; }
  void OnChildScreenClosed(const std::string&, IParamCollection*) override {}
  IWindow* GetWindow() override { return this; }
  Ref<IWidget> GetWindowWidget() override { return root; }
  void PrepareDrawScreen() override {}
  bool IsWindowVisible() override { return true; }

  Ref<test::TRecordingScreenOwner> screens = Create<test::TRecordingScreenOwner>();
};

// A screen named "GS_Test" whose window holds the boxes "box" (level 255, anchors 10 and 20,
// extra parameter x = 0), "a" and "b" (hidden) and the scenario of the markup.
struct FlashScreen {
  explicit FlashScreen(const std::string& scenario_xml) {
    screen = Create<TFakeScreen>();
    screen->SetName("GS_Test");
    window = LoadWidget<TGroupWidget>(
        R"(<widget type="group_widget" name="window" visible="yes" mousestop="yes"><widgets>
             <widget type="test_box" name="box" visible="yes" anchor_left="10" anchor_top="20"
                     width="4" height="4" extraparams="x=0"/>
             <widget type="test_box" name="a" width="4" height="4"/>
             <widget type="test_box" name="b" width="4" height="4"/>
           </widgets></widget>)");
    screen->Attach(Ref<IWidget>(window));
    box = window->FindWidget("box");
    flash = LoadWidget<TFlashScenario>(scenario_xml);
    if (flash) window->GetWidgets()->AddWidget(Ref<IWidget>(flash));
  }
  // One frame of Dt milliseconds.
  void Frame(int32_t dt) { screen->Frame(dt); }
  double Num(const std::string& name) { return box->GetProperty(name).ToDouble(); }

  Ref<TFakeScreen> screen;
  Ref<TGroupWidget> window;
  Ref<IWidget> box;
  Ref<TFlashScenario> flash;
};

std::string Flash(const std::string& attributes) {
  return R"(<widget type="flash_scenario" name="flash" linked_widget_name="box" )" + attributes +
         "/>";
}

TEST_F(WidgetTest, FlashScenarioTweensToItsTargets) {
  FlashScreen s(
      Flash(R"(duration="1000" properties="transparentlevel;anchor_left" value="0;inc:100")"));
  ASSERT_TRUE(s.flash);
  // The first update starts the tween at t = 0: the start values.
  s.Frame(40);
  EXPECT_TRUE(s.flash->GetStarted());
  EXPECT_EQ(s.flash->GetCurrentTime(), 0);
  EXPECT_EQ(s.box->GetTransparentLevel(), 255);
  EXPECT_EQ(s.box->GetAnchorLeft(), 10.0);
  s.Frame(500);
  // 255 + trunc(-127.5); the anchor moves as a real.
  EXPECT_EQ(s.box->GetTransparentLevel(), 128);
  EXPECT_EQ(s.box->GetAnchorLeft(), 60.0);
  s.Frame(499);
  EXPECT_EQ(s.box->GetTransparentLevel(), 1);
  s.Frame(1);
  EXPECT_EQ(s.box->GetTransparentLevel(), 0);
  EXPECT_EQ(s.box->GetAnchorLeft(), 110.0);
  EXPECT_FALSE(s.flash->GetStarted());
  EXPECT_TRUE(s.flash->GetPaused());
  EXPECT_FALSE(s.flash->GetChild(Variant(int32_t{0})));
  // Ended and paused: nothing more moves.
  s.box->SetAnchorLeft(0);
  s.Frame(100);
  EXPECT_EQ(s.box->GetAnchorLeft(), 0.0);
}

TEST_F(WidgetTest, FlashScenarioValueFlags) {
  struct Case {
    const char* property;
    const char* value;
    double at_quarter;  // at t = 250 of 1000
    double at_end;
  };
  for (const Case& c : {
           Case{"x", "10", 2, 10},                   // whole numbers by default
           Case{"x", "int:10", 2.5, 10},             // "int": reals
           Case{"anchor_left", "20", 12.5, 20},      // reals by default
           Case{"anchor_left", "float:20", 12, 20},  // "float": whole numbers
           Case{"anchor_left", "inc_int:-4", 9, 6},
           Case{"anchor_top", "junk_inc:4", 21, 24},  // unknown flags are ignored
       }) {
    FlashScreen s(Flash(std::string(R"(duration="1000" properties=")") + c.property +
                        R"(" value=")" + c.value + "\""));
    s.Frame(0);
    s.Frame(250);
    EXPECT_EQ(s.Num(c.property), c.at_quarter) << c.property << " " << c.value;
    s.Frame(750);
    EXPECT_EQ(s.Num(c.property), c.at_end) << c.property << " " << c.value;
  }
}

TEST_F(WidgetTest, FlashScenarioRandomTargetsAndDurations) {
  // "rnd": a whole number below the value, drawn at the start.
  for (const char* value : {"rnd:50", "rnd:-50"}) {
    SeedRandom(5);
    const int32_t draw = RandomInt(50);
    SeedRandom(5);
    FlashScreen s(Flash(std::string(R"(duration="10" properties="x" value=")") + value + "\""));
    s.Frame(0);
    s.Frame(10);
    EXPECT_EQ(s.Num("x"), value[4] == '-' ? -draw : draw) << value;
  }

  struct Case {
    const char* duration;
    int32_t base;
    int32_t random;
  };
  for (const Case& c : {Case{"500", 500, 0}, Case{"rnd:300:200", 300, 200},
                        // A random part alone starts at 0 (a draw of 0 is a duration of 0).
                        Case{"rnd:400", 0, 400}, Case{"rnd", -1, 0}, Case{"abc", -1, 0},
                        Case{"rnd:x:5", -1, 0}, Case{"rnd:7:y", 7, 0}, Case{"", -1, 0}}) {
    FlashScreen s(Flash(std::string("duration=\"") + c.duration + "\""));
    EXPECT_EQ(s.flash->GetDurationBase(), c.base) << c.duration;
    EXPECT_EQ(s.flash->GetDurationRandom(), c.random) << c.duration;
    SeedRandom(9);
    const int32_t expected = c.random > 0 ? c.base + RandomInt(c.random) : c.base;
    SeedRandom(9);
    s.Frame(0);
    EXPECT_EQ(s.flash->GetDuration(), expected) << c.duration;
    EXPECT_EQ(s.flash->GetHasDuration(), expected >= 0) << c.duration;
  }
}

TEST_F(WidgetTest, FlashScenarioShortAndMissingDurations) {
  // 0: over in the update that starts it.
  FlashScreen zero(Flash(R"(duration="0" properties="x" value="7")"));
  zero.Frame(30);
  EXPECT_EQ(zero.Num("x"), 7);
  EXPECT_FALSE(zero.flash->GetStarted());

  // 1: the start update leaves the start values; the next one ends it.
  FlashScreen one(Flash(R"(duration="1" properties="x" value="7")"));
  one.Frame(30);
  EXPECT_EQ(one.Num("x"), 0);
  EXPECT_TRUE(one.flash->GetStarted());
  one.Frame(1);
  EXPECT_EQ(one.Num("x"), 7);
  EXPECT_FALSE(one.flash->GetStarted());

  // Without a duration (none, or a negative one) the tween never ends by time and the
  // formula runs with the negative divisor: the properties move away from their targets
  // until the scenario is stopped from outside.
  struct NoDuration {
    const char* duration;  // attribute, or nullptr for none
    double x;              // whole numbers: 0 + trunc(7 x 2000 / d)
    double anchor;         // reals: 10 + 5 x 2000 / d
  };
  for (const NoDuration& c : {NoDuration{nullptr, -14000, -9990}, NoDuration{"-1", -14000, -9990},
                              NoDuration{"-3000", -4, 10 - 10.0 / 3}}) {
    const std::string attr = c.duration ? std::string("duration=\"") + c.duration + "\" " : "";
    FlashScreen none(Flash(attr + R"(properties="x;anchor_left" value="7;inc:5")"));
    none.Frame(1000);  // starts at t = 0
    EXPECT_EQ(none.Num("x"), 0);
    EXPECT_EQ(none.Num("anchor_left"), 10);
    none.Frame(1000);
    none.Frame(1000);
    EXPECT_TRUE(none.flash->GetStarted());
    EXPECT_EQ(none.Num("x"), c.x) << attr;
    EXPECT_DOUBLE_EQ(none.Num("anchor_left"), c.anchor) << attr;
    none.flash->Stop();
    EXPECT_EQ(none.Num("x"), 7);
    EXPECT_EQ(none.Num("anchor_left"), 15);
  }
}

TEST_F(WidgetTest, FlashScenarioWholeNumbersTruncateTheExactQuotient) {
  // Delta x t / Duration, truncated: a tween of 49 over 49 ms moves one step every
  // millisecond, and 100 over 7 ms lands on trunc(100 t / 7).
  struct Case {
    int32_t delta;
    int32_t duration;
  };
  for (const Case& c : {Case{49, 49}, Case{100, 7}, Case{-49, 49}, Case{255, 1000}}) {
    FlashScreen s(Flash("duration=\"" + std::to_string(c.duration) + R"(" properties="x" value=")" +
                        std::to_string(c.delta) + "\""));
    s.Frame(5);  // starts at t = 0
    for (int32_t t = 1; t < c.duration; ++t) {
      s.Frame(1);
      ASSERT_EQ(s.Num("x"), (int64_t{c.delta} * t) / c.duration)
          << c.delta << " over " << c.duration << " at t = " << t;
    }
    s.Frame(1);
    EXPECT_EQ(s.Num("x"), c.delta);
  }
}

TEST_F(WidgetTest, FlashScenarioIdleCases) {
  struct Case {
    const char* what;
    const char* attributes;
    double x_at_half;
    double x_at_end;
  };
  for (const Case& c : {
           Case{"idle by data", R"(actiontype="idle" properties="x" value="7")", 0, 0},
           Case{"counts differ", R"(properties="x;anchor_left" value="7")", 0, 0},
           Case{"ten properties", R"(properties="x;x;x;x;x;x;x;x;x;x" value="1;1;1;1;1;1;1;1;1;1")",
                0, 0},
           Case{"unknown action", R"(actiontype="Idle" properties="x" value="7")", 3, 7},
           // The first entry is prepared; the one that is no number makes the scenario idle
           // and the rest is left alone.
           Case{"value no number", R"(properties="x;anchor_left;anchor_top" value="7;a;3")", 0, 7},
           Case{"start no number", R"(properties="name;x" value="1;7")", 0, 0},
       }) {
    FlashScreen s(
        Flash(std::string(R"(duration="100" show_on_start="yes" hide_on_end="yes" next="a" )") +
              c.attributes));
    s.box->SetVisible(false);
    s.Frame(0);
    // The duration, "show_on_start", "hide_on_end" and the chain run all the same.
    EXPECT_TRUE(s.box->GetVisible()) << c.what;
    s.Frame(50);
    EXPECT_EQ(s.Num("x"), c.x_at_half) << c.what;
    EXPECT_EQ(s.Num("anchor_left"), 10) << c.what;
    s.Frame(50);
    EXPECT_EQ(s.Num("x"), c.x_at_end) << c.what;
    EXPECT_EQ(s.Num("anchor_left"), 10) << c.what;
    EXPECT_EQ(s.Num("anchor_top"), 20) << c.what;
    EXPECT_FALSE(s.box->GetVisible()) << c.what;
    EXPECT_TRUE(test::Found(s.window->FindWidget("a"))->GetVisible()) << c.what;
  }

  // A linked widget that is not there: idle, and the end still chains.
  FlashScreen s(
      R"(<widget type="flash_scenario" linked_widget_name="nothing" duration="10" properties="x" value="7" next="b"/>)");
  s.Frame(0);
  EXPECT_EQ(s.flash->GetActionType(), TFlashScenario::atIdle);
  s.Frame(10);
  EXPECT_TRUE(test::Found(s.window->FindWidget("b"))->GetVisible());
}

TEST_F(WidgetTest, FlashScenarioChains) {
  FlashScreen s(Flash(R"(duration="100" previos="a;;missing;b" next="a")"));
  Ref<IWidget> a = test::Found(s.window->FindWidget("a"));
  Ref<IWidget> b = test::Found(s.window->FindWidget("b"));
  a->SetVisible(true);
  b->SetVisible(true);
  s.Frame(10);
  EXPECT_FALSE(a->GetVisible());
  EXPECT_TRUE(a->GetPaused());
  EXPECT_FALSE(b->GetVisible());
  EXPECT_TRUE(b->GetPaused());
  a->SetProperty("currenttime", Variant(int32_t{77}));
  s.Frame(100);
  EXPECT_TRUE(a->GetVisible());
  EXPECT_FALSE(a->GetPaused());
  EXPECT_EQ(a->GetProperty("currenttime").ToInt(), 0);  // restarted
  EXPECT_FALSE(b->GetVisible());

  // "rnd:" picks one name of the list.
  int shown_a = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    FlashScreen r(Flash(R"(duration="5" next="rnd:a,b")"));
    SeedRandom(seed);
    const int32_t pick = RandomInt(2);
    SeedRandom(seed);
    r.Frame(0);
    r.Frame(5);
    const bool is_a = test::Found(r.window->FindWidget("a"))->GetVisible();
    EXPECT_NE(is_a, test::Found(r.window->FindWidget("b"))->GetVisible());
    EXPECT_EQ(is_a, pick == 0);
    shown_a += is_a;
  }
  EXPECT_GT(shown_a, 0);
  EXPECT_LT(shown_a, 8);

  // Two scenarios of duration 0 that restart each other end all the same.
  FlashScreen loop(Flash(R"(duration="0" next="other")"));
  Ref<IWidget> other = LoadWidget(
      R"(<widget type="flash_scenario" name="other" paused="yes" duration="0" next="flash"/>)");
  loop.window->GetWidgets()->AddWidget(other);
  loop.Frame(10);
  EXPECT_FALSE(loop.flash->GetStarted());
}

TEST_F(WidgetTest, FlashScenarioClosesOrShowsScreens) {
  FlashScreen close(Flash(R"(duration="10" next="closegamescreen")"));
  close.Frame(0);
  close.Frame(10);
  EXPECT_EQ(close.screen->screens->log, std::vector<std::string>{"close GS_Test"});

  FlashScreen show(Flash(R"(duration="10" next="showgamescreen:GS_Map")"));
  show.Frame(0);
  show.Frame(10);
  EXPECT_EQ(show.screen->screens->log, std::vector<std::string>{"show GS_Map"});

  // "closegamescreen" must match exactly: anything else is a chain of names.
  FlashScreen other(Flash(R"(duration="10" next="CloseGameScreen")"));
  other.Frame(0);
  other.Frame(10);
  EXPECT_TRUE(other.screen->screens->log.empty());

  // Without a screen above it nothing happens.
  Ref<TFlashScenario> lone = LoadWidget<TFlashScenario>(
      R"(<widget type="flash_scenario" duration="0" next="closegamescreen"/>)");
  lone->Update(1);
  EXPECT_FALSE(lone->GetStarted());
}

TEST_F(WidgetTest, FlashScenarioClickEndsTheTween) {
  FlashScreen s(Flash(R"(duration="1000" mousestop="yes" properties="x" value="9")"));
  EXPECT_FALSE(s.flash->GetMouseStop());
  EXPECT_FALSE(s.flash->WidgetAtPos(500, 500));
  s.Frame(0);
  // Running: it claims every point, also over its siblings.
  EXPECT_TRUE(s.flash->GetMouseStop());
  EXPECT_EQ(s.window->WidgetAtPos(11, 21).get(), static_cast<IWidget*>(s.flash.get()));
  EXPECT_EQ(s.flash->WidgetAtPos(-5000, 9000).get(), static_cast<IWidget*>(s.flash.get()));
  // A release without a press and a repeated press do nothing.
  s.flash->MouseEvent(kMouseLeftUp, 0, 0, 0);
  s.flash->MouseEvent(kMouseLeftMultiDown, 0, 0, 0);
  s.flash->MouseEvent(kMouseRightUp, 0, 0, 0);
  EXPECT_TRUE(s.flash->GetStarted());
  s.flash->MouseEvent(kMouseRightDown, 0, 0, 0);
  s.flash->MouseEvent(kMouseLeftUp, 0, 0, 0);
  EXPECT_FALSE(s.flash->GetStarted());
  EXPECT_EQ(s.Num("x"), 9);
  EXPECT_FALSE(s.flash->GetMouseStop());

  // Without "mousestop" a click changes nothing.
  FlashScreen plain(Flash(R"(duration="1000")"));
  plain.Frame(0);
  EXPECT_FALSE(plain.flash->WidgetAtPos(0, 0));
  plain.flash->MouseEvent(kMouseLeftDown, 0, 0, 0);
  plain.flash->MouseEvent(kMouseLeftUp, 0, 0, 0);
  EXPECT_TRUE(plain.flash->GetStarted());
}

TEST_F(WidgetTest, FlashScenarioPropertiesOwnerAndRestart) {
  FlashScreen s(Flash(
      R"(duration="rnd:30:20" properties="x" value="inc:4" previos="a" next="b" z="3" time_rate="2")"));
  struct Prop {
    const char* name;
    Variant value;
  };
  for (const Prop& p :
       {Prop{"duration", Variant(int32_t{30})},
        Prop{"maxincrementaldurationtime", Variant(int32_t{20})},
        Prop{"linked_widget_name", Variant("box")}, Prop{"actiontype", Variant(int32_t{0})},
        Prop{"properties", Variant("x")}, Prop{"show_on_start", Variant(false)},
        Prop{"hide_on_end", Variant(false)}, Prop{"previos", Variant("a")},
        Prop{"next", Variant("b")}, Prop{"z", Variant(int32_t{3})}}) {
    EXPECT_EQ(s.flash->GetProperty(p.name), p.value) << p.name;
  }
  EXPECT_TRUE(s.flash->GetProperty("value").IsEmpty());  // no target before the start
  s.flash->SetProperty("duration", Variant("oops"));     // ignored
  EXPECT_EQ(s.flash->GetProperty("duration").ToInt(), 30);
  s.flash->SetProperty("maxincrementaldurationtime", Variant(int32_t{0}));
  s.flash->SetProperty("duration", Variant(int32_t{100}));

  // "time_rate" does not scale the clock.
  s.Frame(0);
  EXPECT_EQ(s.flash->GetProperty("value").ToDouble(), 4.0);
  s.Frame(50);
  EXPECT_EQ(s.flash->GetCurrentTime(), 50);
  EXPECT_EQ(s.Num("x"), 2);

  // A restart starts anew from the values as they are.
  s.flash->Restart();
  EXPECT_EQ(s.flash->GetCurrentTime(), 0);
  s.screen->Prepare();  // the restart was this frame's update
  s.Frame(100);
  EXPECT_EQ(s.Num("x"), 6);

  // A new owner starts the tween again in the next update.
  s.flash->SetProperty("properties", Variant("anchor_top"));
  s.flash->SetOwner(s.window.get());
  EXPECT_FALSE(s.flash->GetStarted());
  s.flash->Play();
  s.Frame(100);
  EXPECT_EQ(s.Num("anchor_top"), 20);
  s.Frame(100);
  EXPECT_EQ(s.Num("anchor_top"), 24);
}

// The demonstration in the sample data: a title flashes in and hands over to a subtitle that
// a click can cut short.
TEST_F(WidgetTest, FlashScenarioSampleData) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  Ref<IHierStorage> doc =
      LoadHierStorageFromFile(std::string(root ? root : ".") + "/data/widgets/scenarios.xml");
  ASSERT_TRUE(doc);
  Ref<IHierStorage> node;
  for (int i = 0; i < doc->GetChildCount("widget"); ++i) {
    Ref<IHierStorage> child = doc->GetChild("widget", i);
    if (ReadStringAttr(child.get(), "name") == "scenario_demo") node = child;
  }
  ASSERT_TRUE(node);
  Ref<TFakeScreen> screen = Create<TFakeScreen>();
  Ref<IWidget> demo = Query<IWidget>(CreateAndLoadObject(node.get()));
  ASSERT_TRUE(demo);
  screen->Attach(demo);
  Ref<IWidget> title = demo->FindWidget("title");
  Ref<IWidget> subtitle = demo->FindWidget("subtitle");
  ASSERT_TRUE(title && subtitle);
  const double top = title->GetAnchorTop();
  EXPECT_FALSE(title->GetVisible());
  screen->Frame(10);
  EXPECT_TRUE(title->GetVisible());
  EXPECT_EQ(title->GetTransparentLevel(), 0);
  int frames = 0;
  while (!subtitle->GetVisible() && frames++ < 100) screen->Frame(10);
  EXPECT_EQ(title->GetTransparentLevel(), 255);
  EXPECT_EQ(title->GetAnchorTop(), top - 20);
  EXPECT_LT(frames, 100);
  // The subtitle's scenario catches the mouse: a click ends it at once.
  Ref<IWidget> hit = screen->WidgetAtPos(1, 1);
  ASSERT_TRUE(hit);
  hit->MouseEvent(kMouseLeftDown, 1, 1, 0);
  hit->MouseEvent(kMouseLeftUp, 1, 1, 0);
  EXPECT_EQ(subtitle->GetTransparentLevel(), 255);
}

}  // namespace
}  // namespace zk
