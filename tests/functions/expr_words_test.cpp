/*
 * Tests the words the expression parser is built from and the collections holding them:
 * case-insensitive sorted word tables, a generic sorted collection that may allow duplicates,
 * owning and non-owning lists, and the token lists whose bracket and operator searches the parser
 * relies on. The Vocabulary fixture owns one word of each needed kind, so a token list can be
 * spelled as blank-separated names and read back; those lists only borrow the fixture's words.
 * Words handed to a TExpressList by pointer are never deleted by the tests themselves.
 */
#include "functions/expr_words.h"
#include "support/found.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zk {
namespace {

// A small vocabulary to build token lists from.
struct Vocabulary {
  TLeftBracket lb;
  TRightBracket rb;
  // The comma word takes its separator character as its only argument.
  TComma comma{','};
  TFloatTypeConstant a{"a", 1.0f}, b{"b", 2.0f}, c{"c", 3.0f};
  // Operators are named by symbol, take two arguments, carry the operator flag and a precedence,
  // 40 for + and 30 for *.
  TExprFunction plus{"+", nullptr, 2, true, 40};
  TExprFunction times{"*", nullptr, 2, true, 30};
  // Neither function is an operator; sin takes one argument and random none, which matters to the
  // operator search.
  TExprFunction sin{"sin", "", nullptr, 1};
  TExprFunction random{"random", "", nullptr, 0};

  // Words by their one-character or full names, separated by blanks.
  std::vector<TExprWord*> Words(const std::string& spelled) {
    std::vector<TExprWord*> out;
    size_t i = 0;
    while (i < spelled.size()) {
      size_t end = spelled.find(' ', i);
      if (end == std::string::npos) end = spelled.size();
      std::string n = spelled.substr(i, end - i);
      // After the last piece end equals the size, so i passes the size and the loop stops.
      i = end + 1;
      for (TExprWord* w : {static_cast<TExprWord*>(&lb), static_cast<TExprWord*>(&rb),
                           static_cast<TExprWord*>(&comma), static_cast<TExprWord*>(&a),
                           static_cast<TExprWord*>(&b), static_cast<TExprWord*>(&c),
                           static_cast<TExprWord*>(&plus), static_cast<TExprWord*>(&times),
                           static_cast<TExprWord*>(&sin), static_cast<TExprWord*>(&random)})
        if (w->Name() == n) out.push_back(w);
    }
    return out;
  }
  void Fill(TExprCollection& list, const std::string& spelled) {
    for (TExprWord* w : Words(spelled)) list.Add(w);
  }
  // Joins the names with single blanks, so a filled list spells back as its input when every piece
  // was known.
  std::string Spell(const TExprCollection& list) {
    std::string s;
    for (TExprWord* w : list) s += (s.empty() ? "" : " ") + w->Name();
    return s;
  }
};

TEST(ExprWords, NamesAreLowerCasedAndTheTableIgnoresCase) {
  TExpressList table;
  // The constructor lower-cases the name, so the table's key is "sin".
  auto* sin = new TExprFunction("Sin", "sine", nullptr, 1);
  EXPECT_EQ(sin->Name(), "sin");
  EXPECT_TRUE(table.InsertSorted(sin));
  // Lookups in any case find it, and a longer name that starts the same does not match.
  for (const char* n : {"SIN", "Sin", "sin"}) EXPECT_EQ(table.Find(n), sin) << n;
  EXPECT_EQ(table.Find("sinh"), nullptr);

  // Only A..Z fold; other bytes stay.
  TExprWord odd("\xC4Z_1", nullptr);
  EXPECT_EQ(odd.Name(), "\xC4z_1");

  // A second word of one name is refused and the first stays.
  auto second = std::make_unique<TGeneratedVariable>("SIN");
  EXPECT_FALSE(table.InsertSorted(second.get()));
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Find("sin"), sin);
}

