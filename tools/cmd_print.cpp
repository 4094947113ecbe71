// zimbrok-tool print: a data file as the storage reads it, in the storage's text form.
#include <cstdio>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "tools/tool.h"

namespace zk::tool {

// Finds FILE by the data file lookup (folders, and ZIP archives with the program's ".sgd"
// suffix), deciphers it with KEY when given, parses it and writes the document's markup on
// standard output, exactly as the program would save it (no line break is added). Files that
// the document names in "_outstorage" are not read.
int CmdPrint(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return UsageError(*FindCommand("print"));
  SetArchiveSuffix(".sgd");
  const std::string& file = args[0];
  std::string text;
  if (!TryReadResourceFile(file, text)) {
    std::fprintf(stderr, "zimbrok-tool: file not found: %s\n", file.c_str());
    return 1;
  }
  if (args.size() == 2) text = DecipherFromHex(text, args[1]);
  std::string xml;
  try {
    Ref<IHierStorage> storage = LoadHierStorageFromText(text, TDocumentOrigin::User);
    Query<IHierStorageRoot>(storage)->GetXmlText(xml);
  } catch (const Exception& e) {
    std::fprintf(stderr, "zimbrok-tool: %s: %s\n", file.c_str(), e.what());
    return 1;
  }
  if (std::fwrite(xml.data(), 1, xml.size(), stdout) != xml.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "zimbrok-tool: cannot write standard output\n");
    return 1;
  }
  return 0;
}

}  // namespace zk::tool
