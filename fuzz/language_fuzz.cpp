// Language files: any bytes either fail to parse with the storage's Exception or load as
// strings; translating keys of those strings, and the file's own text, always ends (texts that
// refer to themselves stop at their depth and budget).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/languages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zk::Ref<zk::IHierStorage> root;
  try {
    root = zk::LoadHierStorageFromText(text, zk::TDocumentOrigin::User);
  } catch (const zk::Exception&) {
    return 0;
  }
  zk::TMultiLanguages languages;
  (void)languages.LoadLanguageStrings(root.get());
  languages.SetLanguageString("username", "%username%%welcome%");
  (void)languages.TranslateText("%welcome% %thousand_separator% %a%%b% %%");
  (void)languages.TranslateText(text.substr(0, 256));
  if (zk::Ref<zk::IHierStorage> strings = root->GetChild("strings", 0)) {
    const int count = strings->GetChildCount("string");
    for (int i = 0; i < count && i < 32; ++i) {
      zk::Ref<zk::IHierStorage> item = strings->GetChild("string", i);
      if (!item) continue;
      const std::string key = item->ReadValue("name", zk::Variant("")).ToString();
      (void)languages.TranslateText("%" + key + "%");
      (void)languages.GetLanguageText(key, "");
    }
  }
  return 0;
}
