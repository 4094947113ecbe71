/*
 * Implements the evaluator's words and word lists: reading decimal constants, the routines that
 * compiled steps run, string comparisons, bracket analysis over runs of words, and case-folded
 * lookup in word tables. A compiled step calls its word's routine with the step itself. Value
 * words copy the number their first argument points at. String functions read the texts of the
 * argument words their bound copy holds. Bracket helpers work on TExprWordRange views, so
 * sub-expressions are scanned without copying words, and TExpressList searches binary with
 * CompareFolded, the same order its items are kept in.
 */
#include "functions/expr_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/param_text.h"

namespace zk {

namespace {

// Only A..Z are lowered, and all other bytes compare as unsigned values. When one text is a prefix
// of the other, the shorter sorts first: "Sin" against "sinh" gives -1. FindKey relies on this
// being the order the table was sorted in.
int CompareFolded(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

[[noreturn]] void ThrowNotAFloat(const std::string& text) {
  throw Exception("'" + text + "' is not a valid floating point value");
}

// A decimal number in single precision, read without the C locale. Values beyond the range of
// a single become infinities or zeros, as a conversion to single does.
float TextToSingle(const std::string& value_text, char decimal_separator) {
  std::string t = TrimBlanks(value_text);
  size_t i = 0;
  bool negative = false;
  // The sign is taken off here and put back at the end, because from_chars rejects a leading '+';
  // "-0" gives negative zero.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // Only digits, one separator and an exponent; from_chars would also take "inf" and "nan".
  if (i >= t.size() || !((t[i] >= '0' && t[i] <= '9') || t[i] == decimal_separator))
    ThrowNotAFloat(value_text);
  // With separator ',' the text "1,5" becomes "1.5" and reads as 1.5, while "1.5" throws, because
  // a point that is not the separator is refused.
  std::string digits = t.substr(i);
  for (char& c : digits) {
    if (c == decimal_separator)
      c = '.';
    else if (c == '.')
      ThrowNotAFloat(value_text);  // a point is only a separator when it is the separator
  }
  const char* b = digits.data();
  const char* e = b + digits.size();
  float v = 0;
  auto res = std::from_chars(b, e, v, std::chars_format::general);
  // The whole text must be consumed, so "1.5x" throws. Out-of-range is not treated as a failure
  // here; it is resolved below.
  if (res.ptr != e || (res.ec != std::errc() && res.ec != std::errc::result_out_of_range))
    ThrowNotAFloat(value_text);
  // "1e39" is beyond single range but fits a double, and the cast gives infinity; "1e-50" casts to
  // 0.
  if (res.ec == std::errc::result_out_of_range) {
    double d = 0;
    auto rd = std::from_chars(b, e, d, std::chars_format::general);
    if (rd.ec == std::errc()) {
      v = static_cast<float>(d);
    } else {
      // Beyond double too: the exponent's sign, or for a plain number whether its integer
      // part holds a non-zero digit, tells huge from tiny.
      size_t epos = digits.find_first_of("eE");
      // "1e400" counts as huge and gives infinity, "1e-400" counts as tiny and gives 0. With no
      // exponent, the leading digits decide, so a long "000.000…1" gives 0.
      bool huge;
      if (epos != std::string::npos)
        huge = !(epos + 1 < digits.size() && digits[epos + 1] == '-');
      else
        huge = digits.substr(0, digits.find('.')).find_first_not_of('0') != std::string::npos;
      v = huge ? std::numeric_limits<float>::infinity() : 0.0f;
    }
  }
  return negative ? -v : v;
}

// Byte-wise comparisons of texts for TLogicalStringOper.
float StrEqual(const std::string& l, const std::string& r) {
  // std::string compares bytes as unsigned, so "B" < "a" holds and case matters in every
  // comparison below.
  return l == r ? 1.0f : 0.0f;
}
float StrGreater(const std::string& l, const std::string& r) {
  return l > r ? 1.0f : 0.0f;
}
float StrLess(const std::string& l, const std::string& r) {
  return l < r ? 1.0f : 0.0f;
}
float StrGreaterEqual(const std::string& l, const std::string& r) {
  return l >= r ? 1.0f : 0.0f;
}
float StrLessEqual(const std::string& l, const std::string& r) {
  return l <= r ? 1.0f : 0.0f;
}
float StrNotEqual(const std::string& l, const std::string& r) {
  return l != r ? 1.0f : 0.0f;
}
// L equals one of the comma-separated items of R; items are not trimmed.
float StrIn(const std::string& l, const std::string& r) {
  // For r = "a,b,c" and l = "b" the result is 1, but r = "a, b" gives 0 because " b" keeps its
  // blank. An empty item, as in "a,", matches an empty l.
  std::string_view rest = r;
  for (;;) {
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return rest == l ? 1.0f : 0.0f;
    if (rest.substr(0, comma) == l) return 1.0f;
    rest.remove_prefix(comma + 1);
  }
}

// Op is matched as given, so only the lower-case spelling "in" is accepted.
TStringRoutine StringComparison(const std::string& op) {
  if (op == "=") return StrEqual;
  if (op == ">") return StrGreater;
  if (op == "<") return StrLess;
  if (op == ">=") return StrGreaterEqual;
  if (op == "<=") return StrLessEqual;
  if (op == "<>") return StrNotEqual;
  if (op == "in") return StrIn;
  throw EParserException(op + " is not a valid string operand");
}

// This runs inside the constructor's initializer list, so the exception leaves no half-built
// function behind.
int CheckedArgCount(int arg_count) {
  if (arg_count > kExprMaxArgs) throw EParserException("Too many arguments");
  return arg_count;
}

}  // namespace

// Args[0] must already point at the word's number: a constant's own value, or a variable's bound
// memory.
void ExprCopyRoutine(TExprStep* step) {
  step->Value = *step->Args[0];
}

void ExprStringFunctionRoutine(TExprStep* step) {
  // The step's word must be the bound copy, because the table's entry has no argument words.
  auto* f = static_cast<TSimpleStringFunction*>(step->Word);
  std::string left = f->LeftArg() ? f->LeftArg()->AsString() : std::string();
  std::string right = f->RightArg() ? f->RightArg()->AsString() : std::string();
  step->Value = f->StringRoutine()(left, right);
}

// For left "lo" and right "hello", find gives 3 and the result is 4.
float ExprStringPos(const std::string& left, const std::string& right) {
  if (left.empty()) return 0.0f;
  size_t p = right.find(left);
  return p == std::string::npos ? 0.0f : static_cast<float>(p + 1);
}

void ThrowListIndexError(int index) {
  throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

// --- Words ---------------------------------------------------------------------------------

TExprWord::TExprWord(const std::string& name, TExprRoutine routine)
    : name_(AsciiLower(name)), routine_(routine) {}

// An empty text gives NaN, which is how generated variables start out.
TFloatTypeConstant::TFloatTypeConstant(const std::string& name, const std::string& value_text,
                                       char decimal_separator)
    : TExprWord(name, &ExprCopyRoutine),
      value_(value_text.empty() ? std::numeric_limits<float>::quiet_NaN()
                                : TextToSingle(value_text, decimal_separator)) {}

TFloatTypeConstant::TFloatTypeConstant(const std::string& name, float value)
    : TExprWord(name, &ExprCopyRoutine), value_(value) {}

TConstant::TConstant(const std::string& name, const std::string& description, float value)
    : TFloatTypeConstant(name, value), description_(description) {}

TFloatTypeVariable::TFloatTypeVariable(const std::string& name, float* address)
    : TExprWord(name, &ExprCopyRoutine), address_(address) {}

namespace {
// Quotes come off only when both ends carry one, so a lone "'" stays as it is. The word's name
// keeps the quotes.
std::string StripQuotes(const std::string& token) {
  if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'')
    return token.substr(1, token.size() - 2);
  return token;
}
}  // namespace

TStringConstant::TStringConstant(const std::string& token)
    : TExprWord(token, &ExprCopyRoutine), text_(StripQuotes(token)) {}

TExprFunction::TExprFunction(const std::string& name, const std::string& description,
                             TExprRoutine routine, int arg_count)
    : TExprFunction(name, routine, arg_count, false, 0) {
  // This is set after delegating, because a delegating constructor cannot initialize further
  // members.
  description_ = description;
}

TExprFunction::TExprFunction(const std::string& name, TExprRoutine routine, int arg_count,
                             bool is_operator, int precedence)
    : TExprWord(name, routine),
      is_operator_(is_operator),
      precedence_(precedence),
      arg_count_(CheckedArgCount(arg_count)) {}

TSimpleStringFunction::TSimpleStringFunction(const std::string& name,
                                             const std::string& description,
                                             TStringRoutine string_routine, TExprWord* left_arg,
                                             TExprWord* right_arg)
    : TExprFunction(name, description, &ExprStringFunctionRoutine, 0),
      string_routine_(string_routine),
      left_arg_(left_arg),
      right_arg_(right_arg) {}

// A comparison of two string constants therefore cannot vary, and it can be folded.
bool TSimpleStringFunction::CanVary() const {
  return (left_arg_ && left_arg_->CanVary()) || (right_arg_ && right_arg_->CanVary());
}

TLogicalStringOper::TLogicalStringOper(const std::string& op, TExprWord* left_arg,
                                       TExprWord* right_arg)
    : TSimpleStringFunction(op, std::string(), StringComparison(op), left_arg, right_arg) {}

// --- Lists ---------------------------------------------------------------------------------

void TExprCollection::CheckBrackets() const {
  // Only the net count is checked; bracket words are recognised by their result type, not by their
  // names.
  int depth = 0;
  for (TExprWord* w : *this) {
    if (w->GetResultType() == TExprResultType::LeftBracket)
      ++depth;
    else if (w->GetResultType() == TExprResultType::RightBracket)
      --depth;
  }
  if (depth != 0) throw EParserException("Unequal brackets");
}

void TExprCollection::StripOuterBrackets() {
  // The first call throws the list index error for an empty list. The tail is deleted before the
  // head so that the head indices stay valid. "()" loses its only pair, and the second check then
  // throws on the emptied list.
  Item(0);  // an empty list has no first word
  const int pairs = Range().OuterBracketPairs();
  DeleteRange(Count() - pairs, pairs);
  DeleteRange(0, pairs);
  if (pairs) Item(0);  // the test repeats on what is left
}

int TExprCollection::NextOperatorIndex(int start) const {
  return Range().NextOperatorIndex(start);
}

// Stripping a pair and looking again is the same as asking, layer by layer from the outside,
// whether the bracket opened at position k closes at position count - 1 - k; matching all
// brackets once keeps this linear.
int TExprWordRange::OuterBracketPairs() const {
  // Right brackets with no opener are ignored, and openers that never close keep -1. For
  // "((a+b))", closer[0] is 6 and closer[1] is 5, so the loop below counts 2. For "(a)+(b)",
  // closer[0] is 2, not 6, so the result is 0.
  if (count < 2 || words[0]->GetResultType() != TExprResultType::LeftBracket) return 0;
  std::vector<int> closer(static_cast<size_t>(count), -1), open;
  for (int i = 0; i < count; ++i) {
    TExprResultType t = words[i]->GetResultType();
    if (t == TExprResultType::LeftBracket) {
      open.push_back(i);
    } else if (t == TExprResultType::RightBracket && !open.empty()) {
      closer[static_cast<size_t>(open.back())] = i;
      open.pop_back();
    }
  }
  int pairs = 0;
  // The first condition keeps each opener before its closer, so the layers cannot cross in the
  // middle.
  while (pairs < count - 1 - pairs &&
         words[pairs]->GetResultType() == TExprResultType::LeftBracket &&
         closer[static_cast<size_t>(pairs)] == count - 1 - pairs)
    ++pairs;
  return pairs;
}

int TExprWordRange::NextOperatorIndex(int start) const {
  int depth = 0;
  for (int i = start; i < count; ++i) {
    TExprWord* w = words[i];
    // The test comes before the depth update, and brackets take no arguments. In "(a+b)*c" the '+'
    // is passed over at depth 1, and '*' at index 5 is returned. Named functions have arguments
    // too, so they are found as well.
    if (depth < 1 && w->GetArgCount() > 0) return i;
    if (w->GetResultType() == TExprResultType::LeftBracket)
      ++depth;
    else if (w->GetResultType() == TExprResultType::RightBracket)
      --depth;
  }
  return count;
}

int TExpressList::CompareKeys(const std::string_view& a, const std::string_view& b) const {
  return CompareFolded(a, b);
}

// Duplicates are not allowed in word tables, so the index FindKey gives on a match is that word.
TExprWord* TExpressList::Find(std::string_view name) const {
  int index;
  return FindKey(name, index) ? Item(index) : nullptr;
}

}  // namespace zk
