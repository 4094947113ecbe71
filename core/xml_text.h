#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "core/variant.h"

namespace zk {

// The texts of stored documents, which reading, writing and the binary form share: how a
// document holds its texts and names, the node model (own text, hidden nodes) and the text of a
// typed value.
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

// The text that stands for a typed value in markup: "{{null}}", decimal integers, floats with
// up to 15 significant digits, "0"/"1" for Booleans, dates as "YYYY-MM-DDTHH-MM-SS", texts as
// they are (wide text UTF-8 encoded as the document holds it).
std::string ValueText(const Variant& value);
// Standard Base64 with "=" padding, on one line.
std::string Base64Encode(std::string_view bytes);

}  // namespace zk
