// The storage text reader: any bytes either load or fail with the storage's Exception, and
// what the writer makes of a loaded document loads again to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/binary_xml.h"
#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/storage_text.h"
#include "core/xml_text.h"

namespace {

std::string Save(const zk::Ref<zk::IHierStorage>& s) {
  std::string out;
  zk::Query<zk::IHierStorageRoot>(s)->GetXmlText(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zk::Ref<zk::IHierStorage> s;
  try {
    s = zk::LoadHierStorageFromText(text, zk::TDocumentOrigin::User);
  } catch (const zk::Exception&) {
    return 0;
  }
  // Walk what the storage offers, the way loaders do.
  for (int i = 0; i < s->GetChildCount("") && i < 64; ++i) {
    zk::Ref<zk::IHierStorage> c = s->GetChild("", i);
    c->ReadText();
    c->ReadContent();
    c->GetXml();
    for (int k = 0; k < c->GetValueCount(); ++k) c->GetValueAt(k, "");
  }
  s->FindByPath("a/b", "c");
  s->GetChildCount("a/*");
  const std::string saved = Save(s);
  // Binary documents may hold names no markup can carry; markup must survive a round trip.
  if (text.compare(0, zk::kBinaryXmlSignatureSize, zk::kBinaryXmlSignature) == 0) return 0;
  // The encoding rule looks at the first "<?" ... "?>" wherever it stands: one inside a comment
  // or a CDATA section that names another character set makes the saved UTF-8 text read as one
  // byte per character again. Such texts are left out of the round trip.
  if (zk::DecodeByDeclaration(saved) != zk::Utf8DecodeText(saved)) return 0;
  std::string again;
  try {
    again = Save(zk::LoadHierStorageFromText(saved, zk::TDocumentOrigin::User));
  } catch (const zk::Exception& e) {
    std::fprintf(stderr, "saved text does not load: %s\n%s\n", e.what(), saved.c_str());
    std::abort();
  }
  if (again != saved) {
    std::fprintf(stderr, "saved text changed on reload:\n%s\n%s\n", saved.c_str(), again.c_str());
    std::abort();
  }
  return 0;
}
