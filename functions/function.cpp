/*
 * Builds functions of a computation and runs them in a set order. Each TFunction owns a parameter
 * space and may have a preparation function, which supplies hooks run before and after its own
 * work. InitFunction binds a function to its owner and resolves those hooks, Execute runs the
 * before hook, DoExecute and then the after hook, and DoneFunction undoes the binding, so calls go
 * InitFunction, then any number of Execute, then DoneFunction. TComplexFunction adds sub-functions
 * that are initialised with the complex function as their owner and executed during its before
 * step, and selectors calculate only the one sub-function they choose. Surface handles live in the
 * table of the outermost TFunction of an owner chain.
 */
#include "functions/function.h"

#include "core/exception.h"

namespace zk {

// --- TFunction ---

void TFunction::Init() {
  TPersistObject::Init();
  element_tag_ = "function";
  space_ = Create<TParamSpace>();
  // The space keeps its table object for its whole life; only the table's content is built
  // and freed.
  cells_ = &space_->GetCells();
}

TFunction::~TFunction() = default;

void TFunction::InitFunction(IFunctionOwner* owner) {
  owner_ = owner;
  // Without an owner, the space is initialised with no parent space.
  space_->InitParamSpace(owner ? owner->GetParamSpace() : nullptr);
  // The hooks are cleared first, so a repeated InitFunction without a preparation function leaves
  // none behind.
  before_.reset();
  after_.reset();
  if (!preparation_) return;
  preparation_->InitFunction(this);
  // When the preparation function holds functions named "before" or "after", those become the
  // hooks. If it holds neither, the preparation function itself runs as the before hook; if only
  // "after" exists, nothing runs before.
  if (Ref<IFunctionCollection> hooks = preparation_->GetFunctions()) {
    before_ = hooks->GetFunctionByName("before");
    after_ = hooks->GetFunctionByName("after");
  }
  if (!before_ && !after_) before_ = preparation_;
}

void TFunction::DoneFunction() {
  if (preparation_) preparation_->DoneFunction();
  space_->DoneParamSpace();
  before_.reset();
  after_.reset();
  owner_ = nullptr;
}

void TFunction::Execute() {
  RunBefore();
  DoExecute();
  RunAfter();
}

void TFunction::RunBefore() {
  if (before_) before_->Calculate();
}

void TFunction::RunAfter() {
  if (after_) after_->Calculate();
}

std::string TFunction::GetParamName(int col, int row) {
  Ref<IParamDef> def = space_->GetParamDefs()->FindByCell(col, row);
  return def ? def->GetName() : std::string();
}

std::string TFunction::GetLinkName(int col, int row) {
  Ref<IParamDef> def = space_->GetParamDefs()->FindByCell(col, row);
  if (!def) return {};
  // The link name is the out name when one is set, and the plain name otherwise.
  std::string out_name = def->GetOutName();
  return out_name.empty() ? def->GetName() : out_name;
}

TSurfaceHandleTable& TFunction::SurfaceTable() {
  // This recurses up through owners that are TFunctions, so every function in a tree shares one
  // table, and a handle made by a child can be resolved by its parent.
  if (auto* parent = dynamic_cast<TFunction*>(owner_)) return parent->SurfaceTable();
  return surfaces_;
}

float TFunction::AddSurfaceHandle(const Ref<ISurface>& surface) {
  return SurfaceTable().Add(surface);
}

void TFunction::ReleaseSurfaceHandle(float handle) {
  SurfaceTable().Release(handle);
}

Ref<ISurface> TFunction::SurfaceOfHandle(float handle) {
  return SurfaceTable().Get(handle);
}

void TFunction::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  LoadChildObject(space_.get(), node, "paramspace", 0);
  // The preparation function is replaced on every load.
  preparation_ = Query<IFunction>(CreateAndLoadChildObject(node, "preparation_function", 0));
}

void TFunction::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  SaveChildObject(space_.get(), node, "paramspace");
  if (preparation_) SaveChildObject(preparation_.get(), node, "preparation_function");
}

// --- TFunctionCollection ---

void TFunctionCollection::Init() {
  TTypedCreationPersistItemCollection::Init();
  element_tag_ = "functions";
  item_tag_ = "function";
}

Ref<IFunction> TFunctionCollection::GetFunction(const Variant& key) {
  return Query<IFunction>(items_.GetItem(key));
}

Ref<IFunction> TFunctionCollection::GetFunctionByIndex(int index) {
  return Query<IFunction>(items_.ItemByIndex(index));
}

