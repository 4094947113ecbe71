#pragma once

#include <cstdint>
#include <string>

#include "widgets/transforms/zoom_widget.h"

namespace zk {

// A zoom widget that also turns its child by "angle" degrees (a positive angle turns it
// counter-clockwise on the screen). Turning, scaling and the sub-pixel placement share one
// pivot, the point ("centerx", "centery") of the child's image, which stays at the widget's
// anchor point. The private surface is a square that holds the child turned to any angle, so
// it keeps its size while the angle changes.
//
// Stored form adds "angle".
class TRotateWidget : public TZoomWidget {
 public:
  // The zoom widget's attributes, then "angle"; the geometry follows.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // "angle" (real).
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // With a child: the anchor less the radius and the pivot offset; the zoom widget's without.
  double GetLeft() override;
  double GetTop() override;
  // With a child: the square's side, Trunc(2 x radius) + 1; the zoom widget's without.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void RenderToSurface() override;
  // Less the whole parts of the radius and of the pivot offset.
  void GetTransformOffset(int32_t& x, int32_t& y) override;
  // From the square's centre, turned back, unscaled, from the child's image centre.
  void InverseTransformPoint(int32_t& x, int32_t& y) override;
  // The smooth move widget's marks, then the geometry anew (the child may have a new size).
  void InvalidateTransform() override;
  // A new pivot moves the widget and recomputes the geometry; the rendered image stays.
  void SetCenterX(float value) override;
  void SetCenterY(float value) override;
  // Recomputes the radius and the pivot offset; nothing without a child.
  void OnZoomChanged() override;

  // A new angle marks the widget moved, sets the re-render flag and recomputes the geometry.
  void SetAngle(double value);

  double GetAngle() const { return angle_; }
  double GetRadius() const { return radius_; }
  double GetPivotOffsetX() const { return pivot_x_; }
  double GetPivotOffsetY() const { return pivot_y_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  double angle_ = 0.0;
  double radius_ = 0.0;
  double pivot_x_ = 0.0;
  double pivot_y_ = 0.0;
};

// A rotate widget whose own clock drives the angle: while "rotate" is on, the angle is
// "startangle" less one full turn per "rotationtime" milliseconds of the clock (a clockwise
// turn on the screen for a positive time), not wrapped.
//
// Stored form adds "rotate", "startangle" and "rotationtime" (default 1000).
class TTimedRotateWidget : public TRotateWidget {
 public:
  void Init() override;
  // The rotate widget's attributes, then the three of the clock; the angle becomes the start
  // angle.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // "rotate" (Boolean), "startangle" (real), "rotationtime" (integer), stored as they are: they
  // take effect at the next update.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // The decorate widget's step; then, while the clock is not negative and "rotate" is on, the
  // angle from the clock. A rotation time of 0 leaves the angle alone.
  void DoUpdate(int32_t dt) override;

  double GetStartAngle() const { return start_angle_; }
  int32_t GetRotationTime() const { return rotation_time_; }
  bool GetRotate() const { return rotate_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  double start_angle_ = 0.0;
  int32_t rotation_time_ = 1000;
  bool rotate_ = false;
};

}  // namespace zk
