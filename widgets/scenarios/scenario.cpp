/*
 * Implements three scenarios that run on the group's clock (current_time_ and time_to_live_). The
 * test scenario spawns factory-built widgets once per play. The transparent scenario interpolates
 * a linked widget's transparency level on each update; past the time to live, or on detach, it
 * restores the level saved at linking, optionally hides the widget and drops the link. The move
 * scenario adds a linear position interpolation and sets the end point before that restore runs.
 * Each CopyTo copies its own settings after its parent's, so a target of the same class receives
 * the whole chain.
 */
#include "widgets/scenarios/scenario.h"

#include <algorithm>

#include "core/params.h"
#include "core/random.h"

namespace zk {

// --- TTestScenario ---

void TTestScenario::DoUpdate(int32_t dt) {
  TScenario::DoUpdate(dt);
  // Spawning happens only once the clock is positive. Pausing and zeroing the clock below stop
  // later updates from spawning again until the scenario is played again.
  if (current_time_ <= 0) return;
  SetPaused(true);
  current_time_ = 0;
  IWindow* window = owner_ ? owner_->GetWindow() : nullptr;
  Ref<IWidgetCollection> target = window ? window->GetWidgets() : nullptr;
  for (int i = 0; i < 100; ++i) {
    // The counter advances even when nothing is built below, so names keep counting across skipped
    // rounds and later plays.
    ++counter_;
    // RandomInt(640) and RandomInt(480) give 0 to 639 and 0 to 479.
    const int32_t x = RandomInt(640);
    const int32_t y = RandomInt(480);
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("name", Variant("butterfly" + std::to_string(counter_)));
    params->SetValue("left", Variant(std::to_string(x)));
    params->SetValue("top", Variant(std::to_string(y)));
    // Without an owner inside a screen there is nothing to build into.
    if (!owner_ || !target) continue;
    if (Ref<IWidget> widget = owner_->CreateWidgetFromFactory("Butterfly", params.get())) {
      target->AddWidget(widget);
    }
  }
}

// --- TTransparentScenario ---

void TTransparentScenario::Init() {
  TScenario::Init();
  start_trans_level_ = 255;
  end_trans_level_ = 255;
  saved_trans_level_ = 255;
  make_invisible_ = false;
}

void TTransparentScenario::LoadProperties(IHierStorage* node) {
  TScenario::LoadProperties(node);
  // Only the low byte of the stored integer is kept: 300 & 0xFF gives 44, and -1 gives 255. The
  // current fields serve as defaults, so Init's 255 applies when an attribute is missing.
  start_trans_level_ =
      static_cast<uint8_t>(ReadIntegerAttr(node, "start_trans_level", start_trans_level_) & 0xFF);
  end_trans_level_ =
      static_cast<uint8_t>(ReadIntegerAttr(node, "end_trans_level", end_trans_level_) & 0xFF);
  make_invisible_ = ReadBoolAttr(node, "makeinvisible", make_invisible_);
}

void TTransparentScenario::SaveProperties(IHierStorage* node) {
  TScenario::SaveProperties(node);
  WriteIntegerAttr(node, "start_trans_level", start_trans_level_);
  WriteIntegerAttr(node, "end_trans_level", end_trans_level_);
  WriteBoolAttr(node, "makeinvisible", make_invisible_);
}

Variant TTransparentScenario::GetProperty(const std::string& name) {
  if (name == "widget") return Variant(Ref<IInterface>(target_));
  return TScenario::GetProperty(name);
}

void TTransparentScenario::SetProperty(const std::string& name, const Variant& value) {
  if (name != "widget") return TScenario::SetProperty(name, value);
  try {
    if (target_) {
      // The old link is moved out first, so target_ is already empty while the old widget detaches
      // and if a line below throws.
      Ref<IWidget> old = std::move(target_);
      old->ClearOwner();
    }
    target_ = Query<IWidget>(value.ToInterface());
    if (!target_) return;
    // The widget's own level is saved before it is changed, so ApplyFinalState can give it back.
    saved_trans_level_ = target_->GetTransparentLevel();
    // Without a time to live there is no fraction of the fade: the level stays as it is.
    if (time_to_live_ == 0) return;
    // The clock may lie outside 0..T here, so the level is clamped: start 255, end 0, T 1000 and
    // clock 2000 give 255 - 510 = -255, which is set as 0.
    const int64_t level = std::clamp<int64_t>(LevelAt(current_time_), 0, 255);
    target_->SetTransparentLevel(static_cast<uint8_t>(level));
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that holds no interface ends the linking where it happened.
  }
}

int64_t TTransparentScenario::LevelAt(int32_t t) const {
  // The product is formed in 64 bits and divided last, truncating toward zero: start 255, end 0, T
  // 1000 and t 250 give 255 + (-63750 / 1000) = 255 - 63 = 192.
  return start_trans_level_ +
         int64_t{t} * (int64_t{end_trans_level_} - start_trans_level_) / time_to_live_;
}

void TTransparentScenario::ClearOwner() {
  ApplyFinalState();
  TScenario::ClearOwner();
}

void TTransparentScenario::DoUpdate(int32_t dt) {
  TScenario::DoUpdate(dt);
  const int32_t t = current_time_;
  const int32_t life = time_to_live_;
  // Strictly between 0 and T the result stays between the two levels, so no clamp is needed and T
  // cannot be 0. At t == T nothing happens; the end comes at the first update with t > T.
  if (0 < t && t < life && target_) {
    target_->SetProperty("transparentlevel", Variant(static_cast<int32_t>(LevelAt(t))));
  }
  if (t > life) {
    // The final state runs before SetDead, and because it drops the link, a later ClearOwner does
    // not apply it again.
    ApplyFinalState();
    SetDead(true);
  }
}

void TTransparentScenario::ApplyFinalState() {
  if (!target_) return;
  Ref<IWidget> target = std::move(target_);
  target->SetTransparentLevel(saved_trans_level_);
  if (make_invisible_) target->SetVisible(false);
}

// --- TMoveScenario ---

void TMoveScenario::LoadProperties(IHierStorage* node) {
  TTransparentScenario::LoadProperties(node);
  // Missing position attributes default to 0, not to the current fields.
  start_pos_x_ = ReadIntegerAttr(node, "startposx", 0);
  start_pos_y_ = ReadIntegerAttr(node, "startposy", 0);
  end_pos_x_ = ReadIntegerAttr(node, "endposx", 0);
  end_pos_y_ = ReadIntegerAttr(node, "endposy", 0);
}

void TMoveScenario::SaveProperties(IHierStorage* node) {
  TTransparentScenario::SaveProperties(node);
  WriteIntegerAttr(node, "startposx", start_pos_x_);
  WriteIntegerAttr(node, "startposy", start_pos_y_);
  WriteIntegerAttr(node, "endposx", end_pos_x_);
  WriteIntegerAttr(node, "endposy", end_pos_y_);
}

void TMoveScenario::DoUpdate(int32_t dt) {
  TTransparentScenario::DoUpdate(dt);
  // This runs after the base step. When that step has finished the scenario, the clock is past T
  // and this test is false.
  if (0 < current_time_ && current_time_ < time_to_live_) UpdatePosition();
}

void TMoveScenario::UpdatePosition() {
  if (!target_ || time_to_live_ == 0) return;
  const int64_t t = current_time_;
  const double life = time_to_live_;
  // The difference is multiplied in 64 bits and divided as a double, so fractions are kept: start
  // 0, end 100, T 1000 and clock 250 give 25000 / 1000.0 = 25.0.
  target_->SetProperty(
      "anchor_left",
      Variant(start_pos_x_ + static_cast<double>(t * (int64_t{end_pos_x_} - start_pos_x_)) / life));
  target_->SetProperty(
      "anchor_top",
      Variant(start_pos_y_ + static_cast<double>(t * (int64_t{end_pos_y_} - start_pos_y_)) / life));
}

void TMoveScenario::ApplyFinalState() {
  // The end point must be set before the base call, because that call drops target_; in the other
  // order the widget would keep its last interpolated position.
  if (target_) {
    target_->SetProperty("anchor_left", Variant(static_cast<double>(end_pos_x_)));
    target_->SetProperty("anchor_top", Variant(static_cast<double>(end_pos_y_)));
  }
  TTransparentScenario::ApplyFinalState();
}

void TTestScenario::CopyTo(TNamedObject& target) const {
  TScenario::CopyTo(target);
  // A target that is not a test scenario receives only the group's part.
  auto* t = dynamic_cast<TTestScenario*>(&target);
  if (!t) return;
  t->counter_ = counter_;
}

void TTransparentScenario::CopyTo(TNamedObject& target) const {
  TScenario::CopyTo(target);
  // The linked widget is not copied; only its saved level is.
  auto* t = dynamic_cast<TTransparentScenario*>(&target);
  if (!t) return;
  t->start_trans_level_ = start_trans_level_;
  t->end_trans_level_ = end_trans_level_;
  t->saved_trans_level_ = saved_trans_level_;
  t->make_invisible_ = make_invisible_;
}

void TMoveScenario::CopyTo(TNamedObject& target) const {
  TTransparentScenario::CopyTo(target);
  auto* t = dynamic_cast<TMoveScenario*>(&target);
  if (!t) return;
  t->start_pos_x_ = start_pos_x_;
  t->start_pos_y_ = start_pos_y_;
  t->end_pos_x_ = end_pos_x_;
  t->end_pos_y_ = end_pos_y_;
}

}  // namespace zk
