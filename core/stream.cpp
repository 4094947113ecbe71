/*
 * Implements three byte streams behind the TStream read, write and seek interface: one held in a
 * string, one reading a regular file through a descriptor, and one that writes a temporary sibling
 * file and renames it over its target only on Commit. Each failure of the replacing stream goes
 * through Discard, which closes the descriptor and unlinks the temporary file, and then throws
 * Exception with text built by ErrorText. Temporary names carry the process id and a process-wide
 * counter, and RemoveStaleTemporaryFiles reads that id back to delete files whose process has
 * ended.
 */
#include "core/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "core/exception.h"

namespace zk {

namespace {

// Gives text such as: Cannot write file "a/b.xml": followed by the system's text for err.
std::string ErrorText(const std::string& what, const std::string& path, int err) {
  return what + " \"" + path + "\": " + std::strerror(err);
}

// Computes the absolute target without any range check; callers reject negative results. For
// example, offset -3 from End on size 10 gives 7.
int64_t SeekTarget(int64_t offset, TStream::Origin origin, int64_t pos, int64_t size) {
  switch (origin) {
    case TStream::Origin::Begin:
      return offset;
    case TStream::Origin::Current:
      return pos + offset;
    case TStream::Origin::End:
      return size + offset;
  }
  return -1;
}

}  // namespace

// --- TMemoryStream ---

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // The position can lie past the end after a seek, and reading there yields nothing.
  if (pos_ >= data_.size()) return 0;
  size_t n = std::min(count, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // A write past the end first fills the gap with zero bytes, so that pos_ is a valid index for
  // replace.
  if (pos_ > data_.size()) data_.resize(pos_, '\0');
  // Only the overlapping bytes are overwritten and the rest extends the string: with size 10, pos
  // 8 and count 5, two bytes are replaced and the size becomes 13.
  size_t overlap = std::min(count, data_.size() - pos_);
  data_.replace(pos_, overlap, static_cast<const char*>(buffer), count);
  pos_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, Origin origin) {
  int64_t target =
      SeekTarget(offset, origin, static_cast<int64_t>(pos_), static_cast<int64_t>(data_.size()));
  // Seeking past the end is allowed; only a negative target fails, and pos_ is then left
  // unchanged.
  if (target < 0) return -1;
  pos_ = static_cast<size_t>(target);
  return target;
}

std::string TMemoryStream::TakeData() noexcept {
  pos_ = 0;
  return std::exchange(data_, std::string());
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& path) {
  // Opened without blocking: a named pipe or a device in place of a file would otherwise hold
  // the program in open() until a writer appears.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ >= 0) {
    struct stat st;
    // Only a regular file is a file to read: a folder, a pipe or a device is not.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

size_t TFileStream::Read(void* buffer, size_t count) {
  if (fd_ < 0) return 0;
  size_t done = 0;
  // Loops because read can return fewer bytes than asked; EINTR retries, while end of file or
  // another error returns what was read so far.
  while (done < count) {
    ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t TFileStream::Write(const void*, size_t) {
  return 0;
}

int64_t TFileStream::Seek(int64_t offset, Origin origin) {
  if (fd_ < 0) return -1;
  int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t TFileStream::Size() {
  struct stat st;
  // A closed stream or a failed fstat reports size 0.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

// --- TReplacingFileStream ---

TReplacingFileStream::TReplacingFileStream(const std::string& path) : path_(path) {
  // Shared by all instances, so two streams in one process never build the same name.
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  // The temporary file goes in the target's folder so that rename stays on one file system, e.g.
  // "data/a.xml" gives "data/.a.xml.<pid>.<n>.tmp".
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) throw Exception(ErrorText("Cannot create file", path, EISDIR));
  // O_EXCL fails on an existing name, so up to 100 names are tried; any error other than EEXIST
  // stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path_ = dir + "." + base + "." + std::to_string(::getpid()) + "." +
                 std::to_string(counter.fetch_add(1)) + ".tmp";
    // The umask applies to the mode, as for any newly created file.
    fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  int err = errno;
  temp_path_.clear();
  throw Exception(ErrorText("Cannot create file", path, err));
}

TReplacingFileStream::~TReplacingFileStream() {
  Discard();
}

// Can run more than once, because resetting fd_ and temp_path_ makes each part act only once.
void TReplacingFileStream::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
}

size_t TReplacingFileStream::Write(const void* buffer, size_t count) {
  if (fd_ < 0) throw Exception(ErrorText("Cannot write file", path_, EBADF));
  size_t done = 0;
  // Each write failure discards the temporary file before throwing, so any later Write or Commit
  // throws with EBADF.
  while (done < count) {
    ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      Discard();
      throw Exception(ErrorText("Cannot write file", path_, err));
    }
    done += static_cast<size_t>(n);
  }
  size_ += static_cast<int64_t>(count);
  return count;
}

size_t TReplacingFileStream::Read(void*, size_t) {
  return 0;
}

int64_t TReplacingFileStream::Seek(int64_t offset, Origin origin) {
  // Written strictly in sequence; only the position can be asked.
  if (offset == 0 && origin != Origin::Begin) return size_;
  return -1;
}

int64_t TReplacingFileStream::Size() {
  return size_;
}

void TReplacingFileStream::Commit() {
  if (fd_ < 0) throw Exception(ErrorText("Cannot write file", path_, EBADF));
  // Runs fsync before rename so that the renamed file's contents are already on disk.
  if (::fsync(fd_) != 0) {
    int err = errno;
    Discard();
    throw Exception(ErrorText("Cannot write file", path_, err));
  }
  // fd_ is reset before close, so Discard after a failed close only unlinks the file.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    int err = errno;
    Discard();
    throw Exception(ErrorText("Cannot write file", path_, err));
  }
  if (::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    int err = errno;
    Discard();
    throw Exception(ErrorText("Cannot write file", path_, err));
  }
  // Clearing the path keeps the destructor's Discard from unlinking the file that now holds the
  // target's name.
  temp_path_.clear();
}

// If Write or Commit throws, the destructor removes the temporary file.
void WriteFileReplacing(const std::string& path, const std::string& data) {
  TReplacingFileStream out(path);
  out.Write(data.data(), data.size());
  out.Commit();
}

namespace {

// The process id of a temporary file name ".<name>.<pid>.<n>.tmp"; 0 when the name is not one.
pid_t TemporaryFileOwner(const std::string& name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 8 || name[0] != '.' || name.compare(name.size() - 4, 4, kSuffix) != 0) return 0;
  // rest is the name without its leading dot and ".tmp", e.g. ".a.xml.123.4.tmp" gives
  // "a.xml.123.4".
  const std::string_view rest(name.data() + 1, name.size() - 1 - kSuffix.size());
  // From the end: the counter, then the process id, each all digits.
  const size_t dot_n = rest.rfind('.');
  if (dot_n == std::string_view::npos || dot_n + 1 == rest.size()) return 0;
  const size_t dot_pid = rest.rfind('.', dot_n - 1);
  if (dot_pid == std::string_view::npos || dot_pid == 0 || dot_pid + 1 == dot_n) return 0;
  auto digits = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view n = rest.substr(dot_n + 1);
  const std::string_view pid_text = rest.substr(dot_pid + 1, dot_n - dot_pid - 1);
  // The limit of 9 digits keeps the value within pid_t as it is accumulated; "a.xml.123.4" yields
  // 123.
  if (!digits(n) || !digits(pid_text) || pid_text.size() > 9) return 0;
  pid_t pid = 0;
  for (char c : pid_text) pid = pid * 10 + (c - '0');
  return pid;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t pid = TemporaryFileOwner(name);
    // Files of this process are skipped, since it may still be writing them.
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that still runs may be writing its file right now.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = base + name;
    struct stat st;
    // lstat does not follow symbolic links, so only real regular files are removed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace zk
