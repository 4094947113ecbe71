/*
 * Turns resource names into readable streams. The name's path is walked upward until a prefix
 * opens as a folder, a zip archive (also tried with the archive suffix appended), or a "res:"
 * archive under res/. The rest of the path is then opened as an entry inside it. The container
 * that last served a read is cached, so later names under its path skip the walk. Zip access goes
 * through minizip, with callbacks that adapt a TStream, and an entry is inflated whole into a
 * memory stream after its header sizes are checked. A per-thread flag records whether the latest
 * read failed for exceeding a size cap, which UnreadFileProblem turns into message text.
 */
#include "core/file_lookup.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

#include "core/exception.h"
#include "core/param_text.h"
#include "core/stop_request.h"

namespace zk {

namespace {

std::mutex g_lookup_mutex;  // guards the last container
std::mutex g_suffix_mutex;
std::string g_archive_suffix = ".zip";
// Shared by every thread. g_lookup_mutex is held for the whole lookup, including the entry read,
// so lookups run one at a time.
std::unique_ptr<TResourceReader> g_last_container;
// The last read of this thread found a file larger than the caps.
thread_local bool t_last_read_too_large = false;

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only ASCII lower-case letters are folded, by subtracting 32. Every other byte must match
// exactly.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

bool HasDotDotSegment(std::string_view path) {
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    // When no slash is left, npos as the length takes the rest of the path. For "a/../b" the
    // segments are "a", "..", "b", so the answer is true, while "a..b" gives false.
    std::string_view seg =
        path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (seg == "..") return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

// --- minizip over our streams ---

voidpf ZOpen(voidpf opaque, const void*, int) {
  // OpenArchive puts the TStream in opaque, so minizip's file handle is the stream itself and the
  // file name is ignored.
  return opaque;
}
uLong ZRead(voidpf, voidpf stream, void* buf, uLong size) {
  return static_cast<uLong>(static_cast<TStream*>(stream)->Read(buf, size));
}
// Archives are only read, so a write reports zero bytes.
uLong ZWrite(voidpf, voidpf, const void*, uLong) {
  return 0;
}
// A failed position becomes the all-ones value, minizip's error answer.
ZPOS64_T ZTell(voidpf, voidpf stream) {
  int64_t p = static_cast<TStream*>(stream)->Position();
  return p < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(p);
}
long ZSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  TStream::Origin o = origin == ZLIB_FILEFUNC_SEEK_SET   ? TStream::Origin::Begin
                      : origin == ZLIB_FILEFUNC_SEEK_CUR ? TStream::Origin::Current
                                                         : TStream::Origin::End;
  // Offsets beyond INT64_MAX cannot be expressed as a TStream seek and are refused before the
  // cast.
  if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
  return static_cast<TStream*>(stream)->Seek(static_cast<int64_t>(offset), o) < 0 ? -1 : 0;
}
// The stream is owned by the reader's archive_file_, not by minizip, so closing releases nothing.
int ZClose(voidpf, voidpf) {
  return 0;
}
int ZError(voidpf, voidpf) {
  return 0;
}

}  // namespace

// --- Settings and names ---

void SetArchiveSuffix(const std::string& suffix) {
  // Readers on other threads call ArchiveSuffix while building candidates.
  std::lock_guard<std::mutex> lock(g_suffix_mutex);
  g_archive_suffix = suffix;
}

std::string ArchiveSuffix() {
  std::lock_guard<std::mutex> lock(g_suffix_mutex);
  return g_archive_suffix;
}

// The path is computed once per process. For "/opt/app/bin/run" it is "/opt/app/bin/", with the
// trailing slash. If readlink fails it is "./".
std::string ApplicationPath() {
  static const std::string path = [] {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string("./");
    std::string exe(buf, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
  }();
  return path;
}

std::string ApplyNameRules(const std::string& name) {
  std::string out = name;
  // Backslashes are turned into slashes before the token is expanded, so an expansion is never
  // rewritten.
  std::replace(out.begin(), out.end(), '\\', '/');
  static const std::string kAppPath = "%apppath%";
  size_t pos = 0;
  while ((pos = out.find(kAppPath, pos)) != std::string::npos) {
    std::string app = ApplicationPath();
    out.replace(pos, kAppPath.size(), app);
    // Searching continues after the inserted text, so an application path that contains
    // "%apppath%" is not expanded again.
    pos += app.size();
  }
  return out;
}

// --- TBufferedFileStream ---

TBufferedFileStream::TBufferedFileStream(const std::string& path)
    : TFileStream(path), buffer_(new char[kBufferSize]) {
  // The size is read once. Reads stop there even if the file grows later.
  size_ = TFileStream::Size();
}

// pread leaves the descriptor's offset alone, so position_ is the only position. A refill reads at
// most kBufferSize bytes, and the read ends early on end of size, a closed descriptor, an error or
// a zero read, answering the bytes copied so far.
size_t TBufferedFileStream::Read(void* buffer, size_t count) {
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    if (left_ == 0) {
      if (fd_ < 0 || position_ >= size_) break;
      size_t want = static_cast<size_t>(std::min<int64_t>(kBufferSize, size_ - position_));
      ssize_t n;
      do {
        n = ::pread(fd_, buffer_.get(), want, static_cast<off_t>(position_));
      } while (n < 0 && errno == EINTR);
      if (n <= 0) break;
      pos_ = 0;
      left_ = static_cast<size_t>(n);
    }
    size_t n = std::min(count - done, left_);
    std::memcpy(out + done, buffer_.get() + pos_, n);
    pos_ += n;
    left_ -= n;
    done += n;
    position_ += static_cast<int64_t>(n);
  }
  return done;
}

int64_t TBufferedFileStream::Seek(int64_t offset, Origin origin) {
  if (fd_ < 0) return -1;
  // Asking for the position moves nothing, so the buffer stays.
  if (origin == Origin::Current && offset == 0) return position_;
  // End counts from the size cached at open. A target past the end is accepted, and reads there
  // return 0.
  int64_t base = origin == Origin::Begin ? 0 : origin == Origin::Current ? position_ : size_;
  int64_t target = base + offset;
  if (target < 0) return -1;
  left_ = 0;
  pos_ = 0;
  position_ = target;
  return target;
}

// --- TResourceReader ---

TResourceReader::TResourceReader(const std::string& path) : path_(path) {
  // The trailing slash is removed so that Path() + "/" in LookUp and the folder join below each
  // give a single slash.
  if (!path_.empty() && path_.back() == '/') path_.pop_back();
  if (IsFolder(path_)) {
    kind_ = Kind::Folder;
    return;
  }
  std::unique_ptr<TStream> file;
  if (StartsWithNoCase(path_, "res:")) {
    std::string name = path_.substr(4);
    // A "res:" name must be non-empty, relative and free of ".." segments. It is opened only as a
    // file under "res/", never as a folder.
    if (name.empty() || name[0] == '/' || HasDotDotSegment(name)) return;
    auto f = std::make_unique<TBufferedFileStream>("res/" + name);
    if (f->IsOpen()) file = std::move(f);
  } else {
    auto f = std::make_unique<TBufferedFileStream>(path_);
    if (f->IsOpen()) {
      file = std::move(f);
    } else {
      // The suffixed name is tried only when the bare path does not open. A bare file that opens
      // but is not a zip leaves the reader at None, so "data/pack" tries "data/pack.zip" only when
      // "data/pack" itself is absent.
      f = std::make_unique<TBufferedFileStream>(path_ + ArchiveSuffix());
      if (f->IsOpen()) file = std::move(f);
    }
  }
  if (file && OpenArchive(std::move(file))) kind_ = Kind::ZipArchive;
}

TResourceReader::~TResourceReader() {
  // archive_file_ is destroyed after this body, so the stream is still alive while unzClose uses
  // it.
  if (archive_) unzClose(static_cast<unzFile>(archive_));
}

bool TResourceReader::OpenArchive(std::unique_ptr<TStream> file) {
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = ZOpen;
  funcs.zread_file = ZRead;
  funcs.zwrite_file = ZWrite;
  funcs.ztell64_file = ZTell;
  funcs.zseek64_file = ZSeek;
  funcs.zclose_file = ZClose;
  funcs.zerror_file = ZError;
  funcs.opaque = file.get();
  // The empty file name reaches ZOpen, which ignores it. The stream moves into the reader only on
  // success and is otherwise freed when this returns.
  unzFile uf = unzOpen2_64("", &funcs);
  if (!uf) return false;
  archive_ = uf;
  archive_file_ = std::move(file);
  return true;
}

// A folder entry may contain slashes and is opened directly, without buffering. A reader of kind
// None serves nothing.
std::unique_ptr<TStream> TResourceReader::OpenEntry(const std::string& entry) {
  try {
    if (kind_ == Kind::Folder) {
      auto f = std::make_unique<TFileStream>(path_ + "/" + entry);
      if (f->IsOpen()) return f;
      return nullptr;
    }
    if (kind_ == Kind::ZipArchive) return ReadArchiveEntry(entry);
  } catch (const std::exception&) {
    // Memory exhaustion and the like: the entry cannot be served.
  }
  return nullptr;
}

std::unique_ptr<TStream> TResourceReader::ReadArchiveEntry(const std::string& entry) {
  unzFile uf = static_cast<unzFile>(archive_);
  std::string name = entry;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.size() >= 256) return nullptr;
  // Mode 2 asks minizip for a case-insensitive match.
  if (unzLocateFile(uf, name.c_str(), 2) != UNZ_OK) return nullptr;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return nullptr;
  // The sizes come from the archive: check them before trusting them with memory.
  const uint64_t size = info.uncompressed_size;
  const uint64_t packed = info.compressed_size;
  // Only this rejection sets the too-large flag. The others below count as unreadable.
  if (size > kMaxArchiveEntrySize) {
    t_last_read_too_large = true;
    return nullptr;
  }
  // Flag bit 0 marks an encrypted entry.
  if ((info.flag & 1) != 0) return nullptr;
  int64_t archive_size = archive_file_->Size();
  if (archive_size < 0 || packed > static_cast<uint64_t>(archive_size)) return nullptr;
  if (info.compression_method == 0) {
    if (size != packed) return nullptr;
  } else if (info.compression_method == Z_DEFLATED) {
    // Deflate cannot expand its input more than about 1032 times.
    if (size > packed * 1032 + 1024) return nullptr;
  } else {
    return nullptr;
  }
  if (unzOpenCurrentFile(uf) != UNZ_OK) return nullptr;
  std::string data;
  // At most 1 MiB is reserved up front, so a false size in the header costs memory only as data
  // actually arrives.
  data.reserve(static_cast<size_t>(std::min<uint64_t>(size, 1u << 20)));
  char buf[65536];
  bool ok = true;
  while (data.size() < size) {
    // A large entry takes a while: the program may be asked to end meanwhile.
    if (StopRequested()) {
      ok = false;
      break;
    }
    unsigned want = static_cast<unsigned>(std::min<uint64_t>(sizeof buf, size - data.size()));
    int n = unzReadCurrentFile(uf, buf, want);
    // A read that ends before the announced size fails the whole entry.
    if (n <= 0) {
      ok = false;
      break;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  // Nothing may follow the announced size, and the checksum must match.
  if (ok && unzReadCurrentFile(uf, buf, 1) != 0) ok = false;
  if (unzCloseCurrentFile(uf) != UNZ_OK) ok = false;
  if (!ok) return nullptr;
  return std::make_unique<TMemoryStream>(std::move(data));
}

// --- Lookup ---

namespace {

std::unique_ptr<TStream> LookUp(std::string name) {
  t_last_read_too_large = false;
  // A bare name gets "./" so that the walk has a folder, ".", to try.
  if (name.find('/') == std::string::npos) name = "./" + name;
  std::lock_guard<std::mutex> lock(g_lookup_mutex);
  if (g_last_container) {
    std::string prefix = g_last_container->Path() + "/";
    // A name under the cached path is answered by that container alone. A miss there gives null
    // without walking.
    if (StartsWithNoCase(name, prefix))
      return g_last_container->OpenEntry(name.substr(prefix.size()));
  }
  size_t cut = name.rfind('/');
  std::string candidate = name.substr(0, cut);
  std::string entry = name.substr(cut + 1);
  // For "data/pack/screens/main.xml" the candidates are "data/pack/screens" with "main.xml", then
  // "data/pack" with "screens/main.xml", then "data" with "pack/screens/main.xml". Only a reader
  // that served the entry replaces the cache.
  for (;;) {
    auto reader = std::make_unique<TResourceReader>(candidate);
    if (reader->GetKind() != TResourceReader::Kind::None) {
      if (auto stream = reader->OpenEntry(entry)) {
        g_last_container = std::move(reader);
        return stream;
      }
    }
    cut = candidate.rfind('/');
    if (cut == std::string::npos) return nullptr;
    entry = candidate.substr(cut + 1) + "/" + entry;
    candidate.resize(cut);
  }
}

}  // namespace

std::unique_ptr<TStream> OpenResourceStream(const std::string& name, bool for_reading) {
  std::string resolved = ApplyNameRules(name);
  if (for_reading) {
    try {
      return LookUp(std::move(resolved));
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  // "res:" names can only be read. For writing, the cache and the walk are not used.
  if (StartsWithNoCase(resolved, "res:")) return nullptr;
  return std::make_unique<TReplacingFileStream>(resolved);
}

std::string StreamToString(TStream& stream) {
  int64_t size = stream.Size();
  // The flag is set from this size, replacing whatever the lookup left.
  t_last_read_too_large = size > kMaxWholeFileSize;
  // An empty stream and a failed read both give "", which is why TryReadResourceFile looks at the
  // size itself.
  if (size <= 0 || size > kMaxWholeFileSize) return {};
  try {
    std::string out(static_cast<size_t>(size), '\0');
    if (!stream.ReadExact(out.data(), out.size())) return {};
    return out;
  } catch (const std::exception&) {
    return {};
  }
}

bool TryReadResourceFile(const std::string& name, std::string& text) {
  std::unique_ptr<TStream> stream = OpenResourceStream(name, true);
  if (!stream) return false;
  int64_t size = stream->Size();
  text = StreamToString(*stream);
  // An empty file counts as a successful read, with Text "".
  return size == 0 || !text.empty();
}

bool LastReadTooLarge() {
  return t_last_read_too_large;
}

// The answer is a fragment meant to follow a file's name.
std::string UnreadFileProblem() {
  return t_last_read_too_large ? "is too large (over 256 MiB)" : "is missing or cannot be read";
}

std::string ReadResourceFile(const std::string& name) {
  std::string text;
  // The success answer is dropped, so "" stands for both a missing file and an empty one.
  TryReadResourceFile(name, text);
  return text;
}

void ResetFileLookup() {
  std::lock_guard<std::mutex> lock(g_lookup_mutex);
  // Closes the cached container, archive included. The next lookup walks the path again.
  g_last_container.reset();
}

}  // namespace zk
