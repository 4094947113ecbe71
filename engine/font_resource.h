#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "engine/image_resource.h"
#include "engine/surface.h"

namespace zk {

// One glyph of a bitmap font: its rectangle in the font image and its spacing. Named by the
// decimal text of its character code.
class ISymbol : public virtual INamedObject {
 public:
  virtual int32_t GetScanCode() = 0;
  // The name is not changed.
  virtual void SetScanCode(int32_t code) = 0;
  virtual TRect GetRect() = 0;
  virtual void SetRect(const TRect& rect) = 0;
  virtual int32_t GetWidth() = 0;   // Right - Left
  virtual int32_t GetHeight() = 0;  // Bottom - Top
  virtual int32_t GetWLeft() = 0;
  virtual int32_t GetWRight() = 0;
  virtual void SetWLeft(int32_t value) = 0;
  virtual void SetWRight(int32_t value) = 0;
};

class ISymbolCollection : public virtual ICollection {
 public:
  // By name or position; null when absent.
  virtual Ref<ISymbol> GetSymbol(const Variant& key) = 0;
  // Appends Symbol under its own name; null is ignored, and so is a name already present.
  virtual void AddSymbol(const Ref<ISymbol>& symbol) = 0;
};

class IFontResource : public virtual IImageResource {
 public:
  virtual int32_t GetLineHeight() = 0;
  // The glyph of the first UTF-16 code unit of Text; null for an empty text or a character
  // the font lacks.
  virtual Ref<ISymbol> GetCharSymbol(const std::u16string& text) = 0;
};

// A "symbol" element: "scancode" (decimal), "left", "top", "width", "height", "wleft",
// "wright" (default 0). A scancode that is not a decimal integer leaves the glyph with zero
// geometry and spacing, named by that text.
class TSymbol : public TPersistObject, public virtual ISymbol {
 public:
  void Init() override;

  int32_t GetScanCode() override { return scan_code_; }
  void SetScanCode(int32_t code) override { scan_code_ = code; }
  TRect GetRect() override { return rect_; }
  void SetRect(const TRect& rect) override { rect_ = rect; }
  // Right - Left and Bottom - Top in wrapping arithmetic, as the loader builds the rectangle:
  // the "width" and "height" of the data come back whatever "left" and "top" are.
  int32_t GetWidth() override { return int32_t(uint32_t(rect_.Right) - uint32_t(rect_.Left)); }
  int32_t GetHeight() override { return int32_t(uint32_t(rect_.Bottom) - uint32_t(rect_.Top)); }
  int32_t GetWLeft() override { return w_left_; }
  int32_t GetWRight() override { return w_right_; }
  void SetWLeft(int32_t value) override { w_left_ = value; }
  void SetWRight(int32_t value) override { w_right_ = value; }

  void LoadProperties(IHierStorage* node) override;
  // "scancode", "width" and "height" always; "left", "top", "wleft", "wright" when not 0.
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  TRect rect_;
  int32_t scan_code_ = 0;
  int32_t w_left_ = 0;
  int32_t w_right_ = 0;
};

// The glyphs of a font ("symbols" of "symbol" elements), keyed by name in file order.
class TSymbolCollection : public TStaticCreationPersistItemCollection,
                          public virtual ISymbolCollection {
 public:
  void Init() override;

  Ref<ISymbol> GetSymbol(const Variant& key) override;
  void AddSymbol(const Ref<ISymbol>& symbol) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

// "FontResource": a bitmap font, an image resource whose picture holds the glyphs listed in its
// child "symbols". The glyphs and the line height (the tallest glyph) are there as soon as the
// attributes are read; unloading drops only the picture.
class TFontResource : public TImageResource, public virtual IFontResource {
 public:
  void Init() override;

  int32_t GetLineHeight() override { return line_height_; }
  // Looks the glyph up by the decimal text of the first code unit; does not decode the image.
  Ref<ISymbol> GetCharSymbol(const std::u16string& text) override;

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  TSymbolCollection* GetSymbols() const noexcept { return symbols_.get(); }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TSymbolCollection> symbols_;
  int32_t line_height_ = 0;
};

// "FontSubstituteResource": fonts chained by name ("fonts", a comma-separated list); a
// character missing from one is taken from the next. The chain is made when the owner is set,
// from the fonts the owner already has, so they must be declared before the substitute. The
// picture answered is that of the font that gave the last glyph.
class TFontSubstituteResource : public TResource, public virtual IFontResource {
 public:
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  Ref<ISurface> GetSurface() override;
  // The tallest line height of the chained fonts.
  int32_t GetLineHeight() override;
  // The glyph of the first chained font that has one; that font becomes the current one (the
  // last font of the chain when none has it).
  Ref<ISymbol> GetCharSymbol(const std::u16string& text) override;

  void SetOwner(IResourceOwner* owner) override;
  void Detach() override;
  void ReleaseReferences() override;

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  const std::string& GetFontNames() const noexcept { return font_names_; }
  int GetChainLength() const noexcept { return static_cast<int>(chain_.size()); }
  // The font that answered the last glyph request, or null.
  Ref<IFontResource> GetCurrentFont() const { return current_font_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string font_names_;
  // The chained fonts in order, each under the name it was found by (names are unique).
  std::vector<std::pair<std::string, Ref<IFontResource>>> chain_;
  Ref<IFontResource> current_font_;
};

}  // namespace zk
