/*
 * Plots a path function's track onto a private surface and shows that surface where the path lies.
 * GetRect derives and caches the track's bounds. Draw and ContainsPoint both call RebuildCurve,
 * which grows the surface when needed and, only while recalculate_ is set, clears it and stamps
 * the brush at plot_count_ + 1 positions along the path. Each stamp goes either through the
 * antialiaser, whose callback is PlotPixel, or directly through DrawBrush. Setters, SetOwner and
 * SetPlotCount set recalculate_, and a completed plot clears it. With stepping, DoUpdate turns
 * elapsed time into a plot count, so the next draw stamps a longer or shorter prefix of the track.
 */
#include "widgets/curves/curve_widget.h"

#include <algorithm>
#include <utility>

#include "functions/cell_table.h"
#include "widgets/image_widget.h"
#include "widgets/surface_widget.h"

namespace zk {

TCurveWidget::~TCurveWidget() {
  brush_image_.reset();
  curve_surface_.reset();
}

// RebuildCurve uses antialiaser_ whenever smooth_ is set, so Init must run before any draw or hit
// test; every covered pixel the antialiaser reports comes back through PlotPixel.
void TCurveWidget::Init() {
  TGroupWidget::Init();
  antialiaser_ = std::make_unique<TAntialiaser>(
      1,
      [this](int32_t x, int32_t y, float coverage, ISurface* target) {
        PlotPixel(x, y, coverage, target);
      },
      1.0f);
}

void TCurveWidget::LoadProperties(IHierStorage* node) {
  TGroupWidget::LoadProperties(node);
  time_to_live_ = ReadIntegerAttr(node, "curve_time", 100000);
  CountPlainStillChange();
  draw_shift_ = ReadFloatAttr(node, "draw_shift", 1.0);
  smooth_ = ReadBoolAttr(node, "smooth", true);
  stepping_ = ReadBoolAttr(node, "stepping", false);
  draw_time_ = ReadIntegerAttr(node, "drawtime", 1000);
  draw_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "drawmode", kDrawModeNames, dmFillColor));
  blend_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "blendingmode", kBlendModeNames, bmNormal));
  fill_color_ = ReadColorAttr(node, "fillcolor", 0xFFFFFFFFu);
  // The path is replaced only when the "function" child loads and answers IPathFunction; otherwise
  // the previous path stays.
  if (Ref<IPathFunction> path =
          Query<IPathFunction>(CreateAndLoadChildObject(node, "function", 0))) {
    path_ = path;
  }
}

void TCurveWidget::SaveProperties(IHierStorage* node) {
  TGroupWidget::SaveProperties(node);
  WriteIntegerAttr(node, "curve_time", time_to_live_);
  WriteFloatAttr(node, "draw_shift", draw_shift_);
  WriteBoolAttr(node, "smooth", smooth_);
  WriteBoolAttr(node, "stepping", stepping_);
  WriteIntegerAttr(node, "drawtime", draw_time_);
  WriteEnumAttr(node, "drawmode", kDrawModeNames, draw_mode_);
  WriteEnumAttr(node, "blendingmode", kBlendModeNames, blend_mode_);
  WriteColorAttr(node, "fillcolor", fill_color_);
  if (path_) SaveChildObject(path_.get(), node, "function");
}

Variant TCurveWidget::GetProperty(const std::string& name) {
  if (name == "fillcolor") return Variant(static_cast<int32_t>(fill_color_));
  if (name == "drawmode") return Variant(int32_t{draw_mode_});
  if (name == "state") return Variant(state_);
  return TGroupWidget::GetProperty(name);
}

