#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/persist_collections.h"
#include "core/variant.h"
#include "functions/cell_table.h"
#include "functions/param_space.h"
#include "functions/surface_handles.h"

namespace zk {

// The answer of IFunction::StillFor for outputs that no growth of the clock changes.
inline constexpr int32_t kFunctionStillForever = 0x7FFFFFFF;

class IFunctionCollection;

// What a sub-function links into: the parameter space of the function that owns it.
class IFunctionOwner : public virtual IInterface {
 public:
  virtual Ref<IParamSpace> GetParamSpace() = 0;
};

// A function of time: computes its output cells (column 0) from its other cells. The owner
// initialises it once (InitFunction), executes it whenever its settings must be prepared again,
// calculates it once per step and ends with DoneFunction. Cell access, Execute and Calculate
// are meaningful only between InitFunction and DoneFunction; outside that time every cell reads
// 0.0 and ignores writes.
class IFunction : public virtual INamedObject {
 public:
  // Links and builds the cells. Owner (may be null) is the function whose cells this one links
  // into; it is a borrowed back-link kept until DoneFunction, and must outlive that time.
  virtual void InitFunction(IFunctionOwner* owner) = 0;
  // Frees the cells and drops the links.
  virtual void DoneFunction() = 0;
  // The "before" hook, the kind's own preparation, the "after" hook; never Calculate.
  virtual void Execute() = 0;
  virtual Ref<IParamSpace> GetParamSpace() = 0;
  // Cells of column 1 and of column 0 in the built table.
  virtual int GetInputCount() = 0;
  virtual int GetOutputCount() = 0;
  virtual void SetInput(int index, float value) = 0;
  virtual void SetOutput(int index, float value) = 0;
  virtual float GetOutput(int index) = 0;
  // The space's values by cell name.
  virtual float GetValue(const std::string& name) = 0;
  virtual void SetValue(const std::string& name, float value) = 0;
  // The name of the definition at a position; "" when none.
  virtual std::string GetParamName(int col, int row) = 0;
  // The definition's outname, else its own name; "" when there is no definition.
  virtual std::string GetLinkName(int col, int row) = 0;
  // Computes the outputs.
  virtual void Calculate() = 0;
  // How many milliseconds Calculate would leave every output as it is now, while the inputs
  // marked in ClockInputs grow by that much (they are fed by a clock) and no other cell
  // changes: only a Calculate whose clock has grown that far may change an output.
  // kFunctionStillForever when no growth of the clock changes them, 0 when an output would
  // change now or the kind cannot tell.
  virtual int32_t StillFor(const std::vector<bool>& clock_inputs) = 0;
  // The sub-functions; null for the kinds that have none.
  virtual Ref<IFunctionCollection> GetFunctions() = 0;
};

class IFunctionCollection : public virtual ICollection {
 public:
  // By position or by name; null when absent.
  virtual Ref<IFunction> GetFunction(const Variant& key) = 0;
  virtual Ref<IFunction> GetFunctionByIndex(int index) = 0;
  virtual Ref<IFunction> GetFunctionByName(const std::string& name) = 0;
  // Adds it under its name; nothing for null.
  virtual void AddFunction(const Ref<IFunction>& function) = 0;
};

// The base of every function kind. Stored form: the base attributes, a child "paramspace"
// with the cell definitions, and optionally a child "preparation_function" whose "before" and
// "after" sub-functions (or, without either, the whole of it) run around Execute.
class TFunction : public TPersistObject,
                  public virtual IFunction,
                  public virtual IFunctionOwner,
                  public virtual ISurfaceHandleOwner {
 public:
  void Init() override;
  ~TFunction() override;

  // --- IFunction ---
  void InitFunction(IFunctionOwner* owner) override;
  void DoneFunction() override;
  void Execute() override;
  Ref<IParamSpace> GetParamSpace() override { return space_; }
  int GetInputCount() override { return cells_->RowCount(1); }
  int GetOutputCount() override { return cells_->RowCount(0); }
  void SetInput(int index, float value) override { cells_->Set(1, index, value); }
  void SetOutput(int index, float value) override { cells_->Set(0, index, value); }
  float GetOutput(int index) override { return cells_->Get(0, index); }
  float GetValue(const std::string& name) override { return space_->GetValue(name); }
  void SetValue(const std::string& name, float value) override { space_->SetValue(name, value); }
  std::string GetParamName(int col, int row) override;
  std::string GetLinkName(int col, int row) override;
  Ref<IFunctionCollection> GetFunctions() override { return nullptr; }
  // A kind that does not tell is taken to change its outputs on every Calculate.
  int32_t StillFor(const std::vector<bool>& /*clock_inputs*/) override { return 0; }

  // --- ISurfaceHandleOwner: one table for a tree of functions, kept by the function at its
  // top (the one initialised without a function as owner; outside InitFunction .. DoneFunction
  // every function is its own top) ---
  float AddSurfaceHandle(const Ref<ISurface>& surface) override;
  void ReleaseSurfaceHandle(float handle) override;
  Ref<ISurface> SurfaceOfHandle(float handle) override;

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<IFunction> GetPreparationFunction() const { return preparation_; }
  void SetPreparationFunction(const Ref<IFunction>& function) { preparation_ = function; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Steps of Execute.
  virtual void RunBefore();
  virtual void DoExecute() {}
  virtual void RunAfter();

  // The owner given to InitFunction; null outside InitFunction .. DoneFunction.
  IFunctionOwner* Owner() const { return owner_; }
  // The space's own table (an empty table before InitFunction and after DoneFunction).
  const TCellTable& Cells() const { return *cells_; }

 private:
  TSurfaceHandleTable& SurfaceTable();

  IFunctionOwner* owner_ = nullptr;
  Ref<TParamSpace> space_;
  const TCellTable* cells_ = nullptr;
  Ref<IFunction> preparation_;
  Ref<IFunction> before_;
  Ref<IFunction> after_;
  TSurfaceHandleTable surfaces_;
};

// Sub-functions: created by the "type" of each "function" element through the class
// registry, kept in load order and keyed by name. An element whose type is registered but is
// not a function ends the load with an error.
class TFunctionCollection : public TTypedCreationPersistItemCollection,
                            public virtual IFunctionCollection {
 public:
  void Init() override;

  Ref<IFunction> GetFunction(const Variant& key) override;
  Ref<IFunction> GetFunctionByIndex(int index) override;
  Ref<IFunction> GetFunctionByName(const std::string& name) override;
  void AddFunction(const Ref<IFunction>& function) override;

  void AddItem(const Ref<IInterface>& item) override;

  // Each sub-function in list order.
  void InitAll(IFunctionOwner* owner);
  void DoneAll();
  void ExecuteAll();
  void CalculateAll();
};

// The sub-functions of a composed function, loaded from the child "functions". A function that
// was never loaded has none, and every step treats the list as empty.
class TSubFunctions {
 public:
  IFunctionCollection* Get() const { return list_.get(); }
  Ref<IFunctionCollection> GetRef() const { return list_; }
  int Count() const { return list_ ? list_->GetCount() : 0; }
  Ref<IFunction> At(int index) const { return list_ ? list_->GetFunctionByIndex(index) : nullptr; }

  void InitAll(IFunctionOwner* owner) const;
  void DoneAll() const;
  void ExecuteAll() const;
  void CalculateAll() const;

  // Copies of Source's sub-functions in a list of their own; none when Source has none.
  void CopyFrom(const TSubFunctions& source);
  // A new list, loaded from the child "functions" when there is one.
  void Load(IHierStorage* node);
  void Save(IHierStorage* node) const;

 private:
  Ref<TFunctionCollection> list_;
};

// "function_complex": calculates its sub-functions in list order; the sub-functions link into
// its cells, so earlier ones feed later ones.
class TComplexFunction : public TFunction {
 public:
  void InitFunction(IFunctionOwner* owner) override;
  void DoneFunction() override;
  void Calculate() override { subs_.CalculateAll(); }
  Ref<IFunctionCollection> GetFunctions() override { return subs_.GetRef(); }

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  void RunBefore() override;

  TSubFunctions subs_;
};

// Calculates the one sub-function that SelectIndex names; nothing for an index outside the
// list.
class TSelectorFunction : public TComplexFunction {
 public:
  void Calculate() override;

 protected:
  virtual int SelectIndex() = 0;
};

// "function_selector", "function_selector_func": sub-function 0 computes the index in its
// output 0 (so index 0 calculates it a second time).
class TFuncSelectorFunction : public TSelectorFunction {
 protected:
  int SelectIndex() override;
};

// "function_selector_const": the index is the function's own cell (2, 0).
class TConstSelectorFunction : public TSelectorFunction {
 protected:
  int SelectIndex() override;
};

}  // namespace zk
