/*
 * Exercises Variant: its kinds, its text and number conversions, mixed-type arithmetic and
 * comparison, the number-text parser, wrapping integer arithmetic, and date texts in both ToString
 * and markup form. It also checks HashKey's case folding and THashList's ordering, lookups and
 * error messages. Most tests run a table of cases so that each rule is checked at its edges.
 */
#include "core/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/exception.h"
#include "core/hash_list.h"
#include "core/xml_text.h"

namespace zk {
namespace {

TEST(Variant, KindsAndKeys) {
  EXPECT_TRUE(Variant().IsEmpty());
  EXPECT_TRUE(Variant::Null().IsNull());
  // Empty and Null are distinct kinds and do not compare equal.
  EXPECT_FALSE(Variant() == Variant::Null());
  struct Case {
    Variant v;
    bool position;
  } cases[] = {
      {Variant(uint8_t{1}), true},  {Variant(int16_t{1}), true}, {Variant(int32_t{1}), true},
      {Variant(int64_t{1}), false}, {Variant(1.0), false},       {Variant(true), false},
      {Variant(), false},           {Variant::Null(), false},    {Variant("a"), false},
  };
  // Only uint8, int16 and int32 values count as position keys; int64, double, bool, strings, Empty
  // and Null do not.
  for (const auto& c : cases) EXPECT_EQ(c.v.IsPositionKey(), c.position) << c.v.ToString();
}

TEST(Variant, Conversions) {
  EXPECT_EQ(Variant(true).ToString(), "True");
  EXPECT_EQ(Variant(false).ToString(), "False");
  EXPECT_EQ(Variant(2.5).ToString(), "2.5");
  EXPECT_EQ(Variant(0.1).ToString(), "0.1");
  // At most 15 significant digits are shown.
  EXPECT_EQ(Variant(1.0 / 3).ToString(), "0.333333333333333");
  // The exponent is written with an upper-case E and without a plus sign or leading zeros.
  EXPECT_EQ(Variant(1e20).ToString(), "1E20");
  EXPECT_EQ(Variant(int32_t{-7}).ToString(), "-7");
  EXPECT_EQ(Variant(u"w\u00e9").ToString(), "w\xc3\xa9");
  // Reals become integers by rounding half to even.
  for (auto [d, i] : {std::pair{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.6, 3}})
    EXPECT_EQ(Variant(d).ToInt(), i) << d;
  EXPECT_EQ(Variant("42").ToInt(), 42);
  // A "$" prefix reads hexadecimal: 1F is 31.
  EXPECT_EQ(Variant("$1F").ToInt(), 31);
  EXPECT_EQ(Variant("2.5").ToInt(), 2);
  // Text that is not a number throws instead of giving 0.
  EXPECT_THROW(Variant("abc").ToInt(), Exception);
  EXPECT_DOUBLE_EQ(Variant("1.25").ToDouble(), 1.25);
  // "True" and "false" are read despite their different capitalisation.
  EXPECT_TRUE(Variant("True").ToBool());
  EXPECT_FALSE(Variant("false").ToBool());
}

TEST(Variant, Operators) {
  EXPECT_EQ((Variant("ab") + Variant("cd")).ToString(), "abcd");
  // Two Int32 values whose sum fits in 32 bits keep the Int32 type.
  EXPECT_EQ((Variant(int32_t{2}) + Variant(int32_t{3})).Type(), VarType::Int32);
  EXPECT_EQ((Variant(int32_t{2}) + Variant(int32_t{3})).ToInt(), 5);
  EXPECT_EQ((Variant(int32_t{2}) * Variant(1.5)).Type(), VarType::Double);
  // Integer division still yields a real: 1 / 4 gives 0.25, not 0.
  EXPECT_DOUBLE_EQ((Variant(int32_t{1}) / Variant(int32_t{4})).ToDouble(), 0.25);
  // A numeric string takes part in subtraction as a number.
  EXPECT_EQ((Variant("2") - Variant(int32_t{1})).ToInt(), 1);
  EXPECT_TRUE(Variant("abc") == Variant("abc"));
  // String equality is case-sensitive.
  EXPECT_FALSE(Variant("abc") == Variant("ABC"));
  // An integer and a double with the same value compare equal across types.
  EXPECT_TRUE(Variant(int32_t{3}) == Variant(3.0));
  EXPECT_TRUE(Variant(int32_t{2}) < Variant(int32_t{3}));
}

TEST(Variant, Equality) {
  // Empty equals only Empty and Null only Null, whatever the other value converts to.
  struct Case {
    Variant a, b;
    bool equal;
  } cases[] = {
      {Variant(), Variant(), true},
      {Variant::Null(), Variant::Null(), true},
      {Variant(), Variant(""), false},
      {Variant(), Variant(int32_t{0}), false},
      {Variant(), Variant(false), false},
      {Variant::Null(), Variant(""), false},
      {Variant(""), Variant(u""), true},
      {Variant("1.5"), Variant(1.5), true},
      {Variant("x"), Variant(int32_t{0}), false},
      {Variant(true), Variant(true), true},
      {Variant(uint8_t{7}), Variant(int64_t{7}), true},
  };
  // Both orders are checked, so equality must be symmetric for every pair.
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " / " << c.b.ToString();
    EXPECT_EQ(c.b == c.a, c.equal) << c.b.ToString() << " / " << c.a.ToString();
  }
}

TEST(Variant, NumberTexts) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5}, {" -2.5e3 ", true, -2500}, {"+4", true, 4},    {".5", true, 0.5},
      {"1,5", false, 0},  {"+-5", false, 0},         {"inf", false, 0},  {"-INF", false, 0},
      {"nan", false, 0},  {"infinity", false, 0},    {"0x10", false, 0}, {"", false, 0},
      {"1.5x", false, 0}, {"- 1", false, 0},
  };
  for (const auto& c : cases) {
    // d starts at -99 so that a success which left d unwritten would show; on failure d is not
    // checked.
    double d = -99;
    EXPECT_EQ(ParseDouble(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.value) << c.text;
    }
  }
  // The texts that ParseDouble refuses also make the conversions throw.
  EXPECT_THROW(Variant("inf").ToDouble(), Exception);
  EXPECT_THROW(Variant("nan").ToInt(), Exception);
}

