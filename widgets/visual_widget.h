#pragma once

#include <cstdint>

#include "widgets/widget.h"

namespace zk {

// A widget that has a place, a drawing order and visibility, catches mouse hits, and reports
// the rectangles it covered and covers to its owner once per frame (PrepareDraw), in the root
// frame, so that only changed areas are redrawn.
//
// Stored form, after the abstract widget's: "visible", "z", "anchor_left", "anchor_top",
// "mousestop".
class TVisualWidget : public TAbstractWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  bool GetVisible() override { return visible_; }
  void SetVisible(bool value) override { visible_ = value; }
  int32_t GetZ() override { return z_; }
  // A new z marks the widget changed (it is drawn again in place).
  void SetZ(int32_t value) override;
  double GetAnchorLeft() override { return anchor_left_; }
  void SetAnchorLeft(double value) override;
  double GetAnchorTop() override { return anchor_top_; }
  void SetAnchorTop(double value) override;
  // A plain visual widget's rectangle starts at its anchor.
  double GetLeft() override { return anchor_left_; }
  double GetTop() override { return anchor_top_; }
  bool GetMouseStop() override { return mouse_stop_; }
  void SetMouseStop(bool value) override { mouse_stop_ = value; }
  bool GetWasVisible() override { return was_visible_; }

  // A new surface with alpha, of the widget's rectangle, into which the widget draws itself;
  // null without an owner or engine.
  Ref<ISurface> GetImage() override;

  // Reports the old rectangle when the widget was visible and moved, hid or is forced, and the
  // new one when it is visible, alive and moved, changed, appeared or is drawn the first time.
  // Nothing is reported without an owner.
  void PrepareDraw(bool force, bool content_changed) override;

  // The rectangle (root frame) last reported as the widget's new place.
  const TRect& GetNewRect() const { return new_rect_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // The flags the walks of every frame read, together.
  bool visible_ = false;
  bool was_visible_ = false;
  bool geometry_changed_ = false;
  bool mouse_stop_ = false;
  int32_t z_ = 0;
  double anchor_left_ = 0.0;
  double anchor_top_ = 0.0;
  TRect old_rect_;
  TRect new_rect_;
};

// A visual widget with a size of its own. Stored form adds "width" and "height".
class TSingleWidget : public TVisualWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // "width" and "height" (integers); every other name as for every widget. Failures are
  // ignored.
  void SetProperty(const std::string& name, const Variant& value) override;

  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  // A different value changes the geometry.
  virtual void SetWidth(int32_t value);
  virtual void SetHeight(int32_t value);
  void CopyTo(TNamedObject& target) const override;

 protected:
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace zk
