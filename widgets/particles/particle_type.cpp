/*
 * Loads, saves and runs one particle type in a tree of typed particles. Each type holds a cell
 * layout (its param space), a scripted function with optional "Create" and "Update" sub-functions,
 * optional hidden image widgets and optional nested types. LoadProperties builds these children.
 * InitParticleType then attaches the type to its owner, runs the function once, resolves the
 * sub-functions and attaches each nested type; DoneParticleType undoes all of this, nested types
 * first. A particle's column 1 holds the values the scripts are fed and column 0 holds what they
 * answer. Updates recurse through sub-particles, and dead ones are freed through their own type.
 */
#include "widgets/particles/particle_type.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "widgets/image_widget.h"
#include "widgets/particles/particle_cells.h"
#include "widgets/surface_widget.h"

namespace zk {

namespace {}  // namespace

// --- TParticleType ---

void TParticleType::Init() {
  TPropertyObject::Init();
  element_tag_ = "particle_type";
  layout_ = Create<TParamSpace>();
  blend_mode_ = bmNormal;
}

TParticleType::~TParticleType() {
  // Nested types end first: their functions link into this type's function.
  if (attached_) DoneParticleType();
  // The param space is ended here whether or not the type was ever attached, after the type's own
  // detach.
  if (layout_) layout_->DoneParamSpace();
}

void TParticleType::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  // When loading, images default to static (built once at attach), unlike the field's initial
  // false.
  static_images_ = ReadBoolAttr(node, "static_images", true);
  use_local_images_ = ReadBoolAttr(node, "use_local_images", false);
  draw_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "drawmode", kDrawModeNames, 1));
  blend_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "blendingmode", kBlendModeNames, bmNormal));
  // Only the low byte is kept: 300 & 0xFF gives 44.
  transparent_level_ = static_cast<uint8_t>(ReadIntegerAttr(node, "transparentlevel", 255) & 0xFF);
  LoadChildObject(layout_.get(), node, "paramspace", 0);
  layout_->InitParamSpace(nullptr);
  // A "function" child that does not answer IFunction is dropped, and any earlier function_ stays.
  if (Ref<IFunction> function = Query<IFunction>(CreateAndLoadChildObject(node, "function", 0))) {
    function_ = function;
  }
  if (node && node->GetChildCount("particle_types") > 0) {
    Ref<TParticleTypeCollection> nested = Create<TParticleTypeCollection>();
    // A nested collection that fails to load is not kept; nested_ then stays as it was.
    if (LoadChildObject(nested.get(), node, "particle_types", 0)) nested_ = nested;
  }
  if (node && node->GetChildCount("widgets") > 0) {
    Ref<TWidgetCollection> widgets = Create<TWidgetCollection>();
    if (LoadChildObject(widgets.get(), node, "widgets", 0)) {
      image_widgets_ = widgets;
      // The widgets only serve as image sources, so they never show on their own.
      image_widgets_->SetPropertyAll("visible", Variant(false));
    }
  }
}

void TParticleType::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  WriteBoolAttr(node, "static_images", static_images_);
  WriteBoolAttr(node, "use_local_images", use_local_images_);
  WriteEnumAttr(node, "drawmode", kDrawModeNames, draw_mode_);
  WriteEnumAttr(node, "blendingmode", kBlendModeNames, blend_mode_);
  WriteIntegerAttr(node, "transparentlevel", transparent_level_);
  SaveChildObject(layout_.get(), node, "paramspace");
  if (function_) SaveChildObject(function_.get(), node, "function");
  if (nested_) SaveChildObject(nested_.get(), node, "particle_types");
  if (image_widgets_) SaveChildObject(image_widgets_.get(), node, "widgets");
}

Ref<IParticleTypeCollection> TParticleType::GetParticleTypes() const {
  return nested_;
}

bool TParticleType::HasNestedTypes() const {
  return nested_ && nested_->GetCount() > 0;
}

