// The engine's resource services: enciphered resource files, the resource list, pumping, and
// the files resources read through the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/object.h"
#include "engine/engine.h"
#include "engine/font_resource.h"
#include "engine/image_resource.h"
#include "engine/platform/headless_platform.h"
#include "engine/resource.h"
#include "engine/settings.h"
#include "support/found.h"
#include "support/image_files.h"
#include "support/recording_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TRecordingGame;
using Log = std::vector<std::string>;

const char* const kKey = "r3s0urc3t3stk3y12345";

// The log is a function-local static, so every TTraceResource instance writes to the same log and
// it outlives each test. SetUp clears it before each test.
Log& Calls() {
  static Log log;
  return log;
}

// Records what the engine does with it; "fail" in "file" makes its loading throw.
class TTraceResource : public TResource {
 public:
  // The base reads the element first, so file_name_ already holds the element's "file" value when
  // it is checked. The throw then leaves loading from inside this element, which is what
  // FailureEndsTheFileAndKeepsWhatLoaded relies on.
  void LoadProperties(IHierStorage* node) override {
    TResource::LoadProperties(node);
    if (file_name_ == "fail") throw Exception("broken resource element");
  }
  // The entry is pushed only after the base LoadData returns, so each "name:LoadData" entry marks
  // one resource that was created and loaded.
  void LoadData() override {
    TResource::LoadData();
    Calls().push_back(GetName() + ":LoadData");
  }
  // The entry is pushed before the base Detach runs. DeleteResourceDetachesBeforeRemoving then
  // sees the call and afterwards finds the owner cleared.
  void Detach() override {
    Calls().push_back(GetName() + ":Detach");
    TResource::Detach();
  }
};

class EngineResourcesTest : public ::testing::Test {
 protected:
  // FindObjectClass guards the registrations because class registrations stay in place for the
  // whole test process. The platform factory must be set before Initialize, so the engine gets a
  // headless 1024 by 768 display. The game log is cleared last, so tests see only the calls they
  // cause.
  void SetUp() override {
    TRecordingGame::Register();
    if (!FindObjectClass("ImageResource")) RegisterResourceClasses();
    if (!FindObjectClass("TraceResource")) RegisterObjectClass<TTraceResource>("TraceResource");
    Calls().clear();
    // The path is given backslashed, as the game data names files. The file itself is written with
    // forward slashes, and the engine's lookup finds it.
    gMainDataFile = "data\\ini\\Zimbrok.ini";
    gMainDataCryptKey = kKey;
    gProductName = "EngineResourcesTest";
    SetPlatformFactory([] { return std::make_unique<THeadlessPlatform>(1024, 768); });
    test::WriteTestFile("data/ini/Zimbrok.ini",
                        EncipherToHex(R"(<game name="G" type="RecordingGame"/>)", kKey));
    engine = Create<TEngine>();
    ASSERT_TRUE(engine->Initialize(gMainDataFile));
    TRecordingGame::Log().clear();
  }
  // Finish runs before the engine is dropped. The factory and settings are then reset, so the next
  // test starts from the defaults again.
  void TearDown() override {
    engine->Finish();
    engine.reset();
    SetPlatformFactory({});
    ResetEngineSettings();
  }

  // A resource file as the build leaves it: enciphered hexadecimal text.
  void WriteResourceFile(const std::string& path, const std::string& xml) {
    test::WriteTestFile(path, EncipherToHex(xml, kKey));
  }
  // A file of the sample data copied into the test's data root.
  void CopySample(const std::string& path) {
    // A missing sample records a fatal failure naming the path. It returns only from this helper,
    // not from the test.
    std::string bytes = test::ReadWholeFile(test::SourceDir() + "/" + path);
    ASSERT_FALSE(bytes.empty()) << path;
    test::WriteTestFile(path, bytes);
  }
  // The list is walked by integer index, so the names come out in list order. The tests show this
  // is the order the elements were loaded in.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    IResourceCollection* list = engine->Resources();
    for (int i = 0; i < list->GetCount(); ++i)
      names.push_back(test::Found(list->GetResource(Variant(int32_t(i))))->GetName());
    return names;
  }

  // The member order matters: dir is built before data_dir reads its path, and home before xdg.
  // ZIMBROK_DATA_DIR points the engine's data root at the temporary folder, and XDG_DATA_HOME
  // keeps per-user data in another temporary folder.
  test::TTempDataDir dir{"engine-resources"};
  test::ScopedEnv data_dir{"ZIMBROK_DATA_DIR", dir.Path()};
  test::TempFolder home;
  test::ScopedEnv xdg{"XDG_DATA_HOME", home.Path().string()};
  Ref<TEngine> engine;
};

