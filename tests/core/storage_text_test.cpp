// The text form of storage files: UTF-8 conversions, the encoding rule, the parser's rules and
// the writer.
#include "core/storage_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/xml_text.h"
#include "support/found.h"

namespace zk {
namespace {

std::string Markup(const std::string& text) {
  Ref<IHierStorage> s = LoadHierStorageFromText(text);
  std::string out;
  Query<IHierStorageRoot>(s)->GetXmlText(out);
  return out;
}

// Reads with each way of looking at blocks of the text for its lifetime, then the default.
class TEachScanner {
 public:
  TEachScanner() : names_(TextBlockScanners()) {}
  ~TEachScanner() { SelectTextBlockScanner(""); }
  const std::vector<std::string>& Names() const { return names_; }
  void Select(const std::string& name) { SelectTextBlockScanner(name); }

 private:
  std::vector<std::string> names_;
};

std::string ParseError(const std::string& text) {
  try {
    LoadHierStorageFromText(text);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

TEST(Utf8Text, EncodesEachUnitSeparately) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"A", "A"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},  // each surrogate half: three bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8EncodeText(c.wide), c.bytes);
    EXPECT_EQ(Utf8DecodeText(c.bytes), c.wide);
  }
}

TEST(Utf8Text, MalformedInputDecodesToNothing) {
  const std::string cases[] = {
      "\xF0\x9F\x98\x80"
      "abc",         // a four-byte sequence never yields its character
      "ab\xC3",      // cut off
      "ab\xE2\x82",  // cut off
      "a\xC3(b",     // continuation byte missing
  };
  for (const std::string& c : cases) EXPECT_EQ(Utf8DecodeText(c), u"") << c;
  EXPECT_EQ(Utf8DecodeText(std::string("ab\0cd", 5)), u"ab");
}

TEST(Utf8Text, NamesPassOneBytePerCharacter) {
  EXPECT_EQ(WideStringToAnsi(u"a\u00E9\u20AC"), "a\xE9?");
  Ref<IHierStorage> s = LoadHierStorageFromText("<r>\xC3\xA9l\xC3\xA9ment</r>");
  s->AddChild("\xE9t\xE9");  // Latin-1 name
  EXPECT_EQ(test::Found(s->GetChild("", 1))->GetName(), "\xE9t\xE9");
  std::string xml;
  Query<IHierStorageRoot>(s)->GetXmlText(xml);
  EXPECT_EQ(xml, "<r>\xC3\xA9l\xC3\xA9ment<\xC3\xA9t\xC3\xA9/></r>");
}

TEST(EncodingRule, DeclarationChoosesTheCharacterSet) {
  const std::string e_acute = "\xC3\xA9";
  struct Case {
    std::string prefix;
    size_t chars;  // characters that the two bytes become
  } cases[] = {
      {"", 1},
      {"<?xml version=\"1.0\"?>", 1},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 1},
      {"<?xml version='1.0' encoding='utf-8'?>", 1},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", 2},
      {"<?XML encoding=\"ISO-8859-1\"?>", 2},
      {"<?other encoding=\"ISO-8859-1\"?>", 1},  // not a declaration
  };
  for (const Case& c : cases) {
    Ref<IHierStorage> s = LoadHierStorageFromText(c.prefix + "<a>" + e_acute + "</a>");
    std::u16string xml = s->GetXml().ToWString();
    EXPECT_EQ(xml.size(), 7 + c.chars) << c.prefix;
  }
  // One byte per character, read back as UTF-8.
  Ref<IHierStorage> s =
      LoadHierStorageFromText("<?xml version=\"1.0\" encoding=\"latin1\"?><a>\xE9</a>");
  EXPECT_EQ(s->ReadText().ToString(), "\xC3\xA9");
}

TEST(EncodingRule, SavedOneByteDocumentDeclaresWhatItIsWrittenIn) {
  const std::string in = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\">\xFC</a>";
  const std::string saved = Markup(in);
  EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"\xC3\xA9\">\xC3\xBC</a>");
  EXPECT_EQ(Markup(saved), saved);
}

