#pragma once

#include <cstdint>

namespace zk {

// Commands the game's screens and scenarios send to its controls (IWidget::OnCommand). A code
// means something only to the control that receives it.
enum : int32_t {
  cmdRefreshLocations = 1,
  cmdShowMapPart = 2,
  cmdPlayLevel = 3,
  cmdStartLevel = 5,
  cmdRestartLevel = 6,
  cmdLevelResults = 7,
  cmdLocationCompleted = 8,
  cmdUseHint = 10,
  cmdScenarioFinished = 11,
  cmdTutorialPart = 12,
  cmdToolsState = 13,
  cmdActiveTool = 14,
  cmdUpdateLocation = 15,
  cmdRefreshMedallion = 16,
  cmdShowMedallionPart = 17,
  cmdSelectArrow = 18,
  cmdResetElements = 19,
  cmdSkipLevel = 20,
};

// Events the game's controls and scenarios send to their screen (IEventHandler::HandleEvent).
enum : int32_t {
  evLocationChosen = 0x8002,
  evPlayLevel = 0x8003,
  evSelectLevel = 0x8004,
  evLevelCompleted = 0x8005,
  evLevelFailed = 0x8006,
  evLocationCompleted = 0x8007,
  evAllLocationsCompleted = 0x8008,
  evLevelLoaded = 0x8009,
  evScenarioFinished = 0x800A,
  evTutorialFinished = 0x800B,
  evTutorialSkip = 0x800C,
};

}  // namespace zk
