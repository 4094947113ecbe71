// User profiles and the users file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/log.h"
#include "player_test_util.h"
#include "shell/player/user_profiles.h"
#include "shell/shell_settings.h"
#include "support/found.h"

namespace zk {
namespace {

// A fixture that provides Engine() and the UserFile and AppFile paths from the player files test
// base.
class UserProfilesTest : public test::PlayerFilesTest {
 protected:
  Ref<TUserProfileCollection> NewProfiles() { return Create<TUserProfileCollection>(); }
  // A fresh collection loaded from the users file.
  Ref<TUserProfileCollection> Reloaded() {
    Ref<TUserProfileCollection> profiles = NewProfiles();
    profiles->LoadUserProfiles(Engine());
    return profiles;
  }
  std::string Value(IUserProfile* profile, const std::string& name) {
    return profile->GetParams()->GetValue(name, Variant("<none>")).ToString();
  }
  // Writes the users file in the form the loader expects for the current key: plain markup when
  // gUsersCryptKey is empty, hex cipher text otherwise.
  void WriteUsersFile(const std::string& xml) {
    test::WriteTestFile(UserFile("users.dat"),
                        gUsersCryptKey.empty() ? xml : EncipherToHex(xml, gUsersCryptKey));
  }
};

TEST_F(UserProfilesTest, EncipheredFileRoundTripsProfilesValuesAndCurrentProfile) {
  // Sets the global users key, so that saves from here on are enciphered.
  gUsersCryptKey = "u5ers0fth3t3stk3y12";
  Ref<TUserProfileCollection> profiles = NewProfiles();
  Ref<IUserProfile> ann = profiles->GetOrCreateProfile("Ann");
  ann->GetParams()->SetValue("show_map", Variant("yes"));
  ann->GetParams()->SetValue("level", Variant(int32_t{42}));
  // Free text containing markup characters must survive the save and the load unchanged.
  ann->SetDataStorage("free text <with> markup & more");
  Ref<IUserProfile> bob = profiles->GetOrCreateProfile("Bob");
  bob->GetParams()->SetValue("UseRightButtonAsHammer", Variant("no"));
  // The lower-case "bob" selects the profile "Bob"; the saved attribute uses the profile's own
  // spelling.
  profiles->SetCurrentProfile("bob");
  ASSERT_TRUE(profiles->SaveUserProfiles(Engine()));

  const std::string stored = test::ReadTestFile(UserFile("users.dat"));
  // The stored file holds only upper-case hex digits and line breaks.
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF\n"), std::string::npos);
  const std::string xml = DecipherFromHex(stored, gUsersCryptKey);
  EXPECT_NE(xml.find("<userprofiles current_user_profile_name=\"Bob\">"), std::string::npos) << xml;
  // The saved markup carries no type attributes.
  EXPECT_EQ(xml.find("type="), std::string::npos) << xml;
  // Bob's empty free text is not written.
  EXPECT_EQ(xml.find("<datastorage"), xml.rfind("<datastorage")) << xml;

  Ref<TUserProfileCollection> loaded = Reloaded();
  EXPECT_EQ(loaded->LastLoadStatus(), TPlayerFileStatus::Loaded);
  ASSERT_EQ(loaded->GetCount(), 2);
  EXPECT_EQ(test::Found(loaded->GetProfile(Variant(int32_t{0})))->GetName(), "Ann");
  EXPECT_EQ(test::Found(loaded->GetProfile(Variant(int32_t{1})))->GetName(), "Bob");
  ASSERT_TRUE(loaded->GetCurrentProfile());
  EXPECT_EQ(loaded->GetCurrentProfile()->GetName(), "Bob");
  // Lookup by name ignores case.
  Ref<IUserProfile> ann2 = loaded->GetProfile(Variant("ANN"));
  ASSERT_TRUE(ann2);
  EXPECT_EQ(Value(ann2.get(), "show_map"), "yes");
  // The number 42 comes back as the text "42", because the file does not keep value types.
  Variant level = ann2->GetParams()->GetValue("level", Variant());
  EXPECT_TRUE(level.IsText());
  EXPECT_EQ(level.ToString(), "42");
  EXPECT_EQ(ann2->GetDataStorage(), "free text <with> markup & more");
  EXPECT_EQ(test::Found(loaded->GetProfile(Variant("Bob")))->GetDataStorage(), "");
  // A name that was never written gives the default.
  EXPECT_EQ(Value(loaded->GetProfile(Variant("Bob")).get(), "never_written"), "<none>");
}

TEST_F(UserProfilesTest, WithoutKeyTheFileIsPlainMarkup) {
  Ref<TUserProfileCollection> profiles = NewProfiles();
  profiles->GetOrCreateProfile("Ann")->GetParams()->SetValue("a", Variant("1"));
  ASSERT_TRUE(profiles->SaveUserProfiles(Engine()));
  const std::string stored = test::ReadTestFile(UserFile("users.dat"));
  // Without a key, the file starts with the plain root element.
  EXPECT_EQ(stored.rfind("<userprofiles>", 0), 0u) << stored;  // no profile was current
  EXPECT_NE(stored.find("<param name=\"a\" value=\"1\""), std::string::npos) << stored;

  Ref<TUserProfileCollection> loaded = Reloaded();
  ASSERT_EQ(loaded->GetCount(), 1);
  EXPECT_FALSE(loaded->GetCurrentProfile());
  EXPECT_EQ(Value(loaded->GetProfile(Variant("ann")).get(), "a"), "1");
}

TEST_F(UserProfilesTest, ProfilesAreFoundAndCreatedWithoutRegardToCase) {
  Ref<TUserProfileCollection> profiles = NewProfiles();
  Ref<IUserProfile> ann = profiles->GetOrCreateProfile("Ann");
  // A name differing only in case returns the same object and adds no profile.
  EXPECT_EQ(profiles->GetOrCreateProfile("aNN").get(), ann.get());
  EXPECT_EQ(profiles->GetCount(), 1);
  EXPECT_FALSE(profiles->GetCurrentProfile());  // creating selects nothing
  // An index past the end gives null.
  EXPECT_FALSE(profiles->GetProfile(Variant(int32_t{1})));
  EXPECT_FALSE(profiles->GetProfile(Variant("Bob")));
  profiles->SetCurrentProfile("ANN");
  EXPECT_EQ(profiles->GetCurrentProfile().get(), ann.get());
  // An unknown name clears the current profile instead of keeping the old one.
  profiles->SetCurrentProfile("Nobody");
  EXPECT_FALSE(profiles->GetCurrentProfile());
  profiles->SetCurrentProfile("ann");
  // An empty name also clears it.
  profiles->SetCurrentProfile("");
  EXPECT_FALSE(profiles->GetCurrentProfile());
}

TEST_F(UserProfilesTest, DeletingKeepsTheCurrentProfileUnlessItIsTheOneRemoved) {
  Ref<TUserProfileCollection> profiles = NewProfiles();
  for (const char* name : {"Ann", "Bob", "Cid"}) profiles->GetOrCreateProfile(name);
  profiles->SetCurrentProfile("Bob");
  profiles->Delete(Variant(int32_t{0}));  // Ann, by position
  ASSERT_TRUE(profiles->GetCurrentProfile());
  EXPECT_EQ(profiles->GetCurrentProfile()->GetName(), "Bob");
  profiles->Delete(Variant("cid"));  // by name
  EXPECT_EQ(profiles->GetCurrentProfile()->GetName(), "Bob");
  // Deleting the current profile leaves no profile current.
  profiles->Delete(Variant("BOB"));
  EXPECT_FALSE(profiles->GetCurrentProfile());
  EXPECT_EQ(profiles->GetCount(), 0);
}

TEST_F(UserProfilesTest, ElementsOfOneNameMergeIntoOneProfileAndTheLaterValueWins) {
  Ref<TUserProfileCollection> profiles = NewProfiles();
  Ref<IUserProfile> ann = profiles->GetOrCreateProfile("Ann");
  ann->GetParams()->SetValue("kept", Variant("from memory"));
  ann->SetDataStorage("old text");
  WriteUsersFile(
      "<userprofiles current_user_profile_name=\"ANN\">"
      "<userprofile name=\"ann\"><params><param name=\"a\" value=\"first\"/>"
      "<param name=\"b\" value=\"only in the first\"/></params></userprofile>"
      "<userprofile name=\"Zed\"><params/></userprofile>"
      "<userprofile name=\"ANN\"><params><param name=\"A\" value=\"second\"/></params>"
      "</userprofile></userprofiles>");
  // Loading into a collection that already holds "Ann" merges the two file elements into that same
  // object. Names of both profiles and parameters compare without case, so "A" replaces "a".
  // Values that the file lacks, such as "kept", are left in place.
  profiles->LoadUserProfiles(Engine());
  ASSERT_EQ(profiles->GetCount(), 2);
  EXPECT_EQ(profiles->GetProfile(Variant("ann")).get(), ann.get());
  EXPECT_EQ(Value(ann.get(), "a"), "second");
  EXPECT_EQ(Value(ann.get(), "b"), "only in the first");
  EXPECT_EQ(Value(ann.get(), "kept"), "from memory");
  EXPECT_EQ(ann->GetDataStorage(), "old text");  // no "datastorage" element: kept
  EXPECT_EQ(profiles->GetCurrentProfile().get(), ann.get());
  // The merged element adds no entry, so "Zed" follows the existing profile at index 1.
  EXPECT_EQ(test::Found(profiles->GetProfile(Variant(int32_t{1})))->GetName(), "Zed");
}

TEST_F(UserProfilesTest, MissingFileOrNullEngineLeavesNoProfile) {
  // With no users file the status is Missing and nothing is loaded.
  Ref<TUserProfileCollection> profiles = Reloaded();
  EXPECT_EQ(profiles->LastLoadStatus(), TPlayerFileStatus::Missing);
  EXPECT_EQ(profiles->GetCount(), 0);
  EXPECT_FALSE(profiles->GetCurrentProfile());
  profiles->GetOrCreateProfile("Ann");
  // A null engine loads nothing and keeps the profile already in memory.
  profiles->LoadUserProfiles(nullptr);
  EXPECT_EQ(profiles->GetCount(), 1);
  // Saving with a null engine fails and writes no file.
  EXPECT_FALSE(profiles->SaveUserProfiles(nullptr));
  EXPECT_FALSE(Exists(UserFile("users.dat")));
}

// A users file that cannot be read is copied aside before a save replaces it; the store
// stays as it was.
TEST_F(UserProfilesTest, DamagedFileLeavesTheStoreAsItWasAndIsKeptAside) {
  gUsersCryptKey = "u5ers0fth3t3stk3y12";
  // Each case cannot be read: text that is not hex, markup cut short, cipher text under another
  // key, plain markup while a key is set, and a different root element.
  const std::string cases[] = {
      "this is not hexadecimal text\n",
      EncipherToHex("<userprofiles><userprofile name=\"Ann\">", gUsersCryptKey) + "\n",
      EncipherToHex("<userprofiles/>", "another key of 19ch") + "\n",
      "<userprofiles><userprofile name=\"Ann\"/></userprofiles>\n",  // plain, key expected
      // Another root: some other document, never to be overwritten unseen.
      EncipherToHex("<highscores><userprofile name=\"Ann\"/></highscores>", gUsersCryptKey) + "\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    // Each case starts from an empty user folder, so the name ".bad" is free.
    std::filesystem::remove_all(engine_->GetUserDataPath());
    test::WriteTestFile(UserFile("users.dat"), bytes);
    Ref<TUserProfileCollection> profiles = NewProfiles();
    profiles->GetOrCreateProfile("Bob");
    profiles->SetCurrentProfile("Bob");
    std::vector<std::string> log;
    // Captures log lines during the load only; the earlier sink is put back right after.
    auto old_sink = SetLogSink([&](const std::string& line) { log.push_back(line); });
    profiles->LoadUserProfiles(Engine());
    SetLogSink(old_sink);
    EXPECT_EQ(profiles->LastLoadStatus(), TPlayerFileStatus::Damaged);
    // The store keeps its one profile, which stays current.
    EXPECT_EQ(profiles->GetCount(), 1);
    ASSERT_TRUE(profiles->GetCurrentProfile());
    // The copy set aside matches the damaged bytes exactly.
    EXPECT_EQ(test::ReadTestFile(UserFile("users.dat.bad")), bytes);
    // The log says which file was set aside and where.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("the player file \"" + UserFile("users.dat") + "\" ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("; it was set aside as \"" + UserFile("users.dat.bad") + "\""),
              std::string::npos)
        << log[0];

    // Loading the same damaged file again makes no second copy.
    Reloaded();
    EXPECT_FALSE(Exists(UserFile("users.dat.bad2")));

    // The save replaces "users.dat" but leaves the ".bad" copy untouched, and the saved file then
    // loads with one profile.
    ASSERT_TRUE(profiles->SaveUserProfiles(Engine()));
    EXPECT_EQ(test::ReadTestFile(UserFile("users.dat.bad")), bytes);
    EXPECT_EQ(Reloaded()->GetCount(), 1);
  }
}

// A named pipe (or a folder) in place of the users file is no file to read: loading does not
// wait on it, moves it aside and leaves the path free for the next save.
TEST_F(UserProfilesTest, AnythingButARegularFileIsMovedAsideWithoutBlocking) {
  for (bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "named pipe" : "folder");
    std::filesystem::remove_all(engine_->GetUserDataPath());
    const std::string path = UserFile("users.dat");
    // The pipe is created with mode 0600 at the users file path.
    if (pipe)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      std::filesystem::create_directories(path);
    Ref<TUserProfileCollection> profiles = NewProfiles();
    auto old_sink = SetLogSink([](const std::string&) {});
    // Loads on another thread, so that an open that blocks on the pipe cannot hang the test beyond
    // the 10 s wait.
    auto load = std::async(std::launch::async, [&] { profiles->LoadUserProfiles(Engine()); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Release the reader before failing, so that the test program can end.
      int fd = ::open(path.c_str(), O_WRONLY);
      if (fd >= 0) ::close(fd);
      load.wait();
      SetLogSink(old_sink);
      FAIL() << "loading waits on the pipe";
    }
    SetLogSink(old_sink);
    EXPECT_EQ(profiles->LastLoadStatus(), TPlayerFileStatus::Damaged);
    // The entry is moved away rather than copied, which frees the path.
    EXPECT_FALSE(Exists(path));
    // The ".bad" entry is the same pipe or folder.
    const auto aside = std::filesystem::status(UserFile("users.dat.bad"));
    EXPECT_EQ(aside.type(),
              pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    profiles->GetOrCreateProfile("Ann");
    // With the path free, the save succeeds and reloads with one profile.
    ASSERT_TRUE(profiles->SaveUserProfiles(Engine()));
    EXPECT_EQ(Reloaded()->GetCount(), 1);
  }
}

// A profile's free text that holds markup keeps all of it: the inner markup becomes its text,
// which saves and loads back unchanged.
TEST_F(UserProfilesTest, FreeTextHoldingMarkupKeepsItsMarkup) {
  // The free text element holds child elements rather than plain text.
  WriteUsersFile(
      "<userprofiles><userprofile name=\"Ann\"><params/>"
      "<datastorage><x>1</x><y a=\"2\"/></datastorage></userprofile></userprofiles>");
  Ref<TUserProfileCollection> profiles = Reloaded();
  ASSERT_EQ(profiles->LastLoadStatus(), TPlayerFileStatus::Loaded);
  Ref<IUserProfile> ann = profiles->GetProfile(Variant("Ann"));
  ASSERT_TRUE(ann);
  const std::string kept = ann->GetDataStorage();
  EXPECT_NE(kept.find("<x>1</x>"), std::string::npos) << kept;
  EXPECT_NE(kept.find("<y a=\"2\""), std::string::npos) << kept;
  ASSERT_TRUE(profiles->SaveUserProfiles(Engine()));
  // Saving and reloading gives back exactly the text kept at the first load.
  EXPECT_EQ(test::Found(Reloaded()->GetProfile(Variant("Ann")))->GetDataStorage(), kept);
}

TEST_F(UserProfilesTest, ADifferentDamagedFileGetsTheNextFreeName) {
  // ".bad" is already taken, so the new damaged file must go to ".bad2".
  test::WriteTestFile(UserFile("users.dat.bad"), "an older damaged file");
  test::WriteTestFile(UserFile("users.dat"), "<userprofiles>");
  Reloaded();
  // The older file under ".bad" is left as it was.
  EXPECT_EQ(test::ReadTestFile(UserFile("users.dat.bad")), "an older damaged file");
  EXPECT_EQ(test::ReadTestFile(UserFile("users.dat.bad2")), "<userprofiles>");
}

// The users file is the player's: "_outstorage" and "template" in it are neither followed
// nor written back.
TEST_F(UserProfilesTest, OutStorageInTheUsersFileIsIgnored) {
  // The same markup is written at two paths, matching the two _outstorage attributes; "k" being
  // absent shows that neither path was read.
  test::WriteTestFile(AppFile("other.xml"),
                      "<userprofile name=\"Ann\"><params><param name=\"k\" value=\"elsewhere\"/>"
                      "</params></userprofile>");
  test::WriteTestFile(AppFile("data/other.xml"), test::ReadTestFile(AppFile("other.xml")));
  WriteUsersFile(
      "<userprofiles><userprofile name=\"Ann\" _outstorage=\"file=other.xml\" template=\"yes\">"
      "<params _outstorage=\"file=data/other.xml\"><param name=\"own\" value=\"1\"/></params>"
      "</userprofile></userprofiles>");
  Ref<TUserProfileCollection> profiles = Reloaded();
  Ref<IUserProfile> ann = profiles->GetProfile(Variant("Ann"));
  ASSERT_TRUE(ann);
  EXPECT_EQ(Value(ann.get(), "k"), "<none>");
  // Values written inside the element itself are still loaded.
  EXPECT_EQ(Value(ann.get(), "own"), "1");
  ASSERT_TRUE(profiles->SaveUserProfiles(Engine()));
  const std::string stored = test::ReadTestFile(UserFile("users.dat"));
  EXPECT_EQ(stored.find("_outstorage"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("template"), std::string::npos) << stored;
}

TEST_F(UserProfilesTest, AFailedSaveIsReported) {
  // A folder at the users file path cannot be replaced by a file, so the save returns false.
  std::filesystem::create_directories(UserFile("users.dat"));  // cannot be replaced by a file
  Ref<TUserProfileCollection> profiles = NewProfiles();
  profiles->GetOrCreateProfile("Ann");
  EXPECT_FALSE(profiles->SaveUserProfiles(Engine()));
}

}  // namespace
}  // namespace zk
