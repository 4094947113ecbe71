#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/particles/particle_type.h"
#include "widgets/visual_widget.h"

namespace zk {

// "multi_particle_system": a tree of typed particles below one root particle. The widget's own
// element is also the root type's ("static_images", "paramspace", "function", "particle_types",
// "widgets" ...); the root type always keeps local images, which the types without images of
// their own draw from. The root type's nested types emit into the root particle, theirs into
// those particles, and so on.
//
// Stored form, after the visual widget's: "width" and "height" (the rectangle reported before
// the first update), "delta_step" (ms: above 0 the tree advances in fixed steps, otherwise by
// each update's step), then the root type's attributes and children.
//
// Properties: "count" (every particle below the root) and "delta_step" are read;
// "delta_step", "static_images" and "surface" (held in the root function's cell "surface") are
// written, and every property written but "surface" is also offered to the root function's
// cell of that name. Commands: 1 adds a particle of the nested type named by the parameter
// "particle_type" (else the first), 2 restarts the tree from a new root particle.
class TMultiParticleSystem : public TVisualWidget,
                             public virtual IParticleSystem,
                             public virtual IParticleTypeOwner {
 public:
  ~TMultiParticleSystem() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Every failure is swallowed.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Attaches the root type and makes the root particle.
  void SetOwner(IWidgetOwner* owner) override;
  // Frees the tree and detaches the root type.
  void ClearOwner() override;
  // Static images are rendered again.
  void Invalidate() override;
  void DoUpdate(int32_t dt) override;
  // The root type's image widgets.
  Ref<IWidgetCollection> GetWidgets() override;
  double GetLeft() override { return bounds_.Left; }
  double GetTop() override { return bounds_.Top; }
  int32_t GetWidth() override { return bounds_.Width(); }
  int32_t GetHeight() override { return bounds_.Height(); }
  // The area of the tree after the last update, in the owner's frame.
  TRect GetRect() override { return bounds_; }
  // The whole tree, parents below their sub-particles.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  void OnCommand(int32_t code, IParamCollection* params) override;

  // --- IParticleSystem ---
  IWidgetOwner* GetSystemOwner() override { return owner_; }
  Ref<ISurfaceCollection> GetSurfaces() override;

  // --- IParticleTypeOwner ---
  IParticleSystem* GetParticleSystem() override { return this; }
  IFunctionOwner* GetFunctionOwner() override { return nullptr; }

  Ref<TParticleType> GetRootType() const { return root_type_; }
  TMultiParticle* GetRootParticle() const { return root_particle_.get(); }
  void CopyTo(TNamedObject& target) const override;

 private:
  void FreeRootParticle();

  std::unique_ptr<TMultiParticle> root_particle_;
  Ref<TParticleType> root_type_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  TRect bounds_;
  int32_t delta_step_ = 0;
  int32_t step_accumulator_ = 0;
};

}  // namespace zk
