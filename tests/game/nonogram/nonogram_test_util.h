#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/params.h"
#include "engine/engine_intf.h"
#include "engine/surface.h"
#include "game/common/level_defs.h"
#include "game/nonogram/control_game_nonogram.h"
#include "shell/controls/control_widget.h"
#include "shell/player/user_profiles.h"
#include "support/recording_engine.h"
#include "support/recording_screen_owner.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"
#include "widgets/widget.h"

namespace zk::test {

// Cursors that remember the name of every cursor asked for.
class TRecordingCursors : public TCursorCollection {
 public:
  bool SetCursor(const std::string& name) override {
    asked.push_back(name);
    return true;
  }
  std::vector<std::string> asked;
};

// The game as the nonogram screen sees it: the recording owner with an engine, one profile
// store and cursors that remember what they were asked.
class TNonogramGame : public TRecordingScreenOwner {
 public:
  TNonogramGame() {
    engine = Create<TRecordingEngine>();
    profiles = Create<TCountingProfiles>();
    profiles->write_file = true;
    cursors = recording_cursors;
  }

  Ref<TRecordingCursors> recording_cursors = Create<TRecordingCursors>();
};

// One event a widget of the window raised.
struct TNonogramEvent {
  int32_t code = 0;
  Ref<IParamCollection> params;
};

// The nonogram screen as its window sees it: routes the mouse as a screen does (to the
// mouse-stop widget under the pointer, the pointer moving there too), records the screen sounds
// played and the events raised.
class TNonogramScreen : public TNamedObject,
                        public virtual IWidgetOwner,
                        public virtual IWindow,
                        public virtual IEventHandler {
 public:
  ~TNonogramScreen() override;

  // IWidgetOwner
  IEngine* GetEngine() override { return game->engine.get(); }
  IWindow* GetWindow() override { return this; }
  IEventHandler* GetEventHandler() override { return this; }
  TPoint ScreenToClient(int32_t x, int32_t y) override { return {x, y}; }
  Ref<IWidget> CreateWidgetFromFactory(const std::string&, IParamCollection*) override {
    return nullptr;
  }
  Ref<IWidget> FindWidget(const std::string& path) override {
    return window ? window->FindWidget(path) : nullptr;
  }
  std::string GetPath() override { return GetName(); }
  void InvalidateRect(const TRect&) override {}

  // IWindow
  void SetCapture(IWidget*) override {}
  void ReleaseCapture() override {}
  Ref<IWidget> GetCapture() override { return nullptr; }
  void SetFocus(IWidget*) override {}
  void KillFocus() override {}
  Ref<IWidget> GetFocus() override { return nullptr; }
  Ref<IWidgetCollection> GetWidgets() override { return window ? window->GetWidgets() : nullptr; }
  void InvalidateWindow() override {}
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override {
    return window ? window->WidgetAtPos(x, y) : nullptr;
  }
  uint32_t PlayScreenSound(const std::string& name) override {
    sounds.push_back(name);
    return 1;
  }
  void StopScreenSound(const std::string&) override {}
  Variant GetProperty(const std::string&) override { return Variant::Null(); }
  void SetProperty(const std::string&, const Variant&) override {}
  Variant GetPropertyDef(const std::string&, const Variant& d) override { return d; }

  // IEventHandler
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  IGameScreenOwner* GetGameScreenOwner() override { return game.get(); }

  // Loads the window from the markup and attaches it.
  void Load(const std::string& xml);
  // One frame of Dt ms.
  void Update(int32_t dt);
  // Frames of Step ms until Ms have passed.
  void Run(int32_t ms, int32_t step = 10);
  // One mouse event at a point of the screen (kinds: 10 move, 11/12 left press/release,
  // 17/18 right press/release). A move carries the buttons the presses and releases before it
  // left held, as the engine reports them.
  bool Mouse(int32_t kind, int32_t x, int32_t y);

  Ref<TNonogramGame> game = Create<TNonogramGame>();
  Ref<IWidget> window;
  std::vector<std::string> sounds;
  std::vector<TNonogramEvent> events;
  int32_t held = 0;  // the buttons held, as the flags of a move
};

// The markup of a test fixture file.
std::string ReadFixture(const std::string& name);
// The sample game's level definitions.
Ref<ILevelDefCollection> LoadSampleLevelDefs();

// A screen holding the nonogram window of the fixture, the sample level definitions published
// as "level_defs" and a current profile "ann".
class NonogramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The control of the window.
  TZimbrokControlGameNonogram* Control();
  void RemoveFactory(const std::string& name);
  // Command 5 for Level with the title "north_america".
  void StartLevel(int32_t level);
  // Command 11 naming Scenario.
  void Finish(const std::string& scenario);
  // The centre of cell (Row, Col) on the screen.
  TPoint CellCentre(int32_t row, int32_t col);
  // A left or right click at the centre of a cell.
  void Click(int32_t row, int32_t col, bool right = false);
  Ref<IWidget> Cell(int32_t row, int32_t col);
  Ref<IWidget> Widget(const std::string& path) { return screen->FindWidget(path); }
  Ref<IParamCollection> Profile();
  // Property Name of the widget at Path as text.
  std::string Text(const std::string& path, const std::string& name);
  // Codes of the events recorded.
  std::vector<int32_t> Codes() const;

  Ref<TNonogramScreen> screen;
  Ref<ILevelDefCollection> level_defs;
};

}  // namespace zk::test
