// File lookup in folders and ZIP archives, and the streams it hands out.
#include "core/file_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/exception.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace zk {
namespace {

using test::MakeZip;
using test::ReadTestFile;
using test::WriteTestFile;

// Each test runs with dir_ alive for its whole length and writes its files by relative names;
// SetUp and TearDown switch the archive suffix for the fixture's tests only.
class FileLookup : public ::testing::Test {
 protected:
  // With ".sgd" set, an archive such as "data.sgd" stands for the folder "data" in the tests
  // below.
  void SetUp() override { SetArchiveSuffix(".sgd"); }
  // Puts the ".zip" suffix back so the suffix set in SetUp does not carry over into tests of other
  // fixtures.
  void TearDown() override { SetArchiveSuffix(".zip"); }

  // The file's content, or "<none>" when no container serves it.
  static std::string Find(const std::string& name) {
    std::string text;
    return TryReadResourceFile(name, text) ? text : "<none>";
  }

  test::TTempDataDir dir_;
};

TEST_F(FileLookup, NameRules) {
  // Every backslash becomes a slash.
  EXPECT_EQ(ApplyNameRules("a\\b\\c.txt"), "a/b/c.txt");
  const std::string app = ApplicationPath();
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.back(), '/');
  // Each %apppath%, wherever it stands, is replaced by the application path; that path already
  // ends with '/', so "x" follows it with no separator added.
  EXPECT_EQ(ApplyNameRules("%apppath%x\\%apppath%"), app + "x/" + app);
  // The placeholder is matched only in lower case, and other spellings stay as written.
  EXPECT_EQ(ApplyNameRules("%APPPATH%x"), "%APPPATH%x");
}

TEST_F(FileLookup, FoldersLongestPrefixFirst) {
  WriteTestFile("data/ini/main.ini", "folder");
  WriteTestFile("bare.txt", "bare");
  // Both separators reach the same folder file, because names pass through the name rules before
  // lookup.
  EXPECT_EQ(Find("data\\ini\\main.ini"), "folder");
  EXPECT_EQ(Find("data/ini/main.ini"), "folder");
  EXPECT_EQ(Find("bare.txt"), "bare");
  // A missing file under a known folder and a name under no known folder both give nothing.
  EXPECT_EQ(Find("data/ini/missing.ini"), "<none>");
  EXPECT_EQ(Find("data/other/x"), "<none>");
}

TEST_F(FileLookup, ArchiveStandsForAFolderAndIsAskedFirstAfterwards) {
  // The third field false stores the entry rather than deflating it, as the damaged-archive test
  // also shows.
  MakeZip("data.sgd", {{"ini/main.ini", "zipped"}, {"Pics/Logo.PNG", "png", false}});
  // "data\ini\main.ini" becomes "data/ini/main.ini", and the archive standing for "data" is asked
  // for its entry "ini/main.ini".
  EXPECT_EQ(Find("data\\ini\\main.ini"), "zipped");
  EXPECT_EQ(Find("DATA/pics/logo.png"), "png");  // entries match without regard to case
  // Names under the archive's prefix go to the archive only, even once a folder exists.
  WriteTestFile("data/ini/extra.ini", "folder");
  EXPECT_EQ(Find("data/ini/extra.ini"), "<none>");
  // Another container serves, and becomes the one asked first.
  WriteTestFile("other/x.txt", "x");
  EXPECT_EQ(Find("other/x.txt"), "x");
  EXPECT_EQ(Find("data/ini/extra.ini"), "folder");
  EXPECT_EQ(Find("data/ini/main.ini"), "<none>");  // the folder serves "data/ini" now
}

