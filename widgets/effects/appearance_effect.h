#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "engine/surface.h"
#include "widgets/decorate_widget.h"
#include "widgets/group_widget.h"
#include "widgets/widget.h"

namespace zk {

// One appearance effect: an animation played on a snapshot image of a widget.
class IAppearanceEffect : public virtual IWidget {
 public:
  // Plays the effect from its start on Surface (may be null); Params (may be null) become
  // properties of the effect for this run.
  virtual void Start(const Ref<ISurface>& surface, IParamCollection* params) = 0;
  // -1 never started, 0 running, 1 finished.
  virtual int32_t GetState() = 0;
  virtual void SetState(int32_t state) = 0;
};

// The named effects of one widget, playing one at a time.
class IAppearanceEffects : public virtual IWidget {
 public:
  virtual bool HasEffect(const std::string& name) = 0;
  // Stops the running effect and starts the one of that name, when there is one.
  virtual void StartEffect(const std::string& name, const Ref<ISurface>& surface,
                           IParamCollection* params) = 0;
  // -1 never started, 0 an effect is running, 1 finished or nothing running.
  virtual int32_t GetState() = 0;
  virtual void SetState(int32_t state) = 0;
};

// An effect is a behaviour widget: its function of time animates its own properties and its
// child's over "durationtime" milliseconds of its clock, after which it reports itself
// finished. The parameters of the last start that had any read and write as properties.
//
// Stored form adds "durationtime".
class TAppearanceEffect : public TBehaviourWidget, public virtual IAppearanceEffect {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;
  // "durationtime", "state", then the start parameters, then the behaviour widget's names.
  Variant GetProperty(const std::string& name) override;
  // The same names; failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  // The behaviour widget's step; finished once the clock reaches the duration.
  void DoUpdate(int32_t dt) override;
  // The behaviour widget's restart, then running.
  void Restart() override;

  // Plays "sound_effect", hands over the surface, keeps a copy of Params, restarts.
  void Start(const Ref<ISurface>& surface, IParamCollection* params) override;
  int32_t GetState() override { return state_; }
  void SetState(int32_t state) override { state_ = state; }

  // Delivers the snapshot to wherever the effect draws it from.
  virtual void SetEffectSurface(const Ref<ISurface>& surface) = 0;

  int32_t GetDurationTime() const { return duration_time_; }
  Ref<IParamCollection> GetStartParams() const { return start_params_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  int32_t state_ = -1;
  int32_t duration_time_ = 0;
  Ref<IParamCollection> start_params_;
};

// "func_appearance_effect": writes the snapshot into its own property "surfaceparamname" (a
// path into its child, an alias or a start parameter), where its child or function reads it.
class TFunctionAppearanceEffect : public TAppearanceEffect {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void SetEffectSurface(const Ref<ISurface>& surface) override;

  const std::string& GetSurfaceParamName() const { return surface_param_name_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string surface_param_name_;
};

// "appearance_effects": the effects of one widget, found by name among the children. Loading
// makes the list visible and every effect hidden and paused; the running effect is shown and
// advances until it reports itself finished, then it is hidden and paused again.
class TAppearanceEffectCollection : public TVisualGroupWidget, public virtual IAppearanceEffects {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  // "state"; every other name as for the visual group.
  Variant GetProperty(const std::string& name) override;
  // Writing "state" sets the state; failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  void ClearOwner() override;
  // The group's step, then the running effect's "state" taken over.
  void DoUpdate(int32_t dt) override;

  bool HasEffect(const std::string& name) override;
  void StartEffect(const std::string& name, const Ref<ISurface>& surface,
                   IParamCollection* params) override;
  int32_t GetState() override { return state_; }
  // A new state 1 hides, pauses and forgets the running effect.
  void SetState(int32_t state) override;

