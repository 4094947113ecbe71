/*
 * Builds two parsers on the standard expression parser. One swaps operator spellings between a
 * word set such as ":=", "<>", "and" and "mod" and a C-like set such as "=", "!=", "&&" and "%".
 * The other groups compiled lines into named formulas and adds the control words stop, goto,
 * ifgoto and display. Both build their base with NoVocabulary and fill the word table themselves
 * through DefineFunctions, which loads the standard vocabulary first. A formula keeps numeric text
 * entries that point into the base parser's expression list.
 */
#include "functions/expr_variants.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/param_text.h"
#include "functions/expr_builtins.h"

namespace zk {

namespace {

// Operators are built with a precedence and no description, while Function words carry a
// description, which ListWords and GetWordDescription rely on.
std::unique_ptr<TExprWord> Operator(const char* name, TExprRoutine routine, int args,
                                    int precedence) {
  return std::make_unique<TExprFunction>(name, routine, args, true, precedence);
}
std::unique_ptr<TExprWord> BooleanOperator(const char* name, TExprRoutine routine, int args,
                                           int precedence) {
  return std::make_unique<TBooleanFunction>(name, routine, args, true, precedence);
}
std::unique_ptr<TExprWord> Function(const char* name, const char* description, TExprRoutine routine,
                                    int args) {
  return std::make_unique<TExprFunction>(name, description, routine, args);
}

void Stop(TExprStep* s) {
  s->Value = 999999.0f;
}
void Goto(TExprStep* s) {
  float x = *s->Args[0];
  // NaN and magnitudes of 2^63 or more pass through unchanged, because only smaller values fit the
  // 64-bit integer conversion.
  s->Value = std::fabs(x) < 9.2233720368547758e18f ? static_cast<float>(ExprTruncToInt64(x)) : x;
}
// For a NaN condition the step keeps the value it had.
void IfGoto(TExprStep* s) {
  // The sign picks the branch: x = -0.5 answers Args[1], x = 0 answers Args[2] and x = 2 answers
  // Args[3].
  float x = *s->Args[0];
  if (x < 0)
    s->Value = *s->Args[1];
  else if (x == 0)
    s->Value = *s->Args[2];
  else if (x > 0)
    s->Value = *s->Args[3];
}
void Display(TExprStep* s) {
  char buf[32];
  // to_chars without a format gives the shortest text that reads back to the same float, so 0.1f
  // appears as "0.1".
  auto res = std::to_chars(buf, buf + sizeof buf, *s->Args[0]);
  DisplayText() += "  " + std::string(buf, res.ptr);
  s->Value = 0.0f;
}

bool StartsWith(const std::string& s, const char* prefix) {
  // rfind starting at position 0 can only match there, so this is a prefix test.
  return s.rfind(prefix, 0) == 0;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(i, end - i));
    i = end;
    // A CRLF pair counts as one break, and a trailing break adds no empty line; "a\r\n\nb" gives
    // "a", "", "b".
    if (i < text.size()) i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
  }
  return lines;
}

}  // namespace

std::string& DisplayText() {
  // One buffer is shared by every parser and every display step, and nothing here clears it.
  static std::string text;
  return text;
}

// --- TCStyleParser -------------------------------------------------------------------------

TCStyleParser::TCStyleParser() : TExpressionParser(NoVocabulary{}) {
  // A virtual call inside the constructor resolves to this class's DefineFunctions, so the table
  // gets the standard words and then the C spellings.
  DefineFunctions();
}

void TCStyleParser::DefineFunctions() {
  TExpressionParser::DefineFunctions();
  DefineCStyleWords(true);
}