// The encoding rule reads most texts without decoding them first; wherever the declaration, an
// instruction or a byte from 0x80 up falls (blocks of bytes are looked at together), the
// result is the one of decoding the text by its declaration and reading that.
TEST(EncodingRule, ReadingWithoutDecodingAgreesWithDecoding) {
  auto outcome = [](bool decode_first, const std::string& text) -> std::string {
    pugi::xml_document doc;
    try {
      if (decode_first)
        LoadXmlFromWide(doc, DecodeByDeclaration(text));
      else
        LoadXmlAutoEncoding(doc, text);
    } catch (const Exception& e) {
      return std::string("error: ") + e.what();
    }
    return DocumentMarkupUtf8(doc);
  };
  // The last two run over many blocks, so that the text's end and whatever goes with it come
  // after several batches of them.
  const std::string long_body(1500, 'y');
  const std::string templates[] = {
      "@<?xml version=\"1.0\" encoding=\"latin1\"?><a>\xE9</a>",
      "<a>@<?xml encoding=\"latin1\"?>\xE9</a>",
      "<a>@<?pi encoding=\"latin1\"?>\xC3\xA9</a>",
      "<a>@\xE9</a>",
      "<a>@\xC3\xA9<b/>\xE2\x82</a>",
      "<a>@\xE0\xA0\x80\xE0\x80\x80</a>",
      "<a>@<</a>",
      "<a>@\xC3\xA9</a><?xml encoding=\"cp1252\"?>",
      "<a>@</a><?xml encoding=\"cp1252\"?><b>\xC3\xA9</b>",
      "<a b=\"v\">" + long_body + "@<c d='&amp;'/>\xC3\xA9</a>",
      "<a b=\"v\">" + long_body + "@<c d='<'/></a>",
  };
  int one_byte = 0;
  TEachScanner scanners;
  for (const std::string& scanner : scanners.Names()) {
    scanners.Select(scanner);
    for (const std::string& t : templates) {
      for (size_t k = 0; k <= 72; ++k) {
        std::string text = t;
        text.replace(text.find('@'), 1, std::string(k, t[0] == '@' ? ' ' : 'x'));
        const std::string got = outcome(false, text);
        EXPECT_EQ(got, outcome(true, text)) << scanner << ": " << text;
        one_byte +=
            got.find("\xC3\xA9") != std::string::npos && text.find("latin1") != std::string::npos;
      }
    }
  }
  // The one-byte declarations were honoured where they came first.
  EXPECT_GT(one_byte, 0);
}

TEST(EncodingRule, ZeroByteEndsTheText) {
  Ref<IHierStorage> s = LoadHierStorageFromText(std::string("<a>x</a>\0<b>", 12));
  EXPECT_EQ(s->ReadText().ToString(), "x");
  EXPECT_NE(ParseError(std::string("<a>x\0</a>", 9)), "");
}

TEST(EncodingRule, EmptyTextGivesAnEmptyDocument) {
  Ref<IHierStorage> s = LoadHierStorageFromText("");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetName(), "");
  EXPECT_EQ(s->GetChildCount(""), 0);
  EXPECT_EQ(LoadHierStorageFromText("<!-- only a comment -->")->GetName(), "");
}

TEST(Parser, RefusesWhatIsNotWellFormed) {
  const char* cases[] = {
      "<a>&nbsp;</a>",               // unknown entity
      "<a>AT&T</a>",                 // bare ampersand
      "<a>&#X41;</a>",               // hexadecimal references take a lower-case x
      "<a>&#x;</a>",                 //
      "<a b='&foo;'/>",              // in an attribute too
      "<a b='x<y'/>",                // "<" inside a value
      "<!DOCTYPE a [ >t<c v='<'/>",  // the declaration ends at its first ">"
      "<a></b>",                     // end tag repeats the name
      "<a>",                         // left open
  };
  for (const char* c : cases) EXPECT_NE(ParseError(c), "") << c;
}

