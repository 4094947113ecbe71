#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/surface.h"
#include "functions/path_function.h"
#include "widgets/curves/antialiaser.h"
#include "widgets/group_widget.h"

namespace zk {

// The area a curve may cover, in its owner's frame: its rectangle is cut to it.
constexpr int32_t kCurveAreaWidth = 800;
constexpr int32_t kCurveAreaHeight = 600;

class ICurveWidget : public virtual IWidget {
 public:
  virtual Ref<IPathFunction> GetPathFunction() = 0;
  // Stores it, executes it when present and asks for a new plot.
  virtual void SetPathFunction(const Ref<IPathFunction>& path) = 0;
  // Executes the path again and asks for a new plot.
  virtual void RecalculateCurve() = 0;
  virtual void SetDrawShift(double shift) = 0;
};

// "curve_widget": the track of a path function, stamped with a brush (the first child, never
// drawn itself) every "draw_shift" pixels along the path into a surface of its own, which is
// then shown where the path lies in the owner's frame (whatever the widget's anchors). With
// "smooth" the stamps go through a coverage accumulator (the brush's anchors offset them and
// the coverage is their alpha); without it the brush's top-left corner lies on each rounded
// point, at the widget's level. With "stepping" the track is drawn progressively over
// "drawtime" ms, forwards or (after "stepping_direction" -1) backwards; the widget does not die
// before such a drawing has completed.
//
// Stored form, after the group's: "curve_time" (ms, the widget's time to live), "draw_shift",
// "smooth", "stepping", "drawtime", "drawmode" ("/copyrect/fillcolor": the brush's pixels, or
// "fillcolor" through its alpha), "blendingmode", "fillcolor"; child "function" (a path).
//
// Properties: "fillcolor", "drawmode" and "state" (1 once a drawing is complete) are read;
// "fillcolor", "drawmode", "stepping_direction" and "currentT" (the progress, 0 .. 1) are
// written. Without a path, a brush or a draw shift the widget has an empty rectangle and draws
// nothing.
class TCurveWidget : public TGroupWidget, public virtual ICurveWidget {
 public:
  ~TCurveWidget() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Failures are swallowed.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Initialises the path and takes the brush; a new plot is due.
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The group's step, then the progressive drawing.
  void DoUpdate(int32_t dt) override;
  double GetLeft() override { return GetRect().Left; }
  double GetTop() override { return GetRect().Top; }
  int32_t GetWidth() override { return GetRect().Width(); }
  int32_t GetHeight() override { return GetRect().Height(); }
  // The path's bounds grown by the brush's size + 1 and cut to the curve area.
  TRect GetRect() override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  // Only on stamped pixels.
  bool ContainsPoint(int32_t x, int32_t y, bool force) override;

  // --- ICurveWidget ---
  Ref<IPathFunction> GetPathFunction() override { return path_; }
  void SetPathFunction(const Ref<IPathFunction>& path) override;
  void RecalculateCurve() override;
  void SetDrawShift(double shift) override;

  int32_t GetPointCount() const { return point_count_; }
  int32_t GetPlotCount() const { return plot_count_; }
  double GetProgress() const { return progress_; }
  Ref<ISurface> GetCurveSurface() const { return curve_surface_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void RebuildCurve();
  void DrawBrush(ISurface* brush, ISurface* target, int32_t x, int32_t y, uint8_t alpha);
  void PlotPixel(int32_t x, int32_t y, float coverage, ISurface* target);
  void AdvanceStepping(int32_t dt);
  void SetPlotCount(int32_t count);
  // round(path length / draw shift); 0 without a path or a shift.
  int32_t CountPoints();

  Ref<IPathFunction> path_;
  Ref<IWidget> brush_;
  Ref<ISurface> brush_image_;  // held while plotting
  Ref<ISurface> curve_surface_;
  TRect curve_rect_;
  int32_t used_width_ = 0;
  int32_t used_height_ = 0;
  bool recalculate_ = false;
  int32_t point_count_ = 0;
  int32_t plot_count_ = 0;
  double progress_ = 0.0;
  int32_t direction_ = 1;
  int32_t state_ = 0;
  double draw_shift_ = 1.0;
  bool smooth_ = true;
  bool stepping_ = false;
  int32_t draw_time_ = 1000;
  uint8_t draw_mode_ = 1;
  uint8_t blend_mode_ = bmNormal;
  uint32_t fill_color_ = 0xFFFFFFFFu;
  std::unique_ptr<TAntialiaser> antialiaser_;
};

}  // namespace zk
