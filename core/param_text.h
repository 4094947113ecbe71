#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zk {

// Parameter texts: "name=value" items separated by a character, where a brace group keeps
// separators inside it from cutting the item.

using TOneArrayOfString = std::vector<std::string>;
using TTwoArrayOfString = std::vector<std::pair<std::string, std::string>>;

// 1-based positions. The first position at which the brace depth, counted from Start, returns
// to zero; 0 when it never does or Start lies past the end.
size_t FindMatchingBrace(const std::string& text, size_t start);

// Splits an item list; empty items are dropped. Items is left untouched when the count is 0.
int SplitParamList(const std::string& text, TOneArrayOfString& items, char separator);

// Splits a pair list: items cut at the first name/value separator; the name loses blanks at
// its end, the value at its start and one outer pair of braces. Items without the separator
// are skipped.
int SplitParamPairs(const std::string& text, TTwoArrayOfString& pairs, char pair_separator = '\\',
                    char name_value_separator = '=');

// Value of the first pair whose name equals Name without regard to letter case.
bool GetParamValue(const std::string& text, const std::string& name, char pair_separator,
                   char name_value_separator, std::string& value);

// True when Text holds no item; such a text is cleared.
bool IsParamListEmpty(std::string& text, char separator);

// Blanks and control characters (codes 0..32) removed at both ends / at one end.
std::string TrimBlanks(const std::string& s);
std::string TrimBlanksLeft(const std::string& s);
std::string TrimBlanksRight(const std::string& s);

// ASCII-only case folding, as keys and names compare.
std::string AsciiUpper(std::string s);
std::string AsciiLower(std::string s);
bool SameTextAscii(const std::string& a, const std::string& b);

}  // namespace zk
