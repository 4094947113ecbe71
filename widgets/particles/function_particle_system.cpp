/*
 * Runs a particle system whose particles are driven by a function object. Each particle owns a
 * cell table cloned from the parameter space: column 1 holds its inputs, with row 0 being its age,
 * and column 0 holds the update function's outputs, among them X, Y, image index and life. On
 * attach the function runs once to supply its "Create" and "Update" sub-functions. DoUpdate then
 * feeds the clock to the function, emits particles, updates every particle, removes those whose
 * life output is above 0 and measures their bounds. The children are hidden templates: a
 * particle's image output picks a child, and that child's image is drawn at the particle from a
 * cache built once (static images) or for each Draw.
 */
#include "widgets/particles/function_particle_system.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "widgets/image_widget.h"
#include "widgets/particles/particle_cells.h"
#include "widgets/surface_widget.h"

namespace zk {

namespace {}  // namespace

TFunctionParticleSystem::~TFunctionParticleSystem() {
  if (layout_) layout_->DoneParamSpace();
  ReleaseImages();
  if (function_) {
    // The function's surface is released before DoneFunction ends the function.
    ReleaseFunctionSurface(function_.get());
    function_->DoneFunction();
    function_.reset();
  }
  ClearParticles();
}

void TFunctionParticleSystem::Init() {
  TGroupWidget::Init();
  images_.clear();
  ClearParticles();
  // A fresh parameter space; CreateParticle clones each particle's cell table from it.
  layout_ = Create<TParamSpace>();
  function_.reset();
  create_function_.reset();
  update_function_.reset();
  width_ = height_ = init_creation_count_ = delta_step_ = 0;
  step_accumulator_ = 0;
  emission_accumulator_ = 0.0f;
  static_images_ = false;
  draw_mode_ = kParticleDrawCopyRect;
  blend_mode_ = bmNormal;
  // -1 on every side is the empty bounds, the same value DoUpdate uses when no particle has a
  // child to measure.
  bounds_ = TRect{-1, -1, -1, -1};
}

void TFunctionParticleSystem::LoadProperties(IHierStorage* node) {
  TGroupWidget::LoadProperties(node);
  width_ = ReadIntegerAttr(node, "width", 0);
  height_ = ReadIntegerAttr(node, "height", 0);
  init_creation_count_ = ReadIntegerAttr(node, "init_creation_count", 0);
  delta_step_ = ReadIntegerAttr(node, "delta_step", 0);
  // Static images are the default: child images are built on attach and on Invalidate rather than
  // on every Draw.
  static_images_ = ReadBoolAttr(node, "static_images", true);
  draw_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "drawmode", kDrawModeNames, 1));
  blend_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "blendingmode", kBlendModeNames, bmNormal));
  LoadChildObject(layout_.get(), node, "paramspace", 0);
  // The layout is initialized here, before any particle clones its cells.
  layout_->InitParamSpace(nullptr);
  // The function is replaced only when the node has one; the old one gives back its surface and is
  // ended first, and the new one starts with InitFunction.
  if (Ref<IFunction> function = Query<IFunction>(CreateAndLoadChildObject(node, "function", 0))) {
    if (function_) {
      ReleaseFunctionSurface(function_.get());
      function_->DoneFunction();
    }
    function_ = function;
    function_->InitFunction(nullptr);
  }
}

void TFunctionParticleSystem::SaveProperties(IHierStorage* node) {
  TGroupWidget::SaveProperties(node);
  WriteIntegerAttr(node, "width", width_);
  WriteIntegerAttr(node, "height", height_);
  WriteIntegerAttr(node, "init_creation_count", init_creation_count_);
  WriteIntegerAttr(node, "delta_step", delta_step_);
  WriteBoolAttr(node, "static_images", static_images_);
  WriteEnumAttr(node, "drawmode", kDrawModeNames, draw_mode_);
  WriteEnumAttr(node, "blendingmode", kBlendModeNames, blend_mode_);
  SaveChildObject(layout_.get(), node, "paramspace");
  if (function_) SaveChildObject(function_.get(), node, "function");
}

void TFunctionParticleSystem::ReleaseReferences() {
  ClearParticles();
  create_function_.reset();
  update_function_.reset();
  if (function_) {
    ReleaseFunctionSurface(function_.get());
    function_->DoneFunction();
    function_.reset();
  }
  if (layout_) {
    layout_->DoneParamSpace();
    // The layout's parameter definitions are cleared before the group releases its own references.
    if (Ref<IParamDefCollection> defs = layout_->GetParamDefs()) defs->Clear();
  }
  TGroupWidget::ReleaseReferences();
}

Variant TFunctionParticleSystem::GetProperty(const std::string& name) {
  if (name == "delta_step") return Variant(delta_step_);
  if (name == "count") return Variant(static_cast<int32_t>(particles_.size()));
  return TGroupWidget::GetProperty(name);
}

