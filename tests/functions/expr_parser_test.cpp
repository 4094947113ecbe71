#include "functions/expr_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "expr_test_util.h"

namespace zk {
namespace {

using expr_test::ErrorOf;
using expr_test::Eval;
using expr_test::SameValue;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ExprParser, ValuesOfTexts) {
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {"2+3*4", 14},
      {"2*3+4", 10},
      {"(2+3)*4", 20},
      {"((7))", 7},
      {"7 - 2 - 1", 4},
      {"16 / 4 / 2", 2},
      {"2 * (3 + 4) * 5", 70},
      {"(1 + 2) * (3 + 4)", 21},
      // Equal precedence associates to the left, "^" too; the sign binds tighter.
      {"2^3^2", 64},
      {"-2^2", 4},
      {"2^-2", 0.25f},
      {"2*-3", -6},
      {"- -3", 3},
      {"-+-3", 3},
      {"1 - -1", 2},
      {"(-3)", -3},
      {"max(-1, -2)", -1},
      // Comparisons bind tighter than "not"; "and" and "or" share one level.
      {"not 1 = 2", 1},
      {"1 or 0 and 0", 0},
      {"not not 1", 1},
      {"not not not 1", 0},
      {"1 < 2 = 1", 1},
      // Unary operators stand before or after their operand.
      {"3!", 6},
      {"!3", 6},
      {"-3!", 1},
      {"50%", 0.5f},
      {"10 % 3", 0.1f},  // the 3 is never evaluated
      // Tokens before a named function are dropped, extra arguments never evaluated.
      {"2 + 3 sin(0)", 2},
      {"sin(0, 1/0)", 0},
      {"max(1, 2) + min(3, 4)", 5},
      // Numbers: hexadecimal after "$", exponents, a leading separator.
      {"$ff", 255},
      {"$FF + 1", 256},
      {"$1e", 30},
      {"1.5e3", 1500},
      {"2e-1", 0.2f},
      {".5", 0.5f},
      {"1.", 1},
      {"PI", 3.14159274f},
      {"  \t1 +\t2  ", 3},
      // "--" is the decrement when the table has it: 2 is decremented, 3 never read.
      {"2--3", 1},
      {"--3", 2},
      {"3++", 4},
      // Texts: lower-cased before reading; comparisons and "pos" are folded.
      {"'ABC' = 'abc'", 1},
      {"'b' in 'a,b'", 1},
      {"'b' in 'a, b'", 0},
      {"pos('b', 'abc')", 2},
      {"pos('', 'abc')", 0},
      {"pos('b')", 0},
      {"'a' < 'ab' and 'b' > 'ab'", 1},
      {"random * 0 + 1", 1},
      {"$x", kNaN},  // a name: a new variable, NaN
      {"0/0", kNaN},
  };
  for (const auto& c : cases) {
    TExpressionParser p;
    float got = NAN;
    ASSERT_NO_THROW(got = Eval(p, c.text)) << c.text;
    EXPECT_TRUE(SameValue(got, c.expected)) << c.text;
  }
}

