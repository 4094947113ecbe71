#include "shell/player/player_files.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/cipher.h"
#include "core/stream.h"
#include "engine/engine_intf.h"

namespace zk {

namespace fs = std::filesystem;

namespace {

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// A regular file holding at least one byte.
bool HoldsBytes(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Copies the damaged file at Path to the first free "<path>.bad<N>" name, unless one of the
// copies before it already holds the same bytes.
void KeepDamagedFile(const std::string& path, TPlayerFileState& state) {
  constexpr int kMaxCopies = 100;
  std::string bytes;
  if (!ReadBytes(path, bytes)) {
    state.keep_damaged_file = true;
    return;
  }
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string copy = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    if (!FileExists(copy)) {
      try {
        WriteFileReplacing(copy, bytes);
        state.damaged_copy = copy;
      } catch (const std::exception&) {
        state.keep_damaged_file = true;
      }
      return;
    }
    std::string old;
    if (ReadBytes(copy, old) && old == bytes) {
      state.damaged_copy = copy;
      return;
    }
  }
  state.keep_damaged_file = true;
}

}  // namespace

TPlayerFileStatus LoadPlayerFile(IEngine* engine, const TPlayerFileSource& source,
                                 TPlayerFileState& state,
                                 const std::function<void(IHierStorage*)>& load) {
  if (!engine) return TPlayerFileStatus::Missing;
  const std::string user_path = engine->GetUserDataPath() + source.file_name;
  std::string path = user_path;
  if (source.from_application_folder || (source.application_fallback && !FileExists(path)))
    path = engine->GetApplicationPath() + source.file_name;
  if (source.require_existing && !FileExists(path)) return TPlayerFileStatus::Missing;

  bool failed = false;
  try {
    const std::string text = engine->LoadTextFile(path, source.key);
    if (text.empty()) {
      // A file that holds bytes but gives no text could not be read or deciphered.
      failed = HoldsBytes(path);
    } else {
      Ref<IHierStorage> root = LoadHierStorageFromText(text, TDocumentOrigin::User);
      if (!root || root->GetName().empty())
        failed = true;
      else
        load(root.get());
    }
  } catch (const std::exception&) {
    failed = true;
  }
  if (!failed) return HoldsBytes(path) ? TPlayerFileStatus::Loaded : TPlayerFileStatus::Missing;
  if (path == user_path && HoldsBytes(path)) KeepDamagedFile(path, state);
  return TPlayerFileStatus::Damaged;
}

bool SavePlayerFile(IEngine* engine, const std::string& file_name, const std::string& key,
                    const std::string& root_name, const Ref<IInterface>& object,
                    const TPlayerFileState& state) {
  if (!engine || !object || state.keep_damaged_file) return false;
  try {
    Ref<IHierStorageRoot> document = CreateHierStorage(root_name, TDocumentOrigin::User);
    if (!document || !document->SaveObject(object)) return false;
    std::string text;
    if (!document->GetXmlText(text)) return false;
    if (!key.empty()) {
      TCipher_Xtea cipher(key);
      text = cipher.CodeString(text, TCipher::kEncipher, TStringFormat_HEX::kFormatNumber);
    }
    return engine->SaveTextToUserFile(text, file_name);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zk
