#include "core/xml_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/param_text.h"

namespace zk {

const char kDetachedHolderName[] =
    "\x01"
    "detached";

// --- UTF-8 and one-byte texts ---

std::string Utf8EncodeText(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (char16_t c : wide) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8DecodeText(std::string_view text) {
  size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      continue;
    }
    // The bits below the top one decide the length, so a lead byte from 0xE0 up (and the
    // stray continuation bytes 0xA0..0xBF) take three bytes, the rest two.
    c &= 0x3F;
    if (c & 0x20) {
      if (i >= n) return {};
      unsigned t = static_cast<unsigned char>(text[i++]);
      if ((t & 0xC0) != 0x80) return {};
      c = (c << 6) | (t & 0x3F);
    }
    if (i >= n) return {};
    unsigned t = static_cast<unsigned char>(text[i++]);
    if ((t & 0xC0) != 0x80) return {};
    out += static_cast<char16_t>(((c << 6) | (t & 0x3F)) & 0xFFFF);
  }
  return out;
}

std::string WideStringToAnsi(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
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
  if (IsAscii(text) && text.find('\0') == std::string_view::npos) return std::string(text);
  return Utf8EncodeText(Utf8DecodeText(text));
}

std::string NameToDocument(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  return Utf8EncodeText(AnsiToWideString(name));
}

std::string NameFromDocument(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  return WideStringToAnsi(DocumentTextToWide(name));
}

std::u16string DocumentTextToWide(std::string_view text) {
  // Document texts are well formed, apart from numeric references above U+FFFF, which the
  // parser writes as four-byte sequences; those become surrogate pairs. A stray byte is taken
  // as one character.
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  auto cont = [&](size_t k) {
    return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
  };
  while (i < n) {
    unsigned c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0 && c < 0xF8 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      uint32_t cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) |
                    ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        out += u'?';
      }
      i += 4;
    } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
      out += static_cast<char16_t>(((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) |
                                   (text[i + 2] & 0x3Fu));
      i += 3;
    } else if (c >= 0xC0 && c < 0xE0 && cont(i + 1)) {
      out += static_cast<char16_t>(((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu));
      i += 2;
    } else {
      out += static_cast<char16_t>(c);
      i += 1;
    }
  }
  return out;
}

// --- The node model ---

bool IsOwnTextNode(const pugi::xml_node& node) {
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
  return first && IsOwnTextNode(first) ? first.value() : "";
}

// --- Typed values ---

namespace {

// Year, month, day, hour, minute, second of an OLE date, milliseconds dropped.
bool DecodeOleDate(double days, int parts[6]) {
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return false;
  double whole = std::trunc(days);
  int64_t ms = std::llround(std::fabs(days - whole) * 86400000.0);
  if (ms >= 86400000) ms = 86399999;
  int64_t serial = static_cast<int64_t>(whole) + 693594;  // days since 0000-12-31
  if (serial <= 0) {
    parts[0] = parts[1] = parts[2] = 0;
  } else {
    // Civil date from days since 1970-01-01.
    int64_t z = static_cast<int64_t>(whole) - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    parts[0] = static_cast<int>(y);
    parts[1] = static_cast<int>(m);
    parts[2] = static_cast<int>(d);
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
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace zk