void TFunctionParticleSystem::SetProperty(const std::string& name, const Variant& value) {
  // The group sees every name first. This level then reacts to its own names and also offers
  // delta_step, init_creation_count, static_images and any other name to the function.
  TGroupWidget::SetProperty(name, value);
  try {
    if (name == "widget") {
      // A widget value is turned into its image and handled as "surface"; a value that is no
      // widget does nothing.
      if (Ref<IWidget> widget = Query<IWidget>(value.ToInterface())) {
        SetProperty("surface", Variant(widget->GetImage()));
      }
      return;
    }
    if (name == "surface") {
      StoreFunctionSurface(function_.get(), value);
      return;
    }
    if (name == "delta_step") {
      delta_step_ = value.ToInt();
    } else if (name == "init_creation_count") {
      init_creation_count_ = value.ToInt();
    } else if (name == "static_images") {
      SetStaticImages(value.ToBool());
    }
    OfferFunctionValue(function_.get(), name, value);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that does not convert changes nothing further.
  }
}

void TFunctionParticleSystem::SetStaticImages(bool value) {
  // Only a system that was static holds cached images to release; switching static on rebuilds
  // them at once.
  if (static_images_) ReleaseImages();
  static_images_ = value;
  if (static_images_) BuildImages();
}

void TFunctionParticleSystem::SetOwner(IWidgetOwner* owner) {
  TGroupWidget::SetOwner(owner);
  if (function_) {
    // Running the function once yields its sub-functions. "Create" and "Update" are looked up by
    // name; a missing Create stops all emission, and a missing Update leaves outputs unset.
    function_->Execute();
    if (Ref<IFunctionCollection> subs = function_->GetFunctions()) {
      create_function_ = subs->GetFunctionByName("Create");
      update_function_ = subs->GetFunctionByName("Update");
    }
  }
  if (static_images_) BuildImages();
  // Each child is hidden; it is reached only through its image, by index from a particle's image
  // output.
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->SetVisible(false);
  }
}

void TFunctionParticleSystem::ClearOwner() {
  ReleaseImages();
  create_function_.reset();
  update_function_.reset();
  TGroupWidget::ClearOwner();
}

void TFunctionParticleSystem::Invalidate() {
  TGroupWidget::Invalidate();
  if (static_images_) BuildImages();
}

void TFunctionParticleSystem::BuildImages() {
  // One image per child keeps the indices the particles show.
  ReleaseImages();
  for (int i = 0; i < children_->GetCount(); ++i) {
    Ref<IWidget> child = children_->GetWidgetByIndex(i);
    images_.push_back(child ? child->GetImage() : nullptr);
  }
}

void TFunctionParticleSystem::ReleaseImages() {
  while (!images_.empty()) images_.pop_back();
}

Ref<ISurface> TFunctionParticleSystem::GetParticleImage(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(images_.size())) return nullptr;
  return images_[static_cast<size_t>(index)];
}

void TFunctionParticleSystem::DoUpdate(int32_t dt) {
  TGroupWidget::DoUpdate(dt);
  const size_t before = particles_.size();
  // Input 0 of the function is the system's clock in ms.
  if (function_) function_->SetInput(0, static_cast<float>(current_time_));
  // The initial burst waits until the clock reaches 0 and fires only once, since the count is
  // zeroed afterwards.
  if (init_creation_count_ > 0 && current_time_ >= 0) {
    EmitParticles(init_creation_count_);
    init_creation_count_ = 0;
  }
  // Existing particles age before this update's emission, so new particles start here with the
  // dt-0 update from EmitParticles.
  for (const std::unique_ptr<TFunctionParticle>& particle : particles_) {
    UpdateParticle(particle.get(), dt);
  }
  // A positive delta_step_ emits in fixed steps, -1 turns rate emission off, and 0 or any other
  // negative value emits once per update with the frame's dt.
  if (delta_step_ > 0) {
    step_accumulator_ = ClampCoord(int64_t{step_accumulator_} + dt);
    if (step_accumulator_ >= delta_step_) {
      // The clock is replayed in whole steps, each emitting at its own time.
      current_time_ = ClampCoord(int64_t{current_time_} - dt);
      while (step_accumulator_ >= delta_step_) {
        current_time_ = ClampCoord(int64_t{current_time_} + delta_step_);
        step_accumulator_ -= delta_step_;
        if (current_time_ >= 0) {
          if (function_) function_->SetInput(0, static_cast<float>(current_time_));
          // A step just past time 0 emits only for the time since 0: a clock of 25 with a step of
          // 40 emits for 25 ms.
          UpdateEmission(std::min(current_time_, delta_step_));
        }
      }
    }
  } else if (delta_step_ != -1) {
    UpdateEmission(dt);
  }
  RemoveDeadParticles();

  // The bounds are the union of each particle's child-sized rectangle centered on its X and Y
  // outputs; particles whose image index names no child are left out.
  TRect bounds{-1, -1, -1, -1};
  bool first = true;
  for (const std::unique_ptr<TFunctionParticle>& particle : particles_) {
    const TCellTable& cells = particle->Cells;
    Ref<IWidget> child =
        children_->GetWidgetByIndex(RoundToInt32(cells.Get(0, kParticleOutputImage)));
    if (!child) continue;
    const int64_t w = child->GetWidth();
    const int64_t h = child->GetHeight();
    const int64_t left = int64_t{RoundToInt32(cells.Get(0, kParticleOutputX))} - w / 2;
    const int64_t top = int64_t{RoundToInt32(cells.Get(0, kParticleOutputY))} - h / 2;
    const TRect r{ClampCoord(left), ClampCoord(top), ClampCoord(left + w), ClampCoord(top + h)};
    if (first) {
      bounds = r;
      first = false;
    } else {
      bounds.Left = std::min(bounds.Left, r.Left);
      bounds.Top = std::min(bounds.Top, r.Top);
      bounds.Right = std::max(bounds.Right, r.Right);
      bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
    }
  }
  // The union is measured relative to the widget and then shifted by its anchor.
  bounds_ = MoveRect(bounds, RoundCoord(anchor_left_), RoundCoord(anchor_top_));
  // Set while particles exist, or when some existed before this update.
  geometry_changed_ = !particles_.empty() || before > 0;
}

