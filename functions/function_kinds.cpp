/*
 * Computes the outputs of the function kinds that work on their own cell table alone, plus the
 * switch's StillFor. Most kinds walk the table with ForEachArgumentColumn, pairing output row k
 * with argument column k + 1. The arithmetic, interval and piecewise kinds read pairs of columns
 * instead, and montecarlo samples a picture reached through the tree's surface handle table.
 * Float-to-integer conversion saturates rather than overflowing.
 */
#include "functions/function_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "core/log.h"
#include "core/random.h"

namespace zk {

namespace {

// Calls Calc(output row, argument column, its row count) for each argument column.
template <class Calc>
void ForEachArgumentColumn(const TCellTable& cells, Calc calc) {
  // Column 0 holds the outputs, so with 4 columns the calls are (0, 1), (1, 2) and (2, 3), each
  // with that column's row count.
  for (int k = 0; k + 1 < cells.ColCount(); ++k) calc(k, k + 1, cells.RowCount(k + 1));
}

int64_t TruncToInt64(float value) noexcept {
  // NaN has no integer value, so it maps to 0; out-of-range values saturate, because casting them
  // would be undefined.
  if (std::isnan(value)) return 0;
  // 2^63 is the first float beyond the range.
  if (value >= 9223372036854775808.0f) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0f) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// One step of "function_arithmetic"; codes without meaning and divisions by zero keep Acc.
float ApplyOperator(int32_t code, float acc, float x) noexcept {
  switch (code) {
    case 0:
      return acc + x;
    case 1:
      return acc - x;
    case 2:
      return acc * x;
    case 3:
      return x == 0.0f ? acc : acc / x;
    case 4:
      return std::max(acc, x);
    case 5:
      return std::min(acc, x);
    case 6:
    case 7: {
      const int64_t a = TruncToInt64(acc);
      const int64_t b = TruncToInt64(x);
      if (b == 0) return acc;
      // By -1 the quotient is the negation, which the lowest value cannot take on 64 bits.
      if (b == -1) return code == 6 ? 0.0f : static_cast<float>(-static_cast<double>(a));
      // C++ division truncates toward zero and the remainder takes the dividend's sign: acc -7, x
      // 2 give -1 for code 6 and -3 for code 7.
      return static_cast<float>(code == 6 ? a % b : a / b);
    }
    default:
      return acc;
  }
}

}  // namespace

void TSumFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    float acc = 0.0f;
    for (int j = 0; j < rows; ++j) acc += c.Get(col, j);
    c.Set(0, k, acc);
  });
}

void TMultiplyFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    float acc = 1.0f;
    for (int j = 0; j < rows; ++j) acc *= c.Get(col, j);
    c.Set(0, k, acc);
  });
}

void TSubstrFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    float acc = rows > 0 ? c.Get(col, 0) : 0.0f;
    for (int j = 1; j < rows; ++j) acc -= c.Get(col, j);
    c.Set(0, k, acc);
  });
}

void TDivisionFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    float acc = rows > 0 ? c.Get(col, 0) : 0.0f;
    for (int j = 1; j < rows; ++j) {
      const float divisor = c.Get(col, j);
      // For cells [8, 0, 2] the 0 is skipped and the result is 4.
      if (divisor != 0.0f) acc /= divisor;
    }
    c.Set(0, k, acc);
  });
}

void TPolinom2Function::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    // Returning from the lambda skips only this column; the other outputs are still computed.
    if (rows < 4) return;
    const float x = c.Get(col, 0);
    c.Set(0, k, x * x * c.Get(col, 1) + x * c.Get(col, 2) + c.Get(col, 3));
  });
}

void TSinFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    const float period = c.Get(col, 2);
    if (rows < 3 || period == 0.0f) return;
    // c3 is a phase in half turns: c3 = 1 shifts the wave by pi.
    const double phase = rows >= 4 ? std::numbers::pi * c.Get(col, 3) : 0.0;
    // Example: c0 = 2, c1 = 1, c2 = 4 give an angle of pi / 2 and an output of 2.
    const double angle = 2 * std::numbers::pi * c.Get(col, 1) / period + phase;
    float acc = static_cast<float>(c.Get(col, 0) * std::sin(angle));
    // Offsets begin at row 4, after amplitude, time, period and phase.
    for (int j = 4; j < rows; ++j) acc += c.Get(col, j);
    c.Set(0, k, acc);
  });
}

void TRandomFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    // Unlike the kinds that need a minimum of cells, an empty column writes 0 here.
    if (rows == 0) {
      c.Set(0, k, 0.0f);
      return;
    }
    float acc = static_cast<float>(Random() * c.Get(col, 0));
    for (int j = 1; j < rows; ++j) acc += c.Get(col, j);
    c.Set(0, k, acc);
  });
}

void TIntRandomFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    if (rows == 0) {
      c.Set(0, k, 0.0f);
      return;
    }
    // The magnitude is taken on 64 bits, where the lowest 32-bit value has a positive counterpart,
    // and is then clamped back into the 32-bit range.
    const int64_t bound = std::llabs(static_cast<long long>(TruncToInt32(c.Get(col, 0))));
    const int32_t n = RandomInt(
        static_cast<int32_t>(std::min<int64_t>(bound, std::numeric_limits<int32_t>::max())));
    float acc = static_cast<float>(n);
    for (int j = 1; j < rows; ++j) acc += c.Get(col, j);
    c.Set(0, k, acc);
  });
}

void TSwitchFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    if (rows < 5) return;
    const float value = c.Get(col, 0);
    const float pivot = c.Get(col, 1);
    // A NaN in c0 or c1 fails both comparisons and selects c4.
    c.Set(0, k, value == pivot ? c.Get(col, 3) : value < pivot ? c.Get(col, 2) : c.Get(col, 4));
  });
}

int32_t TSwitchFunction::StillFor(const std::vector<bool>& clock_inputs) {
  const TCellTable& c = Cells();
  // Only the first argument column holds inputs.
  const auto grows = [&](int col, int row) {
    return col == 1 && static_cast<size_t>(row) < clock_inputs.size() &&
           clock_inputs[static_cast<size_t>(row)];
  };
  // Each output whose switch may still move lowers this bound; when none can, it stays forever.
  int32_t least = kFunctionStillForever;
  for (int k = 0; k + 1 < c.ColCount(); ++k) {
    const int col = k + 1;
    if (c.RowCount(col) < 5 || !c.Ptr(0, k)) continue;  // Calculate leaves this output alone
    // Rows 1 to 4 are the pivot and the three results.
    for (int row = 1; row < 5; ++row) {
      if (grows(col, row)) return 0;  // a moving pivot or result is not worked out
    }
    const float value = c.Get(col, 0);
    const float pivot = c.Get(col, 1);
    const float now = value == pivot  ? c.Get(col, 3)
                      : value < pivot ? c.Get(col, 2)
                                      : c.Get(col, 4);
    // The negated test also treats NaN as different, so it answers 0.
    if (!(c.Get(0, k) == now)) return 0;  // the next Calculate writes another value
    // A value not fed by the clock never moves, and a value already above the pivot only moves
    // further above it, where c4 stays selected.
    if (!grows(col, 0) || value > pivot) continue;
    // With value > pivot excluded, only NaN fails this test.
    if (!(value <= pivot)) return 0;  // not a number
    // The output survives reaching the pivot when the value already sits on it (now is c3) or when
    // c3 equals now; if c4 also equals now, no growth changes it.
    const bool at_unchanged = value == pivot || c.Get(col, 3) == now;
    if (at_unchanged && c.Get(col, 4) == now) continue;
    // The first clock step that reaches the pivot may switch.
    const double wait = std::ceil(static_cast<double>(pivot) - static_cast<double>(value));
    least = std::min<int32_t>(
        least, static_cast<int32_t>(std::clamp(wait, 1.0, kFunctionStillForever - 1.0)));
  }
  return least;
}

void TLinearSegmentFunction::Calculate() {
  const TCellTable& c = Cells();
  ForEachArgumentColumn(c, [&](int k, int col, int rows) {
    if (rows < 4) return;
    const float start = c.Get(col, 0), end = c.Get(col, 1);
    const float elapsed = c.Get(col, 2), duration = c.Get(col, 3);
    // Example: start 10, end 20, elapsed 5, duration 2 give 35.
    c.Set(0, k, duration == 0.0f ? end : start + (end - start) * elapsed / duration);
  });
}

void TArithmeticFunction::Calculate() {
  const TCellTable& c = Cells();
  // With 5 columns there are groups 0 and 1 (values 1 and 3, codes 2 and 4); with 4 columns group
  // 1 has no codes column, so each of its steps is skipped.
  const int last_group = (c.ColCount() - 2) / 2;  // truncates toward zero
  for (int k = 0; k <= last_group; ++k) {
    const int values = 2 * k + 1, codes = 2 * k + 2;
    const int rows = c.RowCount(values);
    if (rows == 0) continue;
    float acc = c.Get(values, 0);
    // Code j sits between value j and value j + 1: values [10, 3, 4] and codes [1, 2] give (10 -
    // 3) * 4 = 28.
    for (int j = 0; j + 1 < rows; ++j) {
      // A missing operator code counts as a code without meaning.
      const float* code = c.Ptr(codes, j);
      if (code) acc = ApplyOperator(TruncToInt32(*code), acc, c.Get(values, j + 1));
    }
    c.Set(0, k, acc);
  }
}

