/*
 * Keeps machine-wide options in one XML document, read from a file in the user data folder on
 * first use and written back whole after each change. Load runs before every GetValue and
 * SetValue, and SetValue ends by calling Save. A file that yields no options is set aside and
 * logged, and an empty document replaces it. The free functions forward to one process-wide object
 * and answer false before CreateGlobalOptions or after DestroyGlobalOptions.
 */
#include "engine/global_options.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/cipher.h"
#include "core/file_lookup.h"
#include "core/log.h"
#include "core/stream.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"

namespace zk {

bool TGlobalOptions::Load() {
  // A set document_ means an earlier call succeeded. A call that ended with no document reads the
  // file again next time and may log the problem again.
  if (document_) return true;
  const std::string folder = GetUserDataPath();
  // Without a user folder there is no file: the name alone would read the data root's.
  const std::string path = folder.empty() ? std::string() : folder + kFileName;
  // Why the file gives no options; empty when it gives them or is missing (or empty).
  std::string problem;
  std::error_code ec;
  // With the error_code overload a failed status has type none, which exists() reports as false,
  // so any failure to query the path counts as a missing file.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    problem = "is no regular file";
  } else if (std::filesystem::exists(status)) {
    TFileStream in(path);
    if (!in.IsOpen()) {
      problem = "cannot be read";
    } else if (std::string text = NormalizeLineEnds(StreamToString(in)); !text.empty()) {
      try {
        if (!gOptionsCryptKey.empty()) text = DecipherFromHex(text, gOptionsCryptKey);
        // The file is the user's: its content never makes the program open other files.
        Ref<IHierStorage> root = LoadHierStorageFromText(text, TDocumentOrigin::User);
        Ref<IHierStorageRoot> document = Query<IHierStorageRoot>(root);
        // The document is taken only when its root is named "options"; any other document counts
        // as damaged.
        if (root && document && root->GetName() == "options") {
          root_ = root;
          document_ = document;
        } else {
          problem = "holds no options (it may be damaged or enciphered with another key)";
        }
      } catch (const std::exception& e) {
        problem = std::string("is damaged (") + e.what() + ")";
      }
    } else if (in.Size() > 0) {
      problem = "cannot be read";
    }
  }
  if (!problem.empty()) {
    // The defaults replace it at the next save: what it held is kept aside first.
    const TAsideResult aside = KeepDamagedFileAside(path);
    // When setting aside fails, this flag makes every later Save on this object return false, so
    // the unread file is never overwritten with defaults.
    keep_damaged_file_ = !aside.kept;
    LogFailure("the options file \"" + path + "\" " + problem +
               (aside.kept ? "; it was set aside as \"" + aside.copy + "\""
                           : "; it could not be set aside, so it will not be replaced") +
               ", and the default options are used");
  }
  if (!document_) {
    document_ = CreateHierStorage("options", TDocumentOrigin::User);
    root_ = Query<IHierStorage>(document_);
    // Both pointers are kept or neither, so a non-null document_ always comes with the root_ that
    // GetValue and SetValue dereference.
    if (!root_) document_.reset();
  }
  return document_ != nullptr;
}

bool TGlobalOptions::Save() {
  if (!document_ || keep_damaged_file_) return false;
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
    // If the storage throws, value keeps whatever the caller passed in.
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
  // The change stays in memory even when Save fails, so later reads see the new value while the
  // file still holds the old one.
  return Save();
}

namespace {

std::unique_ptr<TGlobalOptions>& Store() {
  // Built on first call, so the free functions do not depend on the order of static
  // initialisation.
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
