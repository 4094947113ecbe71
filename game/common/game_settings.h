#pragma once

namespace zk {

// Gives the engine's settings (engine/settings.h) and the shell's (shell/shell_settings.h) this
// game's values: the main data file, its key (also the key of every resource file), the product
// name, the key of the options file and the keys of the player's files.
// Runs once at start, after the classes are registered and before the application is created.
// These values are kept here and nowhere else.
void InitGameSettings();

// The level parameter that names a level's game, and the games a level may name.
inline constexpr char LevelTypeParamName[] = "level_type";
inline constexpr char LevelTypeNonogram[] = "nonogram";
inline constexpr char LevelTypeQuiz[] = "quiz";
inline constexpr char LevelTypeDiffs[] = "diffs";
inline constexpr char LevelTypeRestore[] = "restore";
inline constexpr char LevelTypeTree[] = "tree";
inline constexpr char LevelTypePath[] = "path";
inline constexpr char LevelTypeSatchel[] = "satchel";
inline constexpr char LevelTypePuzzle[] = "puzzle";

// Put after each scenario name in a game control's list of scenarios to finish.
inline constexpr char ScenarioListSeparator[] = ";";

}  // namespace zk
