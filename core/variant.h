#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "core/object.h"

namespace zk {

enum class VarType {
  Empty,
  Null,
  Byte,
  Int16,
  Int32,
  Int64,
  Double,
  Bool,
  String,
  WString,
  Date,
  Interface
};

// A value passed between objects: properties, parameters, keys. Empty (unassigned) and Null
// are distinct; the integer kinds are kept because Byte, Int16 and Int32 select list
// positions while Int64 does not.
class Variant {
 public:
  struct NullTag {};
  struct DateValue {
    double days = 0;  // days since 1899-12-30, as OLE dates count
  };

  Variant() = default;
  Variant(NullTag) : v_(NullTag{}) {}
  Variant(bool b) : v_(b) {}
  Variant(uint8_t i) : v_(i) {}
  Variant(int16_t i) : v_(i) {}
  Variant(int32_t i) : v_(i) {}
  Variant(int64_t i) : v_(i) {}
  Variant(double d) : v_(d) {}
  Variant(float d) : v_(static_cast<double>(d)) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::u16string s) : v_(std::move(s)) {}
  Variant(const char16_t* s) : v_(std::u16string(s)) {}
  // No other pointer may turn silently into a Boolean.
  template <class T>
  Variant(T*) = delete;
  Variant(DateValue d) : v_(d) {}
  Variant(Ref<IInterface> i) : v_(std::move(i)) {}
  template <class T>
  Variant(const Ref<T>& r) : v_(Ref<IInterface>(static_cast<IInterface*>(r.get()))) {}

  static Variant Null() { return Variant(NullTag{}); }

  VarType Type() const noexcept { return static_cast<VarType>(v_.index()); }
  bool IsEmpty() const noexcept { return Type() == VarType::Empty; }
  bool IsNull() const noexcept { return Type() == VarType::Null; }
  bool IsEmptyOrNull() const noexcept { return IsEmpty() || IsNull(); }
  bool IsText() const noexcept { return Type() == VarType::String || Type() == VarType::WString; }
  bool IsInteger() const noexcept;
  bool IsNumber() const noexcept { return IsInteger() || Type() == VarType::Double; }
  // Byte, Int16 and Int32 select a list position; texts select a name; nothing else selects.
  bool IsPositionKey() const noexcept;

  // Ordinary conversions. Booleans read as text are "True"/"False"; a real converted to an
  // integer rounds half to even; a text that is no number throws Exception.
  std::string ToString() const;
  std::u16string ToWString() const;
  int64_t ToInt64() const;
  int32_t ToInt() const { return static_cast<int32_t>(ToInt64()); }
  double ToDouble() const;
  bool ToBool() const;
  Ref<IInterface> ToInterface() const;

  // "+" joins two texts and adds numbers; "-", "*", "/" on numbers ("/" gives a real).
  friend Variant operator+(const Variant& a, const Variant& b);
  friend Variant operator-(const Variant& a, const Variant& b);
  friend Variant operator*(const Variant& a, const Variant& b);
  friend Variant operator/(const Variant& a, const Variant& b);
  // Texts compare exactly; numbers compare as numbers; Empty equals only Empty, Null only Null.
  friend bool operator==(const Variant& a, const Variant& b);
  // Numeric or text ordering; throws when the kinds cannot be ordered.
  friend bool operator<(const Variant& a, const Variant& b);

  const std::string* AsString() const noexcept { return std::get_if<std::string>(&v_); }

 private:
  std::variant<std::monostate, NullTag, uint8_t, int16_t, int32_t, int64_t, double, bool,
               std::string, std::u16string, DateValue, Ref<IInterface>>
      v_;
};

// Number formatting and parsing independent of the C locale.
// Shortest text that reads back as the same double ("1.5", "0.1", "1E20").
std::string FormatFloat(double value);
// General format with up to 15 significant digits, as ordinary variant conversion writes.
std::string FormatFloat15(double value);
// Whole text must be a number ("." as decimal point; leading/trailing blanks allowed).
bool ParseDouble(const std::string& text, double& out);
// Decimal integer text, optionally signed; "$" or "0x" prefixes hexadecimal.
bool ParseInt64(const std::string& text, int64_t& out);
// Round half to even.
int64_t RoundHalfEven(double v);

// The proleptic Gregorian date of a day counted from 1970-01-01 (negative before it). Dates
// hold their days from 1899-12-30, which is day -25569 here.
struct TCivilDate {
  int64_t Year = 1970;
  unsigned Month = 1;
  unsigned Day = 1;
};
TCivilDate CivilDateOfDay(int64_t days_since_1970);
inline constexpr int64_t kDateDaysBefore1970 = 25569;

// UTF-8 <-> 16-bit units.
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);

}  // namespace zk
