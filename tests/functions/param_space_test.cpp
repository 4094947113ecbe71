/*
 * Tests TParamSpace. Loading paramdef elements places each definition at a (col, row) position,
 * and InitParamSpace builds the cell table from them. A non-static definition links to a cell of
 * the owner space, found by name first and by position otherwise. The tests also cover cloning and
 * freeing cell tables, saving definitions back to markup, and the definitions collection's index.
 * LinkedSpaces initialises the owner before the child so the child's links have cells to point at,
 * and it tears the child down first.
 */
#include "functions/param_space.h"

#include <gtest/gtest.h>

#include <string>

#include "function_test_util.h"

namespace zk {
namespace {

using test::FunctionTest;

// Wraps the elements in paramspace/paramdefs markup and loads them into a new space. A failed load
// is only reported, and the space is still returned.
Ref<TParamSpace> LoadSpace(const std::string& defs) {
  Ref<TParamSpace> space = Create<TParamSpace>();
  Ref<IHierStorage> node =
      LoadHierStorageFromText("<paramspace><paramdefs>" + defs + "</paramdefs></paramspace>");
  EXPECT_TRUE(LoadObject(space.get(), node.get()));
  return space;
}

// Col, row, static and the link of each definition, in list order.
std::string Describe(IParamSpace& space) {
  std::string out;
  auto defs = space.GetParamDefs();
  for (int i = 0; i < defs->GetCount(); ++i) {
    auto d = defs->GetParamDefByIndex(i);
    // Static definitions print their value truncated to an integer. Linked ones print
    // outname@outcol,outrow, for example "speed(1,0 -> speed@0,0) ".
    out += d->GetName() + "(" + std::to_string(d->GetCol()) + "," + std::to_string(d->GetRow()) +
           (d->GetStatic() ? " static " + std::to_string(static_cast<int>(d->GetValue()))
                           : " -> " + d->GetOutName() + "@" + std::to_string(d->GetOutCol()) + "," +
                                 std::to_string(d->GetOutRow())) +
           ") ";
  }
  return out;
}

TEST_F(FunctionTest, EmptyDefinitionsGiveAnEmptyTable) {
  Ref<TParamSpace> space = LoadSpace("");
  space->InitParamSpace(nullptr);
  // An empty table reports zero rows for any column. Reading a cell that does not exist gives 0
  // rather than failing.
  EXPECT_EQ(space->GetColCount(), 0);
  EXPECT_EQ(space->GetRowCount(0), 0);
  EXPECT_EQ(space->GetRowCount(3), 0);
  EXPECT_TRUE(space->GetCells().Empty());
  EXPECT_EQ(space->GetCell(0, 0), 0.0f);
  space->DoneParamSpace();
}

TEST_F(FunctionTest, DefinitionsWithoutRowFillTheirColumn) {
  Ref<TParamSpace> space = LoadSpace(
      R"(<paramdef name="a" col="1" row="0" static="yes" value="1"/>
         <paramdef name="c" col="1" row="2" static="yes" value="3"/>
         <paramdef name="d" col="1" static="yes" value="4"/>
         <paramdef name="o" static="yes" value="9"/>
         <paramdef name="p" static="yes" value="8"/>
         <paramdef name="junk" col="x" row="y" static="maybe" value="7"/>)");
  // "junk": col and row not integers take their defaults (0 and the next row); "maybe" reads
  // as not static, so it links by its own name.
  EXPECT_EQ(Describe(*space),
            "a(1,0 static 1) c(1,2 static 3) d(1,3 static 4) o(0,0 static 9) p(0,1 static 8) "
            "junk(0,2 -> junk@0,0) ");
  space->InitParamSpace(nullptr);
  // A definition without a row takes the row after the highest one already used in its column: "d"
  // lands at row 3 after "c" at row 2. Without a col it goes to column 0, so "o" and "p" take rows
  // 0 and 1. Row 1 of column 1 has no definition, so it counts toward the four rows but has no
  // cell.
  EXPECT_EQ(space->GetRowCount(1), 4);
  EXPECT_EQ(space->GetCellPtr(1, 1), nullptr);
  EXPECT_EQ(space->GetCell(1, 3), 4.0f);
  EXPECT_EQ(space->GetValue("D"), 4.0f);        // names ignore case
  EXPECT_EQ(space->GetCellPtr(0, 2), nullptr);  // a link without owner has no storage
  EXPECT_EQ(space->GetValue("nobody"), 0.0f);
  // Writes to an unknown name or to a position without a cell are dropped, as the next read shows.
  space->SetValue("nobody", 5.0f);
  space->SetCell(1, 1, 5.0f);
  EXPECT_EQ(space->GetCell(1, 1), 0.0f);
  space->DoneParamSpace();
}

// A second element at the same position overwrites the first definition's attributes in place.
// "third" has no row, so it takes the next free row, 1.
TEST_F(FunctionTest, SamePositionReloadsTheEarlierDefinition) {
  Ref<TParamSpace> space = LoadSpace(
      R"(<paramdef name="first" col="1" row="0" static="yes" value="1"/>
         <paramdef name="second" col="1" row="0" static="yes" value="2"/>
         <paramdef name="third" col="1" static="yes" value="3"/>)");
  // One definition at (1, 0), with the second element's attributes; the element without row
  // never replaces a definition.
  EXPECT_EQ(Describe(*space), "second(1,0 static 2) third(1,1 static 3) ");
}

TEST_F(FunctionTest, OutOfRangePositionsHoldNoCell) {
  Ref<TParamSpace> space = LoadSpace(
      R"(<paramdef name="far" col="2000000000" row="0" static="yes" value="1"/>
         <paramdef name="deep" col="0" row="70000" static="yes" value="1"/>
         <paramdef name="near" col="1" row="1" static="yes" value="2"/>)");
  space->InitParamSpace(nullptr);
  // The column at 2000000000 and the row at 70000 get no cell. The column count of 2 comes from
  // "near" alone, column 0 reports no rows, and "far" reads 0.
  EXPECT_EQ(space->GetColCount(), 2);
  EXPECT_EQ(space->GetRowCount(0), 0);
  EXPECT_EQ(space->GetRowCount(1), 2);
  EXPECT_EQ(space->GetValue("far"), 0.0f);
  EXPECT_EQ(space->GetValue("near"), 2.0f);
  space->DoneParamSpace();
}

// Fixture with an owner space of static cells and a child space whose column 1 holds, in order,
// links of every kind. Rows are given by list position: speed is row 0 and outside is row 6.
class LinkedSpaces : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    owner_ = LoadSpace(
        R"(<paramdef name="speed" col="0" row="0" static="yes" value="1"/>
           <paramdef name="limit" col="0" row="1" static="yes" value="2"/>
           <paramdef name="third" col="0" row="2" static="yes" value="3"/>
           <paramdef name="size" col="1" row="0" static="yes" value="4"/>)");
    child_ = LoadSpace(
        R"(<paramdef name="speed" col="1"/>
           <paramdef name="mine" col="1" static="yes" value="10" outname="size"/>
           <paramdef name="byrow" col="1" outrow="2"/>
           <paramdef name="bycell" col="1" outcol="1" outrow="0"/>
           <paramdef name="renamed" col="1" outname="LIMIT" outrow="1" outcol="1"/>
           <paramdef name="missing" col="1" outname="nothing"/>
           <paramdef name="outside" col="1" outcol="7" outrow="0"/>)");
    owner_->InitParamSpace(nullptr);
    child_->InitParamSpace(owner_);
  }
  void TearDown() override {
    child_->DoneParamSpace();
    owner_->DoneParamSpace();
    FunctionTest::TearDown();
  }
  Ref<TParamSpace> owner_, child_;
};

