/*
 * Exercises persistence of named objects: number and colour texts, the typed attribute readers and
 * writers, creating registered classes from elements, and saving and loading through IHierStorage
 * nodes. TSample has one attribute of each form and writes each only when it differs from its
 * default, so a load followed by a save can be compared as markup. PersistTest rebuilds the class
 * registry around each test. PersistFilesTest also moves the working folder into a fresh temporary
 * one and resets the file lookup and storage cache, so out-storage files written by relative name
 * land there and earlier reads are not reused.
 */
#include "core/named_object.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/file_lookup.h"
#include "core/languages.h"
#include "core/param_text.h"

namespace zk {
namespace {

// Slash-separated list for the enum readers and writers, which map an item's text to its
// zero-based index: "screen" is 1, "overlay" 2, "addition" 4 and "bltfast" 6.
const char kBlendNames[] = "/normal/screen/overlay/linearlight/addition/maxopaque/bltfast";

// A class with one attribute of every form, each written only when it differs from its default.
class TSample : public TPropertyObject {
 public:
  // Sets the element tag after the base Init, so saving with an empty tag and finding a child by
  // class with an empty tag both use "sample".
  void Init() override {
    TPropertyObject::Init();
    element_tag_ = "sample";
  }
  // Each reader falls back to the default given here when the attribute is missing or its text
  // does not convert, so an element without these attributes leaves the field defaults.
  void LoadProperties(IHierStorage* node) override {
    TPropertyObject::LoadProperties(node);
    caption = ReadStringAttr(node, "caption");
    visible = ReadBoolAttr(node, "visible", true);
    count = ReadIntegerAttr(node, "count", 0);
    scale = ReadFloatAttr(node, "scale", 1.0);
    color = ReadColorAttr(node, "color", 0xFF000000u);
    blend = ReadEnumAttr(node, "blend", kBlendNames, 0);
  }
  // The last argument is the condition for writing, and each condition matches the default used in
  // LoadProperties, so only non-default values reach the text and a loaded element saves back
  // unchanged.
  void SaveProperties(IHierStorage* node) override {
    TPropertyObject::SaveProperties(node);
    WriteStringAttr(node, "caption", caption, !caption.empty());
    WriteBoolAttr(node, "visible", visible, !visible);
    WriteIntegerAttr(node, "count", count, count != 0);
    WriteFloatAttr(node, "scale", scale, scale != 1.0);
    WriteColorAttr(node, "color", color, color != 0xFF000000u);
    WriteEnumAttr(node, "blend", kBlendNames, blend, blend != 0);
  }
  // Cloning a registered class copies its state through this method; the cast to a reference
  // throws std::bad_cast if the target is of another class.
  void CopyTo(TNamedObject& target) const override {
    TPropertyObject::CopyTo(target);
    auto& t = dynamic_cast<TSample&>(target);
    t.caption = caption;
    t.visible = visible;
    t.count = count;
    t.scale = scale;
    t.color = color;
    t.blend = blend;
  }
  // Only "count" is reachable by name, matched without regard to ASCII case; any other name goes
  // to the base, which answers a null Variant for names it does not know.
  Variant GetProperty(const std::string& name) override {
    if (SameTextAscii(name, "count")) return Variant(count);
    return TPropertyObject::GetProperty(name);
  }
  // Names the base does not know are dropped, so a later GetProperty of them still answers null.
  void SetProperty(const std::string& name, const Variant& value) override {
    if (SameTextAscii(name, "count"))
      count = value.ToInt();
    else
      TPropertyObject::SetProperty(name, value);
  }

