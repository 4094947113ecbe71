/*
 * Binds each type name that data files may give to the class created for it, through
 * RegisterObjectClass: the general function kinds first, then the path kinds. One class may stand
 * under more than one name.
 */
#include "functions/register_functions.h"

#include "core/object.h"
#include "functions/function.h"
#include "functions/function_eval.h"
#include "functions/function_kinds.h"
#include "functions/path_function.h"

namespace zk {

void RegisterFunctionClasses() {
  RegisterObjectClass<TComplexFunction>("function_complex");
  RegisterObjectClass<TFuncSelectorFunction>("function_selector");
  // A second name for the same class as function_selector, so data written with either name makes
  // a TFuncSelectorFunction.
  RegisterObjectClass<TFuncSelectorFunction>("function_selector_func");
  RegisterObjectClass<TConstSelectorFunction>("function_selector_const");

  RegisterObjectClass<TSinFunction>("function_sin");
  RegisterObjectClass<TPolinom2Function>("function_polinom2");
  RegisterObjectClass<TSumFunction>("function_sum");
  RegisterObjectClass<TSubstrFunction>("function_substr");
  RegisterObjectClass<TMultiplyFunction>("function_multiply");
  RegisterObjectClass<TDivisionFunction>("function_division");
  RegisterObjectClass<TArithmeticFunction>("function_arithmetic");
  RegisterObjectClass<TEvalFunction>("function_eval");
  RegisterObjectClass<TRandomFunction>("function_random");
  RegisterObjectClass<TIntRandomFunction>("function_int_random");
  RegisterObjectClass<TSwitchFunction>("function_switch");
  RegisterObjectClass<TIntervalFunction>("function_interval");
  RegisterObjectClass<TPiecewiseLinearInterpolationFunction>("function_piecewise");
  RegisterObjectClass<TLinearSegmentFunction>("function_linear_segment");
  RegisterObjectClass<TMonteCarloFunction>("function_montecarlo");

  RegisterObjectClass<TSegmentPathFunction>("path_segment");
  RegisterObjectClass<TAccelerateSegmentPathFunction>("path_segment_accelerate");
  RegisterObjectClass<TArcPathFunction>("path_arc");
  RegisterObjectClass<TBezierPathFunction>("path_bezier");
  RegisterObjectClass<TCompositePathFunction>("path_composite");
  RegisterObjectClass<TArbitraryPathFunction>("path_arbitrary");
}

}  // namespace zk
