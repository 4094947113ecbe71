#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/font_resource.h"
#include "widgets/image_widget.h"

namespace zk {

// What the controls read of a text widget: measurements in its font.
class ITextWidget : public virtual IWidget {
 public:
  // The sum of the advances (the fixed width when it is used, else the glyph width) of the
  // characters that have a glyph; spacing is not counted. 0 without a font.
  virtual int32_t GetTextWidth(const std::u16string& text) = 0;
  // The tallest glyph of the characters that have one; 0 without a font.
  virtual int32_t GetTextHeight(const std::u16string& text) = 0;
  // The place of the visible character at 1-based Index in the owner's frame; false (Rect
  // untouched) for another index or a hidden character.
  virtual bool GetCharRect(int32_t index, TRect& rect) = 0;
};

// One character of a laid-out text.
struct TSymbolInfo {
  std::u16string character;
  int32_t index = 0;  // 1-based position in the text
  // (0, 0, glyph width, glyph height) before placement, all 0 without a glyph; afterwards the
  // glyph's place, widget-local.
  TRect rect;
  int32_t left_spacing = 0;
  int32_t right_spacing = 0;
  // False without a glyph, when clipped, and for the space a line was wrapped at.
  bool visible = false;
};

// "text_widget": a line or a block of text in the bitmap font "resourcename", laid out in the
// widget's rectangle (one clipped line, or word-wrapped lines), aligned both ways, rendered
// into a cache surface of its own and copied from there. Texts from data are translated
// ("%key%" becomes the current language's string).
//
// Stored form adds "textlineheight", "usefixedwidth", "multiline", "fixedwidth", "textalign"
// and "textvertalign"; "text" is read but never written.
class TTextWidget : public TImageWidget, public virtual ITextWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Values that cannot be converted are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Attaches, then lays the text out.
  void SetOwner(IWidgetOwner* owner) override;
  // Lays the text out, then invalidates.
  void Invalidate() override;
  // The widget's own rectangle joined with the text bounds.
  TRect GetRect() override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  // Marking the widget changed makes the cache render again.
  void SetChanged(bool value) override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill(); }

  int32_t GetTextWidth(const std::u16string& text) override;
  int32_t GetTextHeight(const std::u16string& text) override;
  bool GetCharRect(int32_t index, TRect& rect) override;

  // Each setter lays the text out again when the value differs.
  void SetText(const std::u16string& value);
  void SetMultiline(bool value);
  void SetUseFixedWidth(bool value);
  void SetFixedWidth(int32_t value);
  void SetTextAlign(const std::string& value);
  void SetTextVertAlign(const std::string& value);

  // Places the characters again; keeps the previous layout without a font.
  void UpdateLayout();

  const std::u16string& GetText() const { return text_; }
  const std::vector<TSymbolInfo>& GetSymbols() const { return symbols_; }
  // The union of the visible glyphs' places, widget-local; all 0 when none is visible.
  const TRect& GetTextBounds() const { return bounds_; }
  Ref<ISurface> GetCache() const { return cache_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  // The image resource as a font; null without one (a resource of another kind counts as none).
  Ref<IFontResource> GetFont();
  int64_t SingleAdvance(const TSymbolInfo& s) const;
  int64_t WrapAdvance(const TSymbolInfo& s) const;
  void LayoutSingleLine();
  void LayoutLines();

  std::u16string text_;
  int32_t fixed_width_ = 0;
  bool use_fixed_width_ = false;
  std::string text_align_;
  bool multiline_ = false;
  int32_t line_step_ = 0;
  std::string text_vert_align_;
  TRect bounds_;
  Ref<ISurface> cache_;
  bool cache_dirty_ = false;
  int32_t font_line_height_ = 0;
  std::vector<TSymbolInfo> symbols_;
};

}  // namespace zk
