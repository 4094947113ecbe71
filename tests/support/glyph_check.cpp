/*
 * Checks a rendered frame against a bitmap font read straight from its files. LoadFontSheet cuts
 * one font's resource element out of the resource file's text and reads the PNG sheet it names. It
 * then maps each character code to its rectangle on the sheet. GlyphFaults walks a text widget's
 * laid-out symbols and places each on the frame. It then tests whether the frame pixels under the
 * glyph's opaque sheet pixels share one ink colour and those under its clear pixels mostly do not.
 */
#include "support/glyph_check.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/storage_text.h"
#include "core/xml_text.h"

namespace zk::test {
namespace {

// Weights red, green and blue 3:6:1 and is used only to order colours, e.g. white gives 255 * 10 =
// 2550.
int Luminance(uint32_t c) {
  return int((c >> 16) & 0xFF) * 3 + int((c >> 8) & 0xFF) * 6 + int(c & 0xFF);
}

// Compares the three low bytes and ignores alpha; e.g. red 0x80 against 0xB0 differs by 48 and is
// near, against 0xB1 by 49 and is not.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -48 || d > 48) return false;
  }
  return true;
}

}  // namespace

bool LoadFontSheet(const std::string& root, const std::string& resource_file,
                   const std::string& font, TFontSheet& out) {
  std::ifstream in(root + "/" + resource_file, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  const std::string xml = all.str();
  // Matches only an element whose first attribute is this name, written exactly so; the first such
  // element is used.
  const size_t start = xml.find("<resource name=\"" + font + "\"");
  if (start == std::string::npos) return false;
  const size_t end = xml.find("</resource>", start);
  // With no closing tag, end is npos and substr clamps, so the element runs to the end of the
  // file.
  const std::string element = xml.substr(start, end - start);
  std::smatch file;
  if (!std::regex_search(element, file, std::regex(R"re(file="([^"]+)")re"))) return false;
  std::string path = file[1];
  // Backslash separators in the file attribute are turned into slashes before the path is joined
  // to root.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!ReadPng(root + "/" + path, out.sheet)) return false;
  const std::regex symbol(
      R"re(<symbol scancode="(\d+)" left="(\d+)" top="(\d+)" width="(\d+)" height="(\d+)")re");
  out.glyphs.clear();
  for (std::sregex_iterator it(element.begin(), element.end(), symbol), none; it != none; ++it) {
    const int left = std::stoi((*it)[2]), top = std::stoi((*it)[3]);
    // Right and bottom are exclusive, e.g. left 10 and width 5 give 10 to 15; a repeated scancode
    // keeps the last rectangle.
    out.glyphs[std::stoi((*it)[1])] =
        TRect{left, top, left + std::stoi((*it)[4]), top + std::stoi((*it)[5])};
  }
  return !out.glyphs.empty();
}

std::vector<std::string> GlyphFaults(TTextWidget& text, const TFontSheet& font,
                                     const uint32_t* frame, int width, int height, TPoint shift) {
  std::vector<std::string> faults;
  // Where the widget draws: its owner's frame on the screen, then its anchors.
  const TPoint local = text.ScreenToLocal(0, 0);
  const int origin_x = -local.X + RoundCoord(text.GetAnchorLeft()) + shift.X;
  const int origin_y = -local.Y + RoundCoord(text.GetAnchorTop()) + shift.Y;
  for (const TSymbolInfo& s : text.GetSymbols()) {
    // Blanks and symbols of more than one code unit are skipped; a missing glyph is reported
    // before an unplaced symbol.
    if (s.character.size() != 1 || s.character[0] == u' ') continue;
    const std::string name =
        Utf8EncodeText(s.character) + " (character " + std::to_string(s.index) + ")";
    auto glyph = font.glyphs.find(int32_t(s.character[0]));
    if (glyph == font.glyphs.end()) {
      faults.push_back(name + ": the font has no glyph");
      continue;
    }
    if (!s.visible) {
      faults.push_back(name + ": not placed");
      continue;
    }
    const TRect g = glyph->second;
    std::vector<uint32_t> inked, clear;
    for (int y = 0; y < g.Bottom - g.Top; ++y) {
      for (int x = 0; x < g.Right - g.Left; ++x) {
        const int fx = origin_x + s.rect.Left + x, fy = origin_y + s.rect.Top + y;
        // Pixels off the frame are skipped, so a glyph cut by the edge is judged on what shows.
        if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
        const uint32_t alpha =
            font.sheet.pixels[size_t(g.Top + y) * font.sheet.width + g.Left + x] >> 24;
        const uint32_t shown = frame[size_t(fy) * width + fx];
        // Partly transparent sheet pixels, such as soft edges, count as neither inked nor clear.
        if (alpha == 0xFF) inked.push_back(shown);
        if (alpha == 0) clear.push_back(shown);
      }
    }
    if (inked.empty() && clear.empty()) {
      faults.push_back(name + ": glyph outside the frame");
      continue;
    }
    if (inked.size() < 3) continue;  // a dot or a comma: too small to judge its shape
    // The ink: the colour of median brightness where the glyph is opaque.
    std::vector<uint32_t> sorted = inked;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end(),
                     [](uint32_t a, uint32_t b) { return Luminance(a) < Luminance(b); });
    const uint32_t ink = sorted[sorted.size() / 2];
    const size_t on_ink =
        size_t(std::count_if(inked.begin(), inked.end(), [&](uint32_t c) { return Near(c, ink); }));
    const size_t off_ink = size_t(
        std::count_if(clear.begin(), clear.end(), [&](uint32_t c) { return !Near(c, ink); }));
    // Passes when at least 90% of inked pixels match the ink and 70% of clear ones do not, e.g. 35
    // of 40 gives 350 < 360, a fault, while 36 passes; an empty clear list never fails.
    if (on_ink * 10 < inked.size() * 9 || off_ink * 10 < clear.size() * 7) {
      faults.push_back(name + " at (" + std::to_string(origin_x + s.rect.Left) + ", " +
                       std::to_string(origin_y + s.rect.Top) + "): " + std::to_string(on_ink) +
                       " of " + std::to_string(inked.size()) + " glyph pixels in ink, " +
                       std::to_string(off_ink) + " of " + std::to_string(clear.size()) +
                       " clear pixels without it");
    }
  }
  return faults;
}

}  // namespace zk::test
