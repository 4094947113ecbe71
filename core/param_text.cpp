/*
 * Text helpers for parameter strings: trimming of blanks and control characters, ASCII case
 * folding, and splitting. SplitParamList cuts at a separator but skips over a brace group that
 * opens before it, found with FindMatchingBrace on 1-based positions. SplitParamPairs,
 * GetParamValue and IsParamListEmpty all build on that split.
 */
#include "core/param_text.h"

namespace zk {

namespace {

bool IsBlank(char c) {
  // The cast keeps bytes 128..255 from counting as blank, as they would if a signed char were
  // compared while negative.
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string TrimBlanksLeft(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.substr(b);
}

std::string TrimBlanksRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

std::string TrimBlanks(const std::string& s) {
  return TrimBlanksLeft(TrimBlanksRight(s));
}

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

size_t FindMatchingBrace(const std::string& text, size_t start) {
  if (start < 1 || start > text.size()) return 0;
  int depth = 0;
  for (size_t i = start; i <= text.size(); ++i) {
    char c = text[i - 1];
    if (c == '{')
      ++depth;
    else if (c == '}')
      --depth;
    // Depth is tested after every character, the first one included, so a Start that is not on '{'
    // returns Start itself. For "a{b}c" and Start 2, depth goes 1, 1, 0 and 4 is returned.
    if (depth == 0) return i;
  }
  return 0;
}

int SplitParamList(const std::string& text, TOneArrayOfString& items, char separator) {
  std::string rest = TrimBlanks(text);
  TOneArrayOfString found;
  for (;;) {
    // Positions are 1-based, 0 meaning "none", as in the grammar.
    size_t s = rest.find(separator);
    s = (s == std::string::npos) ? 0 : s + 1;
    size_t b = rest.find('{');
    b = (b == std::string::npos) ? 0 : b + 1;
    // Only a brace before the first separator is honoured. With no separator, s is 0, this test
    // fails, and the whole rest becomes the last item.
    if (b > 0 && b < s) {
      size_t m = FindMatchingBrace(rest, b);
      if (m > 0) {
        // Index m, 0-based, is the character after the closing brace. For "a{x,y},b" with ',': s
        // is 5, b is 2, m is 6, and the next ',' is at index 6, so s becomes 7 and the item is
        // "a{x,y}". An unbalanced brace leaves s at the first separator.
        size_t next = rest.find(separator, m);  // first separator after position m
        s = (next == std::string::npos) ? 0 : next + 1;
      }
    }
    std::string item;
    if (s == 0) {
      item = std::move(rest);
      rest.clear();
    } else {
      item = rest.substr(0, s - 1);
      rest = rest.substr(s);
    }
    // Items are not trimmed one by one, so "a , b" gives "a " and " b". Only empty items, such as
    // the one between two adjacent separators, are dropped.
    if (!item.empty()) found.push_back(std::move(item));
    if (s == 0) break;
  }
  int count = static_cast<int>(found.size());
  if (count > 0) items = std::move(found);
  return count;
}

int SplitParamPairs(const std::string& text, TTwoArrayOfString& pairs, char pair_separator,
                    char name_value_separator) {
  TOneArrayOfString items;
  int n = SplitParamList(text, items, pair_separator);
  pairs.clear();
  for (int i = 0; i < n; ++i) {
    const std::string& item = items[i];
    size_t eq = item.find(name_value_separator);
    if (eq == std::string::npos) continue;
    std::string name = TrimBlanksRight(item.substr(0, eq));
    std::string value = TrimBlanksLeft(item.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
      value = value.substr(1, value.size() - 2);
    pairs.emplace_back(std::move(name), std::move(value));
  }
  return static_cast<int>(pairs.size());
}

bool GetParamValue(const std::string& text, const std::string& name, char pair_separator,
                   char name_value_separator, std::string& value) {
  TTwoArrayOfString pairs;
  SplitParamPairs(text, pairs, pair_separator, name_value_separator);
  std::string key = AsciiUpper(name);
  for (auto& [n, v] : pairs) {
    if (AsciiUpper(n) == key) {
      value = v;
      return true;
    }
  }
  value.clear();
  return false;
}

bool IsParamListEmpty(std::string& text, char separator) {
  if (text.empty()) return true;
  TOneArrayOfString items;
  if (SplitParamList(text, items, separator) == 0) {
    text.clear();
    return true;
  }
  return false;
}

}  // namespace zk