TEST(ExprParser, CompileErrors) {
  const std::string pre = "Error in math expression: ";
  struct Case {
    const char* text;
    std::string message;
  } cases[] = {
      {"(1+2", "Unequal brackets"},
      {"1+2)", "Unequal brackets"},
      {"2 3", pre + "2 two space limited variables/constants"},
      {"1.5.3", pre + "1.5 two space limited variables/constants"},
      {"$ff 1", pre + "255 two space limited variables/constants"},
      {"x y", pre + "x two space limited variables/constants"},
      {"'a' 'b'", pre + "'a' two space limited variables/constants"},
      {"foo(1)", pre + "foo is an unknown function"},
      {"random()", pre + "Empty brackets ()"},
      {"()", pre + "Empty brackets ()"},
      {"(1)(2)", pre + "Missing operand between )("},
      {"(1) 2", pre + "Missing operand between ) and constant/variable"},
      {"2 (1)", pre + "Missing operand between constant/variable and ("},
      {"pi(1)", pre + "Missing operand between constant/variable and ("},
      {"'a' + 'b'", "+ is not a valid string operand"},
      {"1,", pre + "Syntax error in expression 1,"},
      {"Random(2)", pre + "Syntax error in expression Random(2)"},
      {"max(1)", pre + "Syntax error: function or operand has too few arguments"},
      {"1 +", pre + "Syntax error: function or operand has too few arguments"},
      {"sin", pre + "Syntax error: function or operand has too few arguments"},
      {"not", pre + "Syntax error: function or operand has too few arguments"},
      {"1e", "'1e' is not a valid floating point value"},
      {"2e+", "'2e+' is not a valid floating point value"},
      {".", "'.' is not a valid floating point value"},
      {"$1.5", "'$1.5' is not a valid integer value"},
      {"$11112222333344445", "'$11112222333344445' is not a valid integer value"},
      {"max(,2)", "List index out of bounds (0)"},
      {"sin 5", "List index out of bounds (0)"},
      {"1 + not not", "List index out of bounds (2)"},
      {"1/0", "Division by zero"},  // folded at compile time
      // A call with more arguments than a step holds.
      {"max(1,2,3,4,5,6,7)", "Too many arguments"},
      {"if(1,2,3,4,5,6,7,8)", "Too many arguments"},
      // What cannot run: a separator alone, a text where a number is needed.
      {",", pre + "Syntax error in expression ,"},
      {"(,)", pre + "Syntax error in expression (,)"},
      {"'abc'", pre + "Syntax error in expression 'abc'"},
      {"x = 'abc'", pre + "Syntax error in expression x = 'abc'"},
  };
  for (const auto& c : cases) {
    TExpressionParser p;
    EXPECT_EQ(ErrorOf(p, c.text), c.message) << c.text;
    EXPECT_EQ(p.ExpressionCount(), 0) << c.text;
  }

  // The class of the evaluator's own messages.
  TExpressionParser p;
  EXPECT_THROW(p.AddExpression("2 3"), EParserException);
  EXPECT_THROW(p.AddExpression("(1"), EParserException);
  EXPECT_THROW(p.AddExpression("max(1,2,3,4,5,6,7)"), EParserException);
  // Six arguments fit.
  EXPECT_NO_THROW(p.AddExpression("max(1,2,3,4,5,6)"));
}

// The compiler recurses over nested sub-expressions and over chains of operators; both are
// bounded so that no text can exhaust the stack. Brackets around a whole operand cost nothing.
TEST(ExprParser, NestingIsBounded) {
  const std::string too_deep = "Error in math expression: Expression is nested too deeply";
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct Case {
    std::string text;
    float value;  // NaN: fails with too_deep
  } cases[] = {
      {"1" + repeat("+1", 999), 1000},
      {"1" + repeat("+1", 1000), kNaN},
      {"1" + repeat("+1", 3000), kNaN},
      {repeat("abs(", 998) + "-1" + std::string(998, ')'), 1},
      {repeat("abs(", 1001) + "-1" + std::string(1001, ')'), kNaN},
      {std::string(5000, '(') + "7" + std::string(5000, ')'), 7},
      {repeat("not ", 5001) + "0", 1},
      {repeat("- ", 5001) + "2", -2},
      {repeat("++", 2000) + "0", kNaN},
  };
  for (const auto& c : cases) {
    TExpressionParser p;
    if (std::isnan(c.value))
      EXPECT_EQ(ErrorOf(p, c.text), too_deep) << c.text.substr(0, 40);
    else
      EXPECT_EQ(Eval(p, c.text), c.value) << c.text.substr(0, 40);
  }
}

TEST(ExprParser, FailedCompileKeepsEarlierWork) {
  TExpressionParser p;
  ASSERT_EQ(p.AddExpression("1 + 1"), 0);
  EXPECT_THROW(p.AddExpression("foo(1) + bar"), EParserException);
  EXPECT_EQ(p.ExpressionCount(), 1);
  EXPECT_EQ(p.CurrentIndex(), 0);
  EXPECT_EQ(p.Evaluate(0), 2.0f);
  // The names read before the failure stay as generated variables.
  std::vector<TExprWord*> generated;
  p.GetGeneratedVariables(generated);
  ASSERT_EQ(generated.size(), 2u);
  EXPECT_EQ(generated[0]->Name(), "bar");
  EXPECT_EQ(generated[1]->Name(), "foo");
}