IFunctionOwner* TParticleType::GetFunctionOwner() {
  return dynamic_cast<IFunctionOwner*>(function_.get());
}

// Order matters: the function runs before its sub-functions are looked up, and nested types attach
// last so that they find this type's system and function through GetParticleSystem and
// GetFunctionOwner.
void TParticleType::InitParticleType(IParticleTypeOwner* owner) {
  attached_ = true;
  owner_ = owner;
  system_ = owner ? owner->GetParticleSystem() : nullptr;
  if (image_widgets_ && system_) {
    if (IWidgetOwner* widget_owner = system_->GetSystemOwner()) {
      // Image widgets are attached only when both the widgets and the system's owner exist.
      image_widgets_->SetOwnerAll(widget_owner);
    }
  }
  if (function_) {
    function_->InitFunction(owner ? owner->GetFunctionOwner() : nullptr);
    function_->Execute();
    if (Ref<IFunctionCollection> subs = function_->GetFunctions()) {
      // A sub-function that is absent stays null; CreateParticle and UpdateParticle then skip that
      // script.
      create_function_ = subs->GetFunctionByName("Create");
      update_function_ = subs->GetFunctionByName("Update");
    }
  }
  if (use_local_images_) {
    local_images_ = Create<TSurfaceCollection>();
    // Static images are built once here; otherwise BeginDraw builds them and EndDraw clears them
    // around every draw.
    if (static_images_) BuildLocalImages();
  }
  if (nested_) {
    for (int i = 0; i < nested_->GetCount(); ++i) {
      if (Ref<IParticleType> type = nested_->GetParticleType(Variant(static_cast<int32_t>(i)))) {
        type->InitParticleType(this);
      }
    }
  }
}

// Reverses InitParticleType: nested types first, then images, widget owners and sub-function
// references; the function's surface is released before the function itself is ended.
void TParticleType::DoneParticleType() {
  if (nested_) {
    for (int i = 0; i < nested_->GetCount(); ++i) {
      if (Ref<IParticleType> type = nested_->GetParticleType(Variant(static_cast<int32_t>(i)))) {
        type->DoneParticleType();
      }
    }
  }
  ClearLocalImages();
  if (image_widgets_) image_widgets_->ClearOwnerAll();
  create_function_.reset();
  update_function_.reset();
  if (function_) {
    ReleaseFunctionSurface(function_.get());
    function_->DoneFunction();
  }
  owner_ = nullptr;
  system_ = nullptr;
  attached_ = false;
}

void TParticleType::BuildLocalImages() {
  // Clearing first keeps repeated builds from adding duplicates. The build does nothing before
  // attach, because local_images_ is created only then.
  ClearLocalImages();
  if (!image_widgets_ || !local_images_) return;
  for (int i = 0; i < image_widgets_->GetCount(); ++i) {
    if (Ref<IWidget> widget = image_widgets_->GetWidgetByIndex(i)) {
      // One surface per non-null widget, named after the widget.
      local_images_->AddSurface(widget->GetImage(), widget->GetName());
    }
  }
}

void TParticleType::ClearLocalImages() {
  if (local_images_) local_images_->Clear();
}

void TParticleType::RefreshImages() {
  // Only static local images need rebuilding here, because dynamic ones are rebuilt at every
  // BeginDraw.
  if (use_local_images_ && static_images_) BuildLocalImages();
  if (nested_) {
    for (int i = 0; i < nested_->GetCount(); ++i) {
      if (Ref<IParticleType> type = nested_->GetParticleType(Variant(static_cast<int32_t>(i)))) {
        type->RefreshImages();
      }
    }
  }
}

// Turning the flag on builds the images at once and turning it off clears them. Before attach,
// building does nothing.
void TParticleType::SetStaticImages(bool value) {
  if (value == static_images_) return;
  if (static_images_) ClearLocalImages();
  static_images_ = value;
  if (static_images_) BuildLocalImages();
}