  // These defaults must agree with the reader defaults and the write conditions above, or a loaded
  // element would no longer save back to the same text.
  std::string caption;
  bool visible = true;
  int32_t count = 0;
  double scale = 1.0;
  uint32_t color = 0xFF000000u;
  int blend = 0;
};

// Never registered: it has no type name and cannot be cloned.
class TUnregistered : public TPersistObject {};

// Records its constructor parameters.
class TWithParams : public TPersistObject {
 public:
  // Appends each parameter from an object text as "name=value;" in the order given, so
  // "{x=1\\y=2}" yields "x=1;y=2;".
  void SetParam(const std::string& name, const std::string& value) override {
    params += name + "=" + value + ";";
  }
  std::string params;
};

// Named but not persistent: it can be registered and created from a type name, but loading an
// element into it and saving it as a child both fail.
class NotPersistent : public TAbstractObject, public virtual INamedObject {
 public:
  std::string GetName() const override { return name; }
  void SetName(const std::string& n) override { name = n; }
  Ref<INamedObject> Clone() override { return nullptr; }
  std::string name;
};

// "<null>" stands in for a missing node so that a failed expectation still prints something
// readable.
std::string Markup(IHierStorage* node) {
  return node ? node->GetXml().ToString() : "<null>";
}

Ref<IHierStorage> Parse(const std::string& text) {
  return LoadHierStorageFromText(text);
}

// The origin decides whether saving may follow an out-storage file; a User document never writes
// one, as OutStorageStaysInsideTheData checks.
Ref<IHierStorage> NewDocument(const std::string& root,
                              TDocumentOrigin origin = TDocumentOrigin::Data) {
  return Query<IHierStorage>(CreateHierStorage(root, origin));
}

// Binary mode keeps the bytes exactly as the save wrote them, for comparison with the expected
// text.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PersistTest : public ::testing::Test {
 protected:
  // The registry is cleared first so classes from other tests are absent; TUnregistered stays
  // unregistered, which gives it an empty type name.
  void SetUp() override {
    ClearObjectRegistry();
    RegisterObjectClass<TSample>("sample");
    RegisterObjectClass<TWithParams>("with_params");
    RegisterObjectClass<NotPersistent>("not_persistent");
  }
  void TearDown() override { ClearObjectRegistry(); }
};

// Runs each test in a fresh working folder, so that relative data file names land there.
class PersistFilesTest : public PersistTest {
 protected:
  // The folder name carries the process id and the test name so separate runs and tests do not
  // share files, and any leftover is removed first. The lookup and cache are reset after the
  // folder change so nothing found or cached elsewhere is reused.
  void SetUp() override {
    PersistTest::SetUp();
    old_cwd_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("zk_persist_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    ResetFileLookup();
    ClearStorageCache();
  }
  // Reverses SetUp: caches go first, and the temporary folder is removed only after the working
  // folder has been restored, since a folder in use as the working folder may not be removable on
  // some systems.
  void TearDown() override {
    ClearStorageCache();
    ResetFileLookup();
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
    PersistTest::TearDown();
  }
  // Parent folders are created first so that names like "parts/x.xml" can be written.
  void WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  std::filesystem::path old_cwd_;
  std::filesystem::path dir_;
};

// --- Conversions ---

TEST(AttributeConversions, IntegerTexts) {
  // Accepted forms: optional sign, leading blanks or tabs, decimal, hexadecimal with "$", "0x" or
  // "x", binary with "%", octal with "&". Hexadecimal takes all 32 bits, so "$FFFFFFFF" is -1,
  // while decimal must fit the signed range.
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-42", true, -42},
      {"+7", true, 7},
      {"  \t12", true, 12},  // blanks and tabs before the number
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"0x10", true, 16},
      {"0X10", true, 16},
      {"x10", true, 16},
      {"X1a", true, 26},
      {"%101", true, 5},
      {"&17", true, 15},
      {"$FFFFFFFF", true, -1},  // every hexadecimal bit taken unchanged
      {"$80000000", true, INT32_MIN},
      {"-$10", true, -16},
      {"", false, 0},
      {" ", false, 0},
      {"12 ", false, 0},  // nothing may follow the digits
      {"1.5", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"%102", false, 0},
      {"&8", false, 0},
      {"abc", false, 0},
      {"--1", false, 0},
      {"+-1", false, 0},
      {"1e3", false, 0},
  };
  // v starts at 12345 so a successful parse must overwrite it; after a failure only the result is
  // checked.
  for (const Case& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(ParseIntegerText(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.value) << "'" << c.text << "'";
    }
  }
}

