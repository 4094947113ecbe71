/*
 * Holds the cell definitions of a parameter space and builds from them the float table that a
 * function works on. TParamDef reads and writes one definition and resolves where a linked cell
 * points. TParamDefCollection keeps the definitions in list order, with a position index that is
 * rebuilt lazily after any add, delete or clear. TParamSpace turns the definitions into a
 * TCellTable: static cells hold their own values, and linked cells point into the owner space's
 * table. The owner's table must be built before InitParamSpace, and DoneParamSpace drops both the
 * own table and the owner.
 */
#include "functions/param_space.h"

#include <algorithm>
#include <charconv>

namespace zk {

namespace {

// Both indexes must lie in 0 .. kMaxCellIndex, which also rejects the row -1 that marks a
// definition not yet placed.
bool ValidCell(int col, int row) noexcept {
  return col >= 0 && col <= kMaxCellIndex && row >= 0 && row <= kMaxCellIndex;
}

// The double nearest to the shortest text that reads back as Value, so that a value read as
// "0.1" is written as "0.1" and not as the float's binary expansion.
double ShortestDecimal(float value) {
  char text[48];
  // to_chars gives the float's shortest round-trip text, e.g. 0.1f becomes "0.1", which from_chars
  // reads as the double 0.1 rather than the float's exact value widened to double.
  const auto written = std::to_chars(text, text + sizeof text, value);
  // Result starts as the widened float, so it is returned unchanged if nothing is parsed.
  double result = value;
  std::from_chars(text, written.ptr, result);
  return result;
}

}  // namespace

// --- TParamDef ---

void TParamDef::Init() {
  TPersistObject::Init();
  element_tag_ = "paramdef";
}

void TParamDef::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  // A row of -1 means not placed yet; AddItem gives such a definition the next free row of its
  // column.
  row_ = ReadIntegerAttr(node, "row", -1);
  col_ = ReadIntegerAttr(node, "col", 0);
  static_ = ReadBoolAttr(node, "static", false);
  // Only static definitions carry a value; a linked one always loads 0.
  value_ = static_ ? static_cast<float>(ReadFloatAttr(node, "value", 0.0)) : 0.0f;
  out_name_ = ReadStringAttr(node, "outname");
  // A static cell links nowhere, and a named link ignores positions, so both set the out position
  // to zero instead of reading it.
  if (static_ || !out_name_.empty()) {
    out_row_ = 0;
    out_col_ = 0;
    return;
  }
  out_row_ = ReadIntegerAttr(node, "outrow", -1);
  out_col_ = ReadIntegerAttr(node, "outcol", -1);
  // A link that names neither a cell nor a position links to the owner's cell of its own name.
  if (out_row_ == -1 && out_col_ == -1) out_name_ = name_;
  // A link that gives only one coordinate takes 0 for the other, e.g. outrow 3 alone links to
  // column 0, row 3 of the owner.
  if (out_row_ == -1) out_row_ = 0;
  if (out_col_ == -1) out_col_ = 0;
}

void TParamDef::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteIntegerAttr(node, "col", col_);
  WriteIntegerAttr(node, "row", row_);
  WriteBoolAttr(node, "static", static_);
  // The value is written only for a static definition, as its shortest decimal, matching what
  // LoadProperties reads back.
  WriteFloatAttr(node, "value", ShortestDecimal(value_), static_);
  WriteStringAttr(node, "outname", out_name_, !out_name_.empty());
  // The out position is written only for a link by position, the one case in which LoadProperties
  // reads it.
  const bool by_position = !static_ && out_name_.empty();
  WriteIntegerAttr(node, "outrow", out_row_, by_position);
  WriteIntegerAttr(node, "outcol", out_col_, by_position);
}

void TParamDef::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  // The fields are copied only when the target is also a TParamDef; for other targets only the
  // base part is copied.
  if (auto* t = dynamic_cast<TParamDef*>(&target)) {
    t->row_ = row_;
    t->col_ = col_;
    t->static_ = static_;
    t->out_row_ = out_row_;
    t->out_col_ = out_col_;
    t->out_name_ = out_name_;
    t->value_ = value_;
  }
}

// --- TParamDefCollection ---

void TParamDefCollection::Init() {
  TPersistItemCollection::Init();
  element_tag_ = "paramdefs";
  item_tag_ = "paramdef";
}

Ref<IParamDef> TParamDefCollection::GetParamDef(const Variant& key) {
  return Query<IParamDef>(items_.GetItem(key));
}

Ref<IParamDef> TParamDefCollection::GetParamDefByIndex(int index) {
  return Query<IParamDef>(items_.ItemByIndex(index));
}

Ref<IParamDef> TParamDefCollection::GetParamDefByName(const std::string& name) {
  return Query<IParamDef>(items_.ItemByName(name));
}

