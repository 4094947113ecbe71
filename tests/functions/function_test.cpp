/*
 * Tests composed functions: complex functions whose sub-functions run in list order, with later
 * ones reading earlier results through named cells; selectors that calculate one chosen
 * sub-function; preparation hooks run by Execute; and the rules for loading sub-function elements.
 * Each test loads a function from a fixture or from inline markup, calls InitFunction with no
 * owner, then Execute or Calculate, and ends with DoneFunction. Between DoneFunction and the next
 * InitFunction the function holds no cells.
 */
#include "functions/function.h"

#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "function_test_util.h"

namespace zk {
namespace {

using test::FunctionTest;
using test::LoadFixture;
using test::LoadFunction;

// Replaces every occurrence of from with to. The next search starts after the inserted text, so a
// to that contains from cannot loop: replacing "a" with "aa" in "a" gives "aa", and the search
// resumes at 2 and finds nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Execute only prepares, so the output stays 0 until the first Calculate. Here the output is ten
// times the total (5 gives 50, and 100 after "a" changes), which shows the second sub-function
// reads what the first wrote.
TEST_F(FunctionTest, ComplexFunctionFeedsEarlierResultsToLaterOnes) {
  Ref<IFunction> f = LoadFixture("complex_sum_product.xml");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetName(), "scaled_sum");
  ASSERT_TRUE(f->GetFunctions());
  EXPECT_EQ(f->GetFunctions()->GetCount(), 2);
  f->InitFunction(nullptr);
  f->Execute();  // prepares, never calculates
  EXPECT_EQ(f->GetOutput(0), 0.0f);
  f->Calculate();
  EXPECT_EQ(f->GetValue("total"), 5.0f);
  EXPECT_EQ(f->GetOutput(0), 50.0f);
  f->SetValue("a", 7.0f);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 100.0f);
  f->DoneFunction();
  // Without cells everything reads 0 and writes vanish.
  EXPECT_EQ(f->GetOutputCount(), 0);
  f->SetOutput(0, 3.0f);
  EXPECT_EQ(f->GetOutput(0), 0.0f);
  // A second life starts from the definitions' values again.
  f->InitFunction(nullptr);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 50.0f);
  f->DoneFunction();
}

// Saving, loading the saved markup and saving again must give identical text. The reloaded copy
// must also calculate the same 50, so nothing the calculation needs is lost on the way.
TEST_F(FunctionTest, ComposedFunctionSurvivesSaveAndLoad) {
  Ref<IFunction> f = LoadFixture("complex_sum_product.xml");
  ASSERT_TRUE(f);
  const std::string markup = test::SavedMarkup(f.get());
  EXPECT_NE(markup.find(R"(<function name="add" type="function_sum">)"), std::string::npos)
      << markup;
  Ref<IFunction> again = LoadFunction(markup);
  ASSERT_TRUE(again);
  EXPECT_EQ(test::SavedMarkup(again.get()), markup);
  again->InitFunction(nullptr);
  again->Calculate();
  EXPECT_EQ(again->GetOutput(0), 50.0f);
  again->DoneFunction();
}

TEST_F(FunctionTest, NamesAndCountsOfCells) {
  Ref<IFunction> f = LoadFixture("complex_sum_product.xml");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  // Lookup by name ignores case: "ADD" finds the sub-function named "add". A Variant holding an
  // integer indexes the list instead, so index 1 is the second sub-function, "scale".
  Ref<IFunction> add = f->GetFunctions()->GetFunctionByName("ADD");
  ASSERT_TRUE(add);
  EXPECT_EQ(f->GetFunctions()->GetFunction(Variant(int32_t(1))),
            f->GetFunctions()->GetFunctionByName("scale"));
  EXPECT_EQ(add->GetParamName(0, 0), "sum");
  EXPECT_EQ(add->GetLinkName(0, 0), "total");  // the outname
  EXPECT_EQ(add->GetLinkName(1, 1), "b");      // linked by its own name
  EXPECT_EQ(f->GetLinkName(0, 0), "result");   // static, no outname: its own name
  // Positions beyond the defined cells give empty names rather than failing.
  EXPECT_EQ(f->GetLinkName(1, 5), "");
  EXPECT_EQ(f->GetParamName(3, 0), "");
  EXPECT_EQ(f->GetInputCount(), 3);
  EXPECT_EQ(f->GetOutputCount(), 1);
  // With input 2 at 0.5 the output becomes 2.5, which is the total of 5 times 0.5, so input 2 is
  // the cell the scaling multiplies by.
  f->SetInput(2, 0.5f);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 2.5f);
  f->DoneFunction();

  // With cells only in column 0 the function has outputs and no inputs: column 0 holds the
  // outputs.
  Ref<IFunction> outputs_only = test::MakeFunction("function_sum", {{1, 2}});
  EXPECT_EQ(outputs_only->GetInputCount(), 0);
  EXPECT_EQ(outputs_only->GetOutputCount(), 2);
  outputs_only->DoneFunction();
}

