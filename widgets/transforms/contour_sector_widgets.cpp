/*
 * Two transform widgets that draw their child into a private surface and then change that surface.
 * The contour widget makes its box larger than the child's by the thickness on each side. It draws
 * the child into a scratch surface of the same size and copies that onto the private surface when
 * the child is visible. An outline pass then reads the scratch drawing and writes the contour
 * colour into the private surface. The cut-sector widget keeps the child's size, draws the child
 * directly, and clears every pixel whose angle from its centre falls in the sector. Both widgets
 * work out their placement from the child's anchor and left/top on every call, and their setters
 * mark the widget changed and set the repaint flag.
 */
#include "widgets/transforms/contour_sector_widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zk {

namespace {

// The top byte of the 32-bit colour is its alpha; every solid test and every blend below goes
// through it.
uint8_t AlphaOf(uint32_t color) {
  return static_cast<uint8_t>(color >> 24);
}

// The outline pass over the child's drawing T into the private surface S (both of one size).
class TContourPainter {
 public:
  // T and S are held by reference, not owned, and must outlive the pass. The limit is compared
  // strictly, so a pixel whose alpha equals the limit counts as clear.
  TContourPainter(ISurface& t, ISurface& s, uint32_t color, int32_t thickness, int32_t limit)
      : t_(t), s_(s), color_(color), thickness_(thickness), limit_(limit) {}

  // Every solid pixel of T, column by column, gets its outline.
  void Run() {
    // Plot keeps the larger alpha and always writes the same colour, so the result does not depend
    // on the order the pixels are visited in.
    for (int32_t x = 0; x < t_.GetWidth(); ++x)
      for (int32_t y = 0; y < t_.GetHeight(); ++y)
        if (Solid(x, y)) PaintOutline(x, y);
  }

 private:
  // Takes 64-bit arguments, so that points such as x - t near the int32 limits are tested without
  // wrapping.
  bool Inside(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < t_.GetWidth() && y < t_.GetHeight();
  }
  bool Solid(int32_t x, int32_t y) const {
    uint32_t c = 0;
    t_.GetPixelFast(c, x, y);
    return AlphaOf(c) > limit_;
  }

  // Paints (x, y) with Weight of the colour's alpha when it is a clear pixel of T; the
  // stronger of that alpha and the pixel's present one stays.
  void Plot(int64_t x, int64_t y, double weight) {
    // The solid test is made against T, so the outline never covers a pixel the child draws
    // solidly, whatever S already holds there.
    if (!Inside(x, y)) return;
    const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    if (Solid(px, py)) return;
    // Example: colour alpha 200 at weight 0.5 gives 100. If S already has alpha 150 there, 150
    // stays, but the RGB becomes the contour colour.
    const int32_t a = RoundCoord(AlphaOf(color_) * weight);
    uint32_t present = 0;
    s_.GetPixel(present, px, py);
    const uint32_t alpha = static_cast<uint32_t>(std::max<int32_t>(a, AlphaOf(present)));
    s_.SetPixel(px, py, (color_ & 0x00FFFFFFu) | alpha << 24);
  }