// Surrounding spaces are accepted but a leading tab is not; "." is the only decimal point, and
// inf, nan and hexadecimal all give the default 2.5.
TEST(AttributeConversions, FloatTextsUseOnlyTheDot) {
  struct Case {
    const char* text;
    double value;  // the default 2.5 when the text does not convert
  } cases[] = {
      {"0.5", 0.5},    {" 1.25 ", 1.25},  {"-3", -3.0},    {"+4.", 4.0}, {".5", 0.5},
      {"1e3", 1000.0}, {"1.5E-2", 0.015}, {"2e+2", 200.0}, {"", 2.5},    {"1,5", 2.5},
      {"abc", 2.5},    {"1.2.3", 2.5},    {"inf", 2.5},    {"nan", 2.5}, {"0x10", 2.5},
      {"1e", 2.5},     {"1 2", 2.5},      {".", 2.5},      {"-", 2.5},   {"\t1", 2.5},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(StrToFloatDot(c.text, 2.5), c.value) << "'" << c.text << "'";
}

// "$" and "0x" texts give all 32 bits directly. Unprefixed text is read as signed 32-bit decimal,
// so 4278190080 (above INT32_MAX) fails, while -16777216 wraps to 0xFF000000.
TEST(AttributeConversions, Colours) {
  EXPECT_EQ(StrToColor("abc", 5), 5u);
  EXPECT_EQ(StrToColor("$FF00FF00", 5), 0xFF00FF00u);
  EXPECT_EQ(StrToColor("$80ff0000", 5), 0x80FF0000u);
  EXPECT_EQ(StrToColor("0x7F123456", 5), 0x7F123456u);
  // Old data without "$": eight decimal digits read as a decimal number, hex letters as nothing.
  EXPECT_EQ(StrToColor("12345678", 5), 12345678u);
  EXPECT_EQ(StrToColor("FF00FF00", 5), 5u);
  // The decimal text of a colour with an alpha of 128 or more lies beyond the signed range.
  EXPECT_EQ(StrToColor("4278190080", 5), 5u);
  EXPECT_EQ(StrToColor("-16777216", 5), 0xFF000000u);
}

// --- Attribute readers and writers ---

TEST_F(PersistTest, ReadersTakeExactForms) {
  Ref<IHierStorage> n =
      Parse(R"(<a t="yes" f="no" cap="Yes" zero="0" empty="" scr="screen" Scr="Screen" )"
            R"(num=" 17" bad="17 " hex="0x1f" fl="1e2" comma="1,5" col="$FF00FF00"/>)");
  // Booleans: exactly "yes" and "no".
  EXPECT_TRUE(ReadBoolAttr(n.get(), "t", false));
  EXPECT_FALSE(ReadBoolAttr(n.get(), "f", true));
  // "Yes" is no boolean text, so the default comes back whichever it is.
  EXPECT_TRUE(ReadBoolAttr(n.get(), "cap", true));
  EXPECT_FALSE(ReadBoolAttr(n.get(), "cap", false));
  EXPECT_FALSE(ReadBoolAttr(n.get(), "zero", false));
  EXPECT_TRUE(ReadBoolAttr(n.get(), "missing", true));
  // Enumerations: exact item of the list, else the default.
  EXPECT_EQ(ReadEnumAttr(n.get(), "scr", kBlendNames, 6), 1);
  // Enum items match with letter case counting, so "Screen" falls back to the default 6.
  EXPECT_EQ(ReadEnumAttr(n.get(), "Scr", kBlendNames, 6), 6);
  EXPECT_EQ(ReadEnumAttr(n.get(), "empty", kBlendNames, 6), 6);
  EXPECT_EQ(ReadEnumAttr(n.get(), "missing", kBlendNames, 3), 3);
  // Integers, floats, colours.
  EXPECT_EQ(ReadIntegerAttr(n.get(), "num", -1), 17);
  // Blanks may lead the number (" 17" reads) but may not follow it.
  EXPECT_EQ(ReadIntegerAttr(n.get(), "bad", -1), -1);
  EXPECT_EQ(ReadIntegerAttr(n.get(), "hex", -1), 31);
  EXPECT_EQ(ReadIntegerAttr(n.get(), "empty", -1), -1);
  EXPECT_EQ(ReadIntegerAttr(n.get(), "missing", 9), 9);
  EXPECT_DOUBLE_EQ(ReadFloatAttr(n.get(), "fl", 0), 100.0);
  EXPECT_DOUBLE_EQ(ReadFloatAttr(n.get(), "comma", 7.5), 7.5);
  EXPECT_EQ(ReadColorAttr(n.get(), "col", 1), 0xFF00FF00u);
  EXPECT_EQ(ReadStringAttr(n.get(), "missing", "dflt"), "dflt");
  EXPECT_EQ(ReadStringAttr(n.get(), "cap", "dflt"), "Yes");
  // A null node answers every default.
  EXPECT_EQ(ReadStringAttr(nullptr, "x", "d"), "d");
  EXPECT_TRUE(ReadBoolAttr(nullptr, "x", true));
  EXPECT_EQ(ReadIntegerAttr(nullptr, "x", 4), 4);
  EXPECT_EQ(ReadColorAttr(nullptr, "x", 4), 4u);
  EXPECT_EQ(ReadEnumAttr(nullptr, "x", kBlendNames, 2), 2);
}

TEST_F(PersistTest, WritersFormatsAndConditions) {
  Ref<IHierStorage> n = NewDocument("a");
  // Floats are written with up to 15 significant digits and no trailing zeros; 1e20 and 0.00001
  // come out in exponent form.
  WriteFloatAttr(n.get(), "tenth", 0.1);
  WriteFloatAttr(n.get(), "third", 1.0 / 3.0);
  WriteFloatAttr(n.get(), "big", 1e20);
  WriteFloatAttr(n.get(), "small", 0.00001);
  WriteFloatAttr(n.get(), "whole", 250.0);
  WriteIntegerAttr(n.get(), "neg", -12);
  WriteBoolAttr(n.get(), "b1", true);
  WriteBoolAttr(n.get(), "b0", false);
  WriteColorAttr(n.get(), "col", 0x80FF0001u);
  WriteEnumAttr(n.get(), "e", kBlendNames, 6);
  // Indexes outside the list, -1 and 7, write nothing, as the markup below shows.
  WriteEnumAttr(n.get(), "e_neg", kBlendNames, -1);
  WriteEnumAttr(n.get(), "e_end", kBlendNames, 7);
  // A false condition skips the write even though a value is given.
  WriteStringAttr(n.get(), "skipped", "x", false);
  WriteIntegerAttr(nullptr, "nothing", 1);
  EXPECT_EQ(Markup(n.get()),
            R"(<a tenth="0.1" third="0.333333333333333" big="1E20" small="1E-5" whole="250" )"
            R"(neg="-12" b1="yes" b0="no" col="$80FF0001" e="bltfast"/>)");
  // The written colour reads back.
  EXPECT_EQ(ReadColorAttr(n.get(), "col", 0), 0x80FF0001u);
}

// --- Objects ---

TEST_F(PersistTest, LoadsEveryAttributeFormAndSavesTheSameText) {
  // The base writes name and type before SaveProperties adds TSample's attributes in its own
  // order, so this input matches the save order exactly; entities are decoded on load and encoded
  // again on save.
  const std::string text =
      R"(<sample name="first" type="sample" caption="Fish &amp; &quot;chips&quot;" visible="no" )"
      R"(count="-12" scale="0.1" color="$80FF0000" blend="overlay"/>)";
  Ref<INamedObject> obj = CreateAndLoadObject(Parse(text).get());
  ASSERT_TRUE(obj);
  auto* sample = dynamic_cast<TSample*>(obj.get());
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->GetName(), "first");
  EXPECT_EQ(sample->caption, "Fish & \"chips\"");
  EXPECT_FALSE(sample->visible);
  EXPECT_EQ(sample->count, -12);
  EXPECT_DOUBLE_EQ(sample->scale, 0.1);
  EXPECT_EQ(sample->color, 0x80FF0000u);
  EXPECT_EQ(sample->blend, 2);

  Ref<IHierStorage> out = NewDocument("sample");
  ASSERT_TRUE(SaveObject(obj.get(), out.get()));
  EXPECT_EQ(Markup(out.get()), text);
}

