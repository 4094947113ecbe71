// The three player stores on an arbitrary file text: each either fails to load with an
// Exception (the file is damaged) or loads; whatever it then holds saves, and the saved file
// loads into a fresh store that saves exactly the same text again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/exception.h"
#include "core/hier_storage.h"
#include "game/common/game_settings.h"
#include "shell/player/high_scores.h"
#include "shell/player/level_records.h"
#include "shell/player/user_profiles.h"
#include "shell/shell_settings.h"

namespace {

// The store's file text as the player files write it (before enciphering).
std::string Save(const zk::Ref<zk::IInterface>& store, const std::string& root_name) {
  zk::Ref<zk::IHierStorageRoot> document =
      zk::CreateHierStorage(root_name, zk::TDocumentOrigin::User);
  if (!document || !document->SaveObject(store)) std::abort();
  std::string text;
  if (!document->GetXmlText(text)) std::abort();
  return text;
}

// Loads Text into a store made by Make through Load; answers its saved text, or false when the
// text is no document or the load failed.
bool RoundTrip(const std::string& text, const std::string& root_name,
               const std::function<zk::Ref<zk::IInterface>()>& make,
               const std::function<void(zk::IInterface*, zk::IHierStorage*)>& load,
               std::string& saved) {
  zk::Ref<zk::IInterface> store = make();
  try {
    zk::Ref<zk::IHierStorage> root = zk::LoadHierStorageFromText(text, zk::TDocumentOrigin::User);
    if (!root || root->GetName().empty()) return false;
    load(store.get(), root.get());
  } catch (const zk::Exception&) {
    return false;
  }
  saved = Save(store, root_name);
  return true;
}

// Records saved without a name of their own get one from a counter ("Record<n>") when they
// are loaded, so each load names them anew: those names are not compared.
std::string WithoutCountedNames(std::string text) {
  const std::string mark = " name=\"Record";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    size_t end = at + mark.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    text.erase(at + mark.size(), end - at - mark.size());
  }
  return text;
}

void Check(const std::string& text, const std::string& root_name,
           const std::function<zk::Ref<zk::IInterface>()>& make,
           const std::function<void(zk::IInterface*, zk::IHierStorage*)>& load) {
  std::string first, second;
  if (!RoundTrip(text, root_name, make, load, first)) return;
  if (!RoundTrip(first, root_name, make, load, second) ||
      WithoutCountedNames(first) != WithoutCountedNames(second)) {
    std::fprintf(stderr, "saved:\n%s\nsaved again:\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zk::InitGameSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(
      text, "userprofiles",
      [] { return zk::Ref<zk::IInterface>(zk::Create<zk::TUserProfileCollection>().get()); },
      [](zk::IInterface* store, zk::IHierStorage* root) {
        dynamic_cast<zk::TUserProfileCollection*>(store)->LoadItems(root);
      });
  Check(
      text, "highscores",
      [] {
        return zk::Ref<zk::IInterface>(zk::Create<zk::THighScores>(zk::gRecordTablesDef).get());
      },
      [](zk::IInterface* store, zk::IHierStorage* root) {
        dynamic_cast<zk::THighScores*>(store)->LoadProperties(root);
      });
  Check(
      text, "highscores",
      [] {
        return zk::Ref<zk::IInterface>(
            zk::Create<zk::TLevelRecords>(zk::gLevelRecordTablesDef).get());
      },
      [](zk::IInterface* store, zk::IHierStorage* root) {
        dynamic_cast<zk::TLevelRecords*>(store)->LoadProperties(root);
      });
  return 0;
}
