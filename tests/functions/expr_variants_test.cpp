/*
 * Tests two parser variants: a C-style parser whose operator spellings replace the standard ones
 * and can be switched back and forth, and a formula parser that splits named multi-line texts into
 * compiled expressions and runs them with control functions. Each test binds float variables by
 * address, so assignments made by expressions are visible to the test. Values are checked through
 * the shared Eval helper or by evaluating indices that AddExpression returned earlier.
 */
#include "functions/expr_variants.h"

#include <gtest/gtest.h>

#include <string>

#include "expr_test_util.h"

namespace zk {
namespace {

using expr_test::ErrorOf;
using expr_test::Eval;

TEST(ExprCStyleParser, OtherSpellings) {
  TCStyleParser p;
  EXPECT_TRUE(p.CStyle());
  float x = 0;
  p.DefineVariable("x", &x);
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {"x = 3", 3},    {"x == 3", 1},    {"x != 3", 0},  {"7 % 3", 1},     {"perc(50)", 0.5f},
      {"fact(4)", 24}, {"!0", 1},        {"!x", 0},      {"div(7, 2)", 3}, {"3 && 5", 1},
      {"2 || 1", 3},   {"x = x + 1", 4}, {"!x == 4", 0}, {"-7 % 2", -1},
  };
  // The cases share x and run in order: "x = 3" stores 3 before the comparisons read it, and "x =
  // x + 1" later raises it to 4, which the check after the loop confirms.
  for (const auto& c : cases) EXPECT_EQ(Eval(p, c.text), c.expected) << c.text;
  EXPECT_EQ(x, 4.0f);
  // The standard spellings are gone.
  for (const char* gone : {"x := 1", "not 1", "1 <> 2", "7 mod 2"})
    EXPECT_NE(ErrorOf(p, gone), "") << gone;
  // The C-style words carry their own descriptions, looked up by their new names.
  EXPECT_EQ(p.GetWordDescription("fact"), "factorial");
  EXPECT_EQ(p.GetWordDescription("perc"), "percentage");
  EXPECT_EQ(p.GetWordDescription("div"), "integer division");
}

TEST(ExprCStyleParser, SwitchingBackFollowsCompiledExpressions) {
  TCStyleParser p;
  float x = 0;
  p.DefineVariable("x", &x);
  int assign = p.AddExpression("x = 3");
  int compare = p.AddExpression("x == 3");
  p.DefineCStyleWords(false);
  EXPECT_FALSE(p.CStyle());
  // Compiled expressions keep their meaning with the replaced words.
  EXPECT_EQ(p.Evaluate(assign), 3.0f);
  EXPECT_EQ(p.Evaluate(compare), 1.0f);
  // With the standard words back, := assigns and = compares: x := 5 stores 5, so x = 5 then yields
  // 1.
  EXPECT_EQ(Eval(p, "x := 5"), 5.0f);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(Eval(p, "x = 5"), 1.0f);
  EXPECT_EQ(Eval(p, "4!"), 24.0f);
  EXPECT_EQ(Eval(p, "50%"), 0.5f);
  EXPECT_EQ(Eval(p, "7 div 2 + 7 mod 2"), 4.0f);
  EXPECT_EQ(Eval(p, "not 0 and 1 or 0 <> 1"), 1.0f);
  EXPECT_EQ(p.Words().Count(), TExpressionParser().Words().Count() + 1);
  p.DefineCStyleWords(true);
  // Switching again makes = assign 9, so the comparison compiled at the start now reads x as 9 and
  // yields 0.
  EXPECT_EQ(Eval(p, "x = 9"), 9.0f);
  EXPECT_EQ(p.Evaluate(compare), 0.0f);
}

TEST(ExprFormulaParser, FormulasAndLines) {
  TFormulaParser p;
  float out = 0;
  p.DefineVariable("out", &out);
  // A text holding only blank and comment lines compiles nothing, is refused with -1 and adds no
  // entry.
  EXPECT_EQ(p.AddFormula("empty", "\n  // only a comment\n\n"), -1);
  EXPECT_EQ(p.FormulaCount(), 0);

  // Lines are trimmed of blanks, comment lines and CRLF endings are dropped, and FormulaLines
  // gives each kept line's expression number as a string, negated for a control line.
  int f = p.AddFormula("First", "out := 2\n// skipped\r\n  out := out * 3  \ngoto(2)\nGoto(3)");
  ASSERT_EQ(f, 0);
  // Control lines are marked by their text as given: "Goto(" is not one.
  EXPECT_EQ(p.FormulaLines(f), (std::vector<std::string>{"1", "2", "-3", "4"}));
  // The name matches regardless of case, and the text comes back as the kept lines, each ended by
  // a newline.
  EXPECT_EQ(p.GetFormulaText("FIRST"), "out := 2\nout := out * 3\ngoto(2)\nGoto(3)\n");
  EXPECT_EQ(p.GetFormulaText("none"), "");
  EXPECT_EQ(p.IndexOfFormula("first"), 0);
  EXPECT_EQ(p.FormulaName(0), "First");
  EXPECT_EQ(p.FormulaName(1), "");

  // Lines run straight through without jumping: out becomes 2 and then 6, and the result is the
  // value of the last line.
  EXPECT_EQ(p.ExecuteFormula("first"), 3.0f);  // the last line, goto(3), gives 3
  EXPECT_EQ(out, 6.0f);
  // An unknown name runs nothing and gives 0.
  EXPECT_EQ(p.ExecuteFormula("unknown"), 0.0f);

  // Every compiled line runs, whichever formula is named; "#" reads LineValue, reset to 0.
  int g = p.AddFormula("second", "out := out + # + 1\nifgoto(out - 7, 10, 20, 30)");
  EXPECT_EQ(g, 1);
  // The second formula's expressions continue the numbering after the first's.
  EXPECT_EQ(p.FormulaLines(g), (std::vector<std::string>{"5", "-6"}));
  EXPECT_EQ(p.RunFormula(0), 20.0f);  // out = 6 + 0 + 1 = 7: the condition is 0
  EXPECT_EQ(p.LineValue(), 0.0f);

  // A formula added again under its name replaces the entry; its old lines stay compiled.
  EXPECT_EQ(p.AddFormula("FIRST", "stop"), 1);
  EXPECT_EQ(p.IndexOfFormula("first"), 1);
  EXPECT_EQ(p.FormulaLines(1), (std::vector<std::string>{"-7"}));
  // Seven expressions: the first text's four, the second's two and "stop", since the replaced
  // entry's lines are not removed.
  EXPECT_EQ(p.ExpressionCount(), 7);
  EXPECT_EQ(p.ExecuteFormula("first"), 999999.0f);
}

TEST(ExprFormulaParser, ControlFunctions) {
  TFormulaParser p;
  float c = 0;
  p.DefineVariable("c", &c);
  struct Case {
    float c;
    float expected;
  } cases[] = {{-2, 10}, {0, 20}, {5, 30}};
  int k = p.AddExpression("ifgoto(c, 10, 20, 30)");
  for (const auto& t : cases) {
    c = t.c;
    EXPECT_EQ(p.Evaluate(k), t.expected) << t.c;
  }
  c = NAN;  // keeps the previous value
  EXPECT_EQ(p.Evaluate(k), 30.0f);
  // goto truncates toward zero, so -2.7 gives -2.
  EXPECT_EQ(Eval(p, "goto(-2.7)"), -2.0f);
  EXPECT_EQ(Eval(p, "stop"), 999999.0f);
  EXPECT_EQ(p.GetWordDescription("ifgoto"), "conditional goto");

  // DisplayText is shared across tests and is cleared before and after; display returns 0 and
  // appends each value behind two blanks, here 1.5 * 2 = 3 and then 0.1 * 2 = 0.2.
  DisplayText().clear();
  int d = p.AddExpression("display(c * 2)");
  c = 1.5f;
  EXPECT_EQ(p.Evaluate(d), 0.0f);
  c = 0.1f;
  p.Evaluate(d);
  EXPECT_EQ(DisplayText(), "  3  0.2");
  DisplayText().clear();
}

}  // namespace
}  // namespace zk