void TCurveWidget::SetProperty(const std::string& name, const Variant& value) {
  // The group handles every name first, and the curve's own names are then applied on top of it.
  TGroupWidget::SetProperty(name, value);
  try {
    if (name == "fillcolor") {
      fill_color_ = StrToColor(value.ToString(), 0xFFFFFFFFu);
    } else if (name == "drawmode") {
      // Any string other than "copyrect" selects the fill-colour mode.
      draw_mode_ = value.ToString() == "copyrect" ? dmCopyRect : dmFillColor;
    } else if (name == "stepping_direction") {
      // Direction 1 starts again from an empty track (progress 0), and -1 from the full track
      // (progress 1). Any other value stops the progress, because AdvanceStepping adds direction_
      // * k, and it then plots with t = 0.
      const int64_t direction = value.ToInt64();
      if (direction == 1) {
        direction_ = 1;
        progress_ = 0.0;
      } else if (direction == -1) {
        direction_ = -1;
        progress_ = 1.0;
      } else {
        direction_ = 0;
      }
    } else if (name == "currentT") {
      // This only moves progress_; the next stepping update turns it into a plot count.
      progress_ = value.ToDouble();
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that does not convert changes nothing.
  }
}

void TCurveWidget::SetOwner(IWidgetOwner* owner) {
  TGroupWidget::SetOwner(owner);
  if (path_) path_->InitFunction(nullptr);
  brush_ = children_->GetWidgetByIndex(0);
  // These resets force a full replot on the next draw; with stepping, a plot count of 0 means only
  // the first point is stamped.
  used_width_ = used_height_ = 0;
  recalculate_ = true;
  plot_count_ = 0;
  direction_ = 1;
  // Without stepping the drawing counts as complete at once.
  state_ = stepping_ ? 0 : 1;
}

void TCurveWidget::ClearOwner() {
  // This pairs with the InitFunction call in SetOwner.
  if (path_) path_->DoneFunction();
  brush_.reset();
  curve_surface_.reset();
  brush_image_.reset();
  TGroupWidget::ClearOwner();
}

void TCurveWidget::SetPathFunction(const Ref<IPathFunction>& path) {
  path_ = path;
  if (path_) path_->Execute();
  recalculate_ = true;
}

void TCurveWidget::RecalculateCurve() {
  if (path_) path_->Execute();
  recalculate_ = true;
}

void TCurveWidget::SetDrawShift(double shift) {
  draw_shift_ = shift;
  recalculate_ = true;
}

TRect TCurveWidget::GetRect() {
  // GetLeft, GetTop, GetWidth and GetHeight all come through here and reuse the cached rectangle
  // while no replot is due.
  if (!recalculate_) return curve_rect_;
  if (!path_ || !brush_ || draw_shift_ == 0.0) {
    // Nothing to plot: an empty rectangle.
    curve_rect_ = TRect{};
    return curve_rect_;
  }
  path_->Execute();
  TRect bounds;
  path_->PathBounds(bounds);
  // Each side grows by the brush size + 1 so stamps at the path's edge stay inside. Example:
  // bounds {100, 50, 300, 200} with a 16x16 brush grow by 17 to {83, 33, 317, 217}; a right edge
  // of 790 grows to 807 and is cut to 800.
  const int64_t grow_x = int64_t{brush_->GetWidth()} + 1;
  const int64_t grow_y = int64_t{brush_->GetHeight()} + 1;
  const auto limit = [](int64_t v, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, high));
  };
  curve_rect_ = TRect{limit(bounds.Left - grow_x, kCurveAreaWidth),
                      limit(bounds.Top - grow_y, kCurveAreaHeight),
                      limit(bounds.Right + grow_x, kCurveAreaWidth),
                      limit(bounds.Bottom + grow_y, kCurveAreaHeight)};
  return curve_rect_;
}

int32_t TCurveWidget::CountPoints() {
  if (!path_ || draw_shift_ == 0.0) return 0;
  // Example: a path length of 250 with a draw shift of 2 gives 125 points.
  return RoundToInt32(path_->GetLength() / static_cast<float>(draw_shift_));
}

