// The zimbrok program on damaged copies of the built data: it ends at once with a message that
// names the damaged file and a non-zero exit status, never blaming the main data file for a file
// of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/run_program.h"
#include "support/scoped_env.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

TEST(DamagedDataProgramTest, TheMessageNamesTheDamagedFile) {
  const char* program = std::getenv("ZK_ZIMBROK");
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(program && *program && build && *build);
  struct Case {
    const char* what;
    std::function<void(const fs::path& data)> damage;
    std::string message;
  } cases[] = {
      {"main screen cut short",
       [](const fs::path& d) {
         fs::resize_file(d / "screens/main.xml", fs::file_size(d / "screens/main.xml") / 2);
       },
       "zimbrok: cannot start: the data file \"data/screens/main.xml\" is damaged ("},
      {"default language cut short",
       [](const fs::path& d) {
         fs::resize_file(d / "lang/default.lng", fs::file_size(d / "lang/default.lng") / 2);
       },
       "zimbrok: cannot start: the language file \"data/lang/default.lng\" is damaged ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder root, home;
    fs::copy(fs::path(build) / "data", root.Path() / "data", fs::copy_options::recursive);
    c.damage(root.Path() / "data");
    const test::ProgramRun run = test::RunProgram(program, {},
                                                  {{"ZIMBROK_DATA_DIR", root.Path().string()},
                                                   {"XDG_DATA_HOME", home.Path().string()},
                                                   {"SDL_AUDIODRIVER", "dummy"},
                                                   {"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("main data file"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace zk