// Each new name is free when it is inserted: an earlier replacement of the same list has
// removed the word that had it.
void TCStyleParser::DefineCStyleWords(bool to_c_style) {
  c_style_ = to_c_style;
  if (to_c_style) {
    ReplaceWord("!", Function("fact", "factorial", ExprFactorial, 1));
    ReplaceWord("div", Function("div", "integer division", ExprIntegerDivision, 2));
    ReplaceWord("%", Function("perc", "percentage", ExprPercentage, 1));
    // "%" is free only because the previous line renamed it to "perc"; with the two lines swapped,
    // "%" would still be taken and the new word would not be inserted.
    ReplaceWord("mod", Operator("%", ExprRemainder, 2, 30));
    ReplaceWord("or", BooleanOperator("||", ExprBitwiseOr, 2, 70));
    ReplaceWord("and", BooleanOperator("&&", ExprBitwiseAnd, 2, 70));
    ReplaceWord("=", BooleanOperator("==", ExprEqual, 2, 50));
    ReplaceWord(":=", Operator("=", ExprAssign, 2, 200));
    ReplaceWord("<>", BooleanOperator("!=", ExprNotEqual, 2, 50));
    ReplaceWord("not", BooleanOperator("!", ExprNot, 1, 60));
  } else {
    // "!" must be freed first so that the next line can give that name to the factorial operator.
    ReplaceWord("!", BooleanOperator("not", ExprNot, 1, 60));
    ReplaceWord("fact", Operator("!", ExprFactorial, 1, 10));
    ReplaceWord("div", Operator("div", ExprIntegerDivision, 2, 30));
    ReplaceWord("%", Operator("mod", ExprRemainder, 2, 30));
    ReplaceWord("perc", Operator("%", ExprPercentage, 1, 10));
    ReplaceWord("||", BooleanOperator("or", ExprBitwiseOr, 2, 70));
    ReplaceWord("&&", BooleanOperator("and", ExprBitwiseAnd, 2, 70));
    ReplaceWord("=", Operator(":=", ExprAssign, 2, 200));
    ReplaceWord("==", BooleanOperator("=", ExprEqual, 2, 50));
    ReplaceWord("!=", BooleanOperator("<>", ExprNotEqual, 2, 50));
  }
}

// --- TFormulaParser ------------------------------------------------------------------------

TFormulaParser::TFormulaParser() : TExpressionParser(NoVocabulary{}) {
  DefineFunctions();
  // "#" reads line_value_, which RunFormula resets to 0 before each run.
  DefineVariable("#", &line_value_);
}

void TFormulaParser::DefineFunctions() {
  TExpressionParser::DefineFunctions();
  for (auto* word : {Function("stop", "stop execution formula", Stop, 0).release(),
                     Function("goto", "goto line number", Goto, 1).release(),
                     Function("ifgoto", "conditional goto", IfGoto, 4).release(),
                     Function("display", "display result", Display, 1).release()}) {
    // The word is deleted here whenever InsertSorted declines it, for example because of a
    // duplicate name.
    if (!Words().InsertSorted(word)) delete word;
  }
}

int TFormulaParser::AddFormula(const std::string& name, const std::string& text) {
  int existing = IndexOfFormula(name);
  // Only the old entry list goes; the expressions it pointed to stay in the base list.
  if (existing >= 0) formulas_.erase(formulas_.begin() + existing);
  temp_lines_ = SplitLines(text);
  std::vector<std::string> entries;
  for (const std::string& raw : temp_lines_) {
    std::string line = TrimBlanks(raw);
    if (line.empty() || StartsWith(line, "//")) continue;
    int k = AddExpression(line);
    if (k < 0) break;
    const std::string expression = GetExpression(k);
    const bool control = StartsWith(expression, "goto(") || StartsWith(expression, "ifgoto(") ||
                         StartsWith(expression, "display(") || StartsWith(expression, "stop");
    // Entries are 1-based so that the sign can mark control lines; a goto line compiled at index 4
    // is stored as "-5", and an ordinary line at 4 as "5".
    entries.push_back(std::to_string(control ? -(k + 1) : k + 1));
  }
  if (entries.empty()) return -1;
  formulas_.emplace_back(name, std::move(entries));
  return FormulaCount() - 1;
}

float TFormulaParser::ExecuteFormula(const std::string& name) {
  int index = IndexOfFormula(name);
  return index < 0 ? 0.0f : RunFormula(index);
}

float TFormulaParser::RunFormula(int index) {
  (void)index;  // every line of every formula runs
  line_value_ = 0.0f;
  return EvaluateAll();
}

int TFormulaParser::IndexOfFormula(const std::string& name) const {
  for (size_t i = 0; i < formulas_.size(); ++i)
    if (SameTextAscii(formulas_[i].first, name)) return static_cast<int>(i);
  return -1;
}

std::string TFormulaParser::FormulaName(int index) const {
  // An out-of-range index answers an empty name here, while FormulaLines throws for one.
  if (index < 0 || index >= FormulaCount()) return {};
  return formulas_[static_cast<size_t>(index)].first;
}

const std::vector<std::string>& TFormulaParser::FormulaLines(int index) const {
  if (index < 0 || index >= FormulaCount()) ThrowListIndexError(index);
  return formulas_[static_cast<size_t>(index)].second;
}

std::string TFormulaParser::GetFormulaText(const std::string& name) {
  temp_lines_.clear();
  int index = IndexOfFormula(name);
  if (index >= 0)
    for (const std::string& entry : formulas_[static_cast<size_t>(index)].second)
      temp_lines_.push_back(GetExpression(std::abs(std::stoi(entry)) - 1));
  std::string text;
  for (const std::string& line : temp_lines_) text += line + "\n";
  return text;
}

}  // namespace zk
