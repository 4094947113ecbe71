/*
 * Exercises the parameter collection and the single-parameter and property-holding objects built
 * on it. Collections are filled by SetValue, AddParam, ParseParams, loading from a hierarchical
 * storage, or an object text. They are read back through Dump, which lists the entries in order
 * and marks values that are not text. Name lookup ignores case throughout, but which of two
 * same-named entries wins depends on the path that filled the collection, and these tests fix each
 * path. Saving and loading are checked through the XML markup of an in-memory storage document.
 */
#include "core/params.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Gives "<null>" for a missing node, so a comparison fails instead of dereferencing null.
std::string Markup(IHierStorage* node) {
  return node ? node->GetXml().ToString() : "<null>";
}

// Creates a storage document with the given root element and queries it to the storage interface,
// which yields a null Ref if the object lacks it.
Ref<IHierStorage> NewDocument(const std::string& root) {
  return Query<IHierStorage>(CreateHierStorage(root));
}

// name=value pairs of a collection, in order, with each value's kind marked.
std::string Dump(const Ref<IParamCollection>& params) {
  if (!params) return "<null>";
  std::string out;
  for (int i = 0; i < params->GetCount(); ++i) {
    // Entries are fetched here by position; the same GetParam also accepts a name, as the tests
    // below use it.
    Ref<IParam> p = params->GetParam(Variant(int32_t{i}));
    Variant v = p->GetValue();
    // A text value gets no mark, so "x=5" is text and "x=5(typed)" is a typed value; an unassigned
    // value shows as "(empty)".
    const char* kind = v.IsText() ? "" : v.IsEmpty() ? "(empty)" : "(typed)";
    out += p->GetName() + "=" + v.ToString() + kind + ";";
  }
  return out;
}

class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearObjectRegistry(); }
};

TEST_F(ParamsTest, GetValueAndSetValue) {
  Ref<IParamCollection> params = CreateParamCollection();
  // A missing name answers the default exactly as passed.
  EXPECT_TRUE(params->GetValue("x", Variant::Null()).IsNull());
  EXPECT_TRUE(params->GetValue("x", Variant()).IsEmpty());
  EXPECT_EQ(params->GetValue("x", Variant(int32_t{5})).Type(), VarType::Int32);

  params->SetValue("Speed", Variant(int32_t{3}));
  params->SetValue("speed", Variant("fast"));  // the same entry, which keeps its first name
  params->SetValue("other", Variant(true));
  // "Speed" keeps its first spelling but now holds the later text, and the bool prints as "True".
  EXPECT_EQ(Dump(params), "Speed=fast;other=True(typed);");
  EXPECT_EQ(params->GetValue("SPEED", Variant()).ToString(), "fast");
  EXPECT_TRUE(params->Exists("OTHER"));
  EXPECT_FALSE(params->GetParam(Variant("missing")));
  // Index 2 lies past the two entries, so lookup by position returns null.
  EXPECT_FALSE(params->GetParam(Variant(int32_t{2})));

  // AddParam keeps the entry already there.
  Ref<IParamCollection> more = ParseParams("speed=slow\\new=1");
  // The existing "Speed=fast" stays; only "new" is appended, and its value, parsed from text,
  // carries no type mark.
  params->AddParam(more->GetParam(Variant("speed")));
  params->AddParam(more->GetParam(Variant("new")));
  EXPECT_EQ(Dump(params), "Speed=fast;other=True(typed);new=1;");
}

TEST_F(ParamsTest, RepeatedNames) {
  // Loading: the later "param" wins.
  Ref<IParamCollection> loaded = CreateParamCollection();
  LoadObject(loaded.get(),
             LoadHierStorageFromText(
                 R"(<params><param name="a" value="1"/><param name="A" value="2"/></params>)")
                 .get());
  // The later element's value replaced the earlier one, but the entry keeps the name "a".
  EXPECT_EQ(Dump(loaded), "a=2;");
  // ParseParams: the first pair wins.
  EXPECT_EQ(Dump(ParseParams("a=1\\A=2")), "a=1;");
  // An object text: the later pair wins.
  Ref<TParamCollection> constructed = Create<TParamCollection>("a=1\\A=2\\b={x\\y}");
  // Inside braces the separator is kept as part of the value, and the braces themselves are
  // removed.
  EXPECT_EQ(Dump(Ref<IParamCollection>(constructed.get())), "a=2;b=x\\y;");
}

TEST_F(ParamsTest, ParseParams) {
  // Texts that hold no name=value pair give a null collection rather than an empty one.
  EXPECT_FALSE(ParseParams(""));
  EXPECT_FALSE(ParseParams("no pairs here"));
  EXPECT_FALSE(ParseParams("\\\\ \\"));
  // Trace: the leading separator yields nothing, blanks beside '=' go but the trailing blank of "1
  // " stays, the braces around "c=d\\e=f" are removed, "junk" has no '=' and is skipped, and "g="
  // gives an empty text.
  EXPECT_EQ(Dump(ParseParams("\\a = 1 \\b={c=d\\e=f}\\junk\\g=")), "a=1 ;b=c=d\\e=f;g=;");
}

