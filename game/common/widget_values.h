#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "core/persist_intf.h"
#include "core/variant.h"

namespace zk {

// Reading the game's settings from widget properties. Data gives most of them as texts in
// "extraparams"; a value that is missing, null or no number gives Default instead of a failure,
// so a slip in the data never ends the program.
double GetDoubleProperty(IPropertyObject* obj, const std::string& name, double default_value);
// The property as text; Default when the object is null, the property reads as null or is
// empty-typed, or it cannot be read.
std::string GetTextProperty(IPropertyObject* obj, const std::string& name,
                            const std::string& default_value = {});
// The property as a whole number (a real rounds half to even); Default as above.
int32_t GetWholeProperty(IPropertyObject* obj, const std::string& name, int32_t default_value);
// The parameter Name of Params as text; Default when Params is null, the value is missing,
// empty or null, or it cannot be read.
std::string GetTextParam(IParamCollection* params, const std::string& name,
                         const std::string& default_value = {});
// The parameter Name of Params as a whole number; Default when Params is null, the value is
// missing, empty or null, or it holds no number.
int32_t GetWholeParam(IParamCollection* params, const std::string& name, int32_t default_value);
// A variant as a number; Default when it is empty, null or no number.
double VariantToDouble(const Variant& value, double default_value);

}  // namespace zk
