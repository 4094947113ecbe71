/*
 * Walks the widget tree of a game screen depth first, skipping hidden widgets together with
 * everything below them, and records one fault line per problem, naming each widget by names
 * joined with "/". Text widgets are checked for a size, glyphs placed inside their own rectangle,
 * ink drawn and ink shown in the frame. Image widgets with a resource name are checked for a size
 * and drawn pixels, and every widget for lying on the screen. Opacity is handed down the walk, so
 * the "hidden in the frame" test applies only under fully opaque groups.
 */
#include "support/screen_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/xml_text.h"
#include "engine/surface.h"
#include "support/text_check.h"
#include "widgets/image_widget.h"
#include "widgets/text_widget.h"
#include "widgets/widget.h"

namespace zk::test {
namespace {

// Only spaces, line feeds and carriage returns count as blank, and an empty text is blank as well.
bool Blank(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\r'; });
}

// Rectangles are half-open, so ones that only touch do not intersect: Left 0 Right 10 and Left 10
// Right 20 give false.
bool Intersects(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

class TScreenChecker {
 public:
  TScreenChecker(const uint32_t* frame, int width, int height)
      : frame_(frame), width_(width), height_(height) {}

  // Opaque: every widget above the children draws at full opacity, so a child's opaque ink
  // reaches the frame unchanged unless something covers it.
  void CheckChildren(IWidget& parent, const std::string& path, bool opaque) {
    Ref<IWidgetCollection> children = parent.GetWidgets();
    if (!children) return;
    for (int i = 0; i < children->GetCount(); ++i) {
      Ref<IWidget> child = children->GetWidgetByIndex(i);
      if (!child || !child->GetVisible()) continue;
      const std::string child_path =
          path.empty() ? child->GetName() : path + "/" + child->GetName();
      Check(*child, child_path, opaque);
      // A child stays opaque only while it and every group above it have transparent level 255.
      CheckChildren(*child, child_path, opaque && child->GetTransparentLevel() == 255);
    }
  }

  std::vector<std::string> faults;

 private:
  // Where the widget's owner frame lies on the screen.
  static TPoint OwnerOrigin(IWidget& widget) {
    // ScreenToLocal(0, 0) gives the screen origin in the owner's coordinates, so negating it gives
    // the owner's place on the screen: an owner at (40, 20) maps (0, 0) to (-40, -20).
    const TPoint p = widget.ScreenToLocal(0, 0);
    return TPoint{-p.X, -p.Y};
  }
  // The widget's own rectangle on the screen (a text's glyphs may lie outside it).
  static TRect OwnRect(IWidget& widget) {
    const TPoint o = OwnerOrigin(widget);
    const int32_t left = RoundCoord(widget.GetLeft()) + o.X;
    const int32_t top = RoundCoord(widget.GetTop()) + o.Y;
    return TRect{left, top, left + widget.GetWidth(), top + widget.GetHeight()};
  }

  void Fault(const std::string& path, const std::string& what) {
    faults.push_back(path + ": " + what);
  }

  // The widget drawn alone on a transparent surface the size of its own rectangle.
  static Ref<ISurface> DrawAlone(IWidget& widget, const TRect& own) {
    Ref<TSurface> surface = Create<TSurface>();
    surface->SetSize(own.Right - own.Left, own.Bottom - own.Top);
    surface->SetHasAlpha(true);
    surface->Clear();
    const TPoint o = OwnerOrigin(widget);
    // Draw takes the anchor's place; subtracting the own rectangle's screen left and top puts that
    // rectangle's corner at the surface's (0, 0).
    widget.Draw(surface.get(), o.X + RoundCoord(widget.GetAnchorLeft()) - own.Left,
                o.Y + RoundCoord(widget.GetAnchorTop()) - own.Top);
    return surface;
  }

  static int64_t InkCount(ISurface& surface) { return surface.GetStatistics(0).OpaqueCount; }

  void Check(IWidget& widget, const std::string& path, bool opaque_owners) {
    const TRect screen{0, 0, width_, height_};
    auto* text = dynamic_cast<TTextWidget*>(&widget);
    auto* image = dynamic_cast<TImageWidget*>(&widget);
    const bool sized = widget.GetWidth() > 0 && widget.GetHeight() > 0;
    const TRect own = OwnRect(widget);
    if (text) {
      CheckText(*text, path, own, sized, opaque_owners);
    } else if (image && !image->GetProperty("resourcename").ToString().empty()) {
      if (!sized) {
        Fault(path, "image without a size");
      } else if (InkCount(*DrawAlone(widget, own)) == 0) {
        Fault(path, "image draws nothing");
      }
    }
    // Where the widget lies: its own rectangle for a text, its drawn extent otherwise.
    TRect place = own;
    if (!text) {
      const TPoint o = OwnerOrigin(widget);
      // GetRect is in the owner's coordinates; moving it by the owner's origin puts it on the
      // screen.
      place = MoveRect(widget.GetRect(), o.X, o.Y);
    }
    const bool has_extent = place.Right > place.Left && place.Bottom > place.Top;
    const bool point_inside =
        place.Left >= 0 && place.Left < width_ && place.Top >= 0 && place.Top < height_;
    // A place with no width or height counts as on screen when its top left corner is inside the
    // frame.
    if (has_extent ? !Intersects(place, screen) : !point_inside) {
      Fault(path, "lies outside the screen at (" + std::to_string(place.Left) + ", " +
                      std::to_string(place.Top) + ")");
    }
  }

  void CheckText(TTextWidget& text, const std::string& path, const TRect& own, bool sized,
                 bool opaque_owners) {
    if (Blank(text.GetText())) return;
    const std::string shown = Utf8EncodeText(text.GetText());
    if (!sized) {
      Fault(path, "text \"" + shown + "\" has no size");
      return;
    }
    // Every character the font has is placed, inside the widget's own rectangle.
    std::u16string placed;
    bool clipped = false;
    for (const TSymbolInfo& s : text.GetSymbols()) {
      // Spaces and line breaks are kept in the placed text for the message but never tested for
      // position.
      if (s.character == u" " || s.character == u"\n" || s.character == u"\r") {
        placed += s.character;
        continue;
      }
      if (text.GetTextWidth(s.character) == 0) continue;  // no glyph: takes no room
      if (!s.visible) {
        clipped = true;
        continue;
      }
      placed += s.character;
      // Symbol rectangles are relative to the widget's own rectangle, so each must lie within
      // 0..width and 0..height of it.
      if (s.rect.Left < 0 || s.rect.Top < 0 || s.rect.Right > own.Right - own.Left ||
          s.rect.Bottom > own.Bottom - own.Top) {
        clipped = true;
      }
    }
    if (clipped) {
      Fault(path, "text \"" + shown + "\" does not fit its " +
                      std::to_string(own.Right - own.Left) + "x" +
                      std::to_string(own.Bottom - own.Top) + " box (placed: \"" +
                      Utf8EncodeText(placed) + "\")");
    }
    // Ink drawn, and the frame shows it: its opaque pixels in their colour, unless a
    // see-through group above changes them.
    const TTextInk ink = CompareTextInk(text, text.GetText(), {frame_, width_, height_});
    if (ink.ink == 0) {
      Fault(path, "text \"" + shown + "\" draws no ink in its box");
    } else if (opaque_owners && ink.opaque > 0 && ink.shown == 0) {
      Fault(path, "text \"" + shown + "\" is hidden in the frame");
    }
  }

  const uint32_t* frame_;
  int width_;
  int height_;
};

}  // namespace

std::vector<std::string> ScreenFaults(IGameScreenSlave& screen, const uint32_t* frame, int width,
                                      int height) {
  TScreenChecker checker(frame, width, height);
  Ref<IWidget> window = screen.GetWindowWidget();
  if (!window) return {"the screen has no window"};
  if (!window->GetVisible()) return {"the screen's window is hidden"};
  // The window itself is only tested for visibility; the walk checks its children and everything
  // below them.
  checker.CheckChildren(*window, "", window->GetTransparentLevel() == 255);
  return checker.faults;
}

std::string JoinFaults(const std::vector<std::string>& faults) {
  std::string all;
  // Every fault ends in a line break, the last one included; an empty list gives an empty text.
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

}  // namespace zk::test
