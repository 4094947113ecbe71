#pragma once

// The expression parser: compiles formula texts (one expression per text, such as
// "x := a + b*sin(t)") into flat chains of steps over single-precision numbers and runs them.
// Names are bound to the caller's floats; a compiled chain reads and writes them directly.

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "functions/expr_words.h"

namespace zk {

// A compiled expression: its steps in one block, in the order they run. Arguments refer to
// earlier steps of the block, to constants and to bound memory.
struct TExprChain {
  std::unique_ptr<TExprStep[]> steps;
  int count = 0;

  TExprStep* First() const noexcept { return count ? &steps[0] : nullptr; }
  TExprStep* Last() const noexcept { return count ? &steps[count - 1] : nullptr; }
  TExprStep* End() const noexcept { return count ? &steps[count] : nullptr; }
};

// Runs the steps from First up to End (exclusive), each routine in turn, as the steps' Next
// links also go; the answer is the last step's Value, NaN for no steps. Nothing is looked up
// or allocated.
inline float EvaluateCompiled(TExprStep* first, TExprStep* end) {
  if (first == end) return std::numeric_limits<float>::quiet_NaN();
  for (TExprStep* s = first; s != end; ++s) s->Routine(s);
  return end[-1].Value;
}

// The machinery shared by the parsers: the word table, reading, tree building, folding,
// linking and running. The most derived class fills the word table (DefineFunctions) in its
// constructor.
class TCustomExpressionParser {
 public:
  TCustomExpressionParser(const TCustomExpressionParser&) = delete;
  TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;
  virtual ~TCustomExpressionParser();

  char HexPrefix() const noexcept { return hex_prefix_; }
  char DecimalSeparator() const noexcept { return decimal_separator_; }
  char ArgSeparator() const noexcept { return arg_separator_; }
  bool FoldConstants() const noexcept { return fold_constants_; }
  // The word table (vocabulary, bound and generated variables).
  TExpressList& Words() noexcept { return words_; }
  const TExpressList& Words() const noexcept { return words_; }
  // Every word made while compiling; kept until the parser is destroyed.
  const TOCollection<TExprWord>& Constants() const noexcept { return constants_; }

  // Binds Name to the single at Address, which must stay valid while the parser may evaluate.
  // Binding a name again re-points every compiled expression to the new address.
  void DefineVariable(const std::string& name, float* address);
  void DefineStringFunction(const std::string& name, const std::string& description,
                            TStringRoutine routine);
  void DefineFunction(const std::string& name, const std::string& description, TExprRoutine routine,
                      int arg_count);
  // Inserts Word, replacing a word of the same name in the table and in every compiled
  // expression. On failure the table is unchanged and Word is freed.
  void AddWord(std::unique_ptr<TExprWord> word);
  // Replaces the word named OldName (if any) by NewWord (if given). A NewWord whose name the
  // table already holds is not inserted.
  void ReplaceWord(const std::string& old_name, std::unique_ptr<TExprWord> new_word);
  // Makes compiled expressions use NewWord instead of OldWord. Throws Exception
  // "Error in math expression: Cannot replace variable/function NFuntionArg doesn't match"
  // when the two cannot stand for each other, changing nothing.
  virtual void ReplaceExprWord(TExprWord* old_word, TExprWord* new_word);

  // The decimal separator of number constants; when it equals the argument separator, that one
  // becomes ";" (for ",") or ",".
  void SetDecimalSeparator(char c);
  // The separator between function arguments; when it equals the decimal separator, that one
  // becomes "." (for ",") or ",".
  void SetArgSeparator(char c);

  // Runs the current chain again (the one last compiled or evaluated); NaN when there is none.
  float EvaluateCurrent() { return EvaluateCompiled(first_step_, end_step_); }
  // NaN for an empty text; else compiles it as a new expression and runs it.
  float EvaluateText(const std::string& text);
  // The description of the word named by Text up to its first "("; empty when unknown.
  std::string GetWordDescription(const std::string& text) const;
  // Appends the name of every described word in table order; a word with arguments as
  // "name(" + separators + ")".
  void ListWords(std::vector<std::string>& target) const;
  // Replaces Target's contents by the generated variables of the table, in table order.
  void GetGeneratedVariables(std::vector<TExprWord*>& target) const;

