#pragma once

// What the nonogram play tests read of the level's game control. Kept apart from the play
// fixture: the controls' key names and the platform's clash in one translation unit.
#include <cstdint>

#include "widgets/widget.h"

namespace zk::test {

// The control's play state (0 idle, 1 starting, 2 playing); -1 for another widget.
int NonogramPlayState(IWidget* control);
// The errors counted in the level; -1 for another widget.
int NonogramErrorCount(IWidget* control);
// The number of the level the control plays; -1 for another widget or none.
int NonogramLevelNumber(IWidget* control);

}  // namespace zk::test
