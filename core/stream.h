#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zk {

// A sequence of bytes with a position: files, memory, archive entries.
class TStream {
 public:
  enum class Origin { Begin, Current, End };

  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Up to Count bytes from the position; fewer only at the end or on a failure.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Bytes actually stored.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // The new position, or -1 when the stream cannot move there.
  virtual int64_t Seek(int64_t offset, Origin origin) = 0;
  virtual int64_t Size() = 0;

  int64_t Position() { return Seek(0, Origin::Current); }
  // Reads exactly Count bytes; false when fewer came.
  bool ReadExact(void* buffer, size_t count) { return Read(buffer, count) == count; }
};

// Bytes held in memory; grows as it is written.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string data) : data_(std::move(data)) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

  const std::string& Data() const noexcept { return data_; }
  std::string TakeData() noexcept;

 private:
  std::string data_;
  size_t pos_ = 0;
};

// A file of the file system, opened for reading only.
class TFileStream : public TStream {
 public:
  // Opens an existing regular file for reading, without ever blocking; IsOpen() tells whether
  // it worked (never for a folder, a named pipe or a device).
  explicit TFileStream(const std::string& path);
  ~TFileStream() override;

  bool IsOpen() const noexcept { return fd_ >= 0; }

  size_t Read(void* buffer, size_t count) override;
  // Read-only: stores nothing.
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override;

 protected:
  int fd_ = -1;
};

// Writes a file so that it replaces the old one only when it is complete: the bytes go to a
// new file in the same folder, which Commit flushes to the disk and renames over the target.
// Destroying the stream without Commit removes the new file and leaves the old one alone.
class TReplacingFileStream : public TStream {
 public:
  // Creates the temporary file; throws Exception when that fails.
  explicit TReplacingFileStream(const std::string& path);
  ~TReplacingFileStream() override;

  // Throws Exception when a write fails (the old file is kept).
  size_t Write(const void* buffer, size_t count) override;
  size_t Read(void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override;

  // Flushes, closes and renames over the target; throws Exception on a failure, which keeps
  // the old file.
  void Commit();

 private:
  void Discard() noexcept;

  std::string path_;
  std::string temp_path_;
  int fd_ = -1;
  int64_t size_ = 0;
};

// Replaces the file at Path with Data through TReplacingFileStream; throws Exception on a
// failure, keeping the old file.
void WriteFileReplacing(const std::string& path, const std::string& data);

// Removes from Folder the temporary files TReplacingFileStream leaves when its process dies
// before Commit (".<name>.<process id>.<n>.tmp", regular files only) whose process no longer
// runs. Answers how many were removed; a folder that cannot be read removes nothing.
int RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace zk