Ref<ISurfaceCollection> TParticleType::GetSurfaces() {
  // Null makes GetParticleImage fall back to the system's surfaces.
  return use_local_images_ ? local_images_ : nullptr;
}

void TParticleType::BeginDraw() {
  if (use_local_images_ && !static_images_) BuildLocalImages();
}

void TParticleType::EndDraw() {
  if (use_local_images_ && !static_images_) ClearLocalImages();
}

void TParticleType::AdvanceTime(int32_t dt) {
  if (function_ && system_) {
    try {
      // Input 0 of the function follows the system's "currenttime" property at every step.
      function_->SetInput(0, static_cast<float>(system_->GetProperty("currenttime").ToDouble()));
    } catch (const std::exception& e) {
      LogIgnoredFailure("reading the clock of the system of " + DescribeObject(*this), e);
      // A system without a clock leaves the input as it is.
    }
  }
  if (nested_) {
    for (int i = 0; i < nested_->GetCount(); ++i) {
      if (Ref<IParticleType> type = nested_->GetParticleType(Variant(static_cast<int32_t>(i)))) {
        type->AdvanceTime(dt);
      }
    }
  }
  if (image_widgets_) {
    // These widgets never take part in a draw preparation, which is what clears the mark a
    // widget gets when it is updated; without clearing it they would be updated only once.
    for (int i = 0; i < image_widgets_->GetCount(); ++i) {
      if (Ref<IWidget> widget = image_widgets_->GetWidgetByIndex(i)) widget->SetUpdated(false);
    }
    // Nested types advance before the image widgets, and each image widget is updated once per
    // step.
    image_widgets_->UpdateAll(dt);
  }
}

std::unique_ptr<TMultiParticle> TParticleType::CreateParticle() {
  auto particle = std::make_unique<TMultiParticle>();
  // Each particle gets its own copy of the layout's cells, which FreeParticle later returns to the
  // layout.
  particle->Cells = layout_->CloneCells();
  // The particle keeps a reference to this type; FreeParticle and the parent's update find its
  // type through it.
  particle->Type = Ref<IParticleType>(this);
  particle->HasSubParticles = HasNestedTypes();
  if (create_function_) {
    create_function_->Calculate();
    // Only as many rows as both sides have are filled: with 5 outputs and 3 rows in column 1, rows
    // 0 to 2 get outputs 0 to 2.
    const int n = std::min(create_function_->GetOutputCount(), particle->Cells.RowCount(1));
    for (int i = 0; i < n; ++i) particle->Cells.Set(1, i, create_function_->GetOutput(i));
  }
  return particle;
}

std::unique_ptr<TMultiParticle> TParticleType::CreateParticleWithParams(IParamCollection* params) {
  // Each parameter is set by name on the creation function, and CreateParticle then calculates
  // with these values.
  if (create_function_ && params) {
    for (int i = 0; i < params->GetCount(); ++i) {
      Ref<IParam> param = params->GetParam(Variant(static_cast<int32_t>(i)));
      if (!param) continue;
      try {
        create_function_->SetValue(param->GetName(),
                                   static_cast<float>(param->GetValue().ToDouble()));
      } catch (const std::exception& e) {
        // A value that is no number is not a cell value. "particle_type" names the nested
        // type the particle is made of, so its text is no failure to report.
        if (param->GetName() != "particle_type") {
          LogIgnoredFailure("setting the value \"" + param->GetName() +
                                "\" of the creation function of " + DescribeObject(*this),
                            e);
        }
      }
    }
  }
  return CreateParticle();
}

