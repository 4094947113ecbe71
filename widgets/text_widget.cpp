/*
 * Lays out a UTF-16 string with the glyphs of the font resource behind the widget's image
 * resource, and draws it through a cached surface. Each setter that changes the text or a layout
 * value calls UpdateLayout. UpdateLayout rebuilds symbols_ (one entry per character), places the
 * entries inside width_ and height_ with LayoutSingleLine or LayoutLines, and sets bounds_ to the
 * union of the visible glyph rectangles. Draw renders the glyphs into cache_ only while
 * cache_dirty_ is set, shifted so that the top-left of bounds_ sits at the cache origin, and then
 * copies the cache back at that offset. GetRect and GetCharRect read positions from the same
 * symbols_.
 */
#include "widgets/text_widget.h"

#include <algorithm>

#include "core/languages.h"

namespace zk {

namespace {

// A div B truncating towards zero, 0 for B = 0, on 64 bits.
int64_t Div(int64_t a, int64_t b) {
  // For example, Div(-7, 2) is -3.
  return b == 0 ? 0 : a / b;
}

TRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return TRect{ClampCoord(left), ClampCoord(top), ClampCoord(right), ClampCoord(bottom)};
}

}  // namespace

void TTextWidget::Init() {
  TImageWidget::Init();
  symbols_.clear();
  bounds_ = TRect{};
  text_align_ = "left";
  text_vert_align_ = "top";
}

// Fields are assigned directly, without UpdateLayout. The layout follows on the next SetOwner,
// Invalidate or setter call that changes a value.
void TTextWidget::LoadProperties(IHierStorage* node) {
  TImageWidget::LoadProperties(node);
  text_ = ReadTranslatedAttr(node, "text");
  fixed_width_ = ReadIntegerAttr(node, "fixedwidth", 0);
  // The fixed width applies only with the flag set and a nonzero width. A stored flag with
  // fixedwidth 0 loads as false.
  use_fixed_width_ = ReadBoolAttr(node, "usefixedwidth", false) && fixed_width_ != 0;
  text_align_ = ReadStringAttr(node, "textalign", "left");
  multiline_ = ReadBoolAttr(node, "multiline", false);
  // A value of 0 makes LayoutLines step by the font's line height.
  line_step_ = ReadIntegerAttr(node, "textlineheight", 0);
  text_vert_align_ = ReadStringAttr(node, "textvertalign", "top");
}

void TTextWidget::SaveProperties(IHierStorage* node) {
  TImageWidget::SaveProperties(node);
  WriteIntegerAttr(node, "textlineheight", line_step_);
  WriteBoolAttr(node, "usefixedwidth", use_fixed_width_);
  WriteBoolAttr(node, "multiline", multiline_);
  WriteIntegerAttr(node, "fixedwidth", fixed_width_);
  WriteStringAttr(node, "textalign", text_align_);
  WriteStringAttr(node, "textvertalign", text_vert_align_);
}

Variant TTextWidget::GetProperty(const std::string& name) {
  if (name == "text") return Variant(text_);
  if (name == "text_utf8") return Variant(Utf16ToUtf8(text_));
  if (name == "multiline") return Variant(multiline_);
  if (name == "usefixedwidth") return Variant(use_fixed_width_);
  if (name == "fixedwidth") return Variant(fixed_width_);
  if (name == "textlineheight") return Variant(line_step_);
  if (name == "textalign") return Variant(text_align_);
  if (name == "textvertalign") return Variant(text_vert_align_);
  return TImageWidget::GetProperty(name);
}

void TTextWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "text" || name == "text_utf8") {
      // Texts inside the program are UTF-8 either way.
      std::string translated;
      // The value is translated before it is converted to UTF-16, and SetText skips the relayout
      // when the result equals the current text.
      AssignTranslated(translated, value.ToString());
      return SetText(Utf8ToUtf16(translated));
    }
    if (name == "multiline") return SetMultiline(value.ToBool());
    if (name == "usefixedwidth") return SetUseFixedWidth(value.ToBool());
    // Unlike LoadProperties, a fixed width of 0 set here leaves usefixedwidth as it is, which
    // makes every advance 0.
    if (name == "fixedwidth") return SetFixedWidth(value.ToInt());
    if (name == "textlineheight") {
      // The value is stored without a relayout and takes effect at the next UpdateLayout.
      line_step_ = value.ToInt();
      return;
    }
    if (name == "textalign") return SetTextAlign(value.ToString());
    if (name == "textvertalign") return SetTextVertAlign(value.ToString());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TImageWidget::SetProperty(name, value);
  // A new resource may be a different font, so the glyphs are measured again.
  if (name == "resourcename") UpdateLayout();
}

void TTextWidget::SetOwner(IWidgetOwner* owner) {
  TImageWidget::SetOwner(owner);
  UpdateLayout();
}

