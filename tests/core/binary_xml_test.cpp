// The binary form of documents: compact integers, the name table, node records, typed values,
// and what a lying file gets.
#include "core/binary_xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/storage_text.h"
#include "core/xml_text.h"

namespace zk {
namespace {

// A writer's bytes after the signature and options word.
std::string Written(const std::function<void(TBinXmlWriter&)>& write, uint32_t options = 0) {
  TStrXmlWriter w(options);
  write(w);
  w.Flush();
  // Drops the signature and the 4-byte options word, so tests compare only the payload that the
  // lambda wrote.
  return w.Data().substr(kBinaryXmlSignatureSize + 4);
}

// Reads a whole binary document and answers its markup, or the error's message.
std::string ReadBack(const std::string& binary) {
  try {
    pugi::xml_document doc;
    TStrXmlReader r(binary);
    ReadBinaryXmlDocument(r, doc);
    // The document node's children only. Any Exception from the reader becomes "error: " plus its
    // message, so failure cases can be compared as strings.
    return ChildrenMarkup(doc);
  } catch (const Exception& e) {
    return std::string("error: ") + e.what();
  }
}

// A binary document: the fixed names plus Extra, one bucket table of Buckets buckets (each name
// in its bucket), then Content.
std::string Document(const std::vector<std::string>& extra, int32_t buckets,
                     const std::function<void(TBinXmlWriter&)>& content) {
  TStrXmlWriter w(0);
  std::vector<std::string> names = {"#text", "#cdata-section", "#comment", "#document", "xml"};
  names.insert(names.end(), extra.begin(), extra.end());
  // Name table layout: the name count, then each name as byte text. Name numbers follow this
  // order, so the five fixed names are 0 to 4 and Extra starts at 5.
  w.WriteCompactInt(static_cast<int32_t>(names.size()));
  for (const std::string& n : names) w.WriteByteText(n);
  w.WriteCompactInt(buckets);
  w.WriteCompactInt(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    uint32_t h = 0;
    // Bucket of a name: h = h * 33 + byte over its bytes, taken modulo the bucket count, the same
    // rule that OneEmptyRootElement checks.
    for (char c : names[i]) h = h * 33 + static_cast<unsigned char>(c);
    w.WriteCompactInt(static_cast<int32_t>(h % static_cast<uint32_t>(buckets)));
    // Each name gets its own bucket record with one entry, a 32-bit name number, so the
    // used-bucket count written above equals the name count.
    w.WriteCompactInt(1);
    w.WriteWord32(static_cast<uint32_t>(i));
  }
  content(w);
  w.Flush();
  return w.Data();
}

TEST(BinaryXml, CompactIntegers) {
  struct Case {
    int32_t value;
    size_t bytes;
  } cases[] = {{0, 1},     {127, 1}, {128, 2},       {32511, 2},    {32512, 5},
               {65535, 5}, {-1, 5},  {INT32_MIN, 5}, {INT32_MAX, 5}};
  for (const Case& c : cases) {
    // Checks the encoded length, then decodes a separate writer's bytes to prove the value
    // survives.
    std::string bytes = Written([&](TBinXmlWriter& w) { w.WriteCompactInt(c.value); });
    EXPECT_EQ(bytes.size(), c.bytes) << c.value;
    TStrXmlWriter w(0);
    w.WriteCompactInt(c.value);
    w.Flush();
    TStrXmlReader r(w.Data());
    EXPECT_EQ(r.ReadCompactInt(), c.value);
  }
  // 300 is 0x12C. The two-byte form sets the high bit of the first byte, 0x80 | 0x01 = 0x81,
  // followed by 0x2C.
  EXPECT_EQ(Written([](TBinXmlWriter& w) { w.WriteCompactInt(300); }), "\x81\x2C");
}

TEST(BinaryXml, OneEmptyRootElement) {
  pugi::xml_document doc;
  doc.append_child("root");
  std::string bin = SaveXmlDocumentToBinaryText(doc);
  std::string expected = std::string("< binary-xml >") + std::string(4, '\0');
  // Six names: the five fixed ones plus "root". Each is a length byte followed by its bytes.
  expected += '\x06';
  for (const char* n : {"#text", "#cdata-section", "#comment", "#document", "xml", "root"}) {
    expected += static_cast<char>(std::strlen(n));
    expected += n;
  }
  // 4096 is 0x1000 in the two-byte compact form: 0x80 | 0x10, then 0x00.
  expected += std::string("\x90\x00", 2);  // 4096 buckets
  // Bucket of each name, in the order of the bucket index.
  std::map<uint32_t, std::vector<uint32_t>> buckets;
  const char* names[] = {"#text", "#cdata-section", "#comment", "#document", "xml", "root"};
  for (uint32_t i = 0; i < 6; ++i) {
    uint32_t h = 0;
    for (const char* p = names[i]; *p; ++p) h = h * 33 + static_cast<unsigned char>(*p);
    buckets[h % 4096].push_back(i);
  }
  // Used buckets come in ascending index order because std::map sorts them. The count fits one
  // compact byte since it is below 128.
  expected += static_cast<char>(buckets.size());
  for (auto& [bucket, entries] : buckets) {
    const uint32_t index = bucket;  // clang 14 cannot capture a structured binding
    expected += Written([&](TBinXmlWriter& w) { w.WriteCompactInt(static_cast<int32_t>(index)); });
    expected += static_cast<char>(entries.size());
    // A name number as a little-endian 32-bit word. A single low byte is enough for numbers below
    // 256.
    for (uint32_t e : entries)
      expected += std::string(1, static_cast<char>(e)) + std::string(3, '\0');
  }
  // Document record: 0 attributes, 1 child. Child: type byte 1 for an element, name number 5
  // ("root"), an empty own value, 0 attributes, 0 children.
  expected += std::string("\x00\x01\x01\x05\x00\x00\x00", 7);
  EXPECT_EQ(bin, expected);
}

TEST(BinaryXml, DocumentsRoundTrip) {
  const std::string markup =
      "<?xml version=\"1.0\"?><!--top--><r a=\"1\" e=\"\" w=\"\xE2\x82\xAC\"><t>own \xC3\xA9</t>"
      "text<![CDATA[c<d]]><?pi data?><!--in--><empty/></r>";
  pugi::xml_document doc;
  ParseXmlMarkup(doc, markup);
  EXPECT_EQ(ReadBack(SaveXmlDocumentToBinaryText(doc)), markup);
  // Through streams, with the 16-bit form for names and node texts.
  for (uint32_t options : {0u, kBinaryXmlWideTexts}) {
    TMemoryStream m;
    SaveXmlDocumentToStream(doc, m, options);
    // The stream was left at its end after writing. Reading starts from the beginning.
    m.Seek(0, TStream::Origin::Begin);
    pugi::xml_document back;
    LoadXmlDocumentFromStream(back, m);
    std::string out = ChildrenMarkup(back);
    if (options == 0)
      EXPECT_EQ(out, markup);
    else
      EXPECT_EQ(out, markup) << "16-bit form";
  }
  // The 8-bit form keeps what fits in one byte.
  pugi::xml_document wide;
  wide.append_child("r").append_child(pugi::node_comment).set_value("\xE2\x82\xAC\xC3\xA9");
  // In the 8-bit form the euro sign does not fit one byte and becomes "?", while é fits and
  // survives.
  EXPECT_EQ(ReadBack(SaveXmlDocumentToBinaryText(wide)), "<r><!--?\xC3\xA9--></r>");
  // A stream that holds markup is parsed as markup.
  TMemoryStream text(std::string("<a>\xC3\xA9 is more than fourteen bytes</a>"));
  pugi::xml_document parsed;
  LoadXmlDocumentFromStream(parsed, text);
  EXPECT_EQ(ChildrenMarkup(parsed), "<a>\xC3\xA9 is more than fourteen bytes</a>");
}

TEST(BinaryXml, TypedValuesAsMarkup) {
  std::string bin = Document({"root", "b", "n", "i", "d", "c"}, 4096, [](TBinXmlWriter& w) {
    // Document record: 0 attributes, 1 child.
    w.WriteCompactInt(0);
    w.WriteCompactInt(1);
    unsigned char element = 1;
    w.WriteBytes(&element, 1);
    // Name number 5 is "root", the first extra name after the five fixed ones. After the own value
    // comes the attribute count, 5.
    w.WriteCompactInt(5);
    w.WriteTypedValue(Variant(2.5));  // own text
    w.WriteCompactInt(5);
    // Each attribute is a name number (6 to 10 for b, n, i, d, c) followed by a typed value.
    w.WriteCompactInt(6), w.WriteTypedValue(Variant(true));
    w.WriteCompactInt(7), w.WriteTypedValue(Variant::Null());
    w.WriteCompactInt(8), w.WriteTypedValue(Variant(int16_t(-7)));
    w.WriteCompactInt(9), w.WriteTypedValue(Variant(Variant::DateValue{36925.5}));
    // Currency: 12.3456 as ten-thousandths.
    w.WriteCompactInt(10), w.WriteCompactInt(kBinCurrency), w.WriteWord32(123456), w.WriteWord32(0);
    // No children, so the own value 2.5 is the element's only text.
    w.WriteCompactInt(0);
  });
  // The date 36925.5 reads back with its half day as noon. The currency words 123456 and 0 read
  // back as 12.3456.
  EXPECT_EQ(
      ReadBack(bin),
      "<root b=\"1\" n=\"{{null}}\" i=\"-7\" d=\"2001-02-03T12-00-00\" c=\"12.3456\">2.5</root>");
  // Byte arrays and 8-bit texts.
  std::string bin2 = Document({"r"}, 16, [](TBinXmlWriter& w) {
    w.WriteCompactInt(0);
    // The document has two children, both text nodes. A text node's type byte 3 is followed
    // directly by a typed value, with no name number.
    w.WriteCompactInt(2);
    unsigned char text = 3;
    w.WriteBytes(&text, 1);
    w.WriteCompactInt(kBinByteArray);
    w.WriteByteText("foo\xFF");
    w.WriteBytes(&text, 1);
    w.WriteTypedValue(Variant(std::string("\xC3\xA9")));  // written as the 8-bit byte E9
  });
  // The byte array becomes the text Zm9v/w==, and the 8-bit byte E9 is read back as the two UTF-8
  // bytes of é.
  EXPECT_EQ(ReadBack(bin2), "Zm9v/w==\xC3\xA9");
  // A 64-bit integer has no binary value type, so writing one throws instead of writing bytes.
  EXPECT_THROW(Written([](TBinXmlWriter& w) { w.WriteTypedValue(Variant(int64_t(1))); }),
               Exception);
}

TEST(BinaryXml, FewerBucketsThanUsual) {
  // Seven buckets: the reader takes the bucket count from the file, so a table smaller than 4096
  // still resolves "root".
  std::string bin = Document({"root"}, 7, [](TBinXmlWriter& w) {
    w.WriteCompactInt(0);
    w.WriteCompactInt(1);
    unsigned char element = 1;
    w.WriteBytes(&element, 1);
    w.WriteCompactInt(5);
    w.WriteTypedValue(Variant());
    w.WriteCompactInt(0);
    w.WriteCompactInt(0);
  });
  // An empty Variant gives no own text, so the element prints as self-closing.
  EXPECT_EQ(ReadBack(bin), "<root/>");
}

TEST(BinaryXml, CountsThatLieAreDataReadingErrors) {
  auto header = [](TBinXmlWriter& w) {
    w.WriteCompactInt(1);
    w.WriteByteText("a");
  };
  struct Case {
    const char* what;
    std::function<void(TBinXmlWriter&)> body;
    const char* message;
  } cases[] = {
      {"name count", [](TBinXmlWriter& w) { w.WriteCompactInt(0x7FFFFFFF); }, "Data reading error"},
      {"negative name count", [](TBinXmlWriter& w) { w.WriteCompactInt(-1); },
       "Data reading error"},
      {"name length",
       [](TBinXmlWriter& w) {
         w.WriteCompactInt(1);
         w.WriteCompactInt(1000000);
       },
       "Data reading error"},
      {"bucket entries",
       [&](TBinXmlWriter& w) {
         // One name, "a", then a bucket table whose single bucket claims far more entries than the
         // data holds.
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(1), w.WriteCompactInt(0);
         w.WriteCompactInt(100000000);
       },
       "Data reading error"},
      {"bucket index",
       [&](TBinXmlWriter& w) {
         header(w);
         // Bucket index 16 is outside a table of 16 buckets, which runs from 0 to 15.
         w.WriteCompactInt(16), w.WriteCompactInt(1), w.WriteCompactInt(16), w.WriteCompactInt(0);
       },
       "Data reading error"},
      {"name number in a bucket",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(1), w.WriteCompactInt(0), w.WriteCompactInt(1);
         // Name number 1 does not exist, because only name 0 was written.
         w.WriteWord32(1);
       },
       "Data reading error"},
      {"more used buckets than buckets",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(1), w.WriteCompactInt(2);
       },
       "Data reading error"},
      {"attribute count",
       [&](TBinXmlWriter& w) {
         header(w);
         // With no used buckets, the next value is the document's attribute count.
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(50000);
       },
       "Data reading error"},
      {"child count",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(0);
         w.WriteCompactInt(0x10000000);
       },
       "Data reading error"},
      {"element name number",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(0), w.WriteCompactInt(1);
         unsigned char element = 1;
         w.WriteBytes(&element, 1);
         // Name number 1 for the element, though only name 0 exists.
         w.WriteCompactInt(1);
       },
       "Data reading error"},
      {"byte array length",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(0), w.WriteCompactInt(1);
         unsigned char text = 3;
         w.WriteBytes(&text, 1);
         w.WriteCompactInt(kBinByteArray);
         w.WriteCompactInt(999999);
       },
       "Data reading error"},
      {"cut short",
       [&](TBinXmlWriter& w) {
         header(w);
         // Claims one child and then ends, so the reader runs out of data.
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(0), w.WriteCompactInt(1);
       },
       "Data reading error"},
      {"node type",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(0), w.WriteCompactInt(1);
         unsigned char bad = 9;
         w.WriteBytes(&bad, 1);
       },
       "Binary XML reading error: incorrect node type"},
      {"value type",
       [&](TBinXmlWriter& w) {
         header(w);
         w.WriteCompactInt(16), w.WriteCompactInt(0), w.WriteCompactInt(0), w.WriteCompactInt(1);
         unsigned char text = 3;
         w.WriteBytes(&text, 1);
         w.WriteCompactInt(99);
       },
       "Value reading error: incorrect type"},
  };
  for (const Case& c : cases) {
    TStrXmlWriter w(0);
    c.body(w);
    w.Flush();
    // Each case is checked twice, first through the string reader.
    EXPECT_EQ(ReadBack(w.Data()), std::string("error: ") + c.message) << c.what;
    // The stream reader checks the same.
    TMemoryStream m(w.Data());
    pugi::xml_document doc;
    try {
      LoadXmlDocumentFromStream(doc, m);
      ADD_FAILURE() << c.what;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
}

TEST(BinaryXml, StorageLoadersAndSignatureRules) {
  pugi::xml_document doc;
  doc.append_child("root").append_attribute("a").set_value("1");
  std::string bin = SaveXmlDocumentToBinaryText(doc);
  // The storage's loaders stop at the first zero byte: the reader runs out of data.
  try {
    // The options word right after the signature is zero, so the storage loader's text stops
    // there.
    LoadHierStorageFromText(bin);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Data reading error");
  }
  // A complete text that begins with the signature is read as binary.
  pugi::xml_document back;
  // The whole text, zero bytes included, reaches the loader, so the signature is seen and the
  // binary reader is used.
  LoadXmlFromWide(back, AnsiToWideString(bin));
  EXPECT_EQ(ChildrenMarkup(back), "<root a=\"1\"/>");
  // A 14-byte stream that is just the signature is parsed as markup, and fails there.
  TMemoryStream sig{std::string(kBinaryXmlSignature)};
  pugi::xml_document none;
  try {
    LoadXmlDocumentFromStream(none, sig);
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The failure comes from the markup parser, not from the binary reader running out of data.
    EXPECT_STRNE(e.what(), "Data reading error");
  }
}

TEST(BinaryXml, DeepDocumentsWithoutRecursion) {
  pugi::xml_document doc;
  pugi::xml_node n = doc;
  // 100000 nested elements: a writer or reader that recursed once per level would need as many
  // stack frames.
  for (int i = 0; i < 100000; ++i) n = n.append_child("d");
  n.append_child(pugi::node_pcdata).set_value("x");
  std::string bin = SaveXmlDocumentToBinaryText(doc);
  pugi::xml_document back;
  TStrXmlReader r(bin);
  ReadBinaryXmlDocument(r, back);
  EXPECT_EQ(ChildrenMarkup(back), ChildrenMarkup(doc));
}

}  // namespace
}  // namespace zk
