#pragma once

#include <cstdint>
#include <string>

#include "widgets/decorate_widget.h"
#include "widgets/visual_widget.h"

namespace zk {

// Names of the "drawmode" enumeration of the widgets that show a colour through a mask.
inline constexpr const char* kDrawModeNames = "/copyrect/fillcolor";
enum TWidgetDrawMode : uint8_t { dmCopyRect = 0, dmFillColor = 1 };

// "surface_widget": shows part of a surface given at run time ("surface"), as it is (copyrect)
// or as a mask painted with "fillcolor". Its size is the surface's (or set through "width" and
// "height"); "shiftleft" and "shifttop" choose the part shown.
//
// Stored form adds "drawmode" (when not copyrect) and "fillcolor".
class TSurfaceWidget : public TVisualWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Values that cannot be converted are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Drops the surface, then detaches.
  void ClearOwner() override;
  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill(); }

  // The value's surface (none when it holds no surface); the size becomes the surface's and
  // the shifts 0.
  virtual void SetSurface(const Variant& value);

  Ref<ISurface> GetSurface() const { return surface_; }
  int32_t GetShiftLeft() const { return shift_left_; }
  int32_t GetShiftTop() const { return shift_top_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  Ref<ISurface> surface_;
  uint8_t draw_mode_ = dmCopyRect;
  uint32_t fill_color_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t shift_top_ = 0;
  int32_t shift_left_ = 0;
};

// "linked_surface_widget": on every update takes the image of the widget "linked_widget_name"
// (a path from this widget) as its surface, so that widget is shown a second time here.
class TLinkedSurfaceWidget : public TSurfaceWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void DoUpdate(int32_t dt) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string linked_widget_name_;
};

// "replicator_widget": draws its child in a grid of "cols" columns and "rows" rows, one child
// size apart, column by column.
class TReplicatorWidget : public TDecorateWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t columns_ = 1;
  int32_t rows_ = 1;
};

}  // namespace zk