// The sample game's resource files, enciphered as the runtime data holds them, with their
// pictures and font sheets found by the file lookup from backslashed names.
TEST_F(EngineResourcesTest, SampleResourceFilesLoadThroughTheEngine) {
  for (const char* picture : {"backdrop.jpg", "logo.png", "sky.png", "sky.jpg", "medallion.png",
                              "button.png", "card_mask.png"})
    CopySample(std::string("data/images/") + picture);
  CopySample("data/fonts/text.png");
  CopySample("data/fonts/digits.png");
  for (const char* file : {"common", "fonts"}) {
    std::string xml = test::ReadWholeFile(test::SourceDir() + "/data/res/" + file + ".xml");
    WriteResourceFile(std::string("data/res/") + file + ".xml", xml);
  }
  // The two files load into the groups "common" and "fonts". Names() then lists common's six
  // resources before the three fonts.
  engine->LoadResourceFile("data\\res\\common.xml", "common", false);
  engine->LoadResourceFile("data\\res\\fonts.xml", "fonts", false);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"backdrop", "logo", "clouds", "medallion", "button_plate",
                                      "card_mask", "font_text", "font_digits", "font_score"}));

  // "CLOUDS" finds "clouds", so lookup ignores case. The check reads the top byte of the pixel at
  // (200, 75) and expects 255.
  auto clouds = Query<IImageResource>(engine->FindResource("CLOUDS"));
  ASSERT_TRUE(clouds);
  ASSERT_TRUE(clouds->GetSurface());
  EXPECT_EQ(clouds->GetWidth(), 400);
  uint32_t pixel = 0;
  clouds->GetSurface()->GetPixel(pixel, 200, 75);
  EXPECT_EQ(pixel >> 24, 255u);
  // Medallion is not decoded at load, yet its height of 128 is already known.
  auto medallion = test::Found(Query<TImageResource>(engine->FindResource("Medallion")));
  EXPECT_FALSE(medallion->GetDecoded());
  EXPECT_EQ(medallion->GetHeight(), 128);
  // font_score draws from the very same surface object as font_digits, as the pointer comparison
  // below checks.
  auto score = test::Found(Query<IFontResource>(engine->FindResource("font_score")));
  ASSERT_TRUE(score->GetCharSymbol(u"5"));
  EXPECT_TRUE(
      score->GetSurface() ==
      test::Found(Query<IImageResource>(engine->FindResource("font_digits")))->GetSurface());

  // Loading a file again adds nothing and keeps the resources loaded first.
  Ref<IResource> logo = test::Found(engine->FindResource("logo"));
  // The same file is loaded again under the group "again". The count stays 9, the object is the
  // same one, and its group stays "common", because names already present are skipped.
  engine->LoadResourceFile("data\\res\\common.xml", "again", false);
  EXPECT_EQ(engine->Resources()->GetCount(), 9);
  EXPECT_TRUE(engine->FindResource("logo") == logo);
  EXPECT_EQ(logo->GetGroup(), "common");

  // Unloading "fonts" removes its three resources (9 to 6). An empty group name then removes
  // everything.
  engine->UnloadResources("fonts");
  EXPECT_EQ(engine->Resources()->GetCount(), 6);
  EXPECT_FALSE(engine->FindResource("font_text"));
  engine->UnloadResources("");
  EXPECT_EQ(engine->Resources()->GetCount(), 0);
}

