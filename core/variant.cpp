/*
 * Implements Variant's conversions and operators, plus the number and date helpers they use,
 * without relying on the C locale. Texts are parsed with ParseInt64 and ParseDouble, reals become
 * integers through RoundHalfEven, and Dates print through CivilDateOfDay. Any kind with no
 * conversion ends in CastError. The arithmetic operators share Arith, which chooses integer or
 * real arithmetic from the kinds of both operands, and the comparisons reuse the same conversions.
 */
#include "core/variant.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/exception.h"
#include "core/param_text.h"
#include "core/utf8.h"

namespace zk {

namespace {

[[noreturn]] void CastError() {
  throw Exception("Invalid variant type conversion");
}

std::string TidyExponent(std::string s) {
  // "1e+20" -> "1E20", "1e-07" -> "1E-7": exponent without "+" and leading zeros.
  size_t e = s.find_first_of("eE");
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  std::string exp = s.substr(e + 1);
  bool neg = !exp.empty() && exp[0] == '-';
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
  size_t nz = exp.find_first_not_of('0');
  // An exponent of only zeros has no nonzero digit and would vanish, so it is kept as "0": "1e+00"
  // gives "1E0".
  exp = nz == std::string::npos ? "0" : exp.substr(nz);
  return mant + "E" + (neg ? "-" : "") + exp;
}

}  // namespace

TCivilDate CivilDateOfDay(int64_t days_since_1970) {
  // The calendar repeats every 400 years, so whole cycles are counted apart and the calendar
  // types, whose years are bounded, see a day of the first cycle only.
  constexpr int64_t kDaysPer400Years = 146097;
  // Floor division: day -1 gives cycles 0 and day -1, which is corrected to day 146096 of cycle
  // -1. That day is 2369-12-31, so the year comes out 2369 - 400 = 1969.
  int64_t cycles = days_since_1970 / kDaysPer400Years;
  int64_t day = days_since_1970 % kDaysPer400Years;
  if (day < 0) {
    day += kDaysPer400Years;
    --cycles;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  return {int64_t{static_cast<int>(date.year())} + 400 * cycles,
          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())};
}

int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  // Values at or beyond ±2^63 saturate, because converting an out-of-range double to int64_t is
  // undefined.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  // Under round-to-nearest, 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyint(v));  // default rounding mode: to nearest even
}

std::string FormatFloat(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back exactly; 1e20 comes out
  // as "1e+20" and is tidied to "1E20".
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return TidyExponent(std::string(buf, res.ptr));
}

std::string FormatFloat15(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return TidyExponent(std::string(buf, res.ptr));
}

bool ParseDouble(const std::string& text, double& out) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = b + t.size();
  // Digits or a decimal point must follow the sign: no second sign, no "inf" or "nan".
  const char* m = (*b == '+' || *b == '-') ? b + 1 : b;
  // from_chars accepts a leading "-" but not "+", so only "+" is skipped. m was already placed
  // after the sign so the next character can be checked.
  if (*b == '+') ++b;
  // A lone sign, "+-1", "inf" and "nan" all fail here, while "-.5" passes.
  if (m == e || !(*m == '.' || (*m >= '0' && *m <= '9'))) return false;
  double v = 0;
  auto res = std::from_chars(b, e, v);
  // The whole trimmed text must be consumed, so "1.5x" fails, and out is written only on success.
  if (res.ec != std::errc() || res.ptr != e) return false;
  out = v;
  return true;
}

bool ParseInt64(const std::string& text, int64_t& out) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  uint64_t v = 0;
  // from_chars into an unsigned value rejects a second sign, so "-+5" and "$-5" fail.
  auto res = std::from_chars(t.data() + i, t.data() + t.size(), v, base);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
  // Only decimal text is range-checked. A negative value may reach 2^63, so "-9223372036854775808"
  // becomes INT64_MIN through the unsigned negation.
  if (base == 10 && v > (neg ? 9223372036854775808ull : 9223372036854775807ull)) return false;
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

std::u16string Utf8ToUtf16(const std::string& s) {
  return DecodeUtf8(s, TUtf8BadSequence::Replace);
}

std::string Utf16ToUtf8(const std::u16string& s) {
  return EncodeUtf8(s, TUtf16Pairs::Join);
}

bool Variant::IsInteger() const noexcept {
  switch (Type()) {
    case VarType::Byte:
    case VarType::Int16:
    case VarType::Int32:
    case VarType::Int64:
      return true;
    default:
      return false;
  }
}

