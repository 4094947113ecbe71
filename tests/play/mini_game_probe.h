#pragma once

// What the play tests read of the mini-games beyond their widgets' properties, behind plain
// functions (the games' headers cannot meet the platform's in one file).

#include <cstdint>

#include "core/params.h"
#include "widgets/widget.h"

namespace zk::test {

// The level state of a mini-game control (0 completing, 1 starting, 2 playing); -1 for a widget
// that is no mini-game control.
int32_t MiniGameState(IWidget* control);
// Differences found and hints used by a find-the-differences control; -1 for another widget.
int32_t DiffsFound(IWidget* control);
int32_t DiffsHintsUsed(IWidget* control);
// The awards a mini-game statistics screen judged; null for another screen.
Ref<IParamCollection> StatAwards(IInterface* screen);

}  // namespace zk::test