// A resource file naming pictures that do not exist, or that are no pictures, loads all its
// resources (the fonts keep their glyphs), then says which picture it could not load: the first
// one, with what is wrong with it. Resources loaded on demand are not decoded at load.
TEST_F(EngineResourcesTest, PicturesThatCannotLoadAreNamedAfterTheFileHasLoaded) {
  // bad.png holds text, and photo.jpg holds PNG bytes while its element says "jpeg". Both exist
  // but fail to decode.
  test::WriteTestFile("data/images/bad.png", "no picture here");
  test::WriteTestFile("data/images/photo.jpg",
                      test::EncodePngArgb(2, 2, std::vector<uint32_t>(4, 0xFF000000u)));
  const std::string resources[] = {
      R"(<resource name="missing" type="ImageResource" file="data\images\missing.png" format="png"/>)",
      R"(<resource name="pair" type="ImageResource" file="data\images\nothing.png" format="jpng"/>)",
      R"(<resource name="bad" type="ImageResource" file="data\images\bad.png" format="png"/>)",
      R"(<resource name="wrong" type="ImageResource" file="data\images\photo.jpg" format="jpeg"/>)",
      R"(<resource name="font" type="FontResource" file="data\fonts\none.png" format="png">
           <symbols><symbol scancode="65" width="5" height="9"/></symbols></resource>)",
  };
  const char* names[] = {"missing", "pair", "bad", "wrong", "font"};
  const char* problems[] = {
      "the picture \"data/images/missing.png\" is missing or cannot be read",
      "the picture \"data/images/nothing.png\" is missing or cannot be read",
      "the picture \"data/images/bad.png\" is damaged (it cannot be decoded as a PNG picture)",
      "the picture \"data/images/photo.jpg\" is damaged (it cannot be decoded as a JPEG picture)",
      "the picture \"data/fonts/none.png\" is missing or cannot be read",
  };
  // Each pass drops the first `first` resources, so the message must name resources[first]: only
  // the first picture that fails is reported. "later" is load-on-demand with a missing file, yet
  // it never appears in a message. The count is 6 - first, for the remaining named resources plus
  // "later"; for example, first = 2 leaves bad, wrong, font and later, which is 4.
  for (int first = 0; first < 5; ++first) {
    SCOPED_TRACE(names[first]);
    // Clearing every group makes each pass start from an empty list, so skipping names already
    // present cannot hide a resource.
    engine->UnloadResources("");
    std::string content;
    for (int i = first; i < 5; ++i) content += resources[i];
    WriteResourceFile("data/res/broken.xml", "<resources><content>" + content +
                                                 R"(<resource name="later" type="ImageResource" )"
                                                 R"(file="data\images\none.png" format="png" )"
                                                 R"(loadbydemand="yes"/></content></resources>)");
    // The error keeps the file name exactly as passed, backslashes included, while the message
    // shows it with forward slashes.
    try {
      engine->LoadResourceFile("data\\res\\broken.xml", "broken", false);
      ADD_FAILURE() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.File(), "data\\res\\broken.xml");
      EXPECT_EQ(std::string(e.what()),
                std::string("the resource file \"data/res/broken.xml\" names a picture it cannot "
                            "load: ") +
                    problems[first]);
    }
    EXPECT_EQ(engine->Resources()->GetCount(), 6 - first);
    // Each failed picture ends up marked decoded but with no surface and a width of 0, so no later
    // load retries it.
    for (int i = first; i < 5; ++i) {
      auto image = Query<TImageResource>(engine->FindResource(names[i]));
      ASSERT_TRUE(image);
      EXPECT_TRUE(image->GetDecoded());
      EXPECT_FALSE(image->GetSurface());
      EXPECT_EQ(image->GetWidth(), 0);
    }
  }
  // The font resource also answers as an image, and its missing sheet makes Exists false.
  EXPECT_FALSE(test::Found(Query<IImageResource>(engine->FindResource("font")))->Exists());
  // The font still has its glyphs.
  EXPECT_TRUE(test::Found(Query<IFontResource>(engine->FindResource("font")))->GetCharSymbol(u"A"));
  // The engine goes on.
  engine->EngineTick();
  EXPECT_EQ(TRecordingGame::Log().size(), 2u);  // one frame: update and after-update
}

// A resource file that gives no document loads nothing and throws a failure that names it and
// says what is wrong, for every shape of the damage.
TEST_F(EngineResourcesTest, FilesThatGiveNoDocumentLoadNothingAndAreNamed) {
  const std::string xml =
      R"(<resources><content><resource name="a" type="TraceResource"/></content></resources>)";
  // Four damaged shapes are set up: plain text, text under another key, text that is neither
  // hexadecimal nor markup, and an enciphered copy of only the first half.
  test::WriteTestFile("data/res/plain.xml", xml);
  test::WriteTestFile("data/res/other_key.xml", EncipherToHex(xml, "s0m30th3rk3y00000000"));
  test::WriteTestFile("data/res/garbage.xml", "#### not hexadecimal, not markup ####");
  WriteResourceFile("data/res/cut.xml", xml.substr(0, xml.size() / 2));
  // Each message is a prefix, checked by rfind(message, 0) == 0. For plain, other_key and garbage
  // only the file's name is fixed; the cut file must also say it is damaged.
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"data\\res\\missing.xml",
       "the resource file \"data/res/missing.xml\" is missing or cannot be read"},
      {"data\\res\\plain.xml", "the resource file \"data/res/plain.xml\""},
      {"data\\res\\other_key.xml", "the resource file \"data/res/other_key.xml\""},
      {"data\\res\\garbage.xml", "the resource file \"data/res/garbage.xml\""},
      {"data\\res\\cut.xml", "the resource file \"data/res/cut.xml\" is damaged ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      engine->LoadResourceFile(c.file, "g", false);
      ADD_FAILURE() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.File(), c.file);
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    // After each failure nothing has been added to the list.
    EXPECT_EQ(engine->Resources()->GetCount(), 0);
  }
  // A resource file without a "content" element is a document that holds no resources.
  WriteResourceFile("data/res/no_content.xml",
                    R"(<resources><resource name="a" type="TraceResource"/></resources>)");
  // A document without "content" loads nothing and does not throw. Passing no storage at all to
  // LoadResources does not throw either.
  EXPECT_NO_THROW(engine->LoadResourceFile("data\\res\\no_content.xml", "g", false));
  EXPECT_EQ(engine->Resources()->GetCount(), 0);
  EXPECT_NO_THROW(engine->LoadResources(nullptr, "g", false));
}