void TFunctionParticleSystem::UpdateEmission(int32_t dt) {
  if (!function_ || !create_function_) return;
  function_->SetInput(0, static_cast<float>(current_time_));
  create_function_->Execute();
  const float count = create_function_->GetValue("count");
  // count is a rate per second, and the fraction carries over: count 30 with dt 50 adds 1.5, emits
  // 1 and keeps 0.5.
  emission_accumulator_ = emission_accumulator_ + count * static_cast<float>(dt) / 1000.0f;
  const int32_t n = TruncToInt32(emission_accumulator_);
  emission_accumulator_ -= static_cast<float>(n);
  EmitParticles(n);
}

void TFunctionParticleSystem::EmitParticles(int32_t count) {
  if (!function_ || !create_function_) return;
  // The create function sees the batch size as total_index and each particle's place in the batch
  // as index.
  create_function_->SetValue("total_index", static_cast<float>(count));
  for (int32_t i = 0; i < count; ++i) {
    create_function_->SetValue("index", static_cast<float>(i));
    std::unique_ptr<TFunctionParticle> particle = CreateParticle();
    if (!particle) continue;
    // An update with dt 0 fills the output column, so a new particle can be drawn and measured
    // before its first real update.
    UpdateParticle(particle.get(), 0);
    particles_.push_back(std::move(particle));
  }
}

std::unique_ptr<TFunctionParticle> TFunctionParticleSystem::CreateParticle() {
  auto particle = std::make_unique<TFunctionParticle>();
  particle->Cells = layout_->CloneCells();
  if (create_function_) {
    create_function_->Calculate();
    // Column 1 takes the create function's outputs up to the smaller of the two counts; the cells
    // beyond that keep their cloned values.
    const int n = std::min(create_function_->GetOutputCount(), particle->Cells.RowCount(1));
    for (int i = 0; i < n; ++i) particle->Cells.Set(1, i, create_function_->GetOutput(i));
  }
  return particle;
}

std::unique_ptr<TFunctionParticle> TFunctionParticleSystem::CreateParticleWithParams(
    IParamCollection* params) {
  if (function_ && create_function_) {
    // A single particle: total_index 1, index 0.
    create_function_->SetValue("total_index", 1.0f);
    create_function_->SetValue("index", 0.0f);
  }
  std::unique_ptr<TFunctionParticle> particle = CreateParticle();
  if (!particle || !params) return particle;
  Ref<IParamDefCollection> defs = layout_->GetParamDefs();
  if (!defs) return particle;
  // Each parameter overrides the cell its name is defined at in the layout; null parameters and
  // unknown names are skipped.
  for (int i = 0; i < params->GetCount(); ++i) {
    Ref<IParam> param = params->GetParam(Variant(static_cast<int32_t>(i)));
    if (!param) continue;
    Ref<IParamDef> def = defs->GetParamDefByName(param->GetName());
    if (!def) continue;
    try {
      particle->Cells.Set(def->GetCol(), def->GetRow(),
                          static_cast<float>(param->GetValue().ToDouble()));
    } catch (const std::exception& e) {
      LogIgnoredFailure(
          "setting the cell \"" + param->GetName() + "\" of a particle of " + DescribeObject(*this),
          e);
      // A value that is no number leaves the cell as it is.
    }
  }
  return particle;
}

