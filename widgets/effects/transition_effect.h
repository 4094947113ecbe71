#pragma once

#include <cstdint>
#include <string>

#include "engine/surface.h"
#include "widgets/group_widget.h"

namespace zk {

// A group that plays a transition between two pictures ("surface1" before, "surface2" after,
// given by code) over "durationtime" milliseconds through its children, which read the two
// surfaces as properties. Loading hides and pauses every child.
//
// Stored form adds "durationtime".
class TTransitionEffectWdiget : public TVisualGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;
  // "durationtime", "surface1", "surface2"; every other name as for the visual group.
  Variant GetProperty(const std::string& name) override;
  // The same names (a value that holds no surface leaves none); failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;

  Ref<ISurface> GetSurface1() const { return surface1_; }
  Ref<ISurface> GetSurface2() const { return surface2_; }
  int32_t GetDurationTime() const { return duration_time_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  Ref<ISurface> surface1_;
  Ref<ISurface> surface2_;
  int32_t duration_time_ = 0;
};

// "sequience_transition_effect": shows its N children one at a time, child k around k / N of
// the duration (the index rounded to the nearest, halves to even), handing each the two
// surfaces as it appears. After the last child nothing is shown, unless the property "cycle"
// is "yes", when the sequence starts again.
class TSequienceTransitionEffectWdiget : public TTransitionEffectWdiget {
 public:
  void Init() override;
  void DoUpdate(int32_t dt) override;

  int32_t GetCurrentIndex() const { return current_index_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void ShowChild(int32_t index);

  int32_t current_index_ = -1;
};

}  // namespace zk
