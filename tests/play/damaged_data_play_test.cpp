// The sample game started on damaged copies of its data: every file the start needs and cannot
// use ends the start with a message that names it, whatever the shape of the damage (missing,
// cut short, random bytes, refused by its archive); the damage never leaves the game waiting
// without end, and never blames another file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/languages.h"
#include "core/log.h"
#include "play/play_fixture.h"
#include "support/zip_maker.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

using TDamage = std::function<void(const fs::path& data)>;

void CutInHalf(const fs::path& file) {
  fs::resize_file(file, fs::file_size(file) / 2);
}

void FillWithNoise(const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 3000; ++i) out.put(char((i * 7919 + 13) % 251));
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder Folder of the data becomes the archive "<Folder>.sgd" whose entry Entry claims more
// bytes than any entry may hold.
void OversizeEntryInArchive(const fs::path& data, const std::string& folder,
                            const std::string& entry) {
  std::vector<test::TZipEntry> entries;
  for (const auto& item : fs::directory_iterator(data / folder))
    entries.push_back({item.path().filename().string(), ReadAll(item.path()), true});
  fs::remove_all(data / folder);
  const std::string archive = (data / (folder + ".sgd")).string();
  test::MakeZip(archive, entries);
  std::string bytes = ReadAll(archive);
  const test::TZipOffsets at = test::FindZipEntry(bytes, entry);
  ASSERT_NE(at.central_header, std::string::npos);
  test::PatchLe32(bytes, at.local_header + 22, 0x7FFFFFF0u);    // uncompressed size
  test::PatchLe32(bytes, at.central_header + 24, 0x7FFFFFF0u);  // the same in the directory
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

void RefuseMainScreenInArchive(const fs::path& data) {
  OversizeEntryInArchive(data, "screens", "main.xml");
}

void RefuseBackdropInArchive(const fs::path& data) {
  OversizeEntryInArchive(data, "images", "backdrop.jpg");
}

class DamagedDataPlayTest : public test::PlayTest {
 protected:
  void TearDown() override {
    SetLogSink({});
    ResetFileLookup();
    test::PlayTest::TearDown();
  }
  // A copy of the built data root with Damage done to it becomes the data root.
  void UseDamagedCopy(const TDamage& damage) {
    const char* build = std::getenv("ZK_BINARY_DIR");
    ASSERT_TRUE(build && *build);
    fs::copy(fs::path(build) / "data", root_.Path() / "data", fs::copy_options::recursive);
    damage(root_.Path() / "data");
    // The old setting is restored first, so that the new one stays.
    data_root_.reset();
    data_root_ = std::make_unique<test::ScopedEnv>("ZIMBROK_DATA_DIR", root_.Path().string());
    ResetFileLookup();
  }
  // Runs the game as the program does for up to 20 s of play; the failure that ended it, or ""
  // when it is still running.
  std::string StartAndRun() {
    try {
      InitPlatformUtilities();
    } catch (const FileError& e) {
      return std::string("cannot start: ") + e.what();
    }
    if (!engine_->Initialize(gMainDataFile)) {
      finished_ = true;
      return "cannot start: " + engine_->StartFailure();
    }
    engine_->SetRunning(true);
    engine_->ApplyDisplayOptions();
    for (int t = 0; t < 20000 && engine_->RunFailure().empty(); t += 100) {
      // As Run does: a failure that reaches the loop ends the run.
      try {
        Run(100);
      } catch (const std::exception& e) {
        return std::string("the run ended on a failure: ") + e.what();
      }
    }
    return {};
  }

  test::TempFolder root_;
};

struct TDamageCase {
  const char* what;
  TDamage damage;
  std::string expected;  // the message, from its start
};

const TDamageCase kStartCases[] = {
    {"MainScreenMissing", [](const fs::path& d) { fs::remove(d / "screens/main.xml"); },
     "cannot start: the data file \"data/screens/main.xml\" is missing or cannot be read"},
    {"MainScreenCutShort", [](const fs::path& d) { CutInHalf(d / "screens/main.xml"); },
     "cannot start: the data file \"data/screens/main.xml\" is damaged ("},
    {"MainScreenNoise", [](const fs::path& d) { FillWithNoise(d / "screens/main.xml"); },
     "cannot start: the data file \"data/screens/main.xml\" holds no document"},
    {"MainScreenTooLargeInItsArchive", RefuseMainScreenInArchive,
     "cannot start: the data file \"data/screens/main.xml\" is too large (over 256 MiB)"},
    {"PictureTooLargeInItsArchive", RefuseBackdropInArchive,
     "cannot start: the resource file \"data/res/common.xml\" names a picture it cannot load: "
     "the picture \"data/images/backdrop.jpg\" is too large (over 256 MiB)"},
    {"LevelDefinitionsCutShort", [](const fs::path& d) { CutInHalf(d / "defs/level_defs.xml"); },
     "cannot start: the data file \"data/defs/level_defs.xml\" is damaged ("},
    {"StartResourcesMissing", [](const fs::path& d) { fs::remove(d / "res/common.xml"); },
     "cannot start: the resource file \"data/res/common.xml\" is missing or cannot be read"},
    {"PicturesMissing", [](const fs::path& d) { fs::remove_all(d / "images"); },
     "cannot start: the resource file \"data/res/common.xml\" names a picture it cannot load: "
     "the picture \"data/images/backdrop.jpg\" is missing or cannot be read"},
    {"LoadingPhaseResourcesCutShort", [](const fs::path& d) { CutInHalf(d / "res/sounds.xml"); },
     "the run ended on a failure: the resource file \"data/res/sounds.xml\" "},
    {"LoadingPhaseResourcesNoise", [](const fs::path& d) { FillWithNoise(d / "res/stories.xml"); },
     "the run ended on a failure: the resource file \"data/res/stories.xml\" "},
    {"DefaultLanguageCutShort", [](const fs::path& d) { CutInHalf(d / "lang/default.lng"); },
     "cannot start: the language file \"data/lang/default.lng\" is damaged ("},
    {"DefaultLanguageNoise", [](const fs::path& d) { FillWithNoise(d / "lang/default.lng"); },
     "cannot start: the language file \"data/lang/default.lng\" holds no texts"},
    {"DefaultLanguageMissing", [](const fs::path& d) { fs::remove(d / "lang/default.lng"); },
     "cannot start: the language file \"data/lang/default.lng\" is missing"},
};

class DamagedStartTest : public DamagedDataPlayTest,
                         public ::testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedStartTest, EndsTheStartWithAMessageNamingTheFile) {
  UseDamagedCopy(GetParam().damage);
  const std::string failure = StartAndRun();
  const std::string& expected = GetParam().expected;
  EXPECT_EQ(failure.substr(0, expected.size()), expected) << failure;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A language of its own that is damaged is skipped with a line in the log; the default texts
// stay, in both shapes of damage.
TEST_F(DamagedDataPlayTest, ADamagedLanguageIsSkippedWithALineInTheLog) {
  UseDamagedCopy([](const fs::path& d) {
    CutInHalf(d / "Languages/de.lng");
    fs::copy_file(d / "Languages/de.lng", d / "Languages/fr.lng");
    FillWithNoise(d / "Languages/fr.lng");
  });
  std::vector<std::string> log;
  SetLogSink([&](const std::string& line) { log.push_back(line); });
  InitPlatformUtilities();
  const std::string welcome = MultiLanguages().TranslateText("%welcome%");
  ASSERT_FALSE(welcome.empty());
  EXPECT_TRUE(SelectLanguage("de"));
  EXPECT_TRUE(SelectLanguage("fr"));
  EXPECT_EQ(MultiLanguages().TranslateText("%welcome%"), welcome);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("the language file \"data/Languages/de.lng\" is damaged (", 0), 0u)
      << log[0];
  EXPECT_EQ(log[1].rfind("the language file \"data/Languages/fr.lng\" holds no texts", 0), 0u)
      << log[1];
}

}  // namespace
}  // namespace zk
