/*
 * Tolerant readers for widget properties and parameter collections. Each one returns the caller's
 * default for a null source, for an empty or null value, and for any std::exception raised while
 * reading or converting. GetDoubleProperty is built on VariantToDouble, and the other readers
 * convert directly with ToInt or ToString.
 */
#include "game/common/widget_values.h"

#include <exception>

namespace zk {

double VariantToDouble(const Variant& value, double default_value) {
  // Empty and null are tested first, so a missing value never reaches the conversion.
  if (value.IsEmptyOrNull()) return default_value;
  try {
    return value.ToDouble();
  } catch (const std::exception&) {
    return default_value;
  }
}

double GetDoubleProperty(IPropertyObject* obj, const std::string& name, double default_value) {
  if (!obj) return default_value;
  try {
    // This outer try also covers GetProperty itself failing, which VariantToDouble's own try
    // cannot catch.
    return VariantToDouble(obj->GetProperty(name), default_value);
  } catch (const std::exception&) {
    return default_value;
  }
}

int32_t GetWholeProperty(IPropertyObject* obj, const std::string& name, int32_t default_value) {
  if (!obj) return default_value;
  try {
    const Variant value = obj->GetProperty(name);
    if (value.IsEmptyOrNull()) return default_value;
    return value.ToInt();
  } catch (const std::exception&) {
    return default_value;
  }
}

std::string GetTextProperty(IPropertyObject* obj, const std::string& name,
                            const std::string& default_value) {
  if (!obj) return default_value;
  try {
    const Variant value = obj->GetProperty(name);
    if (value.IsEmptyOrNull()) return default_value;
    return value.ToString();
  } catch (const std::exception&) {
    return default_value;
  }
}

std::string GetTextParam(IParamCollection* params, const std::string& name,
                         const std::string& default_value) {
  if (!params) return default_value;
  try {
    // The default is also handed to GetValue as its fallback for a missing name, so a missing
    // value and an empty one both end up as Default.
    const Variant value = params->GetValue(name, Variant(default_value));
    return value.IsEmptyOrNull() ? default_value : value.ToString();
  } catch (const std::exception&) {
    return default_value;
  }
}

int32_t GetWholeParam(IParamCollection* params, const std::string& name, int32_t default_value) {
  if (!params) return default_value;
  try {
    const Variant value = params->GetValue(name, Variant(default_value));
    return value.IsEmptyOrNull() ? default_value : value.ToInt();
  } catch (const std::exception&) {
    return default_value;
  }
}

}  // namespace zk
