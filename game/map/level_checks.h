#pragma once

#include <string>

#include "game/common/level_defs.h"
#include "shell/game_screen.h"

namespace zk {

// Why a level cannot be played as its definition stands; empty when it can. The level names a
// game this program has (a known "level_type"), and gives what that game needs: the fields it
// reads (a picture, a screen that exists), sizes within bounds, a nonogram board whose rows
// match its size and that the screen has a layout for ("grid_defs" of Game: a larger board
// would not fit), an announced number of differences that the listed ones can give, and at
// least one cell on every board. Game may be null: the screens are then not checked.
std::string LevelDefProblem(ILevelDef* level, IGameScreenOwner* game);

// LevelDefProblem said in the failure log with the level's number and the file of Levels
// ("the level 7 of \"data/defs/level_defs.xml\" cannot be played: ..."). True when the level
// can be played.
bool CheckLevelDef(ILevelDef* level, ILevelDefCollection* levels, IGameScreenOwner* game);

// Why a round of a bonus level cannot be drawn from Board (a nonogram board without a level
// type: "rows", "cols" and its picture, as LevelDefProblem checks a nonogram's); empty when it
// can.
std::string BonusBoardProblem(ILevelDef* board, IGameScreenOwner* game);
// BonusBoardProblem said in the failure log as CheckLevelDef says it ("the bonus board
// \"north_america_1\" of ... cannot be played: ..."). True when the board can be played.
bool CheckBonusBoard(ILevelDef* board, ILevelDefCollection* boards, IGameScreenOwner* game);

}  // namespace zk
