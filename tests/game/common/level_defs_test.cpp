/*
 * Tests how level definitions load from hierarchical markup: extra parameters parsed from a
 * backslash-separated attribute, level numbers and lookups, row text with language keys expanded,
 * the typed attributes of board items, leaves and paths, and a save-then-load round trip.
 * LoadLevelDefs parses markup into a fresh collection, LoadOne wraps a single level_def element
 * and expects exactly one result, and Text reads a property while requiring it to be a string.
 * Property and item names match without regard to case, as the COLS, Y and E lookups show.
 */
#include "game/common/level_defs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "core/languages.h"
#include "support/found.h"

namespace zk {
namespace {

Ref<TLevelDefCollection> LoadLevelDefs(const std::string& xml) {
  Ref<IHierStorage> root = LoadHierStorageFromText(xml);
  EXPECT_TRUE(root);
  Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
  defs->Load(root.get());
  return defs;
}

Ref<ILevelDef> LoadOne(const std::string& level_def_xml) {
  Ref<TLevelDefCollection> defs = LoadLevelDefs("<level_defs>" + level_def_xml + "</level_defs>");
  // A count other than one is reported, but the lookup of position 0 still runs.
  EXPECT_EQ(defs->GetCount(), 1);
  return defs->GetLevelDef(Variant(int32_t{0}));
}

std::string Text(const Ref<IPropertyObject>& obj, const std::string& name) {
  Variant v = obj->GetProperty(name);
  // Checking the type keeps an integer or unassigned value from passing just because its text
  // matches.
  EXPECT_EQ(v.Type(), VarType::String) << name;
  return v.ToString();
}

TEST(LevelDef, ExtraParametersAnswerByNameAndMissingOnesAreTheEmptyText) {
  Ref<ILevelDef> def = LoadOne(
      R"(<level_def name="3" LevelName="Cactus" extraparams="rows=5\cols=5\LevelName=other"/>)");
  ASSERT_TRUE(def);
  EXPECT_EQ(Text(def, "rows"), "5");
  EXPECT_EQ(Text(def, "COLS"), "5");
  // The display name comes from the attribute, never from a parameter of that name.
  EXPECT_EQ(Text(def, "LevelName"), "Cactus");
  // A missing parameter is the empty text, which a reader's default does not replace.
  EXPECT_EQ(Text(def, "level_type"), "");
  // The default is not used because a missing extra parameter still answers the empty string, not
  // null.
  EXPECT_EQ(def->GetPropertyDef("level_type", Variant("nonogram")).ToString(), "");
  EXPECT_FALSE(def->GetPropertyDef("level_type", Variant("nonogram")).IsNull());
}

TEST(LevelDef, ExtraParameterTextRules) {
  struct Case {
    const char* extraparams;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      // Only the blanks after a name and before a value go.
      {"rows = 5 \\cols=7", "rows", "5 "},
      {"rows = 5 \\cols=7", "cols", "7"},
      // A later pair of the same name wins.
      {"a=1\\a=2", "a", "2"},
      // Braces around a whole value are removed; separators inside them do not cut.
      {"a={x=1\\y=2}", "a", "x=1\\y=2"},
      // A part without "=" adds nothing.
      {"lonely\\b=4", "lonely", ""},
      {"lonely\\b=4", "b", "4"},
      {"  \\\\ ", "anything", ""},
  };
  // Each case loads its own definition, so no pair carries over between cases; the last case, only
  // blanks and empty parts, yields no parameters.
  for (const Case& c : cases) {
    Ref<ILevelDef> def =
        LoadOne(std::string("<level_def name=\"1\" extraparams=\"") + c.extraparams + "\"/>");
    ASSERT_TRUE(def);
    EXPECT_EQ(Text(def, c.name), c.value) << c.extraparams << " / " << c.name;
  }
  // Without extraparams or LevelName both kinds of lookup still answer the empty string rather
  // than an unassigned value.
  Ref<ILevelDef> plain = LoadOne(R"(<level_def name="1"/>)");
  EXPECT_EQ(Text(plain, "rows"), "");
  EXPECT_EQ(Text(plain, "LevelName"), "");
}

TEST(LevelDef, WritingExtraparamsKeepsTheTextButNotTheParameters) {
  Ref<ILevelDef> def = LoadOne(R"(<level_def name="1" extraparams="rows=5"/>)");
  // Writing extraparams replaces only the text returned by GetExtraParamsText; parameters parsed
  // at load stay, writing rows is ignored, and LevelName is writable.
  def->SetProperty("extraparams", Variant("rows=9"));
  def->SetProperty("rows", Variant("7"));
  def->SetProperty("LevelName", Variant("Renamed"));
  EXPECT_EQ(Text(def, "rows"), "5");
  EXPECT_EQ(Text(def, "LevelName"), "Renamed");
  auto* level = dynamic_cast<TLevelDef*>(def.get());
  ASSERT_TRUE(level);
  EXPECT_EQ(level->GetExtraParamsText(), "rows=9");
}

TEST(LevelDef, LevelNumbersAndLookupByNumber) {
  Ref<TLevelDefCollection> defs = LoadLevelDefs(R"(<level_defs>
      <level_def name="12"/><level_def name="12a"/><level_def name="012"/>
      <level_def name="-4"/><level_def name="99999999999"/><level_def name=""/>
    </level_defs>)");
  ASSERT_EQ(defs->GetCount(), 6);
  // "12a", the out-of-range "99999999999" and the empty name all read as 0, while a leading zero
  // and a minus sign are accepted.
  const int32_t numbers[] = {12, 0, 12, -4, 0, 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(test::Found(defs->GetLevelDef(Variant(int32_t{i})))->GetLevelNumber(), numbers[i])
        << i;
  // Lookup by number uses the decimal text: "012" is never found by 12.
  ASSERT_TRUE(defs->GetLevelDefByNumber(12));
  EXPECT_EQ(test::Found(defs->GetLevelDefByNumber(12))->GetName(), "12");
  // Three definitions read as number 0, yet none is found by 0, since none is named "0".
  EXPECT_FALSE(defs->GetLevelDefByNumber(0));
  EXPECT_FALSE(defs->GetLevelDefByNumber(13));
  // Lookup by name ignores case; integer lookups are positions, so 6 and -1 fall outside the six
  // entries.
  EXPECT_TRUE(defs->GetLevelDef(Variant("12A")));
  EXPECT_FALSE(defs->GetLevelDef(Variant(int32_t{6})));
  EXPECT_FALSE(defs->GetLevelDef(Variant(int32_t{-1})));
  // A name already present is not added again.
  Ref<TLevelDef> again = Create<TLevelDef>();
  again->SetName("12");
  defs->AddLevelDef(again);
  // A null definition is skipped as well, leaving the count at six.
  defs->AddLevelDef(nullptr);
  EXPECT_EQ(defs->GetCount(), 6);
}

TEST(LevelDef, RowsAreReadWithLanguageKeysExpanded) {
  ResetMultiLanguages();
  SetLanguageString("row_key", "0110");
  // Only the first rows element is read, and "%row_key%" is replaced during load, so resetting the
  // languages afterwards leaves "1001101" in place.
  Ref<ILevelDef> def = LoadOne(R"(<level_def name="1">
      <rows><row name="0" cells="10%row_key%1"/><row name="1"/></rows>
      <rows><row name="ignored" cells="1"/></rows>
    </level_def>)");
  ResetMultiLanguages();
  Ref<ILevelDefRowCollection> rows = def->GetRows();
  ASSERT_EQ(rows->GetCount(), 2);
  // Rows are found by position or by name; a row with no cells attribute gives the empty text.
  EXPECT_EQ(test::Found(rows->GetRow(Variant(int32_t{0})))->GetCells(), "1001101");
  EXPECT_EQ(test::Found(rows->GetRow(Variant("1")))->GetCells(), "");
  EXPECT_FALSE(rows->GetRow(Variant("ignored")));
  // Every other list is present and empty.
  EXPECT_EQ(def->GetDiffs()->GetCount(), 0);
  EXPECT_EQ(def->GetElements()->GetCount(), 0);
}

TEST(LevelDef, BoardItemsReadTheirAttributesWithDefaults) {
  Ref<ILevelDef> def = LoadOne(R"(<level_def name="1">
      <diffs>
        <diff name="a" resourcename="img" x="10" y="-3" transparentlevel="300" zoom="1.5" angle="90"/>
        <diff name="b" x="oops" zoom="wide"/>
        <diff name="c" transparentlevel="-1"/>
      </diffs>
      <restores><restore name="r" panel_x="4" panel_y="5" width="6" height="7"/></restores>
      <satchels><satchel name="s" structure="1;2" drag_width="8" place_height="9"/></satchels>
      <elements><element name="e" puzzle_x="11" puzzle_y="12" drag_height="13"/></elements>
    </level_def>)");
  Ref<ILevelDefDiff> a = def->GetDiffs()->GetDiff(Variant("a"));
  ASSERT_TRUE(a);
  EXPECT_EQ(Text(a, "resourcename"), "img");
  EXPECT_EQ(a->GetProperty("x"), Variant(int32_t{10}));
  EXPECT_EQ(a->GetProperty("Y"), Variant(int32_t{-3}));
  // The loaded 300 reads back as 44 (300 minus 256), while c's -1 and b's missing value read as
  // 255.
  EXPECT_EQ(a->GetProperty("transparentlevel"), Variant(int32_t{44}));
  EXPECT_EQ(a->GetProperty("zoom"), Variant(1.5));
  EXPECT_EQ(a->GetProperty("angle"), Variant(int32_t{90}));
  EXPECT_EQ(Text(a, "groupname"), "");
  // An unknown name is unassigned, so even GetPropertyDef answers that.
  EXPECT_TRUE(a->GetProperty("colour").IsEmpty());
  EXPECT_TRUE(a->GetPropertyDef("colour", Variant(int32_t{7})).IsEmpty());

  Ref<ILevelDefDiff> b = def->GetDiffs()->GetDiff(Variant(int32_t{1}));
  // Text that is no number reads as 0 for x, and "wide" for zoom reads as 1.0.
  EXPECT_EQ(b->GetProperty("x"), Variant(int32_t{0}));
  EXPECT_EQ(b->GetProperty("transparentlevel"), Variant(int32_t{255}));
  EXPECT_EQ(b->GetProperty("zoom"), Variant(1.0));
  EXPECT_EQ(def->GetDiffs()->GetDiff(Variant("c"))->GetProperty("transparentlevel"),
            Variant(int32_t{255}));

  Ref<ILevelDefRestore> r = def->GetRestores()->GetRestore(Variant("r"));
  EXPECT_EQ(r->GetProperty("panel_x"), Variant(int32_t{4}));
  EXPECT_EQ(r->GetProperty("height"), Variant(int32_t{7}));
  Ref<ILevelDefSatchel> s = def->GetSatchels()->GetSatchel(Variant("s"));
  EXPECT_EQ(Text(s, "structure"), "1;2");
  EXPECT_EQ(s->GetProperty("drag_width"), Variant(int32_t{8}));
  EXPECT_EQ(s->GetProperty("place_height"), Variant(int32_t{9}));
  Ref<ILevelDefElement> e = def->GetElements()->GetElement(Variant("E"));
  EXPECT_EQ(e->GetProperty("puzzle_y"), Variant(int32_t{12}));
  EXPECT_EQ(e->GetProperty("drag_height"), Variant(int32_t{13}));

  // Made in code and never loaded: 0 in every number.
  Ref<TLevelDefDiff> fresh = Create<TLevelDefDiff>();
  EXPECT_EQ(fresh->GetProperty("transparentlevel"), Variant(int32_t{0}));
  EXPECT_EQ(fresh->GetProperty("zoom"), Variant(0.0));
  // Text attributes of an unloaded item are the empty string rather than unassigned.
  EXPECT_EQ(fresh->GetProperty("resourcename"), Variant(std::string()));
  // Writing changes nothing.
  fresh->SetProperty("x", Variant(int32_t{5}));
  EXPECT_EQ(fresh->GetProperty("x"), Variant(int32_t{0}));
}

TEST(LevelDef, LeavesByIdAndPathsByPosition) {
  Ref<ILevelDef> def = LoadOne(R"(<level_def name="1">
      <leafs>
        <leaf name="1" leaf_id="oak" x="1"/>
        <leaf name="2" leaf_id="elm"/>
        <leaf name="3" leaf_id="oak" x="3" init_leaf="yes"/>
      </leafs>
      <paths>
        <path name="0_2" path_type="corner" path_row="0" path_col="2"/>
        <path name="2_0" path_type="line"/>
        <path name="0_20" path_type="end"/>
      </paths>
    </level_def>)");
  Ref<ILevelDefLeafCollection> leafs = def->GetLeafs();
  // Of the two leaves with id oak, the one loaded last, "3", is returned; ids match
  // case-sensitively and the empty id finds nothing.
  ASSERT_TRUE(leafs->FindLeafById("oak"));
  EXPECT_EQ(test::Found(leafs->FindLeafById("oak"))->GetName(), "3");
  EXPECT_EQ(test::Found(leafs->FindLeafById("elm"))->GetName(), "2");
  EXPECT_FALSE(leafs->FindLeafById("OAK"));
  EXPECT_FALSE(leafs->FindLeafById(""));
  EXPECT_EQ(Text(leafs->GetLeaf(Variant("3")), "init_leaf"), "yes");

  Ref<ILevelDefPathCollection> paths = def->GetPaths();
  // Paths "2_0" and "0_20" carry no path_row or path_col yet are found, so the name's row_col form
  // is enough; (0, 0) and (20, 0) match no path.
  ASSERT_TRUE(paths->GetPathAt(0, 2));
  EXPECT_EQ(Text(paths->GetPathAt(0, 2), "path_type"), "corner");
  EXPECT_EQ(Text(paths->GetPathAt(2, 0), "path_type"), "line");
  EXPECT_EQ(Text(paths->GetPathAt(0, 20), "path_type"), "end");
  EXPECT_FALSE(paths->GetPathAt(0, 0));
  EXPECT_FALSE(paths->GetPathAt(20, 0));
}

TEST(LevelDef, SavedDefinitionLoadsBackTheSame) {
  Ref<ILevelDef> def = LoadOne(R"(<level_def name="7" LevelName="Kiwi"
        extraparams="level_type=nonogram\rows=2\note={a\b}\pad= x">
      <rows><row name="0" cells="10"/><row name="1" cells="01"/></rows>
      <leafs><leaf name="1" leaf_id="oak" init_leaf="yes"/></leafs>
    </level_def>)");
  // The collection holding the loaded definition is saved to text and loaded back, so braced and
  // padded parameters must survive writing.
  Ref<IHierStorageRoot> doc = CreateHierStorage("level_defs");
  Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
  defs->AddLevelDef(def);
  ASSERT_TRUE(doc->SaveObject(defs));
  std::string xml;
  ASSERT_TRUE(doc->GetXmlText(xml));

  Ref<ILevelDef> back = LoadLevelDefs(xml)->GetLevelDefByNumber(7);
  ASSERT_TRUE(back) << xml;
  EXPECT_EQ(Text(back, "LevelName"), "Kiwi");
  EXPECT_EQ(Text(back, "level_type"), "nonogram");
  // note={a\b} comes back as a\b without braces, and "pad= x" as x, since the blank before a value
  // is dropped at load.
  EXPECT_EQ(Text(back, "note"), "a\\b");
  EXPECT_EQ(Text(back, "pad"), "x");
  EXPECT_EQ(test::Found(back->GetRows()->GetRow(Variant("1")))->GetCells(), "01");
  EXPECT_EQ(Text(back->GetLeafs()->GetLeaf(Variant(int32_t{0})), "leaf_id"), "oak");
  // "init_leaf" is not written.
  EXPECT_EQ(Text(back->GetLeafs()->GetLeaf(Variant(int32_t{0})), "init_leaf"), "");
}

}  // namespace
}  // namespace zk
