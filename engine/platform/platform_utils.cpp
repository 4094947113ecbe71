#include "engine/platform/platform_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/languages.h"
#include "core/log.h"
#include "core/stream.h"
#include "engine/settings.h"

namespace zk {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return WithSlash(exe.parent_path().string());
}

bool HoldsData(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / "data", ec);
}

// The folder exists afterwards (made when missing).
bool EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directory(folder, ec);
  return fs::is_directory(folder, ec);
}

std::string UserDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.local/share";
}

}  // namespace

void InitPlatformUtilities() {
  SetArchiveSuffix(".sgd");
  SetDefaultLanguageFile("lang\\default.lng");
  if (chdir(GetApplicationPath().c_str()) != 0) {
    // Data file names then resolve against the folder the program was started in.
  }
  // The default language file holds every text the player reads: the game cannot start
  // without it, whatever the shape of the damage.
  const std::string file = LanguageRoot() + DefaultLanguageFile();
  const std::string shown = "the language file \"" + ApplyNameRules(file) + "\"";
  try {
    SelectLanguage("");
  } catch (const std::exception& e) {
    throw FileError(file, shown + " is damaged (" + e.what() + ")");
  }
  if (!MultiLanguages().DefaultFileLoaded()) {
    if (!OpenResourceStream(file, true)) throw FileError(file, shown + " is missing");
    throw FileError(file, shown + " holds no texts (it may be damaged)");
  }
}

std::string GetApplicationPath() {
  const char* env = std::getenv("ZIMBROK_DATA_DIR");
  if (env && env[0]) {
    std::error_code ec;
    fs::path root = fs::absolute(env, ec);
    return WithSlash(ec ? std::string(env) : root.lexically_normal().string());
  }
  std::string exe = ExecutableFolder();
  if (exe.empty()) return "./";
  // An installed program (<prefix>/bin/zimbrok) reads the data installed with it; a program in
  // the build tree reads the data built beside it.
  fs::path bin = fs::path(exe).parent_path();
  if (bin.filename() == "bin") {
    fs::path share = bin.parent_path() / "share" / "zimbrok";
    if (HoldsData(share)) return WithSlash(share.string());
  }
  return exe;
}

namespace {

// The folder of GetUserDataPath; Complete tells whether it is the product's own folder and
// Problem, when not, which folder could not be made.
std::string FindUserDataFolder(bool& complete, std::string& problem) {
  complete = false;
  std::string home = UserDataHome();
  if (home.empty()) {
    problem = "no user data folder is known (neither XDG_DATA_HOME nor HOME names one)";
    return {};
  }
  // The XDG data folder is made when missing, as the XDG rules ask of programs that write there.
  std::error_code ec;
  if (!fs::is_directory(home, ec)) {
    std::error_code made;
    fs::create_directories(home, made);
    if (!fs::is_directory(home, ec)) {
      problem = "the folder \"" + home + "\" cannot be made" +
                (made ? " (" + made.message() + ")" : std::string());
      return {};
    }
  }
  std::string result = WithSlash(home);
  const auto cannot_make = [&](const fs::path& folder) {
    problem = "the folder \"" + folder.string() + "\" cannot be made";
    return result;
  };
  fs::path folder = fs::path(result) / gMakerName;
  if (gMakerName.empty() || !EnsureFolder(folder)) return cannot_make(folder);
  folder /= gProductName;
  if (gProductName.empty() || !EnsureFolder(folder)) return cannot_make(folder);
  complete = true;
  return WithSlash(folder.string());
}

}  // namespace

std::string GetUserDataPath() {
  bool complete = false;
  std::string problem;
  return FindUserDataFolder(complete, problem);
}

std::string MakeUserDataFolder(std::string& problem) {
  bool complete = false;
  problem.clear();
  std::string folder = FindUserDataFolder(complete, problem);
  return complete ? folder : std::string();
}

TUserFolderLock::~TUserFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

TUserFolderLock::TResult TUserFolderLock::Acquire(const std::string& folder, std::string& problem) {
  if (fd_ >= 0) return TResult::Locked;
  const std::string path = WithSlash(folder) + "running.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = "the file \"" + path + "\" cannot be made (" + std::strerror(errno) + ")";
    return TResult::Failed;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return TResult::InUse;
    problem = "the file \"" + path + "\" cannot be locked (" + std::strerror(error) + ")";
    return TResult::Failed;
  }
  fd_ = fd;
  return TResult::Locked;
}

