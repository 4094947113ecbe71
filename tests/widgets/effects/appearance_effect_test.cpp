/*
 * Checks the appearance effect widget. When its visibility changes and it has an owner, it takes a
 * snapshot of its tree and plays "show_effect" or "hide_effect" from its effects list on that
 * snapshot. While the effect runs it draws the effect instead of itself and freezes its own clock,
 * until the effect reports state 1. FadeEffect builds a function effect that fades a surface
 * widget, and Window wraps one box with both fades. The fixture's Attach must come first: it
 * loads, attaches hidden and finds the box; Show then toggles visibility and ends the frame, and
 * TearDown clears the owner and releases the window.
 */
#include "widgets/effects/appearance_effect.h"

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
using test::TTestBox;

// A fade of the snapshot: the child surface widget receives the snapshot and its transparency
// runs from FROM to TO over the effect's duration.
std::string FadeEffect(const std::string& name, int duration, int from, int to,
                       const std::string& extra = "") {
  // The paramdefs wire the linear segment: "level" writes the fade into the surface widget's
  // transparent level, and "from" and "to" are fixed ends. "t" and "d" read the effect's own
  // currenttime and durationtime. The sound is played under the name "sound_effect" when the
  // effect starts, which the show test checks.
  return R"(<widget type="func_appearance_effect" name=")" + name + R"(" durationtime=")" +
         std::to_string(duration) + R"(" surfaceparamname="widget/surface" )" + extra + R"(>
      <function_widget type="function_linear_segment">
        <paramspace><paramdefs>
          <paramdef name="level" col="0" row="0" static="yes" outname="widget/transparentlevel"/>
          <paramdef name="from" col="1" row="0" static="yes" value=")" +
         std::to_string(from) + R"("/>
          <paramdef name="to" col="1" row="1" static="yes" value=")" +
         std::to_string(to) + R"("/>
          <paramdef name="t" col="1" row="2" static="yes" outname="currenttime"/>
          <paramdef name="d" col="1" row="3" static="yes" outname="durationtime"/>
        </paramdefs></paramspace>
      </function_widget>
      <sounds><sound name="sound_effect" resourcename="whoosh"/></sounds>
      <widgets><widget type="surface_widget" name="image" visible="yes"/></widgets>
    </widget>)";
}

// A window at (100, 50) whose one box covers (110, 70)-(140, 90).
std::string Window(const std::string& attrs, int show_ms = 500, int hide_ms = 500) {
  // The effects element is declared as a plain group_widget and also holds a box that is no
  // effect. The stored form later writes it back as appearance_effects.
  return R"(<widget type="appearance_effect_widget" name="window" anchor_left="100" anchor_top="50" mousestop="yes" )" +
         attrs + R"(>
      <widgets>
        <widget type="test_box" name="box" visible="yes" mousestop="yes" anchor_left="10" anchor_top="20" width="30" height="20" color="$FF0000FF"/>
      </widgets>
      <effects type="group_widget"><widgets>)" +
         FadeEffect("show_effect", show_ms, 0, 255) + FadeEffect("hide_effect", hide_ms, 255, 0) +
         R"(<widget type="test_box" name="not_an_effect"/>
      </widgets></effects>
    </widget>)";
}

class AppearanceEffectTest : public test::WidgetTest {
 protected:
  // Loads a window and attaches it to a screen-like owner, hidden.
  Ref<TAppearanceEffectWdiget> Attach(const std::string& xml) {
    window_ = LoadWidget<TAppearanceEffectWdiget>(xml);
    EXPECT_TRUE(window_);
    screen_->Attach(Ref<IWidget>(window_));
    box_ = Query<TTestBox>(window_->FindWidget("box"));
    return window_;
  }
  // window_ may already be reset by tests that load several windows in a loop.
  void TearDown() override {
    if (window_) {
      window_->ClearOwner();
      window_->ReleaseReferences();
    }
    test::WidgetTest::TearDown();
  }
  // Shows or hides the window as an input event does, then ends the frame: an effect starts
  // with a step of 0 ms, so it advances from the next frame's update on.
  void Show(bool visible) {
    window_->SetVisible(visible);
    screen_->Prepare();
  }
  bool Applying() { return window_->GetProperty("applyingeffect").ToBool(); }
  // The pixel the window paints at (X, Y) when drawn at its anchor onto a clear surface.
  uint32_t DrawnPixel(int32_t x, int32_t y) {
    // A fresh 200 by 200 surface per call keeps earlier draws out of the pixel. Drawing at (100,
    // 50) makes X and Y screen coordinates.
    Ref<TSurface> target = Create<TSurface>();
    target->SetHasAlpha(true);
    target->SetSize(200, 200);
    window_->Draw(target.get(), 100, 50);
    uint32_t c = 0;
    target->GetPixel(c, x, y);
    return c;
  }