void TTextWidget::Invalidate() {
  UpdateLayout();
  TImageWidget::Invalidate();
}

void TTextWidget::SetChanged(bool value) {
  TImageWidget::SetChanged(value);
  // Any true value marks the cache stale. False leaves cache_dirty_ unchanged.
  if (value) cache_dirty_ = true;
}

TRect TTextWidget::GetRect() {
  TRect r = TImageWidget::GetRect();
  // bounds_ is relative to the text origin. Moving it by the rounded anchor lets the rectangle
  // cover glyphs that lie outside the image's own rectangle.
  const TRect text = MoveRect(bounds_, RoundCoord(anchor_left_), RoundCoord(anchor_top_));
  UnionRect(r, text, r);
  return r;
}

void TTextWidget::SetText(const std::u16string& value) {
  if (value == text_) return;
  text_ = value;
  UpdateLayout();
}

void TTextWidget::SetMultiline(bool value) {
  if (value == multiline_) return;
  multiline_ = value;
  UpdateLayout();
}

void TTextWidget::SetUseFixedWidth(bool value) {
  if (value == use_fixed_width_) return;
  use_fixed_width_ = value;
  UpdateLayout();
}

void TTextWidget::SetFixedWidth(int32_t value) {
  if (value == fixed_width_) return;
  fixed_width_ = value;
  UpdateLayout();
}

void TTextWidget::SetTextAlign(const std::string& value) {
  if (value == text_align_) return;
  text_align_ = value;
  UpdateLayout();
}

void TTextWidget::SetTextVertAlign(const std::string& value) {
  if (value == text_vert_align_) return;
  text_vert_align_ = value;
  UpdateLayout();
}

Ref<IFontResource> TTextWidget::GetFont() {
  // Null when the image resource is not a font, and every layout step then stops early.
  return Query<IFontResource>(GetImageResource());
}

int64_t TTextWidget::SingleAdvance(const TSymbolInfo& s) const {
  // The single-line advance ignores spacing. For example, a glyph 7 wide with fixed width 10
  // advances 10.
  return use_fixed_width_ ? int64_t{fixed_width_} : int64_t{s.rect.Width()};
}

int64_t TTextWidget::WrapAdvance(const TSymbolInfo& s) const {
  if (use_fixed_width_) return fixed_width_;
  // The wrapping advance includes the spacings. For example, 1 + 7 + 2 gives 10.
  return int64_t{s.left_spacing} + s.rect.Width() + s.right_spacing;
}

void TTextWidget::UpdateLayout() {
  // The flags are set before the font check. Without a font, symbols_ and bounds_ keep their
  // previous layout.
  SetChanged(true);
  geometry_changed_ = true;
  cache_dirty_ = true;
  Ref<IFontResource> font = GetFont();
  if (!font) return;
  font_line_height_ = font->GetLineHeight();
  symbols_.clear();
  symbols_.reserve(text_.size());
  for (size_t i = 0; i < text_.size(); ++i) {
    TSymbolInfo s;
    s.character = text_.substr(i, 1);
    // Indexes count from 1, matching GetCharRect.
    s.index = static_cast<int32_t>(i + 1);
    // A character with a glyph gets the glyph's size and spacings, at 0,0 until it is placed.
    if (Ref<ISymbol> glyph = font->GetCharSymbol(s.character)) {
      s.visible = true;
      s.rect = TRect{0, 0, glyph->GetWidth(), glyph->GetHeight()};
      s.left_spacing = glyph->GetWLeft();
      s.right_spacing = glyph->GetWRight();
    }
    symbols_.push_back(std::move(s));
  }
  if (multiline_) {
    LayoutLines();
  } else {
    LayoutSingleLine();
  }
  bounds_ = TRect{};
  bool first = true;
  for (const TSymbolInfo& s : symbols_) {
    // Only visible glyphs count, so empty text or text with nothing visible leaves an empty
    // rectangle.
    if (!s.visible || !font->GetCharSymbol(s.character)) continue;
    if (first) {
      bounds_ = s.rect;
      first = false;
    } else {
      bounds_.Left = std::min(bounds_.Left, s.rect.Left);
      bounds_.Top = std::min(bounds_.Top, s.rect.Top);
      bounds_.Right = std::max(bounds_.Right, s.rect.Right);
      bounds_.Bottom = std::max(bounds_.Bottom, s.rect.Bottom);
    }
  }
}

