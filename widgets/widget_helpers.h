#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"
#include "engine/surface.h"
#include "widgets/widget.h"

namespace zk {

// Free functions over widgets. The path split (SplitWidgetPath) lives with the widget tree in
// widgets/widget.h.

// The stored form of a persistent object as the XML text of a "widget" element; "" for a null
// or non-persistent object or when no text can be made. The content of an object with an
// out-storage is written into the text itself: making the text never writes a file.
std::string WidgetToText(IInterface* object);

// A new widget of the registered type the element's "type" names, named by its "name" and
// loaded from it; null for text that does not parse, an unknown type, an object that is no
// widget or a load that fails.
Ref<IWidget> WidgetFromText(const std::string& text);

// A copy of a widget made through its stored form: a new object of the same registered type,
// without owner; null for a null source or one that cannot be stored and read back.
Ref<IWidget> CloneWidget(IInterface* source);

// The widget's rectangle in the root (screen) frame; (0, 0, 0, 0) for a null widget.
TRect WidgetScreenRect(IWidget* widget);

// A point of the widget's owner's client frame in the root frame; (0, 0) for a null widget.
TPoint LocalToScreen(IWidget* widget, int32_t x, int32_t y);

// Whether the two widgets' images have a point where both are not fully transparent, each image
// laid at its rectangle (both rectangles in one frame; a point outside an image counts as
// transparent there). False when a widget is null or the rectangles do not intersect.
bool WidgetsOverlap(IWidget* widget1, const TRect& rect1, IWidget* widget2, const TRect& rect2);

// The number of such points.
int32_t OverlapPixelCount(IWidget* widget1, const TRect& rect1, IWidget* widget2,
                          const TRect& rect2);

}  // namespace zk
