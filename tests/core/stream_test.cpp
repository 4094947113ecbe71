// Files read and written through streams: reading never waits on what is not a regular file,
// and the temporary files of saves cut short are cleared away.
#include "core/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scoped_env.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (and been reaped): no process runs under it now.
pid_t EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

TEST(FileStreamTest, OnlyRegularFilesOpenAndNothingWaits) {
  test::TempFolder dir;
  const fs::path fifo = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir.Path() / "file") << "bytes";
  // Without a writer, a blocking open of the pipe would never return.
  EXPECT_FALSE(TFileStream(fifo.string()).IsOpen());
  EXPECT_FALSE(TFileStream(dir.Path().string()).IsOpen());
  EXPECT_FALSE(TFileStream((dir.Path() / "missing").string()).IsOpen());
  TFileStream file((dir.Path() / "file").string());
  ASSERT_TRUE(file.IsOpen());
  char buf[8] = {};
  EXPECT_EQ(file.Read(buf, sizeof buf), 5u);
  EXPECT_EQ(std::string(buf), "bytes");
}

TEST(StaleTemporaryFilesTest, OnlyThoseOfEndedProcessesAreRemoved) {
  test::TempFolder dir;
  const std::string dead = std::to_string(EndedProcessId());
  const std::string alive = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {".users.dat." + dead + ".0.tmp", true},
      {".options.dat." + dead + ".17.tmp", true},
      {".a.b.c." + dead + ".3.tmp", true},           // dots in the file's own name
      {".users.dat." + alive + ".0.tmp", false},     // its process may still write it
      {".users.dat." + own + ".0.tmp", false},       // this process's own
      {"users.dat." + dead + ".0.tmp", false},       // not hidden: not one of ours
      {".users.dat." + dead + ".x.tmp", false},      // no counter
      {".users.dat." + dead + ".0.tmp.bak", false},  // another suffix
      {".users.dat.0.tmp", false},                   // no process id
      {"users.dat", false},
  };
  for (const Case& c : cases) std::ofstream(dir.Path() / c.name) << "partial save";
  // A folder of that shape is never ours either.
  fs::create_directory(dir.Path() / (".dir." + dead + ".1.tmp"));

  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path().string()), 3);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.Path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir.Path() / (".dir." + dead + ".1.tmp")));
  EXPECT_EQ(RemoveStaleTemporaryFiles((dir.Path() / "missing").string()), 0);
}

// What a save leaves when its process is killed before the rename: the file's name as the
// stream makes it, removed at the next start.
TEST(StaleTemporaryFilesTest, TheFileOfAKilledSaveIsRemoved) {
  test::TempFolder dir;
  const std::string target = (dir.Path() / "users.dat").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    TReplacingFileStream out(target);
    out.Write("half", 4);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  int left = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) left += entry.is_regular_file();
  ASSERT_EQ(left, 1);
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path().string()), 1);
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace zk
