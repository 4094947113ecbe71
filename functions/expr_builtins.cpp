/*
 * Implements the arithmetic, comparison, logical, random and transcendental routines of the
 * expression language and registers them with a parser. Each routine reads its operands through
 * the step's argument pointers and writes the step's Value; failures leave through the two
 * throwing helpers. The 64-bit conversions map NaN and out-of-range input to the lowest integer,
 * so the rounding, bitwise and boolean words all treat such input alike. DefineStandardVocabulary
 * builds each word as an operator, boolean operator, plain or varying function, and inserts it
 * unless its name is already taken.
 */
#include "functions/expr_builtins.h"

#include <cmath>
#include <limits>
#include <memory>

#include "core/random.h"
#include "functions/expr_parser.h"

namespace zk {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Operands whose difference is below this count as equal in =, and as passing >= and <=.
constexpr double kComparisonTolerance = 1e-30;

// Args point at the operands' numbers: a value word's own storage or the Value of an earlier step
// in the chain.
float X(const TExprStep* s) {
  return *s->Args[0];
}
float Y(const TExprStep* s) {
  return *s->Args[1];
}
float Z(const TExprStep* s) {
  return *s->Args[2];
}
float Result(double d) {
  return static_cast<float>(d);
}

// a / b for the formulas that divide: a non-zero number over zero is the division-by-zero
// error (NaN and infinities over zero are not), 0 / 0 gives NaN.
template <class F>
F CheckedDivide(F a, F b) {
  if (b == 0 && a != 0 && std::isfinite(a)) ThrowDivisionByZero();
  return a / b;
}

// x multiplied by itself |n| times by repeated squaring; for a negative n the reciprocal.
double IntPower(double x, int32_t n) {
  // Unsigned negation keeps the magnitude of the lowest int32 representable: n = -2147483648 gives
  // e = 2147483648.
  uint32_t e = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  double r = 1.0, b = x;
  while (e) {
    if (e & 1u) r *= b;
    e >>= 1;
    // Skipping the square after the last bit avoids a multiplication that could overflow for
    // nothing. Example x = 3, n = 5 (binary 101): r = 3, b = 9; then b = 81; then r = 3 × 81 =
    // 243.
    if (e) b *= b;
  }
  // A negative exponent gives 1 / r; when r is 0 (x = 0, or an underflow such as 1e-200 squared)
  // this raises division by zero.
  return n < 0 ? CheckedDivide(1.0, r) : r;
}

// Keeps the low 32 bits of v: 2^32 + 3 gives 3, and the lowest 64-bit integer gives 0.
int32_t ToInt32Wrapped(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

double Power(double x, double y) {
  // A zero exponent gives 1 before anything else is tested, even for a zero or NaN base.
  if (y == 0) return 1.0;
  if (x == 0 && y > 0) return 0.0;
  // Whole exponents within int32 take the repeated-squaring path, which also serves negative
  // bases: (-2)^3 = -8.
  if (std::trunc(y) == y && std::fabs(y) <= 2147483647.0)
    return IntPower(x, static_cast<int32_t>(y));
  // Only a positive base can take a fractional exponent; (-8)^0.5 or 0^-0.5 reach the
  // invalid-argument error.
  if (x > 0) return std::exp(y * std::log(x));
  ThrowInvalidArgument();
}

// --- Routines ------------------------------------------------------------------------------

void RandomRoutine(TExprStep* s) {
  float r = Result(Random());
  // The draw is below 1, but its nearest single may not be.
  s->Value = r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

void RandomIntRoutine(TExprStep* s) {
  // The bound is truncated toward zero: 2.9 gives 2, so the draw is 0 or 1.
  int64_t n = ExprTruncToInt64(X(s));
  if (n == 0) {
    s->Value = 0.0f;
    return;
  }
  // The sign of the bound is ignored: -5 gives draws 0 to 4. Unsigned negation also turns the
  // lowest 64-bit integer, which NaN maps to, into 2^63.
  uint64_t range = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint64_t hi = RandomUInt32();
  uint64_t lo = RandomUInt32();
  // Two 32-bit draws make 64 bits; the shift keeps 63 of them, and the remainder by range lands in
  // [0, range).
  uint64_t draw = ((hi << 32) | lo) >> 1;  // 63 bits
  s->Value = static_cast<float>(draw % range);
}

// Args[0] is the operand's own storage, so the new value is written back into the variable or step
// it refers to, and also given as the result.
void Increment(TExprStep* s) {
  *s->Args[0] += 1.0f;
  s->Value = *s->Args[0];
}
void Decrement(TExprStep* s) {
  *s->Args[0] -= 1.0f;
  s->Value = *s->Args[0];
}
void Negate(TExprStep* s) {
  s->Value = -X(s);
}
void UnaryPlus(TExprStep* s) {
  // Adding +0.0 turns -0.0 into +0.0 and leaves every other value as it is.
  s->Value = X(s) + 0.0f;
}
void PowerRoutine(TExprStep* s) {
  s->Value = Result(Power(X(s), Y(s)));
}
void IntPowerRoutine(TExprStep* s) {
  // The exponent is rounded half to even, then cut to 32 bits: 2.5 gives 2.
  s->Value = Result(IntPower(X(s), ToInt32Wrapped(ExprRoundToInt64(Y(s)))));
}
void Multiply(TExprStep* s) {
  s->Value = X(s) * Y(s);
}
void Divide(TExprStep* s) {
  s->Value = CheckedDivide(X(s), Y(s));
}
void Add(TExprStep* s) {
  s->Value = X(s) + Y(s);
}
void Subtract(TExprStep* s) {
  s->Value = X(s) - Y(s);
}
void Greater(TExprStep* s) {
  s->Value = X(s) > Y(s) ? 1.0f : 0.0f;
}
void GreaterEqual(TExprStep* s) {
  // True unless x is below y by more than the tolerance, tested in double; NaN on either side
  // makes the test fail, giving 1.
  s->Value = static_cast<double>(X(s)) + kComparisonTolerance < Y(s) ? 0.0f : 1.0f;
}
void LessEqual(TExprStep* s) {
  // True unless x exceeds y by more than the tolerance; NaN on either side likewise gives 1.
  s->Value = X(s) > static_cast<double>(Y(s)) + kComparisonTolerance ? 0.0f : 1.0f;
}
void Less(TExprStep* s) {
  s->Value = X(s) < Y(s) ? 1.0f : 0.0f;
}
void BitwiseXor(TExprStep* s) {
  // Operands are rounded to 64-bit integers first: 5.4 xor 3 is 5 xor 3 = 6.
  s->Value = static_cast<float>(ExprRoundToInt64(X(s)) ^ ExprRoundToInt64(Y(s)));
}
void Exp(TExprStep* s) {
  s->Value = Result(std::exp(static_cast<double>(X(s))));
}
void If(TExprStep* s) {
  // The condition goes through ExprIsTrue, so 0.4 and 256 both select z.
  s->Value = ExprIsTrue(X(s)) ? Y(s) : Z(s);
}
// Polar method on two draws in [0, 1).
void RandG(TExprStep* s) {
  double u, v, q;
  do {
    u = 2.0 * Random() - 1.0;
    v = 2.0 * Random() - 1.0;
    q = u * u + v * v;
  } while (q >= 1.0);
  // q is the squared radius of a point drawn inside the unit disc; u · sqrt(-2 ln q / q) is
  // standard normal, then scaled by the deviation y and shifted by the mean x.
  s->Value = Result(u * std::sqrt(-2.0 * std::log(q) / q) * Y(s) + X(s));
}
void Sqr(TExprStep* s) {
  s->Value = X(s) * X(s);
}
void Sqrt(TExprStep* s) {
  s->Value = Result(std::sqrt(static_cast<double>(X(s))));
}
void Abs(TExprStep* s) {
  s->Value = std::fabs(X(s));
}
// Whole numbers of that size need no rounding; NaN stays NaN.
void Round(TExprStep* s) {
  float x = X(s);
  // This is the bound ExprRoundToInt64 checks: a single of that magnitude is already whole, so it
  // passes through unchanged. Ties go to even: 2.5 gives 2, 3.5 gives 4.
  s->Value = std::fabs(x) < 9.2233720368547758e18f ? static_cast<float>(ExprRoundToInt64(x)) : x;
}
void Trunc(TExprStep* s) {
  float x = X(s);
  // Toward zero: -2.7 gives -2.
  s->Value = std::fabs(x) < 9.2233720368547758e18f ? static_cast<float>(ExprTruncToInt64(x)) : x;
}
void Ln(TExprStep* s) {
  s->Value = Result(std::log(static_cast<double>(X(s))));
}
void Log10(TExprStep* s) {
  // ln x divided by ln 10.
  s->Value = Result(std::log(static_cast<double>(X(s))) / 2.302585092994046);
}
void LogN(TExprStep* s) {
  // A negative base is refused. Base 1 makes the denominator ln 1 = 0, so logN(1, y) raises
  // division by zero for any positive y other than 1; y = 1 gives 0 / 0 = NaN.
  if (X(s) < 0) ThrowInvalidArgument();
  s->Value = Result(
      CheckedDivide(std::log(static_cast<double>(Y(s))), std::log(static_cast<double>(X(s)))));
}
void IntPowerFunction(TExprStep* s) {
  IntPowerRoutine(s);
}
void Max(TExprStep* s) {
  // With NaN in either argument the test fails and x is returned.
  s->Value = X(s) < Y(s) ? Y(s) : X(s);
}
void Min(TExprStep* s) {
  s->Value = X(s) > Y(s) ? Y(s) : X(s);
}
void Sin(TExprStep* s) {
  s->Value = Result(std::sin(static_cast<double>(X(s))));
}
void Cos(TExprStep* s) {
  s->Value = Result(std::cos(static_cast<double>(X(s))));
}
void Tan(TExprStep* s) {
  double x = X(s);
  s->Value = Result(CheckedDivide(std::sin(x), std::cos(x)));
}
void ArcSin(TExprStep* s) {
  if (std::fabs(X(s)) > 1) ThrowInvalidArgument();
  s->Value = Result(std::asin(static_cast<double>(X(s))));
}
void ArcCos(TExprStep* s) {
  if (std::fabs(X(s)) > 1) ThrowInvalidArgument();
  // arccos x is computed as pi/2 − arcsin x, after the same range check.
  s->Value = Result(kPi / 2 - std::asin(static_cast<double>(X(s))));
}
// The angle of the point (y, x): in (-pi, pi].
void ArcTan2(TExprStep* s) {
  double x = X(s), y = Y(s), r;
  // With y = 0 the angle is ±pi/2 by the sign of x, and 0 when both are zero.
  if (y == 0) {
    r = x == 0 ? 0.0 : (x > 0 ? kPi / 2 : -kPi / 2);
  } else {
    r = std::atan(x / y);
    // A negative y moves the angle to the opposite half plane: x = 1, y = -1 gives -pi/4 + pi =
    // 3pi/4; x = -1, y = -1 gives 5pi/4, wrapped to -3pi/4.
    if (y < 0) {
      r += kPi;
      if (r > kPi) r -= 2 * kPi;
    }
  }
  s->Value = Result(r);
}
void ArcTan(TExprStep* s) {
  s->Value = Result(std::atan(static_cast<double>(X(s))));
}
// The hyperbolic functions work in extended precision (long double), which is where the
// limits of tanh come from; e^-x is 1 ÷ e^x.
void Sinh(TExprStep* s) {
  long double e = std::exp(static_cast<long double>(X(s)));
  // If e^x underflows to zero for a very negative x, 1 / e reports division by zero.
  s->Value = static_cast<float>((e - CheckedDivide(1.0L, e)) / 2);
}
void Cosh(TExprStep* s) {
  long double e = std::exp(static_cast<long double>(X(s)));
  s->Value = static_cast<float>((e + CheckedDivide(1.0L, e)) / 2);
}
void Tanh(TExprStep* s) {
  float x = X(s);
  // Beyond these bounds the result is ±1 without computing e^-2x.
  if (x > 5678.22249441322f) {
    s->Value = 1.0f;
  } else if (x < -5678.22249441322f) {
    s->Value = -1.0f;
  } else {
    long double e = std::exp(-2.0L * x);
    // tanh x = (1 − e^-2x) / (1 + e^-2x).
    s->Value = static_cast<float>((1 - e) / (1 + e));
  }
}
void ArcSinh(TExprStep* s) {
  double x = X(s);
  s->Value = Result(std::log(x + std::sqrt(x * x + 1)));
}
void ArcCosh(TExprStep* s) {
  double x = X(s);
  // arccosh is defined only from 1 upward.
  if (x < 1) ThrowInvalidArgument();
  s->Value = Result(std::log(x + std::sqrt(x * x - 1)));
}
void ArcTanh(TExprStep* s) {
  double x = X(s);
  if (std::fabs(x) > 1) ThrowInvalidArgument();
  // x = 1 makes 1 − x zero and raises division by zero; x = -1 gives ln 0.
  s->Value = Result(0.5 * std::log(CheckedDivide(1 + x, 1 - x)));
}
void DegToRad(TExprStep* s) {
  s->Value = Result(X(s) * 0.017453292519943295);
}
void RadToDeg(TExprStep* s) {
  s->Value = Result(X(s) * 57.29577951308232);
}

// Inserts a word directly; a name the table already holds is refused and the word freed.
void Insert(TExpressList& words, std::unique_ptr<TExprWord> word) {
  // On success the list holds the raw pointer; otherwise the unique_ptr still owns the word and
  // frees it on return.
  if (words.InsertSorted(word.get())) word.release();
}

std::unique_ptr<TExprWord> Operator(const char* name, TExprRoutine routine, int args,
                                    int precedence) {
  // The true flag marks an operator. Precedence orders operators when the tree is built, a smaller
  // number binding more tightly: * at 30 binds before + at 40, and := at 200 binds last.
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
std::unique_ptr<TExprWord> VaryingFunction(const char* name, const char* description,
                                           TExprRoutine routine, int args) {
  return std::make_unique<TVaryingFunction>(name, description, routine, args);
}

}  // namespace

// --- Conversions and failures --------------------------------------------------------------

int64_t ExprRoundToInt64(float x) noexcept {
  double d = x;
  // The negated test also catches NaN; the accepted range is [-2^63, 2^63), where the conversion
  // is defined.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::nearbyint(d));  // the default mode: ties to even
}

int64_t ExprTruncToInt64(float x) noexcept {
  double d = x;
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

bool ExprIsTrue(float x) noexcept {
  // 0.4 rounds to 0 and is false, 0.6 to 1 and is true, 256 is false, and NaN becomes the lowest
  // 64-bit integer, whose low bits are zero, so it is false.
  return (ExprRoundToInt64(x) & 0xFF) != 0;
}

void ThrowDivisionByZero() {
  throw Exception("Division by zero");
}

void ThrowInvalidArgument() {
  throw Exception("Invalid argument");
}

// --- Shared routines -----------------------------------------------------------------------

void ExprFactorial(TExprStep* s) {
  // The operand is rounded first: 4.6 gives 5, and 5! = 120.
  double n = static_cast<double>(ExprRoundToInt64(X(s)));
  double r = 1.0;
  // Anything below 2, including 0, negatives and NaN, gives 1. The loop stops once r becomes
  // infinite, so a huge n does not keep multiplying.
  if (n > 1.1)
    for (double k = n; k >= 2 && !std::isinf(r); k -= 1) r *= k;
  s->Value = Result(r);
}

void ExprPercentage(TExprStep* s) {
  s->Value = Result(X(s) * 0.01);
}

void ExprIntegerDivision(TExprStep* s) {
  int64_t a = ExprRoundToInt64(X(s)), b = ExprRoundToInt64(Y(s));
  if (b == 0) ThrowDivisionByZero();
  // The one quotient that does not fit wraps around instead of trapping.
  int64_t q = b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a / b;
  // Otherwise the quotient truncates toward zero: -7 div 2 = -3, while the lowest 64-bit integer
  // div -1 gives itself.
  s->Value = static_cast<float>(q);
}

void ExprRemainder(TExprStep* s) {
  int64_t a = ExprRoundToInt64(X(s)), b = ExprRoundToInt64(Y(s));
  if (b == 0) ThrowDivisionByZero();
  // A remainder by -1 is always 0, and answering it directly avoids the trapping case of the
  // lowest 64-bit integer mod -1; -7 mod 2 = -1.
  s->Value = static_cast<float>(b == -1 ? 0 : a % b);
}

void ExprBitwiseOr(TExprStep* s) {
  s->Value = static_cast<float>(ExprRoundToInt64(X(s)) | ExprRoundToInt64(Y(s)));
}

void ExprBitwiseAnd(TExprStep* s) {
  s->Value = static_cast<float>(ExprRoundToInt64(X(s)) & ExprRoundToInt64(Y(s)));
}

void ExprEqual(TExprStep* s) {
  // The difference is taken in single precision; NaN on either side makes both = and <> give 0.
  s->Value = std::fabs(X(s) - Y(s)) < kComparisonTolerance ? 1.0f : 0.0f;
}

void ExprNotEqual(TExprStep* s) {
  s->Value = std::fabs(X(s) - Y(s)) > kComparisonTolerance ? 1.0f : 0.0f;
}

void ExprNot(TExprStep* s) {
  s->Value = ExprIsTrue(X(s)) ? 0.0f : 1.0f;
}

void ExprAssign(TExprStep* s) {
  // Args[0] is the address of the left operand's number, so a variable on the left receives y
  // directly.
  float y = Y(s);
  *s->Args[0] = y;
  s->Value = y;
}

// --- The vocabulary ------------------------------------------------------------------------

void DefineStandardVocabulary(TCustomExpressionParser& parser) {
  TExpressList& w = parser.Words();
  // The first three words are structural; the comma takes whatever argument separator the parser
  // has at this moment.
  Insert(w, std::make_unique<TLeftBracket>());
  Insert(w, std::make_unique<TRightBracket>());
  Insert(w, std::make_unique<TComma>(parser.ArgSeparator()));
  Insert(w,
         std::make_unique<TConstant>("pi", "pi = 3.1415926535897932385", static_cast<float>(kPi)));
  Insert(w, VaryingFunction("random", "random number between 0 and 1", RandomRoutine, 0));
  Insert(w, VaryingFunction("random_int", "random number between 0 and Argument1", RandomIntRoutine,
                            1));

  // Looser binding comes with a larger number: ++ and -- at 5, then !, %, the unary signs and "in"
  // at 10, ^ at 20, * / div mod at 30, + - at 40, comparisons at 50, not at 60, and/or/xor at 70.
  // "-@" and "+@" are the unary signs the parser makes from leading + and -, and "^@" stands in
  // for "^" before a whole-number constant.
  Insert(w, Operator("!", ExprFactorial, 1, 10));
  Insert(w, Operator("++", Increment, 1, 5));
  Insert(w, Operator("--", Decrement, 1, 5));
  Insert(w, Operator("%", ExprPercentage, 1, 10));
  Insert(w, Operator("-@", Negate, 1, 10));
  Insert(w, Operator("+@", UnaryPlus, 1, 10));
  Insert(w, Operator("^", PowerRoutine, 2, 20));
  Insert(w, Operator("^@", IntPowerRoutine, 2, 20));
  Insert(w, Operator("*", Multiply, 2, 30));
  Insert(w, Operator("/", Divide, 2, 30));
  Insert(w, Operator("div", ExprIntegerDivision, 2, 30));
  Insert(w, Operator("mod", ExprRemainder, 2, 30));
  Insert(w, Operator("+", Add, 2, 40));
  Insert(w, Operator("-", Subtract, 2, 40));
  Insert(w, BooleanOperator(">", Greater, 2, 50));
  Insert(w, BooleanOperator(">=", GreaterEqual, 2, 50));
  Insert(w, BooleanOperator("<=", LessEqual, 2, 50));
  Insert(w, BooleanOperator("<", Less, 2, 50));
  Insert(w, BooleanOperator("<>", ExprNotEqual, 2, 50));
  Insert(w, BooleanOperator("=", ExprEqual, 2, 50));
  // "in" tests equality like =, but binds at 10.
  Insert(w, BooleanOperator("in", ExprEqual, 2, 10));
  Insert(w, BooleanOperator("not", ExprNot, 1, 60));
  // or, and and xor work bitwise on the rounded integers, so 1 and 2 gives 0.
  Insert(w, BooleanOperator("or", ExprBitwiseOr, 2, 70));
  Insert(w, BooleanOperator("and", ExprBitwiseAnd, 2, 70));
  Insert(w, BooleanOperator("xor", BitwiseXor, 2, 70));
  Insert(w, Operator(":=", ExprAssign, 2, 200));

  Insert(w, Function("exp", "the value of e raised to the power of x", Exp, 1));
  Insert(w, Function("if", "if x=True(or 1) then y else z", If, 3));
  Insert(w, VaryingFunction("randg", "draw from normal distrib. (mean=x, sd =y)", RandG, 2));
  Insert(w, Function("sqr", "the square of a number (x*x)", Sqr, 1));
  Insert(w, Function("sqrt", "the square root of a number", Sqrt, 1));
  Insert(w, Function("abs", "absolute value", Abs, 1));
  Insert(w, Function("round", "round to the nearest integer", Round, 1));
  Insert(w, Function("trunc", "truncates a real number to an integer", Trunc, 1));
  Insert(w, Function("ln", "natural logarithm of x", Ln, 1));
  Insert(w, Function("log10", "logarithm base 10 of x", Log10, 1));
  Insert(w, Function("logN", "logarithm base x of y", LogN, 2));
  Insert(w, Function("power", "power: x^y", PowerRoutine, 2));
  Insert(w, Function("pow", "power: x^y", PowerRoutine, 2));
  Insert(w, Function("intpower", "integer power: x^y", IntPowerFunction, 2));
  Insert(w, Function("max", "the maximum of both arguments", Max, 2));
  Insert(w, Function("min", "the minimum of both arguments", Min, 2));
  Insert(w, Function("sin", "sine of an angle in rad", Sin, 1));
  Insert(w, Function("cos", "cosine of an angle in rad", Cos, 1));
  Insert(w, Function("tan", "tangent of an angle in rad", Tan, 1));
  Insert(w, Function("arcsin", "inverse sine in rad", ArcSin, 1));
  Insert(w, Function("arccos", "inverse cosine in rad", ArcCos, 1));
  Insert(w, Function("arctan2", "inverse tangent (x/y) in rad", ArcTan2, 2));
  Insert(w, Function("arctan", "inverse tangent (x/y) in rad", ArcTan, 1));
  Insert(w, Function("sinh", "hyperbolic sine of an angle in rad", Sinh, 1));
  Insert(w, Function("cosh", "hyperbolic cosine of an angle in rad", Cosh, 1));
  Insert(w, Function("tanh", "hyperbolic tangent of an angle in rad", Tanh, 1));
  Insert(w, Function("arcsinh", "inverse hyperbolic sine in rad", ArcSinh, 1));
  Insert(w, Function("arccosh", "inverse hyperbolic cosine in rad", ArcCosh, 1));
  Insert(w, Function("arctanh", "inverse hyperbolic tangent in rad", ArcTanh, 1));
  Insert(w, Function("degtorad", "conversion of degrees to radians", DegToRad, 1));
  Insert(w, Function("radtodeg", "conversion of rad to degrees", RadToDeg, 1));
  // Registered through the parser rather than Insert, so an existing word of that name is replaced
  // after an argument-count check instead of being kept.
  parser.DefineStringFunction("pos", "Position in of substring in string", ExprStringPos);
}

}  // namespace zk