  Ref<TRecordingOwner> screen_ = Create<TRecordingOwner>();
  Ref<TAppearanceEffectWdiget> window_;
  Ref<TTestBox> box_;
};

TEST_F(AppearanceEffectTest, ShowEffectPlaysOnTheSnapshotWhileTheWidgetStandsStill) {
  Attach(Window(""));
  ASSERT_TRUE(box_);
  // The window is loaded without visible="yes", so it starts hidden.
  EXPECT_FALSE(window_->GetVisible());
  const int updates = box_->updates;

  Show(true);
  EXPECT_TRUE(window_->GetVisible());
  EXPECT_TRUE(Applying());
  EXPECT_EQ(window_->GetCurrentEffectName(), "show_effect");
  // effect_state is 0 while an effect runs and 1 once it has ended.
  EXPECT_EQ(window_->GetProperty("effect_state").ToInt(), 0);
  EXPECT_EQ(screen_->engine->sound_calls, (std::vector<std::string>{"play sound_effect -101 -1"}));
  // The snapshot lies where the box was; the effect is measured there too.
  EXPECT_EQ(window_->GetEffectOffsetX(), 10.0);
  EXPECT_EQ(window_->GetEffectOffsetY(), 20.0);
  // The rectangle is the snapshot's: 100 + 10 = 110 and 50 + 20 = 70, plus 30 by 20.
  EXPECT_EQ(window_->GetRect(), (TRect{110, 70, 140, 90}));
  // The effects list's frame starts at the snapshot's corner.
  EXPECT_EQ(window_->ScreenToClient(0, 0), (TPoint{-110, -70}));

  // This is half of the 500 ms show. The level runs from 0 to 255, so alpha should be near 128,
  // checked loosely between 0x60 and 0xA0.
  screen_->Frame(250);
  EXPECT_TRUE(Applying());
  EXPECT_EQ(box_->updates, updates);  // the widget's own tree stands still
  // The window's own clock has not moved either.
  EXPECT_EQ(window_->GetCurrentTime(), 0);
  const int draws = box_->draws;
  const uint32_t half = DrawnPixel(110, 70);
  EXPECT_EQ(box_->draws, draws);  // drawn as the effect, not as itself
  EXPECT_GT(half >> 24, 0x60u);
  EXPECT_LT(half >> 24, 0xA0u);
  EXPECT_EQ(half & 0xFF, 0xFFu);  // the snapshot's blue
  // (109, 70) is left of the snapshot and (140, 89) is on its exclusive right edge, so both stay
  // clear.
  EXPECT_EQ(DrawnPixel(109, 70), 0u);
  EXPECT_EQ(DrawnPixel(140, 89), 0u);

  // 250 + 249 = 499 ms, one short of the duration.
  screen_->Frame(249);
  EXPECT_TRUE(Applying());
  screen_->Frame(1);  // the effect's clock reaches 500
  EXPECT_FALSE(Applying());
  EXPECT_TRUE(window_->GetVisible());
  EXPECT_EQ(window_->GetCurrentEffectName(), "");
  EXPECT_EQ(window_->GetProperty("effect_state").ToInt(), 1);
  // With the effect over, the frame is the window's own again at its anchor (100, 50).
  EXPECT_EQ(window_->ScreenToClient(0, 0), (TPoint{-100, -50}));
  // The first frame after the end updates the box once, so the tree is live again.
  screen_->Frame(10);
  EXPECT_EQ(box_->updates, updates + 1);
  EXPECT_EQ(DrawnPixel(110, 70), 0xFF0000FFu);  // itself again
}

