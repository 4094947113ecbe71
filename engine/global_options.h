#pragma once

#include <string>

#include "core/hier_storage.h"

namespace zk {

// Settings that belong to the computer rather than to a player, kept in one file of the user
// data folder shared by every profile. The file holds the options document as XML text, whose
// root element "options" has one child element per option with the value as its text;
// enciphered as hexadecimal text under gOptionsCryptKey when that is not empty.
class TGlobalOptions {
 public:
  static constexpr const char* kFileName = "options.dat";

  // Reads the file once; a missing or empty file gives an empty "options" document, and so
  // does a damaged one: no regular file, unreadable, undecipherable, unparsable, or a root
  // other than "options". A damaged file is kept aside first (KeepDamagedFileAside) and said in
  // the failure log. Later calls answer at once. True when a document exists.
  bool Load();
  // Writes the whole document to the file, replacing the old file only once the new one is
  // complete. False without a document, when the file could not be written (the document
  // stays in memory), or when a damaged file could not be kept aside (it is never replaced).
  bool Save();
  // Loads; Value := the text of the option (empty when it is not set). False when there is no
  // document or reading failed.
  bool GetValue(const std::string& name, std::string& value);
  // Loads, sets the option (adding it when missing) and saves. False when either fails.
  bool SetValue(const std::string& name, const std::string& value);

 private:
  Ref<IHierStorage> root_;          // the "options" element
  Ref<IHierStorageRoot> document_;  // its document
  bool keep_damaged_file_ = false;  // a damaged file could not be kept aside
};

// The process-wide store: made by CreateGlobalOptions at start-up, dropped by
// DestroyGlobalOptions at the end (each may be called again; a new store reads the file anew).
void CreateGlobalOptions();
void DestroyGlobalOptions();

// The store's GetValue and SetValue; false when the store does not exist.
bool GetGlobalOption(const std::string& name, std::string& value);
bool SetGlobalOption(const std::string& name, const std::string& value);

}  // namespace zk