void TCurveWidget::RebuildCurve() {
  const TRect r = GetRect();
  // A rectangle with no size gives 0 rather than a negative size.
  const int32_t w = std::max(r.Width(), 0);
  const int32_t h = std::max(r.Height(), 0);
  if (!curve_surface_) {
    IEngine* engine = GetEngine();
    if (!engine) return;
    curve_surface_ = engine->CreateSurface();
    if (!curve_surface_) return;
    curve_surface_->SetHasAlpha(true);
  }
  // The surface only grows.
  if (curve_surface_->GetWidth() < w || curve_surface_->GetHeight() < h) {
    curve_surface_->SetSize(std::max(curve_surface_->GetWidth(), w),
                            std::max(curve_surface_->GetHeight(), h));
  }
  // The size check above runs even when no replot is due, so the surface is always at least as
  // large as the current rectangle.
  if (!recalculate_) return;
  used_width_ = w;
  used_height_ = h;
  curve_surface_->Clear();
  // The brush image is held only while plotting and is released on every return path.
  brush_image_ = brush_ ? brush_->GetImage() : nullptr;
  point_count_ = CountPoints();
  // Without stepping the whole track is plotted; with stepping, plot_count_ comes from
  // AdvanceStepping.
  if (!stepping_) plot_count_ = point_count_;
  if (point_count_ == 0 || !path_) {
    brush_image_.reset();
    return;
  }
  // The path is given the point count as its total time before it is positioned by index.
  path_->SetValue("TotalTime", static_cast<float>(point_count_));
  antialiaser_->Reset();
  // The bound is inclusive, so both ends are stamped: 125 points give 126 stamps, indices 0 to
  // 125.
  for (int64_t i = 0; i <= plot_count_; ++i) {
    path_->PositionAt(static_cast<int32_t>(i));
    const float x = path_->GetX();
    const float y = path_->GetY();
    if (smooth_) {
      // Positions are made relative to curve_rect_ because the surface's origin is the rectangle's
      // top-left corner.
      antialiaser_->Plot(x - static_cast<float>(r.Left), y - static_cast<float>(r.Top),
                         curve_surface_.get());
    } else {
      DrawBrush(brush_image_.get(), curve_surface_.get(),
                ClampCoord(int64_t{RoundToInt32(x)} - r.Left),
                ClampCoord(int64_t{RoundToInt32(y)} - r.Top), transparent_level_);
    }
  }
  // The accumulator is flushed once, after the last point.
  if (smooth_) antialiaser_->Flush(curve_surface_.get());
  recalculate_ = false;
  brush_image_.reset();
}

void TCurveWidget::PlotPixel(int32_t x, int32_t y, float coverage, ISurface* target) {
  if (!brush_) return;
  // A coverage of 1 gives alpha 255, and values outside 0 .. 1 are clamped to 0 or 255.
  const uint8_t alpha = static_cast<uint8_t>(std::clamp(RoundToInt32(255.0f * coverage), 0, 255));
  DrawBrush(brush_image_.get(), target,
            ClampCoord(int64_t{x} + RoundCoord(brush_->GetAnchorLeft())),
            ClampCoord(int64_t{y} + RoundCoord(brush_->GetAnchorTop())), alpha);
}

void TCurveWidget::DrawBrush(ISurface* brush, ISurface* target, int32_t x, int32_t y,
                             uint8_t alpha) {
  if (!brush || !target) return;
  const int32_t w = brush->GetWidth();
  const int32_t h = brush->GetHeight();
  const TRect source{0, 0, w, h};
  // The destination is the brush's own size placed at (x, y), with each edge clamped.
  const TRect dest{x, y, ClampCoord(int64_t{x} + w), ClampCoord(int64_t{y} + h)};
  if (draw_mode_ == dmCopyRect) {
    target->Draw(brush, source, dest, alpha, blend_mode_);
  } else {
    target->FillColor(fill_color_, brush, source, dest, alpha, blend_mode_);
  }
}

void TCurveWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!path_ || draw_shift_ == 0.0 || !target) return;
  RebuildCurve();
  if (!curve_surface_ || used_width_ <= 0 || used_height_ <= 0) return;
  // curve_rect_ is already in the owner's frame, so the anchors are taken back out of x and y.
  // Example: x = 50, rect left 83 and anchor 20 give a left edge of 113.
  const int64_t left = int64_t{x} + RoundCoord(curve_rect_.Left - anchor_left_);
  const int64_t top = int64_t{y} + RoundCoord(curve_rect_.Top - anchor_top_);
  target->Draw(curve_surface_.get(), TRect{0, 0, used_width_, used_height_},
               TRect{ClampCoord(left), ClampCoord(top), ClampCoord(left + used_width_),
                     ClampCoord(top + used_height_)},
               transparent_level_, bmNormal);
}

bool TCurveWidget::ContainsPoint(int32_t x, int32_t y, bool force) {
  if (!TGroupWidget::ContainsPoint(x, y, force)) return false;
  RebuildCurve();
  if (!curve_surface_) return false;
  uint32_t pixel = 0;
  // The point is mapped onto the surface with the same offset Draw uses; it counts as inside only
  // where the pixel's top byte is nonzero.
  curve_surface_->GetPixel(pixel,
                           ClampCoord(int64_t{x} - RoundCoord(curve_rect_.Left - anchor_left_)),
                           ClampCoord(int64_t{y} - RoundCoord(curve_rect_.Top - anchor_top_)));
  return (pixel >> 24) > 0;
}

void TCurveWidget::DoUpdate(int32_t dt) {
  TGroupWidget::DoUpdate(dt);
  if (stepping_) AdvanceStepping(dt);
}

void TCurveWidget::AdvanceStepping(int32_t dt) {
  if (draw_time_ == 0) return;
  // k is the fraction of the drawing time that this step covers, capped at 1. Example: dt = 16
  // with a draw time of 1000 gives 0.016, so the track completes in about 63 updates.
  const double k = std::min(static_cast<double>(dt) / draw_time_, 1.0);
  // The state is judged from the progress before this step's advance, so it turns 1 one update
  // after the progress has left 0 .. 1.
  state_ = progress_ > 1.0 || progress_ < 0.0 ? 1 : 0;
  progress_ += direction_ * k;
  if (point_count_ == 0) point_count_ = CountPoints();
  // The progress is clamped at the end it moves towards. Example: 125 points at progress 0.4 give
  // a plot count of 50.
  const double t = direction_ == 1    ? std::min(progress_, 1.0)
                   : direction_ == -1 ? std::max(progress_, 0.0)
                                      : 0.0;
  SetPlotCount(RoundToInt32(point_count_ * t));
  // The dead flag is cleared at every step until the drawing is complete.
  if (GetDead() && state_ != 1) SetDead(false);
}

void TCurveWidget::SetPlotCount(int32_t count) {
  // An unchanged count causes no replot and no change report.
  if (count == plot_count_) return;
  plot_count_ = count;
  recalculate_ = true;
  SetChanged(true);
}

void TCurveWidget::CopyTo(TNamedObject& target) const {
  TGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TCurveWidget*>(&target);
  if (!t) return;
  // The path is cloned, so the copy and the original do not share it. curve_surface_, brush_ and
  // antialiaser_ are not copied, and the target keeps its own.
  t->path_ = CloneOwned(path_);
  t->brush_image_ = brush_image_;
  t->curve_rect_ = curve_rect_;
  t->used_width_ = used_width_;
  t->used_height_ = used_height_;
  t->recalculate_ = recalculate_;
  t->point_count_ = point_count_;
  t->plot_count_ = plot_count_;
  t->progress_ = progress_;
  t->direction_ = direction_;
  t->state_ = state_;
  t->draw_shift_ = draw_shift_;
  t->smooth_ = smooth_;
  t->stepping_ = stepping_;
  t->draw_time_ = draw_time_;
  t->draw_mode_ = draw_mode_;
  t->blend_mode_ = blend_mode_;
  t->fill_color_ = fill_color_;
}

}  // namespace zk
