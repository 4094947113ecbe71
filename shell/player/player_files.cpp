/*
 * Reads and writes the files of the player's stores. LoadPlayerFile chooses a path (the user
 * folder, or the application folder when asked or as a fallback), classifies what lies there
 * without opening it, deciphers and parses the text, checks the root element and hands the root to
 * the store's callback. Any failure becomes a problem text that is logged; when it concerns the
 * user's own file, that file is set aside and the state records whether saves must be refused.
 * SavePlayerFile checks that state first, then builds a new document from the object, enciphers it
 * when a key is given and writes it to the user folder.
 */
#include "shell/player/player_files.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "core/cipher.h"
#include "core/log.h"
#include "core/stream.h"
#include "engine/engine_intf.h"
#include "engine/platform/platform_utils.h"

namespace zk {

namespace fs = std::filesystem;

namespace {

// What lies at a path, found without opening it (so without blocking on a pipe).
enum class TFileKind { None, Empty, Regular, Other };

TFileKind KindOf(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // With the error_code overload, a path that cannot be examined counts as no file instead of
  // throwing.
  if (!fs::exists(status)) return TFileKind::None;
  if (!fs::is_regular_file(status)) return TFileKind::Other;
  const auto size = fs::file_size(path, ec);
  // When the size cannot be read the file counts as Regular, so it is still read.
  return !ec && size == 0 ? TFileKind::Empty : TFileKind::Regular;
}

}  // namespace

TPlayerFileStatus LoadPlayerFile(IEngine* engine, const TPlayerFileSource& source,
                                 TPlayerFileState& state,
                                 const std::function<void(IHierStorage*)>& load) {
  if (!engine) return TPlayerFileStatus::Missing;
  const std::string user_folder = engine->GetUserDataPath();
  // Without a user folder the user has no file: the bare name would be the data root's.
  const std::string user_path =
      user_folder.empty() ? std::string() : user_folder + source.file_name;
  std::string path = user_path;
  // The fallback applies only when nothing exists at the user path; an empty or damaged user file
  // is still the one used.
  if (source.from_application_folder ||
      (source.application_fallback && (path.empty() || KindOf(path) == TFileKind::None)))
    path = engine->GetApplicationPath() + source.file_name;
  const TFileKind kind = path.empty() ? TFileKind::None : KindOf(path);
  if (source.require_existing && kind == TFileKind::None) return TPlayerFileStatus::Missing;

  // Why the file loads nothing whole; empty while it does.
  std::string problem;
  if (kind == TFileKind::Other) {
    problem = "is no regular file";
  } else if (kind != TFileKind::None) {
    try {
      const std::string text = engine->LoadTextFile(path, source.key);
      if (text.empty()) {
        // An empty file holds nothing to lose; one with bytes could not be read or deciphered.
        if (kind == TFileKind::Regular) problem = "cannot be read or deciphered";
      } else {
        Ref<IHierStorage> root = LoadHierStorageFromText(text, TDocumentOrigin::User);
        const std::string root_name = root ? root->GetName() : std::string();
        // A root with an empty name is treated as no document at all.
        if (root_name.empty())
          problem = "holds no document (it may be damaged or enciphered with another key)";
        else if (!source.root_name.empty() && root_name != source.root_name)
          problem = "holds a \"" + root_name + "\" document, not \"" + source.root_name + "\"";
        else
          load(root.get());
      }
    } catch (const std::exception& e) {
      problem = std::string("is damaged (") + e.what() + ")";
    }
  }
  if (problem.empty())
    return kind == TFileKind::Regular ? TPlayerFileStatus::Loaded : TPlayerFileStatus::Missing;

  std::string message = "the player file \"" + path + "\" " + problem;
  // Only the user's own file is set aside, because only it is replaced by later saves; an
  // application-folder file is left as it is.
  if (path == user_path) {
    const TAsideResult aside = KeepDamagedFileAside(path);
    state.damaged_copy = aside.copy;
    // When setting the file aside fails, keep_damaged_file makes SavePlayerFile refuse every save.
    state.keep_damaged_file = !aside.kept;
    message += aside.kept ? "; it was set aside as \"" + aside.copy + "\""
                          : "; it could not be set aside, so it will not be replaced";
  } else {
    message += "; it was not read";
  }
  LogFailure(message);
  return TPlayerFileStatus::Damaged;
}

bool SavePlayerFile(IEngine* engine, const std::string& file_name, const std::string& key,
                    const std::string& root_name, const Ref<IInterface>& object,
                    const TPlayerFileState& state) {
  // A refused save returns false before anything is written.
  if (!engine || !object || state.keep_damaged_file) return false;
  try {
    Ref<IHierStorageRoot> document = CreateHierStorage(root_name, TDocumentOrigin::User);
    if (!document || !document->SaveObject(object)) return false;
    std::string text;
    if (!document->GetXmlText(text)) return false;
    if (!key.empty()) {
      TCipher_Xtea cipher(key);
      // With a key, the markup is replaced by its enciphered form as hexadecimal text, which
      // LoadTextFile reads back with the same key.
      text = cipher.CodeString(text, TCipher::kEncipher, TStringFormat_HEX::kFormatNumber);
    }
    return engine->SaveTextToUserFile(text, file_name);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zk