TEST_F(AppearanceEffectTest, HideEffectKeepsTheWidgetVisibleUntilItEnds) {
  // A visible window hides through the 500 ms fade from 255 to 0.
  Attach(Window(R"(visible="yes")"));
  Show(false);
  EXPECT_TRUE(window_->GetVisible());
  EXPECT_TRUE(Applying());
  EXPECT_EQ(window_->GetCurrentEffectName(), "hide_effect");
  screen_->Frame(100);
  // After 100 ms the level is about 255 - 51 = 204, above 0xA0.
  EXPECT_GT(DrawnPixel(110, 70) >> 24, 0xA0u);  // fading from opaque
  // 100 + 399 = 499 ms, so the window is still visible. The last millisecond ends the effect, and
  // only then is the window hidden.
  screen_->Frame(399);
  EXPECT_TRUE(window_->GetVisible());
  screen_->Frame(1);
  EXPECT_FALSE(Applying());
  EXPECT_FALSE(window_->GetVisible());
}

TEST_F(AppearanceEffectTest, ShowAndHideInterruptEachOther) {
  Attach(Window(""));
  // Hiding during the show effect: the widget is hidden at once; the hide effect runs unseen.
  Show(true);
  screen_->Frame(100);
  Show(false);
  EXPECT_FALSE(window_->GetVisible());
  EXPECT_TRUE(Applying());
  EXPECT_EQ(window_->GetCurrentEffectName(), "hide_effect");
  // The hide effect runs its full 500 ms, although nothing of it is seen.
  screen_->Frame(500);
  EXPECT_FALSE(Applying());
  EXPECT_FALSE(window_->GetVisible());

  // Showing during the hide effect: hidden at once, then shown with the show effect.
  Show(true);
  // A full show ends first, so the hide below starts from a visible window.
  screen_->Frame(500);
  ASSERT_FALSE(Applying());
  Show(false);
  screen_->Frame(100);
  // Showing 100 ms into the hide replaces the hide effect with the show effect.
  Show(true);
  EXPECT_TRUE(window_->GetVisible());
  EXPECT_TRUE(Applying());
  EXPECT_EQ(window_->GetCurrentEffectName(), "show_effect");
  EXPECT_LT(DrawnPixel(110, 70) >> 24, 0x20u);  // the show effect starts from transparent
}

TEST_F(AppearanceEffectTest, WithoutAPlayableEffectVisibilityChangesAtOnce) {
  struct Case {
    const char* what;
    std::string xml;
  };
  const std::string no_effects =
      R"(<widget type="appearance_effect_widget"><widgets><widget type="test_box" name="box" visible="yes" width="5" height="5"/></widgets></widget>)";
  // The list holds an effect named "blink", which is neither name asked for, and a box named
  // "hide_effect" that is no effect.
  const std::string other_names =
      R"(<widget type="appearance_effect_widget">
      <widgets><widget type="test_box" name="box" visible="yes" width="5" height="5"/></widgets>
      <effects><widgets>)" +
      FadeEffect("blink", 100, 0, 255) +
      R"(<widget type="test_box" name="hide_effect"/></widgets></effects></widget>)";
  // Each case loads its own window. The loop body releases it and resets window_, so TearDown does
  // not release it twice.
  for (const Case& c :
       {Case{"effects disabled", Window(R"(enable_effects="no")")},
        Case{"no effects list", no_effects},
        Case{"no effect of that name, or a child that is no effect", other_names}}) {
    SCOPED_TRACE(c.what);
    Attach(c.xml);
    Show(true);
    EXPECT_TRUE(window_->GetVisible());
    EXPECT_FALSE(Applying());
    Show(false);
    EXPECT_FALSE(window_->GetVisible());
    EXPECT_FALSE(Applying());
    window_->ClearOwner();
    window_->ReleaseReferences();
    window_.reset();
  }

  // Made by code: no list, both flags off.
  Ref<TAppearanceEffectWdiget> made = Create<TAppearanceEffectWdiget>();
  EXPECT_FALSE(made->GetProperty("enable_effects").ToBool());
  EXPECT_FALSE(made->GetProperty("skip_process_mouse").ToBool());
  // No effect has run, so effect_state holds no value at all.
  EXPECT_TRUE(made->GetProperty("effect_state").IsEmpty());
  made->SetVisible(true);
  EXPECT_TRUE(made->GetVisible());

  // Without an owner no snapshot can be taken.
  Ref<TAppearanceEffectWdiget> loose = test::Found(LoadWidget<TAppearanceEffectWdiget>(Window("")));
  loose->SetVisible(true);
  EXPECT_TRUE(loose->GetVisible());
  EXPECT_FALSE(loose->GetApplying());
  loose->ReleaseReferences();
}