TEST_F(LinkedSpaces, LinksResolveByNameFirstThenByPosition) {
  // With no link attribute a definition links by its own name. outrow alone means column 0 at that
  // row, and outcol with outrow gives a position with no name. When outname is given, its name is
  // what is kept, matched ignoring case ("LIMIT" finds limit at (0,1)), and the outcol and outrow
  // of 1,1 are not kept.
  EXPECT_EQ(Describe(*child_),
            "speed(1,0 -> speed@0,0) mine(1,1 static 10) byrow(1,2 -> @0,2) "
            "bycell(1,3 -> @1,0) renamed(1,4 -> LIMIT@0,0) missing(1,5 -> nothing@0,0) "
            "outside(1,6 -> @7,0) ");
  struct {
    const char* name;
    float* expected;
  } links[] = {
      {"speed", owner_->GetCellPtr(0, 0)},
      {"byrow", owner_->GetCellPtr(0, 2)},
      {"bycell", owner_->GetCellPtr(1, 0)},
      {"renamed", owner_->GetCellPtr(0, 1)},
      {"missing", nullptr},
      {"outside", nullptr},
  };
  // An outname that names nothing, and a position beyond the owner's columns, both resolve to no
  // cell.
  for (const auto& l : links) EXPECT_EQ(child_->GetCellPtrByName(l.name), l.expected) << l.name;
  // A static cell with an outname keeps its own storage.
  EXPECT_NE(child_->GetCellPtrByName("mine"), owner_->GetCellPtrByName("size"));
}

