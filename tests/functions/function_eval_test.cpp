/*
 * Tests TEvalFunction, a function loaded from markup whose expression text is split into lines,
 * compiled on InitFunction against its parameter cells and evaluated in order on each Calculate,
 * with assignments written back into the cells. The tests follow its life cycle of load,
 * InitFunction, SetInput and Calculate, then DoneFunction. A compile or evaluation error leaves it
 * uncompiled until the next InitFunction, and the expression survives a save and load round trip.
 */
#include "functions/function_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "function_test_util.h"

namespace zk {
namespace {

using test::FunctionTest;
using test::LoadFunction;

// Wraps the given paramdef elements and expression text in function_eval markup and loads it as a
// TEvalFunction.
Ref<TEvalFunction> EvalWith(const std::string& cells, const std::string& expression) {
  return LoadFunction<TEvalFunction>(R"(<function type="function_eval"><paramspace><paramdefs>)" +
                                     cells + "</paramdefs></paramspace><expression>" + expression +
                                     "</expression></function>");
}

TEST_F(FunctionTest, EvalSwingsAWidgetAnchor) {
  Ref<IFunction> f = test::LoadFixture("eval_swing.xml");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  // The names a widget binds the cells to.
  EXPECT_EQ(f->GetLinkName(0, 0), "anchor_left");
  EXPECT_EQ(f->GetLinkName(1, 0), "currenttime");
  // The anchor follows 100 + 50 * sin(t / 1000) of the time input, so it stays within 50..150; at
  // t = 1570.8 it is near its peak of 150.
  for (float t : {0.0f, 1000.0f, 1570.8f, 4712.4f, 6283.2f, 20000.0f}) {
    f->SetInput(0, t);
    f->Calculate();
    EXPECT_NEAR(f->GetOutput(0), 100 + 50 * std::sin(t / 1000), 1e-3) << t;
    EXPECT_GE(f->GetOutput(0), 50.0f - 1e-3f);
    EXPECT_LE(f->GetOutput(0), 150.0f + 1e-3f);
  }
  f->DoneFunction();
}

TEST_F(FunctionTest, EvalRunsItsLinesInOrder) {
  Ref<TEvalFunction> f = EvalWith(
      R"(<paramdef name="a" col="2" static="yes" value="5"/>
         <paramdef name="b" col="2" static="yes" value="7"/>)",
      "\n// first a, then b from it\n  a := 1\n\nb := a + 1\r\n");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  EXPECT_TRUE(f->IsCompiled());
  // Before Calculate the cells hold their markup values; then a := 1 runs before b := a + 1,
  // giving 2.
  EXPECT_EQ(f->GetValue("b"), 7.0f);  // compiling evaluates nothing
  f->Calculate();
  EXPECT_EQ(f->GetValue("a"), 1.0f);
  EXPECT_EQ(f->GetValue("b"), 2.0f);
  f->DoneFunction();
  f->Calculate();  // done: the cells are gone and nothing is evaluated
  EXPECT_FALSE(f->IsCompiled());

  Ref<TEvalFunction> reader =
      EvalWith(R"(<paramdef name="a" col="2" static="yes" value="5"/>)", "a + 1\na * 3");
  reader->InitFunction(nullptr);
  reader->Calculate();
  EXPECT_EQ(reader->GetValue("a"), 5.0f);  // no assignment, no change
  reader->DoneFunction();
}

TEST_F(FunctionTest, EvalErrorsLeaveItInactive) {
  const char* cells =
      R"(<paramdef name="x" col="0" static="yes" value="3"/>
         <paramdef name="y" col="1" static="yes" value="0"/>)";
  // A line that does not compile: no line is kept.
  Ref<TEvalFunction> broken = EvalWith(cells, "x := 10\nx := (y +");
  broken->InitFunction(nullptr);
  EXPECT_FALSE(broken->IsCompiled());
  // Uncompiled, Calculate leaves the output cell at its markup value 3.
  broken->Calculate();
  EXPECT_EQ(broken->GetOutput(0), 3.0f);
  broken->DoneFunction();
  // Once mended, the next life compiles again.
  broken->SetExpression("x := 10");
  broken->InitFunction(nullptr);
  broken->Calculate();
  EXPECT_EQ(broken->GetOutput(0), 10.0f);
  broken->DoneFunction();

  // An error while evaluating (1 / 0) resets it until the next InitFunction.
  Ref<TEvalFunction> dividing = EvalWith(cells, "x := 1 / y");
  dividing->InitFunction(nullptr);
  dividing->Calculate();
  EXPECT_FALSE(dividing->IsCompiled());
  EXPECT_EQ(dividing->GetOutput(0), 3.0f);
  // The new input is ignored while uncompiled; only DoneFunction and InitFunction compile again,
  // and then x := 1 / 4 gives 0.25.
  dividing->SetInput(0, 4);
  dividing->Calculate();
  EXPECT_EQ(dividing->GetOutput(0), 3.0f);
  dividing->DoneFunction();
  dividing->InitFunction(nullptr);
  dividing->SetInput(0, 4);
  dividing->Calculate();
  EXPECT_EQ(dividing->GetOutput(0), 0.25f);
  dividing->DoneFunction();
}

TEST_F(FunctionTest, EvalWritesThroughLinkedCells) {
  // Inner pos links to the outer pos and v to speed through outname; the first Calculate gives 10
  // + 3 = 13, orphan 0 + 1 = 1, pos 14, and the second 17, orphan 2, pos 19, so orphan keeps its
  // value between calls.
  Ref<IFunction> f = LoadFunction(R"(<function type="function_complex">
      <paramspace><paramdefs>
        <paramdef name="speed" col="2" static="yes" value="3"/>
        <paramdef name="pos" col="2" static="yes" value="10"/>
      </paramdefs></paramspace>
      <functions><function type="function_eval" name="step">
        <paramspace><paramdefs>
          <paramdef name="pos" col="1"/>
          <paramdef name="v" col="1" outname="speed"/>
          <paramdef name="orphan" col="1" outname="nowhere"/>
        </paramdefs></paramspace>
        <expression>pos := pos + v
orphan := orphan + 1
pos := pos + orphan</expression>
      </function></functions></function>)");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  f->Calculate();
  // "orphan" links to nothing: it still works as a variable of the expressions.
  EXPECT_EQ(f->GetValue("pos"), 14.0f);
  f->Calculate();
  EXPECT_EQ(f->GetValue("pos"), 19.0f);
  f->DoneFunction();
}

TEST_F(FunctionTest, EvalSavesItsExpression) {
  Ref<TEvalFunction> f = EvalWith(R"(<paramdef name="a" col="0" static="yes"/>)", "a := 2 * pi");
  // The expression is saved as an element with its text unchanged and loads back the same; an
  // empty expression writes no element at all.
  const std::string markup = test::SavedMarkup(f.get());
  EXPECT_NE(markup.find("<expression>a := 2 * pi</expression>"), std::string::npos) << markup;
  Ref<TEvalFunction> again = LoadFunction<TEvalFunction>(markup);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetExpression(), "a := 2 * pi");
  f->SetExpression("");
  EXPECT_EQ(test::SavedMarkup(f.get()).find("expression"), std::string::npos);
}

}  // namespace
}  // namespace zk
