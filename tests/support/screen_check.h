#pragma once

// What a player would see wrong on a drawn game screen, widget by widget.

#include <cstdint>
#include <string>
#include <vector>

#include "widgets/screen_intf.h"

namespace zk::test {

// The faults of the visible widgets of Screen's window (a widget counts as visible when it and
// every group above it are), as the screen shows in Frame (Width x Height words 0xAARRGGBB, the
// engine's screen as presented). One line per fault, naming the widget by its path:
// - a text widget with a text that is not blank has a size, every character it has a glyph for
//   is placed, all of them inside its own rectangle, it draws ink there, and where its ink is
//   opaque (and no group above it is see-through) at least part of it is what the frame shows,
//   so no other widget covers it;
// - an image widget (animations included) with a resource name has a size and draws pixels
//   inside its rectangle;
// - no widget lies wholly outside the frame.
// An empty list when the screen shows as it should.
std::vector<std::string> ScreenFaults(IGameScreenSlave& screen, const uint32_t* frame, int width,
                                      int height);

// The faults as one text, a line each, for a test's failure message.
std::string JoinFaults(const std::vector<std::string>& faults);

}  // namespace zk::test
