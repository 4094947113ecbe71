#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/surface.h"
#include "widgets/group_widget.h"

namespace zk {

// A uniform integer in 0 .. n - 1 for n > 0, in n + 1 .. 0 for n < 0, and 0 (without a draw)
// for n = 0, from the process-wide generator.
int32_t RandomSigned(int32_t n);

// One particle: its place in pixels relative to the system's top-left corner.
struct TParticle {
  virtual ~TParticle() = default;
  double X = 0.0;
  double Y = 0.0;
};

// A particle of a stochastic system: born at a start point, it flies in a straight line at its
// speed, falls under its gravity and turns from its birth colour to the system's end colour.
struct TStochasticParticle : TParticle {
  int32_t StartX = 0;
  int32_t StartY = 0;
  int32_t Lifetime = 0;   // ms
  int32_t Age = 0;        // ms, 0 at birth
  int32_t Speed = 0;      // pixels per second
  int32_t Direction = 0;  // degrees, 90 is down
  uint32_t BirthColor = 0;
  uint32_t Color = 0;   // the colour it is drawn with
  int32_t Gravity = 0;  // pixels per second squared, positive downwards
};

// A group that emits short-lived particles, moves and retires them, and draws them. This base
// is the frame: the particle list (oldest first), the emission clock with its optional fixed
// step, the update and draw loops; a kind of system fills in the particle operations. The
// children are hidden when the system is attached; they are updated as usual.
//
// Loaded (never saved, the group's form is what is saved): "width", "height", "emission_x",
// "emission_y", "emission_radius", "emission_count" (particles per second), "delta_step" (ms;
// 0 emits every frame).
class TParticleSystem : public TGroupWidget {
 public:
  ~TParticleSystem() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  // The emission names and "count" (the number of living particles); others as for every
  // widget.
  Variant GetProperty(const std::string& name) override;
  // The emission names (integers; a value that does not convert is ignored); others as for
  // every widget.
  void SetProperty(const std::string& name, const Variant& value) override;
  // The group's attach, then every child is hidden.
  void SetOwner(IWidgetOwner* owner) override;
  // The group's step, then the particles age, the dead ones go and new ones are emitted.
  void DoUpdate(int32_t dt) override;
  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  // The area the particles covered after the last step (owner's frame); (-1, -1, -1, -1) when
  // there is none.
  TRect GetRect() override { return bounds_; }
  // Every particle in list order, between BeginDraw and EndDraw; the children are not drawn.
  void Draw(ISurface* target, int32_t x, int32_t y) override;

  // The operations a kind of system fills in; the base makes plain particles and does nothing
  // else. CreateParticle may answer null: no particle is added then.
  virtual std::unique_ptr<TParticle> CreateParticle();
  virtual void DrawParticle(ISurface* target, int32_t x, int32_t y, TParticle& particle);
  virtual void UpdateParticle(TParticle& particle, int32_t step);
  virtual void RemoveDeadParticles();
  virtual void EmitParticles(int32_t step);
  virtual void BeginDraw();
  virtual void EndDraw();

  int GetParticleCount() const { return static_cast<int>(particles_.size()); }
  TParticle& GetParticle(int index) { return *particles_[static_cast<size_t>(index)]; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Frees every particle, the newest first.
  void RemoveAllParticles();

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<std::unique_ptr<TParticle>> particles_;
  int32_t emission_x_ = 0;
  int32_t emission_y_ = 0;
  int32_t emission_radius_ = 0;
  int32_t emission_count_ = 0;
  int32_t step_ = 0;
  int32_t accumulator_ = 0;
  TRect bounds_{-1, -1, -1, -1};
};

// "stochastic_particle_system": particles are born at random in a disc of "emission_radius"
// around the emission point, fly in a random direction within "spread" degrees around
// "direction" at a random speed, fall under a random gravity, and turn from their birth colour
// to the end colour over a random lifetime. Each is drawn as the image of the first child,
// painted in the particle's colour.
//
// Loaded after the base's attributes (never saved): "blendingmode", "direction", "spread",
// "speed_min", "speed_max", "lifetime_min", "lifetime_max", "color_start" with "alfa_start",
// "color_end" with "alfa_end", "color_variation", "alfa_variation" (percent), "gravity_min",
// "gravity_max".
class TStochasticParticleSystem : public TParticleSystem {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  // Direction, spread, speeds, lifetimes and gravities as integers; others as for the base.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  // The base's step, then the bounds: the union of every particle's image rectangle.
  void DoUpdate(int32_t dt) override;

  std::unique_ptr<TParticle> CreateParticle() override;
  void DrawParticle(ISurface* target, int32_t x, int32_t y, TParticle& particle) override;
  void UpdateParticle(TParticle& particle, int32_t step) override;
  void RemoveDeadParticles() override;
  void EmitParticles(int32_t step) override;
  // Takes a fresh image of the first child, so an animated child shows its current frame.
  void BeginDraw() override;
  void EndDraw() override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  // The integer property of that name; null for other names.
  int32_t* FieldByName(const std::string& name);

  Ref<ISurface> particle_image_;  // held only while drawing
  uint8_t blend_mode_ = bmNormal;
  int32_t direction_ = 0;
  int32_t spread_ = 360;
  int32_t speed_min_ = 10;
  int32_t speed_max_ = 100;
  int32_t lifetime_min_ = 1000;
  int32_t lifetime_max_ = 5000;
  uint32_t color_start_ = 0xFFFFFFFFu;
  uint32_t color_end_ = 0xFF000000u;
  int32_t color_variation_ = 0;
  int32_t alpha_variation_ = 0;
  int32_t gravity_min_ = 0;
  int32_t gravity_max_ = 0;
};

}  // namespace zk
