/*
 * Tests for the widget factory, which builds widgets from a stored markup template, and for the
 * list that holds factories. With macros on, each %name% in the template is replaced by a
 * parameter value, XML escaped, and the result is parsed for every widget. With macros off, the
 * template is parsed once, and only the right-hand names of the redefinedparams pairs are copied
 * from the parameters. Further cases cover bad templates, which build nothing, saving the
 * usemacros flag, and lookup in the factory list.
 */
#include "widgets/widget_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/found.h"
#include "widget_test_util.h"

namespace zk {
namespace {

using test::WidgetTest;

// Parses the text into storage and creates the object it describes; Query yields null if that
// object is not a factory.
Ref<TWidgetFactory> LoadFactory(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  return Query<TWidgetFactory>(CreateAndLoadObject(node.get()));
}

Ref<IParamCollection> Params(const std::vector<std::pair<std::string, Variant>>& values) {
  Ref<IParamCollection> p = CreateParamCollection();
  for (const auto& [name, value] : values) p->SetValue(name, value);
  return p;
}

// %USE% marks where a test inserts the factory's own attributes; %level% and %caption% are the
// macros the widget string uses.
constexpr const char* kTemplate = R"(
  <widgetfactory type="WidgetFactory" name="Level" %USE%>
    <widgetstring>
      <widget type="test_box" name="lvl" anchor_left="%level%" extraparams="caption=%caption%\title=x"/>
    </widgetstring>
  </widgetfactory>)";

std::string FactoryXml(const std::string& attrs) {
  std::string s = kTemplate;
  // 5 is the length of "%USE%", so the marker is replaced whole by the attributes.
  s.replace(s.find("%USE%"), 5, attrs);
  return s;
}

TEST_F(WidgetTest, MacrosReplaceNamedValuesInParameterOrder) {
  Ref<TWidgetFactory> f = LoadFactory(FactoryXml(""));
  ASSERT_TRUE(f);
  // With no usemacros attribute, macros are on.
  EXPECT_TRUE(f->GetUseMacros());
  Ref<IWidget> w = f->CreateWidget(Params({{"level", Variant(int32_t{3})}}).get());
  ASSERT_TRUE(w);
  // The macro expands to 3 before parsing, so anchor_left reads as the number 3.
  EXPECT_EQ(w->GetAnchorLeft(), 3.0);
  // A macro with no matching parameter stays in the text literally.
  EXPECT_EQ(w->GetProperty("caption").ToString(), "%caption%");  // no such parameter

  struct Case {
    std::vector<std::pair<std::string, Variant>> params;
    const char* text;
    const char* expanded;
  };
  // Parameters expand one by one in their given order. When x comes first, its value "%y%" is then
  // replaced by 5; in the reverse order it stays. Macro names are case sensitive, and values are
  // escaped for quotes, apostrophes, angle brackets and ampersands.
  for (const Case& c : std::vector<Case>{
           {{{"x", Variant("%y%")}, {"y", Variant(int32_t{5})}}, "[%x%]", "[5]"},
           {{{"y", Variant(int32_t{5})}, {"x", Variant("%y%")}}, "[%x%]", "[%y%]"},
           {{{"x", Variant("a")}}, "%x%%x%%X%", "aa%X%"},
           {{{"v", Variant(R"(1" type="group_widget)")}},
            R"(<w a="%v%"/>)",
            R"(<w a="1&quot; type=&quot;group_widget"/>)"},
           {{{"v", Variant("<b>&</b>")}}, "<w>%v%</w>", "<w>&lt;b&gt;&amp;&lt;/b&gt;</w>"},
           {{{"v", Variant("a' b='c")}}, "<w a='%v%'/>", "<w a='a&apos; b=&apos;c'/>"},
       }) {
    f->SetWidgetString(c.text);
    EXPECT_EQ(f->ExpandMacros(Params(c.params).get()), c.expanded) << c.text;
  }
  f->SetWidgetString("%x%");
  // With no parameters the text comes back unchanged.
  EXPECT_EQ(f->ExpandMacros(nullptr), "%x%");
}

TEST_F(WidgetTest, EscapedMacroValuesStayValues) {
  Ref<TWidgetFactory> f = LoadFactory(FactoryXml(""));
  Ref<IWidget> w = f->CreateWidget(
      Params({{"level", Variant("1")}, {"caption", Variant(R"(a"/><widget type="x" b="<&>)")}})
          .get());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetName(), "lvl");
  // Escaping keeps the hostile caption a single attribute value instead of new elements.
  EXPECT_EQ(w->GetProperty("caption").ToString(), R"(a"/><widget type="x" b="<&>)");

  // A template written as text may quote its attributes with apostrophes.
  f->SetWidgetString("<widget type='test_box' name='%x%' width='4' height='4'/>");
  Ref<IWidget> quoted = f->CreateWidget(Params({{"x", Variant("a' visible='yes")}}).get());
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->GetName(), "a' visible='yes");
  // The apostrophe was escaped, so visible='yes' never became an attribute and visibility keeps
  // its default.
  EXPECT_FALSE(quoted->GetVisible());
}