void TParamDefCollection::AddParamDef(const Ref<IParamDef>& def) {
  if (!def) return;
  // Any change to the list invalidates the position index; GetColCount or GetRowCount rebuild it
  // on next use.
  col_count_ = -1;
  const std::string name = def->GetName();
  items_.Add(Ref<IInterface>(def), name.empty(), name);
}

Ref<IParamDef> TParamDefCollection::FindByCell(int col, int row) {
  // With the index built, a lookup is two vector reads; e.g. with 3 columns indexed, FindByCell(5,
  // 0) returns null at once. Otherwise the list is scanned in order, so the first of two
  // definitions sharing a position wins either way.
  if (col_count_ >= 0) {
    if (!ValidCell(col, row) || col >= col_count_) return nullptr;
    const auto& column = index_[static_cast<size_t>(col)];
    return static_cast<size_t>(row) < column.size()
               ? Ref<IParamDef>(column[static_cast<size_t>(row)])
               : nullptr;
  }
  for (int i = 0; i < items_.GetCount(); ++i) {
    auto def = Query<IParamDef>(items_.ItemByIndex(i));
    if (def && def->GetCol() == col && def->GetRow() == row) return def;
  }
  return nullptr;
}

int TParamDefCollection::GetColCount() {
  // Built lazily; e.g. definitions at (0, 0) and (2, 3) give 3 columns with row counts 1, 0 and 4.
  if (col_count_ < 0) BuildIndex();
  return col_count_;
}

int TParamDefCollection::GetRowCount(int col) {
  if (col_count_ < 0) BuildIndex();
  // A column between used ones, like column 1 above, counts 0 rows.
  return col >= 0 && col < col_count_ ? row_counts_[static_cast<size_t>(col)] : 0;
}

void TParamDefCollection::Delete(const Variant& key) {
  // The index is dropped before the base removes the item, so no pointer to the removed definition
  // is read from it afterward.
  col_count_ = -1;
  TPersistItemCollection::Delete(key);
}

void TParamDefCollection::Clear() {
  col_count_ = -1;
  TPersistItemCollection::Clear();
}

void TParamDefCollection::BuildIndex() {
  // First pass: the column count and, per column, the highest row + 1, skipping definitions
  // outside the valid range.
  int cols = 0;
  std::vector<int> rows;
  for (int i = 0; i < items_.GetCount(); ++i) {
    auto def = Query<IParamDef>(items_.ItemByIndex(i));
    if (!def || !ValidCell(def->GetCol(), def->GetRow())) continue;
    const int col = def->GetCol();
    cols = std::max(cols, col + 1);
    // Growing to cols fills new columns with 0 rows, so a column that no definition uses stays
    // empty.
    if (rows.size() < static_cast<size_t>(cols)) rows.resize(static_cast<size_t>(cols), 0);
    rows[static_cast<size_t>(col)] = std::max(rows[static_cast<size_t>(col)], def->GetRow() + 1);
  }
  // Every slot starts null, so a gap in a column reads as absent.
  index_.assign(static_cast<size_t>(cols), {});
  for (int c = 0; c < cols; ++c)
    index_[static_cast<size_t>(c)].assign(static_cast<size_t>(rows[static_cast<size_t>(c)]),
                                          nullptr);
  // One definition per position; should two share one, the first in the list is found, as
  // the search without index finds it.
  for (int i = items_.GetCount() - 1; i >= 0; --i) {
    auto def = Query<IParamDef>(items_.ItemByIndex(i));
    if (!def || !ValidCell(def->GetCol(), def->GetRow())) continue;
    // Raw pointers stay valid while items_ holds the definitions; AddParamDef, Delete and Clear
    // each drop the index first.
    index_[static_cast<size_t>(def->GetCol())][static_cast<size_t>(def->GetRow())] = def.get();
  }
  row_counts_ = std::move(rows);
  // Set last, so the index counts as built only once it is complete.
  col_count_ = cols;
}

Ref<IInterface> TParamDefCollection::CreateItem(IHierStorage* node) {
  // The same defaults as TParamDef::LoadProperties, so the lookup uses the position the element
  // will load to.
  const int col = ReadIntegerAttr(node, "col", 0);
  const int row = ReadIntegerAttr(node, "row", -1);
  // Reloading data over an existing list updates the definition at that position in place instead
  // of adding a second one.
  if (Ref<IParamDef> existing = FindByCell(col, row)) return existing;
  return Ref<IInterface>(Create<TParamDef>());
}

void TParamDefCollection::AddItem(const Ref<IInterface>& item) {
  auto def = Query<IParamDef>(item);
  if (!def) return;
  if (FindByCell(def->GetCol(), def->GetRow())) return;  // a reloaded definition
  // Example: with column 2 holding rows 0 to 3, the new definition gets row 4; GetRowCount builds
  // the index for this.
  if (def->GetRow() == -1) def->SetRow(GetRowCount(def->GetCol()));
  AddParamDef(def);
}

