/*
 * Implements the base particle system and the stochastic system built on it. The base keeps the
 * owned particles in creation order and hides its children when it gets an owner. Its DoUpdate
 * updates every particle, removes the dead ones, then emits, either once with the update's step or
 * replayed in fixed steps of "delta_step". Draw wraps the per-particle drawing in BeginDraw and
 * EndDraw. The base's particle hooks do nothing; the stochastic system starts particles within the
 * emission radius, moves them by speed, direction and gravity as they age, and fades each from its
 * birth colour to the end colour over its lifetime. Its first child's image is taken at BeginDraw
 * and dropped at EndDraw.
 */
#include "widgets/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/random.h"
#include "widgets/image_widget.h"

namespace zk {

// With a non-negative n, RandomInt decides. A negative n scales a random 32-bit value by -n and
// keeps the high 32 bits, giving 0 down to n + 1; n = -10 yields 0 .. -9. The 64-bit negation also
// covers INT32_MIN.
int32_t RandomSigned(int32_t n) {
  if (n >= 0) return RandomInt(n);
  const uint64_t span = static_cast<uint64_t>(-int64_t{n});
  return static_cast<int32_t>(-static_cast<int64_t>((uint64_t{RandomUInt32()} * span) >> 32));
}

namespace {

// Nearest integer, an exact half to the even neighbour; stops at the ends of the 64-bit range
// and NaN gives 0, so products of data values never overflow.
int64_t RoundWide(double value) {
  if (std::isnan(value)) return 0;
  // The limit keeps the conversion to int64_t within range.
  constexpr double kLimit = 9.0e18;
  if (value >= kLimit) return static_cast<int64_t>(kLimit);
  if (value <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::nearbyint(value));
}

constexpr double kDegree = std::numbers::pi / 180.0;

uint32_t Channel(uint32_t color, int shift) {
  return (color >> shift) & 0xFFu;
}

// Color with the channel at Shift replaced by the low 8 bits of Value.
uint32_t WithChannel(uint32_t color, int shift, int64_t value) {
  // For example, color 0xFF112233, shift 8 and value 300 (0x12C) give 0xFF112C33.
  return (color & ~(0xFFu << shift)) | ((static_cast<uint32_t>(value) & 0xFFu) << shift);
}

uint32_t WithAlpha(uint32_t color, int32_t alpha) {
  return WithChannel(color, 24, alpha);
}

}  // namespace

// --- TParticleSystem ---

TParticleSystem::~TParticleSystem() {
  RemoveAllParticles();
}

void TParticleSystem::Init() {
  TGroupWidget::Init();
  // Re-initialising also drops every particle.
  RemoveAllParticles();
  width_ = height_ = 0;
  emission_x_ = emission_y_ = emission_radius_ = emission_count_ = 0;
  step_ = accumulator_ = 0;
  // (-1, -1, -1, -1) marks a system with no particle area.
  bounds_ = TRect{-1, -1, -1, -1};
}

void TParticleSystem::LoadProperties(IHierStorage* node) {
  TGroupWidget::LoadProperties(node);
  width_ = ReadIntegerAttr(node, "width", 0);
  height_ = ReadIntegerAttr(node, "height", 0);
  emission_x_ = ReadIntegerAttr(node, "emission_x", 0);
  emission_y_ = ReadIntegerAttr(node, "emission_y", 0);
  emission_radius_ = ReadIntegerAttr(node, "emission_radius", 0);
  emission_count_ = ReadIntegerAttr(node, "emission_count", 0);
  step_ = ReadIntegerAttr(node, "delta_step", 0);
}

namespace {

int32_t* EmissionField(const std::string& name, int32_t& x, int32_t& y, int32_t& radius,
                       int32_t& count, int32_t& step) {
  // GetProperty and SetProperty share this table; note that "delta_step" maps to step_.
  return name == "emission_x"        ? &x
         : name == "emission_y"      ? &y
         : name == "emission_radius" ? &radius
         : name == "emission_count"  ? &count
         : name == "delta_step"      ? &step
                                     : nullptr;
}

}  // namespace

Variant TParticleSystem::GetProperty(const std::string& name) {
  if (int32_t* field =
          EmissionField(name, emission_x_, emission_y_, emission_radius_, emission_count_, step_)) {
    return Variant(*field);
  }
  if (name == "count") return Variant(static_cast<int32_t>(particles_.size()));
  return TGroupWidget::GetProperty(name);
}

void TParticleSystem::SetProperty(const std::string& name, const Variant& value) {
  int32_t* field =
      EmissionField(name, emission_x_, emission_y_, emission_radius_, emission_count_, step_);
  // Names outside the table go to the group widget.
  if (!field) return TGroupWidget::SetProperty(name, value);
  try {
    *field = value.ToInt();
  } catch (...) {
    // The value stays.
  }
}

void TParticleSystem::SetOwner(IWidgetOwner* owner) {
  TGroupWidget::SetOwner(owner);
  // The children only supply images, so they are never drawn as widgets themselves.
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->SetVisible(false);
  }
}