  virtual void DefineFunctions() = 0;
  virtual std::string GetExpressionText() const = 0;
  virtual int AddExpression(const std::string& text) = 0;
  virtual void ClearExpressions() = 0;

 protected:
  TCustomExpressionParser();

  // Compiles Text into a chain. On failure nothing compiled before changes; generated
  // variables and constants made on the way stay.
  TExprChain CompileExpression(const std::string& text);
  // Makes Chain the current one (null for none).
  void SetCurrentChain(const TExprChain* chain) noexcept {
    first_step_ = chain ? chain->First() : nullptr;
    end_step_ = chain ? chain->End() : nullptr;
  }

  [[noreturn]] static void ThrowReplaceMismatch();
  // Puts NewWord in place of OldWord in one chain.
  static void ReplaceInChain(TExprChain& chain, TExprWord* old_word, TExprWord* new_word);
  // Whether a chain cannot take NewWord where it uses OldWord (running it would read a
  // number that is not there or call no routine).
  static bool CannotTakeWord(const TExprChain& chain, TExprWord* old_word, TExprWord* new_word);

 private:
  friend class ExprCompiler;

  char hex_prefix_ = '$';
  char decimal_separator_ = '.';
  char arg_separator_ = ',';
  bool fold_constants_ = true;
  TOCollection<TExprWord> constants_;
  TExprStep* first_step_ = nullptr;  // the current chain, up to end_step_
  TExprStep* end_step_ = nullptr;
  TExpressList words_;
};

// The parser with the standard vocabulary and a list of compiled expressions.
class TExpressionParser : public TCustomExpressionParser {
 public:
  TExpressionParser();
  ~TExpressionParser() override;

  // The standard vocabulary: brackets, separator, "pi", the operators, the named functions
  // and "pos".
  void DefineFunctions() override;
  // The text of the expression added last.
  std::string GetExpressionText() const override;
  // -1 for an empty text; else compiles it (errors propagate, nothing is added) and answers
  // the index of the new expression.
  int AddExpression(const std::string& text) override;
  // One expression per line; blank lines and lines starting with "//" are skipped.
  bool AddExpressionList(const std::string& text);
  // Forgets every compiled expression; words (bound and generated variables) stay.
  void ClearExpressions() override;
  void ReplaceExprWord(TExprWord* old_word, TExprWord* new_word) override;

  // NaN for a negative index; an index at or beyond the count throws the list's index error.
  float Evaluate(int index) {
    if (index < 0) return std::numeric_limits<float>::quiet_NaN();
    const TExprChain& chain = ChainAt(index);
    SetCurrentChain(&chain);
    return EvaluateCompiled(chain.First(), chain.End());
  }
  // Evaluates every expression in order and answers the last value; 0 when there are none.
  float EvaluateAll();
  // Throws EParserException "Error in math expression: Expression is not boolean" unless the
  // expression ends in a truth value; false for a value strictly between -0.1 and 0.1.
  bool EvaluateAsBoolean(int index);
  // "False" / "True" for a boolean expression near 0 / 1, else the value as "%.10g" gives it.
  std::string EvaluateAsString(int index);
  // The value rounded (ties to even) as HexPrefix + upper-case hexadecimal digits.
  std::string EvaluateAsHex(int index);
  std::string GetExpression(int index) const;
  int ExpressionCount() const noexcept { return static_cast<int>(expressions_.size()); }
  // The steps of that expression made from words that are not value words; 0 for a negative
  // index.
  int OperationCount(int index) const;
  int CurrentIndex() const noexcept { return current_index_; }

 protected:
  // For derived parsers, which fill the word table in their own constructor.
  struct NoVocabulary {};
  explicit TExpressionParser(NoVocabulary);

 private:
  const TExprChain& ChainAt(int index) const {
    if (index < 0 || index >= ExpressionCount()) ThrowListIndexError(index);
    return expressions_[static_cast<size_t>(index)].chain;
  }

  struct Expression {
    TExprChain chain;
    std::string text;  // as given
  };
  std::vector<Expression> expressions_;
  int current_index_ = -1;
};

}  // namespace zk