// Emits the sub-particles of one parent for one step. Inputs linked by name to the parent's param
// defs are read from the parent's cells, the creation function runs, and its "count" is taken per
// second.
void TParticleType::EmitParticles(TMultiParticle* parent, int32_t dt) {
  if (!parent || !parent->HasSubParticles || !create_function_) return;
  Ref<IParamDefCollection> parent_defs;
  if (parent->Type) {
    if (Ref<IParamSpace> space = parent->Type->GetParamSpace()) parent_defs = space->GetParamDefs();
  }
  if (parent_defs) {
    for (int i = 0; i < create_function_->GetInputCount(); ++i) {
      const std::string name = create_function_->GetLinkName(1, i);
      // Inputs without a link name, or whose name the parent's space does not define, keep their
      // previous value.
      if (name.empty()) continue;
      if (Ref<IParamDef> def = parent_defs->GetParamDefByName(name)) {
        create_function_->SetInput(i, parent->Cells.Get(def->GetCol(), def->GetRow()));
      }
    }
  }
  create_function_->Execute();
  const float count = create_function_->GetValue("count");
  // For example, count 30 with dt 100 gives 30 * 100 / 1000 = 3 particles; count 25 with dt 50
  // gives 1.25, which rounds to 1.
  const int32_t n = RoundToInt32(count * static_cast<float>(dt) / 1000.0f);
  // "total_index" and "index" tell the creation script how many particles this step makes and
  // which one it is making.
  create_function_->SetValue("total_index", static_cast<float>(n));
  for (int32_t i = 0; i < n; ++i) {
    create_function_->SetValue("index", static_cast<float>(i));
    std::unique_ptr<TMultiParticle> particle = CreateParticle();
    // A zero step gives the new particle its outputs without ageing it.
    UpdateParticle(particle.get(), 0);
    parent->SubParticles.push_back(std::move(particle));
  }
}

void TParticleType::UpdateParticle(TMultiParticle* particle, int32_t dt) {
  if (!particle) return;
  TCellTable& cells = particle->Cells;
  if (cells.ColCount() >= 2) {
    // The first cell of column 1 grows by dt at every update, so the scripts see the particle's
    // elapsed time.
    if (cells.RowCount(1) >= 1) cells.Set(1, 0, cells.Get(1, 0) + static_cast<float>(dt));
    if (update_function_) {
      // As in creation, only the rows both sides have are copied: inputs come from column 1 and
      // outputs go to column 0.
      const int inputs = std::min(update_function_->GetInputCount(), cells.RowCount(1));
      for (int i = 0; i < inputs; ++i) update_function_->SetInput(i, cells.Get(1, i));
      update_function_->Execute();
      update_function_->Calculate();
      const int outputs = std::min(update_function_->GetOutputCount(), cells.RowCount(0));
      for (int i = 0; i < outputs; ++i) cells.Set(0, i, update_function_->GetOutput(i));
    }
  }
  // Sub-particles may be added while this loop runs only by their own updates, which never
  // touch this list.
  for (const std::unique_ptr<TMultiParticle>& sub : particle->SubParticles) {
    if (sub && sub->Type) sub->Type->UpdateParticle(sub.get(), dt);
  }
  // Nested types emit only while the life output is exactly 0. They also emit when column 0 is too
  // short to hold that output, and the check stops before reading it.
  if (cells.ColCount() == 0 || cells.RowCount(0) < 2 || cells.Get(0, kParticleOutputLife) == 0.0f) {
    if (nested_) {
      for (int i = 0; i < nested_->GetCount(); ++i) {
        if (Ref<IParticleType> type = nested_->GetParticleType(Variant(static_cast<int32_t>(i)))) {
          type->EmitParticles(particle, dt);
        }
      }
    }
  }
  std::vector<std::unique_ptr<TMultiParticle>>& subs = particle->SubParticles;
  // The walk goes backwards so that erasing an entry never shifts one not yet visited. An untyped
  // sub-particle is simply dropped; a dead one is freed through its type after leaving the list.
  for (size_t i = subs.size(); i-- > 0;) {
    Ref<IParticleType> type = subs[i] ? subs[i]->Type : nullptr;
    if (type && !type->IsParticleDead(subs[i].get())) continue;
    std::unique_ptr<TMultiParticle> dead = std::move(subs[i]);
    subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(i));
    if (type) type->FreeParticle(dead);
  }
}