  void PaintOutline(int32_t x, int32_t y) {
    // Thickness 0 falls through to the code below, where every scan range is empty and all four
    // ends stay at x or y, so no quadrant runs and nothing is drawn.
    if (thickness_ == 1) return PaintThin(x, y);
    const int64_t t = thickness_;
    // Along each axis up to the first solid pixel; points outside T are skipped (the ranges
    // are cut to T, which skips nothing else).
    int64_t up = y - t, down = y + t, left = x - t, right = x + t;
    for (int64_t j = std::min<int64_t>(y - 1, t_.GetHeight() - 1); j >= std::max<int64_t>(y - t, 0);
         --j) {
      if (Solid(x, static_cast<int32_t>(j))) {
        up = j + 1;
        break;
      }
      Plot(x, j, 1.0);
    }
    for (int64_t j = std::max<int64_t>(y + 1, 0); j <= std::min<int64_t>(y + t, t_.GetHeight() - 1);
         ++j) {
      if (Solid(x, static_cast<int32_t>(j))) {
        down = j - 1;
        break;
      }
      Plot(x, j, 1.0);
    }
    for (int64_t i = std::min<int64_t>(x - 1, t_.GetWidth() - 1); i >= std::max<int64_t>(x - t, 0);
         --i) {
      if (Solid(static_cast<int32_t>(i), y)) {
        left = i + 1;
        break;
      }
      Plot(i, y, 1.0);
    }
    for (int64_t i = std::max<int64_t>(x + 1, 0); i <= std::min<int64_t>(x + t, t_.GetWidth() - 1);
         ++i) {
      if (Solid(static_cast<int32_t>(i), y)) {
        right = i - 1;
        break;
      }
      Plot(i, y, 1.0);
    }
    // A diagonal quadrant is filled only when both of its axes are open, and it spans only as far
    // as their pulled-in ends. Example: with t = 3 and a solid pixel at (x - 2, y), left becomes x
    // - 1, so the left quadrants cover only column x - 1.
    if (left != x && up != y) Quadrant(x, y, left, x - 1, up, y - 1);
    if (left != x && down != y) Quadrant(x, y, left, x - 1, y + 1, down);
    if (right != x && up != y) Quadrant(x, y, x + 1, right, up, y - 1);
    if (right != x && down != y) Quadrant(x, y, x + 1, right, y + 1, down);
  }

  // The points of [x0, x1] x [y0, y1] (cut to T), weighted by their distance from (x, y).
  void Quadrant(int64_t x, int64_t y, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    const double t2 = static_cast<double>(thickness_) * thickness_;
    x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, t_.GetWidth() - 1), y1 = std::min<int64_t>(y1, t_.GetHeight() - 1);
    for (int64_t i = x0; i <= x1; ++i)
      for (int64_t j = y0; j <= y1; ++j) {
        // Because i != x and j != y here, d2 is at least 2, so there is no division by zero.
        // Example with t = 2: (x-1, y-1) has d2 = 2 and weight 1; (x-2, y-1) has d2 = 5 and weight
        // 0.8; (x-2, y-2) has d2 = 8 and weight 0.5.
        const double d2 = static_cast<double>((i - x) * (i - x) + (j - y) * (j - y));
        Plot(i, j, std::min(1.0, t2 / d2));
      }
  }

  // Thickness 1: the four sides at full strength, a corner at half strength unless a solid
  // side next to it blocks it.
  void PaintThin(int32_t x, int32_t y) {
    // Returns true only for a solid neighbour. A clear neighbour is painted at full strength, and
    // one outside T counts as open, so the corners beside it are still tried and then dropped by
    // Plot.
    const auto side = [&](int32_t i, int32_t j) {
      if (!Inside(i, j)) return false;
      if (Solid(i, j)) return true;
      Plot(i, j, 1.0);
      return false;
    };
    const bool up = side(x, y - 1);
    const bool down = side(x, y + 1);
    const bool left = side(x - 1, y);
    const bool right = side(x + 1, y);
    if (!left && !up) Plot(int64_t{x} - 1, int64_t{y} - 1, 0.5);
    if (!left && !down) Plot(int64_t{x} - 1, int64_t{y} + 1, 0.5);
    if (!right && !up) Plot(int64_t{x} + 1, int64_t{y} - 1, 0.5);
    if (!right && !down) Plot(int64_t{x} + 1, int64_t{y} + 1, 0.5);
  }

  ISurface& t_;
  ISurface& s_;
  uint32_t color_;
  int32_t thickness_;
  int32_t limit_;
};

}  // namespace

// --- TContourWidget ---

void TContourWidget::Init() {
  TTransformWidget::Init();
  // The same defaults LoadProperties uses when an attribute is absent.
  show_contour_ = true;
  contour_color_ = 0;
  thickness_ = 1;
  alpha_limit_ = 0;
}