void TParticleSystem::DoUpdate(int32_t dt) {
  TGroupWidget::DoUpdate(dt);
  const size_t before = particles_.size();
  // Every particle ages before removal, so one that outlives its lifetime during this update is
  // removed in the same update; particles emitted below are first updated on the next call.
  for (const std::unique_ptr<TParticle>& particle : particles_) UpdateParticle(*particle, dt);
  RemoveDeadParticles();
  // With step_ at 0 or below, each update emits once for its own dt.
  if (step_ <= 0) {
    EmitParticles(dt);
  } else {
    accumulator_ = ClampCoord(int64_t{accumulator_} + dt);
    if (accumulator_ >= step_) {
      // The clock is replayed in whole steps, each emitting at its own time.
      current_time_ = ClampCoord(int64_t{current_time_} - dt);
      while (accumulator_ >= step_) {
        current_time_ = ClampCoord(int64_t{current_time_} + step_);
        accumulator_ -= step_;
        EmitParticles(step_);
      }
    }
  }
  // The base reports no area; the stochastic DoUpdate replaces this when it has particles and an
  // image child.
  bounds_ = TRect{-1, -1, -1, -1};
  geometry_changed_ = !particles_.empty() || before > 0;
}

void TParticleSystem::Draw(ISurface* target, int32_t x, int32_t y) {
  BeginDraw();
  // New particles are appended, so the oldest are drawn first and the newest end on top.
  for (const std::unique_ptr<TParticle>& particle : particles_) {
    DrawParticle(target, x, y, *particle);
  }
  EndDraw();
}

std::unique_ptr<TParticle> TParticleSystem::CreateParticle() {
  return std::make_unique<TParticle>();
}

// The base hooks do nothing, so the base system never creates, moves or shows a particle.
void TParticleSystem::DrawParticle(ISurface*, int32_t, int32_t, TParticle&) {}
void TParticleSystem::UpdateParticle(TParticle&, int32_t) {}
void TParticleSystem::RemoveDeadParticles() {}
void TParticleSystem::EmitParticles(int32_t) {}
void TParticleSystem::BeginDraw() {}
void TParticleSystem::EndDraw() {}

void TParticleSystem::RemoveAllParticles() {
  while (!particles_.empty()) particles_.pop_back();
}

// --- TStochasticParticleSystem ---

void TStochasticParticleSystem::Init() {
  TParticleSystem::Init();
  particle_image_.reset();
  blend_mode_ = bmNormal;
  direction_ = 0;
  // A spread of 360 lets particles leave in every direction.
  spread_ = 360;
  speed_min_ = 10;
  speed_max_ = 100;
  lifetime_min_ = 1000;
  lifetime_max_ = 5000;
  color_start_ = 0xFFFFFFFFu;
  color_end_ = 0xFF000000u;
  color_variation_ = alpha_variation_ = 0;
  gravity_min_ = gravity_max_ = 0;
}

