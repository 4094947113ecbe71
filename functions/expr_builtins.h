#pragma once

// The standard vocabulary of the expression parser and the routines behind it. Every routine
// reads single-precision arguments through its step and stores a single-precision result;
// computations said to be in double precision are rounded to single at the end.

#include <cstdint>

#include "functions/expr_words.h"

namespace zk {

class TCustomExpressionParser;

// Inserts the standard words into the parser's word table (a name already there is kept):
// brackets, the argument separator, "pi", the operators, the named functions and "pos".
void DefineStandardVocabulary(TCustomExpressionParser& parser);

// To the nearest whole number, an exact half to the even one. NaN and values outside the
// 64-bit range give the lowest 64-bit integer, as the processor's conversion does.
int64_t ExprRoundToInt64(float x) noexcept;
// Toward zero; out of range as above.
int64_t ExprTruncToInt64(float x) noexcept;
// True when the low 8 bits of the rounded number are not all zero (so 256 is false).
bool ExprIsTrue(float x) noexcept;

// The failures of the routines: Exception "Division by zero" and "Invalid argument".
[[noreturn]] void ThrowDivisionByZero();
[[noreturn]] void ThrowInvalidArgument();

// Routines that the parsers with other spellings reuse.
void ExprFactorial(TExprStep* s);        // x rounded, factorial in double precision
void ExprPercentage(TExprStep* s);       // x × 0.01
void ExprIntegerDivision(TExprStep* s);  // rounded x div rounded y
void ExprRemainder(TExprStep* s);        // rounded x mod rounded y, sign of the dividend
void ExprBitwiseOr(TExprStep* s);
void ExprBitwiseAnd(TExprStep* s);
void ExprEqual(TExprStep* s);     // |x - y| < 1e-30
void ExprNotEqual(TExprStep* s);  // |x - y| > 1e-30
void ExprNot(TExprStep* s);       // 1 when x is false
void ExprAssign(TExprStep* s);    // stores y where x refers; gives y

}  // namespace zk
