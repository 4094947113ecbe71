#include "engine/global_options.h"

#include <memory>

#include "core/cipher.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"

namespace zk {

bool TGlobalOptions::Load() {
  if (document_) return true;
  std::string text = LoadUserTextFile(kFileName);
  if (!text.empty()) {
    try {
      if (!gOptionsCryptKey.empty()) text = DecipherFromHex(text, gOptionsCryptKey);
      // The file is the user's: its content never makes the program open other files.
      Ref<IHierStorage> root = LoadHierStorageFromText(text, TDocumentOrigin::User);
      Ref<IHierStorageRoot> document = Query<IHierStorageRoot>(root);
      if (root && document && !root->GetName().empty()) {
        root_ = root;
        document_ = document;
      }
    } catch (const std::exception&) {
    }
  }
  if (!document_) {
    document_ = CreateHierStorage("options", TDocumentOrigin::User);
    root_ = Query<IHierStorage>(document_);
    if (!root_) document_.reset();
  }
  return document_ != nullptr;
}

bool TGlobalOptions::Save() {
  if (!document_) return false;
  try {
    std::string text;
    document_->GetXmlText(text);
    if (!gOptionsCryptKey.empty()) text = EncipherToHex(text, gOptionsCryptKey);
    return SaveUserTextFile(text, kFileName);
  } catch (const std::exception&) {
    return false;
  }
}

bool TGlobalOptions::GetValue(const std::string& name, std::string& value) {
  if (!Load()) return false;
  try {
    value = root_->ReadChildText(name).ToString();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TGlobalOptions::SetValue(const std::string& name, const std::string& value) {
  if (!Load()) return false;
  try {
    root_->WriteChildText(name, value);
  } catch (const std::exception&) {
    return false;
  }
  return Save();
}

namespace {

std::unique_ptr<TGlobalOptions>& Store() {
  static std::unique_ptr<TGlobalOptions> store;
  return store;
}

}  // namespace

void CreateGlobalOptions() {
  Store() = std::make_unique<TGlobalOptions>();
}

void DestroyGlobalOptions() {
  Store().reset();
}

bool GetGlobalOption(const std::string& name, std::string& value) {
  return Store() && Store()->GetValue(name, value);
}

bool SetGlobalOption(const std::string& name, const std::string& value) {
  return Store() && Store()->SetValue(name, value);
}

}  // namespace zk
