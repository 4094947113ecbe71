#pragma once

// Helpers shared by the expression evaluator's tests.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "functions/expr_parser.h"

namespace zk::expr_test {

// Compiles Text as a new expression of P and evaluates it.
inline float Eval(TExpressionParser& p, const std::string& text) {
  return p.Evaluate(p.AddExpression(text));
}

// The message of whatever compiling and then evaluating Text throws; "" when nothing does.
inline std::string ErrorOf(TExpressionParser& p, const std::string& text) {
  try {
    Eval(p, text);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Equal as single-precision values, NaN matching NaN.
inline ::testing::AssertionResult SameValue(float got, float expected) {
  if (std::isnan(expected) ? std::isnan(got) : got == expected)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << ", expected " << expected;
}

}  // namespace zk::expr_test