void TStochasticParticleSystem::LoadProperties(IHierStorage* node) {
  TParticleSystem::LoadProperties(node);
  blend_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "blendingmode", kBlendModeNames, bmNormal));
  direction_ = ReadIntegerAttr(node, "direction", 0);
  spread_ = ReadIntegerAttr(node, "spread", 360);
  speed_min_ = ReadIntegerAttr(node, "speed_min", 10);
  speed_max_ = ReadIntegerAttr(node, "speed_max", 100);
  lifetime_min_ = ReadIntegerAttr(node, "lifetime_min", 1000);
  lifetime_max_ = ReadIntegerAttr(node, "lifetime_max", 5000);
  // The alpha comes from "alfa_start", not from the colour: WithAlpha keeps the low 8 bits, so 300
  // becomes 44.
  color_start_ = WithAlpha(ReadColorAttr(node, "color_start", 0xFFFFFFFFu),
                           ReadIntegerAttr(node, "alfa_start", 255));
  color_end_ = WithAlpha(ReadColorAttr(node, "color_end", 0xFF000000u),
                         ReadIntegerAttr(node, "alfa_end", 255));
  color_variation_ = ReadIntegerAttr(node, "color_variation", 0);
  alpha_variation_ = ReadIntegerAttr(node, "alfa_variation", 0);
  gravity_min_ = ReadIntegerAttr(node, "gravity_min", 0);
  gravity_max_ = ReadIntegerAttr(node, "gravity_max", 0);
}

// The fields readable and writable as properties; any other name returns null and goes to the
// base.
int32_t* TStochasticParticleSystem::FieldByName(const std::string& name) {
  const std::pair<const char*, int32_t*> fields[] = {
      {"direction", &direction_},       {"spread", &spread_},
      {"speed_min", &speed_min_},       {"speed_max", &speed_max_},
      {"lifetime_min", &lifetime_min_}, {"lifetime_max", &lifetime_max_},
      {"gravity_min", &gravity_min_},   {"gravity_max", &gravity_max_}};
  for (const auto& [field_name, field] : fields) {
    if (name == field_name) return field;
  }
  return nullptr;
}

Variant TStochasticParticleSystem::GetProperty(const std::string& name) {
  if (int32_t* field = FieldByName(name)) return Variant(*field);
  return TParticleSystem::GetProperty(name);
}

void TStochasticParticleSystem::SetProperty(const std::string& name, const Variant& value) {
  int32_t* field = FieldByName(name);
  if (!field) return TParticleSystem::SetProperty(name, value);
  try {
    *field = value.ToInt();
  } catch (...) {
    // The value stays.
  }
}

void TStochasticParticleSystem::DoUpdate(int32_t dt) {
  TParticleSystem::DoUpdate(dt);
  // The first child's size is the extent of each particle's image.
  Ref<IWidget> image_child = children_->GetWidgetByIndex(0);
  // When this returns, the base's (-1, -1, -1, -1) stays.
  if (particles_.empty() || !image_child) return;
  const int64_t w = image_child->GetWidth();
  const int64_t h = image_child->GetHeight();
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (const std::unique_ptr<TParticle>& particle : particles_) {
    const int64_t x = RoundCoord(particle->X);
    const int64_t y = RoundCoord(particle->Y);
    if (first) {
      // Each particle covers (x, y) to (x + w, y + h), with its image's top-left corner at its
      // position, as DrawParticle draws it.
      left = x, top = y, right = x + w, bottom = y + h;
      first = false;
    } else {
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + w);
      bottom = std::max(bottom, y + h);
    }
  }
  // The rectangle is moved into the owner's frame by the rounded anchors.
  const int64_t ax = RoundCoord(anchor_left_);
  const int64_t ay = RoundCoord(anchor_top_);
  bounds_ = TRect{ClampCoord(left + ax), ClampCoord(top + ay), ClampCoord(right + ax),
                  ClampCoord(bottom + ay)};
}