TEST_F(FunctionTest, FunctionSelectorCalculatesTheChosenSubFunction) {
  Ref<IFunction> f = LoadFixture("selector_func.xml");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  // A choice is truncated toward zero before it is used as an index. calls reaches 2 only when the
  // truncated choice is 0. A choice that picks nothing, another entry, or lies out of range leaves
  // calls at 1.
  struct Case {
    float choice;
    float result;  // -1: unchanged from the start value
    float calls;   // calculations of sub-function 0
  } cases[] = {
      {2.7f, 200, 1},                  // truncated to 2
      {1.0f, 100, 1}, {-0.5f, -1, 2},  // truncated to 0: the selector itself once more
      {5.0f, -1, 1},                   // beyond the list: nothing
      {-1.0f, -1, 1},
  };
  for (const Case& c : cases) {
    // result and calls are reset before each case so that each case's expectations stand on their
    // own.
    f->SetValue("result", -1);
    f->SetValue("calls", 0);
    f->SetInput(0, c.choice);
    f->Calculate();
    EXPECT_EQ(f->GetOutput(0), c.result) << c.choice;
    EXPECT_EQ(f->GetValue("calls"), c.calls) << c.choice;
  }
  f->DoneFunction();
}

// The selector's index is its own cell "which": 1.9 truncates to 1 and gives 11, and 0.2 truncates
// to 0 and gives 10. An index of 2 selects nothing, so the 5 written to the output just before
// survives.
TEST_F(FunctionTest, ConstantSelectorReadsItsOwnCell) {
  Ref<IFunction> f = LoadFixture("selector_const.xml");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 11.0f);  // 1.9 truncates to 1
  f->SetValue("which", 0.2f);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 10.0f);
  f->SetValue("which", 2);
  f->SetOutput(0, 5);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 5.0f);
  f->DoneFunction();
}

// With no sub-functions, Execute and Calculate must simply return. The test passes as long as
// neither call throws or crashes.
TEST_F(FunctionTest, SelectorWithoutSubFunctionsCalculatesNothing) {
  Ref<IFunction> f = LoadFunction(R"(<function type="function_selector_func"/>)");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  f->Execute();
  f->Calculate();
  f->DoneFunction();
}

TEST_F(FunctionTest, PreparationHooksRunAroundExecute) {
  const std::string text = test::FixtureText("preparation_hooks.xml");
  Ref<IFunction> f = LoadFunction(text);
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  // "before", then the sub-function's own execution (its simple preparation function), then
  // "after"; "unused" is not run.
  f->Execute();
  EXPECT_EQ(f->GetValue("trace"), 152.0f);
  // trace is zeroed so the check after Calculate would catch any hook that wrote to it.
  f->SetValue("trace", 0);
  f->Calculate();  // calculating runs no hook
  EXPECT_EQ(f->GetValue("trace"), 0.0f);
  f->DoneFunction();

  // Without sub-functions named "before" or "after", the whole preparation function is the
  // before hook: all its sub-functions in list order.
  Ref<IFunction> whole = LoadFunction(Replace(Replace(text, R"(name="before")", R"(name="first")"),
                                              R"(name="after")", R"(name="second")"));
  // Renaming both hooks through Replace turns the whole preparation function into the before hook,
  // which changes the resulting trace.
  ASSERT_TRUE(whole);
  whole->InitFunction(nullptr);
  whole->Execute();
  EXPECT_EQ(whole->GetValue("trace"), 2315.0f);
  whole->DoneFunction();

  // Only an "after" hook: nothing runs before.
  Ref<IFunction> after_only = LoadFunction(Replace(text, R"(name="before")", R"(name="later")"));
  ASSERT_TRUE(after_only);
  after_only->InitFunction(nullptr);
  after_only->Execute();
  EXPECT_EQ(after_only->GetValue("trace"), 52.0f);
  after_only->DoneFunction();
}

// A persistable class that is not an IFunction. It is registered under a type name so that a
// sub-function element can name it.
class NotAFunction : public TPersistObject {};

TEST_F(FunctionTest, SubFunctionsMustBeFunctions) {
  RegisterObjectClass<NotAFunction>("not_a_function");
  const char* with_stranger = R"(<function type="function_complex"><functions>
      <function type="function_sum" name="a"/>
      <function type="not_a_function" name="b"/>
    </functions></function>)";
  // A sub-function whose type exists but is not a function makes loading throw. An unknown type
  // name is skipped instead, as the next load shows.
  EXPECT_THROW(LoadFunction(with_stranger), Exception);
  // Unknown types are skipped; a preparation function that is not a function gives none.
  Ref<IFunction> f = LoadFunction(R"(<function type="function_complex">
      <preparation_function type="not_a_function"/>
      <functions>
        <function type="no_such_kind" name="x"/>
        <function type="function_sum" name="y"/>
      </functions></function>)");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetFunctions()->GetCount(), 1);
  // The preparation element's type is no function, so the function ends up with no preparation
  // function at all.
  EXPECT_EQ(Query<TFunction>(f)->GetPreparationFunction(), nullptr);
}

TEST_F(FunctionTest, ComplexFunctionNeverLoadedHasNoSubFunctions) {
  // Created without loading, the function has no sub-function list, yet its whole life cycle still
  // runs.
  Ref<TComplexFunction> f = Create<TComplexFunction>();
  EXPECT_EQ(f->GetFunctions(), nullptr);
  f->InitFunction(nullptr);
  f->Execute();
  f->Calculate();
  f->DoneFunction();
}

}  // namespace
}  // namespace zk
