#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/named_object.h"
#include "engine/engine_intf.h"
#include "engine/surface.h"

namespace zk::test {

// A game object for tests of the application: it records every call the engine makes, in a log
// that outlives it, and can be told to report a changed area, draw a pattern, refuse to quit or
// fail to start. Loaded from the main data file's root element; "fail_init" = "yes" makes
// InitGame throw.
class TRecordingGame : public TPersistObject, public virtual IGame {
 public:
  // The registered type name.
  static constexpr const char* kTypeName = "RecordingGame";
  // Registers the class once per process.
  static void Register();
  // Calls of every recording game, in order ("InitGame", "Update 10", "Mouse 11 5 6 0", ...).
  static std::vector<std::string>& Log();

  void LoadProperties(IHierStorage* node) override;

  void InitGame(IEngine* engine) override;
  void DoneGame() override;
  void UpdateGame(uint32_t elapsed) override;
  void DrawGame(ISurface* surface) override;
  bool GameMouseEvent(int32_t code, int32_t x, int32_t y, int32_t flags) override;
  bool GameKeyEvent(int32_t kind, char16_t key, uint32_t modifiers) override;
  void ActivateGame(bool active) override;
  bool CanQuit() override;
  void SetGameParam(const std::string& name, const std::string& value) override;
  void AfterUpdate() override;
  bool IsStill() override { return still; }
  int32_t StillFor() override { return still_for > 0 ? still_for : IGame::StillFor(); }

  // The engine given to InitGame (borrowed).
  IEngine* engine = nullptr;
  // Answer of CanQuit.
  bool can_quit = true;
  // Reported through IEngine::InvalidateRect in every AfterUpdate while set.
  bool invalidate = false;
  TRect changed_area;
  std::vector<TRect> more_changed_areas;
  // Pixel (x, y) of the screen surface becomes Pattern(x, y) in DrawGame while set: flat
  // blocks of 8 x 8 pixels of different colours and alphas.
  bool draw_pattern = false;
  static uint32_t Pattern(int x, int y);
  // The label the game was loaded with ("label" attribute).
  std::string label;
  // When above 0, the update of that number (counted from 1) asks the engine to quit
  // ("quit_after" attribute).
  int quit_after = 0;
  // The answer of IsStill ("still" attribute); not logged.
  bool still = false;
  // The answer of StillFor when above 0 (the game's next change is due then); else the one
  // IsStill gives.
  int32_t still_for = 0;
  // Called at the start of every update with its number (counted from 1), when set.
  std::function<void(int)> on_update;

 private:
  bool fail_init_ = false;
  int updates_ = 0;
};

}  // namespace zk::test
