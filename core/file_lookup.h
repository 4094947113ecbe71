#pragma once

#include <memory>
#include <string>

#include "core/stream.h"

namespace zk {

// Finding data files by name in folders and in ZIP archives that stand in for a folder.
//
// Name rules (applied first): every "\" becomes "/"; every "%apppath%" (exact case) becomes
// the folder of the program's executable, ending with "/".
//
// Lookup for reading: a name without "/" is taken in the current folder ("./"). A name under
// the container that served the last lookup (its path + "/", letter case aside) is looked up
// in that container only. Otherwise the name is cut at its last "/" and the folder part tried
// as a container, longest first: the folder itself, else a file of exactly that name opened as
// a ZIP archive (when that file exists but is no archive, the candidate serves nothing), else
// that name + ArchiveSuffix() as a ZIP archive. ZIP entries are found without regard to letter
// case; folder entries by the file system's rule.
//
// "res:NAME" containers are the application's own resource archives; here they are ZIP files
// in the folder "res" of the data root (the current folder): "res:NAME" is the archive
// "res/NAME" (no folder form and no suffix). A NAME that is empty, absolute or holds a ".."
// segment names nothing.

// Entries announced larger than this, or larger than their compressed size can hold, are
// treated as damaged.
constexpr uint64_t kMaxArchiveEntrySize = 256ull << 20;
// Files larger than this are not read whole (StreamToString gives "").
constexpr int64_t kMaxWholeFileSize = 256ll << 20;

// The suffix of a folder's archive file (".zip" until the program sets ".sgd").
void SetArchiveSuffix(const std::string& suffix);
std::string ArchiveSuffix();

// The folder of the program's executable, ending with "/".
std::string ApplicationPath();
// The name rules alone.
std::string ApplyNameRules(const std::string& name);

// For reading: the lookup above; null when no container serves the name. For writing (flag
// false): the name after the name rules, as a TReplacingFileStream, which replaces the file
// only on Commit; null for a name beginning with "res:"; throws Exception when the file cannot
// be created.
std::unique_ptr<TStream> OpenResourceStream(const std::string& name, bool for_reading);
// The whole file through the lookup; "" when it is not found or cannot be read.
std::string ReadResourceFile(const std::string& name);
// The same, telling whether the file was found and read.
bool TryReadResourceFile(const std::string& name, std::string& text);
// Size() bytes from the stream's position; "" on any read failure or when the stream is larger
// than kMaxWholeFileSize.
std::string StreamToString(TStream& stream);
// Forgets the container that served the last lookup (its archive is closed).
void ResetFileLookup();
// Whether the last read of this thread through the lookup (OpenResourceStream for reading,
// StreamToString, TryReadResourceFile) found the file but refused it for a size over the caps
// above.
bool LastReadTooLarge();
// The end of a message about a file such a read did not serve: "is too large (over 256 MiB)"
// after LastReadTooLarge, else "is missing or cannot be read".
std::string UnreadFileProblem();

// One container of files.
class TResourceReader {
 public:
  enum class Kind { None, Folder, ZipArchive };

  // Classifies Path (one trailing "/" removed); failures leave the kind None.
  explicit TResourceReader(const std::string& path);
  ~TResourceReader();
  TResourceReader(const TResourceReader&) = delete;
  TResourceReader& operator=(const TResourceReader&) = delete;

  const std::string& Path() const noexcept { return path_; }
  Kind GetKind() const noexcept { return kind_; }

  // For a folder, the file Path/Entry opened read-only; for an archive, the entry read whole
  // into a memory stream positioned at its start. Null when absent or on any failure.
  std::unique_ptr<TStream> OpenEntry(const std::string& entry);

 private:
  bool OpenArchive(std::unique_ptr<TStream> file);
  std::unique_ptr<TStream> ReadArchiveEntry(const std::string& entry);

  std::string path_;
  Kind kind_ = Kind::None;
  std::unique_ptr<TStream> archive_file_;
  void* archive_ = nullptr;  // minizip's unzFile
};

// A read-only file stream with a 1000-byte read buffer, refilled whenever it is empty. Moving
// the position discards the buffer. Writing stores nothing. The file's size is taken when it is
// opened, so that reads at the end and position changes cost no system call.
class TBufferedFileStream : public TFileStream {
 public:
  static constexpr size_t kBufferSize = 1000;

  explicit TBufferedFileStream(const std::string& path);

  size_t Read(void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override { return size_; }

 private:
  std::unique_ptr<char[]> buffer_;
  int64_t size_ = 0;
  int64_t position_ = 0;  // of the next byte to hand out
  size_t pos_ = 0;        // in the buffer
  size_t left_ = 0;       // unread bytes in the buffer
};

}  // namespace zk