TEST_F(LinkedSpaces, WritesThroughLinksReachTheOwner) {
  // Linked cells share the owner's storage, so writes in either space are seen by the other,
  // whether by name or by position.
  child_->SetValue("speed", 42.0f);
  EXPECT_EQ(owner_->GetValue("speed"), 42.0f);
  owner_->SetCell(0, 2, 7.5f);
  EXPECT_EQ(child_->GetValue("byrow"), 7.5f);
  EXPECT_EQ(child_->GetCell(1, 2), 7.5f);
}

TEST_F(LinkedSpaces, ClonedTablesCopyStaticCellsAndShareLinkedOnes) {
  child_->SetValue("mine", 11.0f);
  // A clone gives static cells new storage filled with their current values, while linked cells
  // keep pointing into the owner. Writing a static cell of the clone leaves the child alone, but
  // writing a linked cell reaches the owner.
  TCellTable clone = child_->CloneCells();
  EXPECT_EQ(clone.ColCount(), child_->GetCells().ColCount());
  EXPECT_EQ(clone.Get(1, 1), 11.0f);  // the current value, not the definition's 10
  clone.Set(1, 1, 12.0f);
  EXPECT_EQ(child_->GetValue("mine"), 11.0f);
  EXPECT_EQ(clone.Ptr(1, 0), owner_->GetCellPtr(0, 0));
  clone.Set(1, 0, 99.0f);
  EXPECT_EQ(owner_->GetValue("speed"), 99.0f);
  // FreeCells empties the clone and leaves the child's own table and its values where they were.
  child_->FreeCells(clone);
  EXPECT_TRUE(clone.Empty());
  // Cell addresses of the own table did not move.
  EXPECT_EQ(child_->GetValue("mine"), 11.0f);
}

// A static definition saves its value and no link attributes. A linked one saves static="no" and
// only the link attributes it was given. Loading the saved markup must give the same Describe
// text.
TEST_F(FunctionTest, DefinitionsRoundTripThroughStorage) {
  const char* defs =
      R"(<paramdef name="s" col="2" row="1" static="yes" value="0.1"/>
         <paramdef name="l" col="1" row="0" outname="up"/>
         <paramdef name="p" col="1" row="1" outrow="3" outcol="2"/>)";
  Ref<TParamSpace> space = LoadSpace(defs);
  std::string markup = test::SavedMarkup(space.get(), "paramspace");
  EXPECT_NE(markup.find(R"(<paramdef name="s" col="2" row="1" static="yes" value="0.1"/>)"),
            std::string::npos)
      << markup;
  EXPECT_NE(markup.find(R"(<paramdef name="l" col="1" row="0" static="no" outname="up"/>)"),
            std::string::npos)
      << markup;
  EXPECT_NE(
      markup.find(R"(<paramdef name="p" col="1" row="1" static="no" outrow="3" outcol="2"/>)"),
      std::string::npos)
      << markup;
  Ref<TParamSpace> again = Create<TParamSpace>();
  LoadObject(again.get(), LoadHierStorageFromText(markup).get());
  EXPECT_EQ(Describe(*again), Describe(*space));
}

TEST_F(FunctionTest, CollectionIndexFollowsChanges) {
  Ref<TParamSpace> space = Create<TParamSpace>();
  space->CreateParamDef("a", 0, 0, true, {}, 1);
  space->CreateParamDef("", 2, 1, true, {}, 2);
  space->CreateParamDef("", 2, 0, true, {}, 3);  // unnamed definitions get generated keys
  auto defs = space->GetParamDefs();
  EXPECT_EQ(defs->GetCount(), 3);
  // The column count is the highest used column plus one: columns 0 and 2 give 3, and column 1 has
  // no rows.
  EXPECT_EQ(defs->GetColCount(), 3);
  EXPECT_EQ(defs->GetRowCount(2), 2);
  EXPECT_EQ(defs->GetRowCount(1), 0);
  EXPECT_EQ(defs->FindByCell(2, 0), defs->GetParamDefByIndex(2));
  EXPECT_EQ(defs->FindByCell(1, 0), nullptr);
  EXPECT_EQ(defs->GetParamDef(Variant(int32_t(1))), defs->GetParamDefByIndex(1));
  EXPECT_EQ(defs->GetParamDef(Variant("A")), defs->GetParamDefByIndex(0));
  // After the first delete, the definition at index 2 moves to index 1, so the second delete
  // removes it too. Only the column 0 definition is left, giving a column count of 1.
  defs->Delete(Variant(int32_t(1)));
  defs->Delete(Variant(int32_t(1)));
  EXPECT_EQ(defs->GetColCount(), 1);
  defs->Clear();
  EXPECT_EQ(defs->GetColCount(), 0);
}

}  // namespace
}  // namespace zk