// Other spellings load to the same values but save in one form: " $1F" as 31, " 2.50 " as 2.5,
// "0x" colours with "$". "No" is no boolean text, so visible keeps its default true and is not
// written; the empty name is left out too.
TEST_F(PersistTest, OtherFormsOfTheSameValuesSaveInTheirOwnForm) {
  Ref<INamedObject> obj = CreateAndLoadObject(
      Parse(R"(<x type="sample" count=" $1F" scale=" 2.50 " color="0xFF00FF00" visible="No"/>)")
          .get());
  ASSERT_TRUE(obj);
  Ref<IHierStorage> out = NewDocument("x");
  SaveObject(obj.get(), out.get());
  EXPECT_EQ(Markup(out.get()), R"(<x type="sample" count="31" scale="2.5" color="$FF00FF00"/>)");
}

// A new object is stored, is no template and has no out-storage; its type name comes from the
// registry.
TEST_F(PersistTest, StateAfterConstructionAndLoad) {
  Ref<TSample> s = Create<TSample>();
  EXPECT_TRUE(s->GetStored());
  EXPECT_FALSE(s->IsTemplate());
  EXPECT_EQ(s->OutStorage(), "");
  EXPECT_EQ(s->TypeName(), "sample");
  EXPECT_EQ(s->GetElementTag(), "sample");
  EXPECT_EQ(Create<TUnregistered>()->TypeName(), "");

  // Only the exact "yes" makes a template; a missing name gives the empty name.
  for (const char* t : {"Yes", "no", "0", "1"}) {
    // Load takes name and template from each element, so the values set just before are
    // overwritten even when the attribute is missing or is not exactly "yes".
    s->SetName("old");
    s->SetTemplate(true);
    s->Load(Parse(std::string("<s template=\"") + t + "\"/>").get());
    EXPECT_FALSE(s->IsTemplate()) << t;
    EXPECT_EQ(s->GetName(), "");
  }
  s->Load(Parse(R"(<s template="yes" _outstorage="file=a.xml"/>)").get());
  EXPECT_TRUE(s->IsTemplate());
  EXPECT_EQ(s->OutStorage(), "file=a.xml");
}