TEST(Variant, IntegerArithmeticWraps) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  // Int64 arithmetic wraps in two's complement: max + 1 gives min, and max × 2 = 2^64 − 2, which
  // wraps to −2.
  EXPECT_EQ((Variant(big) + Variant(int32_t{1})).ToInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ((Variant(big) * Variant(int32_t{2})).ToInt64(), -2);
  EXPECT_EQ((Variant(std::numeric_limits<int64_t>::min()) - Variant(int32_t{1})).ToInt64(), big);
  // Int32 results that leave the 32-bit range widen.
  Variant sum = Variant(int32_t{2147483647}) + Variant(int32_t{1});
  // 2147483647 + 1 = 2147483648 is past the int32 maximum, so the sum is stored as Int64 rather
  // than wrapped.
  EXPECT_EQ(sum.Type(), VarType::Int64);
  EXPECT_EQ(sum.ToInt64(), 2147483648);
}

TEST(HashKey, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(HashKey("abc"), HashKey("ABC"));
  EXPECT_EQ(HashKey("Zimbrok_1"), HashKey("zimbrok_1"));
  EXPECT_NE(HashKey("\xc3\xa9"), HashKey("\xc3\x89"));  // é vs É stay different
  // The empty key hashes to 0.
  EXPECT_EQ(HashKey(""), 0u);
  EXPECT_EQ(HashKey("A"), 0xD3D99E8Bu);  // CRC-32 of the single byte 'A'
}

TEST(HashList, OrderAndFailures) {
  THashList<int> list;
  list.Insert("b", 2);
  // Insert without a position appends; position 0 puts "a" before "b", so "a" is at index 0.
  list.Insert("a", 1, 0);
  EXPECT_EQ(list.At(0), 1);
  // Lookups fold case, so "B" finds "b".
  EXPECT_EQ(list.IndexOf("B"), 1);
  EXPECT_EQ(list.Find("missing"), nullptr);
  auto message = [&](auto fn) {
    try {
      fn();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("<no failure>");
  };
  // "A" collides with "a" because keys compare with case folded.
  EXPECT_EQ(message([&] { list.Insert("A", 9); }), "Duplicate entry.");
  // 3 is past the end of a two-element list.
  EXPECT_EQ(message([&] { list.Insert("c", 9, 3); }), "Invalid position for HashList.");
  EXPECT_EQ(message([&] { list.Remove("c"); }), "Hash not found.");
  EXPECT_EQ(message([&] { list.Insert("c", 9, -2); }), "Invalid position for HashList.");
  // Only 0 and 1 are valid indexes here.
  for (int bad : {-1, 2}) {
    EXPECT_EQ(message([&] { list.At(bad); }), "Invalid position for HashList.");
    EXPECT_EQ(message([&] { list.RemoveAt(bad); }), "Invalid position for HashList.");
  }
  // None of the failed calls changed the list.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Remove("a"), 1);
  EXPECT_EQ(list.Count(), 1);
}

// Dates count days from 1899-12-30; both texts of a date read the same calendar.
TEST(VariantDate, CalendarEdgesReadTheSameInBothTexts) {
  const struct {
    double days;
    const char* text;
  } cases[] = {
      {0, "1899-12-30T00-00-00"},        {60, "1900-02-28T00-00-00"},
      {61, "1900-03-01T00-00-00"},       {25568, "1969-12-31T00-00-00"},
      {25569, "1970-01-01T00-00-00"},    {36525, "1999-12-31T00-00-00"},
      {36526, "2000-01-01T00-00-00"},    {36585, "2000-02-29T00-00-00"},
      {36586, "2000-03-01T00-00-00"},    {73109, "2100-02-28T00-00-00"},
      {73110, "2100-03-01T00-00-00"},    {-109512, "1600-02-29T00-00-00"},
      {-693593, "0001-01-01T00-00-00"},  {2958465, "9999-12-31T00-00-00"},
      {36585.75, "2000-02-29T18-00-00"},
  };
  // The variant's own text and the markup text must name the same calendar day.
  for (const auto& c : cases) {
    const Variant date(Variant::DateValue{c.days});
    EXPECT_EQ(date.ToString(), c.text) << c.days;
    EXPECT_EQ(ValueText(date), c.text) << c.days;
  }
  // The last second of a year: the variant rounds to the next midnight, markup drops the
  // part of a second.
  const Variant late(Variant::DateValue{36525 + 0.9999999999});
  // 0.9999999999 of a day is about 86399.99999 seconds, just short of the next midnight.
  EXPECT_EQ(late.ToString(), "2000-01-01T00-00-00");
  EXPECT_EQ(ValueText(late), "1999-12-31T23-59-59");
}

}  // namespace
}  // namespace zk