void TFunctionParticleSystem::FreeParticle(std::unique_ptr<TFunctionParticle>& particle) {
  if (!particle) return;
  // The cells go back to the layout before the particle is destroyed.
  if (layout_) layout_->FreeCells(particle->Cells);
  particle.reset();
}

void TFunctionParticleSystem::UpdateParticle(TFunctionParticle* particle, int32_t dt) {
  if (!particle) return;
  TCellTable& cells = particle->Cells;
  // Row 0 of column 1 is the particle's age; dt is added to it before the update function reads
  // it.
  if (cells.RowCount(1) >= 1) cells.Set(1, 0, cells.Get(1, 0) + static_cast<float>(dt));
  if (!update_function_) return;
  // Column 1 feeds the inputs and the outputs land in column 0, each limited by the smaller count.
  const int inputs = std::min(update_function_->GetInputCount(), cells.RowCount(1));
  for (int i = 0; i < inputs; ++i) update_function_->SetInput(i, cells.Get(1, i));
  update_function_->Execute();
  update_function_->Calculate();
  const int outputs = std::min(update_function_->GetOutputCount(), cells.RowCount(0));
  for (int i = 0; i < outputs; ++i) cells.Set(0, i, update_function_->GetOutput(i));
}

void TFunctionParticleSystem::RemoveDeadParticles() {
  // Counting down keeps each erase from shifting entries that are not checked yet.
  for (size_t i = particles_.size(); i-- > 0;) {
    const TCellTable& cells = particles_[i]->Cells;
    // A particle is removed when its output column has at least two rows and its life output is
    // above 0.
    if (cells.RowCount(0) >= 2 && cells.Get(0, kParticleOutputLife) > 0.0f) {
      std::unique_ptr<TFunctionParticle> particle = std::move(particles_[i]);
      particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(i));
      FreeParticle(particle);
    }
  }
}

void TFunctionParticleSystem::ClearParticles() {
  while (!particles_.empty()) {
    std::unique_ptr<TFunctionParticle> particle = std::move(particles_.back());
    particles_.pop_back();
    FreeParticle(particle);
  }
}

void TFunctionParticleSystem::Draw(ISurface* target, int32_t x, int32_t y) {
  // Without static images, the child images are built for this draw alone and released after it.
  BeginDraw();
  for (const std::unique_ptr<TFunctionParticle>& particle : particles_) {
    DrawParticle(target, x, y, *particle);
  }
  EndDraw();
}

void TFunctionParticleSystem::DrawParticle(ISurface* target, int32_t x, int32_t y,
                                           TFunctionParticle& particle) {
  const TCellTable& cells = particle.Cells;
  // An index outside the image list gives a null image.
  Ref<ISurface> image = GetParticleImage(RoundToInt32(cells.Get(0, kParticleOutputImage)));
  DrawParticleImage(target, image.get(), x, y, cells, draw_mode_, transparent_level_, blend_mode_);
}

void TFunctionParticleSystem::BeginDraw() {
  if (!static_images_) BuildImages();
}

void TFunctionParticleSystem::EndDraw() {
  if (!static_images_) ReleaseImages();
}

void TFunctionParticleSystem::OnCommand(int32_t code, IParamCollection* params) {
  TGroupWidget::OnCommand(code, params);
  // Command 1 adds one particle built from the given parameters; command 2 removes all particles
  // and calls PrepareDraw(true, true).
  if (code == 1) {
    std::unique_ptr<TFunctionParticle> particle = CreateParticleWithParams(params);
    if (!particle) return;
    UpdateParticle(particle.get(), 0);
    particles_.push_back(std::move(particle));
  } else if (code == 2) {
    ClearParticles();
    PrepareDraw(true, true);
  }
}

void TFunctionParticleSystem::CopyTo(TNamedObject& target) const {
  TGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TFunctionParticleSystem*>(&target);
  if (!t) return;
  t->width_ = width_;
  t->height_ = height_;
  t->init_creation_count_ = init_creation_count_;
  t->static_images_ = static_images_;
  t->images_ = images_;
  t->delta_step_ = delta_step_;
  // Both accumulators are copied, so the copy continues the same emission timing.
  t->step_accumulator_ = step_accumulator_;
  t->emission_accumulator_ = emission_accumulator_;
  CopyInto(layout_.get(), t->layout_.get());
  t->function_ = CloneOwned(function_);
  t->create_function_ = CloneOwned(create_function_);
  t->update_function_ = CloneOwned(update_function_);
  t->draw_mode_ = draw_mode_;
  t->blend_mode_ = blend_mode_;
  t->bounds_ = bounds_;
}

}  // namespace zk
