#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/named_object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "core/variant.h"

namespace zk {

// Level definitions: one per level of a game, named by its level number, with a display name,
// free extra parameters (the level's settings) and seven lists of board items, one per kind of
// board. A game takes the list its board needs. Collections of definitions belong to the screen
// that loads them; the game only reads them.

// --- Board items ---

// One solution row of a nonogram: one decimal digit per column.
class ILevelDefRow : public virtual INamedObject {
 public:
  virtual std::string GetCells() const = 0;
  virtual void LoadProperties(IHierStorage* node) = 0;
};

// The other board items answer their values by name through GetProperty.
class ILevelDefDiff : public virtual IPropertyObject {};
class ILevelDefRestore : public virtual IPropertyObject {};
class ILevelDefLeaf : public virtual IPropertyObject {};
class ILevelDefPath : public virtual IPropertyObject {};
class ILevelDefSatchel : public virtual IPropertyObject {};
class ILevelDefElement : public virtual IPropertyObject {};

// Element "row": "name" and "cells" (language keys in it expanded when loaded; written when not
// empty).
class TLevelDefRow : public TPersistObject, public virtual ILevelDefRow {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  std::string GetCells() const override { return cells_; }
  void SetCells(const std::string& cells) { cells_ = cells; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string cells_;
};

// How a board item reads one attribute.
enum class TItemFieldKind : uint8_t {
  Text,     // text, default empty
  Integer,  // 32-bit signed, default 0
  Byte,     // the low 8 bits of the number read, default 255
  Float,    // double ("." or ","), default 1.0
};

struct TItemField {
  const char* name;
  TItemFieldKind kind;
  bool saved;  // written by SaveProperties
};

// A board item with a fixed list of attributes, read in the order listed; each is a property of
// the same name (names compare ASCII letter case aside): integers as 32-bit integers, the
// floating-point value as a double, texts as texts. Any other name reads as an unassigned
// value; SetProperty changes nothing. An item made in code has 0 in every number and empty
// texts. An attribute that is missing or holds no number takes the default of its kind.
class TLevelDefItem : public TPropertyObject {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;

  virtual const std::vector<TItemField>& Fields() const = 0;
  void CopyTo(TNamedObject& target) const override;

 private:
  int FieldIndex(const std::string& name) const;

  std::vector<Variant> values_;
};

// "resourcename", "groupname", "x", "y", "transparentlevel", "zoom", "angle", "width", "height".
class TLevelDefDiff : public TLevelDefItem, public virtual ILevelDefDiff {
 public:
  const std::vector<TItemField>& Fields() const override;
};
// "resourcename", "x", "y", "panel_x", "panel_y", "transparentlevel", "zoom", "angle", "width",
// "height".
class TLevelDefRestore : public TLevelDefItem, public virtual ILevelDefRestore {
 public:
  const std::vector<TItemField>& Fields() const override;
};
// "resourcename", "x", "y", "leaf_id", "leaf_title", "leaf_def", "goal", "init_leaf" (the last
// is not written back).
class TLevelDefLeaf : public TLevelDefItem, public virtual ILevelDefLeaf {
 public:
  const std::vector<TItemField>& Fields() const override;
};
// "path_type", "path_row", "path_col". Named "<row>_<col>" in data.
class TLevelDefPath : public TLevelDefItem, public virtual ILevelDefPath {
 public:
  const std::vector<TItemField>& Fields() const override;
};
// "resourcename", "structure", "x", "y", "width", "height", "drag_width", "drag_height",
// "place_width", "place_height".
class TLevelDefSatchel : public TLevelDefItem, public virtual ILevelDefSatchel {
 public:
  const std::vector<TItemField>& Fields() const override;
};
// "resourcename", "x", "y", "width", "height", "drag_width", "drag_height", "puzzle_x",
// "puzzle_y".
class TLevelDefElement : public TLevelDefItem, public virtual ILevelDefElement {
 public:
  const std::vector<TItemField>& Fields() const override;
};

// --- Board-item collections ---
// Each Get takes a position (from 0, in load order) or a name and answers null when there is no
// such item; each Add appends the item under its own name (null, or a name already present,
// adds nothing). Only items of the collection's own class are loaded.

class ILevelDefRowCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelDefRow> GetRow(const Variant& key) = 0;
  virtual void AddRow(const Ref<ILevelDefRow>& row) = 0;
};
class ILevelDefDiffCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelDefDiff> GetDiff(const Variant& key) = 0;
  virtual void AddDiff(const Ref<ILevelDefDiff>& item) = 0;
};
class ILevelDefRestoreCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelDefRestore> GetRestore(const Variant& key) = 0;
  virtual void AddRestore(const Ref<ILevelDefRestore>& item) = 0;
};
class ILevelDefLeafCollection : public virtual ICollection {
 public:
  // The last leaf, in load order, whose "leaf_id" equals Id exactly; null when none does.
  virtual Ref<ILevelDefLeaf> FindLeafById(const std::string& id) = 0;
  virtual Ref<ILevelDefLeaf> GetLeaf(const Variant& key) = 0;
  virtual void AddLeaf(const Ref<ILevelDefLeaf>& item) = 0;
};
class ILevelDefPathCollection : public virtual ICollection {
 public:
  // The item named "<row>_<col>" (decimal).
  virtual Ref<ILevelDefPath> GetPathAt(int32_t row, int32_t col) = 0;
  virtual Ref<ILevelDefPath> GetPath(const Variant& key) = 0;
  virtual void AddPath(const Ref<ILevelDefPath>& item) = 0;
};
class ILevelDefSatchelCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelDefSatchel> GetSatchel(const Variant& key) = 0;
  virtual void AddSatchel(const Ref<ILevelDefSatchel>& item) = 0;
};
class ILevelDefElementCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelDefElement> GetElement(const Variant& key) = 0;
  virtual void AddElement(const Ref<ILevelDefElement>& item) = 0;
};

