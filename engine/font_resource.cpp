/*
 * Loads, saves and copies bitmap-font glyphs and the fonts built from them. Each "symbol" element
 * becomes a TSymbol named by its scancode text, and the font's TSymbolCollection keys glyphs by
 * that name, so a character lookup turns the first UTF-16 code unit into the same decimal text.
 * TFontResource reads its glyphs after its image attributes and derives the line height from them.
 * TFontSubstituteResource only stores its "fonts" list while loading and builds its chain when
 * SetOwner runs, so the named fonts must already be with the owner. Each glyph lookup through the
 * chain changes which font's picture and size the substitute reports.
 */
#include "engine/font_resource.h"

#include <algorithm>
#include <charconv>

#include "core/hash_list.h"
#include "core/param_text.h"

namespace zk {

namespace {

// A whole decimal integer text (optional "-"), within 32 bits.
bool ParseDecimal(const std::string& text, int32_t& value) {
  // The whole text must be consumed, so "12a" or " 12" fails, and so does a value beyond 32 bits
  // (from_chars reports result_out_of_range).
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

std::string DecimalText(int32_t value) {
  // The longest 32-bit value, "-2147483648", takes 11 characters, so to_chars always fits and its
  // error can be ignored.
  char buf[16];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, ptr);
}

}  // namespace

// ---- TSymbol ----

void TSymbol::Init() {
  TPersistObject::Init();
  element_tag_ = "symbol";
}

void TSymbol::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  const std::string code = ReadStringAttr(node, "scancode", "");
  // The name is set before the scancode is checked, so a glyph whose scancode is not decimal is
  // still named by that text but keeps zero geometry and spacing.
  SetName(code);
  int32_t value = 0;
  if (!ParseDecimal(code, value)) return;
  scan_code_ = value;
  // Right and Bottom are built as left+width and top+height; for example, left 10 and width 8 give
  // Right 18, and GetWidth reads 8 back.
  const int32_t left = ReadIntegerAttr(node, "left", 0);
  const int32_t top = ReadIntegerAttr(node, "top", 0);
  // Wrapping arithmetic: geometry comes from data and must not overflow.
  rect_ = TRect{left, top, int32_t(uint32_t(left) + uint32_t(ReadIntegerAttr(node, "width", 0))),
                int32_t(uint32_t(top) + uint32_t(ReadIntegerAttr(node, "height", 0)))};
  w_left_ = ReadIntegerAttr(node, "wleft", 0);
  w_right_ = ReadIntegerAttr(node, "wright", 0);
}

void TSymbol::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteIntegerAttr(node, "scancode", scan_code_, true);
  WriteIntegerAttr(node, "left", rect_.Left, rect_.Left != 0);
  WriteIntegerAttr(node, "top", rect_.Top, rect_.Top != 0);
  WriteIntegerAttr(node, "width", GetWidth(), true);
  WriteIntegerAttr(node, "height", GetHeight(), true);
  WriteIntegerAttr(node, "wleft", w_left_, w_left_ != 0);
  WriteIntegerAttr(node, "wright", w_right_, w_right_ != 0);
}

// ---- TSymbolCollection ----

void TSymbolCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "symbols";
  item_tag_ = "symbol";
  item_class_ = ClassOf<TSymbol>();
}

Ref<ISymbol> TSymbolCollection::GetSymbol(const Variant& key) {
  return Query<ISymbol>(Items().GetItem(key));
}

void TSymbolCollection::AddSymbol(const Ref<ISymbol>& symbol) {
  if (!symbol) return;
  // The glyph is keyed by its name, which is how GetCharSymbol's decimal text finds it.
  Items().Add(Ref<IInterface>(symbol), false, symbol->GetName());
}

void TSymbolCollection::AddItem(const Ref<IInterface>& item) {
  // Loaded items arrive here; an item that is not an ISymbol queries to null, and AddSymbol drops
  // it.
  AddSymbol(Query<ISymbol>(item));
}

// ---- TFontResource ----

void TFontResource::Init() {
  TImageResource::Init();
  symbols_ = Create<TSymbolCollection>();
}

Ref<ISymbol> TFontResource::GetCharSymbol(const std::u16string& text) {
  if (text.empty() || !symbols_) return nullptr;
  // For example, "A" is code unit 65, which is looked up under the key "65". Only the first code
  // unit counts, so a surrogate pair is looked up by its high half.
  return symbols_->GetSymbol(Variant(DecimalText(int32_t(text[0]))));
}

