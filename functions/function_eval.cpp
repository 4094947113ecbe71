/*
 * Binds every cell definition of the function's space as a parser variable that points at its
 * cell, compiles the stored text in InitFunction and evaluates it on each Calculate. The flag
 * compiled_ gates Calculate: an exception while compiling or evaluating is logged, and Reset
 * clears the expressions and the flag until the next InitFunction. Before the cells are freed or
 * bound again, UnbindCells points every bound name at idle_cell_, so the parser keeps no pointer
 * into a freed table.
 */
#include "functions/function_eval.h"

#include "core/log.h"

namespace zk {

// The separators are set once here, before any expression is added.
TEvalFunction::TEvalFunction() : parser_(std::make_unique<TExpressionParser>()) {
  parser_->SetDecimalSeparator('.');
  parser_->SetArgSeparator(',');
}

TEvalFunction::~TEvalFunction() = default;

void TEvalFunction::Reset() {
  compiled_ = false;
  parser_->ClearExpressions();
}

void TEvalFunction::UnbindCells() {
  for (const std::string& name : bound_names_) {
    try {
      parser_->DefineVariable(name, &idle_cell_);
    } catch (const std::exception& e) {
      LogIgnoredFailure("unbinding \"" + name + "\" in " + DescribeObject(*this), e);
      // The name was bound before, so binding it again cannot fail on the name; with no
      // compiled expression left there is nothing else to refuse it.
    }
  }
  // The spare cells go only after every name has been pointed at idle_cell_; clearing them first
  // would leave variables aimed at freed deque elements.
  bound_names_.clear();
  spare_cells_.clear();
}

void TEvalFunction::InitFunction(IFunctionOwner* owner) {
  TFunction::InitFunction(owner);
  // Reset comes first, so no compiled expression is left to refuse the rebinding done by
  // UnbindCells.
  Reset();
  UnbindCells();
  // The flag is raised before the try so that a failure's Reset lowers it again.
  compiled_ = true;
  try {
    Ref<IParamSpace> space = GetParamSpace();
    Ref<IParamDefCollection> defs = space->GetParamDefs();
    for (int i = 0; i < defs->GetCount(); ++i) {
      Ref<IParamDef> def = defs->GetParamDefByIndex(i);
      if (!def) continue;
      const std::string name = def->GetName();
      float* cell = space->GetCellPtrByName(name);
      // A cell without storage still gets a variable, which reads 0 at first.
      if (!cell) cell = &spare_cells_.emplace_back(0.0f);
      bound_names_.push_back(name);
      parser_->DefineVariable(name, cell);
    }
    // The text is compiled only after every name is defined, so each name in it resolves to a
    // cell.
    parser_->AddExpressionList(expression_);
  } catch (const std::exception& e) {
    LogIgnoredFailure("compiling the expression of " + DescribeObject(*this), e);
    Reset();
  }
}

void TEvalFunction::DoneFunction() {
  Reset();
  // Unbinding must precede the base DoneFunction, which frees the cells the variables point at.
  UnbindCells();
  TFunction::DoneFunction();
}

void TEvalFunction::Calculate() {
  if (!compiled_) return;
  try {
    parser_->EvaluateAll();
  } catch (const std::exception& e) {
    LogIgnoredFailure("evaluating the expression of " + DescribeObject(*this), e);
    Reset();
  }
}

void TEvalFunction::LoadProperties(IHierStorage* node) {
  TFunction::LoadProperties(node);
  // A null node leaves the function with an empty expression.
  expression_ = node ? node->ReadChildText("expression").ToString() : std::string();
}

void TEvalFunction::SaveProperties(IHierStorage* node) {
  TFunction::SaveProperties(node);
  // An empty expression writes no child element.
  if (node && !expression_.empty()) node->WriteChildText("expression", Variant(expression_));
}

void TEvalFunction::CopyTo(TNamedObject& target) const {
  TFunction::CopyTo(target);
  // A target of another kind receives only the base part.
  auto* t = dynamic_cast<TEvalFunction*>(&target);
  if (!t) return;
  t->expression_ = expression_;
}

}  // namespace zk