// --- TParamSpace ---

void TParamSpace::Init() {
  TPersistObject::Init();
  element_tag_ = "paramspace";
  // The collection exists from Init on, so definitions can be added before InitParamSpace.
  defs_ = Create<TParamDefCollection>();
}

void TParamSpace::InitParamSpace(const Ref<IParamSpace>& owner_space) {
  owner_space_ = owner_space;
  // Linked cells take pointers from the owner's table here, so the owner must be initialised
  // first.
  cells_ = BuildCells();
}

void TParamSpace::DoneParamSpace() {
  cells_.Clear();
  owner_space_.reset();
}

TCellTable TParamSpace::BuildCells() {
  const int cols = defs_->GetColCount();
  std::vector<int> rows(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) rows[static_cast<size_t>(c)] = defs_->GetRowCount(c);
  // Statics are counted first because Reset takes their number together with the row counts.
  int static_count = 0;
  for (int i = 0; i < defs_->GetCount(); ++i) {
    auto def = defs_->GetParamDefByIndex(i);
    if (def && def->GetStatic()) ++static_count;
  }
  TCellTable table;
  table.Reset(rows, static_count);
  for (int i = 0; i < defs_->GetCount(); ++i) {
    auto def = defs_->GetParamDefByIndex(i);
    if (!def) continue;
    const int col = def->GetCol(), row = def->GetRow();
    if (def->GetStatic()) {
      table.AddStatic(col, row, def->GetValue());
    } else if (owner_space_) {
      const std::string out_name = def->GetOutName();
      table.Link(col, row,
                 out_name.empty() ? owner_space_->GetCellPtr(def->GetOutCol(), def->GetOutRow())
                                  : owner_space_->GetCellPtrByName(out_name));
    }
  }
  return table;
}

TCellTable TParamSpace::CloneCells() {
  // BuildCells gives static cells their definitions' initial values; this loop replaces them with
  // the current ones, e.g. a cell defined as 5 and since set to 8 reads 8 in the clone.
  TCellTable clone = BuildCells();
  for (int i = 0; i < defs_->GetCount(); ++i) {
    auto def = defs_->GetParamDefByIndex(i);
    if (def && def->GetStatic()) {
      float* own = cells_.Ptr(def->GetCol(), def->GetRow());
      float* copy = clone.Ptr(def->GetCol(), def->GetRow());
      if (own && copy) *copy = *own;
    }
  }
  return clone;
}

Ref<IParamDef> TParamSpace::CreateParamDef(const std::string& name, int col, int row,
                                           bool is_static, const std::string& out_name,
                                           float value) {
  Ref<TParamDef> def = Create<TParamDef>();
  def->SetName(name);
  def->SetCol(col);
  def->SetRow(row);
  def->SetStatic(is_static);
  def->SetOutName(out_name);
  def->SetValue(value);
  Ref<IParamDef> result(def);
  defs_->AddParamDef(result);
  return result;
}

int TParamSpace::GetColCount() {
  // The column count comes from the definitions, while GetRowCount below reads the built table.
  return defs_->GetColCount();
}

int TParamSpace::GetRowCount(int col) {
  return cells_.RowCount(col);
}

float TParamSpace::GetCell(int col, int row) {
  return cells_.Get(col, row);
}

void TParamSpace::SetCell(int col, int row, float value) {
  cells_.Set(col, row, value);
}

float TParamSpace::GetValue(const std::string& name) {
  const float* cell = GetCellPtrByName(name);
  return cell ? *cell : 0.0f;
}

void TParamSpace::SetValue(const std::string& name, float value) {
  if (float* cell = GetCellPtrByName(name)) *cell = value;
}

float* TParamSpace::GetCellPtr(int col, int row) {
  return cells_.Ptr(col, row);
}

float* TParamSpace::GetCellPtrByName(const std::string& name) {
  auto def = defs_->GetParamDefByName(name);
  // A name without a definition gives null, which GetValue reads as 0.0 and SetValue skips.
  return def ? cells_.Ptr(def->GetCol(), def->GetRow()) : nullptr;
}

void TParamSpace::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  // Loading fills defs_ in place; the table is rebuilt only by InitParamSpace.
  LoadChildObject(defs_.get(), node, "paramdefs", 0);
}

void TParamSpace::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  SaveChildObject(defs_.get(), node, "paramdefs");
}

void TParamSpace::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TParamSpace*>(&target);
  if (!t) return;
  // Only the definitions are copied; the target's cells are not touched here.
  CopyCollection(defs_, t->defs_);
}

}  // namespace zk
