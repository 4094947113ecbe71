/*
 * Converts widgets to and from the XML text of their stored form, copies a widget by passing it
 * through that text, maps widget coordinates into the root frame, and finds where two widget
 * images are both non-transparent. CloneWidget feeds WidgetToText into WidgetFromText, so a
 * failure in either step gives null. WidgetsOverlap and OverlapPixelCount share CountOverlap: the
 * first stops at the first hit, the second counts every point.
 */
#include "widgets/widget_helpers.h"

#include <algorithm>

#include "core/hier_storage.h"
#include "core/log.h"
#include "core/named_object.h"
#include "core/persist_intf.h"

namespace zk {

std::string WidgetToText(IInterface* object) {
  // A non-persistent object is rejected before any storage is created.
  if (!object || !Query<IPersistObject>(object)) return {};
  try {
    // A user document: an out-storage is not followed, so nothing but the text is written.
    Ref<IHierStorageRoot> doc = CreateHierStorage("widget", TDocumentOrigin::User);
    if (!doc) return {};
    doc->SaveObject(Ref<IInterface>(object));
    std::string text;
    if (!doc->GetXmlText(text)) return {};
    return text;
  } catch (const std::exception& e) {
    // Failures are logged and turned into an empty result, so callers never see an exception.
    LogIgnoredFailure("writing a widget as text", e);
    return {};
  }
}

Ref<IWidget> WidgetFromText(const std::string& text) {
  try {
    Ref<IHierStorage> node = LoadHierStorageFromText(text);
    if (!node) return nullptr;
    const std::string name = ReadStringAttr(node.get(), "name");
    const std::string type = ReadStringAttr(node.get(), "type");
    Ref<IWidget> widget = Query<IWidget>(CreateNamedObject(type, name));
    // If loading fails, the newly created widget is dropped and null is returned.
    if (!widget || !LoadObject(widget.get(), node.get())) return nullptr;
    return widget;
  } catch (const std::exception& e) {
    LogIgnoredFailure("reading a widget from text", e);
    return nullptr;
  }
}

Ref<IWidget> CloneWidget(IInterface* source) {
  if (!source) return nullptr;
  return WidgetFromText(WidgetToText(source));
}

TRect WidgetScreenRect(IWidget* widget) {
  if (!widget) return TRect{0, 0, 0, 0};
  // ScreenToLocal(0, 0) gives the root origin in local terms, so subtracting it maps into the root
  // frame.
  const TPoint origin = widget->ScreenToLocal(0, 0);
  // The offsets are negated in 64 bits, so an origin coordinate of INT32_MIN cannot overflow.
  return MoveRect(widget->GetRect(), -int64_t{origin.X}, -int64_t{origin.Y});
}

TPoint LocalToScreen(IWidget* widget, int32_t x, int32_t y) {
  if (!widget) return TPoint{0, 0};
  const TPoint origin = widget->ScreenToLocal(0, 0);
  // For example, an origin of (-10, -5) maps (3, 4) to (13, 9); the 64-bit difference is clamped
  // back to the 32-bit range.
  return TPoint{ClampCoord(int64_t{x} - origin.X), ClampCoord(int64_t{y} - origin.Y)};
}

namespace {

// Counts the common opaque points, stopping at the first when First is set.
int64_t CountOverlap(IWidget* widget1, const TRect& rect1, IWidget* widget2, const TRect& rect2,
                     bool first) {
  if (!widget1 || !widget2) return 0;
  TRect common;
  if (!IntersectRect(rect1, rect2, common)) return 0;
  Ref<ISurface> image1 = widget1->GetImage();
  Ref<ISurface> image2 = widget2->GetImage();
  if (!image1 || !image2) return 0;
  // Only points inside both images can count; the rest of the intersection is skipped.
  TRect area1{rect1.Left, rect1.Top, ClampCoord(int64_t{rect1.Left} + image1->GetWidth()),
              ClampCoord(int64_t{rect1.Top} + image1->GetHeight())};
  TRect area2{rect2.Left, rect2.Top, ClampCoord(int64_t{rect2.Left} + image2->GetWidth()),
              ClampCoord(int64_t{rect2.Top} + image2->GetHeight())};
  TRect part, r;
  if (!IntersectRect(common, area1, part) || !IntersectRect(part, area2, r)) return 0;
  int64_t count = 0;
  for (int64_t y = r.Top; y < r.Bottom; ++y) {
    for (int64_t x = r.Left; x < r.Right; ++x) {
      uint32_t c1 = 0, c2 = 0;
      // Pixels are read relative to each rectangle's own top-left corner.
      image1->GetPixelFast(c1, static_cast<int32_t>(x - rect1.Left),
                           static_cast<int32_t>(y - rect1.Top));
      image2->GetPixelFast(c2, static_cast<int32_t>(x - rect2.Left),
                           static_cast<int32_t>(y - rect2.Top));
      // The top byte is read as alpha, and only a point where both alphas are non-zero counts.
      if ((c1 >> 24) != 0 && (c2 >> 24) != 0) {
        ++count;
        if (first) return count;
      }
    }
  }
  return count;
}

}  // namespace

bool WidgetsOverlap(IWidget* widget1, const TRect& rect1, IWidget* widget2, const TRect& rect2) {
  return CountOverlap(widget1, rect1, widget2, rect2, true) > 0;
}

int32_t OverlapPixelCount(IWidget* widget1, const TRect& rect1, IWidget* widget2,
                          const TRect& rect2) {
  // A count above the int32 range is clamped.
  return ClampCoord(CountOverlap(widget1, rect1, widget2, rect2, false));
}

}  // namespace zk