TEST_F(ParamsTest, SavedValuesComeBackAsTexts) {
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("flag", Variant(true));
  params->SetValue("count", Variant(int32_t{-4}));
  params->SetValue("ratio", Variant(0.25));
  params->SetValue("text", Variant("a<b"));
  params->SetValue("unset", Variant());
  Ref<IHierStorage> out = NewDocument("params");
  ASSERT_TRUE(SaveObject(params.get(), out.get()));
  const std::string text =
      R"(<params><param name="flag" value="True"/><param name="count" value="-4"/>)"
      R"(<param name="ratio" value="0.25"/><param name="text" value="a&lt;b"/>)"
      R"(<param name="unset" value=""/></params>)";
  // The '<' is escaped in the attribute, and the unassigned value is written as an empty
  // attribute.
  EXPECT_EQ(Markup(out.get()), text);

  Ref<IParamCollection> back = CreateParamCollection();
  LoadObject(back.get(), LoadHierStorageFromText(text).get());
  // Every value comes back as text, so Dump shows no type marks after loading.
  EXPECT_EQ(Dump(back), "flag=True;count=-4;ratio=0.25;text=a<b;unset=;");
  Ref<IHierStorage> again = NewDocument("params");
  SaveObject(back.get(), again.get());
  // Saving the reloaded texts reproduces the same markup, so the round trip is stable.
  EXPECT_EQ(Markup(again.get()), text);
}

TEST_F(ParamsTest, SingleParamObjects) {
  Ref<TParam> p = Create<TParam>();
  EXPECT_TRUE(p->GetValue().IsEmpty());
  EXPECT_EQ(p->GetElementTag(), "param");
  p->Load(LoadHierStorageFromText(R"(<param name="n" value="v"/>)").get());
  EXPECT_EQ(p->GetName(), "n");
  EXPECT_EQ(p->GetValue().ToString(), "v");
  // "value" is always written, without "type" (the class is not registered).
  Ref<TParam> empty = Create<TParam>();
  empty->SetName("e");
  Ref<IHierStorage> out = NewDocument("param");
  empty->Save(out.get());
  EXPECT_EQ(Markup(out.get()), R"(<param name="e" value=""/>)");
}

TEST_F(ParamsTest, CloneCopiesValuesUnchanged) {
  // A null source gives a null copy.
  EXPECT_FALSE(CloneParamCollection(nullptr));
  Ref<IParamCollection> src = CreateParamCollection();
  src->SetValue("Int", Variant(int32_t{7}));
  src->SetValue("Text", Variant("t"));
  Ref<IParamCollection> copy = CloneParamCollection(src);
  EXPECT_EQ(Dump(copy), "Int=7(typed);Text=t;");
  // The copy keeps the Int32 type, and changing the copy leaves the source at 7.
  EXPECT_EQ(copy->GetValue("int", Variant()).Type(), VarType::Int32);
  copy->SetValue("Int", Variant(int32_t{8}));
  EXPECT_EQ(src->GetValue("Int", Variant()).ToInt(), 7);
}

// An empty subclass, registered as "definition", so that the saved type attribute has a class name
// to write.
class TDefinition : public TParamsPropertyObject {};

TEST_F(ParamsTest, ParamsPropertyObject) {
  RegisterObjectClass<TDefinition>("definition");
  Ref<TDefinition> def = Create<TDefinition>();
  EXPECT_EQ(def->GetElementTag(), "properties");
  // Only the first properties child is read; the second one, holding "ignored", is skipped.
  def->Load(LoadHierStorageFromText(
                R"(<grid name="g5" type="definition"><properties><param name="size" value="5"/>)"
                R"(</properties><properties><param name="ignored" value="1"/></properties></grid>)")
                .get());
  EXPECT_EQ(def->GetName(), "g5");
  EXPECT_EQ(def->GetProperty("SIZE").ToString(), "5");
  EXPECT_EQ(def->GetPropertyDef("size", Variant("d")).ToString(), "5");
  // A name the collection lacks is unassigned, not Null, so the default is not used.
  EXPECT_TRUE(def->GetPropertyDef("ignored", Variant("d")).IsEmpty());

  def->SetProperty("color", Variant("red"));
  // GetParams returns the same collection on each call, so values set with SetProperty are visible
  // through it.
  EXPECT_TRUE(SameObject(def->GetParams().get(), def->GetParams().get()));
  EXPECT_EQ(def->GetParams()->GetValue("color", Variant()).ToString(), "red");
  Ref<IHierStorage> out = NewDocument("grid");
  def->Save(out.get());
  // The expected output has name and type as attributes, then one properties element with the
  // loaded entry followed by the newly set one.
  EXPECT_EQ(Markup(out.get()),
            R"(<grid name="g5" type="definition"><properties><param name="size" value="5"/>)"
            R"(<param name="color" value="red"/></properties></grid>)");
}

}  // namespace
}  // namespace zk