  Ref<IAppearanceEffect> GetCurrentEffect() const { return current_effect_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t state_ = -1;
  Ref<IAppearanceEffect> current_effect_;
};

// A group that can play any of its named effects on a snapshot of itself. While an effect
// runs ("applyingeffect"), the group stands still and is drawn, measured and hit-tested as its
// effects list, placed where the snapshot was taken; with "skip_process_mouse" it catches no
// mouse meanwhile.
//
// Stored form adds "enable_effects" and "skip_process_mouse" (both "yes" when absent, written
// only when "no") and the effects list as the child "effects". A widget made by code has both
// flags off and no effects list.
class TAbstractEffectWdiget : public TVisualGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;
  // "applyingeffect", "effect_state" (empty without an effects list), "enable_effects",
  // "skip_process_mouse"; every other name as for the visual group.
  Variant GetProperty(const std::string& name) override;
  // "enable_effects" and "skip_process_mouse"; failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // While applying only the effects list advances; the effect's end finishes it here.
  void DoUpdate(int32_t dt) override;
  bool IsStill() override { return IsOwnClass(this) && EffectWidgetStill(); }
  int32_t StillFor() override {
    return IsOwnClass(this) ? EffectWidgetStillFor() : TVisualGroupWidget::StillFor();
  }
  TRect GetRect() override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  bool PaintsOver(const TRect& area, int32_t x, int32_t y) override {
    return IsOwnClass(this) && EffectWidgetPaintsOver(area, x, y);
  }
  bool GetMouseStop() override;
  void PrepareDraw(bool force, bool content_changed) override;
  TPoint ScreenToClient(int32_t x, int32_t y) override;

  // Finishes a running effect, then starts the named one on a snapshot of the widget when
  // effects are enabled, the list has it and the widget has an owner.
  void ApplyEffect(const std::string& name);
  void FinishEffect();

  // Called after every ApplyEffect with whether the effect runs.
  virtual void EffectStateChanged(const std::string& name, bool running);
  // Called when a running effect ends (by itself or by FinishEffect).
  virtual void EffectFinished(const std::string& name);

  bool GetApplying() const { return applying_; }
  const std::string& GetCurrentEffectName() const { return current_effect_name_; }
  Ref<IAppearanceEffects> GetEffects() const { return effects_; }
  bool GetEnableEffects() const { return enable_effects_; }
  void SetEnableEffects(bool value) { enable_effects_ = value; }
  bool GetSkipProcessMouse() const { return skip_process_mouse_; }
  void SetSkipProcessMouse(bool value) { skip_process_mouse_ = value; }
  double GetEffectOffsetX() const { return effect_offset_x_; }
  double GetEffectOffsetY() const { return effect_offset_y_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // No effect runs, and the group is still.
  bool EffectWidgetStill() { return !applying_ && ClockIsStill() && ChildrenStill(); }
  int32_t EffectWidgetStillFor() {
    return !applying_ && ClockIsStill() ? InOwnerTime(ChildrenStillFor()) : 0;
  }
  // Drawn as the group (no effect runs) and one of the children paints over Area.
  bool EffectWidgetPaintsOver(const TRect& area, int32_t x, int32_t y) {
    return (!applying_ || !effects_) && ChildrenPaintOver(area, x, y);
  }

  Ref<IAppearanceEffects> effects_;
  std::string current_effect_name_;
  bool applying_ = false;
  double effect_offset_x_ = 0.0;
  double effect_offset_y_ = 0.0;
  bool enable_effects_ = false;
  bool skip_process_mouse_ = false;
  bool effect_layer_changed_ = false;
};

// "appearance_effect_widget" (every screen's "window"): showing it plays "show_effect" and it
// is visible from the start; hiding it plays "hide_effect" and it stays visible, drawn as the
// effect, until the effect ends. Without such an effect the visibility changes at once.
class TAppearanceEffectWdiget : public TAbstractEffectWdiget {
 public:
  void SetVisible(bool value) override;
  bool IsStill() override { return IsOwnClass(this) && EffectWidgetStill(); }
  int32_t StillFor() override {
    return IsOwnClass(this) ? EffectWidgetStillFor() : TAbstractEffectWdiget::StillFor();
  }
  bool PaintsOver(const TRect& area, int32_t x, int32_t y) override {
    return IsOwnClass(this) && EffectWidgetPaintsOver(area, x, y);
  }
  void EffectStateChanged(const std::string& name, bool running) override;
  void EffectFinished(const std::string& name) override;

  bool GetPendingVisible() const { return pending_visible_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  bool pending_visible_ = false;
};

}  // namespace zk