void TContourWidget::LoadProperties(IHierStorage* node) {
  TTransformWidget::LoadProperties(node);
  alpha_limit_ = ReadIntegerAttr(node, "alphalimit", 0);
  contour_color_ = ReadColorAttr(node, "contourcolor", 0);
  thickness_ = ReadIntegerAttr(node, "contourthickness", 1);
  show_contour_ = ReadBoolAttr(node, "showcontour", true);
}

void TContourWidget::SaveProperties(IHierStorage* node) {
  TTransformWidget::SaveProperties(node);
  WriteIntegerAttr(node, "alphalimit", alpha_limit_);
  WriteColorAttr(node, "contourcolor", contour_color_);
  WriteIntegerAttr(node, "contourthickness", thickness_);
  WriteBoolAttr(node, "showcontour", show_contour_);
}

Variant TContourWidget::GetProperty(const std::string& name) {
  if (name == "showcontour") return Variant(show_contour_);
  if (name == "contourthickness") return Variant(thickness_);
  if (name == "alphalimit") return Variant(alpha_limit_);
  // The colour is handed out as a signed integer with the same bits, while SetProperty parses it
  // from the value's text.
  if (name == "contourcolor") return Variant(static_cast<int32_t>(contour_color_));
  return TTransformWidget::GetProperty(name);
}

template <class T>
void TContourWidget::Change(T& field, const T& value) {
  // An equal value does nothing, so setting the same value again never triggers a re-render.
  if (value == field) return;
  field = value;
  need_repaint_ = true;
  SetChanged(true);
}

