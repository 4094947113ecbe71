#pragma once

#include <cstdint>
#include <string>

#include "widgets/transforms/transform_widget.h"

namespace zk {

// A transform widget that shows its child where it would stand without it, outlined: around
// every solid pixel of the child (alpha above "alphalimit"), the clear pixels within
// "contourthickness" take "contourcolor", at full strength within that distance and fading
// towards the corners of the square around the pixel. The widget is larger than the child by
// the thickness on every side. The outline is worked out from the child's drawing also while
// the child is hidden; the child itself shows only while it is visible.
//
// Stored form adds "alphalimit", "contourcolor", "contourthickness" and "showcontour".
class TContourWidget : public TTransformWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // "showcontour" (Boolean), "contourthickness" and "alphalimit" (integers), "contourcolor"
  // (an integer when read, a colour text when written). A new value renders the widget again.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  double GetLeft() override;
  double GetTop() override;
  // The child's size plus twice the thickness; 0 without a child.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  // The child's rectangle moved into this widget's owner's frame and grown by the thickness;
  // without a child the empty rectangle at the rounded anchors.
  TRect GetRect() override;
  void RenderToSurface() override;
  // Less the child's drawing offset in its rectangle and the thickness.
  void GetTransformOffset(int32_t& x, int32_t& y) override;

  bool GetShowContour() const { return show_contour_; }
  uint32_t GetContourColor() const { return contour_color_; }
  int32_t GetThickness() const { return thickness_; }
  int32_t GetAlphaLimit() const { return alpha_limit_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  // The thickness in use: a negative one counts as 0, so the widget never gets smaller than
  // its child.
  int32_t Thickness() const { return thickness_ > 0 ? thickness_ : 0; }
  // The child's drawing position in its own rectangle.
  TPoint ChildOffset();
  // A new value: stored, the widget marked changed and rendered again.
  template <class T>
  void Change(T& field, const T& value);

  bool show_contour_ = true;
  uint32_t contour_color_ = 0;
  int32_t thickness_ = 1;
  int32_t alpha_limit_ = 0;
};

// A transform widget that shows its child where it would stand without it, with a sector cut
// away: every pixel whose direction from ("centerx", "centery") lies from "startangle" up to
// "endangle" (degrees, clockwise on the screen from the positive x axis) becomes transparent.
//
// Stored form adds "centerx", "centery", "startangle" and "endangle".
class TCutSectorWidget : public TTransformWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // "centerx", "centery", "startangle", "endangle" (reals); a new value renders again.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  double GetLeft() override;
  double GetTop() override;
  // The child's size; 0 without a child.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void RenderToSurface() override;
  // Less the child's offset from its left and top.
  void GetTransformOffset(int32_t& x, int32_t& y) override;

  // Whether the direction of (DX, DY) from the centre lies in the sector (single precision).
  bool InSector(float dx, float dy) const;

  void SetCenterX(float value) { Change(center_x_, value); }
  void SetCenterY(float value) { Change(center_y_, value); }
  void SetStartAngle(float value) { Change(start_angle_, value); }
  void SetEndAngle(float value) { Change(end_angle_, value); }
  void CopyTo(TNamedObject& target) const override;

 private:
  void Change(float& field, float value);

  float center_x_ = 0.0f;
  float center_y_ = 0.0f;
  float start_angle_ = 0.0f;
  float end_angle_ = 0.0f;
};

}  // namespace zk
