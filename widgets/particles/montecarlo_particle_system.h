#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/surface.h"
#include "widgets/particles/particle_system.h"

namespace zk {

// "montecarlo_particle_system": the stochastic particle system, except that each particle is
// born on a randomly chosen visible pixel (alpha 20 or more) of a mask: the image of the widget
// last given as the property "widget", taken with that widget's rectangle when it is given. So
// the particles trace the other widget's shape. A particle takes the mask pixel's alpha, less a
// random part of "alfa_variation", as its starting alpha; the emission point, its radius and
// the start and end alphas play no part. Without a mask nothing is emitted.
class TMonteCarloParticleSystem : public TStochasticParticleSystem {
 public:
  // "widget": a widget becomes the mask (its rectangle and a snapshot of its image); any other
  // value changes nothing. Other names as for the stochastic system. Failures are swallowed.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Drops the mask first.
  void ClearOwner() override;
  // Up to 8 random positions in the mask rectangle; null when none was visible.
  std::unique_ptr<TParticle> CreateParticle() override;

  Ref<ISurface> GetMask() const { return mask_; }
  const TRect& GetMaskRect() const { return mask_rect_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<ISurface> mask_;
  TRect mask_rect_;
};

}  // namespace zk