bool Variant::IsPositionKey() const noexcept {
  VarType t = Type();
  return t == VarType::Byte || t == VarType::Int16 || t == VarType::Int32;
}

std::string Variant::ToString() const {
  switch (Type()) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::Byte:
      return std::to_string(std::get<uint8_t>(v_));
    case VarType::Int16:
      return std::to_string(std::get<int16_t>(v_));
    case VarType::Int32:
      return std::to_string(std::get<int32_t>(v_));
    case VarType::Int64:
      return std::to_string(std::get<int64_t>(v_));
    case VarType::Double:
      return FormatFloat15(std::get<double>(v_));
    case VarType::Bool:
      return std::get<bool>(v_) ? "True" : "False";
    case VarType::String:
      return std::get<std::string>(v_);
    case VarType::WString:
      return Utf16ToUtf8(std::get<std::u16string>(v_));
    case VarType::Date: {
      double days = std::get<DateValue>(v_).days;
      double whole = std::floor(days);
      // The time of day comes from the fraction left after flooring. 1.5 gives day 1 and 43200
      // seconds, printed as 1899-12-31T12-00-00; -0.25 gives day -1 at 18:00.
      int64_t secs = RoundHalfEven((days - whole) * 86400.0);
      if (secs >= 86400) {  // rounded up to the next midnight
        whole += 1;
        secs -= 86400;
      }
      // Day 0 of a Date is 1899-12-30, so subtracting kDateDaysBefore1970 moves the count to start
      // at 1970-01-01.
      const TCivilDate date = CivilDateOfDay(static_cast<int64_t>(whole) - kDateDaysBefore1970);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.4d-%.2u-%.2uT%.2d-%.2d-%.2d", static_cast<int>(date.Year),
                    date.Month, date.Day, static_cast<int>(secs / 3600),
                    static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
      return buf;
    }
    case VarType::Interface:
      break;
  }
  CastError();
}

std::u16string Variant::ToWString() const {
  if (Type() == VarType::WString) return std::get<std::u16string>(v_);
  // Every other kind goes through its UTF-8 text, which is decoded with U+FFFD for bad bytes.
  return Utf8ToUtf16(ToString());
}

int64_t Variant::ToInt64() const {
  switch (Type()) {
    case VarType::Empty:
      return 0;
    case VarType::Byte:
      return std::get<uint8_t>(v_);
    case VarType::Int16:
      return std::get<int16_t>(v_);
    case VarType::Int32:
      return std::get<int32_t>(v_);
    case VarType::Int64:
      return std::get<int64_t>(v_);
    case VarType::Double:
      return RoundHalfEven(std::get<double>(v_));
    case VarType::Date:
      return RoundHalfEven(std::get<DateValue>(v_).days);
    case VarType::Bool:
      // True reads as -1, so it also converts to -1.0 and compares equal to the number -1.
      return std::get<bool>(v_) ? -1 : 0;
    case VarType::String:
    case VarType::WString: {
      // Integer text is tried first so that large integers keep full precision. "2.5" then reads
      // as a real and rounds to 2.
      std::string s = ToString();
      int64_t i;
      if (ParseInt64(s, i)) return i;
      double d;
      if (ParseDouble(s, d)) return RoundHalfEven(d);
      break;
    }
    default:
      break;
  }
  CastError();
}

double Variant::ToDouble() const {
  switch (Type()) {
    case VarType::Empty:
      return 0;
    case VarType::Double:
      return std::get<double>(v_);
    case VarType::Date:
      return std::get<DateValue>(v_).days;
    case VarType::String:
    case VarType::WString: {
      std::string s = ToString();
      double d;
      if (ParseDouble(s, d)) return d;
      int64_t i;
      // Texts that the real parser rejects, such as "$10", can still read as integers, giving
      // 16.0.
      if (ParseInt64(s, i)) return static_cast<double>(i);
      break;
    }
    case VarType::Null:
    case VarType::Interface:
      break;
    default:
      // Byte through Int64, and Bool, end up here; Bool becomes 0.0 or -1.0.
      return static_cast<double>(ToInt64());
  }
  CastError();
}

bool Variant::ToBool() const {
  switch (Type()) {
    case VarType::Empty:
      return false;
    case VarType::Bool:
      return std::get<bool>(v_);
    case VarType::String:
    case VarType::WString: {
      std::string s = AsciiUpper(ToString());
      if (s == "TRUE") return true;
      if (s == "FALSE") return false;
      return ToDouble() != 0;
    }
    case VarType::Null:
    case VarType::Interface:
      break;
    default:
      return ToDouble() != 0;
  }
  CastError();
}