TEST(ExprParser, BoundVariablesAreReadAndWrittenDirectly) {
  TExpressionParser p;
  float x = 3, t = 0, speed = 2;
  p.DefineVariable("x", &x);
  p.DefineVariable("t", &t);
  p.DefineVariable("Speed", &speed);
  int k = p.AddExpression("x * SPEED");
  EXPECT_EQ(p.Evaluate(k), 6.0f);
  x = 5;
  EXPECT_EQ(p.EvaluateCurrent(), 10.0f);

  EXPECT_EQ(Eval(p, "x := 100 + 50 * sin(t / 1000)"), 100.0f);
  EXPECT_EQ(x, 100.0f);
  t = 1570.79633f;
  p.EvaluateCurrent();
  EXPECT_FLOAT_EQ(x, 150.0f);

  x = 1;
  EXPECT_EQ(Eval(p, "(x + 1) := 7"), 7.0f);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(Eval(p, "x++"), 2.0f);
  EXPECT_EQ(Eval(p, "++x"), 3.0f);
  EXPECT_EQ(x, 3.0f);
  // a--b decrements a and gives it; b is never read.
  float a = 10, b = 99;
  p.DefineVariable("a", &a);
  p.DefineVariable("b", &b);
  EXPECT_EQ(Eval(p, "a--b"), 9.0f);
  EXPECT_EQ(a, 9.0f);
  EXPECT_EQ(b, 99.0f);
  EXPECT_EQ(Eval(p, "a - -b"), 108.0f);
  EXPECT_EQ(Eval(p, "a := b := 4"), 4.0f);  // (a := b) := 4 writes the intermediate only
  EXPECT_EQ(a, 99.0f);

  // A name holding a point can be bound but never written.
  float dotted = 1;
  p.DefineVariable("a.b", &dotted);
  EXPECT_NE(p.Words().Find("a.b"), nullptr);
  EXPECT_THROW(p.AddExpression("a.b"), Exception);
}

TEST(ExprParser, RebindingRepointsCompiledExpressions) {
  TExpressionParser p;
  float first = 1, second = 10;
  p.DefineVariable("v", &first);
  int k = p.AddExpression("v + 1");
  int alone = p.AddExpression("v");
  EXPECT_EQ(p.Evaluate(k), 2.0f);
  p.DefineVariable("V", &second);
  EXPECT_EQ(p.Evaluate(k), 11.0f);
  EXPECT_EQ(p.Evaluate(alone), 10.0f);
  EXPECT_EQ(p.Words().Count(), TExpressionParser().Words().Count() + 1);

  // A generated variable keeps its value until it is bound; then the binding rules.
  EXPECT_TRUE(std::isnan(Eval(p, "z + 1")));
  int set = p.AddExpression("z := 5");
  int use = p.AddExpression("z + 1");
  p.Evaluate(set);
  EXPECT_EQ(p.Evaluate(use), 6.0f);
  p.ClearExpressions();
  EXPECT_EQ(Eval(p, "z"), 5.0f);
  float z = 40;
  p.DefineVariable("z", &z);
  EXPECT_EQ(p.EvaluateCurrent(), 40.0f);
  std::vector<TExprWord*> generated{nullptr};
  p.GetGeneratedVariables(generated);
  EXPECT_TRUE(generated.empty());
}

TEST(ExprParser, RedefiningWithAnotherShapeIsRefused) {
  const std::string mismatch =
      "Error in math expression: Cannot replace variable/function NFuntionArg doesn't match";
  TExpressionParser p;
  float f = 0;
  // Another argument count: refused with or without compiled expressions.
  try {
    p.DefineVariable("sin", &f);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), mismatch);
    EXPECT_EQ(dynamic_cast<const EParserException*>(&e), nullptr);
  }
  EXPECT_EQ(Eval(p, "sin(0)"), 0.0f);

  // A compiled expression reads q's number; a function of no arguments has none to read.
  int k = p.AddExpression("q + 1");
  try {
    p.DefineFunction(
        "q", "", [](TExprStep* s) { s->Value = 1; }, 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), mismatch);
  }
  EXPECT_NE(dynamic_cast<TGeneratedVariable*>(p.Words().Find("q")), nullptr);
  EXPECT_TRUE(std::isnan(p.Evaluate(k)));
  // Nor can a variable stand where a function of no arguments runs.
  p.AddExpression("random + 1");
  EXPECT_THROW(p.DefineVariable("random", &f), Exception);

  // Same shape: replaced everywhere.
  p.DefineFunction(
      "random", "always two", [](TExprStep* s) { s->Value = 2; }, 0);
  EXPECT_EQ(p.EvaluateCurrent(), 3.0f);
  EXPECT_EQ(p.GetWordDescription("random"), "always two");
}

