#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/collections_base.h"
#include "core/hier_storage.h"

namespace zk {

// Texts the player sees are written as keys between percent signs ("%welcome%") and replaced
// by the current language's text where they are read for display. Language files (".lng") are
// storage documents:
//   <language id="en" name="English" original_name="English">
//     <strings><string name="welcome">Welcome, %username%!</string>...</strings>
//   </language>
// The default file supplies every key; the selected language's file, loaded after it,
// overrides the keys it defines. Run-time values set by the program take precedence over both.

// One known language.
struct TLanguage {
  std::string id;
  std::string name;
  std::string native_name;
  std::string file_name;

  // The name, followed by " - " and the native name when there is one.
  std::string DisplayName() const;
};

// Known languages by id (letter case of ASCII aside); the first language with an id is kept.
using TLanguages = TObjectCollection<TLanguage>;

// Decides whether a language file found by ScanLanguageFiles is read; false skips it.
using TLanguageFileFilter =
    std::function<bool(const std::string& file_name, const TLanguages& languages)>;

// The language manager; one serves the whole process (MultiLanguages()).
class TMultiLanguages {
 public:
  // Empties the current strings, loads the default language file, then the file of language
  // Id (its entry's file when Id is known, else <root>Languages/<Id>.lng). True when
  // either file had a "strings" element. A failure while reading the language's own file is
  // logged and skipped; one while parsing the default file passes on.
  bool SelectLanguage(const std::string& id);
  // Whether the last SelectLanguage found a "strings" element in the default language file.
  bool DefaultFileLoaded() const { return default_loaded_; }
  // Sets a run-time value: a key equal to Key without regard to ASCII letter case is replaced;
  // the new pair goes to the end. The value is inserted as it is, never expanded.
  void SetLanguageString(const std::string& key, const std::string& value);
  // Source with every "%key%" replaced: by the first run-time value whose key equals it
  // exactly, else by the key's text in the current strings (letter case aside), itself
  // translated, else by nothing. "%%" gives "%"; a "%" without a closing one is kept with the
  // rest of the text. Texts that refer to themselves stop expanding at depth 16, where a text
  // is inserted as it is; so does every text after the first 4096 expanded in one call.
  std::string TranslateText(const std::string& source) const;
  // The current strings' text for Key (not expanded), or Default.
  std::string GetLanguageText(const std::string& key, const std::string& default_value) const;
  // Index of the first run-time key equal to Key (exact comparison), or -1.
  int FindRuntimeString(const std::string& key) const;
  // Takes "id" and "name" of Root as the current language's, then the texts of the first
  // "strings" child: each "string" with a non-empty "name" replaces that key's text. False
  // when Root has no "strings".
  bool LoadLanguageStrings(IHierStorage* root);
  // Fills the language list from the ".lng" files of <root>Languages/, in file name
  // order: one language per file whose root has a non-empty "id" and "name". Files that cannot
  // be read, or that Filter rejects, are skipped.
  void ScanLanguageFiles(const TLanguageFileFilter& filter = {});

  const std::string& LanguageId() const { return language_id_; }
  const std::string& LanguageName() const { return language_name_; }
  const TLanguages& Languages() const { return languages_; }
  int StringCount() const { return strings_.GetCount(); }

 private:
  // Loads one language file; false when it is not found or has no "strings".
  bool LoadLanguageFile(const std::string& file_name);
  std::string Expand(const std::string& source, int depth, int& budget) const;

  std::string language_id_;
  std::string language_name_;
  TStringCollection strings_;
  TLanguages languages_;
  std::vector<std::string> runtime_keys_;
  std::vector<std::string> runtime_values_;
  bool default_loaded_ = false;
};

// The process-wide manager.
TMultiLanguages& MultiLanguages();
// Replaces the process-wide manager by a new, empty one (tests).
void ResetMultiLanguages();

// Language files live under one folder, the language root: the default file is
// <root> + DefaultLanguageFile() and the other languages are <root>Languages/<file>.lng. The
// root is "data/", the data folder under the data root (the working folder), unless set.
const std::string& LanguageRoot();
// Sets the root; a "/" is added when missing (an empty text means the working folder).
void SetLanguageRoot(const std::string& folder);
// Name of the default language file under the root: "lang\default.lng" unless set.
const std::string& DefaultLanguageFile();
void SetDefaultLanguageFile(const std::string& file_name);

// Dest := Source with its keys translated by the process-wide manager.
void AssignTranslated(std::string& dest, const std::string& source);
// Run-time value of the process-wide manager.
void SetLanguageString(const std::string& key, const std::string& value);
// SelectLanguage of the process-wide manager.
bool SelectLanguage(const std::string& id);

}  // namespace zk
