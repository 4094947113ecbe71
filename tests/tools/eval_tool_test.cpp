// zimbrok-tool eval, run as a separate program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zk {
namespace {

// Runs "zimbrok-tool eval" with Args, standard input closed.
test::ProgramRun RunEval(const std::vector<std::string>& args) {
  // ADD_FAILURE rather than ASSERT, since fatal assertions only work in functions returning void;
  // callers then get an empty run and their checks fail.
  const char* tool = std::getenv("ZK_TOOL");
  if (!tool || !*tool) {
    ADD_FAILURE() << "ZK_TOOL is not set";
    return {};
  }
  std::vector<std::string> all{"eval"};
  all.insert(all.end(), args.begin(), args.end());
  return test::RunProgram(tool, all, {}, test::ProgramInput::Closed());
}

// Values are single-precision: 1/3 prints 0.33333334, and 16777217 prints 16777216 because 2^24 +
// 1 has no exact float. ^ groups to the left, (2^3)^2 = 64, and unary minus binds tighter, (-2)^2
// = 4. Names match without regard to case (SPEED and Speed), an unbound name gives nan, and :=
// prints the value assigned.
TEST(EvalTool, PrintsValues) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"2+3*4"}, "14\n"},
      {{"2^3^2"}, "64\n"},
      {{"-2^2"}, "4\n"},
      {{"1/3"}, "0.33333334\n"},
      {{"16777217"}, "16777216\n"},
      {{"1e-45"}, "1e-45\n"},
      {{"round(2.5) + round(-2.5)"}, "0\n"},
      {{"0/0"}, "nan\n"},
      {{"sqrt(-1)"}, "nan\n"},
      {{"ln(0)"}, "-inf\n"},
      {{"40!"}, "inf\n"},
      {{"x * 2", "x=1.5"}, "3\n"},
      {{"SPEED * t", "Speed=4", "t=-0.5"}, "-2\n"},
      {{"x := y + 1", "x=0", "y=2"}, "3\n"},
      {{"x := 100 + 50 * sin(t / 1000)", "x=0", "t=0"}, "100\n"},
      {{"unbound + 1"}, "nan\n"},
      {{"if(256, 10, 20)"}, "20\n"},
      {{"'b' in 'a,b'"}, "1\n"},
  };
  for (const auto& c : cases) {
    test::ProgramRun r = RunEval(c.args);
    // Each value goes to standard output with one line break, nothing to standard error, and
    // status 0.
    EXPECT_EQ(r.exit_status, 0) << c.args[0] << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
  }
}

// Errors exit with 1 and print exactly this text to standard error; only some messages carry the
// "Error in math expression:" prefix, and a bound value (1/x with x=0) fails like a literal one.
TEST(EvalTool, PrintsErrorsExactly) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"2 3"}, "Error in math expression: 2 two space limited variables/constants\n"},
      {{"foo(1)"}, "Error in math expression: foo is an unknown function\n"},
      {{"(1"}, "Unequal brackets\n"},
      {{"max(1)"},
       "Error in math expression: Syntax error: function or operand has too few "
       "arguments\n"},
      {{"max(1,2,3,4,5,6,7)"}, "Too many arguments\n"},
      {{"7 div 0"}, "Division by zero\n"},
      {{"1/x", "x=0"}, "Division by zero\n"},
      {{"arcsin(x)", "x=2"}, "Invalid argument\n"},
      {{"sin", "sin=1"},
       "Error in math expression: Cannot replace variable/function NFuntionArg "
       "doesn't match\n"},
  };
  for (const auto& c : cases) {
    test::ProgramRun r = RunEval(c.args);
    EXPECT_EQ(r.exit_status, 1) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

TEST(EvalTool, BadUsage) {
  // Usage errors, each status 2: no expression, a binding without "=", a value that is not a
  // number, an empty name, or characters trailing the number.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"x", "x"}, {"x", "x=abc"}, {"x", "=1"}, {"x", "x=1z"}}) {
    test::ProgramRun r = RunEval(args);
    EXPECT_EQ(r.exit_status, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(r.err.find("usage: zimbrok-tool eval EXPR [NAME=VALUE ...]"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace zk
