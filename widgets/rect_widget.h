#pragma once

#include <cstdint>
#include <string>

#include "widgets/visual_widget.h"

namespace zk {

// "rect_widget": fills its rectangle with "color" at its transparency level. Stored form adds
// "color".
class TRectWidget : public TSingleWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // "color": a colour text; a new colour marks the widget changed.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Fills through a mask surface without alpha made by the engine (kept for the next draws
  // while the size stays); nothing without an engine.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill(); }
  // A solid fill (opaque colour, level 255) over its rectangle, with an engine to draw by.
  bool PaintsOver(const TRect& area, int32_t x, int32_t y) override;

  uint32_t GetColor() const { return color_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  uint32_t color_ = 0;
  Ref<ISurface> mask_;
};

}  // namespace zk