// The part the seven board-item collections share: element and item names, the item class,
// and typed lookup and adding. Item is the item class, I its interface.
template <class Item, class I>
class TLevelDefItemCollection : public TStaticCreationPersistItemCollection {
 protected:
  void InitItems(const char* element_tag, const char* item_tag) {
    element_tag_ = element_tag;
    item_tag_ = item_tag;
    item_class_ = ClassOf<Item>();
  }
  Ref<I> GetTyped(const Variant& key) { return Query<I>(items_.GetItem(key)); }
  void AddTyped(const Ref<I>& item) {
    if (item) AddNamedItem(item);
  }
  void AddItem(const Ref<IInterface>& item) override { AddTyped(Query<I>(item)); }
};

// "rows" / "row".
class TLevelDefRowCollection : public TLevelDefItemCollection<TLevelDefRow, ILevelDefRow>,
                               public virtual ILevelDefRowCollection {
 public:
  void Init() override;
  Ref<ILevelDefRow> GetRow(const Variant& key) override { return GetTyped(key); }
  void AddRow(const Ref<ILevelDefRow>& row) override { AddTyped(row); }
};
// "diffs" / "diff".
class TLevelDefDiffCollection : public TLevelDefItemCollection<TLevelDefDiff, ILevelDefDiff>,
                                public virtual ILevelDefDiffCollection {
 public:
  void Init() override;
  Ref<ILevelDefDiff> GetDiff(const Variant& key) override { return GetTyped(key); }
  void AddDiff(const Ref<ILevelDefDiff>& item) override { AddTyped(item); }
};
// "restores" / "restore".
class TLevelDefRestoreCollection
    : public TLevelDefItemCollection<TLevelDefRestore, ILevelDefRestore>,
      public virtual ILevelDefRestoreCollection {
 public:
  void Init() override;
  Ref<ILevelDefRestore> GetRestore(const Variant& key) override { return GetTyped(key); }
  void AddRestore(const Ref<ILevelDefRestore>& item) override { AddTyped(item); }
};
// "leafs" / "leaf".
class TLevelDefLeafCollection : public TLevelDefItemCollection<TLevelDefLeaf, ILevelDefLeaf>,
                                public virtual ILevelDefLeafCollection {
 public:
  void Init() override;
  Ref<ILevelDefLeaf> FindLeafById(const std::string& id) override;
  Ref<ILevelDefLeaf> GetLeaf(const Variant& key) override { return GetTyped(key); }
  void AddLeaf(const Ref<ILevelDefLeaf>& item) override { AddTyped(item); }
};
// "paths" / "path".
class TLevelDefPathCollection : public TLevelDefItemCollection<TLevelDefPath, ILevelDefPath>,
                                public virtual ILevelDefPathCollection {
 public:
  void Init() override;
  Ref<ILevelDefPath> GetPathAt(int32_t row, int32_t col) override;
  Ref<ILevelDefPath> GetPath(const Variant& key) override { return GetTyped(key); }
  void AddPath(const Ref<ILevelDefPath>& item) override { AddTyped(item); }
};
// "satchels" / "satchel".
class TLevelDefSatchelCollection
    : public TLevelDefItemCollection<TLevelDefSatchel, ILevelDefSatchel>,
      public virtual ILevelDefSatchelCollection {
 public:
  void Init() override;
  Ref<ILevelDefSatchel> GetSatchel(const Variant& key) override { return GetTyped(key); }
  void AddSatchel(const Ref<ILevelDefSatchel>& item) override { AddTyped(item); }
};
// "elements" / "element".
class TLevelDefElementCollection
    : public TLevelDefItemCollection<TLevelDefElement, ILevelDefElement>,
      public virtual ILevelDefElementCollection {
 public:
  void Init() override;
  Ref<ILevelDefElement> GetElement(const Variant& key) override { return GetTyped(key); }
  void AddElement(const Ref<ILevelDefElement>& item) override { AddTyped(item); }
};