TEST_F(AppearanceEffectTest, MouseFallsThroughWhileApplyingUnlessAsked) {
  Attach(Window(""));
  Show(true);
  // While the show effect runs, skip_process_mouse (on for loaded windows) turns the mouse stop
  // off, so (120, 80) over the box finds nothing.
  EXPECT_FALSE(window_->GetMouseStop());
  EXPECT_FALSE(window_->WidgetAtPos(120, 80));
  screen_->Frame(500);
  EXPECT_TRUE(window_->GetMouseStop());
  EXPECT_TRUE(window_->WidgetAtPos(120, 80) == Ref<IWidget>(box_));

  // With the flag off, the hide and then show below leave the mouse stop set during the effect.
  window_->SetProperty("skip_process_mouse", Variant(false));
  Show(false);
  Show(true);
  ASSERT_TRUE(Applying());
  EXPECT_TRUE(window_->GetMouseStop());
}

TEST_F(AppearanceEffectTest, ZeroDurationLastsOneUpdateAndAStateWriteEndsAnEffect) {
  // The show effect lasts 0 ms and the hide effect 500 ms.
  Attach(Window("", 0, 500));
  Show(true);
  EXPECT_TRUE(Applying());
  // Even at 0 ms the effect stays applying until the next update ends it.
  screen_->Frame(0);
  EXPECT_FALSE(Applying());

  // An effect whose "state" is set from outside ends in the next step.
  Show(false);
  screen_->Frame(10);
  ASSERT_TRUE(Applying());
  Ref<IWidget> hide = test::Found(window_->GetEffects()->FindWidget("hide_effect"));
  // Writing state 1 from outside ends the hide effect at the next step. That hides the window and
  // leaves the effect hidden and paused.
  hide->SetProperty("state", Variant(int32_t{1}));
  screen_->Frame(10);
  EXPECT_FALSE(Applying());
  EXPECT_FALSE(window_->GetVisible());
  EXPECT_FALSE(hide->GetVisible());
  EXPECT_TRUE(hide->GetPaused());
}

// An effect whose "state" reads as something else than a number.
class TOddStateEffect : public TFunctionAppearanceEffect {
 public:
  Variant GetProperty(const std::string& name) override {
    // Answers "state" with the shared value only while the effect runs and its clock has passed 0,
    // so the first update after the start sees it.
    if (name == "state" && GetState() == 0 && GetCurrentTime() > 0) return answer;
    return TFunctionAppearanceEffect::GetProperty(name);
  }
  // The value is shared by every instance, and the test sets it before each load.
  static inline Variant answer;
};

