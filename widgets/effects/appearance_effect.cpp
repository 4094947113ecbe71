/*
 * Plays named appearance effects in place of a widget's own drawing. TAppearanceEffect is a
 * behaviour widget that reports state 0 while running and 1 once its "durationtime" has elapsed.
 * TAppearanceEffectCollection holds effects as hidden, paused children, plays one at a time and
 * mirrors its state. TAbstractEffectWdiget owns such a collection: ApplyEffect snapshots the
 * widget's image and starts the effect, and while applying_ holds, update, rectangle, drawing and
 * hit tests go to the collection until its state leaves 0 and FinishEffect runs.
 * TAppearanceEffectWdiget drives "show_effect" and "hide_effect" from SetVisible and settles the
 * final visibility through the two callbacks.
 */
#include "widgets/effects/appearance_effect.h"

#include "core/log.h"

namespace zk {

namespace {

constexpr const char* kShowEffect = "show_effect";
constexpr const char* kHideEffect = "hide_effect";

bool IsShowOrHide(const std::string& name) {
  return name == kShowEffect || name == kHideEffect;
}

}  // namespace

// --- TAppearanceEffect ---

void TAppearanceEffect::Init() {
  TBehaviourWidget::Init();
  // -1 means neither running nor finished until the first start.
  state_ = -1;
  duration_time_ = 0;
}

void TAppearanceEffect::LoadProperties(IHierStorage* node) {
  TBehaviourWidget::LoadProperties(node);
  duration_time_ = ReadIntegerAttr(node, "durationtime", 0);
}

void TAppearanceEffect::SaveProperties(IHierStorage* node) {
  TBehaviourWidget::SaveProperties(node);
  WriteIntegerAttr(node, "durationtime", duration_time_);
}

void TAppearanceEffect::ReleaseReferences() {
  start_params_.reset();
  TBehaviourWidget::ReleaseReferences();
}

Variant TAppearanceEffect::GetProperty(const std::string& name) {
  if (name == "durationtime") return Variant(duration_time_);
  if (name == "state") return Variant(state_);
  // Once start parameters hold a name, they shadow the inherited property of that name.
  if (start_params_ && start_params_->GetParam(Variant(name))) {
    return start_params_->GetValue(name, Variant::Null());
  }
  return TBehaviourWidget::GetProperty(name);
}

void TAppearanceEffect::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "durationtime") {
      duration_time_ = value.ToInt();
    } else if (name == "state") {
      state_ = value.ToInt();
    } else if (start_params_ && start_params_->GetParam(Variant(name))) {
      start_params_->SetValue(name, value);
    } else {
      TBehaviourWidget::SetProperty(name, value);
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value of the wrong kind leaves the property as it was.
  }
}

void TAppearanceEffect::DoUpdate(int32_t dt) {
  TBehaviourWidget::DoUpdate(dt);
  // current_time_ comes from the base clock; with a duration of 0 the effect finishes at its first
  // update.
  if (current_time_ >= duration_time_) state_ = 1;
}

void TAppearanceEffect::Restart() {
  // The restart's zero step may already find the duration reached; the effect still runs for
  // at least the next step.
  TBehaviourWidget::Restart();
  state_ = 0;
}

void TAppearanceEffect::Start(const Ref<ISurface>& surface, IParamCollection* params) {
  // The sound plays before the surface and parameters are set and before the restart.
  PlayWidgetSound("sound_effect", false, 0, 0);
  SetEffectSurface(surface);
  // The parameters are cloned, so later changes by the caller do not reach the effect; null
  // parameters keep the previous ones.
  if (params) start_params_ = CloneParamCollection(Ref<IParamCollection>(params));
  Restart();
}

// --- TFunctionAppearanceEffect ---

void TFunctionAppearanceEffect::LoadProperties(IHierStorage* node) {
  TAppearanceEffect::LoadProperties(node);
  surface_param_name_ = ReadStringAttr(node, "surfaceparamname");
}

void TFunctionAppearanceEffect::SaveProperties(IHierStorage* node) {
  TAppearanceEffect::SaveProperties(node);
  WriteStringAttr(node, "surfaceparamname", surface_param_name_, !surface_param_name_.empty());
}

void TFunctionAppearanceEffect::SetEffectSurface(const Ref<ISurface>& surface) {
  if (!surface_param_name_.empty()) {
    // The snapshot is routed through SetProperty, so it lands in the start parameters or the
    // inherited properties under that name. With an empty name the surface is dropped.
    SetProperty(surface_param_name_, Variant(Ref<IInterface>(surface)));
  }
}