std::unique_ptr<TParticle> TStochasticParticleSystem::CreateParticle() {
  auto p = std::make_unique<TStochasticParticle>();
  // A whole-degree angle from RandomSigned(360).
  const double a = RandomSigned(360) * kDegree;
  const int32_t r = RandomSigned(emission_radius_);
  // Polar to offset: r = 10 at 90 degrees gives (0, 10) after rounding.
  p->StartX = ClampCoord(emission_x_ + RoundWide(r * std::cos(a)));
  p->StartY = ClampCoord(emission_y_ + RoundWide(r * std::sin(a)));
  p->X = p->StartX;
  p->Y = p->StartY;
  p->Age = 0;
  p->Lifetime = ClampCoord(
      lifetime_min_ + int64_t{RandomSigned(ClampCoord(int64_t{lifetime_max_} - lifetime_min_))});
  p->Speed =
      ClampCoord(speed_min_ + int64_t{RandomSigned(ClampCoord(int64_t{speed_max_} - speed_min_))});
  p->Direction = ClampCoord(direction_ + int64_t{RandomSigned(spread_)} - spread_ / 2);
  const int64_t gravity_span = std::abs(int64_t{gravity_max_} - gravity_min_);
  // The smaller of the two bounds plus a random part of their absolute difference, so min and max
  // may be given in either order.
  p->Gravity = ClampCoord(std::min(gravity_min_, gravity_max_) +
                          int64_t{RandomSigned(ClampCoord(gravity_span))});
  uint32_t color = color_start_;
  // cv is the fraction of the way toward the end colour for red, green and blue; the alpha gets
  // its own fraction below.
  const double cv = RandomSigned(color_variation_) / 100.0;
  for (int shift : {16, 8, 0}) {
    const int64_t start = Channel(color_start_, shift);
    const int64_t end = Channel(color_end_, shift);
    color = WithChannel(color, shift, start + RoundWide(static_cast<double>(end - start) * cv));
  }
  const double av = RandomSigned(alpha_variation_) / 100.0;
  const int64_t start_alpha = Channel(color_start_, 24);
  const int64_t end_alpha = Channel(color_end_, 24);
  color = WithChannel(color, 24,
                      start_alpha + RoundWide(static_cast<double>(end_alpha - start_alpha) * av));
  p->BirthColor = color;
  p->Color = color;
  return p;
}

void TStochasticParticleSystem::UpdateParticle(TParticle& particle, int32_t step) {
  // Particles of any other type are left unchanged.
  auto* p = dynamic_cast<TStochasticParticle*>(&particle);
  if (!p) return;
  p->Age = ClampCoord(int64_t{p->Age} + step);
  const double age = p->Age;
  const double dir = p->Direction * kDegree;
  // Speed is in pixels per second over an age in ms: speed 100 at direction 0 and age 500 moves X
  // by 50.
  p->X = static_cast<double>(
      ClampCoord(p->StartX + RoundWide(p->Speed * std::cos(dir) * age / 1000.0)));
  // Gravity adds Gravity * t² / 2 with t in seconds: 1000 at age 1000 adds 500 to Y.
  p->Y = static_cast<double>(ClampCoord(p->StartY +
                                        RoundWide(p->Speed * std::sin(dir) * age / 1000.0) +
                                        RoundWide(p->Gravity * age * age / 2000000.0)));
  // A particle without a lifetime has no colour step: it shows the end colour.
  if (p->Lifetime == 0) {
    p->Color = color_end_;
    return;
  }
  uint32_t color = 0;
  // Every channel moves linearly from birth to end: birth alpha 255, end 0, lifetime 1000 and age
  // 250 give 255 + round(-63.75) = 191.
  for (int shift : {24, 16, 8, 0}) {
    const int64_t birth = Channel(p->BirthColor, shift);
    const int64_t end = Channel(color_end_, shift);
    color = WithChannel(color, shift,
                        birth + RoundWide(age * static_cast<double>(end - birth) / p->Lifetime));
  }
  p->Color = color;
}

