/*
 * Places the child with sub-pixel precision. Each anchor setter keeps the floored whole part in
 * the base and stores the remaining fraction, quantised to the sampling step, which rendering uses
 * to draw the child's image shifted. The step also fixes the cache grid: RebuildCache empties the
 * map and sets cache_size_ to the steps per unit. Rendering then fills one entry per fraction pair
 * on first use.
 */
#include "widgets/transforms/smooth_move_widget.h"

#include <cmath>

namespace zk {

void TSmoothMoveWidget::Init() {
  TTransformWidget::Init();
  frac_x_ = 0.0;
  frac_y_ = 0.0;
  sampling_step_ = 0.25;
  caching_ = false;
  cache_size_ = 0;
  cache_.clear();
}

void TSmoothMoveWidget::LoadProperties(IHierStorage* node) {
  TTransformWidget::LoadProperties(node);
  // The step is set before the anchors are split again, so the stored fractions are quantised with
  // the loaded step.
  SetSamplingStep(ReadFloatAttr(node, "sampling_step", 0.25));
  // The loaded anchors are split into whole and fractional parts.
  SetAnchorLeft(anchor_left_);
  SetAnchorTop(anchor_top_);
  SetCaching(ReadBoolAttr(node, "caching", false));
}

void TSmoothMoveWidget::SaveProperties(IHierStorage* node) {
  TTransformWidget::SaveProperties(node);
  WriteFloatAttr(node, "sampling_step", sampling_step_);
  WriteBoolAttr(node, "caching", caching_, caching_);
}

void TSmoothMoveWidget::ReleaseReferences() {
  cache_.clear();
  TTransformWidget::ReleaseReferences();
}

Variant TSmoothMoveWidget::GetProperty(const std::string& name) {
  if (name == "sampling_step") return Variant(sampling_step_);
  if (name == "caching") return Variant(caching_);
  return TTransformWidget::GetProperty(name);
}

void TSmoothMoveWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "sampling_step") return SetSamplingStep(value.ToDouble());
    if (name == "caching") return SetCaching(value.ToBool());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TTransformWidget::SetProperty(name, value);
}

double TSmoothMoveWidget::Quantise(double f) const {
  if (sampling_step_ == 0.0) return f;
  // The fraction lies in [0, 1), so truncation rounds it down; for example f 0.6 with step 0.25
  // gives 2.4, then 2, then 0.5.
  return std::trunc(f / sampling_step_) * sampling_step_;
}

int32_t TSmoothMoveWidget::CacheIndex(double f) const {
  if (sampling_step_ == 0.0) return -1;
  return TruncCoord(f / sampling_step_);
}

void TSmoothMoveWidget::SetAnchorLeft(double value) {
  // Floor, not trunc, keeps the fraction non-negative: -2.3 gives anchor -3 and fraction 0.7,
  // which step 0.25 quantises to 0.5.
  const double whole = std::floor(value);
  TTransformWidget::SetAnchorLeft(whole);
  const double f = Quantise(value - whole);
  if (f != frac_x_) {
    need_repaint_ = true;
    geometry_changed_ = true;
    frac_x_ = f;
  }
}

void TSmoothMoveWidget::SetAnchorTop(double value) {
  const double whole = std::floor(value);
  TTransformWidget::SetAnchorTop(whole);
  const double f = Quantise(value - whole);
  if (f != frac_y_) {
    need_repaint_ = true;
    geometry_changed_ = true;
    frac_y_ = f;
  }
}

int32_t TSmoothMoveWidget::GetWidth() {
  // The fraction shifts the image by less than one pixel, and the extra pixel gives it room. The
  // sum is formed in 64 bits, so a maximal child width cannot overflow.
  return child_ ? ClampCoord(int64_t{child_->GetWidth()} + 1) : 0;
}

int32_t TSmoothMoveWidget::GetHeight() {
  return child_ ? ClampCoord(int64_t{child_->GetHeight()} + 1) : 0;
}

void TSmoothMoveWidget::SetSamplingStep(double value) {
  if (!(value > 0.0)) value = 0.0;  // also NaN
  if (value > 1.0) value = 1.0;
  sampling_step_ = value;
  RebuildCache();
}

void TSmoothMoveWidget::SetCaching(bool value) {
  if (value == caching_) return;
  caching_ = value;
  RebuildCache();
}

void TSmoothMoveWidget::RebuildCache() {
  cache_.clear();
  cache_size_ = 0;
  if (!caching_) return;
  // Steps per unit: 0.25 gives 4, 0.3 gives 3 and 1 gives 1. A step of 0 gives -1, which leaves
  // cache_size_ at 0, so rendering draws directly.
  const int32_t n = CacheIndex(1.0);
  if (n > 0) cache_size_ = n;
}

void TSmoothMoveWidget::InvalidateTransform() {
  TTransformWidget::InvalidateTransform();
  if (caching_) RebuildCache();
}

void TSmoothMoveWidget::RenderToSurface() {
  if (!child_ || !surface_) return;
  const int32_t w = surface_->GetWidth();
  const int32_t h = surface_->GetHeight();
  if (caching_) {
    const int32_t i = CacheIndex(frac_x_);
    const int32_t j = CacheIndex(frac_y_);
    // With no grid or an index outside it, rendering falls through to the direct drawing below.
    if (cache_size_ > 0 && i >= 0 && j >= 0 && i < cache_size_ && j < cache_size_) {
      // operator[] inserts an empty entry here, and it is filled just below.
      Ref<ISurface>& entry = cache_[{i, j}];
      if (!entry) {
        IEngine* engine = GetEngine();
        Ref<ISurface> image = child_->GetImage();
        Ref<ISurface> shifted = engine ? engine->CreateSurface() : nullptr;
        if (!image || !shifted) {
          // On failure the empty entry is removed so a later frame tries again; this frame leaves
          // the cleared surface as it is.
          cache_.erase({i, j});
          return;
        }
        shifted->SetHasAlpha(true);
        shifted->SetSize(w, h);
        shifted->DrawShifted(image.get(), frac_x_, frac_y_);
        entry = shifted;
      }
      // The whole cached image is copied onto the surface, which was just cleared.
      surface_->Draw(entry.get(), TRect{0, 0, w, h}, TRect{0, 0, w, h}, 255, bmBltFast);
      return;
    }
  }
  if (Ref<ISurface> image = child_->GetImage()) {
    surface_->DrawShifted(image.get(), frac_x_, frac_y_);
  }
}

void TSmoothMoveWidget::CopyTo(TNamedObject& target) const {
  TTransformWidget::CopyTo(target);
  auto* t = dynamic_cast<TSmoothMoveWidget*>(&target);
  if (!t) return;
  t->frac_x_ = frac_x_;
  t->frac_y_ = frac_y_;
  t->sampling_step_ = sampling_step_;
  t->caching_ = caching_;
  // Only the grid size is copied; the cached images stay with the source.
  t->cache_size_ = cache_size_;
}

}  // namespace zk
