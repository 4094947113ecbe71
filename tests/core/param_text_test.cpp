/*
 * Table-driven checks of the parameter-text helpers: SplitParamList cuts a text into items at a
 * separator, SplitParamPairs cuts it into name/value pairs, GetParamValue looks up one name,
 * IsParamListEmpty tests for a blank list, and FindMatchingBrace finds a closing brace. Each case
 * pairs an input with its exact expected output, so a change in trimming, brace protection or
 * duplicate handling shows up as one failing case labelled with its text.
 */
#include "core/param_text.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ParamText, ItemLists) {
  struct Case {
    const char* text;
    char sep;
    std::vector<std::string> items;
  } cases[] = {
      {"", '/', {}},
      {"  ///  ", '/', {}},
      {" / //", '/', {" "}},  // items are not trimmed, only the whole text
      {"/normal/screen//overlay/", '/', {"normal", "screen", "overlay"}},
      {" a / b ", '/', {"a ", " b"}},
      {"a={x\\y}\\b=2", '\\', {"a={x\\y}", "b=2"}},
      // Only the first brace group of an item is protected.
      {"a={x\\y}{p\\q}\\b", '\\', {"a={x\\y}{p", "q}", "b"}},
      // An unmatched brace protects nothing.
      {"a={x\\y\\b", '\\', {"a={x", "y", "b"}},
  };
  for (const auto& c : cases) {
    // Seeded with a marker so that the n == 0 branch can show that an empty result leaves the
    // output array as it was.
    TOneArrayOfString items{"untouched"};
    int n = SplitParamList(c.text, items, c.sep);
    EXPECT_EQ(n, static_cast<int>(c.items.size())) << c.text;
    if (n == 0)
      EXPECT_EQ(items, TOneArrayOfString{"untouched"}) << c.text;
    else
      EXPECT_EQ(items, c.items) << c.text;
  }
}

TEST(ParamText, PairLists) {
  struct Case {
    const char* text;
    TTwoArrayOfString pairs;
  } cases[] = {
      {" a = 1 \\ b = 2 ", {{"a", "1 "}, {" b", "2"}}},
      {"v={x\\y}", {{"v", "x\\y"}}},
      {"v={{x}}", {{"v", "{x}"}}},
      {"a=1\\junk\\b=2", {{"a", "1"}, {"b", "2"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"p=1\\p=2", {{"p", "1"}, {"p", "2"}}},
      {"\\record_table={name=na\\max_records=3\\record_structure={param=Score\\param=Player}}",
       {{"record_table", "name=na\\max_records=3\\record_structure={param=Score\\param=Player}"}}},
  };
  for (const auto& c : cases) {
    TTwoArrayOfString pairs;
    // The returned count must equal the expected pairs, so an item with no '=' (such as "junk") is
    // dropped from both the count and the array.
    EXPECT_EQ(SplitParamPairs(c.text, pairs, '\\', '='), static_cast<int>(c.pairs.size()))
        << c.text;
    EXPECT_EQ(pairs, c.pairs) << c.text;
  }
}

TEST(ParamText, Lookup) {
  std::string v;
  // Name lookup ignores case, so "FILE" finds "file", and with a repeated name the first pair
  // answers.
  EXPECT_TRUE(GetParamValue("file=a.xml\\cryptkey=k", "FILE", '\\', '=', v));
  EXPECT_EQ(v, "a.xml");
  EXPECT_TRUE(GetParamValue("p=1\\p=2", "p", '\\', '=', v));
  EXPECT_EQ(v, "1");
  // The second item is " b=2", and its name keeps the leading blank, so "b" does not match and v
  // ends empty.
  EXPECT_FALSE(GetParamValue("a=1\\ b=2", "b", '\\', '=', v));  // blank before the name
  EXPECT_EQ(v, "");

  std::string blank = " /// ";
  // A list of only blanks and separators counts as empty and is cleared in place, while a
  // non-empty list is left as it was.
  EXPECT_TRUE(IsParamListEmpty(blank, '/'));
  EXPECT_EQ(blank, "");
  std::string full = "/a/";
  EXPECT_FALSE(IsParamListEmpty(full, '/'));
  EXPECT_EQ(full, "/a/");
}

TEST(ParamText, MatchingBrace) {
  // The start and the result are 1-based positions: the brace opened at 1 closes at 7, and the one
  // at 3 closes at 5. An unclosed brace, or a start past the end, gives 0.
  EXPECT_EQ(FindMatchingBrace("{a{b}c}", 1), 7u);
  EXPECT_EQ(FindMatchingBrace("{a{b}c}", 3), 5u);
  EXPECT_EQ(FindMatchingBrace("{a", 1), 0u);
  EXPECT_EQ(FindMatchingBrace("ab", 5), 0u);
}

}  // namespace
}  // namespace zk
