#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "widgets/transforms/transform_widget.h"

namespace zk {

// A transform widget placed with sub-pixel precision. Its anchors keep the whole parts (the
// largest whole numbers not above the values set); the fractional parts, rounded down to a
// multiple of the sampling step, shift the child's image when it is rendered (a resampled
// copy). The private surface is one pixel wider and higher than the child. With caching on,
// the shifted images are kept per pair of fractions until the child changes.
//
// Stored form adds "sampling_step" (0 to 1, default 0.25) and "caching" (written when on).
class TSmoothMoveWidget : public TTransformWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  // "sampling_step" (real) and "caching" (Boolean).
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // Stores the whole part as the anchor; a new quantised fraction sets the re-render flag and
  // marks the widget moved.
  void SetAnchorLeft(double value) override;
  void SetAnchorTop(double value) override;
  // The child's size plus 1; 0 without a child.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void RenderToSurface() override;
  // The base's marks; the kept images show the old child, so the cache starts over.
  void InvalidateTransform() override;

  // Limited to 0..1 (NaN counts as 0); rebuilds the cache even when the value is the same.
  void SetSamplingStep(double value);
  // A new value rebuilds the cache.
  void SetCaching(bool value);

  double GetFractionX() const { return frac_x_; }
  double GetFractionY() const { return frac_y_; }
  double GetSamplingStep() const { return sampling_step_; }
  bool GetCaching() const { return caching_; }
  // Fractions per axis of the cache; 0 without one.
  int32_t GetCacheSize() const { return cache_size_; }
  // Images the cache holds now.
  int32_t GetCachedImageCount() const { return static_cast<int32_t>(cache_.size()); }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // F rounded down to a multiple of the step; F itself when the step is 0.
  double Quantise(double f) const;
  // The step index of F; -1 when the step is 0.
  int32_t CacheIndex(double f) const;
  void RebuildCache();

  double frac_x_ = 0.0;
  double frac_y_ = 0.0;
  double sampling_step_ = 0.25;
  bool caching_ = false;
  int32_t cache_size_ = 0;
  // Entry (i, j) of the cache_size_ x cache_size_ table, made when first used. A map keeps a
  // small step from allocating a huge table up front.
  std::map<std::pair<int32_t, int32_t>, Ref<ISurface>> cache_;
};

}  // namespace zk
