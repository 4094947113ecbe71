/*
 * Implements the process-wide language manager. SelectLanguage clears the current texts, loads the
 * default language file and then the chosen language's file into one string collection, so the
 * later file's keys win. TranslateText replaces "%key%" markers, using run-time values first and
 * then those texts, and expands nested keys recursively within a depth limit and a shared per-call
 * budget. ScanLanguageFiles builds the list of known languages from the ".lng" files of the
 * Languages folder. The default file name, the root folder and the manager are function-local
 * statics, created on first use.
 */
#include "core/languages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/log.h"
#include "core/named_object.h"
#include "core/param_text.h"

namespace zk {

namespace {

// Key texts that refer to other keys are expanded to this depth; deeper texts are inserted as
// they are, so that keys referring to themselves end.
constexpr int kMaxExpansionDepth = 16;
// A text that refers to itself several times would still multiply its work at every level, so
// one translation expands at most this many key texts; later ones are inserted as they are.
constexpr int kMaxExpansions = 4096;

// A function-local static exists on first call, whatever order other files initialize in.
std::string& DefaultFileSetting() {
  static std::string name = "lang\\default.lng";
  return name;
}

std::string& RootSetting() {
  static std::string folder = "data/";
  return folder;
}

// Held through unique_ptr so that ResetMultiLanguages can swap in a whole new manager.
std::unique_ptr<TMultiLanguages>& Manager() {
  static std::unique_ptr<TMultiLanguages> manager = std::make_unique<TMultiLanguages>();
  return manager;
}

}  // namespace

// --- TLanguage ---

std::string TLanguage::DisplayName() const {
  return native_name.empty() ? name : name + " - " + native_name;
}

// --- TMultiLanguages ---

bool TMultiLanguages::SelectLanguage(const std::string& id) {
  // Only strings_ is cleared, so run-time values survive a language change. default_loaded_ is
  // reset before loading so that a throw from the default file leaves it false.
  strings_.Clear();
  default_loaded_ = false;
  const TLanguage* language = languages_.ItemByName(id);
  // Example: an unknown id "fr" with root "data/" gives "data/Languages/fr.lng".
  const std::string file_name =
      language ? language->file_name : LanguageRoot() + "Languages/" + id + ".lng";
  // The default file goes first so that LoadLanguageStrings' delete-then-add lets the language
  // file override it. An exception from this load is not caught and leaves this method.
  default_loaded_ = LoadLanguageFile(LanguageRoot() + DefaultLanguageFile());
  bool loaded = default_loaded_;
  // The language's own file may be skipped: the default texts stay. Either shape of damage
  // (text that does not parse, or parses into no texts) is said once in the log.
  const std::string shown = "the language file \"" + ApplyNameRules(file_name) + "\"";
  try {
    // When the load fails with an empty id, nothing is logged.
    if (LoadLanguageFile(file_name))
      loaded = true;
    else if (!id.empty() && OpenResourceStream(file_name, true))
      LogFailure(shown + " holds no texts (it may be damaged); the default texts are used");
  } catch (const std::exception& e) {
    LogFailure(shown + " is damaged (" + e.what() + "); the default texts are used");
  }
  return loaded;
}

bool TMultiLanguages::LoadLanguageFile(const std::string& file_name) {
  // LoadHierStorageFromFile answers null for a file that is not found, which gives false here. A
  // parse failure throws to the caller.
  Ref<IHierStorage> root = LoadHierStorageFromFile(file_name);
  return root && LoadLanguageStrings(root.get());
}

bool TMultiLanguages::LoadLanguageStrings(IHierStorage* root) {
  if (!root) return false;
  // These are read before the "strings" check, so a file without texts still replaces the current
  // id and name.
  language_id_ = ReadStringAttr(root, "id");
  language_name_ = ReadStringAttr(root, "name");
  if (root->GetChildCount("strings") == 0) return false;
  Ref<IHierStorage> strings = root->GetChild("strings", 0);
  if (!strings) return false;
  const int count = strings->GetChildCount("string");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> item = strings->GetChild("string", i);
    if (!item) continue;
    const std::string key = ReadStringAttr(item.get(), "name");
    if (key.empty()) continue;
    const std::string text = item->ReadText().ToString();
    // Deleting first lets the later file, or a later duplicate in the same file, win for that key.
    if (strings_.Exists(key)) strings_.Delete(Variant(key));
    strings_.Add(text, false, key, -1);
  }
  return true;
}