Ref<IInterface> Variant::ToInterface() const {
  if (auto* p = std::get_if<Ref<IInterface>>(&v_)) return *p;
  if (IsEmptyOrNull()) return nullptr;
  CastError();
}

namespace {

bool IsReal(const Variant& v) {
  return v.Type() == VarType::Double || v.Type() == VarType::Date;
}

template <class IntOp, class RealOp>
Variant Arith(const Variant& a, const Variant& b, IntOp iop, RealOp rop) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // Real arithmetic is used when either side is Double or Date, or when a text meets anything but
  // an integer. So "2" - "1" gives the Double 1.0; only operator+ joins two texts.
  if (IsReal(a) || IsReal(b) || (a.IsText() && !b.IsInteger()) || (b.IsText() && !a.IsInteger()))
    return Variant(rop(a.ToDouble(), b.ToDouble()));
  if (a.IsText() || b.IsText()) {
    // A number held as text takes part as a number: an integer when it is one.
    const Variant& t = a.IsText() ? a : b;
    int64_t i;
    // A text such as "2.5" beside an integer falls back to real arithmetic.
    if (!ParseInt64(t.ToString(), i)) return Variant(rop(a.ToDouble(), b.ToDouble()));
  }
  // Computed on unsigned words so that an overflow wraps instead of being undefined.
  int64_t r = static_cast<int64_t>(
      iop(static_cast<uint64_t>(a.ToInt64()), static_cast<uint64_t>(b.ToInt64())));
  // The result narrows to Int32 when it fits. Int32 2147483647 + 1 gives the Int64 2147483648,
  // while Bool True + Int32 1 gives Int32 0.
  if (r >= INT32_MIN && r <= INT32_MAX) return Variant(static_cast<int32_t>(r));
  return Variant(r);
}

}  // namespace

Variant operator+(const Variant& a, const Variant& b) {
  if (a.IsText() && b.IsText()) return Variant(a.ToString() + b.ToString());
  // Empty beside a text yields the text unchanged, with no attempt at arithmetic.
  if (a.IsEmpty() && b.IsText()) return b;
  if (b.IsEmpty() && a.IsText()) return a;
  return Arith(
      a, b, [](uint64_t x, uint64_t y) { return x + y; }, [](double x, double y) { return x + y; });
}

Variant operator-(const Variant& a, const Variant& b) {
  return Arith(
      a, b, [](uint64_t x, uint64_t y) { return x - y; }, [](double x, double y) { return x - y; });
}

Variant operator*(const Variant& a, const Variant& b) {
  return Arith(
      a, b, [](uint64_t x, uint64_t y) { return x * y; }, [](double x, double y) { return x * y; });
}

Variant operator/(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  double d = b.ToDouble();
  // Only a nonzero dividend over zero throws. 0/0 reaches the division and yields NaN, and the
  // result is always a Double.
  if (d == 0 && a.ToDouble() != 0) throw Exception("Division by zero");
  return Variant(a.ToDouble() / d);
}

bool operator==(const Variant& a, const Variant& b) {
  VarType ta = a.Type(), tb = b.Type();
  // Empty equals only Empty, Null only Null.
  if (ta == VarType::Null || tb == VarType::Null || ta == VarType::Empty || tb == VarType::Empty)
    return ta == tb;
  if (ta == VarType::Interface || tb == VarType::Interface) {
    if (ta != tb) return false;
    // Interfaces compare by object identity through SameObject, not by value.
    return SameObject(a.ToInterface().get(), b.ToInterface().get());
  }
  if (a.IsText() && b.IsText()) return a.ToString() == b.ToString();
  if (ta == VarType::Bool && tb == VarType::Bool) return a.ToBool() == b.ToBool();
  // A text against a number compares as numbers; a text that is no number is unequal.
  double x, y;
  if (a.IsText()) {
    // A text never equals a Bool: "True" is not a number, so ParseDouble fails and the result is
    // false.
    if (!ParseDouble(a.ToString(), x)) return false;
  } else {
    x = a.ToDouble();
  }
  if (b.IsText()) {
    if (!ParseDouble(b.ToString(), y)) return false;
  } else {
    y = b.ToDouble();
  }
  return x == y;
}

bool operator<(const Variant& a, const Variant& b) {
  if (a.IsText() && b.IsText()) return a.ToString() < b.ToString();
  return a.ToDouble() < b.ToDouble();
}

}  // namespace zk