std::string NormalizeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i++];
    if (c == '\r') {
      if (i < text.size() && text[i] == '\n') ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

std::string LoadTextFileLines(const std::string& path) {
  TFileStream in(path);
  if (!in.IsOpen()) return {};
  return NormalizeLineEnds(StreamToString(in));
}

bool SaveTextFileLines(const std::string& text, const std::string& path) {
  try {
    WriteFileReplacing(path, NormalizeLineEnds(text));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string LoadUserTextFile(const std::string& file_name) {
  const std::string folder = GetUserDataPath();
  return folder.empty() ? std::string() : LoadTextFileLines(folder + file_name);
}

namespace {

std::mutex g_unwritten_mutex;
std::string g_unwritten_file;  // the first user file not written since it was last taken

// Says in the failure log that the user file could not be written, and keeps it for the game.
void ReportUnwrittenUserFile(const std::string& path, const std::string& why) {
  LogFailure("the player file \"" + path + "\" cannot be written (" + why +
             "); the old file is kept");
  std::lock_guard<std::mutex> lock(g_unwritten_mutex);
  if (g_unwritten_file.empty()) g_unwritten_file = path;
}

}  // namespace

bool SaveUserTextFile(const std::string& text, const std::string& file_name) {
  const std::string folder = GetUserDataPath();
  // Without a user folder the name would land in the current folder, the data root.
  if (folder.empty()) {
    ReportUnwrittenUserFile(file_name, "there is no user folder");
    return false;
  }
  const std::string path = folder + file_name;
  try {
    WriteFileReplacing(path, NormalizeLineEnds(text));
    return true;
  } catch (const std::exception& e) {
    // The system's reason ends the message: "Cannot write file "...": <reason>".
    const std::string what = e.what();
    const size_t cut = what.rfind(": ");
    ReportUnwrittenUserFile(path, cut == std::string::npos ? what : what.substr(cut + 2));
    return false;
  }
}

std::string TakeUnwrittenUserFile() {
  std::lock_guard<std::mutex> lock(g_unwritten_mutex);
  return std::exchange(g_unwritten_file, std::string());
}

bool SaveApplicationTextFile(const std::string& text, const std::string& file_name) {
  return SaveTextFileLines(text, GetApplicationPath() + file_name);
}

namespace {

// The whole regular file; false when it cannot be opened or read.
bool ReadRegularFile(const std::string& path, std::string& bytes) {
  TFileStream in(path);
  if (!in.IsOpen()) return false;
  const int64_t size = in.Size();
  bytes = StreamToString(in);
  return int64_t(bytes.size()) == size;
}

}  // namespace

TAsideResult KeepDamagedFileAside(const std::string& path) {
  constexpr int kMaxCopies = 100;
  TAsideResult result;
  std::string bytes;
  const bool readable = ReadRegularFile(path, bytes);
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string copy = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(copy, ec);
    if (fs::exists(status)) {
      std::string old;
      if (readable && fs::is_regular_file(status) && ReadRegularFile(copy, old) && old == bytes) {
        result.kept = true;
        result.copy = copy;
        return result;
      }
      continue;
    }
    if (readable) {
      try {
        WriteFileReplacing(copy, bytes);
        result.kept = true;
      } catch (const std::exception&) {
      }
    } else {
      fs::rename(path, copy, ec);
      result.kept = !ec;
    }
    if (result.kept) result.copy = copy;
    return result;
  }
  return result;
}

std::string FormatThousands(int32_t value, std::string_view separator) {
  // The magnitude of the smallest value does not fit a 32-bit signed number.
  int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
  std::string_view digits(buf, static_cast<size_t>(end - buf));
  std::string out;
  if (value < 0) out += '-';
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string FormatThousands(int32_t value) {
  return FormatThousands(value, MultiLanguages().TranslateText("%thousand_separator%"));
}

bool RectContainsPoint(const TRect& rect, int32_t x, int32_t y) {
  return rect.Left <= x && x <= rect.Right && rect.Top <= y && y <= rect.Bottom;
}

}  // namespace zk