TEST_F(AppearanceEffectTest, AnEffectStateThatIsNoNumberEndsTheEffect) {
  RegisterObjectClass<TOddStateEffect>("test_odd_state_effect");
  std::string xml = Window("");
  // Only the first occurrence is replaced, which is the show effect's type, since Window puts it
  // first.
  const size_t at = xml.find("func_appearance_effect");
  xml.replace(at, std::string("func_appearance_effect").size(), "test_odd_state_effect");
  // A string, a null and an empty Variant are each read as no number.
  for (const Variant& answer : {Variant("soon"), Variant::Null(), Variant()}) {
    TOddStateEffect::answer = answer;
    Attach(xml);
    Show(true);
    ASSERT_TRUE(Applying());
    // Within one 10 ms frame the effect ends and the window stays shown.
    screen_->Frame(10);
    EXPECT_FALSE(Applying());
    EXPECT_TRUE(window_->GetVisible());
    window_->ClearOwner();
    window_->ReleaseReferences();
    window_.reset();
  }
}

TEST_F(AppearanceEffectTest, EffectListStartsNamedEffectsWithParameters) {
  Ref<TAppearanceEffectCollection> list = LoadWidget<TAppearanceEffectCollection>(
      R"(<widget type="appearance_effects"><widgets>)" + FadeEffect("a", 100, 0, 255) +
      FadeEffect("b", 100, 0, 255) + "</widgets></widget>");
  ASSERT_TRUE(list);
  screen_->Attach(Ref<IWidget>(list));
  // The list itself is visible once attached, with state -1 before any effect has started.
  EXPECT_TRUE(list->GetVisible());
  EXPECT_EQ(list->GetState(), -1);
  Ref<TAppearanceEffect> a = Query<TAppearanceEffect>(list->FindWidget("a"));
  Ref<TAppearanceEffect> b = Query<TAppearanceEffect>(list->FindWidget("b"));
  ASSERT_TRUE(a && b);
  // Idle effects are hidden and paused, with state -1.
  EXPECT_FALSE(a->GetVisible());
  EXPECT_TRUE(a->GetPaused());
  EXPECT_EQ(a->GetState(), -1);
  // The name lookup matches "A" to "a".
  EXPECT_TRUE(list->HasEffect("A"));
  EXPECT_FALSE(list->HasEffect("c"));

  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("strength", Variant(int32_t{3}));
  // Starting an effect makes it visible, sets the list's state to 0 and gives the effect its own
  // copy of the parameters.
  list->StartEffect("a", nullptr, params.get());
  EXPECT_EQ(list->GetState(), 0);
  EXPECT_TRUE(a->GetVisible());
  EXPECT_EQ(a->GetProperty("strength").ToInt(), 3);
  a->SetProperty("strength", Variant(int32_t{4}));
  EXPECT_EQ(params->GetValue("strength", Variant()).ToInt(), 3);  // a copy
  EXPECT_EQ(a->GetProperty("strength").ToInt(), 4);

  // Starting another stops the first.
  list->StartEffect("b", nullptr, nullptr);
  screen_->Prepare();
  EXPECT_FALSE(a->GetVisible());
  EXPECT_TRUE(a->GetPaused());
  EXPECT_TRUE(b->GetVisible());
  EXPECT_EQ(list->GetCurrentEffect(), Ref<IAppearanceEffect>(b));
  // 100 ms is b's whole duration, so b ends with state 1, the list follows, and no effect is
  // current.
  screen_->Frame(100);
  EXPECT_EQ(b->GetState(), 1);
  EXPECT_EQ(list->GetState(), 1);
  EXPECT_FALSE(list->GetCurrentEffect());
  // A name with no effect leaves nothing running.
  list->StartEffect("c", nullptr, nullptr);
  EXPECT_EQ(list->GetState(), 1);
  // A text state is not taken, and the list keeps 1.
  list->SetProperty("state", Variant("x"));
  EXPECT_EQ(list->GetState(), 1);
  list->ClearOwner();
  list->ReleaseReferences();
}

