/*
 * Draws a text widget's text alone on a scratch surface and counts how many of its pixels the
 * presented frame shows in the same colour. An assertion for gtest is built on those counts, and
 * it also checks the widget's current text and its visibility.
 */
#include "support/text_check.h"

#include <string>

#include "core/object.h"
#include "core/variant.h"
#include "engine/surface.h"
#include "widgets/text_widget.h"

namespace zk::test {
namespace {

// Equal colours but for the rounding of blending (a channel may differ by a few steps).
bool SameColour(uint32_t a, uint32_t b) {
  // Only the three colour channels are compared and alpha is ignored: 0xFF102030 and 0x00131F32
  // match, since the channels differ by 3, 1 and 2.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -3 || d > 3) return false;
  }
  return true;
}

}  // namespace

TTextInk CompareTextInk(TTextWidget& widget, const std::u16string& text, const TFrameView& frame,
                        int dx, int dy) {
  TTextInk result;
  // The widget's owner frame on the screen, and the widget's place in it.
  const TPoint origin = widget.ScreenToLocal(0, 0);
  // The widget's screen place plus the caller's offset: origin is the screen origin in the owner's
  // coordinates, so subtracting it adds the owner's screen position.
  const int32_t x = RoundCoord(widget.GetAnchorLeft()) - origin.X + dx;
  const int32_t y = RoundCoord(widget.GetAnchorTop()) - origin.Y + dy;
  const std::u16string said = widget.GetText();
  // The text is swapped in only for drawing and restored right after, so the widget still says
  // what it said before.
  widget.SetText(text);
  // The scratch surface holds the widget's box and its glyphs (which may lie outside it), also
  // where they leave the frame.
  TRect extent{0, 0, widget.GetWidth(), widget.GetHeight()};
  const TRect bounds = widget.GetTextBounds();
  // Glyphs may reach left of or above the box, which makes extent.Left or extent.Top negative;
  // drawing at -extent.Left, -extent.Top shifts everything onto the surface.
  if (bounds.Right > bounds.Left && bounds.Bottom > bounds.Top) UnionRect(extent, bounds, extent);
  Ref<TSurface> scratch = Create<TSurface>();
  scratch->SetSize(extent.Right - extent.Left, extent.Bottom - extent.Top);
  scratch->SetHasAlpha(true);
  scratch->Clear();
  widget.Draw(scratch.get(), -extent.Left, -extent.Top);
  widget.SetText(said);
  for (int sy = 0; sy < scratch->GetHeight(); ++sy) {
    for (int sx = 0; sx < scratch->GetWidth(); ++sx) {
      uint32_t c = 0;
      scratch->GetPixel(c, sx, sy);
      if ((c >> 24) == 0) continue;
      ++result.ink;
      const int px = x + extent.Left + sx;
      const int py = y + extent.Top + sy;
      // Partly transparent pixels and pixels off the frame count only as ink, since their colour
      // in the frame depends on what lies below them.
      if ((c >> 24) != 0xFF || !frame.pixels || px < 0 || py < 0 || px >= frame.width ||
          py >= frame.height) {
        continue;
      }
      ++result.opaque;
      if (SameColour(frame.pixels[size_t(py) * size_t(frame.width) + size_t(px)], c))
        ++result.shown;
    }
  }
  return result;
}

::testing::AssertionResult ShowsText(IWidget* widget, const std::string& expected,
                                     const TFrameView& frame) {
  if (!widget) return ::testing::AssertionFailure() << "no widget to show \"" << expected << "\"";
  auto* text = dynamic_cast<TTextWidget*>(widget);
  const std::string name = widget->GetName();
  if (!text) return ::testing::AssertionFailure() << name << " is not a text widget";
  const std::string said = Utf16ToUtf8(text->GetText());
  const TTextInk ink = CompareTextInk(*text, Utf8ToUtf16(expected), frame);
  // The ink counts are reported even when the text is wrong, to show whether Expected is drawn in
  // the frame anyway.
  if (said != expected) {
    return ::testing::AssertionFailure()
           << name << " says \"" << said << "\" instead of \"" << expected << "\" (the frame shows "
           << ink.shown << " of the " << ink.opaque << " opaque pixels of \"" << expected << "\")";
  }
  if (!widget->GetVisible()) return ::testing::AssertionFailure() << name << " is hidden";
  if (ink.opaque == 0) {
    return ::testing::AssertionFailure()
           << name << ": \"" << expected << "\" has no opaque ink in the frame (" << ink.ink
           << " pixels drawn at all)";
  }
  if (ink.shown != ink.opaque) {
    return ::testing::AssertionFailure()
           << name << ": the frame shows " << ink.shown << " of the " << ink.opaque
           << " opaque pixels of \"" << expected << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace zk::test