TEST_F(PersistTest, UnregisteredObjectsWriteNoType) {
  Ref<TUnregistered> u = Create<TUnregistered>();
  u->SetName("n");
  Ref<IHierStorage> out = NewDocument("u");
  // With no type name, the type attribute is left out.
  u->Save(out.get());
  EXPECT_EQ(Markup(out.get()), R"(<u name="n"/>)");
  // SaveContent writes the same without out-storage handling.
  u->SetOutStorage("file=elsewhere.xml");
  Ref<IHierStorage> content = NewDocument("u");
  EXPECT_TRUE(u->SaveContent(content.get()));
  EXPECT_EQ(Markup(content.get()), R"(<u name="n"/>)");
}

TEST_F(PersistTest, PropertiesByName) {
  Ref<TSample> s = Create<TSample>();
  // Reached through every interface as one object.
  ASSERT_TRUE(Query<INamedObject>(s));
  ASSERT_TRUE(Query<IPropertyObject>(s));
  ASSERT_TRUE(Query<IPersistObject>(s));
  EXPECT_TRUE(SameObject(Query<INamedObject>(s).get(), Query<IPropertyObject>(s).get()));
  s->SetProperty("COUNT", Variant(int32_t{5}));
  EXPECT_EQ(s->GetProperty("count").ToInt(), 5);
  s->SetProperty("unknown", Variant("x"));
  EXPECT_TRUE(s->GetProperty("unknown").IsNull());
  // GetPropertyDef answers the given default where GetProperty would answer null.
  EXPECT_EQ(s->GetPropertyDef("unknown", Variant("d")).ToString(), "d");
  EXPECT_EQ(s->GetPropertyDef("count", Variant("d")).ToInt(), 5);
}

TEST_F(PersistTest, CloneCopiesStateOfRegisteredClasses) {
  Ref<TSample> s = Create<TSample>();
  s->Load(
      Parse(R"(<s name="orig" count="3" blend="addition" template="yes" _outstorage="file=t"/>)")
          .get());
  // Stored is turned off before cloning so the copy shows that the flag is carried over.
  s->SetStored(false);
  Ref<INamedObject> c = s->Clone();
  ASSERT_TRUE(c);
  EXPECT_FALSE(SameObject(c.get(), s.get()));
  auto* copy = dynamic_cast<TSample*>(c.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "orig");
  EXPECT_EQ(copy->count, 3);
  EXPECT_EQ(copy->blend, 4);
  EXPECT_TRUE(copy->IsTemplate());
  EXPECT_EQ(copy->OutStorage(), "file=t");
  EXPECT_FALSE(copy->GetStored());
  EXPECT_EQ(copy->GetElementTag(), "sample");
  // The clone starts with one reference, the one held by c.
  EXPECT_EQ(c->RefCount(), 1);

  EXPECT_FALSE(Create<TUnregistered>()->Clone());
}

