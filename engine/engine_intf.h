#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"
#include "core/variant.h"

namespace zk {

// The answer of StillFor for a game or widget that stays as it is until input comes.
inline constexpr int32_t kStillForever = 0x7FFFFFFF;

class IEngine;
class IHierStorage;  // core/hier_storage.h
class IMusic;        // engine/sound_intf.h
class IResource;     // engine/resource_intf.h
class ISound;        // engine/sound_intf.h
class ISurface;      // engine/surface.h

// A point in pixels.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Mouse event codes of IGame::GameMouseEvent.
inline constexpr int32_t kMouseMove = 10;
inline constexpr int32_t kMouseLeftDown = 11;
inline constexpr int32_t kMouseLeftUp = 12;
inline constexpr int32_t kMouseLeftMultiDown = 13;    // a press with a click count other than 1
inline constexpr int32_t kMouseMiddleDown = 14;       // only on re-activation with the button held
inline constexpr int32_t kMouseMiddleUp = 15;         // never sent
inline constexpr int32_t kMouseMiddleMultiDown = 16;  // never sent
inline constexpr int32_t kMouseRightDown = 17;
inline constexpr int32_t kMouseRightUp = 18;
inline constexpr int32_t kMouseRightMultiDown = 19;

// Held-button flags of a move (code 10).
inline constexpr int32_t kMouseFlagLeft = 1;
inline constexpr int32_t kMouseFlagRight = 2;
inline constexpr int32_t kMouseFlagMiddle = 0x10;

// Key event kinds of IGame::GameKeyEvent.
inline constexpr int32_t kKeyEventDown = 1;  // pressed or repeated
inline constexpr int32_t kKeyEventUp = 2;
inline constexpr int32_t kKeyEventChar =
    3;  // sent right after every key up, with the same character

// The game object as the engine drives it. The engine holds the one game from its creation out
// of the main data file until the engine is released.
class IGame : public virtual IInterface {
 public:
  // Called once, right after the game has been created and loaded. The game keeps Engine as a
  // plain pointer: the engine outlives the game.
  virtual void InitGame(IEngine* engine) = 0;
  // Called once when the application finishes, before every resource is unloaded.
  virtual void DoneGame() = 0;
  // Once per frame, with the milliseconds since the previous frame.
  virtual void UpdateGame(uint32_t elapsed) = 0;
  // In a frame in which some area was reported changed: draw into the screen surface.
  virtual void DrawGame(ISurface* surface) = 0;
  // One mouse event: the codes above, the pointer position in the frame shown, and for moves
  // the held buttons (0 for every other code). The engine uses no result.
  virtual bool GameMouseEvent(int32_t code, int32_t x, int32_t y, int32_t flags) = 0;
  // One key event: kind, character (a key code below 32 or 127, or the typed character's 16-bit
  // code), modifier word (Command 0x100). The engine uses no result.
  virtual bool GameKeyEvent(int32_t kind, char16_t key, uint32_t modifiers) = 0;
  // The application was activated or deactivated.
  virtual void ActivateGame(bool active) = 0;
  // Whether the program may end now; the game may show a question instead and answer false.
  virtual bool CanQuit() = 0;
  // Stores a game parameter (the engine sets "FullScreenMode" to "no" when the full-screen
  // display is hidden).
  virtual void SetGameParam(const std::string& name, const std::string& value) = 0;
  // Once per frame, right after UpdateGame: report the changed areas.
  virtual void AfterUpdate() = 0;
  // Whether letting time pass would change nothing of the game until the next input: nothing
  // moves, fades, counts down or waits for a moment. Asked after a frame; while the answer is
  // true the engine waits for input instead of running frames that change nothing, and the
  // frame it runs then gets all the time that passed. A game that cannot tell answers false.
  virtual bool IsStill() = 0;
  // How long letting time pass would change nothing of the game, in milliseconds: all of that
  // time handed over in one frame leaves it as the same frames of 10 ms would, and only the
  // frame that reaches it may show a change (a timer's next second, say). kStillForever for a
  // still game, 0 for a moving one or one that cannot tell.
  virtual int32_t StillFor() { return IsStill() ? kStillForever : 0; }
};

// What the game, its screens, widgets and player data reach of the application.
class IEngine : public virtual IInterface {
 public:
  // The application folder (the data root), ending in "/".
  virtual std::string GetApplicationPath() = 0;
  // The product's folder in the user's data folder, ending in "/", made when missing.
  virtual std::string GetUserDataPath() = 0;
  // Save Text line by line as a file of the user data folder or of the application folder.
  // The old file is replaced only by a complete new one; false when nothing was written.
  virtual bool SaveTextToUserFile(const std::string& text, const std::string& file_name) = 0;
  virtual bool SaveTextToApplicationFile(const std::string& text, const std::string& file_name) = 0;
  // Stores the option (created when missing); "MusicVolume" and "SoundVolume" take effect at
  // once, the display options when ApplyDisplayOptions runs. Failures pass on.
  virtual void SetOption(const std::string& name, const Variant& value) = 0;
  // The option's value; the empty (unassigned) variant when there is no such option.
  virtual Variant GetOption(const std::string& name) = 0;
  // Creates or replaces the window or full-screen display from the display options and sets the
  // caption; false when either fails.
  virtual bool ApplyDisplayOptions() = 0;
  // The file found by the file lookup, line ends normalised to line feeds with a final one;
  // empty when it cannot be read. A non-empty Key deciphers it from hexadecimal text; a failure
  // of that step passes on.
  virtual std::string LoadTextFile(const std::string& file_name, const std::string& key) = 0;
  // Creates, loads and attaches the resources that Storage's first "content" child declares,
  // under Group; names already present are skipped. With Pump, one engine tick runs before
  // each resource. Failures pass on.
  virtual void LoadResources(IHierStorage* storage, const std::string& group, bool pump) = 0;
  // LoadResources of the file's document, deciphered with the main data key. A file that is
  // missing, unreadable, damaged or holds no document, or a picture of it loaded with the file
  // that cannot be read or decoded, throws FileError naming it: the game cannot go on without
  // its resource files. Any other failure while loading is logged (resources loaded before it
  // stay).
  virtual void LoadResourceFile(const std::string& file_name, const std::string& group,
                                bool pump) = 0;
  // Detaches and removes every resource of Group; every resource when Group is empty.
  virtual void UnloadResources(const std::string& group) = 0;
  // The resource of that name (ASCII case ignored), or null.
  virtual Ref<IResource> FindResource(const std::string& name) = 0;
  // Detaches and removes the resource of that name, when there is one.
  virtual void DeleteResource(const std::string& name) = 0;
  // The pointer: in a window relative to its content area, in full screen in the frame shown.
  virtual TPoint GetMousePos() = 0;
  // Whether the pointer lies over the window's content area (in full screen, over the display).
  // An engine that cannot tell answers true.
  virtual bool IsMouseOverContent() { return true; }
  // No effect.
  virtual void SetMousePos(int32_t x, int32_t y) = 0;
  virtual void HideSystemCursor() = 0;
  virtual void ShowSystemCursor() = 0;
  // Music and sound; 0 or nothing without audio.
  virtual uint32_t PlayMusic(IMusic* music) = 0;
  virtual void StopMusic(IMusic* music) = 0;
  virtual uint32_t PlaySound(ISound* sound) = 0;
  virtual void StopSound(ISound* sound) = 0;
  virtual void StopAllSounds() = 0;
  virtual void SetMusicVolume(const Variant& value) = 0;
  // Ends the event loop when the game allows it (IGame::CanQuit).
  virtual void Quit() = 0;
  // No effect.
  virtual void RunFile(const std::string& file_name) = 0;
  // Leaves full screen, then opens an http or https address in the user's browser. Any other
  // address is refused and nothing happens.
  virtual void OpenURL(const std::string& url) = 0;
  // A new, empty surface.
  virtual Ref<ISurface> CreateSurface() = 0;
  virtual Ref<IGame> GetGame() = 0;
  // Adds the rectangle, clamped to the display, to the screen's dirty region and asks for a
  // redraw; rectangles outside the display or empty after clamping are ignored.
  virtual void InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Clears the dirty region and the redraw request.
  virtual void EndFrame() = 0;
  // IGame::UpdateGame (Elapsed), then IGame::AfterUpdate.
  virtual void Update(uint32_t elapsed) = 0;
};

// How the entry procedure drives the application object.
class IApp : public virtual IInterface {
 public:
  // Prepares everything and creates the game from the main data file; on false the
  // application has already been finished.
  virtual bool Initialize(const std::string& file_name) = 0;
  // Opens the display and runs the event loop until a quit request is granted.
  virtual void Run() = 0;
  // Tears everything down again.
  virtual void Finish() = 0;
};

}  // namespace zk
