#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "functions/expr_parser.h"
#include "functions/function.h"

namespace zk {

// "function_eval": runs lines of the expression language on its cells. Every cell definition
// is a variable of the expressions under its name, bound to the cell itself (the owner's cell
// when linked), so ":=" writes cells; the function writes nothing else. The text comes from the
// child element "expression": one expression per line, blank lines and lines starting with
// "//" skipped. InitFunction compiles it; an error while compiling or evaluating leaves the
// function inactive (Calculate changes nothing) until the next InitFunction.
class TEvalFunction : public TFunction {
 public:
  TEvalFunction();
  ~TEvalFunction() override;

  void InitFunction(IFunctionOwner* owner) override;
  void DoneFunction() override;
  void Calculate() override;

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  const std::string& GetExpression() const { return expression_; }
  void SetExpression(const std::string& text) { expression_ = text; }
  bool IsCompiled() const { return compiled_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void Reset();
  // Points every variable bound to a cell at a cell of the function's own, so that no word of
  // the parser refers to a freed table.
  void UnbindCells();

  std::unique_ptr<TExpressionParser> parser_;
  bool compiled_ = false;
  std::string expression_;
  std::vector<std::string> bound_names_;
  // Stand-ins for definitions whose position has no storage, and for every name once the
  // cells are freed. A deque keeps their addresses.
  std::deque<float> spare_cells_;
  float idle_cell_ = 0;
};

}  // namespace zk