void TMultiLanguages::SetLanguageString(const std::string& key, const std::string& value) {
  // Removing any old pair before appending keeps one pair per key, with the newest at the end.
  for (size_t i = 0; i < runtime_keys_.size(); ++i) {
    if (SameTextAscii(runtime_keys_[i], key)) {
      runtime_keys_.erase(runtime_keys_.begin() + static_cast<std::ptrdiff_t>(i));
      runtime_values_.erase(runtime_values_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  runtime_keys_.push_back(key);
  runtime_values_.push_back(value);
}

int TMultiLanguages::FindRuntimeString(const std::string& key) const {
  for (size_t i = 0; i < runtime_keys_.size(); ++i)
    if (runtime_keys_[i] == key) return static_cast<int>(i);
  return -1;
}

std::string TMultiLanguages::GetLanguageText(const std::string& key,
                                             const std::string& default_value) const {
  return strings_.Exists(key) ? strings_.ItemByName(key) : default_value;
}

std::string TMultiLanguages::TranslateText(const std::string& source) const {
  // The budget is passed by reference through every recursive Expand, so it caps the whole
  // translation, not each level.
  int budget = kMaxExpansions;
  return Expand(source, 0, budget);
}

std::string TMultiLanguages::Expand(const std::string& source, int depth, int& budget) const {
  std::string result;
  size_t pos = 0;
  for (;;) {
    const size_t open = source.find('%', pos);
    if (open == std::string::npos) break;
    result.append(source, pos, open - pos);
    pos = open + 1;
    const size_t close = source.find('%', pos);
    // Trace for "50% off": "50" is copied, then "%" is added here, and the tail " off" is appended
    // after the loop.
    if (close == std::string::npos) {
      result += '%';
      break;
    }
    if (close == pos) {  // "%%"
      result += '%';
      pos = close + 1;
      continue;
    }
    const std::string key = source.substr(pos, close - pos);
    pos = close + 1;
    const int runtime = FindRuntimeString(key);
    // Run-time values are not expanded, so a "%" inside them is output as it is.
    if (runtime >= 0) {
      result += runtime_values_[runtime];
    } else {
      // An unknown key yields "", so the marker disappears: "Hi %x%!" becomes "Hi !".
      const std::string text = GetLanguageText(key, {});
      // Past depth 16, or once the budget is spent, the raw text is inserted with its own markers
      // intact.
      if (depth < kMaxExpansionDepth && budget > 0) {
        --budget;
        result += Expand(text, depth + 1, budget);
      } else {
        result += text;
      }
    }
  }
  result.append(source, pos, std::string::npos);
  return result;
}

void TMultiLanguages::ScanLanguageFiles(const TLanguageFileFilter& filter) {
  namespace fs = std::filesystem;
  const std::string folder = LanguageRoot() + "Languages";
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads make a missing folder or a failed step end the scan instead of
  // throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lng") == 0) names.push_back(name);
  }
  // Sorting fixes the order independently of the directory listing. That order decides which file
  // keeps a duplicated id.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string file_name = folder + "/" + name;
    // The filter sees the languages gathered so far, including any from earlier scans.
    if (filter && !filter(file_name, languages_)) continue;
    try {
      Ref<IHierStorage> root = LoadHierStorageFromFile(file_name);
      if (!root) continue;
      TLanguage language;
      language.id = ReadStringAttr(root.get(), "id");
      language.name = ReadStringAttr(root.get(), "name");
      language.native_name = ReadStringAttr(root.get(), "original_name");
      language.file_name = file_name;
      if (language.id.empty() || language.name.empty()) continue;
      auto entry = std::make_unique<TLanguage>(std::move(language));
      const std::string id = entry->id;
      languages_.Add(std::move(entry), false, id);
    } catch (const std::exception&) {
      // An unreadable file names no language.
    }
  }
}

// --- Process-wide ---

TMultiLanguages& MultiLanguages() {
  return *Manager();
}

void ResetMultiLanguages() {
  Manager() = std::make_unique<TMultiLanguages>();
}

const std::string& DefaultLanguageFile() {
  return DefaultFileSetting();
}

void SetDefaultLanguageFile(const std::string& file_name) {
  DefaultFileSetting() = file_name;
}

const std::string& LanguageRoot() {
  return RootSetting();
}

void SetLanguageRoot(const std::string& folder) {
  std::string f = folder;
  // Example: "data" becomes "data/". "data\" is kept as given, and "" stays empty.
  if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
  RootSetting() = f;
}

void AssignTranslated(std::string& dest, const std::string& source) {
  dest = MultiLanguages().TranslateText(source);
}

void SetLanguageString(const std::string& key, const std::string& value) {
  MultiLanguages().SetLanguageString(key, value);
}

bool SelectLanguage(const std::string& id) {
  return MultiLanguages().SelectLanguage(id);
}

}  // namespace zk
