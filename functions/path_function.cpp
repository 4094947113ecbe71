/*
 * Implements the path kinds, each of which computes a position from the time held in the
 * function's cells. PositionAt writes the time cell and calls the kind's Calculate, which reads
 * the end point and shape cells and writes X and Y. Execute stores the length, and for arcs first
 * derives the radii and angles. The composite kind plays its sub-paths in turn and keeps a cursor
 * on the current one between calls. The builders create the static cells a path needs without
 * data.
 */
#include "functions/path_function.h"

#include <algorithm>
#include <limits>

namespace zk {

namespace {

// Narrows the 64-bit offsets of a composite path to the 32-bit time that PositionAt takes,
// saturating rather than wrapping.
int32_t ClampToInt32(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Static: the value lives in the path's own table, and the empty outname links nowhere.
void AddStaticCell(IParamSpace& space, const char* name, int col, int row, float value) {
  space.CreateParamDef(name, col, row, true, {}, value);
}

void AddEndPointCells(IParamSpace& space, float x1, float y1, float x2, float y2,
                      float total_time) {
  // The positions follow the cell layout the path kinds read; X, Y and Length start at 0 until
  // Calculate and Execute fill them.
  AddStaticCell(space, "X", 0, 0, 0);
  AddStaticCell(space, "Y", 0, 1, 0);
  AddStaticCell(space, "T", 1, 0, 0);
  AddStaticCell(space, "X1", 2, 0, x1);
  AddStaticCell(space, "Y1", 2, 1, y1);
  AddStaticCell(space, "X2", 2, 2, x2);
  AddStaticCell(space, "Y2", 2, 3, y2);
  AddStaticCell(space, "TotalTime", 2, 4, total_time);
  AddStaticCell(space, "Length", 2, 5, 0);
}

}  // namespace

// --- TAbstractPathFunction ---

void TAbstractPathFunction::PositionAt(int32_t t) {
  // The time goes into the cell first because Calculate reads it back through PathT, which wraps
  // it for looping paths.
  Cells().Set(1, 0, static_cast<float>(t));
  Calculate();
}

void TAbstractPathFunction::DoExecute() {
  // PathLength is per kind; GetLength and the accelerated segment read this stored value, so
  // Execute must run before them.
  Cells().Set(2, 5, PathLength());
}

void TAbstractPathFunction::SetPosition(TPathPoint p) const {
  Cells().Set(0, 0, p.X);
  Cells().Set(0, 1, p.Y);
}

void TAbstractPathFunction::LoadProperties(IHierStorage* node) {
  TFunction::LoadProperties(node);
  loop_ = ReadBoolAttr(node, "loop", false);
}

void TAbstractPathFunction::SaveProperties(IHierStorage* node) {
  TFunction::SaveProperties(node);
  WriteBoolAttr(node, "loop", loop_, loop_);
}

// --- Segments ---

void TSegmentPathFunction::Calculate() {
  SetPosition(SegmentPosition(Start(), End(), PathFraction(PathT(), GetTotalTime())));
}

double TSegmentPathFunction::PathLength() {
  return SegmentLength(Start(), End());
}

void TSegmentPathFunction::PathBounds(TRect& rect) {
  rect = SegmentBounds(Start(), End());
}

void TAccelerateSegmentPathFunction::Calculate() {
  // The fraction here is distance over the stored Length rather than time over total time, so
  // Execute must have stored the length; a zero length yields the end point.
  SetPosition(AcceleratedSegmentPosition(Start(), End(), GetLength(), Cells().Get(2, 6),
                                         Cells().Get(2, 7), PathT()));
}

// --- Arc ---

void TArcPathFunction::Execute() {
  // The base Execute runs first; the length is stored again at the end because ArcLength reads the
  // shape cells that are only set here.
  TAbstractPathFunction::Execute();
  const TArcShape arc = ArcShape(Start(), End(), Centre(), Cells().Get(4, 0));
  Cells().Set(3, 0, arc.StartRadius);
  Cells().Set(3, 1, arc.EndRadius);
  Cells().Set(3, 2, arc.BeginAngle);
  Cells().Set(3, 3, arc.EndAngle);
  Cells().Set(2, 5, PathLength());
}

TArcShape TArcPathFunction::Shape() const {
  // Reads the derived cells, so it reflects only what the last Execute stored.
  return {Cells().Get(3, 0), Cells().Get(3, 1), Cells().Get(3, 2), Cells().Get(3, 3)};
}

void TArcPathFunction::Calculate() {
  SetPosition(ArcPosition(Centre(), Shape(), PathFraction(PathT(), GetTotalTime())));
}

double TArcPathFunction::PathLength() {
  return ArcLength(Shape());
}

void TArcPathFunction::PathBounds(TRect& rect) {
  rect = ArcBounds(Start(), End(), Centre(), Shape());
}

// --- Bezier ---

void TBezierPathFunction::Calculate() {
  const TPathPoint c1{Cells().Get(2, 6), Cells().Get(2, 7)};
  const TPathPoint c2{Cells().Get(2, 8), Cells().Get(2, 9)};
  SetPosition(BezierPosition(Start(), c1, c2, End(), PathFraction(PathT(), GetTotalTime())));
}

double TBezierPathFunction::PathLength() {
  const TPathPoint c1{Cells().Get(2, 6), Cells().Get(2, 7)};
  const TPathPoint c2{Cells().Get(2, 8), Cells().Get(2, 9)};
  return BezierLength(Start(), c1, c2, End());
}

// --- Complex paths ---

void TComplexPathFunction::InitFunction(IFunctionOwner* owner) {
  TAbstractPathFunction::InitFunction(owner);
  subs_.InitAll(this);
}

void TComplexPathFunction::DoneFunction() {
  // The reverse order of InitFunction: sub-functions are done while the path is still initialised.
  subs_.DoneAll();
  TAbstractPathFunction::DoneFunction();
}

void TComplexPathFunction::RunBefore() {
  TAbstractPathFunction::RunBefore();
  // Sub-functions are executed after the base hook, so the composite's total and length read their
  // fresh cells.
  subs_.ExecuteAll();
}

void TComplexPathFunction::LoadProperties(IHierStorage* node) {
  TAbstractPathFunction::LoadProperties(node);
  subs_.Load(node);
}

void TComplexPathFunction::SaveProperties(IHierStorage* node) {
  TAbstractPathFunction::SaveProperties(node);
  subs_.Save(node);
}

// --- Composite ---

void TCompositePathFunction::InitFunction(IFunctionOwner* owner) {
  TComplexPathFunction::InitFunction(owner);
  parts_.clear();
  // Only sub-functions that expose IPathFunction become parts, kept in list order.
  for (int i = 0; i < subs_.Count(); ++i)
    if (auto part = Query<IPathFunction>(subs_.At(i))) parts_.push_back(part);
  // The cursor is reset so that the first Calculate starts from the first part.
  current_.reset();
  current_index_ = -1;
  current_start_ = 0;
}

void TCompositePathFunction::DoneFunction() {
  // The cursor is dropped before the sub-functions are done, and the parts after.
  current_.reset();
  TComplexPathFunction::DoneFunction();
  parts_.clear();
}

void TCompositePathFunction::RunBefore() {
  TComplexPathFunction::RunBefore();
  int64_t total = 0;
  // Summed on 64 bits and written into the TotalTime cell, so the composite's GetTotalTime reports
  // it; e.g. parts of 1000 and 500 give 1500.
  for (const auto& part : parts_) total += part->GetTotalTime();
  Cells().Set(2, 4, static_cast<double>(total));
}

double TCompositePathFunction::PathLength() {
  double length = 0;
  for (const auto& part : parts_) length += part->GetLength();
  return length;
}

void TCompositePathFunction::Calculate() {
  // The cursor moves only forward; an earlier time restarts from part 0. With parts lasting 1000
  // and 500: t = 1200 passes part 0 (start 1000) and positions part 1 at 200; t = 1000 stays on
  // part 0 at its end; t = 1600 reaches the last part, but 600 exceeds 500, so the path stands at
  // its own end point.
  const int64_t t = PathT();
  if (!parts_.empty()) {
    if (!current_ || t < current_start_) {
      current_index_ = 0;
      current_ = parts_[0];
      current_start_ = 0;
    }
    // A time exactly at a part's end stays on that part; the loop stops at the last part, whose
    // excess is handled below.
    while (t > current_start_ + current_->GetTotalTime() &&
           current_index_ + 1 < static_cast<int32_t>(parts_.size())) {
      current_start_ += current_->GetTotalTime();
      current_ = parts_[static_cast<size_t>(++current_index_)];
    }
    if (t - current_start_ <= current_->GetTotalTime()) {
      current_->PositionAt(ClampToInt32(t - current_start_));
      SetPosition({current_->GetX(), current_->GetY()});
      return;
    }
  }
  SetPosition(End());
}

void TCompositePathFunction::PathBounds(TRect& rect) {
  // With no parts the bounds stay empty; otherwise the first part's rectangle seeds the union.
  rect = TRect{};
  for (size_t i = 0; i < parts_.size(); ++i) {
    TRect r;
    parts_[i]->PathBounds(r);
    if (i == 0) {
      rect = r;
      continue;
    }
    rect.Left = std::min(rect.Left, r.Left);
    rect.Top = std::min(rect.Top, r.Top);
    rect.Right = std::max(rect.Right, r.Right);
    rect.Bottom = std::max(rect.Bottom, r.Bottom);
  }
}

// --- Builders ---

void AddPathCells(IFunction& path) {
  AddEndPointCells(*path.GetParamSpace(), 0, 0, 0, 0, 0);
}

Ref<IPathFunction> CreateSegmentPath(float x1, float y1, float x2, float y2, float total_time) {
  Ref<TSegmentPathFunction> path = Create<TSegmentPathFunction>();
  AddEndPointCells(*path->GetParamSpace(), x1, y1, x2, y2, total_time);
  return path;
}

Ref<IPathFunction> CreateArcPath(float x1, float y1, float x2, float y2, float centre_x,
                                 float centre_y, bool clockwise, float total_time) {
  Ref<TArcPathFunction> path = Create<TArcPathFunction>();
  IParamSpace& space = *path->GetParamSpace();
  AddEndPointCells(space, x1, y1, x2, y2, total_time);
  AddStaticCell(space, "centerX", 2, 6, centre_x);
  AddStaticCell(space, "centerY", 2, 7, centre_y);
  // The shape cells start at 0 until Execute derives them from the end points and the centre.
  AddStaticCell(space, "start_radius", 3, 0, 0);
  AddStaticCell(space, "end_radius", 3, 1, 0);
  AddStaticCell(space, "beginAngle", 3, 2, 0);
  AddStaticCell(space, "endAngle", 3, 3, 0);
  // Stored as exactly 1.0 or 0.0 because ArcShape compares the cell with those values.
  AddStaticCell(space, "clockwise", 4, 0, clockwise ? 1.0f : 0.0f);
  return path;
}

void TAbstractPathFunction::CopyTo(TNamedObject& target) const {
  TFunction::CopyTo(target);
  auto* t = dynamic_cast<TAbstractPathFunction*>(&target);
  if (!t) return;
  // Only the loop flag is added to what TFunction copies.
  t->loop_ = loop_;
}

void TComplexPathFunction::CopyTo(TNamedObject& target) const {
  TAbstractPathFunction::CopyTo(target);
  auto* t = dynamic_cast<TComplexPathFunction*>(&target);
  if (!t) return;
  // Sub-functions are copied into the target's own list.
  t->subs_.CopyFrom(subs_);
}

}  // namespace zk
