/*
 * Holds the text conversions shared by stored documents, and the pugixml node helpers built on
 * them. Program texts and names pass through the UTF-8 codec with the rule each direction needs.
 * Child iteration skips the own-text instruction and the top-level detached holder, so callers see
 * only real children. ValueText turns a Variant into its markup text, using DecodeOleDate to split
 * Dates.
 */
#include "core/xml_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/param_text.h"
#include "core/utf8.h"

namespace zk {

// The name is split into two literals because in "\x01detached" the following hex letters would be
// read into the escape.
const char kDetachedHolderName[] =
    "\x01"
    "detached";

// --- UTF-8 and one-byte texts ---

std::string Utf8EncodeText(std::u16string_view wide) {
  return EncodeUtf8(wide, TUtf16Pairs::EachUnit);
}

std::u16string Utf8DecodeText(std::string_view text) {
  return DecodeUtf8(text, TUtf8BadSequence::EmptyResult);
}

std::string WideStringToAnsi(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  // Units above 0xFF cannot fit in one byte and become "?", and so do surrogate halves.
  for (char16_t c : wide) out += c > 0xFF ? '?' : static_cast<char>(c);
  return out;
}

std::u16string AnsiToWideString(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string ProgramTextToDocument(std::string_view text) {
  // ASCII text without zero bytes comes through the decode and re-encode unchanged, so the round
  // trip is skipped. A zero byte must still go through it, because decoding stops there.
  if (IsAscii(text) && text.find('\0') == std::string_view::npos) return std::string(text);
  return Utf8EncodeText(Utf8DecodeText(text));
}

std::string NameToDocument(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  // Each byte is read as its Latin-1 character: the byte 0xE9 becomes U+00E9 and is written as C3
  // A9.
  return Utf8EncodeText(AnsiToWideString(name));
}

std::string NameFromDocument(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  // C3 A9 decodes to U+00E9 and goes back to the byte 0xE9.
  return WideStringToAnsi(DocumentTextToWide(name));
}

std::u16string DocumentTextToWide(std::string_view text) {
  // Document texts are well formed, apart from numeric references above U+FFFF, which the
  // parser writes as four-byte sequences; those become surrogate pairs. A stray byte is taken
  // as one character.
  return DecodeUtf8(text, TUtf8BadSequence::KeepByte);
}

// --- The node model ---

bool IsOwnTextNode(const pugi::xml_node& node) {
  // A processing instruction with an empty name marks the element's own text.
  return node.type() == pugi::node_pi && *node.name() == '\0';
}

bool IsHiddenNode(const pugi::xml_node& node) {
  if (IsOwnTextNode(node)) return true;
  return node.type() == pugi::node_element && node.parent().type() == pugi::node_document &&
         std::string_view(node.name()) == kDetachedHolderName;
}

pugi::xml_node FirstChildNode(const pugi::xml_node& parent) {
  pugi::xml_node child = parent.first_child();
  while (child && IsHiddenNode(child)) child = child.next_sibling();
  return child;
}

pugi::xml_node NextChildNode(const pugi::xml_node& node) {
  pugi::xml_node child = node.next_sibling();
  while (child && IsHiddenNode(child)) child = child.next_sibling();
  return child;
}

bool HasChildNodes(const pugi::xml_node& parent) {
  return bool(FirstChildNode(parent));
}

std::string OwnText(const pugi::xml_node& element) {
  pugi::xml_node first = element.first_child();
  // Only a first child counts; an own-text node anywhere else is not read here.
  return first && IsOwnTextNode(first) ? first.value() : "";
}

// --- Typed values ---

namespace {

// Year, month, day, hour, minute, second of an OLE date, milliseconds dropped.
bool DecodeOleDate(double days, int parts[6]) {
  // For values that are not finite or lie beyond ±3e6 days, the caller writes the plain number
  // instead.
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return false;
  // trunc is used with the fraction's magnitude: -1.25 gives day -1 at 06:00.
  double whole = std::trunc(days);
  int64_t ms = std::llround(std::fabs(days - whole) * 86400000.0);
  // Rounding to milliseconds could reach a full day; the cap keeps the time at 23:59:59 instead of
  // rolling over.
  if (ms >= 86400000) ms = 86399999;
  int64_t serial = static_cast<int64_t>(whole) + 693594;  // days since 0000-12-31
  // Days at or before day 0 of this serial count get year, month and day 0, but the time is still
  // written.
  if (serial <= 0) {
    parts[0] = parts[1] = parts[2] = 0;
  } else {
    const TCivilDate date = CivilDateOfDay(static_cast<int64_t>(whole) - kDateDaysBefore1970);
    parts[0] = static_cast<int>(date.Year);
    parts[1] = static_cast<int>(date.Month);
    parts[2] = static_cast<int>(date.Day);
  }
  int64_t secs = ms / 1000;
  parts[3] = static_cast<int>(secs / 3600);
  parts[4] = static_cast<int>(secs / 60 % 60);
  parts[5] = static_cast<int>(secs % 60);
  return true;
}

}  // namespace

std::string ValueText(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
      return {};
    case VarType::Null:
      return "{{null}}";
    case VarType::Bool:
      // Booleans are written as "1" or "0" here, unlike ToString's "True" and "False".
      return value.ToBool() ? "1" : "0";
    case VarType::Double:
      return FormatFloat15(value.ToDouble());
    case VarType::WString:
      return Utf8EncodeText(value.ToWString());
    case VarType::Date: {
      int p[6];
      double days = value.ToDouble();
      if (!DecodeOleDate(days, p)) return FormatFloat15(days);
      char buf[80];
      std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d-%.2d-%.2d", p[0], p[1], p[2], p[3], p[4],
                    p[5]);
      return buf;
    }
    default:
      return value.ToString();
  }
}

std::string Base64Encode(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits per started group of three bytes, so 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    // One trailing byte gives two digits and "==", two trailing bytes give three digits and "=";
    // "Ma" becomes "TWE=".
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace zk
