#pragma once

// What the bonus play tests read of the level's game control. Kept apart from the play
// fixture: the controls' key names and the platform's clash in one translation unit.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/widget.h"

namespace zk::test {

// The control's play state (0 idle, 1 starting, 2 playing); -1 for another widget.
int BonusPlayState(IWidget* control);
// The points of the level so far; -1 for another widget.
int BonusPoints(IWidget* control);
// The number of the round played (from 1); -1 for another widget.
int BonusCurrentRound(IWidget* control);
// Milliseconds of play the level has counted; -1 for another widget.
int BonusTimeElapsed(IWidget* control);
// The rows of the current round's board, "1" for a filled cell; empty without a round.
std::vector<std::string> BonusRoundRows(IWidget* control);

}  // namespace zk::test