TEST_F(AppearanceEffectTest, StoredFormKeepsFlagsAndEffects) {
  Attach(Window(R"(enable_effects="no")"));
  const std::string saved = test::SavedXml(Ref<IInterface>(window_));
  // The flag written as "no" is kept. skip_process_mouse, left at its loaded value, is not
  // written. The effects list is stored under appearance_effects although it was loaded as
  // group_widget.
  EXPECT_NE(saved.find(R"(enable_effects="no")"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("skip_process_mouse"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(<effects type="appearance_effects")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(surfaceparamname="widget/surface")"), std::string::npos) << saved;

  Ref<TAppearanceEffectWdiget> again = LoadWidget<TAppearanceEffectWdiget>(saved);
  ASSERT_TRUE(again && again->GetEffects());
  EXPECT_FALSE(again->GetEnableEffects());
  EXPECT_TRUE(again->GetSkipProcessMouse());
  EXPECT_TRUE(again->GetEffects()->HasEffect("hide_effect"));
  Ref<TAppearanceEffect> hide =
      Query<TAppearanceEffect>(again->GetEffects()->FindWidget("hide_effect"));
  ASSERT_TRUE(hide);
  EXPECT_EQ(hide->GetDurationTime(), 500);
  again->ReleaseReferences();
}

TEST_F(AppearanceEffectTest, DirtyRectanglesCoverTheEffectAndItsEnd) {
  Attach(Window(""));
  // The first Prepare takes the attach reports, so only rectangles from the effect remain.
  screen_->Prepare();
  Show(true);
  std::vector<TRect> rects = screen_->Frame(100);
  // True if some rectangle covers the whole snapshot at (110, 70)-(140, 90).
  auto covers_box = [](const std::vector<TRect>& rs) {
    for (const TRect& r : rs) {
      if (r.Left <= 110 && r.Top <= 70 && r.Right >= 140 && r.Bottom >= 90) return true;
    }
    return false;
  };
  EXPECT_TRUE(covers_box(rects));
  EXPECT_TRUE(window_->GetInvalidated());
  rects = screen_->Frame(100);
  EXPECT_TRUE(covers_box(rects));  // the fade changes every frame
  rects = screen_->Frame(300);     // the end: the layer is redrawn once more
  EXPECT_FALSE(Applying());
  EXPECT_TRUE(covers_box(rects));
  rects = screen_->Frame(10);
  // After the end frame nothing is reported.
  EXPECT_TRUE(rects.empty());
}

TEST_F(AppearanceEffectTest, SampleWindowFadesInAndOut) {
  // The sample is read from ZK_SOURCE_DIR, or from the working directory when that is unset, and
  // its first <widget> node is built.
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/data/widgets/effects.xml");
  std::stringstream text;
  text << in.rdbuf();
  Ref<IHierStorage> doc = LoadHierStorageFromText(text.str());
  ASSERT_TRUE(doc);
  Ref<IHierStorage> node = doc->GetChild("widget", 0);
  ASSERT_TRUE(node);
  window_ = Query<TAppearanceEffectWdiget>(CreateAndLoadObject(node.get()));
  ASSERT_TRUE(window_);
  // The sample window gets a 10 by 10 green box to show.
  window_->GetWidgets()->AddWidget(LoadWidget(
      R"(<widget type="test_box" name="box" visible="yes" width="10" height="10" color="$FF00FF00"/>)"));
  screen_->Attach(Ref<IWidget>(window_));
  Show(true);
  screen_->Frame(150);
  ASSERT_TRUE(Applying());
  Ref<TSurface> target = Create<TSurface>();
  target->SetHasAlpha(true);
  target->SetSize(20, 20);
  window_->Draw(target.get(), 0, 0);
  uint32_t c = 0;
  target->GetPixel(c, 5, 5);
  EXPECT_EQ(c & 0x00FFFFFF, 0x00FF00u);
  // 150 ms in, alpha is near half, within 2 of 128. The show ends after another 150 ms.
  EXPECT_NEAR(static_cast<int>(c >> 24), 128, 2);
  screen_->Frame(150);
  EXPECT_FALSE(Applying());
  Show(false);
  // The hide keeps the window visible for 299 ms and hides it at 300 ms.
  screen_->Frame(299);
  EXPECT_TRUE(window_->GetVisible());
  screen_->Frame(1);
  EXPECT_FALSE(window_->GetVisible());
}

}  // namespace
}  // namespace zk