// --- TAppearanceEffectCollection ---

void TAppearanceEffectCollection::Init() {
  TVisualGroupWidget::Init();
  // Starting at -1 keeps the first SetState(1) in StartEffect from being skipped as unchanged.
  state_ = -1;
}

void TAppearanceEffectCollection::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  // After loading, the collection is visible and each effect child stays hidden and paused until
  // StartEffect.
  visible_ = true;
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (Ref<IWidget> effect = children_->GetWidgetByIndex(i)) {
      effect->SetVisible(false);
      effect->SetPaused(true);
    }
  }
}

Variant TAppearanceEffectCollection::GetProperty(const std::string& name) {
  if (name == "state") return Variant(state_);
  return TVisualGroupWidget::GetProperty(name);
}

void TAppearanceEffectCollection::SetProperty(const std::string& name, const Variant& value) {
  try {
    // This goes through SetState, so a state of 1 also hides and drops the playing effect.
    if (name == "state") return SetState(value.ToInt());
    TVisualGroupWidget::SetProperty(name, value);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no number leaves the state as it was.
  }
}

void TAppearanceEffectCollection::ClearOwner() {
  current_effect_.reset();
  TVisualGroupWidget::ClearOwner();
}

void TAppearanceEffectCollection::DoUpdate(int32_t dt) {
  TVisualGroupWidget::DoUpdate(dt);
  // The effect is polled only while the collection is running.
  if (state_ != 0) return;
  if (!current_effect_) {
    SetState(1);
    return;
  }
  int32_t state = 1;
  try {
    const Variant value = current_effect_->GetProperty("state");
    // An empty or null state counts as finished.
    if (!value.IsEmptyOrNull()) state = value.ToInt();
  } catch (const std::exception& e) {
    LogIgnoredFailure("reading the state of the effect played by " + DescribeObject(*this), e);
    // An effect whose state is no number counts as finished, so the widget playing it
    // returns to itself.
    state = 1;
  }
  SetState(state);
}

bool TAppearanceEffectCollection::HasEffect(const std::string& name) {
  return static_cast<bool>(children_->GetWidget(Variant(name)));
}

void TAppearanceEffectCollection::StartEffect(const std::string& name, const Ref<ISurface>& surface,
                                              IParamCollection* params) {
  // Setting state 1 first hides and drops any effect still playing.
  SetState(1);
  // A child of that name that is no effect starts nothing.
  current_effect_ = Query<IAppearanceEffect>(children_->GetWidget(Variant(name)));
  if (!current_effect_) return;
  Ref<IAppearanceEffect> effect = current_effect_;
  // State 0 is set before the effect becomes visible and starts; afterwards the collection takes
  // whatever state the effect reports right after Start.
  SetState(0);
  effect->SetVisible(true);
  effect->SetPaused(false);
  effect->Start(surface, params);
  SetState(effect->GetState());
}

void TAppearanceEffectCollection::SetState(int32_t state) {
  // An unchanged state does nothing. A change to 1 hides, pauses and drops the current effect.
  if (state == state_) return;
  state_ = state;
  if (state == 1 && current_effect_) {
    Ref<IAppearanceEffect> effect = current_effect_;
    current_effect_.reset();
    effect->SetVisible(false);
    effect->SetPaused(true);
  }
}

// --- TAbstractEffectWdiget ---

void TAbstractEffectWdiget::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  enable_effects_ = ReadBoolAttr(node, "enable_effects", true);
  skip_process_mouse_ = ReadBoolAttr(node, "skip_process_mouse", true);
  // The old list is detached only while this widget is still its owner. The new list is attached
  // now only if this widget already has an owner; otherwise SetOwner attaches it later.
  if (effects_ && effects_->GetOwner() == static_cast<IWidgetOwner*>(this)) effects_->ClearOwner();
  // The "effects" element is an effects list whatever type it names.
  effects_ = Query<IAppearanceEffects>(
      CreateAndLoadChildOfClass(ClassOf<TAppearanceEffectCollection>(), node, "effects", 0));
  if (effects_ && owner_) effects_->SetOwner(this);
}

void TAbstractEffectWdiget::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  // Each flag is written only when it differs from its default of true.
  WriteBoolAttr(node, "enable_effects", enable_effects_, !enable_effects_);
  WriteBoolAttr(node, "skip_process_mouse", skip_process_mouse_, !skip_process_mouse_);
  if (effects_) SaveChildObject(effects_.get(), node, "effects");
}

