#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"

namespace zk {

// The text form of storage files: how bytes become a document (the encoding rule), what the
// parser keeps, and how a document is written back, byte for byte. The texts inside a document
// and its node model are in core/xml_text.h.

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
// Loads a document from the stream's position: binary when more than 14 bytes remain and the
// first 14 are the signature; otherwise the stream goes back and its bytes are parsed as
// markup (by the encoding rule's choice of character set). Throws Exception on a failure.
void LoadXmlDocumentFromStream(pugi::xml_document& doc, TStream& stream);
// Parses markup held as document text (UTF-8). Entity references other than the five
// predefined ones and numeric ones are errors; text made only of characters up to U+0020 is
// dropped; other text is kept whole.
void ParseXmlMarkup(pugi::xml_document& doc, std::string_view text);

// The ways reading looks at a text 64 bytes at a time: "plain", then the vector ones this
// processor runs, the widest last (the default). Tests read with each; a name not among them
// restores the default.
std::vector<std::string> TextBlockScanners();
void SelectTextBlockScanner(std::string_view name);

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
void AppendDocumentMarkupUtf8(std::string& out, const pugi::xml_node& doc);
// Text with the four escapes applied.
void AppendEscaped(std::string& out, std::string_view text);

}  // namespace zk