TEST(ExprParser, FoldingShowsInOperationCount) {
  struct Case {
    const char* text;
    int operations;
  } cases[] = {
      {"1 + 2 * 3", 0},
      {"r", 0},
      {"2 * pi * r", 1},  // 2·pi once at compile time
      {"r * 2 * pi", 2},  // left to right: nothing constant to fold
      {"r * (2 * pi)", 1},
      {"x := 100 + 50 * sin(t / 1000)", 5},
      {"random + 1", 2},
      {"random_int(10) + sqrt(16)", 2},
      {"pos('b', 'abc') + r", 1},
      {"1 = 1", 0},
      {"if(r > 1, 2 + 3, 4 * 5)", 2},
      {"sin(1, r)", 0},  // the extra argument is not part of the chain
  };
  for (const auto& c : cases) {
    TExpressionParser p;
    float r = 1, x = 0, t = 0;
    p.DefineVariable("r", &r);
    p.DefineVariable("x", &x);
    p.DefineVariable("t", &t);
    int k = p.AddExpression(c.text);
    EXPECT_EQ(p.OperationCount(k), c.operations) << c.text;
  }
  TExpressionParser p;
  EXPECT_EQ(p.OperationCount(-1), 0);

  // An increment of a constant happens once, when compiling.
  int k = p.AddExpression("3++");
  EXPECT_EQ(p.Evaluate(k), 4.0f);
  EXPECT_EQ(p.Evaluate(k), 4.0f);
}

TEST(ExprParser, ExpressionList) {
  TExpressionParser p;
  float a = 0, b = 0;
  p.DefineVariable("a", &a);
  p.DefineVariable("b", &b);
  EXPECT_TRUE(p.AddExpressionList("a := 1\n\n  // a comment\r\n  b := a + 1  \r\t\n"));
  ASSERT_EQ(p.ExpressionCount(), 2);
  EXPECT_EQ(p.GetExpression(1), "b := a + 1");
  EXPECT_EQ(p.EvaluateAll(), 2.0f);
  EXPECT_EQ(b, 2.0f);

  EXPECT_TRUE(p.AddExpressionList("\n  \n// only comments\n"));
  EXPECT_EQ(p.ExpressionCount(), 2);

  // The first failing line stops the list; the lines before it stay.
  EXPECT_THROW(p.AddExpressionList("a := 5\nb := (\nb := 7"), EParserException);
  EXPECT_EQ(p.ExpressionCount(), 3);

  p.ClearExpressions();
  EXPECT_EQ(p.ExpressionCount(), 0);
  EXPECT_EQ(p.CurrentIndex(), -1);
  EXPECT_EQ(p.EvaluateAll(), 0.0f);
  EXPECT_TRUE(std::isnan(p.Evaluate(-1)));
  EXPECT_TRUE(std::isnan(p.EvaluateCurrent()));
  EXPECT_THROW(p.Evaluate(0), Exception);
  EXPECT_EQ(p.AddExpression(""), -1);
  EXPECT_TRUE(std::isnan(p.EvaluateText("")));
  EXPECT_EQ(p.EvaluateText("a + 1"), 2.0f);  // "a := 5" was compiled, never run
  EXPECT_EQ(p.ExpressionCount(), 1);
  EXPECT_EQ(p.GetExpressionText(), "a + 1");
}