void TContourWidget::SetProperty(const std::string& name, const Variant& value) {
  // Only a failed conversion for one of these four names is caught: it is logged and the value
  // dropped without reaching the base class. Other names go to the base outside the try, so its
  // exceptions pass through.
  try {
    if (name == "showcontour") return Change(show_contour_, value.ToBool());
    if (name == "contourthickness") return Change(thickness_, value.ToInt());
    if (name == "alphalimit") return Change(alpha_limit_, value.ToInt());
    if (name == "contourcolor") return Change(contour_color_, StrToColor(value.ToString(), 0));
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TTransformWidget::SetProperty(name, value);
}

TPoint TContourWidget::ChildOffset() {
  // Example: child anchor (50, 20) and child rectangle left/top (40, 15) give (10, 5), where the
  // child's drawing starts inside its own rectangle.
  const TRect r = child_->GetRect();
  return TPoint{RoundCoord(child_->GetAnchorLeft() - r.Left),
                RoundCoord(child_->GetAnchorTop() - r.Top)};
}

double TContourWidget::GetLeft() {
  if (!child_) return TTransformWidget::GetLeft();
  // Example: anchor 100, child anchor 50, child left 40 and thickness 2 give 100 - 10 - 2 = 88.
  // The child's pixels land where they would without this widget, and the outline fills the
  // 2-pixel margin.
  return anchor_left_ - RoundCoord(child_->GetAnchorLeft() - child_->GetLeft()) - Thickness();
}

double TContourWidget::GetTop() {
  if (!child_) return TTransformWidget::GetTop();
  return anchor_top_ - RoundCoord(child_->GetAnchorTop() - child_->GetTop()) - Thickness();
}

int32_t TContourWidget::GetWidth() {
  if (!child_) return 0;
  // Summed in 64 bits and then clamped, so a huge child plus the thickness cannot overflow int32.
  return ClampCoord(int64_t{child_->GetWidth()} + 2 * int64_t{Thickness()});
}

int32_t TContourWidget::GetHeight() {
  if (!child_) return 0;
  return ClampCoord(int64_t{child_->GetHeight()} + 2 * int64_t{Thickness()});
}

TRect TContourWidget::GetRect() {
  const int32_t ax = RoundCoord(anchor_left_), ay = RoundCoord(anchor_top_);
  if (!child_) return TRect{ax, ay, ax, ay};
  const TRect r = child_->GetRect();
  const TPoint o = ChildOffset();
  const int64_t t = Thickness();
  // The same shift as GetLeft/GetTop, but the extent comes from the child's rectangle rather than
  // from its GetWidth/GetHeight.
  const int64_t left = int64_t{ax} - o.X - t, top = int64_t{ay} - o.Y - t;
  return TRect{ClampCoord(left), ClampCoord(top),
               ClampCoord(left + (int64_t{r.Right} - r.Left) + 2 * t),
               ClampCoord(top + (int64_t{r.Bottom} - r.Top) + 2 * t)};
}

void TContourWidget::GetTransformOffset(int32_t& x, int32_t& y) {
  if (!child_) return;
  const TPoint o = ChildOffset();
  // Matches RenderToSurface, which draws the child at its offset plus the thickness, so a point is
  // moved back by the same amount.
  x = ClampCoord(int64_t{x} - o.X - Thickness());
  y = ClampCoord(int64_t{y} - o.Y - Thickness());
}

void TContourWidget::RenderToSurface() {
  if (!child_ || !surface_) return;
  const TPoint o = ChildOffset();
  const int32_t x = ClampCoord(int64_t{o.X} + Thickness());
  const int32_t y = ClampCoord(int64_t{o.Y} + Thickness());
  // Without the contour, the child goes straight into the private surface and no scratch surface
  // is made.
  if (!show_contour_) {
    if (child_->GetVisible()) child_->Draw(surface_.get(), x, y);
    return;
  }
  IEngine* engine = GetEngine();
  // A new scratch surface is made on each render, sized to the private surface so the painter can
  // index both with the same coordinates. If the engine, the creation or the resize fails, nothing
  // is drawn.
  Ref<ISurface> drawing = engine ? engine->CreateSurface() : nullptr;
  if (!drawing) return;
  const int32_t w = surface_->GetWidth(), h = surface_->GetHeight();
  drawing->SetHasAlpha(true);
  drawing->SetSize(w, h);
  if (drawing->GetWidth() != w || drawing->GetHeight() != h) return;
  // The child is drawn into the scratch surface even when hidden, so the outline still follows its
  // shape; only the copy onto the private surface depends on visibility.
  child_->Draw(drawing.get(), x, y);
  if (child_->GetVisible()) {
    surface_->Draw(drawing.get(), TRect{0, 0, w, h}, TRect{0, 0, w, h}, 255, bmNormal);
  }
  // Runs after the copy, so the outline is blended over what the copy left, and pixels that are
  // solid in the scratch drawing stay untouched.
  TContourPainter(*drawing, *surface_, contour_color_, Thickness(), alpha_limit_).Run();
}

// --- TCutSectorWidget ---

void TCutSectorWidget::Init() {
  TTransformWidget::Init();
  center_x_ = center_y_ = start_angle_ = end_angle_ = 0.0f;
}

void TCutSectorWidget::LoadProperties(IHierStorage* node) {
  TTransformWidget::LoadProperties(node);
  // The centre is assigned directly without marking the widget changed. The angles go through
  // their setters, which mark it changed and set the repaint flag.
  center_x_ = static_cast<float>(ReadFloatAttr(node, "centerx", 0.0));
  center_y_ = static_cast<float>(ReadFloatAttr(node, "centery", 0.0));
  SetStartAngle(static_cast<float>(ReadFloatAttr(node, "startangle", 0.0)));
  SetEndAngle(static_cast<float>(ReadFloatAttr(node, "endangle", 0.0)));
}

void TCutSectorWidget::SaveProperties(IHierStorage* node) {
  TTransformWidget::SaveProperties(node);
  WriteFloatAttr(node, "centerx", SingleToText(center_x_));
  WriteFloatAttr(node, "centery", SingleToText(center_y_));
  WriteFloatAttr(node, "startangle", SingleToText(start_angle_));
  WriteFloatAttr(node, "endangle", SingleToText(end_angle_));
}

Variant TCutSectorWidget::GetProperty(const std::string& name) {
  if (name == "centerx") return Variant(center_x_);
  if (name == "centery") return Variant(center_y_);
  if (name == "startangle") return Variant(start_angle_);
  if (name == "endangle") return Variant(end_angle_);
  return TTransformWidget::GetProperty(name);
}

void TCutSectorWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "centerx") return SetCenterX(static_cast<float>(value.ToDouble()));
    if (name == "centery") return SetCenterY(static_cast<float>(value.ToDouble()));
    if (name == "startangle") return SetStartAngle(static_cast<float>(value.ToDouble()));
    if (name == "endangle") return SetEndAngle(static_cast<float>(value.ToDouble()));
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TTransformWidget::SetProperty(name, value);
}

