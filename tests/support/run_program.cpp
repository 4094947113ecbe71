/*
 * Starts a program with posix_spawn and waits for it. Its standard output and error go to files in
 * the temporary folder, named after this process's id, which are read into the result and then
 * removed. Standard input is /dev/null, a temporary file holding the given bytes, a named file, or
 * closed, as ProgramInput says.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zk::test {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const ProgramInput& input) {
  ProgramRun run;
  // argv[0] is the program path, then Args, ending in the null pointer that posix_spawn needs; the
  // char pointers point into argv_s, which outlives the spawn.
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  ChildEnvironment envp(env);

  auto dir = std::filesystem::temp_directory_path();
  std::string out_path = (dir / ("zk-run-" + std::to_string(getpid()) + ".out")).string();
  std::string err_path = (dir / ("zk-run-" + std::to_string(getpid()) + ".err")).string();
  std::string in_path = (dir / ("zk-run-" + std::to_string(getpid()) + ".in")).string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  switch (input.kind) {
    case ProgramInput::Kind::kEmpty:
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      break;
    case ProgramInput::Kind::kBytes:
      // The temporary stream is destroyed at the end of this statement, so the file is complete
      // and closed before the child opens it.
      std::ofstream(in_path, std::ios::binary) << input.text;
      posix_spawn_file_actions_addopen(&fa, 0, in_path.c_str(), O_RDONLY, 0);
      break;
    case ProgramInput::Kind::kFile:
      posix_spawn_file_actions_addopen(&fa, 0, input.text.c_str(), O_RDONLY, 0);
      break;
    case ProgramInput::Kind::kClosed:
      posix_spawn_file_actions_addclose(&fa, 0);
      break;
  }
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // The null attributes pointer keeps the default spawn attributes; a nonzero rc means no child
  // ran, and exit_status stays -1.
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.Pointers());
  posix_spawn_file_actions_destroy(&fa);
  if (rc == 0) {
    int status = 0;
    pid_t done;
    // waitpid is retried when a signal interrupts it, so the wait ends only when the child does or
    // on another error.
    do {
      done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done == pid && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  }
  // Both files are read even when the spawn failed; a file that cannot be opened reads as an empty
  // string.
  run.out = ReadAll(out_path);
  run.err = ReadAll(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  if (input.kind == ProgramInput::Kind::kBytes) std::remove(in_path.c_str());
  return run;
}

}  // namespace zk::test