// The reference check reads the text in blocks: the same faults are found, at the same offsets,
// wherever they fall in a block.
TEST(Parser, FindsFaultsAtTheirOffsetsWhereverTheyFall) {
  struct Case {
    const char* text;   // "@" is where the padding goes
    const char* error;  // the message for no padding, "" for none
  } cases[] = {
      {"<a>@&nbsp;</a>", "Unknown entity reference at offset 3"},
      {"<a>@AT&T</a>", "Unterminated entity reference at offset 5"},
      {"<a b='@&foo;'/>", "Unknown entity reference at offset 6"},
      {"<a b=\"@x<y\"/>", "\"<\" in an attribute value at offset 7"},
      {"<a b='@\"<' c=\"'&amp;\"/>", "\"<\" in an attribute value at offset 7"},
      {"<a c=\"@'>'\" b='<'/>", "\"<\" in an attribute value at offset 14"},
      {"<a>@&#X41;</a>", "Unknown entity reference at offset 3"},
      {"<a b=\"@x>y<z\"/>", "\"<\" in an attribute value at offset 9"},
      // A block that starts inside a tag: the quote in the text after it does not count.
      {"<a b=\"@\" d=\"1\">t\"<c e=\"p>u</a>", "\"<\" in an attribute value at offset 25"},
      {"<a b=\"x\">@it's \"q\" &amp;</a><c d=\"&gt;&bad;\"/>",
       "Unknown entity reference at offset 37"},
      {"<a b=\"@&lt;&#65;&#x42;\">x&gt;&quot;</a>", ""},
      {"<a b='@>' c=\"'\">\x01\t\r\n&apos;</a>", ""},
      {"<a><!-- @&nbsp; < --><![CDATA[ & < ]]><?p &x; ?></a>", ""},
      {"<a b=\"x\">@it's \"q\" &amp;</a>", ""},
  };
  TEachScanner scanners;
  for (const std::string& scanner : scanners.Names()) {
    scanners.Select(scanner);
    for (const Case& c : cases) {
      for (size_t pad = 0; pad <= 80; ++pad) {
        std::string text = c.text;
        text.replace(text.find('@'), 1, std::string(pad, 'x'));
        std::string expected = c.error;
        if (!expected.empty()) {
          const size_t at = expected.rfind(' ') + 1;
          expected = expected.substr(0, at) + std::to_string(std::stoul(expected.substr(at)) + pad);
        }
        EXPECT_EQ(ParseError(text), expected) << scanner << ": " << text;
      }
    }
  }
}

TEST(Parser, DecodesReferencesAndKeepsTextWhole) {
  Ref<IHierStorage> s =
      LoadHierStorageFromText("<a v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;\">  x &#x43; y  </a>");
  EXPECT_EQ(s->ReadValue("v", "").ToString(), "<>&\"'AB");
  EXPECT_EQ(s->ReadText().ToString(), "  x C y  ");
}

TEST(Parser, ReferencesAboveTheBasicPlaneBecomeSurrogatePairs) {
  const std::string pair = "\xED\xA0\xBD\xED\xB8\x80";  // U+1F600 as Utf8EncodeText writes it
  Ref<IHierStorage> s = LoadHierStorageFromText("<a v=\"&#x1F600;\">&#128512;</a>");
  EXPECT_EQ(s->ReadValue("v", "").ToString(), pair);
  EXPECT_EQ(s->ReadText().ToString(), pair);
  EXPECT_EQ(s->GetXml().ToWString(), u"<a v=\"\U0001F600\">\U0001F600</a>");
  for (const char* text : {"<a v=\"&#x1F600;\">&#128512;</a>", "<?xml v=\"&#x1F600;\"?><a/>"}) {
    const std::string saved = Markup(text);
    EXPECT_EQ(Markup(saved), saved) << text;
  }
}

TEST(Parser, DropsTextOfBlanksAndControlCharacters) {
  Ref<IHierStorage> s = LoadHierStorageFromText("<a>\n  <b/>\t\x01 <c/>\r\n</a>");
  EXPECT_EQ(s->GetChildCount(""), 2);
  EXPECT_EQ(LoadHierStorageFromText("<a><b/>&#32;&#9;</a>")->GetChildCount(""), 1);
  EXPECT_EQ(Markup("<a>\n  <b>\n    <c x=\"1\"/>\n  </b>\n</a>\n"), "<a><b><c x=\"1\"/></b></a>");
}

TEST(Parser, AllowsTextOutsideTheDocumentElementAndDoctype) {
  Ref<IHierStorage> s = LoadHierStorageFromText("<!DOCTYPE a [<!ENTITY e 'x'>]>lead<a/>tail");
  EXPECT_EQ(s->GetName(), "a");
  EXPECT_EQ(Markup("lead<a/>tail"), "lead<a/>tail");
}

TEST(Writer, WritesTheFourEscapesAndNothingElse) {
  Ref<IHierStorageRoot> root = CreateHierStorage("r");
  Ref<IHierStorage> r = Query<IHierStorage>(root);
  const std::string value = "q\"a&l<g>'\t\xC3\xA9";
  r->WriteValue("v", value);
  r->AddChild("t")->WriteText(value);
  r->AddChild("e");
  std::string xml;
  root->GetXmlText(xml);
  EXPECT_EQ(xml,
            "<r v=\"q&quot;a&amp;l&lt;g&gt;'\t\xC3\xA9\"><t>q&quot;a&amp;l&lt;g&gt;'\t\xC3\xA9</t>"
            "<e/></r>");
  Ref<IHierStorage> back = LoadHierStorageFromText(xml);
  EXPECT_EQ(back->ReadValue("v", "").ToString(), value);
  EXPECT_EQ(back->ReadChildText("t").ToString(), value);
}