TEST_F(WidgetTest, WithoutMacrosTheTemplateIsParsedOnceAndOnlyRightHandNamesAreSet) {
  Ref<TWidgetFactory> f =
      LoadFactory(FactoryXml(R"(usemacros="no" redefinedparams="caption=title\z=zz")"));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->GetUseMacros());
  Ref<IParamCollection> p =
      Params({{"level", Variant(int32_t{3})}, {"title", Variant("Go")}, {"caption", Variant("C")}});
  Ref<IWidget> a = f->CreateWidget(p.get());
  Ref<IWidget> b = f->CreateWidget(p.get());
  ASSERT_TRUE(a && b);
  // The template is parsed once, yet each call still returns a distinct widget.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->GetAnchorLeft(), 0.0);  // "%level%" is no number: the default stays
  // For each pair, the right-hand name is both the parameter read and the property written:
  // "title" comes from the "title" parameter, while "caption" is never set.
  EXPECT_EQ(a->GetProperty("title").ToString(), "Go");
  EXPECT_EQ(a->GetProperty("caption").ToString(), "%caption%");
  // Widgets built this way do not report themselves as stored.
  EXPECT_FALSE(Query<IPersistObject2>(a)->GetStored());

  // A pair naming a parameter that is missing assigns the empty value.
  Ref<IWidget> c = f->CreateWidget(Params({{"caption", Variant("C")}}).get());
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->GetProperty("title").IsEmpty());

  // With macros the same attribute has no effect.
  f->SetUseMacros(true);
  f->SetRedefinedParams("caption=title");
  // With macros on, the redefined pair is ignored and title keeps the "x" written in the
  // template's extraparams.
  EXPECT_EQ(f->CreateWidget(p.get())->GetProperty("title").ToString(), "x");
}

TEST_F(WidgetTest, FactoryBuildsNothingFromBadTemplates) {
  Ref<TWidgetFactory> f = Create<TWidgetFactory>();
  // The cases are empty text, text that is not markup, an unclosed tag, no type, an unknown type,
  // a factory, and a type that is not a widget. Each must build nothing in both modes.
  for (const char* text :
       {"", "not markup", "<widget type=\"test_box\"", "<widget/>", R"(<widget type="unknown"/>)",
        R"(<widget type="WidgetFactory"/>)", R"(<widget type="function_sum"/>)"}) {
    f->SetWidgetString(text);
    EXPECT_FALSE(f->CreateWidget(nullptr)) << text;
    f->SetUseMacros(false);
    EXPECT_FALSE(f->CreateWidget(nullptr)) << text;
    f->SetUseMacros(true);
  }
  f->SetWidgetString(R"(<widget type="test_box" name="ok"/>)");
  EXPECT_TRUE(f->CreateWidget(nullptr));
}

TEST_F(WidgetTest, FactorySavesUseMacrosOnlyWhenOff) {
  // Only "no" turns macros off; "maybe" and a missing attribute leave them on, and then usemacros
  // is not written at all.
  for (const char* attrs : {"", R"(usemacros="maybe")", R"(usemacros="no")"}) {
    Ref<TWidgetFactory> f = LoadFactory(FactoryXml(attrs));
    const std::string xml = test::SavedXml(f);
    const bool off = std::string(attrs).find("no") != std::string::npos;
    EXPECT_EQ(xml.find(R"(usemacros="no")") != std::string::npos, off) << attrs << xml;
    EXPECT_EQ(xml.find("usemacros=\"yes\""), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<widgetstring>)"), std::string::npos) << xml;
    // The template is saved with its macros unexpanded.
    EXPECT_NE(xml.find(R"(anchor_left="%level%")"), std::string::npos) << xml;
  }
}

TEST_F(WidgetTest, FactoryListFindsByNameOrPosition) {
  Ref<IHierStorage> node = LoadHierStorageFromText(R"(
    <widgetfactories>
      <widgetfactory type="WidgetFactory" name="button"/>
      <widgetfactory type="group_widget" name="notafactory"/>
      <widgetfactory type="WidgetFactory" name="label"/>
    </widgetfactories>)");
  Ref<TWidgetFactoryCollection> list = Create<TWidgetFactoryCollection>();
  ASSERT_TRUE(LoadObject(list.get(), node.get()));
  // Only the two WidgetFactory entries are kept; the group_widget entry is dropped.
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(test::Found(list->GetFactory(Variant("BUTTON")))->GetName(), "button");
  EXPECT_EQ(test::Found(list->GetFactory(Variant(int32_t{1})))->GetName(), "label");
  // A double key finds no factory, even for a whole value.
  EXPECT_FALSE(list->GetFactory(Variant(1.0)));
  // A null factory is not added, so the count stays at 2.
  list->AddFactory(nullptr);
  EXPECT_EQ(list->GetCount(), 2);
}

}  // namespace
}  // namespace zk