TEST(ExprWords, TableStaysSortedAndFindsInsertionPoints) {
  TExpressList table;
  int index = -1;
  // On a miss FindKey returns false and sets index to the insertion point, 0 in an empty table.
  EXPECT_FALSE(table.FindKey("x", index));
  EXPECT_EQ(index, 0);
  // Inserted out of order and in mixed case, the names end up lower-cased and ascending.
  for (const char* n : {"m", "B", "z", "a", "Y", "c"})
    table.InsertSorted(new TGeneratedVariable(n));
  std::string order;
  for (TExprWord* w : table) order += w->Name();
  EXPECT_EQ(order, "abcmyz");
  // "d" belongs between "c" and "m", at 3; "M" finds "m" at 3 regardless of case.
  EXPECT_FALSE(table.FindKey("d", index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(table.FindKey("M", index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(table.IndexOfItem(table.Find("z")), 5);

  // ReplaceSorted hands back the word it displaced (not freed) and puts the new one in.
  auto* other_m = new TGeneratedVariable("M");
  // The displaced word returns to the caller, so the unique_ptr frees it; the count stays 6.
  std::unique_ptr<TExprWord> old_m(table.ReplaceSorted(other_m));
  ASSERT_NE(old_m, nullptr);
  EXPECT_EQ(old_m->Name(), "m");
  EXPECT_EQ(table.Find("m"), other_m);
  EXPECT_EQ(table.Count(), 6);
}

// A sorted list of plain numbers that allows duplicates: the search lands on the first equal
// key and IndexOfItem walks on to the very item.
struct Num {
  int key;
};
class NumList : public TSortedCollection<Num, int> {
 public:
  int ItemKey(Num* n) const override { return n->key; }
  // Only the sign of the difference is used to order keys.
  int CompareKeys(const int& a, const int& b) const override { return a - b; }
};

TEST(ExprWords, SortedListWithDuplicates) {
  NumList list;
  // With duplicates allowed all three items keyed 5 go in, giving the order 1, 3, 5, 5, 5.
  list.AllowDuplicates = true;
  Num* n[5] = {new Num{5}, new Num{3}, new Num{5}, new Num{1}, new Num{5}};
  for (Num* x : n) EXPECT_TRUE(list.InsertSorted(x));
  int index = -1;
  // The search stops on the first 5, index 2, not a later one.
  EXPECT_TRUE(list.FindKey(5, index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(test::Found(list.Item(index))->key, 5);
  for (Num* x : {n[0], n[2], n[4]}) {
    int i = list.IndexOfItem(x);
    ASSERT_GE(i, 2);
    EXPECT_EQ(list.Item(i), x);
  }
  // IndexOfItem compares pointers, so a separate Num with an equal key is not found.
  Num stranger{5};
  EXPECT_EQ(list.IndexOfItem(&stranger), -1);
  EXPECT_EQ(list.IndexOfItem(n[3]), 0);
}

TEST(ExprWords, OwningListsDisposeAndIndexErrors) {
  // The owning list frees its items (checked by the leak sanitizer); the non-owning one
  // never does.
  TExprWord kept("kept", nullptr);
  {
    TOCollection<TExprWord> owner(4);
    owner.Add(new TExprWord("a", nullptr));
    owner.Add(new TExprWord("b", nullptr));
    owner.Add(new TExprWord("c", nullptr));
    // DeleteAndDispose frees the item at an index (here "b"), while RemoveAndDispose takes the
    // item pointer itself.
    owner.DeleteAndDispose(1);
    EXPECT_EQ(owner.Count(), 2);
    owner.RemoveAndDispose(owner.Item(1));
    EXPECT_EQ(owner.Count(), 1);
    // An item absent from the list becomes index -1, reported as an out-of-bounds error.
    try {
      owner.RemoveAndDispose(&kept);
      FAIL() << "no error for an item that is not in the list";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
    }
    // The borrower's DeleteAndDispose only removes: kept lives on the stack, is added again, and
    // is still readable after the scope ends.
    TNoOwnerCollection<TExprWord> borrower;
    borrower.Add(&kept);
    borrower.DeleteAndDispose(0);
    borrower.Add(&kept);
  }
  EXPECT_EQ(kept.Name(), "kept");

  // Reading or deleting at an index of an empty collection throws Exception.
  TExprCollection empty;
  EXPECT_THROW(empty.Item(0), Exception);
  EXPECT_THROW(empty.Delete(0), Exception);
}

TEST(ExprWords, WordKinds) {
  float cell = 4.0f;
  TFloatTypeVariable v("X", &cell);
  EXPECT_EQ(v.GetValuePtr(), &cell);
  EXPECT_TRUE(v.CanVary());
  EXPECT_TRUE(v.IsValueWord());

  // Text is parsed straight to single precision; empty text gives NaN and the optional third
  // argument is the decimal separator.
  TFloatTypeConstant k("k", "2.5");
  EXPECT_EQ(k.Value(), 2.5f);
  EXPECT_FALSE(k.CanVary());
  EXPECT_TRUE(std::isnan(TFloatTypeConstant("k", std::string()).Value()));
  EXPECT_EQ(TFloatTypeConstant("k", "2,5", ',').Value(), 2.5f);
  // Values above float range become infinity and those below it 0, both when only float and when
  // double also overflows.
  EXPECT_EQ(TFloatTypeConstant("k", "1e39").Value(), INFINITY);
  EXPECT_EQ(TFloatTypeConstant("k", "1e-50").Value(), 0.0f);
  EXPECT_EQ(TFloatTypeConstant("k", "1e-400").Value(), 0.0f);
  EXPECT_EQ(TFloatTypeConstant("k", "1e400").Value(), INFINITY);
  EXPECT_EQ(TFloatTypeConstant("k", ".5").Value(), 0.5f);
  EXPECT_EQ(TFloatTypeConstant("k", "1.").Value(), 1.0f);
  // Correct rounding to single, not via double.
  EXPECT_EQ(TFloatTypeConstant("k", "1.0000001").Value(), 1.00000012f);
  // With ',' as separator "1.5" is rejected too; the empty entry is skipped because empty text
  // gives NaN instead of throwing.
  for (const char* bad : {"1e", "1e+", "abc", "1.5", "inf", "nan", "1..2", "", " "}) {
    if (!*bad) continue;
    EXPECT_THROW(TFloatTypeConstant("k", bad, ','), Exception) << bad;
  }
  try {
    TFloatTypeConstant("k", "1e");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'1e' is not a valid floating point value");
  }

  TGeneratedVariable g("g");
  // A generated variable owns its value, which starts as NaN.
  EXPECT_TRUE(std::isnan(*g.GetValuePtr()));
  EXPECT_TRUE(g.CanVary());

  TConstant pi("PI", "pi = 3.14", 3.14f);
  EXPECT_EQ(pi.GetDescription(), "pi = 3.14");
  EXPECT_EQ(TBooleanConstant("", 1.0f).GetResultType(), TExprResultType::Boolean);

  // The name is the quoted text lower-cased, while AsString keeps the case and drops the quotes;
  // text without a closing quote, or a lone quote, is kept whole.
  TStringConstant s("'Abc'");
  EXPECT_EQ(s.Name(), "'abc'");
  EXPECT_EQ(s.AsString(), "Abc");
  EXPECT_EQ(s.GetResultType(), TExprResultType::String);
  EXPECT_TRUE(s.IsValueWord());
  // It is a value word but has no float cell, so GetValuePtr is null.
  EXPECT_EQ(s.GetValuePtr(), nullptr);
  EXPECT_EQ(TStringConstant("'open").AsString(), "'open");
  EXPECT_EQ(TStringConstant("'").AsString(), "'");

  EXPECT_EQ(TComma(';').Name(), ";");
  EXPECT_EQ(TComma(';').GetResultType(), TExprResultType::ArgSeparator);
  EXPECT_EQ(TLeftBracket().Routine(), nullptr);

  // Without the operator flag precedence is 0; the operator constructor takes no description and
  // leaves it empty.
  TExprFunction f("Max", "the maximum", nullptr, 2);
  EXPECT_FALSE(f.IsOperator());
  EXPECT_EQ(f.Precedence(), 0);
  EXPECT_EQ(f.GetArgCount(), 2);
  EXPECT_EQ(f.GetDescription(), "the maximum");
  TExprFunction op("+", nullptr, 2, true, 40);
  EXPECT_TRUE(op.IsOperator());
  EXPECT_EQ(op.GetDescription(), "");
  EXPECT_EQ(TVaryingFunction("r", "", nullptr, 0).CanVary(), true);
  EXPECT_EQ(TBooleanFunction("<", nullptr, 2, true, 50).GetResultType(), TExprResultType::Boolean);
  // Six arguments is the largest count shown to be accepted; seven throws EParserException.
  try {
    TExprFunction("seven", "", nullptr, 7);
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Too many arguments");
  }
  EXPECT_NO_THROW(TExprFunction("six", "", nullptr, 6));
}

TEST(ExprWords, StringFunctionsAndComparisons) {
  TStringConstant a("'a'"), ab("'ab'"), b("'b'");
  TGeneratedVariable g("g");
  // The function evaluates its two fixed string words and reports an argument count of 0; it can
  // vary when an operand can, as the generated variable shows, and the varying kind reports it can
  // even with two constants.
  TSimpleStringFunction pos("pos", "position", ExprStringPos, &a, &ab);
  EXPECT_FALSE(pos.CanVary());
  EXPECT_EQ(pos.GetArgCount(), 0);
  EXPECT_EQ(pos.GetDescription(), "position");
  EXPECT_TRUE(TSimpleStringFunction("p", "", ExprStringPos, &g, nullptr).CanVary());
  EXPECT_TRUE(TVaryingStringFunction("p", "", ExprStringPos, &a, &b).CanVary());

  // Running the routine on a step whose Word is the function stores the result in Value: "a" lies
  // at position 1 of "ab".
  TExprStep step;
  step.Word = &pos;
  pos.Routine()(&step);
  EXPECT_EQ(step.Value, 1.0f);

  // "in" matches the left text against the right's comma-separated items exactly: blanks stay, so
  // "b" is not in "a, b"; the empty item after a trailing comma matches "", and "a,b" is not an
  // item of itself.
  struct Case {
    const char* op;
    const char* l;
    const char* r;
    float expected;
  } cases[] = {
      {"=", "abc", "abc", 1},   {"=", "abc", "ab", 0},  {"<>", "abc", "ab", 1},
      {"<", "a", "ab", 1},      {"<", "b", "ab", 0},    {">", "b", "ab", 1},
      {">=", "ab", "ab", 1},    {"<=", "ab", "a", 0},   {"<=", "a", "a", 1},
      {"in", "b", "a,b,c", 1},  {"in", "b", "a, b", 0}, {"in", "", "a,", 1},
      {"in", "a,b", "a,b", 0},  {"in", "c", "c", 1},    {"in", "", "", 1},
      {"<", "\x7f", "\x80", 1},  // bytes compare unsigned
  };
  for (const auto& c : cases) {
    TStringConstant l(std::string("'") + c.l + "'"), r(std::string("'") + c.r + "'");
    TLogicalStringOper oper(c.op, &l, &r);
    EXPECT_EQ(oper.GetResultType(), TExprResultType::Boolean);
    TExprStep s;
    s.Word = &oper;
    oper.Routine()(&s);
    EXPECT_EQ(s.Value, c.expected) << "'" << c.l << "' " << c.op << " '" << c.r << "'";
  }
  // An operator other than these comparisons throws at construction, naming the operator.
  try {
    TLogicalStringOper("+", &a, &b);
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "+ is not a valid string operand");
  }

  // Positions are 1-based, of the first occurrence; an absent or empty needle gives 0.
  EXPECT_EQ(ExprStringPos("", "abc"), 0.0f);
  EXPECT_EQ(ExprStringPos("c", "abc"), 3.0f);
  EXPECT_EQ(ExprStringPos("bc", "abcbc"), 2.0f);
  EXPECT_EQ(ExprStringPos("x", "abc"), 0.0f);
}

TEST(ExprWords, BracketsAndOperatorSearch) {
  Vocabulary v;
  // Only bracket pairs enclosing the whole list are removed, repeatedly: "( a ) * ( b )" stays
  // because its first bracket closes before the end.
  struct Strip {
    const char* in;
    const char* out;
  } strips[] = {
      {"( a ) * ( b )", "( a ) * ( b )"},
      {"( ( ( a ) ) )", "a"},
      {"( ( a + b ) )", "a + b"},
      {"( a ) + ( b )", "( a ) + ( b )"},
      {"( a + b ) * ( c )", "( a + b ) * ( c )"},
      {"a + b", "a + b"},
  };
  for (const auto& s : strips) {
    TExprCollection list;
    v.Fill(list, s.in);
    list.StripOuterBrackets();
    EXPECT_EQ(v.Spell(list), s.out) << s.in;
  }

  // From the start index a bracketed group is skipped whole, and the result is the next operator
  // or argument-taking function at depth zero, else the list's count: random takes none, so
  // "random + a" gives the + at 1, and "a , b" gives 3.
  struct Next {
    const char* in;
    int start;
    int expected;
  } nexts[] = {
      {"sin ( a ) + a", 0, 0}, {"( a + b ) * c", 0, 5}, {"sin ( a ) + a", 1, 4},
      {"random + a", 0, 1},    {"a , b", 0, 3},         {"( a + b )", 0, 5},
  };
  for (const auto& n : nexts) {
    TExprCollection list;
    v.Fill(list, n.in);
    EXPECT_EQ(list.NextOperatorIndex(n.start), n.expected) << n.in;
  }

  // An opening bracket left unmatched throws with this message.
  TExprCollection unequal;
  v.Fill(unequal, "( ( a )");
  try {
    unequal.CheckBrackets();
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Unequal brackets");
  }
  TExprCollection misordered;  // counted only; the order is the parser's concern
  v.Fill(misordered, ") a (");
  EXPECT_NO_THROW(misordered.CheckBrackets());
}

}  // namespace
}  // namespace zk
