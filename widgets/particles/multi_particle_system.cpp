/*
 * Runs a tree of typed particles under one root particle. The root TParticleType, made in Init,
 * carries the stored form, the function and the nested types. The root particle is made when the
 * widget gets an owner, and it is freed again through the type. DoUpdate advances the type's clock
 * and the tree, either in fixed steps or by each update's step, then calls BeginDraw. Draw closes
 * that with EndDraw, so an update must precede each drawing.
 */
#include "widgets/particles/multi_particle_system.h"

#include <utility>

#include "widgets/particles/particle_cells.h"

namespace zk {

TMultiParticleSystem::~TMultiParticleSystem() {
  // The particle is freed through the root type.
  FreeRootParticle();
}

void TMultiParticleSystem::Init() {
  TVisualWidget::Init();
  // Made once here; the other methods use root_type_ without a null check.
  root_type_ = Create<TParticleType>();
  width_ = height_ = delta_step_ = step_accumulator_ = 0;
  bounds_ = TRect{};
}

void TMultiParticleSystem::FreeRootParticle() {
  if (!root_particle_) return;
  if (root_type_) {
    root_type_->FreeParticle(root_particle_);
  } else {
    // Without a type the particle is simply destroyed.
    root_particle_.reset();
  }
}

void TMultiParticleSystem::LoadProperties(IHierStorage* node) {
  TVisualWidget::LoadProperties(node);
  width_ = ReadIntegerAttr(node, "width", 0);
  height_ = ReadIntegerAttr(node, "height", 0);
  delta_step_ = ReadIntegerAttr(node, "delta_step", 0);
  root_type_->LoadProperties(node);
  // Set after loading, so stored data cannot turn local images off for the root type.
  root_type_->SetUseLocalImages(true);
  // The rectangle reported before the first update: anchors (10, 20) with width 100 and height 50
  // give (10, 20, 110, 70).
  const int32_t left = RoundCoord(anchor_left_);
  const int32_t top = RoundCoord(anchor_top_);
  bounds_ =
      TRect{left, top, ClampCoord(int64_t{left} + width_), ClampCoord(int64_t{top} + height_)};
}

void TMultiParticleSystem::SaveProperties(IHierStorage* node) {
  TVisualWidget::SaveProperties(node);
  WriteIntegerAttr(node, "width", width_);
  WriteIntegerAttr(node, "height", height_);
  WriteIntegerAttr(node, "delta_step", delta_step_);
  root_type_->SaveProperties(node);
}

Variant TMultiParticleSystem::GetProperty(const std::string& name) {
  if (name == "delta_step") return Variant(delta_step_);
  // Before an owner is set there is no root particle, and null is passed.
  if (name == "count") return Variant(root_type_->CountParticles(root_particle_.get()));
  return TVisualWidget::GetProperty(name);
}

void TMultiParticleSystem::SetProperty(const std::string& name, const Variant& value) {
  // The visual widget sees the value first; the root function may additionally take it.
  TVisualWidget::SetProperty(name, value);
  try {
    // The function may be null; both helpers return at once on null.
    IFunction* function = root_type_->GetFunction().get();
    if (name == "surface") {
      // Surfaces are held as handles, so they are not offered as numbers.
      StoreFunctionSurface(function, value);
      return;
    }
    if (name == "delta_step") {
      delta_step_ = value.ToInt();
    } else if (name == "static_images") {
      root_type_->SetStaticImages(value.ToBool());
    }
    // "delta_step" and "static_images" reach the function's cells of those names too.
    OfferFunctionValue(function, name, value);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that does not convert changes nothing further.
  }
}

void TMultiParticleSystem::SetOwner(IWidgetOwner* owner) {
  TVisualWidget::SetOwner(owner);
  // A re-attach frees the old tree before the type is initialised again.
  FreeRootParticle();
  root_type_->InitParticleType(this);
  root_particle_ = root_type_->CreateParticle();
}

void TMultiParticleSystem::ClearOwner() {
  // The tree is freed while the type is still initialised, before DoneParticleType.
  FreeRootParticle();
  root_type_->DoneParticleType();
  TVisualWidget::ClearOwner();
}

void TMultiParticleSystem::Invalidate() {
  TVisualWidget::Invalidate();
  root_type_->RefreshImages();
}

Ref<IWidgetCollection> TMultiParticleSystem::GetWidgets() {
  return root_type_->GetImageWidgets();
}

Ref<ISurfaceCollection> TMultiParticleSystem::GetSurfaces() {
  return root_type_->GetSurfaces();
}

void TMultiParticleSystem::DoUpdate(int32_t dt) {
  TVisualWidget::DoUpdate(dt);
  bounds_ = TRect{0, 0, 0, 0};
  TMultiParticle* root = root_particle_.get();
  // The sub-particle counts before and after decide whether the geometry changed.
  const size_t before = root ? root->SubParticles.size() : 0;
  if (delta_step_ > 0) {
    step_accumulator_ = ClampCoord(int64_t{step_accumulator_} + dt);
    if (step_accumulator_ >= delta_step_) {
      // The clock is replayed in whole steps, the tree advancing at each.
      current_time_ = ClampCoord(int64_t{current_time_} - dt);
      while (step_accumulator_ >= delta_step_) {
        current_time_ = ClampCoord(int64_t{current_time_} + delta_step_);
        step_accumulator_ -= delta_step_;
        // A step whose replayed clock is still below one step leaves the tree unchanged.
        if (current_time_ >= delta_step_) {
          root_type_->AdvanceTime(delta_step_);
          root_type_->UpdateParticle(root, delta_step_);
        }
      }
    }
  } else {
    // When delta_step is 0 or negative, the tree follows each update's own step.
    root_type_->AdvanceTime(dt);
    root_type_->UpdateParticle(root, dt);
  }
  // This draw phase is ended by EndDraw in Draw.
  root_type_->BeginDraw();
  bounds_ = root_type_->GetParticleRect(root);
  const size_t after = root ? root->SubParticles.size() : 0;
  geometry_changed_ = after > 0 || before > 0;
  // The tree's area is moved into the owner's frame by the rounded anchors.
  bounds_ = MoveRect(bounds_, RoundCoord(anchor_left_), RoundCoord(anchor_top_));
}

void TMultiParticleSystem::Draw(ISurface* target, int32_t x, int32_t y) {
  root_type_->DrawParticle(target, x, y, root_particle_.get());
  root_type_->EndDraw();
}

void TMultiParticleSystem::OnCommand(int32_t code, IParamCollection* params) {
  TVisualWidget::OnCommand(code, params);
  if (code == 1) {
    // Before an owner is set, the root passed here is null.
    root_type_->AddSubParticle(root_particle_.get(), params);
  } else if (code == 2) {
    // Only an attached system has a tree to restart.
    if (!root_particle_) return;
    FreeRootParticle();
    root_particle_ = root_type_->CreateParticle();
    PrepareDraw(true, true);
  }
}

void TMultiParticleSystem::CopyTo(TNamedObject& target) const {
  TVisualWidget::CopyTo(target);
  auto* t = dynamic_cast<TMultiParticleSystem*>(&target);
  if (!t) return;
  // Settings and the root type are copied; the copy keeps its own particle tree.
  CopyInto(root_type_.get(), t->root_type_.get());
  t->width_ = width_;
  t->height_ = height_;
  t->bounds_ = bounds_;
  t->delta_step_ = delta_step_;
  t->step_accumulator_ = step_accumulator_;
}

}  // namespace zk
