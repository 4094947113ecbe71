#include "engine/platform/click_counter.h"

#include <cstdlib>

namespace zk {

int TClickCounter::Press(int button, int x, int y, uint32_t ms) {
  // The clock's difference is taken unsigned, so a clock that wrapped still measures right.
  const bool continues = count_ > 0 && button == button_ && ms - ms_ <= kIntervalMs &&
                         std::abs(x - x_) <= kRadius && std::abs(y - y_) <= kRadius;
  count_ = continues && count_ < 255 ? count_ + 1 : (continues ? count_ : 1);
  button_ = button;
  x_ = x;
  y_ = y;
  ms_ = ms;
  return count_;
}

}  // namespace zk
