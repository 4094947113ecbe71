#pragma once

#include <functional>
#include <string>

#include "core/hier_storage.h"
#include "core/object.h"

namespace zk {

class IEngine;  // engine/engine_intf.h

// The one procedure by which the player's stores read and write their files.
//
// File text: the document's UTF-8 markup; with a non-empty key, that text enciphered with the
// XTEA variant as upper-case hexadecimal text. Documents of player files are user documents:
// their content never makes the program read or write another file ("_outstorage").
//
// A damaged file is one that exists and still loads nothing whole: it is no regular file (a
// folder, a named pipe), cannot be read or deciphered, is no document, its root element is not
// the store's, or the store's load fails part way. When the damaged file is the user's own
// (the one the next save replaces), it is kept aside (KeepDamagedFileAside: a copy
// "<file>.bad", "<file>.bad2"..., or the thing itself moved there when it is no readable file),
// so the next save cannot lose what it held; when that fails, the store's saves are refused for
// the rest of the run. Every damaged file is said in the failure log with what became of it.

// Where a store looks for its file.
struct TPlayerFileSource {
  std::string file_name;  // bare name in the user data folder
  std::string key;        // cipher key; empty for plain text
  // When the user data folder has no such file, the application folder's file is read.
  bool application_fallback = false;
  // The application folder's file is read in any case.
  bool from_application_folder = false;
  // Nothing is read when no file exists at the path chosen.
  bool require_existing = true;
  // The root element the file must have; empty accepts any.
  std::string root_name;
};

enum class TPlayerFileStatus {
  Missing,  // no file (or an empty one): nothing was loaded
  Loaded,   // the whole file was loaded
  Damaged,  // the file exists but loading failed; what loaded before the failure stays
};

// What a store remembers of its file between its load and its saves.
struct TPlayerFileState {
  // A damaged file of the user's could not be copied aside: saving would destroy it.
  bool keep_damaged_file = false;
  // The copy of the damaged file, when one was made in this run (or already existed).
  std::string damaged_copy;
};

// Reads the store's file and hands its root element to Load, which fails by throwing. Missing
// with a null engine.
TPlayerFileStatus LoadPlayerFile(IEngine* engine, const TPlayerFileSource& source,
                                 TPlayerFileState& state,
                                 const std::function<void(IHierStorage*)>& load);

// Writes Object (saved through IPersistObject into a new document whose root element is
// RootName) as FileName of the user data folder. True when the new file is in place; false,
// with the old file kept, when anything failed, when the engine is null or when State says the
// damaged file must be kept.
bool SavePlayerFile(IEngine* engine, const std::string& file_name, const std::string& key,
                    const std::string& root_name, const Ref<IInterface>& object,
                    const TPlayerFileState& state);

}  // namespace zk