void TTextWidget::LayoutSingleLine() {
  int64_t x = 0;
  int32_t h = 0;
  bool clipped = false;
  for (TSymbolInfo& s : symbols_) {
    if (!s.visible) continue;
    // Once one glyph overflows width_, it and every later glyph are hidden, even narrower ones.
    // For example, width 20 with advances of 8 hides the third glyph.
    if (clipped || x + SingleAdvance(s) > width_) {
      clipped = true;
      s.visible = false;
      continue;
    }
    x += SingleAdvance(s);
    h = std::max(h, s.rect.Height());
  }
  // A positive font line height replaces the tallest glyph for vertical alignment.
  if (font_line_height_ > 0) h = font_line_height_;
  int64_t start = 0;
  if (text_align_ == "right") {
    start = int64_t{width_} - x;
  } else if (text_align_ == "center") {
    start = Div(int64_t{width_} - x, 2);
  }
  int64_t top = 0;
  if (text_vert_align_ == "middle") {
    // For example, height 30 with h 12 puts the top at 9.
    top = Div(int64_t{height_} - h, 2);
  } else if (text_vert_align_ == "bottom") {
    top = int64_t{height_} - h;
  }
  for (TSymbolInfo& s : symbols_) {
    if (!s.visible) continue;
    const int64_t w = s.rect.Width();
    // Each glyph is centred in its fixed cell. For example, cell 10 and glyph 6 give an offset of
    // 2.
    const int64_t offset = use_fixed_width_ ? Div(int64_t{fixed_width_} - w, 2) : 0;
    s.rect = MakeRect(start + offset, top, start + offset + w, top + s.rect.Height());
    start += SingleAdvance(s);
  }
}

void TTextWidget::LayoutLines() {
  const int64_t step = line_step_ != 0 ? line_step_ : font_line_height_;
  const size_t count = symbols_.size();
  size_t line_start = 0;
  int64_t y = 0;
  int64_t lines = 0;
  // A line whose top lies exactly at height_ is still laid out. Layout stops once every symbol is
  // placed or y passes height_.
  while (line_start < count && y <= height_) {
    int64_t w = 0;
    // When no newline or overflow is met, the line runs to the last symbol.
    size_t end = count - 1;
    bool has_space = false;
    size_t space = 0;
    for (size_t j = line_start; j < count; ++j) {
      const TSymbolInfo& s = symbols_[j];
      if (s.visible) w += WrapAdvance(s);
      // Only the last space before the break is remembered, as the wrap point.
      if (s.character == u" ") {
        has_space = true;
        space = j;
      }
      // The newline, or the glyph that overflows, ends the scan at j and belongs to this line for
      // now.
      if (s.character == u"\n" || w > width_) {
        end = j;
        break;
      }
    }
    if (w > width_) {
      if (has_space) {
        // The advances from end back to the space are removed, including the space, and the space
        // is hidden. For example, width 20 and "ab cd" with advances of 6 end at c with w 24;
        // removing c and the space leaves 12, and c begins the next line.
        for (size_t k = end + 1; k-- > space;) {
          if (symbols_[k].visible) w -= WrapAdvance(symbols_[k]);
        }
        symbols_[space].visible = false;
        end = space;
      } else {
        // Without a space, trailing glyphs are dropped until the line fits, but at least the first
        // stays. For example, width 10 and "abc" at 6 each keep only "a".
        while (w > width_ && end > line_start) {
          if (symbols_[end].visible) w -= WrapAdvance(symbols_[end]);
          --end;
        }
      }
    }
    int64_t x = 0;
    if (text_align_ == "right") {
      // The alignment uses this line's own width w.
      x = int64_t{width_} - w;
    } else if (text_align_ == "center") {
      x = Div(int64_t{width_} - w, 2);
    }
    for (size_t k = line_start; k <= end; ++k) {
      TSymbolInfo& s = symbols_[k];
      if (!s.visible) continue;
      const int64_t gw = s.rect.Width();
      const int64_t gh = s.rect.Height();
      if (use_fixed_width_) {
        const int64_t offset = Div(int64_t{fixed_width_} - gw, 2);
        s.rect = MakeRect(x + offset, y, x + offset + gw, y + gh);
        x += fixed_width_;
      } else {
        x += s.left_spacing;
        s.rect = MakeRect(x, y, x + gw, y + gh);
        x += gw + s.right_spacing;
      }
    }
    ++lines;
    // Lines advance by the fixed step, whatever the height of their glyphs.
    y += step;
    line_start = end + 1;
  }
  // Symbols after the last line that fits are hidden.
  for (size_t k = line_start; k < count; ++k) symbols_[k].visible = false;

  int64_t offset = 0;
  if (text_vert_align_ == "middle") {
    // For example, height 100, line height 20, step 20 and 3 lines give (100 - 20 - 40) / 2 = 20.
    offset = Div(int64_t{height_} - font_line_height_ - step * (lines - 1), 2);
  } else if (text_vert_align_ == "bottom") {
    offset = int64_t{height_} - font_line_height_ - step * (lines - 1);
  }
  // Top alignment, or an offset that works out to 0, needs no shift.
  if (offset == 0) return;
  for (TSymbolInfo& s : symbols_) {
    if (s.visible) s.rect = MoveRect(s.rect, 0, offset);
  }
}

void TTextWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  // The engine is needed to create the cache surface.
  if (!engine_ || !target) return;
  // A negative extent is clamped to 0.
  const int32_t need_w = std::max(bounds_.Width(), 0);
  const int32_t need_h = std::max(bounds_.Height(), 0);
  if (!cache_) {
    cache_ = engine_->CreateSurface();
    if (!cache_) return;
    cache_->SetHasAlpha(true);
    cache_dirty_ = true;
  }
  // The cache only grows, so shorter text keeps the larger surface.
  if (cache_->GetWidth() < need_w || cache_->GetHeight() < need_h) {
    cache_->SetSize(need_w, need_h);
    cache_dirty_ = true;
  }
  if (cache_dirty_) {
    cache_->Clear();
    if (Ref<IFontResource> font = GetFont()) {
      for (const TSymbolInfo& s : symbols_) {
        if (!s.visible) continue;
        Ref<ISymbol> glyph = font->GetCharSymbol(s.character);
        if (!glyph) continue;
        // Asked after the glyph: a chain of fonts answers the picture of the one that had it.
        Ref<ISurface> picture = font->GetSurface();
        if (!picture) continue;
        // The top-left of bounds_ is moved to the cache origin.
        const TRect dest = MoveRect(s.rect, -int64_t{bounds_.Left}, -int64_t{bounds_.Top});
        if (draw_mode_ == dmFillColor) {
          // Glyphs go into the cache at full opacity. The widget's transparency is applied only at
          // the final copy.
          cache_->FillColor(fill_color_, picture.get(), glyph->GetRect(), dest, 255, bmNormal);
        } else {
          cache_->Draw(picture.get(), glyph->GetRect(), dest, 255, bmNormal);
        }
      }
    }
    cache_dirty_ = false;
  }
  // The whole cache is copied, and it may be larger than bounds_. The extra area was cleared
  // above.
  const TRect source{0, 0, cache_->GetWidth(), cache_->GetHeight()};
  // Adding the bounds' top-left undoes the shift made when rendering the cache.
  const int64_t left = int64_t{x} + bounds_.Left;
  const int64_t top = int64_t{y} + bounds_.Top;
  target->Draw(cache_.get(), source, MakeRect(left, top, left + source.Right, top + source.Bottom),
               GetTransparentLevel(), bmNormal);
}

int32_t TTextWidget::GetTextWidth(const std::u16string& text) {
  Ref<IFontResource> font = GetFont();
  if (!font) return 0;
  int64_t sum = 0;
  for (char16_t c : text) {
    Ref<ISymbol> glyph = font->GetCharSymbol(std::u16string(1, c));
    // Widths are summed without spacings, unlike WrapAdvance, and characters without a glyph add
    // nothing.
    if (glyph) sum += use_fixed_width_ ? fixed_width_ : glyph->GetWidth();
  }
  return ClampCoord(sum);
}

int32_t TTextWidget::GetTextHeight(const std::u16string& text) {
  Ref<IFontResource> font = GetFont();
  if (!font) return 0;
  int32_t height = 0;
  for (char16_t c : text) {
    Ref<ISymbol> glyph = font->GetCharSymbol(std::u16string(1, c));
    if (glyph) height = std::max(height, glyph->GetHeight());
  }
  return height;
}

bool TTextWidget::GetCharRect(int32_t index, TRect& rect) {
  // The index counts from 1. When it is out of range or the glyph is hidden, the result is false
  // and rect is left unchanged.
  if (index < 1 || static_cast<size_t>(index) > symbols_.size()) return false;
  const TSymbolInfo& s = symbols_[static_cast<size_t>(index) - 1];
  if (!s.visible) return false;
  // The glyph rectangle is moved by the widget's rounded position.
  rect = MoveRect(s.rect, RoundCoord(GetLeft()), RoundCoord(GetTop()));
  return true;
}

void TTextWidget::CopyTo(TNamedObject& target) const {
  TImageWidget::CopyTo(target);
  auto* t = dynamic_cast<TTextWidget*>(&target);
  if (!t) return;
  t->text_ = text_;
  t->fixed_width_ = fixed_width_;
  t->use_fixed_width_ = use_fixed_width_;
  t->text_align_ = text_align_;
  t->multiline_ = multiline_;
  t->line_step_ = line_step_;
  t->text_vert_align_ = text_vert_align_;
  // The layout state and cache_dirty_ are copied, but cache_ itself is not.
  t->bounds_ = bounds_;
  t->cache_dirty_ = cache_dirty_;
  t->font_line_height_ = font_line_height_;
  t->symbols_ = symbols_;
}

}  // namespace zk