TEST(ExprParser, RunTimeErrorsLeaveEarlierStepsDone) {
  TExpressionParser p;
  float a = 0, x = 0;
  p.DefineVariable("a", &a);
  p.DefineVariable("x", &x);
  p.AddExpressionList("a := 5\na := a + 1 / x\na := 0");
  try {
    p.EvaluateAll();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Division by zero");
  }
  EXPECT_EQ(a, 5.0f);
  x = 1;
  EXPECT_EQ(p.Evaluate(1), 6.0f);
}

TEST(ExprParser, EvaluatingAsBooleanTextAndHex) {
  TExpressionParser p;
  float n = NAN;
  p.DefineVariable("n", &n);
  struct Case {
    const char* text;
    const char* as_string;
    const char* as_hex;
  } cases[] = {
      {"1 < 2", "True", "$1"},
      {"1 > 2", "False", "$0"},
      {"2 + 1", "3", "$3"},
      {"1 / 3", "0.3333333433", "$0"},
      {"1 or 2", "3", "$3"},
      {"255", "255", "$FF"},
      {"2.5", "2.5", "$2"},
      {"3.5", "3.5", "$4"},
      {"-1", "-1", "$FFFFFFFFFFFFFFFF"},
      {"1e10", "1e+10", "$2540BE400"},
  };
  for (const auto& c : cases) {
    int k = p.AddExpression(c.text);
    EXPECT_EQ(p.EvaluateAsString(k), c.as_string) << c.text;
    EXPECT_EQ(p.EvaluateAsHex(k), c.as_hex) << c.text;
  }
  EXPECT_TRUE(p.EvaluateAsBoolean(p.AddExpression("1 < 2")));
  EXPECT_FALSE(p.EvaluateAsBoolean(p.AddExpression("n = n")));
  EXPECT_TRUE(p.EvaluateAsBoolean(p.AddExpression("not 0")));
  EXPECT_TRUE(p.EvaluateAsBoolean(p.AddExpression("'a' in 'a,b'")));
  try {
    p.EvaluateAsBoolean(p.AddExpression("2"));
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Error in math expression: Expression is not boolean");
  }
}

TEST(ExprParser, SeparatorsAndWordLists) {
  TExpressionParser p;
  EXPECT_EQ(p.DecimalSeparator(), '.');
  EXPECT_EQ(p.ArgSeparator(), ',');
  p.SetDecimalSeparator(',');
  EXPECT_EQ(p.ArgSeparator(), ';');
  EXPECT_EQ(Eval(p, "max(1,5; 2)"), 2.0f);
  EXPECT_EQ(Eval(p, "2^1,5 = 2^1,5"), 1.0f);
  EXPECT_EQ(p.Words().Find(","), nullptr);
  std::vector<std::string> listed;
  p.ListWords(listed);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "max(;)"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "if(;;)"), listed.end());

  // Back as the function kind sets them: "." and then ",".
  p.SetDecimalSeparator('.');
  p.SetArgSeparator(',');
  EXPECT_EQ(Eval(p, "max(1.5, 2.5)"), 2.5f);
  EXPECT_EQ(p.Words().Find(";"), nullptr);

  // The argument separator taking the decimal one's character moves that one away.
  p.SetArgSeparator('.');
  EXPECT_EQ(p.DecimalSeparator(), ',');
  EXPECT_EQ(Eval(p, "max(1,5. 2)"), 2.0f);

  // A character that names an operator is not inserted as the separator.
  TExpressionParser q;
  q.SetArgSeparator('+');
  EXPECT_EQ(q.ArgSeparator(), '+');
  EXPECT_EQ(Eval(q, "1+2"), 3.0f);

  listed.clear();
  TExpressionParser s;
  s.ListWords(listed);
  for (const char* w : {"pi", "random", "random_int()", "max(,)", "if(,,)", "logn(,)", "pos"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), w), listed.end()) << w;
  for (const char* w : {"+", "(", ",", "not"})
    EXPECT_EQ(std::find(listed.begin(), listed.end(), w), listed.end()) << w;
  EXPECT_EQ(s.GetWordDescription("sin(x)"), "sine of an angle in rad");
  EXPECT_EQ(s.GetWordDescription("LOGN"), "logarithm base x of y");
  EXPECT_EQ(s.GetWordDescription("nothing"), "");
}

}  // namespace
}  // namespace zk
