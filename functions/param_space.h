#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"
#include "functions/cell_table.h"

namespace zk {

// One cell definition of a parameter space: where the cell stands (column, row), its name,
// and whether it owns its value (static, with an initial value) or links to a cell of the
// owner's space (by the owner cell's name, which wins, or by its column and row). The outname
// is also the name under which a widget binds the cell to one of its properties.
class IParamDef : public virtual INamedObject {
 public:
  virtual int32_t GetRow() const = 0;
  virtual void SetRow(int32_t value) = 0;
  virtual int32_t GetCol() const = 0;
  virtual void SetCol(int32_t value) = 0;
  virtual bool GetStatic() const = 0;
  virtual void SetStatic(bool value) = 0;
  virtual int32_t GetOutRow() const = 0;
  virtual void SetOutRow(int32_t value) = 0;
  virtual int32_t GetOutCol() const = 0;
  virtual void SetOutCol(int32_t value) = 0;
  virtual std::string GetOutName() const = 0;
  virtual void SetOutName(const std::string& value) = 0;
  virtual float GetValue() const = 0;
  virtual void SetValue(float value) = 0;
};

// The definitions of a space in the order they were added, keyed by name, with a position
// index built on demand.
class IParamDefCollection : public virtual ICollection {
 public:
  // By position (an integer key) or by name; null when absent.
  virtual Ref<IParamDef> GetParamDef(const Variant& key) = 0;
  virtual Ref<IParamDef> GetParamDefByIndex(int index) = 0;
  virtual Ref<IParamDef> GetParamDefByName(const std::string& name) = 0;
  // Adds Def (nothing for null) under its name, or under a generated key when it has none;
  // drops the position index.
  virtual void AddParamDef(const Ref<IParamDef>& def) = 0;
  // The definition at a position; null when absent. Does not build the index.
  virtual Ref<IParamDef> FindByCell(int col, int row) = 0;
  // Highest column + 1; 0 for an empty list.
  virtual int GetColCount() = 0;
  // Highest row in the column + 1; 0 for a column outside 0 .. GetColCount() - 1.
  virtual int GetRowCount(int col) = 0;
};

// The table of float cells on which a function works, built from the definitions. Linked
// cells point into the owner space's table, so that a function nested in another reads and
// writes its parent's cells directly.
class IParamSpace : public virtual IInterface {
 public:
  // Keeps the owner's space (may be null) and builds the own table; the owner's table must
  // already be built.
  virtual void InitParamSpace(const Ref<IParamSpace>& owner_space) = 0;
  // Frees the own table and drops the owner's space.
  virtual void DoneParamSpace() = 0;
  // A new static or linked definition, added to the definitions; the caller picks a free
  // position.
  virtual Ref<IParamDef> CreateParamDef(const std::string& name, int col, int row, bool is_static,
                                        const std::string& out_name, float value) = 0;
  virtual int GetColCount() = 0;
  // Entries of the column in the built table; 0 outside it.
  virtual int GetRowCount(int col) = 0;
  // A position without storage reads 0.0 and ignores writes.
  virtual float GetCell(int col, int row) = 0;
  virtual void SetCell(int col, int row, float value) = 0;
  // By the name of a definition; 0.0 (reading) or nothing (writing) when no definition has
  // the name.
  virtual float GetValue(const std::string& name) = 0;
  virtual void SetValue(const std::string& name, float value) = 0;
  // The cell held at a position of the own table (a linked cell: the owner's); null when none.
  virtual float* GetCellPtr(int col, int row) = 0;
  virtual float* GetCellPtrByName(const std::string& name) = 0;
  // The own table itself; it stays at the same address for the life of the space.
  virtual const TCellTable& GetCells() = 0;
  virtual Ref<IParamDefCollection> GetParamDefs() = 0;
  // A new table: static cells of its own holding the own table's current values, linked cells
  // shared with the own table. The caller frees it with FreeCells.
  virtual TCellTable CloneCells() = 0;
  virtual void FreeCells(TCellTable& cells) = 0;
};

// Rows and columns beyond this hold no cell: a position read from data never sizes a table
// past 1024 x 1024 entries.
constexpr int kMaxCellIndex = 1023;

class TParamDef : public TPersistObject, public virtual IParamDef {
 public:
  void Init() override;

  int32_t GetRow() const override { return row_; }
  void SetRow(int32_t value) override { row_ = value; }
  int32_t GetCol() const override { return col_; }
  void SetCol(int32_t value) override { col_ = value; }
  bool GetStatic() const override { return static_; }
  void SetStatic(bool value) override { static_ = value; }
  int32_t GetOutRow() const override { return out_row_; }
  void SetOutRow(int32_t value) override { out_row_ = value; }
  int32_t GetOutCol() const override { return out_col_; }
  void SetOutCol(int32_t value) override { out_col_ = value; }
  std::string GetOutName() const override { return out_name_; }
  void SetOutName(const std::string& value) override { out_name_ = value; }
  float GetValue() const override { return value_; }
  void SetValue(float value) override { value_ = value; }

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t row_ = -1;
  int32_t col_ = 0;
  bool static_ = false;
  int32_t out_row_ = 0;
  int32_t out_col_ = 0;
  std::string out_name_;
  float value_ = 0;
};

class TParamDefCollection : public TPersistItemCollection, public virtual IParamDefCollection {
 public:
  void Init() override;

  Ref<IParamDef> GetParamDef(const Variant& key) override;
  Ref<IParamDef> GetParamDefByIndex(int index) override;
  Ref<IParamDef> GetParamDefByName(const std::string& name) override;
  void AddParamDef(const Ref<IParamDef>& def) override;
  Ref<IParamDef> FindByCell(int col, int row) override;
  int GetColCount() override;
  int GetRowCount(int col) override;

  void Delete(const Variant& key) override;
  void Clear() override;

  // An element whose (col, row) is already defined reloads that definition.
  Ref<IInterface> CreateItem(IHierStorage* node) override;
  // A definition without row goes after the rows already present in its column.
  void AddItem(const Ref<IInterface>& item) override;

 private:
  void BuildIndex();

  // -1: not built.
  int col_count_ = -1;
  std::vector<int> row_counts_;
  std::vector<std::vector<IParamDef*>> index_;
};

class TParamSpace : public TPersistObject, public virtual IParamSpace {
 public:
  void Init() override;

  void InitParamSpace(const Ref<IParamSpace>& owner_space) override;
  void DoneParamSpace() override;
  Ref<IParamDef> CreateParamDef(const std::string& name, int col, int row, bool is_static,
                                const std::string& out_name, float value) override;
  int GetColCount() override;
  int GetRowCount(int col) override;
  float GetCell(int col, int row) override;
  void SetCell(int col, int row, float value) override;
  float GetValue(const std::string& name) override;
  void SetValue(const std::string& name, float value) override;
  float* GetCellPtr(int col, int row) override;
  float* GetCellPtrByName(const std::string& name) override;
  const TCellTable& GetCells() override { return cells_; }
  Ref<IParamDefCollection> GetParamDefs() override { return defs_; }
  TCellTable CloneCells() override;
  void FreeCells(TCellTable& cells) override { cells.Clear(); }

  // The child "paramdefs".
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  TCellTable BuildCells();

  Ref<TParamDefCollection> defs_;
  Ref<IParamSpace> owner_space_;
  TCellTable cells_;
};

}  // namespace zk
