/*
 * Reads a property as a 32-bit integer, accepting a numeric text, an integer or a finite real
 * inside the int32 range, and returns the default for anything else.
 */
#include "game/common/property_values.h"

#include <cmath>
#include <limits>

#include "core/named_object.h"

namespace zk {

int32_t GetIntegerProperty(IPropertyObject* obj, const std::string& name, int32_t default_value) {
  if (!obj) return default_value;
  const Variant value = obj->GetProperty(name);
  if (value.IsText()) {
    int32_t number = 0;
    return ParseIntegerText(value.ToString(), number) ? number : default_value;
  }
  if (value.IsInteger()) {
    const int64_t n = value.ToInt64();
    // An integer outside int32 gives the default rather than a wrapped value; 3000000000 would
    // otherwise turn negative.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return default_value;
    return static_cast<int32_t>(n);
  }
  if (value.Type() == VarType::Double) {
    const double d = value.ToDouble();
    // NaN and infinities fail isfinite, and the range test keeps ToInt from getting a value
    // outside int32.
    if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
      return default_value;
    return value.ToInt();
  }
  return default_value;
}

}  // namespace zk
