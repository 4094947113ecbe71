#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/surface.h"

namespace zk {

// The platform's part of the program's start, in order: ZIP archives standing in for a folder
// are named with ".sgd"; the default language file is "lang\default.lng"; the application
// folder becomes the current folder; the default language is selected. A default language file
// that is missing, cannot be parsed or holds no texts throws FileError naming it.
void InitPlatformUtilities();

// Folders. Paths are UTF-8 texts with "/" separators; both folders end in "/".

// The data root, the folder that holds "data/": the environment variable ZIMBROK_DATA_DIR when
// it is set and not empty; else <prefix>/share/zimbrok for an executable in <prefix>/bin, when
// that holds "data/" (the installed program); else the executable's folder (the build tree).
std::string GetApplicationPath();

// The product's folder in the user's data folder: $XDG_DATA_HOME (or ~/.local/share), then
// gMakerName, then gProductName, each created when missing. When the maker's or the product's
// folder cannot be made, the user's data folder itself; when that cannot be found or made, the
// empty text: the data root is never a user folder. Every writer of user files refuses an
// empty folder.
std::string GetUserDataPath();

// The program's user folder: the product's folder of GetUserDataPath, made when missing. Empty,
// with Problem saying which folder cannot be made and why, when that folder cannot be had (the
// fallbacks of GetUserDataPath do not count).
std::string MakeUserDataFolder(std::string& problem);

// An exclusive lock on the file "running.lock" of a user folder, held while the object lives:
// one running copy of the program per user folder. The system drops the lock when the process
// ends, however it ends, so a crash never blocks the next start.
class TUserFolderLock {
 public:
  enum class TResult { Locked, InUse, Failed };
  TUserFolderLock() = default;
  ~TUserFolderLock();
  TUserFolderLock(const TUserFolderLock&) = delete;
  TUserFolderLock& operator=(const TUserFolderLock&) = delete;

  // Locked when this object now holds the lock; InUse when another holder has it; Failed, with
  // Problem saying why, when the lock file cannot be made or locked.
  TResult Acquire(const std::string& folder, std::string& problem);

 private:
  int fd_ = -1;
};

// Text files are read and written line by line: on reading, every line ends with one line
// feed (carriage returns, line feeds and their pairs all end a line; a last line without an
// end gets one); on writing, the text is split the same way and each line is written followed
// by a line feed.
std::string NormalizeLineEnds(std::string_view text);

// The whole text of the file, line ends normalised; empty when it is missing or unreadable.
std::string LoadTextFileLines(const std::string& path);
// Writes the text line by line. The file is written to a temporary file in the same folder and
// renamed over the old one only when complete, so a failed save keeps the old file; the answer
// says whether the new file is in place.
bool SaveTextFileLines(const std::string& text, const std::string& path);

// LoadTextFileLines / SaveTextFileLines of a file of the user data folder and of the
// application folder. A user file that cannot be written (nor without a user folder) keeps its
// old content, is said in the failure log with the file's path and why, and is kept for
// TakeUnwrittenUserFile.
std::string LoadUserTextFile(const std::string& file_name);
bool SaveUserTextFile(const std::string& text, const std::string& file_name);
// The path of the first user file that could not be written since the last call, so that the
// game can tell the player; empty when every save since has worked.
std::string TakeUnwrittenUserFile();
bool SaveApplicationTextFile(const std::string& text, const std::string& file_name);

// What became of a damaged file of the user's.
struct TAsideResult {
  bool kept = false;  // a copy of the file (or the thing itself) now lies at Copy
  std::string copy;   // the path of that copy
};

// Keeps a damaged user file from being lost when the next save replaces it: a regular file
// that can be read is copied to the first free name of "<path>.bad", "<path>.bad2",
// "<path>.bad3"... (no new copy when one of those already holds the same bytes); anything
// else in its place (a folder, a named pipe, a device, a file that cannot be read) is moved to
// that name, which also frees the path for the next save. Never blocks on a pipe.
TAsideResult KeepDamagedFileAside(const std::string& path);

// The decimal digits of Value with Separator between groups of three counted from the right,
// "-" in front of a negative value: 1234567 and "," give "1,234,567".
std::string FormatThousands(int32_t value, std::string_view separator);
// The same with the current language's text of "%thousand_separator%" as the separator.
std::string FormatThousands(int32_t value);

// Left <= X <= Right and Top <= Y <= Bottom: all four edges belong to the rectangle.
bool RectContainsPoint(const TRect& rect, int32_t x, int32_t y);

}  // namespace zk
