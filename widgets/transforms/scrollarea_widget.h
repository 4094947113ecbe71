#pragma once

#include <cstdint>
#include <string>

#include "widgets/transforms/transform_widget.h"

namespace zk {

// A window of a fixed size ("width" x "height") onto its child, which is drawn moved left by
// "shiftleft" and up by "shifttop" and cut off at the window's edges. Points reach the child
// with the shifts added back. The widget never moves the content itself; data and scripts set
// the shifts.
//
// Stored form adds "width", "height", and "shiftleft" and "shifttop" (written when not 0).
class TScrollAreaWidget : public TTransformWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // "width", "height", "shiftleft", "shifttop" (integers).
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  void RenderToSurface() override;
  // Plus the shifts.
  void InverseTransformPoint(int32_t& x, int32_t& y) override;

  // Each: a new value marks the widget moved and renders it again.
  virtual void SetAreaWidth(int32_t value);
  virtual void SetAreaHeight(int32_t value);
  void SetShiftLeft(int32_t value);
  void SetShiftTop(int32_t value);

  int32_t GetShiftLeft() const { return shift_left_; }
  int32_t GetShiftTop() const { return shift_top_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void Change(int32_t& field, int32_t value);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t shift_top_ = 0;
  int32_t shift_left_ = 0;
};

}  // namespace zk
