#pragma once

#include <cstdint>
#include <string>

namespace zk {

// Process-wide settings of the engine. They hold the values below until the game's start-up
// (InitGameSettings) assigns the game's own, before the application is created.

// Name of the main data file, read by the entry procedure. Empty until set.
extern std::string gMainDataFile;
// Key of the main data file and of every resource file. Empty until set.
extern std::string gMainDataCryptKey;
// Product name: default of the option "ApplicationCaption" and the name of the product's folder
// in the user data folder. A placeholder until set.
extern std::string gProductName;
// Key of the options file shared by all users; empty leaves that file unenciphered.
extern std::string gOptionsCryptKey;

// Maker's name: the folder in the user's data folder that holds the product's folder.
extern std::string gMakerName;
// Separator the game puts between names it joins into one text.
extern std::string gListSeparator;
// When false, every mouse press counts as a single click.
extern bool gClickCounts;

// Gives every setting above its initial value again (tests).
void ResetEngineSettings();

}  // namespace zk