TEST_F(FileLookup, ArchiveNamedExactlyLikeTheFolderComesFirst) {
  // An archive named exactly "pack", with no suffix, is tried before "pack.sgd"; once it has
  // served, a name it lacks is not looked up in the suffixed one.
  MakeZip("pack", {{"a.txt", "plain name"}});
  MakeZip("pack.sgd", {{"a.txt", "suffixed"}, {"b.txt", "b"}});
  EXPECT_EQ(Find("pack/a.txt"), "plain name");
  EXPECT_EQ(Find("pack/b.txt"), "<none>");
  // Clears what the lookup had kept, so the next name is resolved from scratch.
  ResetFileLookup();
  // A file of that name that is no archive: the suffixed archive is not tried.
  WriteTestFile("pack", "not a zip");
  EXPECT_EQ(Find("pack/b.txt"), "<none>");
  std::filesystem::remove("pack");
  // No reset comes before this lookup: the file that was no archive was not kept, so the lookup
  // tries again and reaches pack.sgd.
  EXPECT_EQ(Find("pack/b.txt"), "b");
}

TEST_F(FileLookup, ArchiveInsideAFolder) {
  // An archive may sit in a subfolder: "game/levels.sgd" serves the names that start with
  // "game/levels".
  MakeZip("game/levels.sgd", {{"one/l1.xml", "l1"}});
  EXPECT_EQ(Find("game\\levels\\one\\l1.xml"), "l1");
}

TEST_F(FileLookup, ResourceArchives) {
  MakeZip("res/builtin", {{"ini/a.ini", "from res"}});
  // A "res:" name is served from the archive under the res folder that carries the name's first
  // part, here "builtin", with no suffix.
  EXPECT_EQ(Find("res:builtin/ini/a.ini"), "from res");
  // The prefix, the archive name and the entry name all match without regard to case.
  EXPECT_EQ(Find("RES:builtin/INI/A.INI"), "from res");
  // The prefix keeps "res:" so that the plain folder name is looked up on its own.
  WriteTestFile("builtin/ini/a.ini", "folder");
  EXPECT_EQ(Find("builtin/ini/a.ini"), "folder");
  EXPECT_EQ(Find("res:missing/ini/a.ini"), "<none>");
  // Names that climb out with ".." or start at the root after "res:" are not served.
  EXPECT_EQ(Find("res:../res/builtin/ini/a.ini"), "<none>");
  EXPECT_EQ(Find("res:/ini/a.ini"), "<none>");
  // Opening with false, the mode the writing test uses, gives no stream for a "res:" name.
  EXPECT_FALSE(OpenResourceStream("res:builtin/x", false));
}

TEST_F(FileLookup, DamagedArchivesServeNothing) {
  // 5000 copies of one letter deflate to far fewer bytes, so a patched size above or below 5000
  // can be told from the packed size.
  const std::string payload(5000, 'z');
  MakeZip("good.zip", {{"s.txt", payload, false}, {"d.txt", payload, true}});
  const std::string good = ReadTestFile("good.zip");
  // This test names its archives with ".zip", the same suffix the fixture's TearDown sets again.
  SetArchiveSuffix(".zip");
  ASSERT_EQ(Find("good/s.txt"), payload);
  ASSERT_EQ(Find("good/d.txt"), payload);

  // Each case writes one little-endian 32-bit value into the entry's ZIP central directory header,
  // where offset 16 holds the CRC-32, 20 the compressed size and 24 the uncompressed size.
  struct Case {
    const char* what;
    const char* entry;
    size_t field;  // offset within the central directory header
    uint32_t value;
  } cases[] = {
      {"stored, size larger than packed", "s.txt", 24, 6000},
      {"stored, size smaller than packed", "s.txt", 24, 4000},
      {"deflated, size beyond what it can inflate to", "d.txt", 24, 0x7FFFFFF0},
      {"deflated, size larger than the data", "d.txt", 24, 5001},
      {"deflated, size smaller than the data", "d.txt", 24, 4999},
      {"checksum", "d.txt", 16, 0x12345678},
      {"packed size beyond the archive", "s.txt", 20, 0x7FFFFFF0},
  };
  for (const Case& c : cases) {
    // Every case starts again from the good bytes, so only one field is wrong at a time.
    std::string bad = good;
    test::TZipOffsets at = test::FindZipEntry(bad, c.entry);
    ASSERT_NE(at.central_header, std::string::npos);
    test::PatchLe32(bad, at.central_header + c.field, c.value);
    // The reset comes before the file is written, so an archive read in the previous round is not
    // used again for "bad".
    ResetFileLookup();
    WriteTestFile("bad.zip", bad);
    EXPECT_EQ(Find(std::string("bad/") + c.entry), "<none>") << c.what;
  }
  // Cut archives and noise.
  for (size_t len : {size_t(0), size_t(10), good.size() / 2, good.size() - 10}) {
    ResetFileLookup();
    WriteTestFile("cut.zip", good.substr(0, len));
    EXPECT_EQ(Find("cut/s.txt"), "<none>") << len;
  }
}

