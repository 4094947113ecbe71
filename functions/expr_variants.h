#pragma once

// Two variants of the expression parser: one whose operators take C-like spellings, and one
// that keeps named multi-line formulas.

#include <string>
#include <utility>
#include <vector>

#include "functions/expr_parser.h"

namespace zk {

// Spellings: "==" equality, "=" assignment, "!=" inequality, "!" negation, "&&", "||", "%"
// remainder, and the functions "fact", "perc" and "div".
class TCStyleParser : public TExpressionParser {
 public:
  TCStyleParser();

  // The standard vocabulary, then the C-like spellings.
  void DefineFunctions() override;
  // Switches between the C-like spellings (true) and the standard ones (false) by replacing
  // ten words in the table and in every compiled expression.
  void DefineCStyleWords(bool to_c_style);
  bool CStyle() const noexcept { return c_style_; }

 private:
  bool c_style_ = false;
};

// Named formulas of several lines each; the variable "#" is bound to LineValue.
class TFormulaParser : public TExpressionParser {
 public:
  TFormulaParser();

  // The standard vocabulary plus "stop", "goto", "ifgoto" and "display".
  void DefineFunctions() override;

  // Compiles the lines of Text (blank lines and "//" lines skipped) as the formula Name,
  // replacing a formula of that name. Answers its index, or -1 when no line was compiled.
  int AddFormula(const std::string& name, const std::string& text);
  // 0 when no formula has that name; else RunFormula of its index.
  float ExecuteFormula(const std::string& name);
  // Sets LineValue to 0 and evaluates every compiled expression of the parser in order (the
  // lines of all formulas); answers the last value, 0 when there is none.
  float RunFormula(int index);
  // -1 when there is none (names compare without regard to case).
  int IndexOfFormula(const std::string& name) const;
  // Empty for an index outside the list.
  std::string FormulaName(int index) const;
  // The lines of the formula, each followed by a line break; empty for an unknown name.
  std::string GetFormulaText(const std::string& name);

  float LineValue() const noexcept { return line_value_; }
  int FormulaCount() const noexcept { return static_cast<int>(formulas_.size()); }
  // The entries of a formula: the text of each line's expression index plus 1, negated for a
  // control line ("goto(", "ifgoto(", "display(", "stop").
  const std::vector<std::string>& FormulaLines(int index) const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> formulas_;
  std::vector<std::string> temp_lines_;
  float line_value_ = 0.0f;
};

// What "display" has shown, process-wide: two blanks and the number for each call.
std::string& DisplayText();

}  // namespace zk