void TStochasticParticleSystem::RemoveDeadParticles() {
  std::erase_if(particles_, [](const std::unique_ptr<TParticle>& particle) {
    const auto* p = dynamic_cast<const TStochasticParticle*>(particle.get());
    // A particle dies only when its age exceeds its lifetime, so at equal values it survives one
    // more update.
    return p && p->Lifetime < p->Age;
  });
}

void TStochasticParticleSystem::EmitParticles(int32_t step) {
  // emission_count is a rate per second: a 40 ms step at 100 per second gives round(4.0) = 4 new
  // particles.
  const int64_t n = RoundWide(static_cast<double>(int64_t{step} * emission_count_) / 1000.0);
  for (int64_t i = 0; i < n; ++i) {
    // A kind of system may find no place for a particle.
    if (std::unique_ptr<TParticle> particle = CreateParticle()) {
      particles_.push_back(std::move(particle));
    }
  }
}

void TStochasticParticleSystem::BeginDraw() {
  // The image is taken once per drawing and kept until EndDraw.
  if (particle_image_) return;
  if (Ref<IWidget> image_child = children_->GetWidgetByIndex(0)) {
    particle_image_ = image_child->GetImage();
  }
}

void TStochasticParticleSystem::DrawParticle(ISurface* target, int32_t x, int32_t y,
                                             TParticle& particle) {
  if (!target || !particle_image_) return;
  const auto* p = dynamic_cast<const TStochasticParticle*>(&particle);
  if (!p) return;
  const int32_t w = particle_image_->GetWidth();
  const int32_t h = particle_image_->GetHeight();
  // The image's top-left corner goes to the particle's position plus the drawing offset.
  const int64_t left = int64_t{x} + RoundCoord(p->X);
  const int64_t top = int64_t{y} + RoundCoord(p->Y);
  // The image serves as a mask filled with the particle's colour at the widget's transparency
  // level.
  target->FillColor(
      p->Color, particle_image_.get(), TRect{0, 0, w, h},
      TRect{ClampCoord(left), ClampCoord(top), ClampCoord(left + w), ClampCoord(top + h)},
      transparent_level_, blend_mode_);
}

void TStochasticParticleSystem::EndDraw() {
  // Dropping the image lets the next drawing pick up a changed child image.
  particle_image_.reset();
}

// Settings, the step accumulator and the bounds are copied, but no particle.
void TParticleSystem::CopyTo(TNamedObject& target) const {
  TGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TParticleSystem*>(&target);
  if (!t) return;
  t->width_ = width_;
  t->height_ = height_;
  t->emission_x_ = emission_x_;
  t->emission_y_ = emission_y_;
  t->emission_radius_ = emission_radius_;
  t->emission_count_ = emission_count_;
  t->step_ = step_;
  t->accumulator_ = accumulator_;
  t->bounds_ = bounds_;
}

void TStochasticParticleSystem::CopyTo(TNamedObject& target) const {
  TParticleSystem::CopyTo(target);
  auto* t = dynamic_cast<TStochasticParticleSystem*>(&target);
  if (!t) return;
  // The copy refers to the same cached particle image.
  t->particle_image_ = particle_image_;
  t->blend_mode_ = blend_mode_;
  t->direction_ = direction_;
  t->spread_ = spread_;
  t->speed_min_ = speed_min_;
  t->speed_max_ = speed_max_;
  t->lifetime_min_ = lifetime_min_;
  t->lifetime_max_ = lifetime_max_;
  t->color_start_ = color_start_;
  t->color_end_ = color_end_;
  t->color_variation_ = color_variation_;
  t->alpha_variation_ = alpha_variation_;
  t->gravity_min_ = gravity_min_;
  t->gravity_max_ = gravity_max_;
}

}  // namespace zk
