#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/surface.h"
#include "functions/cell_table.h"
#include "functions/function.h"
#include "functions/param_space.h"
#include "widgets/group_widget.h"

namespace zk {

// One particle of a function-scripted system: its own copy of the system's cell layout.
struct TFunctionParticle {
  TCellTable Cells;
};

// "function_particle_system": particles whose whole life is written in data. The element's
// "paramspace" is the cell layout every particle copies (see particles/particle_cells.h for
// the meaning of the rows); its "function" has the sub-functions "Create", whose outputs
// become a new particle's inputs and whose cell "count" is the emission rate per second, and
// "Update", which turns a particle's inputs into its outputs at every step. The children are
// not drawn: they are rendered into images that particles show by index (output 3).
//
// Stored form, after the group's: "width", "height", "init_creation_count" (a burst emitted at
// the next update whose clock is not negative), "delta_step" (ms: above 0 a fixed emission
// step, -1 no emission by rate, other values one emission step per update), "static_images"
// (images rendered once, or around each drawing), "drawmode" ("/copyrect/fillcolor"),
// "blendingmode"; children "paramspace" and "function".
//
// Properties: "count" (living particles) and "delta_step" are read; "delta_step",
// "init_creation_count", "static_images", "widget" (its image becomes the "surface") and
// "surface" (held in the function's cell "surface") are written, and every other property
// written is also offered to the function's cell of that name. Commands: 1 adds a particle
// (its cells of the parameters' names take their values), 2 removes every particle.
class TFunctionParticleSystem : public TGroupWidget {
 public:
  ~TFunctionParticleSystem() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;
  Variant GetProperty(const std::string& name) override;
  // Every failure is swallowed; what was set before it stays.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Executes the function, finds "Create" and "Update", builds static images and hides the
  // children.
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // Static images are rendered again.
  void Invalidate() override;
  // Burst, particle updates, emission by rate, removal of the dead, bounds.
  void DoUpdate(int32_t dt) override;
  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  // The union of the particles' image rectangles after the last update, in the owner's frame;
  // (-1, -1, -1, -1) moved by the rounded anchors when there is none.
  TRect GetRect() override { return bounds_; }
  // Every particle, oldest first; the children are not drawn.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  void OnCommand(int32_t code, IParamCollection* params) override;

  // The particle operations.
  virtual std::unique_ptr<TFunctionParticle> CreateParticle();
  virtual std::unique_ptr<TFunctionParticle> CreateParticleWithParams(IParamCollection* params);
  virtual void FreeParticle(std::unique_ptr<TFunctionParticle>& particle);
  virtual void DrawParticle(ISurface* target, int32_t x, int32_t y, TFunctionParticle& particle);
  virtual void UpdateParticle(TFunctionParticle* particle, int32_t dt);
  virtual void RemoveDeadParticles();
  virtual void EmitParticles(int32_t count);
  virtual void UpdateEmission(int32_t dt);
  virtual void BeginDraw();
  virtual void EndDraw();

  int GetParticleCount() const { return static_cast<int>(particles_.size()); }
  TFunctionParticle& GetParticle(int index) { return *particles_[static_cast<size_t>(index)]; }
  // The image at a 0-based index; null outside the list and for a child that gave none.
  Ref<ISurface> GetParticleImage(int32_t index) const;
  int GetImageCount() const { return static_cast<int>(images_.size()); }
  Ref<IParamSpace> GetLayout() const { return layout_; }
  Ref<IFunction> GetFunction() const { return function_; }
  int32_t GetInitCreationCount() const { return init_creation_count_; }
  bool GetStaticImages() const { return static_images_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // One image per child, in child order (built afresh).
  void BuildImages();
  void ReleaseImages();
  // Frees every particle, the newest first.
  void ClearParticles();

 private:
  void SetStaticImages(bool value);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t init_creation_count_ = 0;
  bool static_images_ = false;
  std::vector<Ref<ISurface>> images_;
  std::vector<std::unique_ptr<TFunctionParticle>> particles_;
  int32_t delta_step_ = 0;
  int32_t step_accumulator_ = 0;
  float emission_accumulator_ = 0.0f;
  Ref<IParamSpace> layout_;
  Ref<IFunction> function_;
  Ref<IFunction> create_function_;
  Ref<IFunction> update_function_;
  uint8_t draw_mode_ = 0;
  uint8_t blend_mode_ = bmNormal;
  TRect bounds_{-1, -1, -1, -1};
};

}  // namespace zk
