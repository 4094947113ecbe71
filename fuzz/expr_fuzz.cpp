// Feeds arbitrary text to the expression compilers and evaluates whatever compiles: no input
// may crash, read or write out of bounds, leak, or hit undefined behaviour. Failures must come
// out as exceptions with a message.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "functions/expr_parser.h"
#include "functions/expr_variants.h"

namespace {

void Exercise(zk::TExpressionParser& p, const std::string& text) {
  float x = 1.5f, y = -2.0f, t = 1000.0f;
  p.DefineVariable("x", &x);
  p.DefineVariable("y", &y);
  p.DefineVariable("t", &t);
  try {
    p.AddExpressionList(text);
  } catch (const std::exception&) {
  }
  for (int i = 0; i < p.ExpressionCount(); ++i) {
    try {
      p.OperationCount(i);
      p.Evaluate(i);
      p.EvaluateCurrent();
      p.EvaluateAsString(i);
      p.EvaluateAsHex(i);
      p.EvaluateAsBoolean(i);
    } catch (const std::exception&) {
    }
  }
  // Rebinding re-points every compiled expression; run them all again on the new cells.
  float x2 = 0.0f, y2 = 256.0f;
  try {
    p.DefineVariable("x", &x2);
    p.DefineVariable("y", &y2);
    p.EvaluateAll();
  } catch (const std::exception&) {
  }
  p.ClearExpressions();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the separators and the parser; the rest is the text.
  const uint8_t mode = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode & 1) {
    zk::TCStyleParser p;
    if (mode & 2) p.DefineCStyleWords(false);
    Exercise(p, text);
  } else if (mode & 2) {
    zk::TFormulaParser p;
    try {
      p.AddFormula("f", text);
      p.ExecuteFormula("F");
      p.GetFormulaText("f");
    } catch (const std::exception&) {
    }
    zk::DisplayText().clear();
  } else {
    zk::TExpressionParser p;
    if (mode & 4) p.SetDecimalSeparator(',');
    if (mode & 8) p.SetArgSeparator(';');
    Exercise(p, text);
  }
  return 0;
}