TEST_F(FileLookup, BufferedFileStream) {
  std::string data;
  // 3000 bytes cycling through a to z, so any range can be checked against data.substr.
  for (int i = 0; i < 3000; ++i) data += static_cast<char>('a' + i % 26);
  WriteTestFile("f.bin", data);
  TBufferedFileStream f("f.bin");
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Size(), 3000);
  char buf[1500];
  ASSERT_EQ(f.Read(buf, 10), 10u);
  EXPECT_EQ(std::string(buf, 10), data.substr(0, 10));
  EXPECT_EQ(f.Position(), 10);
  ASSERT_EQ(f.Read(buf, 1500), 1500u);  // across a refill
  EXPECT_EQ(std::string(buf, 1500), data.substr(10, 1500));
  // From position 1510, five back gives 1505, inside data already read.
  EXPECT_EQ(f.Seek(-5, TStream::Origin::Current), 1505);
  ASSERT_EQ(f.Read(buf, 5), 5u);
  EXPECT_EQ(std::string(buf, 5), data.substr(1505, 5));
  // 3000 - 3 = 2997.
  EXPECT_EQ(f.Seek(-3, TStream::Origin::End), 2997);
  EXPECT_EQ(f.Read(buf, 10), 3u);  // short only at the end
  // The stream only reads: Write takes no bytes.
  EXPECT_EQ(f.Write("x", 1), 0u);
  EXPECT_FALSE(TBufferedFileStream("missing").IsOpen());
}

TEST_F(FileLookup, StreamToString) {
  TMemoryStream m(std::string("abcdef"));
  // Reading the whole stream leaves its position at the end.
  EXPECT_EQ(StreamToString(m), "abcdef");
  EXPECT_EQ(StreamToString(m), "");  // Size() bytes from the end: a read failure
  WriteTestFile("empty", "");
  std::string text = "x";
  // An empty file is found, and text is set to empty instead of being left as "x".
  EXPECT_TRUE(TryReadResourceFile("empty", text));
  EXPECT_EQ(text, "");
  // For an absent name, ReadResourceFile answers an empty string and does not throw.
  EXPECT_EQ(ReadResourceFile("absent"), "");
}

TEST_F(FileLookup, WritingReplacesOnlyOnCommit) {
  WriteTestFile("w.txt", "old");
  {
    // The writable stream for an existing file keeps its bytes apart from the file until Commit.
    std::unique_ptr<TStream> w = OpenResourceStream("w.txt", false);
    ASSERT_TRUE(w);
    w->Write("new", 3);
    // Writing alone leaves the file as it was.
    EXPECT_EQ(ReadTestFile("w.txt"), "old");
  }  // dropped without Commit
  EXPECT_EQ(ReadTestFile("w.txt"), "old");
  auto w = OpenResourceStream("w.txt", false);
  w->Write("new", 3);
  // The stream opened for writing is a TReplacingFileStream, and its Commit puts the written bytes
  // in place of the file.
  dynamic_cast<TReplacingFileStream&>(*w).Commit();
  EXPECT_EQ(ReadTestFile("w.txt"), "new");
  // A missing folder makes opening throw instead of giving a null stream.
  EXPECT_THROW(OpenResourceStream("no/such/folder/w.txt", false), Exception);
}

}  // namespace
}  // namespace zk
