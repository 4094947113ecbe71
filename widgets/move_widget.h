#pragma once

#include <cstdint>
#include <string>

#include "widgets/surface_widget.h"

namespace zk {

// "move_widget": carries its surface in a straight line from ("startposx", "startposy") to
// ("endposx", "endposy") over its "timetolive", fading its transparency level from
// "start_trans_level" to "end_trans_level", and is marked dead when the time is up. None of the
// path is saved.
class TMoveWidget : public TSurfaceWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  // "startposx", "startposy", "endposx", "endposy" (integers, write only); failures ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  void DoUpdate(int32_t dt) override;

  // Places the widget for the clock; Step is not used.
  virtual void UpdatePosition(int32_t step);
  void CopyTo(TNamedObject& target) const override;

 protected:
  uint8_t start_level_ = 255;
  uint8_t end_level_ = 255;
  int32_t start_x_ = 0;
  int32_t start_y_ = 0;
  int32_t end_x_ = 0;
  int32_t end_y_ = 0;
};

// "circular_motion_widget": moves on a spiral arc around ("centerx", "centery") from the start
// point to the end point, the angle and the radius changing evenly.
class TCircularMotionWidget : public TMoveWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  // Without a duration the widget stands at its start point.
  void UpdatePosition(int32_t step) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t center_x_ = 0;
  int32_t center_y_ = 0;
};

}  // namespace zk