void TAbstractEffectWdiget::ReleaseReferences() {
  if (effects_) {
    if (effects_->GetOwner() == static_cast<IWidgetOwner*>(this)) effects_->ClearOwner();
    // The list's own references are released as well, not just this widget's hold on it.
    if (Ref<IPersistObject2> list = Query<IPersistObject2>(effects_)) list->ReleaseReferences();
    effects_.reset();
  }
  applying_ = false;
  TVisualGroupWidget::ReleaseReferences();
}

Variant TAbstractEffectWdiget::GetProperty(const std::string& name) {
  if (name == "applyingeffect") return Variant(applying_);
  if (name == "effect_state") return effects_ ? effects_->GetProperty("state") : Variant();
  if (name == "enable_effects") return Variant(enable_effects_);
  if (name == "skip_process_mouse") return Variant(skip_process_mouse_);
  return TVisualGroupWidget::GetProperty(name);
}

void TAbstractEffectWdiget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "enable_effects") {
      enable_effects_ = value.ToBool();
    } else if (name == "skip_process_mouse") {
      skip_process_mouse_ = value.ToBool();
    } else {
      TVisualGroupWidget::SetProperty(name, value);
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value of the wrong kind leaves the flag as it was.
  }
}

void TAbstractEffectWdiget::SetOwner(IWidgetOwner* owner) {
  TVisualGroupWidget::SetOwner(owner);
  if (effects_) effects_->SetOwner(this);
}

void TAbstractEffectWdiget::ClearOwner() {
  if (effects_) effects_->ClearOwner();
  TVisualGroupWidget::ClearOwner();
}

void TAbstractEffectWdiget::DoUpdate(int32_t dt) {
  if (!applying_ || !effects_) {
    TVisualGroupWidget::DoUpdate(dt);
    return;
  }
  // The widget counts as updated in this frame, though its clock stands still.
  updated_ = true;
  Ref<IAppearanceEffects> effects = effects_;
  // While applying, only the effects are updated; the effect ends once the list's state leaves 0.
  effects->Update(dt);
  if (effects->GetState() != 0) FinishEffect();
}

TRect TAbstractEffectWdiget::GetRect() {
  if (!applying_ || !effects_) return TVisualGroupWidget::GetRect();
  // Example: an offset of 10 with an anchor of 20 moves the effect's rectangle 30 pixels right.
  return MoveRect(effects_->GetRect(), RoundCoord(effect_offset_x_ + anchor_left_),
                  RoundCoord(effect_offset_y_ + anchor_top_));
}

void TAbstractEffectWdiget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!applying_ || !effects_) {
    TVisualGroupWidget::Draw(target, x, y);
    return;
  }
  effects_->Draw(target, RoundCoord(x + effect_offset_x_ + effects_->GetAnchorLeft()),
                 RoundCoord(y + effect_offset_y_ + effects_->GetAnchorTop()));
}

bool TAbstractEffectWdiget::GetMouseStop() {
  // While an effect runs with "skip_process_mouse" set, the mouse passes through the widget.
  if (applying_ && skip_process_mouse_) return false;
  return TVisualGroupWidget::GetMouseStop();
}

void TAbstractEffectWdiget::PrepareDraw(bool force, bool content_changed) {
  TVisualGroupWidget::PrepareDraw(force, content_changed);
  // effect_layer_changed_ runs the effect layer's preparation once more after FinishEffect,
  // forced, so the area the effect last covered is reported.
  if (!applying_ && !effect_layer_changed_) return;
  if (effects_) {
    effects_->PrepareDraw(force || effect_layer_changed_, content_changed || effect_layer_changed_);
    invalidated_ = invalidated_ || effects_->GetInvalidated();
  }
  effect_layer_changed_ = false;
}

TPoint TAbstractEffectWdiget::ScreenToClient(int32_t x, int32_t y) {
  const TPoint p = TVisualGroupWidget::ScreenToClient(x, y);
  if (!applying_) return p;
  // While applying, client coordinates are shifted by the offset captured at ApplyEffect.
  return TPoint{ClampCoord(int64_t{p.X} - RoundCoord(effect_offset_x_)),
                ClampCoord(int64_t{p.Y} - RoundCoord(effect_offset_y_))};
}