void TFontResource::LoadProperties(IHierStorage* node) {
  TImageResource::LoadProperties(node);
  if (!symbols_) return;
  LoadChildObject(symbols_.get(), node, "symbols", 0);
  // The line height is recomputed from zero after every load, walking the glyphs by position and
  // keeping the tallest.
  line_height_ = 0;
  for (int i = 0; i < symbols_->GetCount(); ++i)
    if (auto symbol = symbols_->GetSymbol(Variant(int32_t(i))))
      line_height_ = std::max(line_height_, symbol->GetHeight());
}

void TFontResource::SaveProperties(IHierStorage* node) {
  TImageResource::SaveProperties(node);
  if (symbols_) SaveChildObject(symbols_.get(), node, "symbols");
}

void TFontResource::ReleaseReferences() {
  if (symbols_) symbols_->Clear();
}

// ---- TFontSubstituteResource ----

int32_t TFontSubstituteResource::GetWidth() {
  return current_font_ ? current_font_->GetWidth() : 0;
}

int32_t TFontSubstituteResource::GetHeight() {
  return current_font_ ? current_font_->GetHeight() : 0;
}

Ref<ISurface> TFontSubstituteResource::GetSurface() {
  return current_font_ ? current_font_->GetSurface() : nullptr;
}

int32_t TFontSubstituteResource::GetLineHeight() {
  int32_t height = 0;
  // An empty chain gives 0.
  for (const auto& entry : chain_) height = std::max(height, entry.second->GetLineHeight());
  return height;
}

Ref<ISymbol> TFontSubstituteResource::GetCharSymbol(const std::u16string& text) {
  Ref<ISymbol> symbol;
  for (const auto& entry : chain_) {
    // The font is made current before it is asked, so after a complete miss the current font is
    // the last one in the chain. With an empty chain, the previous current font stays.
    current_font_ = entry.second;
    symbol = current_font_->GetCharSymbol(text);
    if (symbol) break;
  }
  return symbol;
}

void TFontSubstituteResource::SetOwner(IResourceOwner* owner) {
  TResource::SetOwner(owner);
  if (!owner) return;
  TOneArrayOfString names;
  // The chain is not cleared here: a name already chained is skipped, and so is a name the owner
  // does not have.
  if (SplitParamList(font_names_, names, ',') == 0) return;
  for (const std::string& name : names) {
    auto font = Query<IFontResource>(owner->FindResource(name));
    if (!font) continue;
    // One entry per name, as in a keyed list; a font chained to itself would never be freed.
    const bool taken = std::any_of(chain_.begin(), chain_.end(), [&](const auto& entry) {
      return HashKey(entry.first) == HashKey(name);
    });
    if (taken || SameObject(font.get(), static_cast<IFontResource*>(this))) continue;
    chain_.emplace_back(name, font);
  }
}

void TFontSubstituteResource::Detach() {
  // The chain and the current font are dropped before the base detach, releasing this resource's
  // hold on the other fonts.
  chain_.clear();
  current_font_.reset();
  TResource::Detach();
}

void TFontSubstituteResource::ReleaseReferences() {
  chain_.clear();
  current_font_.reset();
}

void TFontSubstituteResource::LoadProperties(IHierStorage* node) {
  TResource::LoadProperties(node);
  font_names_ = ReadStringAttr(node, "fonts", "");
}

void TFontSubstituteResource::SaveProperties(IHierStorage* node) {
  TResource::SaveProperties(node);
  WriteStringAttr(node, "fonts", font_names_, !font_names_.empty());
}

void TSymbol::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TSymbol*>(&target);
  if (!t) return;
  t->rect_ = rect_;
  t->scan_code_ = scan_code_;
  t->w_left_ = w_left_;
  t->w_right_ = w_right_;
}

void TFontResource::CopyTo(TNamedObject& target) const {
  TImageResource::CopyTo(target);
  auto* t = dynamic_cast<TFontResource*>(&target);
  if (!t) return;
  CopyCollection(symbols_, t->symbols_);
  // The line height is copied rather than recomputed from the copied glyphs.
  t->line_height_ = line_height_;
}

void TFontSubstituteResource::CopyTo(TNamedObject& target) const {
  TResource::CopyTo(target);
  auto* t = dynamic_cast<TFontSubstituteResource*>(&target);
  if (!t) return;
  t->font_names_ = font_names_;
  // The chain is copied as it stands, without resolving the names against an owner again.
  t->chain_ = chain_;
}

}  // namespace zk