// A failure inside a resource file ends its loading; what loaded before it stays. Through
// LoadResources the failure reaches the caller.
TEST_F(EngineResourcesTest, FailureEndsTheFileAndKeepsWhatLoaded) {
  // The middle element throws from TTraceResource::LoadProperties.
  const std::string xml = R"(<resources><content>
      <resource name="first" type="TraceResource"/>
      <resource name="broken" type="TraceResource" file="fail"/>
      <resource name="never" type="TraceResource"/>
    </content></resources>)";
  WriteResourceFile("data/res/failing.xml", xml);
  // This call sits outside any try, so the failure from "broken" does not leave LoadResourceFile.
  // "never" is still not loaded.
  engine->LoadResourceFile("data\\res\\failing.xml", "g", false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first"}));

  engine->UnloadResources("");
  // The unenciphered text is parsed directly and handed to LoadResources, and there the exception
  // reaches the test.
  Ref<IHierStorage> root = LoadHierStorageFromText(xml);
  EXPECT_THROW(engine->LoadResources(root.get(), "g", false), Exception);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first"}));
}

// With pumping, the engine runs one tick (here one whole frame) before each resource element.
TEST_F(EngineResourcesTest, PumpingRunsOneTickBeforeEachResource) {
  // The middle element has an unknown type. Three frames are still counted, so a tick runs before
  // every element, including one that is skipped.
  WriteResourceFile("data/res/three.xml", R"(<resources><content>
      <resource name="a" type="TraceResource"/>
      <resource name="b" type="NoSuchType"/>
      <resource name="c" type="TraceResource"/>
    </content></resources>)");
  engine->LoadResourceFile("data\\res\\three.xml", "g", true);
  int frames = 0;
  // Frames are counted by their "AfterUpdate" entries.
  for (const std::string& call : TRecordingGame::Log()) frames += call == "AfterUpdate";
  EXPECT_EQ(frames, 3);

  TRecordingGame::Log().clear();
  engine->UnloadResources("");
  // Without pumping, loading the same file calls nothing in the game.
  engine->LoadResourceFile("data\\res\\three.xml", "g", false);
  EXPECT_TRUE(TRecordingGame::Log().empty());
}

TEST_F(EngineResourcesTest, NamesAlreadyPresentAreSkippedWhateverTheirCase) {
  // The second name differs only in case. Calls() shows it was skipped before any object was made
  // for it.
  WriteResourceFile("data/res/twice.xml", R"(<resources><content>
      <resource name="logo" type="TraceResource" file="first"/>
      <resource name="LOGO" type="TraceResource" file="second"/>
    </content></resources>)");
  engine->LoadResourceFile("data\\res\\twice.xml", "g", false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"logo"}));
  EXPECT_EQ(test::Found(engine->FindResource("Logo"))->GetFileName(), "first");
  EXPECT_EQ(Calls(), (Log{"logo:LoadData"}));  // the case variant was never created
}

TEST_F(EngineResourcesTest, DeleteResourceDetachesBeforeRemoving) {
  WriteResourceFile("data/res/two.xml", R"(<resources><content>
      <resource name="a" type="TraceResource"/>
      <resource name="b" type="TraceResource"/>
    </content></resources>)");
  engine->LoadResourceFile("data\\res\\two.xml", "g", false);
  Ref<IResource> a = test::Found(engine->FindResource("a"));
  Calls().clear();
  // "A" finds "a" regardless of case. The held Ref keeps the removed object alive so its owner can
  // be checked afterwards. Deleting a name that is not there changes nothing.
  engine->DeleteResource("A");
  EXPECT_EQ(Calls(), (Log{"a:Detach"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Query<TResource>(a)->GetOwner(), nullptr);
  EXPECT_NO_THROW(engine->DeleteResource("nothing"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
}

TEST_F(EngineResourcesTest, ResourcesAreAttachedToTheEngine) {
  WriteResourceFile("data/res/one.xml",
                    R"(<resources><content><resource name="a" type="TraceResource"/>
                       </content></resources>)");
  engine->LoadResourceFile("data\\res\\one.xml", "g", false);
  auto a = test::Found(Query<TResource>(engine->FindResource("a")));
  // The engine is cast to IResourceOwner so both sides of the comparison point to the same
  // interface. The group is the one passed to LoadResourceFile.
  EXPECT_EQ(a->GetOwner(), static_cast<IResourceOwner*>(engine.get()));
  EXPECT_EQ(a->GetGroup(), "g");
}

}  // namespace
}  // namespace zk