bool TParticleType::IsParticleDead(TMultiParticle* particle) {
  if (!particle) return true;
  const TCellTable& cells = particle->Cells;
  if (cells.ColCount() == 0 || cells.RowCount(0) < 2) return true;
  // A life output at or below 0 keeps the particle alive. Above 0 it dies once it has no
  // sub-particles: a particle with life 1 and two sub-particles lives until both are removed.
  if (cells.Get(0, kParticleOutputLife) <= 0.0f) return false;
  return !particle->HasSubParticles || particle->SubParticles.empty();
}

// Adds one sub-particle of the nested type named by the parameter "particle_type". An empty,
// unknown or unreadable name falls back to the first nested type.
void TParticleType::AddSubParticle(TMultiParticle* parent, IParamCollection* params) {
  if (!parent || !parent->HasSubParticles || !HasNestedTypes()) return;
  Ref<IParticleType> type;
  if (params) {
    try {
      const std::string name = params->GetValue("particle_type", Variant("")).ToString();
      if (!name.empty()) type = nested_->GetParticleType(Variant(name));
    } catch (const std::exception& e) {
      LogIgnoredFailure("choosing the nested type of a particle of " + DescribeObject(*this), e);
      // A name that is no text chooses no type.
    }
  }
  if (!type) type = nested_->GetParticleType(Variant(int32_t{0}));
  if (!type) return;
  std::unique_ptr<TMultiParticle> particle = type->CreateParticleWithParams(params);
  if (!particle) return;
  // A zero step computes the new particle's outputs before it joins its parent's list.
  type->UpdateParticle(particle.get(), 0);
  parent->SubParticles.push_back(std::move(particle));
}

// Frees sub-particles newest first, each through its own type and at every depth, then returns the
// cells to the layout. The caller's pointer ends up null.
void TParticleType::FreeParticle(std::unique_ptr<TMultiParticle>& particle) {
  if (!particle) return;
  std::vector<std::unique_ptr<TMultiParticle>>& subs = particle->SubParticles;
  while (!subs.empty()) {
    std::unique_ptr<TMultiParticle> sub = std::move(subs.back());
    subs.pop_back();
    if (Ref<IParticleType> type = sub ? sub->Type : nullptr) type->FreeParticle(sub);
  }
  particle->HasSubParticles = false;
  if (layout_) layout_->FreeCells(particle->Cells);
  particle.reset();
}

int32_t TParticleType::CountParticles(TMultiParticle* particle) {
  if (!particle || !particle->HasSubParticles) return 0;
  // Direct sub-particles plus every deeper level, summed in 64 bits and passed through ClampCoord
  // into int32_t.
  int64_t count = static_cast<int64_t>(particle->SubParticles.size());
  for (const std::unique_ptr<TMultiParticle>& sub : particle->SubParticles) {
    if (sub && sub->Type && sub->HasSubParticles) count += sub->Type->CountParticles(sub.get());
  }
  return ClampCoord(count);
}

int32_t TParticleType::GetImageIndex(TMultiParticle* particle) {
  const TCellTable& cells = particle->Cells;
  if (cells.ColCount() < 1 || cells.RowCount(0) < 4) return -1;
  // For example, an image output of 2.6 gives index 3. An output that rounds to -1 also means no
  // image.
  return RoundToInt32(cells.Get(0, kParticleOutputImage));
}

Ref<ISurface> TParticleType::GetParticleImage(TMultiParticle* particle) {
  const int32_t index = GetImageIndex(particle);
  if (index == -1) return nullptr;
  Ref<ISurfaceCollection> images =
      use_local_images_ ? local_images_ : (system_ ? system_->GetSurfaces() : nullptr);
  return images ? images->GetSurface(Variant(index)) : nullptr;
}

