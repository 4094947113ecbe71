/*
 * Tests TExpressionParser's built-in words. Most cases are checked twice: the constant text, which
 * the parser folds while compiling, and the same text over bound variables, which must compile
 * into steps and run; both must give the expected value. Separate tests cover messages on compile
 * and run-time failures, seeded and statistical behaviour of the random words, and the word
 * table's shape: argument counts, precedences, result types and how many operators and functions
 * there are.
 */
#include "functions/expr_builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>

#include "core/random.h"
#include "expr_test_util.h"
#include "functions/expr_parser.h"
#include "support/found.h"

namespace zk {
namespace {

using expr_test::ErrorOf;
using expr_test::Eval;
using expr_test::SameValue;

// Expected values for cases that give NaN or infinity.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const double kPi = 3.14159265358979323846;

// Each text is evaluated twice: folded at compile time, and at run time with every number
// coming from bound variables (a = 1st argument, b = 2nd, c = 3rd), so both paths agree.
struct Case {
  const char* text;     // with constants
  const char* varying;  // the same over a, b, c; null when there is nothing to vary
  // Values copied into the bound a, b and c for the varying text.
  float a, b, c;
  float expected;
};

// Each case gets a fresh parser with a, b and c bound to local copies, so an assignment inside one
// case cannot leak into the next.
void CheckCases(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    TExpressionParser p;
    // cc because c already names the case.
    float a = c.a, b = c.b, cc = c.c;
    p.DefineVariable("a", &a);
    p.DefineVariable("b", &b);
    p.DefineVariable("c", &cc);
    float got = NAN;
    // The constant text, which is folded while compiling.
    ASSERT_NO_THROW(got = Eval(p, c.text)) << c.text;
    EXPECT_TRUE(SameValue(got, c.expected)) << c.text;
    if (c.varying) {
      int k = p.AddExpression(c.varying);
      // At least one step proves the varying text was not folded away, so the run-time path is
      // really exercised.
      EXPECT_GT(p.OperationCount(k), 0) << c.varying;
      ASSERT_NO_THROW(got = p.Evaluate(k)) << c.varying;
      EXPECT_TRUE(SameValue(got, c.expected)) << c.varying << " with " << c.a << ", " << c.b;
    }
  }
}

TEST(ExprBuiltins, RoundingTruthAndIntegerOperators) {
  // Rounding goes half to even in both directions, so round(-2.5) is -2. div and mod round their
  // operands first (7.5 div 2 is 8 div 2 = 4, 7 mod 2.5 is 7 mod 2 = 1), div cuts toward zero and
  // mod takes the dividend's sign. The factorial rounds too (0.4! is 0! = 1, 1.5! is 2! = 2); in
  // -3! the sign binds first and the result is 1, and 35! overflows to infinity. Truth uses the
  // rounded value: 0.4 is false, 0.6 and -1 are true, and 256 counts as false like 0. and, or and
  // xor act bitwise on rounded integers: 2.5 or 0.5 is 2 or 0 = 2.
  const Case cases[] = {
      {"round(2.5)", "round(a)", 2.5f, 0, 0, 2},
      {"round(3.5)", "round(a)", 3.5f, 0, 0, 4},
      {"round(-2.5)", "round(a)", -2.5f, 0, 0, -2},
      {"round(-2.6)", "round(a)", -2.6f, 0, 0, -3},
      {"round(1e20)", "round(a)", 1e20f, 0, 0, 1e20f},  // already whole
      {"trunc(-2.7)", "trunc(a)", -2.7f, 0, 0, -2},
      {"trunc(2.7)", "trunc(a)", 2.7f, 0, 0, 2},
      {"7 div 2", "a div b", 7, 2, 0, 3},
      {"-7 div 2", "a div b", -7, 2, 0, -3},
      {"7.5 div 2", "a div b", 7.5f, 2, 0, 4},  // 7.5 rounds to 8
      {"-7 mod 2", "a mod b", -7, 2, 0, -1},
      {"7 mod -2", "a mod b", 7, -2, 0, 1},
      {"7 mod 2.5", "a mod b", 7, 2.5f, 0, 1},  // 2.5 rounds to 2
      {"5!", "a!", 5, 0, 0, 120},
      {"-3!", "-a!", 3, 0, 0, 1},
      {"0.4!", "a!", 0.4f, 0, 0, 1},
      {"1.5!", "a!", 1.5f, 0, 0, 2},
      {"34!", "a!", 34, 0, 0, static_cast<float>(2.9523279903960414e38)},
      {"35!", "a!", 35, 0, 0, kInf},
      {"40!", "a!", 40, 0, 0, kInf},
      {"200!", "a!", 200, 0, 0, kInf},
      {"if(2, 10, 20)", "if(a, b, c)", 2, 10, 20, 10},
      {"if(256, 10, 20)", "if(a, b, c)", 256, 10, 20, 20},
      {"if(0.4, 10, 20)", "if(a, b, c)", 0.4f, 10, 20, 20},
      {"if(0.6, 10, 20)", "if(a, b, c)", 0.6f, 10, 20, 10},
      {"if(-1, 10, 20)", "if(a, b, c)", -1, 10, 20, 10},
      {"not 2", "not a", 2, 0, 0, 0},
      {"not 256", "not a", 256, 0, 0, 1},
      {"not 0.4", "not a", 0.4f, 0, 0, 1},
      {"3 and 5", "a and b", 3, 5, 0, 1},
      {"2 or 1", "a or b", 2, 1, 0, 3},
      {"3 xor 1", "a xor b", 3, 1, 0, 2},
      {"2.5 or 0.5", "a or b", 2.5f, 0.5f, 0, 2},  // both round to even
      {"-1 and 255", "a and b", -1, 255, 0, 255},
  };
  CheckCases(cases, std::size(cases));
  // NaN and values beyond int64's range both give int64 min; -2^63 itself is representable and
  // truncates to min.
  EXPECT_EQ(ExprRoundToInt64(NAN), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ExprRoundToInt64(1e19f), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ExprTruncToInt64(-9.2233720368547758e18f), std::numeric_limits<int64_t>::min());
  // NaN counts as false.
  EXPECT_FALSE(ExprIsTrue(NAN));
}

TEST(ExprBuiltins, Comparisons) {
  // = and <> tolerate tiny gaps: 0 and 1e-31 count as equal and so satisfy >= and <= both ways,
  // but 1 and 1.0000001 differ. With two numbers, in acts as equality.
  const Case cases[] = {
      {"1 = 1.0000001", "a = b", 1, 1.0000001f, 0, 0},
      {"0 = 1e-31", "a = b", 0, 1e-31f, 0, 1},
      {"0 <> 1e-31", "a <> b", 0, 1e-31f, 0, 0},
      {"1 <> 2", "a <> b", 1, 2, 0, 1},
      {"0 >= 1e-31", "a >= b", 0, 1e-31f, 0, 1},
      {"1e-31 <= 0", "a <= b", 1e-31f, 0, 0, 1},
      {"1 >= 2", "a >= b", 1, 2, 0, 0},
      {"2 <= 1", "a <= b", 2, 1, 0, 0},
      {"2 > 1", "a > b", 2, 1, 0, 1},
      {"1 < 1", "a < b", 1, 1, 0, 0},
      {"3 in 3", "a in b", 3, 3, 0, 1},
      {"max(2, 3)", "max(a, b)", 2, 3, 0, 3},
      {"min(2, 3)", "min(a, b)", 2, 3, 0, 2},
  };
  CheckCases(cases, std::size(cases));

  // NaN: comparisons give 0 except ">=" and "<="; max and min keep a NaN first argument.
  const Case nan_cases[] = {
      {"n > 1", nullptr, 0, 0, 0, 0},     {"n < 1", nullptr, 0, 0, 0, 0},
      {"n = n", nullptr, 0, 0, 0, 0},     {"n <> 1", nullptr, 0, 0, 0, 0},
      {"n in 1", nullptr, 0, 0, 0, 0},    {"n >= 1", nullptr, 0, 0, 0, 1},
      {"1 <= n", nullptr, 0, 0, 0, 1},    {"max(n, 1)", nullptr, 0, 0, 0, kNaN},
      {"max(1, n)", nullptr, 0, 0, 0, 1}, {"min(n, 1)", nullptr, 0, 0, 0, kNaN},
      {"min(1, n)", nullptr, 0, 0, 0, 1}, {"if(n, 1, 2)", nullptr, 0, 0, 0, 2},
  };
  CheckCases(nan_cases, std::size(nan_cases));  // n is a new variable, NaN
}

TEST(ExprBuiltins, Mathematics) {
  const float pi = static_cast<float>(kPi);
  // (-2)^3 shows a negative base works with an integral exponent; 0^0 is 1; intpower rounds its
  // exponent (2.5 to 2, so 2^2 = 4). ln(0) gives -infinity and ln(-1) NaN rather than an error,
  // and 10^40 and exp(100) overflow to infinity quietly. arctan2 takes y first: arctan2(1, 0) is
  // pi/2 and arctan2(0, -1) is pi. pos works on texts, so it has no varying form.
  const Case cases[] = {
      {"2^0.5", "a^b", 2, 0.5f, 0, 1.41421354f},
      {"(-2)^3", "a^b", -2, 3, 0, -8},
      {"(-2)^(2)", "a^b", -2, 2, 0, 4},
      {"0^0", "a^b", 0, 0, 0, 1},
      {"0^2.5", "a^b", 0, 2.5f, 0, 0},
      {"2^10", "a^10", 2, 0, 0, 1024},
      {"2^(0-1)", "a^b", 2, -1, 0, 0.5f},
      {"power(2, 3)", "power(a, b)", 2, 3, 0, 8},
      {"pow(4, 0.5)", "pow(a, b)", 4, 0.5f, 0, 2},
      {"intpower(2, -2)", "intpower(a, b)", 2, -2, 0, 0.25f},
      {"intpower(2, 2.5)", "intpower(a, b)", 2, 2.5f, 0, 4},
      {"intpower(0, 0)", "intpower(a, b)", 0, 0, 0, 1},
      {"10^40", "a^b", 10, 40, 0, kInf},
      {"logN(2, 8)", "logn(a, b)", 2, 8, 0, 3},
      {"log10(1000)", "log10(a)", 1000, 0, 0, 3},
      {"ln(1)", "ln(a)", 1, 0, 0, 0},
      {"ln(0)", "ln(a)", 0, 0, 0, -kInf},
      {"ln(-1)", "ln(a)", -1, 0, 0, kNaN},
      {"exp(0)", "exp(a)", 0, 0, 0, 1},
      {"exp(100)", "exp(a)", 100, 0, 0, kInf},
      {"sqrt(4)", "sqrt(a)", 4, 0, 0, 2},
      {"sqrt(-1)", "sqrt(a)", -1, 0, 0, kNaN},
      {"sqr(3)", "sqr(a)", 3, 0, 0, 9},
      {"abs(-3)", "abs(a)", -3, 0, 0, 3},
      {"sin(0)", "sin(a)", 0, 0, 0, 0},
      {"cos(0)", "cos(a)", 0, 0, 0, 1},
      {"tan(0)", "tan(a)", 0, 0, 0, 0},
      {"arcsin(1)", "arcsin(a)", 1, 0, 0, pi / 2},
      {"arccos(1)", "arccos(a)", 1, 0, 0, 0},
      {"arccos(-1)", "arccos(a)", -1, 0, 0, pi},
      {"arctan(1)", "arctan(a)", 1, 0, 0, static_cast<float>(kPi / 4)},
      {"arctan2(1, 0)", "arctan2(a, b)", 1, 0, 0, static_cast<float>(kPi / 2)},
      {"arctan2(-1, 0)", "arctan2(a, b)", -1, 0, 0, static_cast<float>(-kPi / 2)},
      {"arctan2(0, 0)", "arctan2(a, b)", 0, 0, 0, 0},
      {"arctan2(0, -1)", "arctan2(a, b)", 0, -1, 0, pi},
      {"arctan2(-1, -1)", "arctan2(a, b)", -1, -1, 0, static_cast<float>(-3 * kPi / 4)},
      {"arctan2(1, -1)", "arctan2(a, b)", 1, -1, 0, static_cast<float>(3 * kPi / 4)},
      {"arctan2(1, 1)", "arctan2(a, b)", 1, 1, 0, static_cast<float>(kPi / 4)},
      {"sinh(0)", "sinh(a)", 0, 0, 0, 0},
      {"sinh(1)", "sinh(a)", 1, 0, 0, 1.17520119f},
      {"sinh(-800)", "sinh(a)", -800, 0, 0, -kInf},
      {"cosh(0)", "cosh(a)", 0, 0, 0, 1},
      {"tanh(6000)", "tanh(a)", 6000, 0, 0, 1},
      {"tanh(-6000)", "tanh(a)", -6000, 0, 0, -1},
      {"tanh(-400)", "tanh(a)", -400, 0, 0, -1},
      {"tanh(0.5)", "tanh(a)", 0.5f, 0, 0, 0.462117165f},
      {"arcsinh(0)", "arcsinh(a)", 0, 0, 0, 0},
      {"arccosh(1)", "arccosh(a)", 1, 0, 0, 0},
      {"arctanh(0)", "arctanh(a)", 0, 0, 0, 0},
      {"arctanh(-1)", "arctanh(a)", -1, 0, 0, -kInf},
      {"degtorad(180)", "degtorad(a)", 180, 0, 0, pi},
      {"radtodeg(pi)", "radtodeg(a)", pi, 0, 0, 180},
      {"1/3", "a/b", 1, 3, 0, 1.0f / 3.0f},
      {"-1/0.5", "a/b", -1, 0.5f, 0, -2},
      {"50%", "a%", 50, 0, 0, 0.5f},
      {"pos('c', 'abc')", nullptr, 0, 0, 0, 3},
  };
  CheckCases(cases, std::size(cases));
}

TEST(ExprBuiltins, Failures) {
  struct Failure {
    const char* text;     // folded: fails when compiling
    const char* varying;  // the same over a, b: fails when evaluating
    float a, b;
    // Exact text expected both from the compile error and from the exception thrown at run time.
    const char* message;
  } cases[] = {
      {"7 div 0", "a div b", 7, 0, "Division by zero"},
      {"7 mod 0.4", "a mod b", 7, 0.4f, "Division by zero"},
      {"1/0", "a/b", 1, 0, "Division by zero"},
      {"-1/0", "a/b", -1, 0, "Division by zero"},
      {"0^-2", "intpower(a, b)", 0, -2, "Division by zero"},
      {"0^(-2)", "a^b", 0, -2, "Division by zero"},
      {"intpower(1e-30, -20)", "intpower(a, b)", 1e-30f, -20, "Division by zero"},
      {"arctanh(1)", "arctanh(a)", 1, 0, "Division by zero"},
      {"logN(1, 8)", "logn(a, b)", 1, 8, "Division by zero"},
      {"sinh(-12000)", "sinh(a)", -12000, 0, "Division by zero"},
      {"(-8)^(1/3)", "a^b", -8, 1.0f / 3, "Invalid argument"},
      {"0^(-0.5)", "a^b", 0, -0.5f, "Invalid argument"},
      {"logN(-2, 8)", "logn(a, b)", -2, 8, "Invalid argument"},
      {"arcsin(2)", "arcsin(a)", 2, 0, "Invalid argument"},
      {"arccos(-1.5)", "arccos(a)", -1.5f, 0, "Invalid argument"},
      {"arccosh(0.5)", "arccosh(a)", 0.5f, 0, "Invalid argument"},
      {"arctanh(1.5)", "arctanh(a)", 1.5f, 0, "Invalid argument"},
  };
  // Each failure must appear in both places: the constant text fails while compiling and leaves no
  // expression, while the varying text compiles and throws the same message only on Evaluate.
  for (const auto& c : cases) {
    TExpressionParser p;
    float a = c.a, b = c.b;
    p.DefineVariable("a", &a);
    p.DefineVariable("b", &b);
    EXPECT_EQ(ErrorOf(p, c.text), c.message) << c.text;
    EXPECT_EQ(p.ExpressionCount(), 0) << c.text;
    int k = p.AddExpression(c.varying);
    try {
      p.Evaluate(k);
      ADD_FAILURE() << c.varying << " gave no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.varying;
    }
  }
  // Not failures: 0 ÷ 0, infinity and NaN over 0, the square root and logarithm of negatives.
  TExpressionParser p;
  float zero = 0, inf = INFINITY, nan = NAN;
  p.DefineVariable("zero", &zero);
  p.DefineVariable("inf", &inf);
  p.DefineVariable("nan", &nan);
  EXPECT_TRUE(std::isnan(Eval(p, "zero / zero")));
  EXPECT_EQ(Eval(p, "inf / zero"), kInf);
  EXPECT_TRUE(std::isnan(Eval(p, "nan / zero")));
  // The one int64 quotient that does not fit gives no error; the test expects the dividend's value
  // back.
  EXPECT_EQ(Eval(p, "-9223372036854775808 div -1"), -9.22337204e18f);
}

TEST(ExprBuiltins, RandomDraws) {
  TExpressionParser p;
  // random_int(-5) is expected to draw whole numbers from 0 to 4, all five of which must appear
  // below.
  int r = p.AddExpression("random");
  int ri = p.AddExpression("random_int(-5)");
  int zero = p.AddExpression("random_int(0)");
  int g = p.AddExpression("randg(10, 2)");
  // random is one step that is never folded away, since its value changes between evaluations.
  EXPECT_EQ(p.OperationCount(r), 1);

  // Reseeding the shared generator with the same seed must repeat the same first draw.
  SeedRandom(2024);
  float first = p.Evaluate(r);
  SeedRandom(2024);
  EXPECT_EQ(p.Evaluate(r), first);

  std::set<float> values, ints;
  double sum = 0, sum_sq = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    float v = p.Evaluate(r);
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    values.insert(v);
    float k = p.Evaluate(ri);
    ASSERT_EQ(k, std::floor(k));
    ASSERT_GE(k, 0.0f);
    ASSERT_LE(k, 4.0f);
    ints.insert(k);
    ASSERT_EQ(p.Evaluate(zero), 0.0f);
    double x = p.Evaluate(g);
    sum += x;
    sum_sq += x * x;
  }
  // Of 4000 draws from [0, 1), more than 3900 must be distinct.
  EXPECT_GT(values.size(), 3900u);
  EXPECT_EQ(ints.size(), 5u);
  // Population standard deviation from running sums, sqrt(E[x²] − mean²); randg(10, 2) must give a
  // mean near 10 and a deviation near 2, each within 0.15.
  double mean = sum / n, sd = std::sqrt(sum_sq / n - mean * mean);
  EXPECT_NEAR(mean, 10.0, 0.15);
  EXPECT_NEAR(sd, 2.0, 0.15);

