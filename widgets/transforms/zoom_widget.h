#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "widgets/transforms/smooth_move_widget.h"

namespace zk {

// A smooth move widget that scales its child by "zoomx" and "zoomy" about a pivot ("centerx",
// "centery", unscaled pixels of the child's image) that stays at the widget's anchor point. A
// negative scale mirrors the child; the widget's size uses the magnitudes. At scale 1 in both
// directions it renders exactly as the smooth move widget.
//
// Stored form adds "smooth", "zoom" (both scales, written when they are equal) or "zoomx" and
// "zoomy", "centerx" and "centery".
class TZoomWidget : public TSmoothMoveWidget {
 public:
  // A scale whose magnitude is at most this becomes +kMinZoom.
  static constexpr float kMinZoom = 0.01f;

  void Init() override;
  // A loaded scale of magnitude kMinZoom or less becomes +kMinZoom, as through the setters:
  // the rendering and the point mapping divide by the scales.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // "zoom" (reads zoom x, writes both), "zoomx", "zoomy", "centerx", "centery" (reals) and
  // "smooth" (Boolean).
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // With a child, the anchor less the scaled pivot; the anchor without one.
  double GetLeft() override;
  double GetTop() override;
  // With a child, its scaled size plus 1; 0 without one.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void RenderToSurface() override;
  // Less the whole part of the scaled pivot.
  void GetTransformOffset(int32_t& x, int32_t& y) override;
  // Divided by the scales (single precision, rounded), plus the child's truncated left and top.
  void InverseTransformPoint(int32_t& x, int32_t& y) override;

  // A magnitude of kMinZoom or less becomes +kMinZoom; a new scale marks the widget moved, sets
  // the re-render flag and runs OnZoomChanged.
  virtual void SetZoomX(float value);
  virtual void SetZoomY(float value);
  // A new pivot marks the widget moved; the rendered image stays.
  virtual void SetCenterX(float value);
  virtual void SetCenterY(float value);
  // Run after a scale changed.
  virtual void OnZoomChanged();

  // A new value sets the re-render flag.
  void SetSmooth(bool value);

  float GetZoomX() const { return zoom_x_; }
  float GetZoomY() const { return zoom_y_; }
  float GetCenterX() const { return center_x_; }
  float GetCenterY() const { return center_y_; }
  bool GetSmooth() const { return smooth_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  static float LimitZoom(float value);
  // |zoom| x centre, exact in double precision.
  double ScaledCenterX() const { return std::fabs(double{zoom_x_}) * center_x_; }
  double ScaledCenterY() const { return std::fabs(double{zoom_y_}) * center_y_; }

  float zoom_x_ = 1.0f;
  float zoom_y_ = 1.0f;
  float center_x_ = 0.0f;
  float center_y_ = 0.0f;
  bool smooth_ = true;
};

}  // namespace zk