void TIntervalFunction::Calculate() {
  const TCellTable& c = Cells();
  for (int i = 0; i < c.RowCount(1); ++i) {
    const int bounds = 2 * i + 2, values = 2 * i + 3;
    const int m = c.RowCount(bounds);
    // The pair of columns for input i exists only when there are at least 2i + 4 columns.
    if (c.ColCount() < 2 * i + 4 || m == 0) {
      c.Set(0, i, 0.0f);
      continue;
    }
    const float x = c.Get(1, i);
    // The last bound is never compared: bounds [1, 5, 9] and values [a, b, c] give b for x = 3,
    // and c for both x = 7 and x = 100.
    float result = c.Get(values, m - 1);
    for (int j = 0; j + 1 < m; ++j) {
      if (x <= c.Get(bounds, j)) {
        result = c.Get(values, j);
        break;
      }
    }
    c.Set(0, i, result);
  }
}

void TPiecewiseLinearInterpolationFunction::Calculate() {
  const TCellTable& c = Cells();
  const float x = c.Get(1, 0);
  // Only complete pairs of columns count; 5 columns give one group, in columns 2 and 3.
  const int groups = (c.ColCount() - 2) / 2;
  for (int k = 0; k < groups; ++k) {
    const int xs = 2 * k + 2, ys = 2 * k + 3;
    const int m = c.RowCount(xs);
    if (m == 0) continue;
    float result = c.Get(ys, m - 1);
    // A NaN x enters the search, finds no breakpoint at or below it and keeps the last value, as
    // does an x below the first breakpoint.
    if (!(x >= c.Get(xs, m - 1))) {
      for (int j = m - 2; j >= 0; --j) {
        const float xj = c.Get(xs, j);
        if (xj <= x) {
          // The downward search stops at the last breakpoint at or below x, so the next one
          // lies above x and the span is positive, equal breakpoints included; the test only
          // keeps a processor that flushes tiny differences to zero from dividing by it.
          const float span = c.Get(xs, j + 1) - xj;
          const float yj = c.Get(ys, j);
          // Example: breakpoints [0, 10] and values [0, 100] give 25 for x = 2.5.
          result = span != 0.0f ? yj + (c.Get(ys, j + 1) - yj) * (x - xj) / span : yj;
          break;
        }
      }
    }
    c.Set(0, k, result);
  }
}

void TMonteCarloFunction::Calculate() {
  const TCellTable& c = Cells();
  if (c.RowCount(0) == 0) return;
  // Output 0 is cleared first, so every early return reports that no pixel was found.
  c.Set(0, 0, 0.0f);
  try {
    if (c.ColCount() < 2 || c.RowCount(1) == 0) return;
    Ref<ISurface> surface = SurfaceOfHandle(c.Get(1, 0));
    if (!surface) return;
    const int inputs = c.RowCount(1);
    const float threshold = inputs >= 2 ? c.Get(1, 1) : 1.0f;
    // A rounded count of zero or less runs no tries and leaves output 0 at 0.
    const int32_t tries = inputs >= 3 ? RoundToInt32(c.Get(1, 2)) : 1;
    const int32_t width = surface->GetWidth(), height = surface->GetHeight();
    if (width <= 0 || height <= 0) return;
    for (int32_t i = 0; i < tries; ++i) {
      const int32_t x = RandomInt(width);
      const int32_t y = RandomInt(height);
      uint32_t p = 0;
      surface->GetPixel(p, x, y);
      // The pixel holds alpha in its top byte, then red, green and blue; with alpha in 0 .. 255, a
      // threshold of 0 or less accepts any pixel, and one above 255 accepts none.
      const uint32_t alpha = p >> 24;
      if (static_cast<float>(alpha) >= threshold) {
        const float found[] = {1.0f,
                               static_cast<float>(x),
                               static_cast<float>(y),
                               static_cast<float>((p >> 16) & 0xFF),
                               static_cast<float>((p >> 8) & 0xFF),
                               static_cast<float>(p & 0xFF),
                               static_cast<float>(alpha)};
        // Found values are written only to rows that column 0 has, at most 7 of them.
        for (int row = 0; row < 7 && row < c.RowCount(0); ++row) c.Set(0, row, found[row]);
        return;
      }
    }
  } catch (const std::exception& e) {
    LogIgnoredFailure("sampling in " + DescribeObject(*this), e);
    // Sampling never fails the caller; the outputs keep what was written before.
  }
}

}  // namespace zk
