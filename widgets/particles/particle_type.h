#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/params.h"
#include "core/persist_collections.h"
#include "engine/surface.h"
#include "engine/surface_collection.h"
#include "functions/cell_table.h"
#include "functions/function.h"
#include "functions/param_space.h"
#include "widgets/widget.h"
#include "widgets/widget_collection.h"

namespace zk {

class IParticleType;
class TParticleTypeCollection;

// One particle of a tree of typed particles. Its type is the one that made it; a particle of a
// type with nested types carries the list its nested types emit into, and owns it. Particles
// are freed through their type (IParticleType::FreeParticle).
struct TMultiParticle {
  TCellTable Cells;
  Ref<IParticleType> Type;
  bool HasSubParticles = false;
  std::vector<std::unique_ptr<TMultiParticle>> SubParticles;
};

// What a particle type sees of the system it belongs to.
class IParticleSystem : public virtual IWidget {
 public:
  // The system widget's own owner, which the types' image widgets are attached to.
  virtual IWidgetOwner* GetSystemOwner() = 0;
  // The root type's local images, which types without images of their own draw from.
  virtual Ref<ISurfaceCollection> GetSurfaces() = 0;
};

// The holder of a particle type: the system for the root type, the parent type otherwise.
class IParticleTypeOwner : public virtual IInterface {
 public:
  virtual IParticleSystem* GetParticleSystem() = 0;
  // What the type's function links its cells to: null for the root type, the parent type's
  // function otherwise.
  virtual IFunctionOwner* GetFunctionOwner() = 0;
};

class IParticleTypeCollection;

class IParticleType : public virtual INamedObject {
 public:
  // Owner is a borrowed back-link kept until DoneParticleType.
  virtual void InitParticleType(IParticleTypeOwner* owner) = 0;
  virtual void DoneParticleType() = 0;
  virtual void RefreshImages() = 0;
  virtual void AdvanceTime(int32_t dt) = 0;
  virtual Ref<IParamSpace> GetParamSpace() = 0;
  virtual bool GetUseLocalImages() = 0;
  virtual void SetUseLocalImages(bool value) = 0;
  virtual bool GetStaticImages() = 0;
  virtual void SetStaticImages(bool value) = 0;
  // The local images; null when the type draws from the root type's.
  virtual Ref<ISurfaceCollection> GetSurfaces() = 0;
  virtual Ref<IWidgetCollection> GetImageWidgets() = 0;
  virtual Ref<IFunction> GetFunction() = 0;
  // The area a particle and its sub-particles cover, relative to the system's drawing
  // position; (0, 0, 0, 0) for none.
  virtual TRect GetParticleRect(TMultiParticle* particle) = 0;
  virtual std::unique_ptr<TMultiParticle> CreateParticle() = 0;
  virtual std::unique_ptr<TMultiParticle> CreateParticleWithParams(IParamCollection* params) = 0;
  virtual void FreeParticle(std::unique_ptr<TMultiParticle>& particle) = 0;
  virtual bool IsParticleDead(TMultiParticle* particle) = 0;
  virtual void UpdateParticle(TMultiParticle* particle, int32_t dt) = 0;
  virtual void BeginDraw() = 0;
  virtual void EndDraw() = 0;
  virtual void DrawParticle(ISurface* target, int32_t x, int32_t y, TMultiParticle* particle) = 0;
  virtual void AddSubParticle(TMultiParticle* parent, IParamCollection* params) = 0;
  virtual void EmitParticles(TMultiParticle* parent, int32_t dt) = 0;
  // Every particle below Particle, at every depth.
  virtual int32_t CountParticles(TMultiParticle* particle) = 0;
};

class IParticleTypeCollection : public virtual ICollection {
 public:
  // By name or 0-based position; null when absent.
  virtual Ref<IParticleType> GetParticleType(const Variant& key) = 0;
  virtual void AddParticleType(const Ref<IParticleType>& type) = 0;
};

// One kind of particle of a multi particle system (element "particle_type"). Like the function
// particle system, its "function" scripts the particles with "Create" and "Update"; a particle
// of a type with nested types ("particle_types") is a parent that those types emit into while
// its life state (output 0) is exactly 0; one below 0 lives without emitting, one above 0 is
// removed once its last sub-particle is gone. The type's images come from its "widgets"
// ("use_local_images") or from the root type's.
//
// Stored form: "static_images", "use_local_images", "drawmode", "blendingmode",
// "transparentlevel", children "paramspace", "function", "particle_types", "widgets".
class TParticleType : public TPropertyObject,
                      public virtual IParticleType,
                      public virtual IParticleTypeOwner {
 public:
  void Init() override;
  ~TParticleType() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // --- IParticleType ---
  void InitParticleType(IParticleTypeOwner* owner) override;
  void DoneParticleType() override;
  void RefreshImages() override;
  void AdvanceTime(int32_t dt) override;
  Ref<IParamSpace> GetParamSpace() override { return layout_; }
  bool GetUseLocalImages() override { return use_local_images_; }
  void SetUseLocalImages(bool value) override { use_local_images_ = value; }
  bool GetStaticImages() override { return static_images_; }
  void SetStaticImages(bool value) override;
  Ref<ISurfaceCollection> GetSurfaces() override;
  Ref<IWidgetCollection> GetImageWidgets() override { return image_widgets_; }
  Ref<IFunction> GetFunction() override { return function_; }
  TRect GetParticleRect(TMultiParticle* particle) override;
  std::unique_ptr<TMultiParticle> CreateParticle() override;
  std::unique_ptr<TMultiParticle> CreateParticleWithParams(IParamCollection* params) override;
  void FreeParticle(std::unique_ptr<TMultiParticle>& particle) override;
  bool IsParticleDead(TMultiParticle* particle) override;
  void UpdateParticle(TMultiParticle* particle, int32_t dt) override;
  void BeginDraw() override;
  void EndDraw() override;
  void DrawParticle(ISurface* target, int32_t x, int32_t y, TMultiParticle* particle) override;
  void AddSubParticle(TMultiParticle* parent, IParamCollection* params) override;
  void EmitParticles(TMultiParticle* parent, int32_t dt) override;
  int32_t CountParticles(TMultiParticle* particle) override;

  // --- IParticleTypeOwner, for the nested types ---
  IParticleSystem* GetParticleSystem() override { return system_; }
  IFunctionOwner* GetFunctionOwner() override;

  Ref<IParticleTypeCollection> GetParticleTypes() const;
  void CopyTo(TNamedObject& target) const override;

 private:
  void BuildLocalImages();
  void ClearLocalImages();
  // Output 3 rounded, or -1 when the particle has fewer than four outputs.
  int32_t GetImageIndex(TMultiParticle* particle);
  Ref<ISurface> GetParticleImage(TMultiParticle* particle);
  bool HasNestedTypes() const;

  IParticleTypeOwner* owner_ = nullptr;  // borrowed; set from InitParticleType to DoneParticleType
  IParticleSystem* system_ = nullptr;    // borrowed, as the owner
  bool attached_ = false;                // from InitParticleType to DoneParticleType
  Ref<TParticleTypeCollection> nested_;
  bool use_local_images_ = false;
  bool static_images_ = false;
  Ref<TWidgetCollection> image_widgets_;
  Ref<ISurfaceCollection> local_images_;
  uint8_t draw_mode_ = 0;
  uint8_t blend_mode_ = bmNormal;
  uint8_t transparent_level_ = 0;
  Ref<IParamSpace> layout_;
  Ref<IFunction> function_;
  Ref<IFunction> create_function_;
  Ref<IFunction> update_function_;
};

// Element "particle_types": one "particle_type" per item, keyed by name.
class TParticleTypeCollection : public TStaticCreationPersistItemCollection,
                                public virtual IParticleTypeCollection {
 public:
  void Init() override;
  Ref<IParticleType> GetParticleType(const Variant& key) override;
  void AddParticleType(const Ref<IParticleType>& type) override;
  void AddItem(const Ref<IInterface>& item) override;
};

}  // namespace zk
