#pragma once

#include <cstdint>
#include <vector>

#include "engine/surface.h"
#include "functions/function.h"
#include "functions/path_geometry.h"

namespace zk {

// A function of time whose outputs are a position. Cells (column, row):
//   (0,0) X, (0,1) Y: the position at the current time
//   (1,0) T: the time in milliseconds
//   (2,0) X1, (2,1) Y1, (2,2) X2, (2,3) Y2: start and end points
//   (2,4) TotalTime: duration in milliseconds, truncated
//   (2,5) Length: stored by Execute
//   (2,6), (2,7): arc centre; accelerated segment speed and acceleration; Bezier first control
//   (2,8), (2,9): Bezier second control point
//   (3,0..3) start_radius, end_radius, beginAngle, endAngle: arc, derived by Execute
//   (4,0) clockwise: arc, 1 or 0
// Callers initialise the path, Execute it once its cells are set (after any change of the end
// points, centre or parts), then PositionAt each time and read GetX and GetY.
class IPathFunction : public virtual IFunction {
 public:
  virtual int32_t GetTotalTime() = 0;
  virtual float GetLength() = 0;
  virtual void PathBounds(TRect& rect) = 0;
  virtual float GetX() = 0;
  virtual float GetY() = 0;
  // Stores T into the time cell, then Calculate.
  virtual void PositionAt(int32_t t) = 0;
};

// The base of the path kinds: "loop" (stored only when set) makes the time wrap at the total
// time. Execute stores the length.
class TAbstractPathFunction : public TFunction, public virtual IPathFunction {
 public:
  int32_t GetTotalTime() override { return TruncToInt32(Cells().Get(2, 4)); }
  float GetLength() override { return Cells().Get(2, 5); }
  float GetX() override { return Cells().Get(0, 0); }
  float GetY() override { return Cells().Get(0, 1); }
  void PositionAt(int32_t t) override;
  void PathBounds(TRect& rect) override { rect = TRect{}; }

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  bool GetLoop() const { return loop_; }
  void SetLoop(bool value) { loop_ = value; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  void DoExecute() override;
  virtual double PathLength() { return 0.0; }

  // The time the path stands at: cell T truncated, wrapped by "loop".
  int32_t PathT() { return PathTime(Cells().Get(1, 0), GetTotalTime(), loop_); }
  TPathPoint Start() const { return {Cells().Get(2, 0), Cells().Get(2, 1)}; }
  TPathPoint End() const { return {Cells().Get(2, 2), Cells().Get(2, 3)}; }
  void SetPosition(TPathPoint p) const;

 private:
  bool loop_ = false;
};

// "path_segment": straight from the start point to the end point over the total time; times
// beyond it extrapolate.
class TSegmentPathFunction : public TAbstractPathFunction {
 public:
  void Calculate() override;
  void PathBounds(TRect& rect) override;

 protected:
  double PathLength() override;
};

// "path_segment_accelerate": along the segment at distance speed*t + acceleration*t^2/2.
class TAccelerateSegmentPathFunction : public TSegmentPathFunction {
 public:
  void Calculate() override;
};

// "path_arc": around the centre from the start point to the end point, the radius changing
// linearly (a spiral when the distances differ). Execute derives radii and angles.
class TArcPathFunction : public TAbstractPathFunction {
 public:
  void Execute() override;
  void Calculate() override;
  void PathBounds(TRect& rect) override;

 protected:
  double PathLength() override;

 private:
  TArcShape Shape() const;
  TPathPoint Centre() const { return {Cells().Get(2, 6), Cells().Get(2, 7)}; }
};

// "path_bezier": cubic curve through the two control points; its bounds are empty.
class TBezierPathFunction : public TAbstractPathFunction {
 public:
  void Calculate() override;

 protected:
  double PathLength() override;
};

// A path made of sub-functions (the child "functions"), initialised after the path, executed
// after its before hook and done before it.
class TComplexPathFunction : public TAbstractPathFunction {
 public:
  void InitFunction(IFunctionOwner* owner) override;
  void DoneFunction() override;
  Ref<IFunctionCollection> GetFunctions() override { return subs_.GetRef(); }

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  void RunBefore() override;

  TSubFunctions subs_;
};

// "path_composite": its sub-paths played one after another. Beyond the last one it stands at
// its own end point cells. Sub-functions that are not paths take no part in it.
class TCompositePathFunction : public TComplexPathFunction {
 public:
  void InitFunction(IFunctionOwner* owner) override;
  void DoneFunction() override;
  void Calculate() override;
  void PathBounds(TRect& rect) override;

 protected:
  void RunBefore() override;
  double PathLength() override;

 private:
  // The sub-functions that are paths, in list order, from InitFunction to DoneFunction.
  std::vector<Ref<IPathFunction>> parts_;
  Ref<IPathFunction> current_;
  int32_t current_index_ = -1;
  int64_t current_start_ = 0;
};

// "path_arbitrary": its sub-functions, of any kind, compute X and Y through linked cells. No
// length, empty bounds.
class TArbitraryPathFunction : public TComplexPathFunction {
 public:
  void Calculate() override { subs_.CalculateAll(); }
};

// Path builders for code that builds paths without data.
//
// Adds to Path the static cells "T", "X1", "Y1", "X2", "Y2", "TotalTime", "Length", "X", "Y",
// all 0.0. Call before InitFunction.
void AddPathCells(IFunction& path);
// A new "path_segment" (not initialised).
Ref<IPathFunction> CreateSegmentPath(float x1, float y1, float x2, float y2, float total_time);
// A new "path_arc" (not initialised) with its centre, clockwise flag and derived cells.
Ref<IPathFunction> CreateArcPath(float x1, float y1, float x2, float y2, float centre_x,
                                 float centre_y, bool clockwise, float total_time);

}  // namespace zk