void TAbstractEffectWdiget::ApplyEffect(const std::string& name) {
  // Any running effect is finished first, so its callbacks fire before the new effect starts.
  if (applying_) FinishEffect();
  if (enable_effects_ && effects_ && owner_ && effects_->HasEffect(name)) {
    // The offset is the group rectangle's corner relative to the anchors. Example: a rectangle
    // left of 30 with an anchor of 20 gives 10.
    const TRect r = TVisualGroupWidget::GetRect();
    effect_offset_x_ = r.Left - anchor_left_;
    effect_offset_y_ = r.Top - anchor_top_;
    Ref<ISurface> snapshot = GetImage();
    Ref<IAppearanceEffects> effects = effects_;
    effects->StartEffect(name, snapshot, nullptr);
    // applying_ holds only if the effect is still running right after it starts.
    applying_ = effects->GetState() == 0;
  }
  if (applying_) {
    geometry_changed_ = true;
    SetChanged(true);
    current_effect_name_ = name;
  }
  // This is called even when no effect ran, with running false.
  EffectStateChanged(name, applying_);
}

void TAbstractEffectWdiget::FinishEffect() {
  applying_ = false;
  geometry_changed_ = true;
  SetChanged(true);
  effect_layer_changed_ = true;
  // The name is copied because it is cleared after the callback.
  const std::string name = current_effect_name_;
  EffectFinished(name);
  current_effect_name_.clear();
}

void TAbstractEffectWdiget::EffectStateChanged(const std::string&, bool) {}

void TAbstractEffectWdiget::EffectFinished(const std::string&) {}

// --- TAppearanceEffectWdiget ---

void TAppearanceEffectWdiget::SetVisible(bool value) {
  if (!effects_) {
    TAbstractEffectWdiget::SetVisible(value);
    return;
  }
  // A hide effect still running ends now, which hides the widget.
  if (applying_ && visible_ != pending_visible_) FinishEffect();
  if (visible_ == value) return;
  pending_visible_ = value;
  // A showing widget becomes visible before its effect starts, while a hiding one stays visible
  // until its effect ends.
  if (value) TAbstractEffectWdiget::SetVisible(true);
  // When the named effect is missing or disabled, applying_ stays false and EffectStateChanged
  // applies the visibility at once.
  ApplyEffect(value ? kShowEffect : kHideEffect);
}

void TAppearanceEffectWdiget::EffectStateChanged(const std::string& name, bool running) {
  // This covers the case where the effect did not start or ended at once; the visibility is
  // applied immediately.
  if (IsShowOrHide(name) && !running) TAbstractEffectWdiget::SetVisible(pending_visible_);
}

void TAppearanceEffectWdiget::EffectFinished(const std::string& name) {
  // When a show or hide effect finishes, the requested visibility is applied.
  if (IsShowOrHide(name)) TAbstractEffectWdiget::SetVisible(pending_visible_);
}

void TAppearanceEffect::CopyTo(TNamedObject& target) const {
  TBehaviourWidget::CopyTo(target);
  auto* t = dynamic_cast<TAppearanceEffect*>(&target);
  if (!t) return;
  t->state_ = state_;
  t->duration_time_ = duration_time_;
  // Start parameters are cloned for the copy.
  t->start_params_ = CloneParamCollection(start_params_);
}

void TFunctionAppearanceEffect::CopyTo(TNamedObject& target) const {
  TAppearanceEffect::CopyTo(target);
  auto* t = dynamic_cast<TFunctionAppearanceEffect*>(&target);
  if (!t) return;
  t->surface_param_name_ = surface_param_name_;
}

void TAppearanceEffectCollection::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TAppearanceEffectCollection*>(&target);
  if (!t) return;
  t->state_ = state_;
}

void TAbstractEffectWdiget::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TAbstractEffectWdiget*>(&target);
  if (!t) return;
  // The effects list is cloned, so the copy does not share its effects with the original.
  t->effects_ = CloneOwned(effects_);
  t->current_effect_name_ = current_effect_name_;
  t->applying_ = applying_;
  t->effect_offset_x_ = effect_offset_x_;
  t->effect_offset_y_ = effect_offset_y_;
  t->enable_effects_ = enable_effects_;
  t->skip_process_mouse_ = skip_process_mouse_;
  t->effect_layer_changed_ = effect_layer_changed_;
}

void TAppearanceEffectWdiget::CopyTo(TNamedObject& target) const {
  TAbstractEffectWdiget::CopyTo(target);
  auto* t = dynamic_cast<TAppearanceEffectWdiget*>(&target);
  if (!t) return;
  t->pending_visible_ = pending_visible_;
}

}  // namespace zk
