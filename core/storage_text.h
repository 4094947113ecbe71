#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "core/variant.h"

namespace zk {

// The text form of storage files: how bytes become a document (the encoding rule), what the
// parser keeps, and how a document is written back, byte for byte.
//
// Inside a document, texts are held as UTF-8 made by Utf8EncodeText from the document's 16-bit
// units (so a surrogate half is three bytes of its own); numeric character references above
// U+FFFF are held as four-byte UTF-8.

// Each 16-bit unit separately: below 0x80 one byte, below 0x800 two, otherwise three bytes.
std::string Utf8EncodeText(std::u16string_view wide);
// The text up to its first zero byte, one 16-bit unit per sequence of one, two or three bytes;
// any lead byte from 0xE0 up starts a three-byte sequence. A continuation byte that is not
// 10xxxxxx, or a sequence cut off by the end, makes the whole result empty.
std::u16string Utf8DecodeText(std::string_view text);
// One byte per character; a character above 255 becomes "?".
std::string WideStringToAnsi(std::u16string_view wide);
// One character per byte (ISO 8859-1).
std::u16string AnsiToWideString(std::string_view text);

// A text from the program (UTF-8) as the document holds it: decoded by Utf8DecodeText and
// encoded again, so malformed text and four-byte sequences give the empty text.
std::string ProgramTextToDocument(std::string_view text);
// A name from the program (one byte per character) as the document holds it, and back.
std::string NameToDocument(std::string_view name);
std::string NameFromDocument(std::string_view name);
// A text held by the document as 16-bit units.
std::u16string DocumentTextToWide(std::string_view text);

// Reads an 8-bit text into Doc (replacing its content) by the encoding rule: the text ends at
// its first zero byte; a declaration whose "encoding" is not "utf-8" makes it ISO 8859-1,
// otherwise it is UTF-8; a text beginning with the binary signature is read as binary XML.
// Throws Exception with the parser's message when it is not well formed.
void LoadXmlAutoEncoding(pugi::xml_document& doc, std::string_view input);
// The first step of the encoding rule alone: the input up to its first zero byte, decoded as
// ISO 8859-1 or UTF-8 as its declaration says.
std::u16string DecodeByDeclaration(std::string_view input);
// Reads decoded text into Doc: binary XML when its first 14 characters are the signature,
// markup otherwise.
void LoadXmlFromWide(pugi::xml_document& doc, std::u16string_view text);
// Parses markup held as document text (UTF-8). Entity references other than the five
// predefined ones and numeric ones are errors; text made only of characters up to U+0020 is
// dropped; other text is kept whole.
void ParseXmlMarkup(pugi::xml_document& doc, std::string_view text);

// The ways reading looks at a text 64 bytes at a time: "plain", then the vector ones this
// processor runs, the widest last (the default). Tests read with each; a name not among them
// restores the default.
std::vector<std::string> TextBlockScanners();
void SelectTextBlockScanner(std::string_view name);

// The element's own text, set by WriteText, is held as a processing instruction without a
// target, the element's first child; the parser never makes one. Such nodes, and the holder
// of detached nodes at the top of a document, are no child nodes for anyone outside.
bool IsOwnTextNode(const pugi::xml_node& node);
bool IsHiddenNode(const pugi::xml_node& node);
// Name of the top-level element that keeps removed nodes alive while storages hold them.
extern const char kDetachedHolderName[];
// The first / next child that is not hidden.
pugi::xml_node FirstChildNode(const pugi::xml_node& parent);
pugi::xml_node NextChildNode(const pugi::xml_node& node);
bool HasChildNodes(const pugi::xml_node& parent);
// The element's own text ("" when it has none).
std::string OwnText(const pugi::xml_node& element);

// Writes markup: no declaration unless the document holds one, no indentation, attributes in
// double quotes, exactly four escapes (&quot; &amp; &lt; &gt;), "<a/>" for an element with
// neither child nodes nor own text, CDATA split where its text holds "]]>".
void AppendNodeMarkup(std::string& out, const pugi::xml_node& node);
// The child nodes' markup, concatenated (for a document: the whole document).
void AppendChildrenMarkup(std::string& out, const pugi::xml_node& parent);
std::string NodeMarkup(const pugi::xml_node& node);
std::string ChildrenMarkup(const pugi::xml_node& parent);
// A whole document as the storage saves it (UTF-8): its markup, with the "encoding" of a
// declaration that named another character set written as "UTF-8".
std::string DocumentMarkupUtf8(const pugi::xml_node& doc);
// Text with the four escapes applied.
void AppendEscaped(std::string& out, std::string_view text);

// The text that stands for a typed value in markup: "{{null}}", decimal integers, floats with
// up to 15 significant digits, "0"/"1" for Booleans, dates as "YYYY-MM-DDTHH-MM-SS", texts as
// they are (wide text UTF-8 encoded as the document holds it).
std::string ValueText(const Variant& value);
// Standard Base64 with "=" padding, on one line.
std::string Base64Encode(std::string_view bytes);

}  // namespace zk
