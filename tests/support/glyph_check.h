#pragma once

// Whether a text shows in a frame letter by letter as its font's own glyphs, read from the
// font's picture and resource file rather than from the engine that drew the frame.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_intf.h"
#include "support/png_file.h"
#include "widgets/text_widget.h"

namespace zk::test {

// A bitmap font as its files give it: the glyph sheet and each character's rectangle in it.
struct TFontSheet {
  TPngImage sheet;
  std::map<int32_t, TRect> glyphs;  // by character code
};

// Reads the font resource named Font of a resource file (its "symbol" elements) and the sheet
// it names, from the data folder Root (the folder that holds "data/"). False when either cannot
// be read.
[[nodiscard]] bool LoadFontSheet(const std::string& root, const std::string& resource_file,
                                 const std::string& font, TFontSheet& out);

// The characters of Text's text (blanks aside) that Frame (Width x Height words 0xAARRGGBB)
// does not show as Font's glyph where the widget places them: where the glyph is opaque the
// frame shows one ink colour, and where the glyph is clear it mostly shows something else. One
// line per such character, naming it and its place; empty when every letter is drawn. Shift is
// how far from its own place the widget is drawn, for a widget a control stamps (a row of a
// list).
std::vector<std::string> GlyphFaults(TTextWidget& text, const TFontSheet& font,
                                     const uint32_t* frame, int width, int height,
                                     TPoint shift = {});

}  // namespace zk::test
