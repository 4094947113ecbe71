#pragma once

#include "functions/function.h"

namespace zk {

// The function kinds that compute their outputs from their cells alone. Notation: output k is
// cell (0, k); for the per-column kinds its argument column is column k + 1, with cells c0,
// c1 ... (rows 0, 1 ...). A cell without storage reads 0.0, and an output without storage is
// not written. Outputs a kind leaves unchanged keep what the owner put there.

// "function_sum": 0 + c0 + c1 + ...
class TSumFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_multiply": 1 * c0 * c1 * ...
class TMultiplyFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_substr": c0 - c1 - c2 - ...; 0 for an empty column.
class TSubstrFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_division": c0 / c1 / c2 ..., skipping divisors equal to 0; 0 for an empty column.
class TDivisionFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_polinom2": c1*x^2 + c2*x + c3 with x = c0; a column of fewer than 4 cells leaves
// the output unchanged.
class TPolinom2Function : public TFunction {
 public:
  void Calculate() override;
};

// "function_sin": c0 * sin(2 pi c1 / c2 + pi c3) + c4 + c5 + ...; a column of fewer than 3
// cells, or a period c2 of 0, leaves the output unchanged.
class TSinFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_random": R * c0 + c1 + ..., R uniform in [0, 1) drawn on every Calculate.
class TRandomFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_int_random": N + c1 + ..., N a whole number from 0 to |trunc(c0)| - 1.
class TIntRandomFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_switch": c3 when c0 = c1, c2 when c0 < c1, else c4; needs 5 cells. Tells how
// long its outputs stay when only c0 of column 1 grows with a clock: a switch whose clock has
// passed its pivot stays where it is.
class TSwitchFunction : public TFunction {
 public:
  void Calculate() override;
  int32_t StillFor(const std::vector<bool>& clock_inputs) override;
};

// "function_linear_segment": c0 + (c1 - c0) * c2 / c3, not clamped; c1 when c3 is 0; needs 4
// cells.
class TLinearSegmentFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_arithmetic": output k folds the values of column 2k + 1 with the operator codes of
// column 2k + 2 (0 +, 1 -, 2 *, 3 /, 4 max, 5 min, 6 integer mod, 7 integer div; other codes
// and divisions by zero leave the running value as it is). An empty values column leaves the
// output unchanged.
class TArithmeticFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_interval": output i is the value of the first bound at or above input i (bounds in
// column 2i + 2, values in column 2i + 3), the last value above all but the last bound; 0 when
// those columns are missing or the bounds column is empty.
class TIntervalFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_piecewise": input 0 interpolated linearly between the breakpoints of column
// 2k + 2 and the values of column 2k + 3 for output k; the last value at and above the last
// breakpoint and below the first. An empty breakpoints column leaves the output unchanged.
class TPiecewiseLinearInterpolationFunction : public TFunction {
 public:
  void Calculate() override;
};

// "function_montecarlo": picks a random pixel of a picture whose alpha reaches a threshold.
// Input 0 holds the picture's handle in the surface table of the function's tree
// (ISurfaceHandleOwner), input 1 the alpha threshold (1 when absent), input 2 the number of
// tries (1 when absent). Output 0 is 1 when a pixel was found, else 0; outputs 1 .. 6 receive
// its x, y, red, green, blue and alpha, as far as column 0 has cells.
class TMonteCarloFunction : public TFunction {
 public:
  void Calculate() override;
};

}  // namespace zk
