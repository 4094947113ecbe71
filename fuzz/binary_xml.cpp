// The binary XML reader, from a string and from a stream: any bytes either load or fail with
// the format's Exception, and a loaded document written back (16-bit texts) reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/binary_xml.h"
#include "core/exception.h"
#include "core/storage_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(zk::kBinaryXmlSignature);
  bytes.append(reinterpret_cast<const char*>(data), size);
  pugi::xml_document doc;
  try {
    zk::TStrXmlReader reader(bytes);
    zk::ReadBinaryXmlDocument(reader, doc);
  } catch (const zk::Exception&) {
    return 0;
  }
  const std::string markup = zk::ChildrenMarkup(doc);
  zk::TMemoryStream stream;
  zk::SaveXmlDocumentToStream(doc, stream, zk::kBinaryXmlWideTexts);
  stream.Seek(0, zk::TStream::Origin::Begin);
  pugi::xml_document back;
  try {
    zk::LoadXmlDocumentFromStream(back, stream);
  } catch (const zk::Exception& e) {
    std::fprintf(stderr, "written document does not read: %s\n", e.what());
    std::abort();
  }
  if (zk::ChildrenMarkup(back) != markup) {
    std::fprintf(stderr, "document changed on the way back:\n%s\n%s\n", markup.c_str(),
                 zk::ChildrenMarkup(back).c_str());
    std::abort();
  }
  return 0;
}
