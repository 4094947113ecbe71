#pragma once

#include <cstdint>
#include <string>

#include "engine/surface.h"
#include "widgets/decorate_widget.h"

namespace zk {

// X towards zero as a whole number; values beyond the 32-bit range stop at its ends and NaN
// gives 0 (sizes and offsets of the transforms come from data).
int32_t TruncCoord(double value) noexcept;

// The double of the shortest decimal text that reads back as V, so that a single precision
// value is written as it was read ("0.3", not "0.300000011920929").
double SingleToText(float value) noexcept;

// The base of the widgets that show their one child transformed. The child is rendered into a
// private surface with alpha, as large as the widget's rectangle, and that surface is copied
// onto the target with the widget's blend mode and transparent level. The surface is kept from
// frame to frame and rendered again only after the re-render flag was set: by a change the
// child reports, by a change of the transform or by the property "need_to_repaint". Hit tests
// look at the rendered pixels, and points reach the child through the inverse transform.
//
// Stored form, after the decorate widget's: "blendingmode" (a name of kBlendModeNames).
class TTransformWidget : public TDecorateWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  // "need_to_repaint": the re-render flag (Boolean).
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // Brings the private surface up to date, then copies it with its top-left corner at (X, Y)
  // moved by the transform offset. Nothing without a child.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  // The rectangle test, then the alpha of the rendered pixel under the point (0 outside the
  // private surface counts as not hit).
  bool ContainsPoint(int32_t x, int32_t y, bool force) override;
  // The child's preparation first: whatever it reports only marks this widget for rendering,
  // and a child that reported anything makes the widget's whole old and new rectangles dirty.
  void PrepareDraw(bool force, bool content_changed) override;

  // The decorate widget's conversion, less the transform offset, through the inverse
  // transform: the point in the child's frame.
  TPoint ScreenToClient(int32_t x, int32_t y) override;
  // A dirty rectangle of the child only sets the re-render flag.
  void InvalidateRect(const TRect& rect) override;

  // Renders the child transformed into the private surface, which has just been cleared.
  virtual void RenderToSurface() = 0;
  // Moves a drawing position by the offset of the transformed image from the anchor point.
  virtual void GetTransformOffset(int32_t& x, int32_t& y);
  // Maps a pixel of the private surface to a point of the child's frame.
  virtual void InverseTransformPoint(int32_t& x, int32_t& y);
  // Marks the widget changed and moved and sets the re-render flag.
  virtual void InvalidateTransform();

  // A new mode marks the widget changed.
  void SetBlendingMode(uint8_t mode);
  uint8_t GetBlendingMode() const { return blend_mode_; }
  bool GetNeedToRepaint() const { return need_repaint_; }
  void SetNeedToRepaint(bool value) { need_repaint_ = value; }
  // The private surface as last rendered; null before the first drawing or hit test.
  Ref<ISurface> GetSurface() const { return surface_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Creates, sizes and renders the private surface as needed. False when there is no surface
  // (no engine to make one).
  bool UpdateSurface();

  Ref<ISurface> surface_;
  bool need_repaint_ = false;
  uint8_t blend_mode_ = bmNormal;
};

// Shows its child only where the alpha of an image resource ("resourcename"), laid on the
// child's image at their top-left corners, is not 0. Without such an image nothing shows.
//
// Stored form adds "resourcename".
class TMaskedSurfaceWidget : public TTransformWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // The child's size; 0 without a child.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void RenderToSurface() override;

  const std::string& GetMaskName() const { return mask_name_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string mask_name_;
};

}  // namespace zk
