/*
 * Stores and exposes the transition group's duration and its two surfaces, and drives the sequence
 * transition. On each step the sequence maps its clock onto a child index and switches which
 * single child is visible and running. Loading hides and pauses every child, so a child only shows
 * while the sequence has chosen it. ShowChild hands the current "surface1" and "surface2" to a
 * child only when that child becomes current, so surfaces set while a child is already shown do
 * not reach it.
 */
#include "widgets/effects/transition_effect.h"

#include "core/log.h"

namespace zk {

// --- TTransitionEffectWdiget ---

void TTransitionEffectWdiget::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  // When the attribute is absent the duration is 0, and a sequence with duration 0 never shows a
  // child.
  duration_time_ = ReadIntegerAttr(node, "durationtime", 0);
  // This runs after the group has loaded its children, so it reaches every loaded child.
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) {
      child->SetVisible(false);
      child->SetPaused(true);
    }
  }
}

void TTransitionEffectWdiget::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  WriteIntegerAttr(node, "durationtime", duration_time_);
}

void TTransitionEffectWdiget::ReleaseReferences() {
  // The surfaces are dropped before the group releases its children and its own references.
  surface1_.reset();
  surface2_.reset();
  TVisualGroupWidget::ReleaseReferences();
}

Variant TTransitionEffectWdiget::GetProperty(const std::string& name) {
  if (name == "durationtime") return Variant(duration_time_);
  if (name == "surface1") return Variant(Ref<IInterface>(surface1_));
  if (name == "surface2") return Variant(Ref<IInterface>(surface2_));
  return TVisualGroupWidget::GetProperty(name);
}

void TTransitionEffectWdiget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "durationtime") {
      duration_time_ = value.ToInt();
    } else if (name == "surface1") {
      // Query gives an empty reference for a value that holds no surface, so such a value clears
      // the surface.
      surface1_ = Query<ISurface>(value.ToInterface());
    } else if (name == "surface2") {
      surface2_ = Query<ISurface>(value.ToInterface());
    } else {
      TVisualGroupWidget::SetProperty(name, value);
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value of the wrong kind leaves the property as it was.
  }
}

// --- TSequienceTransitionEffectWdiget ---

void TSequienceTransitionEffectWdiget::Init() {
  TTransitionEffectWdiget::Init();
  // -1 means that no child has been shown yet, so the first index chosen always differs from it.
  current_index_ = -1;
}

void TSequienceTransitionEffectWdiget::DoUpdate(int32_t dt) {
  TTransitionEffectWdiget::DoUpdate(dt);
  const int32_t count = children_->GetCount();
  // Without children there is nothing to show, and a duration of 0 or less would divide by zero
  // below.
  if (count < 1 || duration_time_ <= 0) return;
  // With 4 children and a duration of 1000, time 300 gives 1.2, which rounds to child 1. Time 375
  // gives 1.5, which rounds to 2. Time 1000 gives 4, which is past the last child.
  ShowChild(RoundCoord(static_cast<double>(count) * current_time_ / duration_time_));
}

void TSequienceTransitionEffectWdiget::ShowChild(int32_t index) {
  bool cycle = false;
  try {
    // "cycle" is read again on every call, so changing the property takes effect on the next step.
    const Variant value = GetProperty("cycle");
    cycle = !value.IsEmptyOrNull() && value.ToString() == "yes";
  } catch (const std::exception& e) {
    LogIgnoredFailure("reading \"cycle\" of " + DescribeObject(*this), e);
    // A value that is no text does not select cycling.
  }
  const int32_t count = children_->GetCount();
  // With cycling, 4 children and index 4 wraps to 0. Without cycling, an index past the end finds
  // no child, so the old child is hidden and nothing replaces it.
  if (cycle && count > 0) index %= count;
  // An unchanged index returns at once, so a child is not handed its surfaces or woken again on
  // every step.
  if (index == current_index_) return;
  if (Ref<IWidget> old = children_->GetWidgetByIndex(current_index_)) {
    old->SetVisible(false);
    old->SetPaused(true);
  }
  current_index_ = index;
  if (Ref<IWidget> child = children_->GetWidgetByIndex(index)) {
    // The surfaces are set before the child is shown and unpaused, so its first drawn frame
    // already has them.
    child->SetProperty("surface1", Variant(Ref<IInterface>(surface1_)));
    child->SetProperty("surface2", Variant(Ref<IInterface>(surface2_)));
    child->SetVisible(true);
    child->SetPaused(false);
  }
}

void TTransitionEffectWdiget::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  // A target of another class keeps only what the group copy gave it.
  auto* t = dynamic_cast<TTransitionEffectWdiget*>(&target);
  if (!t) return;
  t->duration_time_ = duration_time_;
}

void TSequienceTransitionEffectWdiget::CopyTo(TNamedObject& target) const {
  TTransitionEffectWdiget::CopyTo(target);
  auto* t = dynamic_cast<TSequienceTransitionEffectWdiget*>(&target);
  if (!t) return;
  // The clone continues from the same child. The children themselves come with the group's copy.
  t->current_index_ = current_index_;
}

}  // namespace zk