void TCutSectorWidget::Change(float& field, float value) {
  if (value == field) return;
  field = value;
  SetChanged(true);
  need_repaint_ = true;
}

double TCutSectorWidget::GetLeft() {
  if (!child_) return TTransformWidget::GetLeft();
  // There is no margin here: the box equals the child's, and only the child's offset inside its
  // own box is subtracted.
  return anchor_left_ - RoundCoord(child_->GetAnchorLeft() - child_->GetLeft());
}

double TCutSectorWidget::GetTop() {
  if (!child_) return TTransformWidget::GetTop();
  return anchor_top_ - RoundCoord(child_->GetAnchorTop() - child_->GetTop());
}

int32_t TCutSectorWidget::GetWidth() {
  return child_ ? child_->GetWidth() : 0;
}

int32_t TCutSectorWidget::GetHeight() {
  return child_ ? child_->GetHeight() : 0;
}

void TCutSectorWidget::GetTransformOffset(int32_t& x, int32_t& y) {
  if (!child_) return;
  x = ClampCoord(int64_t{x} - RoundCoord(child_->GetAnchorLeft() - child_->GetLeft()));
  y = ClampCoord(int64_t{y} - RoundCoord(child_->GetAnchorTop() - child_->GetTop()));
}

bool TCutSectorWidget::InSector(float dx, float dy) const {
  // The angle is in degrees in (-180, 180]. Because y grows downwards, a positive angle is
  // clockwise on screen, and a pixel exactly at the centre gets atan2(0, 0) = 0.
  float a = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
  float s = start_angle_, e = end_angle_;
  // A negative start shifts everything by one turn, so the sector may straddle 0. Example with s =
  // -90, e = 45: a = -45 becomes 315, inside [270, 405); a = 10 becomes 370, inside; a = -135
  // becomes 225 and then 585, outside.
  if (s < 0) {
    if (a < s) a += 360.0f;
    s += 360.0f, e += 360.0f, a += 360.0f;
  }
  if (a < 0) a += 360.0f;
  // The range is half-open, so the end ray itself stays. An end that is not above the start, such
  // as the default 0 and 0, cuts nothing.
  return s <= a && a < e;
}

void TCutSectorWidget::RenderToSurface() {
  if (!child_ || !surface_) return;
  const TRect r = child_->GetRect();
  child_->Draw(surface_.get(), RoundCoord(child_->GetAnchorLeft() - r.Left),
               RoundCoord(child_->GetAnchorTop() - r.Top));
  const int32_t w = surface_->GetWidth(), h = surface_->GetHeight();
  // Pixel (x, y) of the private surface is measured against a centre given in the same surface
  // coordinates. A cleared pixel becomes 0, fully transparent, and each render costs one atan2 per
  // pixel.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (InSector(static_cast<float>(x) - center_x_, static_cast<float>(y) - center_y_))
        surface_->SetPixel(x, y, 0);
}

// A target of another class receives only the transform widget's part.
void TContourWidget::CopyTo(TNamedObject& target) const {
  TTransformWidget::CopyTo(target);
  auto* t = dynamic_cast<TContourWidget*>(&target);
  if (!t) return;
  t->show_contour_ = show_contour_;
  t->contour_color_ = contour_color_;
  t->thickness_ = thickness_;
  t->alpha_limit_ = alpha_limit_;
}

void TCutSectorWidget::CopyTo(TNamedObject& target) const {
  TTransformWidget::CopyTo(target);
  auto* t = dynamic_cast<TCutSectorWidget*>(&target);
  if (!t) return;
  t->center_x_ = center_x_;
  t->center_y_ = center_y_;
  t->start_angle_ = start_angle_;
  t->end_angle_ = end_angle_;
}

}  // namespace zk