Ref<IFunction> TFunctionCollection::GetFunctionByName(const std::string& name) {
  return Query<IFunction>(items_.ItemByName(name));
}

void TFunctionCollection::AddFunction(const Ref<IFunction>& function) {
  if (function) items_.Add(Ref<IInterface>(function), false, function->GetName());
}

void TFunctionCollection::AddItem(const Ref<IInterface>& item) {
  auto function = Query<IFunction>(item);
  // Items that are not functions are refused with the class name in the message.
  if (!function) throw Exception("Not a function: \"" + GetObjectClassName(item.get()) + "\".");
  AddFunction(function);
}

// --- TSubFunctions ---

void TSubFunctions::InitAll(IFunctionOwner* owner) const {
  // Empty slots are skipped here and in the loops below.
  for (int i = 0; i < Count(); ++i)
    if (Ref<IFunction> f = At(i)) f->InitFunction(owner);
}

void TSubFunctions::DoneAll() const {
  for (int i = 0; i < Count(); ++i)
    if (Ref<IFunction> f = At(i)) f->DoneFunction();
}

void TSubFunctions::ExecuteAll() const {
  for (int i = 0; i < Count(); ++i)
    if (Ref<IFunction> f = At(i)) f->Execute();
}

void TSubFunctions::CalculateAll() const {
  for (int i = 0; i < Count(); ++i)
    if (Ref<IFunction> f = At(i)) f->Calculate();
}

void TSubFunctions::Load(IHierStorage* node) {
  list_ = Create<TFunctionCollection>();
  LoadChildObject(list_.get(), node, "functions", 0);
}

void TSubFunctions::Save(IHierStorage* node) const {
  if (list_) SaveChildObject(list_.get(), node, "functions");
}

// --- TComplexFunction ---

void TComplexFunction::InitFunction(IFunctionOwner* owner) {
  TFunction::InitFunction(owner);
  // The sub-functions are initialised after the parent, so they are bound to a space that is
  // already initialised.
  subs_.InitAll(this);
}

void TComplexFunction::DoneFunction() {
  // Children release their links before the parent frees the cells they point into.
  subs_.DoneAll();
  TFunction::DoneFunction();
}

void TComplexFunction::RunBefore() {
  TFunction::RunBefore();
  // Sub-functions run after the preparation hook and before DoExecute.
  subs_.ExecuteAll();
}

void TComplexFunction::LoadProperties(IHierStorage* node) {
  TFunction::LoadProperties(node);
  subs_.Load(node);
}

void TComplexFunction::SaveProperties(IHierStorage* node) {
  TFunction::SaveProperties(node);
  subs_.Save(node);
}

// --- Selectors ---

void TSelectorFunction::Calculate() {
  const int index = SelectIndex();
  // An index out of range, including -1 from a selector without output, calculates nothing.
  if (index >= 0 && index < subs_.Count())
    if (Ref<IFunction> f = subs_.At(index)) f->Calculate();
}

int TFuncSelectorFunction::SelectIndex() {
  // The first sub-function is the selector: it is calculated first, and its first output is
  // truncated, so 2.7 picks sub-function 2.
  Ref<IFunction> selector = subs_.At(0);
  if (!selector) return -1;
  selector->Calculate();
  return selector->GetOutputCount() >= 1 ? TruncToInt32(selector->GetOutput(0)) : -1;
}

int TConstSelectorFunction::SelectIndex() {
  // The choice comes from cell (2, 0) of the function's own table; 3.9 picks sub-function 3.
  return TruncToInt32(Cells().Get(2, 0));
}

void TFunction::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TFunction*>(&target);
  if (!t) return;
  CopyInto(space_.get(), t->space_.get());
  // The hooks are cloned as well, but the next InitFunction resolves them again from the
  // preparation function.
  t->preparation_ = CloneOwned(preparation_);
  t->before_ = CloneOwned(before_);
  t->after_ = CloneOwned(after_);
}

void TComplexFunction::CopyTo(TNamedObject& target) const {
  TFunction::CopyTo(target);
  auto* t = dynamic_cast<TComplexFunction*>(&target);
  if (!t) return;
  t->subs_.CopyFrom(subs_);
}

void TSubFunctions::CopyFrom(const TSubFunctions& source) {
  // A source with no list leaves the target with none, not with an empty collection.
  if (!source.list_) {
    list_.reset();
    return;
  }
  list_ = Create<TFunctionCollection>();
  CopyCollection(*source.list_, *list_);
}

}  // namespace zk