// The writer copies texts in blocks and through a buffer of its own: escapes just before, at and
// after the edges of a block, and texts longer than the buffer, come out as a plain character by
// character writer would give them.
TEST(Writer, EscapesTextsOfEveryLengthAlike) {
  auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      switch (c) {
        case '"':
          out += "&quot;";
          break;
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        default:
          out += c;
      }
    }
    return out;
  };
  std::vector<std::string> texts;
  for (size_t length : {1, 15, 16, 17, 31, 32, 33, 16383, 16384, 16385, 40000})
    for (size_t at : {size_t{0}, length / 2, length - 1}) {
      std::string text(length, 'x');
      for (size_t k = 0; k < length; ++k) text[k] = static_cast<char>('a' + k % 26);
      text[at] = "\"&<>"[(length + at) % 4];
      texts.push_back(text);
    }
  for (const std::string& text : texts) {
    Ref<IHierStorageRoot> root = CreateHierStorage("r");
    Ref<IHierStorage> r = Query<IHierStorage>(root);
    r->WriteValue(std::string(text.size() % 40 + 1, 'n'), text);
    r->AddChild("t")->WriteText(text);
    std::string xml;
    root->GetXmlText(xml);
    EXPECT_EQ(xml, "<r " + std::string(text.size() % 40 + 1, 'n') + "=\"" + escaped(text) +
                       "\"><t>" + escaped(text) + "</t></r>")
        << text.size();
  }
}

TEST(Writer, WritesEveryNodeKind) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<?xml version='1.0' encoding='UTF-8'?>\n<a/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"<a><![CDATA[x<y]]></a>", "<a><![CDATA[x<y]]></a>"},
      {"<a><!-- c --><?pi some data?></a>", "<a><!-- c --><?pi some data?></a>"},
      {"<a></a>", "<a/>"},
      {"<a b='1' c=\"2\" ></a >", "<a b=\"1\" c=\"2\"/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Markup(c.in), c.out) << c.in;
}

TEST(Writer, SplitsCDataAroundItsClosingSequence) {
  pugi::xml_document doc;
  doc.append_child("a").append_child(pugi::node_cdata).set_value("x]]>y");
  std::string xml = ChildrenMarkup(doc);
  EXPECT_EQ(xml, "<a><![CDATA[x]]]]><![CDATA[>y]]></a>");
  EXPECT_EQ(LoadHierStorageFromText(xml)->ReadText().ToString(), "x]] >y");
}

TEST(Writer, HandlesDeepDocumentsWithoutRecursion) {
  const int depth = 100000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  text += "x";
  for (int i = 0; i < depth; ++i) text += "</d>";
  Ref<IHierStorage> s = LoadHierStorageFromText(text);
  EXPECT_EQ(s->ReadText().ToString(), "x");
  std::string out;
  Query<IHierStorageRoot>(s)->GetXmlText(out);
  EXPECT_EQ(out, text);
}

TEST(ValueText, TypedValuesAsMarkupWritesThem) {
  EXPECT_EQ(ValueText(Variant()), "");
  EXPECT_EQ(ValueText(Variant::Null()), "{{null}}");
  EXPECT_EQ(ValueText(Variant(true)), "1");
  EXPECT_EQ(ValueText(Variant(false)), "0");
  EXPECT_EQ(ValueText(Variant(int16_t(-5))), "-5");
  EXPECT_EQ(ValueText(Variant(0.1)), "0.1");
  EXPECT_EQ(ValueText(Variant(u"\u00E9")), "\xC3\xA9");
  // 2001-02-03 04:05:06.789 (days since 1899-12-30); milliseconds are dropped.
  double days = 36925 + (4 * 3600 + 5 * 60 + 6.789) / 86400.0;
  EXPECT_EQ(ValueText(Variant(Variant::DateValue{days})), "2001-02-03T04-05-06");
  EXPECT_EQ(ValueText(Variant(Variant::DateValue{0})), "1899-12-30T00-00-00");
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo\xFF"), "Zm9v/w==");
}

}  // namespace
}  // namespace zk
