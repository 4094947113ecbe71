#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"
#include "engine/engine_intf.h"
#include "engine/surface.h"
#include "widgets/widget.h"

// The screens of the game and the game object as the screens see it. The classes that
// implement them live in shell/; widgets (controls, scenarios) reach a screen and the game only
// through these interfaces.

namespace zk {

class ICursorCollection;       // widgets/cursor.h
class IHighScores;             // shell/player
class ILevelRecords;           // shell/player
class IUserProfileCollection;  // shell/player
class IGSCollection;
class IGameScreenSlave;

// The game as its screens see it: the stack of shown screens, the game parameters and the
// game's shared objects. Screens keep it as a plain pointer: the game outlives every screen it
// has attached. Every parameter collection passed in is borrowed for the call (a callee that
// keeps it takes its own reference) and may be null.
class IGameScreenOwner : public virtual IInterface {
 public:
  // Stores the value (the parameter is created when missing), saves it to the options store
  // when the name is a global option and hands it to the engine when the engine has an option
  // of that name; a changed engine option re-applies the display. Nothing without an engine.
  virtual void SetGameParam(const std::string& name, const std::string& value) = 0;
  // Stores the value and hands it to the engine's option of that name; nothing is saved and
  // the display is not re-applied. Nothing without an engine.
  virtual void SetGameParamNoSave(const std::string& name, const Variant& value) = 0;
  // The parameter's value (names compared without regard to case); Null when there is none.
  virtual Variant GetGameParam(const std::string& name) = 0;
  // Null before the game is initialised and after it is done.
  virtual IEngine* GetEngine() = 0;
  virtual IGameScreenOwner* GetGameScreenOwner() = 0;
  // Pushes the screen of that name and shows it with Params; false, with nothing changed, when
  // that screen is in the stack already or no screen has the name.
  virtual bool ShowGameScreen(const std::string& name, IParamCollection* params) = 0;
  // Hides Screen when it is the top of the stack; it leaves the stack once its window is
  // invisible and the screen beneath then receives OnChildScreenClosed (Name, Results). False,
  // with nothing changed, for any screen but the top.
  virtual bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) = 0;
  // The game's own objects (not copies), alive as long as the game.
  virtual IGSCollection* GetGameScreens() = 0;
  virtual IHighScores* GetHighScores() = 0;
  virtual IUserProfileCollection* GetUserProfiles() = 0;
  virtual ILevelRecords* GetLevelRecords() = 0;
  virtual ICursorCollection* GetCursors() = 0;
  // Closes the splash screen when it is shown, then shows the main screen.
  virtual void ShowMainScreen() = 0;
};

// One screen as the game drives it. Its name is the name it is shown by.
class IGameScreenSlave : public virtual INamedObject {
 public:
  // Attaches the screen (and its window) to the game; Owner must outlive the attachment.
  virtual void SetOwner(IGameScreenOwner* owner) = 0;
  virtual void ClearOwner() = 0;
  virtual void ShowScreen(IParamCollection* params) = 0;
  virtual void HideScreen() = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void UpdateScreen(int32_t dt) = 0;
  // Whether updates would change nothing of the screen until it gets input, a command or a
  // call: see IWidget::IsStill. A screen that cannot tell answers false.
  virtual bool IsScreenStill() { return false; }
  // How long updates would change nothing of the screen (see IWidget::StillFor).
  virtual int32_t ScreenStillFor() { return IsScreenStill() ? kStillForever : 0; }
  virtual void DrawScreen(ISurface* target) = 0;
  // Whether DrawScreen paints over every pixel of Area (see IWidget::PaintsOver), so that the
  // screens beneath need not be drawn there. False when it cannot tell.
  virtual bool ScreenPaintsOver(const TRect& /*area*/) { return false; }
  // The window's rectangle in the screen frame; all 0 without a window.
  virtual TRect GetScreenRect() = 0;
  virtual void AppActivated(bool active) = 0;
  virtual bool ScreenMouseEvent(int32_t kind, int32_t x, int32_t y, int32_t flags) = 0;
  virtual bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) = 0;
  // The screen that lay on top of this one has left the stack with these results.
  virtual void OnChildScreenClosed(const std::string& name, IParamCollection* results) = 0;
  // The screen itself as its widgets' window.
  virtual IWindow* GetWindow() = 0;
  virtual Ref<IWidget> GetWindowWidget() = 0;
  virtual void PrepareDrawScreen() = 0;
  // The window's visibility; true without a window.
  virtual bool IsWindowVisible() = 0;
};

// Screens by position (from 0) and by name (letter case aside), in the order added.
class IGSCollection : public virtual ICollection {
 public:
  // A Byte/Int16/Int32/Int64 key is a position, a text a name; null when absent.
  virtual Ref<IGameScreenSlave> GetGameScreen(const Variant& key) = 0;
  // Appends Screen under its name; nothing for null or a name already present.
  virtual void AddGameScreen(const Ref<IGameScreenSlave>& screen) = 0;
};

}  // namespace zk