  TExpressionParser q;
  // A zero deviation gives the mean exactly, and random_int(1) can only give 0.
  EXPECT_EQ(Eval(q, "randg(7, 0)"), 7.0f);
  EXPECT_EQ(Eval(q, "random_int(1)"), 0.0f);
}

TEST(ExprBuiltins, VocabularyShape) {
  TExpressionParser p;
  struct Word {
    const char* name;
    int args;
    int precedence;
    bool is_operator;
    TExprResultType type;
  } words[] = {
      {"!", 1, 10, true, TExprResultType::Number},
      {"++", 1, 5, true, TExprResultType::Number},
      {"^", 2, 20, true, TExprResultType::Number},
      {"^@", 2, 20, true, TExprResultType::Number},
      {"mod", 2, 30, true, TExprResultType::Number},
      {"-", 2, 40, true, TExprResultType::Number},
      {"<>", 2, 50, true, TExprResultType::Boolean},
      {"in", 2, 10, true, TExprResultType::Boolean},
      {"not", 1, 60, true, TExprResultType::Boolean},
      {"xor", 2, 70, true, TExprResultType::Boolean},
      {":=", 2, 200, true, TExprResultType::Number},
      {"if", 3, 0, false, TExprResultType::Number},
      {"logn", 2, 0, false, TExprResultType::Number},
      {"random", 0, 0, false, TExprResultType::Number},
  };
  for (const auto& w : words) {
    // Find returns a general word; the cast fails, and the assertion stops the test, for a name
    // that is not a function or operator.
    auto* f = dynamic_cast<TExprFunction*>(p.Words().Find(w.name));
    ASSERT_NE(f, nullptr) << w.name;
    EXPECT_EQ(f->GetArgCount(), w.args) << w.name;
    // Lower numbers bind tighter: ! at 10 before ^ at 20, comparisons at 50 before not at 60, :=
    // at 200 last; named functions report 0.
    EXPECT_EQ(f->Precedence(), w.precedence) << w.name;
    EXPECT_EQ(f->IsOperator(), w.is_operator) << w.name;
    EXPECT_EQ(f->GetResultType(), w.type) << w.name;
  }
  int operators = 0, functions = 0;
  // Counts operators and named functions, leaving out the string function, which the total below
  // counts separately.
  for (TExprWord* w : p.Words()) {
    if (w->IsOperator())
      ++operators;
    else if (dynamic_cast<TExprFunction*>(w) && !dynamic_cast<TSimpleStringFunction*>(w))
      ++functions;
  }
  EXPECT_EQ(operators, 26);
  EXPECT_EQ(functions, 33);
  EXPECT_EQ(p.Words().Count(), 4 + 26 + 33 + 1);  // brackets, separator, pi; "pos"
  // CanVary marks words whose value may change between evaluations and so cannot be folded: the
  // random words can, sin cannot.
  EXPECT_TRUE(test::Found(p.Words().Find("random"))->CanVary());
  EXPECT_TRUE(test::Found(p.Words().Find("randg"))->CanVary());
  EXPECT_FALSE(test::Found(p.Words().Find("sin"))->CanVary());
}

}  // namespace
}  // namespace zk