TEST_F(PersistTest, CreatingObjectsFromElements) {
  Ref<IHierStorage> root = Parse(
      R"(<root><item type="sample" name="a" count="1"/><item type="nope" name="b"/>)"
      R"(<item type="not_persistent" name="c"/><item name="d"/><other type="sample" name="e"/>)"
      R"(</root>)");
  Ref<INamedObject> a = CreateAndLoadChildObject(root.get(), "item", 0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetName(), "a");
  EXPECT_EQ(dynamic_cast<TSample*>(a.get())->count, 1);
  EXPECT_FALSE(CreateAndLoadChildObject(root.get(), "item", 1));  // unknown type
  EXPECT_FALSE(CreateAndLoadChildObject(root.get(), "item", 2));  // cannot load itself
  EXPECT_FALSE(CreateAndLoadChildObject(root.get(), "item", 3));  // no type
  EXPECT_FALSE(CreateAndLoadChildObject(root.get(), "item", 4));  // no such child
  EXPECT_FALSE(CreateAndLoadObject(nullptr));

  // Object texts with parameters; the name is set only when given.
  Ref<INamedObject> p = CreateNamedObject("with_params{x=1\\y=2}", "named");
  ASSERT_TRUE(p);
  EXPECT_EQ(dynamic_cast<TWithParams*>(p.get())->params, "x=1;y=2;");
  EXPECT_EQ(p->GetName(), "named");
  EXPECT_EQ(CreateNamedObject("not_persistent", "")->GetName(), "");
  EXPECT_FALSE(CreateNamedObject("unknown", "x"));

  // By class: the child of the tag, or the object's own element tag when the tag is empty.
  Ref<IInterface> e = CreateAndLoadChildOfClass(ClassOf<TSample>(), root.get(), "other", 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(Query<INamedObject>(e)->GetName(), "e");
  EXPECT_FALSE(CreateAndLoadChildOfClass(ClassOf<TSample>(), root.get(), "other", 1));
  EXPECT_FALSE(CreateAndLoadChildOfClass(ClassOf<TSample>(), root.get(), "", 0));  // no "sample"
  // An empty class value gives no object.
  EXPECT_FALSE(CreateAndLoadChildOfClass(TAbstractClass{}, root.get(), "item", 0));
  EXPECT_FALSE(CreateAndLoadChildOfClass(ClassOf<TSample>(), nullptr, "item", 0));
  Ref<IHierStorage> with_sample = Parse(R"(<r><sample name="s"/></r>)");
  Ref<IInterface> s = CreateAndLoadChildOfClass(ClassOf<TSample>(), with_sample.get(), "", 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(Query<INamedObject>(s)->GetName(), "s");
}

TEST_F(PersistTest, ChildObjects) {
  Ref<TSample> a = Create<TSample>();
  a->SetName("a");
  Ref<TSample> hidden = Create<TSample>();
  hidden->SetName("hidden");
  hidden->SetStored(false);
  Ref<IHierStorage> root = NewDocument("root");
  // With an empty tag the child element is named after the object's element tag, here "sample".
  EXPECT_TRUE(SaveChildObject(a.get(), root.get(), ""));
  EXPECT_TRUE(SaveChildObject(hidden.get(), root.get(), ""));  // skipped, still a success
  EXPECT_TRUE(SaveChildObject(a.get(), root.get(), "other"));
  EXPECT_FALSE(SaveChildObject(Create<TUnregistered>().get(), root.get(), ""));  // no tag
  EXPECT_FALSE(SaveChildObject(Create<NotPersistent>().get(), root.get(), "x"));
  EXPECT_FALSE(SaveChildObject(a.get(), nullptr, ""));
  EXPECT_EQ(Markup(root.get()),
            R"(<root><sample name="a" type="sample"/><other name="a" type="sample"/></root>)");

  Ref<TSample> b = Create<TSample>();
  // Loads into an existing object from the first "other" child; index 1 of that tag does not
  // exist, so the next call fails.
  EXPECT_TRUE(LoadChildObject(b.get(), root.get(), "other", 0));
  EXPECT_EQ(b->GetName(), "a");
  EXPECT_FALSE(LoadChildObject(b.get(), root.get(), "other", 1));
  EXPECT_FALSE(LoadChildObject(Create<NotPersistent>().get(), root.get(), "other", 0));
  EXPECT_FALSE(LoadObject(b.get(), nullptr));
  EXPECT_FALSE(SaveObject(nullptr, root.get()));
}

// --- "_outstorage" and "template" ---

TEST_F(PersistFilesTest, OutStorageSaveWritesTheContentToItsFile) {
  Ref<TSample> s = Create<TSample>();
  s->Load(Parse(R"(<sample name="big" count="7" _outstorage="file=parts/big.xml"/>)").get());
  Ref<IHierStorage> root = NewDocument("root");
  // Through an out-storage the element keeps only the _outstorage attribute, and the content goes
  // to the named file, relative to the working folder.
  ASSERT_TRUE(SaveChildObject(s.get(), root.get(), "widget"));
  EXPECT_EQ(Markup(root.get()), R"(<root><widget _outstorage="file=parts/big.xml"/></root>)");
  // The file's root element carries the node's element name.
  EXPECT_EQ(ReadFile(dir_ / "parts/big.xml"), R"(<widget name="big" type="sample" count="7"/>)");

  // Loading the saved element reads the content back through the out-storage.
  Ref<IHierStorage> again = Parse(Markup(root.get()));
  Ref<TSample> t = Create<TSample>();
  // Loading follows _outstorage back to the file to read the name and count.
  ASSERT_TRUE(LoadChildObject(t.get(), again.get(), "widget", 0));
  EXPECT_EQ(t->GetName(), "big");
  EXPECT_EQ(t->count, 7);
  EXPECT_EQ(t->OutStorage(), "file=parts/big.xml");
}

TEST_F(PersistFilesTest, TemplateSaveWritesOnlyDifferences) {
  WriteFile("tpl.xml", R"(<sample name="big" type="sample" count="7" caption="c"/>)");
  Ref<TSample> s = Create<TSample>();
  s->Load(
      Parse(
          R"(<sample name="big" count="7" caption="c" template="yes" _outstorage="file=tpl.xml"/>)")
          .get());
  // Every attribute equal to the template's is left out, the name included, so only template and
  // _outstorage remain.
  Ref<IHierStorage> same = NewDocument("sample");
  s->Save(same.get());
  EXPECT_EQ(Markup(same.get()), R"(<sample template="yes" _outstorage="file=tpl.xml"/>)");

  // A changed attribute and one the template lacks are written; the template file stays.
  s->count = 8;
  s->blend = 1;
  Ref<IHierStorage> diff = NewDocument("sample");
  s->Save(diff.get());
  EXPECT_EQ(Markup(diff.get()),
            R"(<sample count="8" blend="screen" template="yes" _outstorage="file=tpl.xml"/>)");
  EXPECT_EQ(ReadFile(dir_ / "tpl.xml"),
            R"(<sample name="big" type="sample" count="7" caption="c"/>)");

  // Loaded again, the element takes what it lacks from the template.
  ClearStorageCache();
  // With the cache cleared, the template comes from the file again and supplies the name and
  // caption the element lacks.
  Ref<TSample> t = Create<TSample>();
  t->Load(Parse(Markup(diff.get())).get());
  EXPECT_EQ(t->GetName(), "big");
  EXPECT_EQ(t->caption, "c");
  EXPECT_EQ(t->count, 8);
  EXPECT_EQ(t->blend, 1);
}

TEST_F(PersistFilesTest, OutStorageStaysInsideTheData) {
  const std::string outside = (dir_ / "outside.xml").string();
  // Each case names an out-storage that saving must not follow: an absolute path, a ".." segment,
  // an %apppath% prefix, any file from a User document, or one without a file.
  struct Case {
    std::string out_storage;
    TDocumentOrigin origin;
  } cases[] = {
      {"file=" + outside, TDocumentOrigin::Data},        // absolute
      {"file={../outside.xml}", TDocumentOrigin::Data},  // ".." segment
      {"file=%apppath%outside.xml", TDocumentOrigin::Data},
      {"file=inside.xml", TDocumentOrigin::User},  // a player's file never follows it
      {"cryptkey=abc", TDocumentOrigin::Data},     // no file at all
  };
  for (const Case& c : cases) {
    Ref<TSample> s = Create<TSample>();
    s->SetName("n");
    s->count = 2;
    s->SetOutStorage(c.out_storage);
    Ref<IHierStorage> node = NewDocument("sample", c.origin);
    s->Save(node.get());
    // The content stays in place, as if there were no out-storage.
    Ref<IHierStorage> expected = NewDocument("sample");
    s->SaveContent(expected.get());
    expected->WriteValue("_outstorage", Variant(c.out_storage));
    EXPECT_EQ(Markup(node.get()), Markup(expected.get())) << c.out_storage;
  }
  // None of the named files may appear, inside the test folder or in its parent.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "outside.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "inside.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "outside.xml"));
}

}  // namespace
}  // namespace zk