// --- Level definitions ---

class ILevelDef : public virtual IPropertyObject {
 public:
  // The name read as a decimal integer ("012" is 12); 0 when the name is not one.
  virtual int32_t GetLevelNumber() = 0;
  virtual Ref<ILevelDefRowCollection> GetRows() = 0;
  virtual Ref<ILevelDefDiffCollection> GetDiffs() = 0;
  virtual Ref<ILevelDefRestoreCollection> GetRestores() = 0;
  virtual Ref<ILevelDefLeafCollection> GetLeafs() = 0;
  virtual Ref<ILevelDefPathCollection> GetPaths() = 0;
  virtual Ref<ILevelDefSatchelCollection> GetSatchels() = 0;
  virtual Ref<ILevelDefElementCollection> GetElements() = 0;
};

// Element "level_def": "name" (the level number), "LevelName", "extraparams" (a parameter text:
// name=value items separated by "\") and the children "rows", "diffs", "restores", "leafs",
// "paths", "satchels", "elements" (only the first of each name is read).
//
// Properties: "LevelName" is the display name; any other name reads the extra parameter of
// that name as text, and the empty text (never Null) when the level lacks it, so a reader's
// default does not replace it. Writing "LevelName" replaces the display name, writing
// "extraparams" keeps the text (the parameters are not rebuilt from it); nothing else is
// written.
//
// Saving writes "LevelName", "extraparams" (the text last written to it, else the loaded
// parameters as a parameter text) and every non-empty board-item collection.
class TLevelDef : public TPropertyObject, public virtual ILevelDef {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  int32_t GetLevelNumber() override;
  Ref<ILevelDefRowCollection> GetRows() override { return rows_; }
  Ref<ILevelDefDiffCollection> GetDiffs() override { return diffs_; }
  Ref<ILevelDefRestoreCollection> GetRestores() override { return restores_; }
  Ref<ILevelDefLeafCollection> GetLeafs() override { return leafs_; }
  Ref<ILevelDefPathCollection> GetPaths() override { return paths_; }
  Ref<ILevelDefSatchelCollection> GetSatchels() override { return satchels_; }
  Ref<ILevelDefElementCollection> GetElements() override { return elements_; }

  const std::string& GetLevelName() const { return level_name_; }
  const std::string& GetExtraParamsText() const { return extra_params_text_; }
  Ref<IParamCollection> GetExtraParams() const { return extra_params_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string level_name_;
  std::string extra_params_text_;
  Ref<IParamCollection> extra_params_;
  Ref<ILevelDefRowCollection> rows_;
  Ref<ILevelDefDiffCollection> diffs_;
  Ref<ILevelDefRestoreCollection> restores_;
  Ref<ILevelDefLeafCollection> leafs_;
  Ref<ILevelDefPathCollection> paths_;
  Ref<ILevelDefSatchelCollection> satchels_;
  Ref<ILevelDefElementCollection> elements_;
};

class ILevelDefCollection : public virtual ICollection {
 public:
  // By position (from 0, in load order) or by name; null when there is none.
  virtual Ref<ILevelDef> GetLevelDef(const Variant& key) = 0;
  // Appends Def under its own name; null, or a name already present, adds nothing.
  virtual void AddLevelDef(const Ref<ILevelDef>& def) = 0;
  // GetLevelDef with the decimal text of Number.
  virtual Ref<ILevelDef> GetLevelDefByNumber(int32_t number) = 0;
  // The data file the definitions were read from (the "file=" of "_outstorage", the name rules
  // applied); empty when they stand in the document that holds the collection.
  virtual std::string GetSourceFile() = 0;
};

// "level_defs" / "level_def"; definitions keep their load order.
class TLevelDefCollection : public TStaticCreationPersistItemCollection,
                            public virtual ILevelDefCollection {
 public:
  void Init() override;
  void AddItem(const Ref<IInterface>& item) override;

  Ref<ILevelDef> GetLevelDef(const Variant& key) override;
  void AddLevelDef(const Ref<ILevelDef>& def) override;
  Ref<ILevelDef> GetLevelDefByNumber(int32_t number) override;
  std::string GetSourceFile() override;
};

}  // namespace zk