void TParticleType::DrawParticle(ISurface* target, int32_t x, int32_t y, TMultiParticle* particle) {
  if (!particle) return;
  const TCellTable& cells = particle->Cells;
  Ref<ISurface> image = GetParticleImage(particle);
  DrawParticleImage(target, image.get(), x, y, cells, draw_mode_, transparent_level_, blend_mode_);
  // Sub-particles are drawn after their parent, in list order, at the same position.
  for (const std::unique_ptr<TMultiParticle>& sub : particle->SubParticles) {
    if (sub && sub->Type) sub->Type->DrawParticle(target, x, y, sub.get());
  }
}

TRect TParticleType::GetParticleRect(TMultiParticle* particle) {
  TRect rect{0, 0, 0, 0};
  if (!particle) return rect;
  const TCellTable& cells = particle->Cells;
  Ref<ISurface> image = GetParticleImage(particle);
  if (image) {
    const int64_t w = image->GetWidth();
    const int64_t h = image->GetHeight();
    // The image is centred on the X and Y outputs: a 10 x 6 image at (50.4, 20) gives left 50 - 5
    // = 45, top 20 - 3 = 17 and the rectangle (45, 17, 55, 23).
    const int64_t left = int64_t{RoundToInt32(cells.Get(0, kParticleOutputX))} - w / 2;
    const int64_t top = int64_t{RoundToInt32(cells.Get(0, kParticleOutputY))} - h / 2;
    rect = TRect{ClampCoord(left), ClampCoord(top), ClampCoord(left + w), ClampCoord(top + h)};
  }
  // Without an image, the first sub-particle's rectangle replaces the zero rectangle instead of
  // joining it, so the origin is not drawn into the bounds.
  bool first = !image;
  for (const std::unique_ptr<TMultiParticle>& sub : particle->SubParticles) {
    if (!sub || !sub->Type) continue;
    const TRect sub_rect = sub->Type->GetParticleRect(sub.get());
    if (first) {
      rect = sub_rect;
      first = false;
    } else {
      UnionRect(rect, sub_rect, rect);
    }
  }
  return rect;
}

// --- TParticleTypeCollection ---

void TParticleTypeCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "particle_types";
  item_tag_ = "particle_type";
  // Every item this collection creates is a TParticleType.
  item_class_ = ClassOf<TParticleType>();
}

Ref<IParticleType> TParticleTypeCollection::GetParticleType(const Variant& key) {
  return Query<IParticleType>(Items().GetItem(key));
}

void TParticleTypeCollection::AddParticleType(const Ref<IParticleType>& type) {
  if (type) AddNamedItem(Ref<IInterface>(type));
}

void TParticleTypeCollection::AddItem(const Ref<IInterface>& item) {
  // An item whose query yields null is not added.
  AddParticleType(Query<IParticleType>(item));
}

void TParticleType::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  auto* t = dynamic_cast<TParticleType*>(&target);
  if (!t) return;
  t->attached_ = attached_;
  // Nested types and image widgets are cloned into new collections, while local_images_ is the
  // same collection as the source's.
  t->nested_ = CloneCollection<TParticleTypeCollection>(nested_);
  t->use_local_images_ = use_local_images_;
  t->static_images_ = static_images_;
  t->image_widgets_ = CloneCollection<TWidgetCollection>(image_widgets_);
  t->local_images_ = local_images_;
  t->draw_mode_ = draw_mode_;
  t->blend_mode_ = blend_mode_;
  t->transparent_level_ = transparent_level_;
  CopyInto(layout_.get(), t->layout_.get());
  // The creation and update functions are cloned on their own, not looked up again from the cloned
  // function.
  t->function_ = CloneOwned(function_);
  t->create_function_ = CloneOwned(create_function_);
  t->update_function_ = CloneOwned(update_function_);
}

}  // namespace zk
