#pragma once

// Texts as a player reads them in a presented frame: what a text widget says, and whether the
// frame shows that text drawn in the widget's font, layout and colour at the widget's place.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "widgets/widget.h"

namespace zk {
class TTextWidget;
}

namespace zk::test {

// A presented frame: Width x Height words 0xAARRGGBB, the game's screen from its top left.
struct TFrameView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Text drawn alone by Widget (its font, layout, colour and transparency) on a transparent
// scratch surface, then compared with the frame at the widget's place where that drawing is
// opaque; Dx and Dy move the drawing from the widget's place (a grid draws one cell widget on
// each of its lines). The widget is left as it was.
struct TTextInk {
  int64_t ink = 0;     // pixels the text covers at all, in the frame or not
  int64_t opaque = 0;  // of them, inside the frame and fully opaque
  int64_t shown = 0;   // of those, the ones the frame shows in the text's colour
};
TTextInk CompareTextInk(TTextWidget& widget, const std::u16string& text, const TFrameView& frame,
                        int dx = 0, int dy = 0);

// Passes when Widget is a text widget that says Expected (UTF-8) and the frame shows Expected
// as the widget draws it: every pixel where Expected is opaque ink has the ink's colour in the
// frame. Fails for a missing widget, another text, a text drawn elsewhere, covered or faded.
::testing::AssertionResult ShowsText(IWidget* widget, const std::string& expected,
                                     const TFrameView& frame);

}  // namespace zk::test
