/*
 * Births the stochastic system's particles on randomly sampled visible pixels of a mask image
 * taken from another widget. SetProperty("widget") captures that widget's rectangle and image
 * together. CreateParticle then samples offsets within the rectangle's size, tests the image's
 * alpha there and, on a hit, rolls the remaining values from the stochastic parameters. ClearOwner
 * drops the mask, and CopyTo passes the mask reference and rectangle to the copy.
 */
#include "widgets/particles/montecarlo_particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zk {

namespace {

// Caps the sampling per particle, so a mostly transparent mask costs at most 8 reads and then
// yields no particle.
constexpr int kMaxTries = 8;
// Compared with the pixel's top byte (its alpha).
constexpr uint32_t kVisibleAlpha = 20;

// The difference of two 32-bit values as a range for RandomSigned, kept in 32 bits.
int32_t Span(int64_t high, int64_t low) {
  // The subtraction is done in 64 bits, so a span such as 2000000000 minus -2000000000 cannot
  // overflow before ClampCoord limits it.
  return ClampCoord(high - low);
}

uint32_t ChannelOf(uint32_t color, int shift) {
  return (color >> shift) & 0xFFu;
}

}  // namespace

void TMonteCarloParticleSystem::SetProperty(const std::string& name, const Variant& value) {
  try {
    // Names other than "widget" go to the stochastic system unchanged.
    if (name != "widget") return TStochasticParticleSystem::SetProperty(name, value);
    Ref<IWidget> widget =
        value.Type() == VarType::Interface ? Query<IWidget>(value.ToInterface()) : nullptr;
    if (!widget) return;
    mask_rect_ = widget->GetRect();
    mask_ = widget->GetImage();
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The mask stays as it was.
  }
}

void TMonteCarloParticleSystem::ClearOwner() {
  mask_.reset();
  TStochasticParticleSystem::ClearOwner();
}

std::unique_ptr<TParticle> TMonteCarloParticleSystem::CreateParticle() {
  if (!mask_) return nullptr;
  int32_t x = 0, y = 0;
  uint32_t pixel = 0;
  bool found = false;
  for (int i = 0; i < kMaxTries && !found; ++i) {
    // The offset is read from the image in its own pixel frame, and is moved by the rectangle's
    // Left and Top only once a hit is found.
    x = RandomSigned(Span(mask_rect_.Right, mask_rect_.Left));
    y = RandomSigned(Span(mask_rect_.Bottom, mask_rect_.Top));
    pixel = 0;  // a position outside the image is transparent
    mask_->GetPixel(pixel, x, y);
    // For example, the pixel 0x14FFFFFF has alpha 20 and passes.
    found = (pixel >> 24) >= kVisibleAlpha;
  }
  if (!found) return nullptr;

  auto p = std::make_unique<TStochasticParticle>();
  // The particle starts at the hit pixel, in the mask rectangle's frame.
  p->StartX = ClampCoord(int64_t{mask_rect_.Left} + x);
  p->StartY = ClampCoord(int64_t{mask_rect_.Top} + y);
  p->X = p->StartX;
  p->Y = p->StartY;
  p->Age = 0;
  p->Lifetime =
      ClampCoord(int64_t{lifetime_min_} + RandomSigned(Span(lifetime_max_, lifetime_min_)));
  p->Speed = ClampCoord(int64_t{speed_min_} + RandomSigned(Span(speed_max_, speed_min_)));
  // The direction is centred on direction_: with spread 360, the random part from
  // RandomSigned(360) is shifted down by 180.
  p->Direction = ClampCoord(int64_t{direction_} + RandomSigned(spread_) - spread_ / 2);
  p->Gravity =
      ClampCoord(int64_t{std::min(gravity_min_, gravity_max_)} +
                 RandomSigned(ClampCoord(std::llabs(int64_t{gravity_max_} - gravity_min_))));
  // t is the fraction of the way from the start colour toward the end colour for red, green and
  // blue.
  const double t = RandomSigned(color_variation_) / 100.0;
  uint32_t color = 0;
  for (int shift : {16, 8, 0}) {
    const double start = ChannelOf(color_start_, shift);
    const double end = ChannelOf(color_end_, shift);
    // For example, start 255, end 0 and t 0.3 give 255 + nearbyint(-76.5), which is 179 under the
    // default round-to-even mode.
    const double channel = start + std::nearbyint((end - start) * t);
    // Only the low 8 bits of a channel are kept.
    color |= (static_cast<uint32_t>(static_cast<int64_t>(channel)) & 0xFFu) << shift;
  }
  const int64_t alpha = int64_t{pixel >> 24} - RandomSigned(alpha_variation_);
  // With pixel alpha 200 and "alfa_variation" 50, the alpha lies from about 151 to 200; the clamp
  // keeps any result in 0 .. 255.
  color |= static_cast<uint32_t>(std::clamp<int64_t>(alpha, 0, 255)) << 24;
  // BirthColor is the colour the stochastic UpdateParticle fades from toward the end colour.
  p->BirthColor = color;
  p->Color = color;
  return p;
}

void TMonteCarloParticleSystem::CopyTo(TNamedObject& target) const {
  TStochasticParticleSystem::CopyTo(target);
  auto* t = dynamic_cast<TMonteCarloParticleSystem*>(&target);
  if (!t) return;
  t->mask_ = mask_;
  t->mask_rect_ = mask_rect_;
}

}  // namespace zk
