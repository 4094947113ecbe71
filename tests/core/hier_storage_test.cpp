// Hierarchical storage: values, children, selection, texts and contents, out-storage files, the
// storage cache and saving.
#include "core/hier_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/persist_intf.h"
#include "support/found.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace zk {
namespace {

using test::ReadTestFile;
using test::TTempDataDir;
using test::WriteTestFile;

// Parses the text into a storage for its root element; an empty text gives a storage with no node
// behind it.
Ref<IHierStorage> Load(const std::string& text) {
  return LoadHierStorageFromText(text);
}

// The storage from Load also answers IHierStorageRoot, and its markup is taken here as text.
std::string Xml(const Ref<IHierStorage>& s) {
  std::string out;
  Query<IHierStorageRoot>(s)->GetXmlText(out);
  return out;
}

std::string Str(const Variant& v) {
  return v.ToString();
}

// --- Values ---

TEST(HierStorage, ReadValueAlwaysAnswersText) {
  // x holds the text "1" and e an empty text.
  Ref<IHierStorage> s = Load("<a x=\"1\" e=\"\"/>");
  EXPECT_EQ(Str(s->ReadValue("missing", "")), "");
  // The type of the default changes nothing: a missing value comes back as its default, turned
  // into a string.
  EXPECT_EQ(s->ReadValue("missing", int32_t(3)).Type(), VarType::String);
  EXPECT_EQ(Str(s->ReadValue("missing", int32_t(3))), "3");
  EXPECT_EQ(s->ReadValue("x", int32_t(0)).Type(), VarType::String);
  EXPECT_EQ(Str(s->ReadValue("x", int32_t(0))), "1");
  // A bool is written as the text "True".
  s->WriteValue("b", true);
  EXPECT_EQ(s->ReadValue("b", false).Type(), VarType::String);
  EXPECT_EQ(Str(s->ReadValue("b", false)), "True");
  // New values follow the ones read from the markup, in the order they were written.
  EXPECT_EQ(Xml(s), "<a x=\"1\" e=\"\" b=\"True\"/>");
}

TEST(HierStorage, ValuesByIndexKeepTheOrderOfFirstWriting) {
  Ref<IHierStorage> s = Load("<a/>");
  // Writing z a second time keeps z at its first position, so index 0 is still z and holds the
  // newer text.
  s->WriteValue("z", "1");
  s->WriteValue("a", "2");
  s->WriteValue("z", "3");
  ASSERT_EQ(s->GetValueCount(), 2);
  EXPECT_EQ(s->GetValueName(0), "z");
  EXPECT_EQ(Str(s->GetValueAt(0, "")), "3");
  // WriteValueAt turns the integer into text under the name at that index, here a.
  s->WriteValueAt(1, int32_t(7));
  EXPECT_EQ(Str(s->GetValueAt(1, "")), "7");
  // An index past the end gives the default and an empty name.
  EXPECT_EQ(Str(s->GetValueAt(5, "d")), "d");
  EXPECT_EQ(s->GetValueName(5), "");
  s->RemoveValue("z");
  EXPECT_EQ(Xml(s), "<a a=\"7\"/>");
}

TEST(HierStorage, UnattachedStorageAnswersDefaults) {
  // Empty text parses to no node, so each call answers its default, null or zero and creates
  // nothing.
  Ref<IHierStorage> s = Load("");
  EXPECT_EQ(Str(s->ReadValue("x", "d")), "d");
  EXPECT_EQ(s->GetValueCount(), 0);
  EXPECT_FALSE(s->AddChild("c"));
  EXPECT_FALSE(s->GetChild("", 0));
  EXPECT_FALSE(s->SelectNode("a"));
  EXPECT_EQ(Str(s->ReadText()), "");
  EXPECT_FALSE(s->AddCopy(Load("<b/>")));
  // An empty path finds the storage itself, even without a node.
  EXPECT_EQ(s->FindByPath("", ""), s);
  EXPECT_FALSE(s->FindByPath("a", ""));
}

TEST(HierStorage, NonAsciiTextRoundTrips) {
  const std::string text = "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xED\xA0\xBD\xED\xB8\x80";
  Ref<IHierStorage> s = Load("<a/>");
  s->WriteValue("v", text);
  s->WriteText(text);
  // Serializing and parsing again sends the text through the markup both as a value and as element
  // text.
  Ref<IHierStorage> back = Load(Xml(s));
  EXPECT_EQ(Str(back->ReadValue("v", "")), text);
  EXPECT_EQ(Str(back->ReadText()), text);
  // Text that is no valid UTF-8, or holds a four-byte sequence, is stored as nothing.
  s->WriteValue("bad", "\xF0\x9F\x98\x80x");
  // The value is written, yet reads back empty rather than as the default "d".
  EXPECT_EQ(Str(s->ReadValue("bad", "d")), "");
}

// --- Children ---

TEST(HierStorage, ChildSelectionByName) {
  // Five child nodes: three elements, a text node and a comment; element names are compared with
  // case.
  Ref<IHierStorage> s = Load("<a><item n=\"1\"/>text<Item n=\"2\"/><!--c--><item n=\"3\"/></a>");
  struct Case {
    const char* name;
    int count;
  } cases[] = {{"", 5}, {"item", 2}, {"Item", 1}, {"ITEM", 0}, {"1x", 0}, {"it em", 0}};
  for (const Case& c : cases) EXPECT_EQ(s->GetChildCount(c.name), c.count) << c.name;
  EXPECT_EQ(Str(test::Found(s->GetChild("item", 1))->ReadValue("n", "")), "3");
  // Text and comment nodes take positions among all children and carry the names #text and
  // #comment.
  EXPECT_EQ(test::Found(s->GetChild("", 1))->GetName(), "#text");
  EXPECT_EQ(test::Found(s->GetChild("", 3))->GetName(), "#comment");
  EXPECT_FALSE(s->GetChild("item", 2));
  // An index past the count or below zero gives null.
  EXPECT_FALSE(s->GetChild("item", -1));
}

TEST(HierStorage, StarSelectsEveryChildOfWhatTheRestSelects) {
  Ref<IHierStorage> s = Load("<a><list><x/>t<y/></list><x/></a>");
  EXPECT_EQ(s->GetChildCount("list/*"), 3);
  EXPECT_EQ(test::Found(s->GetChild("list/*", 2))->GetName(), "y");
  // "*" alone selects the two children of a, list and x.
  EXPECT_EQ(s->GetChildCount("*"), 2);
  EXPECT_EQ(s->GetChildCount("nothing/*"), 0);
}

TEST(HierStorage, KeptChildListIsASnapshot) {
  Ref<IHierStorage> s = Load("<a><i/><i/><j/></a>");
  ASSERT_EQ(s->GetChildCount("i"), 2);
  // A child of the kept name is counted at the next call; another name leaves the list alone.
  s->AddChild("i");
  // The child added through AddChild is counted: 2 + 1 = 3.
  EXPECT_EQ(s->GetChildCount("i"), 3);
  Ref<IHierStorage> other = Load("<i/>");
  s->AddCopy(other);  // not through AddChild: the kept list does not see it
  EXPECT_EQ(s->GetChildCount("i"), 3);
  // Asking for another name replaces the kept list, so the next count of i is taken anew and sees
  // the copy.
  EXPECT_EQ(s->GetChildCount("j"), 1);
  EXPECT_EQ(s->GetChildCount("i"), 4);
  // Removing does not drop the list, so removing by rising index removes every child.
  int n = s->GetChildCount("i");
  // Indexes keep pointing into the kept list, so k from 0 to 3 reaches four different children
  // although each removal shrinks the node.
  for (int k = 0; k < n; ++k) s->RemoveChild(s->GetChild("i", k));
  EXPECT_EQ(Xml(s), "<a><j/></a>");
  // The kept list still answers 4 after the removals; i is counted again only after another name
  // has been asked for.
  EXPECT_EQ(s->GetChildCount("i"), 4);
  EXPECT_EQ(s->GetChildCount("j"), 1);
  EXPECT_EQ(s->GetChildCount("i"), 0);
}

TEST(HierStorage, RemovedChildStaysUsableDetached) {
  Ref<IHierStorage> s = Load("<a><b v=\"1\"><c/></b></a>");
  Ref<IHierStorage> b = test::Found(s->GetChild("b", 0));
  // b keeps its own values and subtree after leaving the document.
  s->RemoveChild(b);
  EXPECT_EQ(Xml(s), "<a/>");
  EXPECT_EQ(Str(b->ReadValue("v", "")), "1");
  b->AddChild("d");
  // A detached node has no parent to go up to.
  EXPECT_FALSE(b->SelectNode(".."));
  // A detached node can be put back as a copy.
  EXPECT_TRUE(s->AddCopy(b));
  EXPECT_EQ(Xml(s), "<a><b v=\"1\"><c/><d/></b></a>");
  // Removing something that is not a child changes nothing.
  s->RemoveChild(Load("<b/>"));
  s->RemoveChild(nullptr);
  EXPECT_EQ(Xml(s), "<a><b v=\"1\"><c/><d/></b></a>");
}

TEST(HierStorage, WrappersOfOneNodeShareIt) {
  Ref<IHierStorage> s = Load("<a><b/></a>");
  // GetChild and SelectNode give separate wrappers; a value written through one is read through
  // the other because both reach the same node.
  Ref<IHierStorage> b1 = s->GetChild("b", 0), b2 = s->SelectNode("b");
  b1->WriteValue("x", "1");
  EXPECT_EQ(Str(b2->ReadValue("x", "")), "1");
}

TEST(HierStorage, SelectNode) {
  Ref<IHierStorage> s =
      Load("<r><a name=\"p\"><b k=\"1\"/><b k=\"2\" e=\"\"><c/></b></a><a name=\"q\"/></r>");
  // Paths are element names joined by "/", with [name=value] filters written plain, with @ and
  // with quotes.
  struct Case {
    const char* expr;
    const char* found;  // the node's markup, or null
  } cases[] = {
      {"a/b", "<b k=\"1\"/>"},   {"a/b[k=2]", "<b k=\"2\" e=\"\"><c/></b>"},
      {"a/b[@k='2']/c", "<c/>"}, {"a[name=\"q\"]", "<a name=\"q\"/>"},
      {"a/b[e=]/c", "<c/>"},     {"a/b[k=3]", nullptr},
      {"a/b[z=]", nullptr},  // a missing attribute equals no text
      {"a/x/c", nullptr},        {"A", nullptr},
      {"a//b", nullptr},         {"a/../../..", nullptr},  // walks past the document
  };
  for (const Case& c : cases) {
    Ref<IHierStorage> n = s->SelectNode(c.expr);
    if (!c.found) {
      EXPECT_FALSE(n) << c.expr;
    } else {
      ASSERT_TRUE(n) << c.expr;
      EXPECT_EQ(n->GetXml().ToString(), c.found) << c.expr;
    }
  }
  EXPECT_EQ(s->SelectNode("a/..")->GetName(), "r");
  // ".." from the root element reaches the document node above it.
  EXPECT_EQ(s->SelectNode("..")->GetName(), "#document");
}

TEST(HierStorage, FindByPath) {
  Ref<IHierStorage> s = Load(
      "<r><Widgets><w name=\"Ok\"><t name=\"label\"/></w><OK/></Widgets>"
      "<alt><widgets><w name=\"ok\" first=\"1\"/></widgets></alt></r>");
  // GetChildCount compares names with case, while FindByPath ignores case.
  EXPECT_EQ(s->GetChildCount("widgets"), 0);
  Ref<IHierStorage> w = s->FindByPath("widgets/OK", "");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetName(), "w");  // the "name" value matches before the later element name
  // The steps go on below w to its child t, whose name value is "label".
  EXPECT_EQ(test::Found(s->FindByPath("WIDGETS/ok/LABEL", ""))->GetName(), "t");
  EXPECT_FALSE(s->FindByPath("widgets/none", ""));
  // The alternative root's children are searched first, at every step.
  Ref<IHierStorage> a = s->FindByPath("widgets/ok", "alt");
  ASSERT_TRUE(a);
  EXPECT_EQ(Str(a->ReadValue("first", "")), "1");
  // With the alternative given, the first step finds alt's widgets, not r's Widgets.
  EXPECT_EQ(test::Found(s->FindByPath("widgets", "alt"))->GetXml().ToString(),
            "<widgets><w name=\"ok\" first=\"1\"/></widgets>");
  // An empty path gives the storage itself, whatever the alternative.
  EXPECT_EQ(s->FindByPath("", "alt"), s);
}

// --- Texts and contents ---

TEST(HierStorage, ReadTextJoinsTheLeaves) {
  // The texts of all descendants are joined by single spaces in document order; the comment is
  // skipped, CDATA is read as text, and empty elements add nothing.
  Ref<IHierStorage> s = Load("<a>one<b>two<c/><d>three</d></b><!--x--><![CDATA[four]]><e/></a>");
  EXPECT_EQ(Str(s->ReadText()), "one two three four");
  EXPECT_EQ(Str(s->ReadChildText("b")), "two three");
  // A missing child gives an empty variant, not an empty string.
  EXPECT_EQ(s->ReadChildText("none").Type(), VarType::Empty);
  // Child 0 is the text node "one".
  EXPECT_EQ(Str(test::Found(s->GetChild("", 0))->ReadText()), "one");
}

TEST(HierStorage, WriteTextReplacesTheChildren) {
  Ref<IHierStorage> s = Load("<a><b/>x</a>");
  // WriteText takes any variant and stores it as text.
  s->WriteText(int32_t(12));
  EXPECT_EQ(s->GetChildCount(""), 0);  // the own text is no child node
  EXPECT_EQ(Str(s->ReadText()), "12");
  EXPECT_EQ(Xml(s), "<a>12</a>");
  // Children added later hide the own text in the markup.
  s->AddChild("c");
  EXPECT_EQ(Xml(s), "<a><c/></a>");
  s->WriteChildText("c", "t");
  // WriteChildText sets the text of the existing c and adds d, which was not there.
  s->WriteChildText("d", "u");
  EXPECT_EQ(Xml(s), "<a><c>t</c><d>u</d></a>");
  // Writing text removes the children, so an empty text leaves an empty element.
  s->WriteText("");
  EXPECT_EQ(Xml(s), "<a/>");
  // A text node takes the text as its value.
  Ref<IHierStorage> t = test::Found(Load("<a>x</a>")->GetChild("", 0));
  t->WriteText("y&z");
  // The ampersand is escaped in the text node's markup.
  EXPECT_EQ(t->GetXml().ToString(), "y&amp;z");
}

TEST(HierStorage, ReadContent) {
  // ReadContent gives the markup between the element's tags, with entities left escaped.
  struct Case {
    const char* xml;
    const char* content;
  } cases[] = {
      {"<a>only text</a>", "only text"},
      {"<a><b/>then text</a>", "<b/>then text"},
      {"<a/>", ""},
      {"<a><b x=\"&amp;\">1</b><c/></a>", "<b x=\"&amp;\">1</b><c/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(Load(c.xml)->ReadContent()), c.content) << c.xml;
  EXPECT_EQ(Str(Load("<r><a>t</a></r>")->ReadChildContent("a")), "t");
}

TEST(HierStorage, WriteContent) {
  Ref<IHierStorage> s = Load("<a/>");
  // WriteContent parses its argument as markup and puts the nodes in as children.
  s->WriteContent("<b x=\"1\"><c/></b>");
  EXPECT_EQ(Xml(s), "<a><b x=\"1\"><c/></b></a>");
  // Text with no element in it is kept as given, entity and all, and d gets no child nodes.
  s->WriteChildContent("d", "plain &amp; simple");
  EXPECT_EQ(Str(s->ReadChildText("d")), "plain &amp; simple");
  EXPECT_EQ(test::Found(s->GetChild("d", 0))->GetChildCount(""), 0);
  // Markup that does not parse throws.
  EXPECT_THROW(s->WriteContent("<broken>"), Exception);
}

TEST(HierStorage, AddCopy) {
  Ref<IHierStorage> s = Load("<a/>");
  Ref<IHierStorage> src = Load("<b v=\"1\"><c>t</c></b>");
  EXPECT_TRUE(s->AddCopy(src));
  // A node of the same document can be copied as well.
  EXPECT_TRUE(s->AddCopy(s->GetChild("b", 0)));  // a node of the same document
  EXPECT_FALSE(s->AddCopy(nullptr));
  // A storage with no node has nothing to copy.
  EXPECT_FALSE(s->AddCopy(Load("")));
  src->WriteValue("v", "2");  // the copy is deep
  EXPECT_EQ(Xml(s), "<a><b v=\"1\"><c>t</c></b><b v=\"1\"><c>t</c></b></a>");
}

TEST(HierStorage, GetXmlIsWideText) {
  Ref<IHierStorage> s = Load("<a v=\"\xE2\x82\xAC\"/>");
  // GetXml answers UTF-16 text, unlike GetXmlText, which fills a std::string.
  Variant x = s->GetXml();
  EXPECT_EQ(x.Type(), VarType::WString);
  EXPECT_EQ(x.ToWString(), u"<a v=\"\u20AC\"/>");
}

// --- Whole documents ---

class StorageFiles : public ::testing::Test {
 protected:
  TTempDataDir dir_;
};

// A persist object that records the v value that Load sees and writes v="saved" when saved; the
// root's LoadObject and SaveObject call into it.
class TRecorder : public TAbstractObject, public IPersistObject {
 public:
  void Load(IHierStorage* node) override { loaded = node->ReadValue("v", "").ToString(); }
  void Save(IHierStorage* node) override { node->WriteValue("v", "saved"); }
  std::string GetElementTag() const override { return "rec"; }
  bool SaveContent(IHierStorage* node) override {
    Save(node);
    return true;
  }
  std::string loaded;
};

TEST_F(StorageFiles, RootLoadsSavesAndKeepsItsDocumentOnFailure) {
  // CreateHierStorage builds a document holding one empty element of the given name.
  Ref<IHierStorageRoot> root = CreateHierStorage("doc");
  ASSERT_TRUE(root);
  std::string xml;
  EXPECT_TRUE(root->GetXmlText(xml));
  EXPECT_EQ(xml, "<doc/>");
  // A failed parse and a missing file both return false and keep the document loaded before.
  EXPECT_TRUE(root->LoadFromText("<x v=\"1\"/>"));
  EXPECT_FALSE(root->LoadFromText("<x"));
  EXPECT_FALSE(root->LoadFromFile("missing.xml"));
  EXPECT_EQ(Query<IHierStorage>(root)->GetName(), "x");

  Ref<TRecorder> rec(new TRecorder);
  EXPECT_TRUE(root->LoadObject(rec));
  EXPECT_EQ(rec->loaded, "1");
  EXPECT_TRUE(root->SaveObject(rec));
  // LoadObject with null still answers true.
  EXPECT_TRUE(root->LoadObject(nullptr));
  // No folders are created by SaveToFile.
  EXPECT_THROW(root->SaveToFile("nofolder/deeper/out.xml"), Exception);
  std::filesystem::create_directory("sub");
  // The backslash in the file name is taken as a separator.
  EXPECT_TRUE(root->SaveToFile("sub\\out.xml"));
  EXPECT_EQ(ReadTestFile("sub/out.xml"), "<x v=\"saved\"/>");
  EXPECT_TRUE(root->LoadFromFile("sub/out.xml"));
  // Saving to a "res:" name reports success but writes no file.
  EXPECT_TRUE(root->SaveToFile("res:anything"));
  EXPECT_FALSE(std::filesystem::exists("res:anything"));
  // A storage built directly has no document: GetXmlText leaves the string as it was, and
  // SaveToFile writes nothing yet answers true.
  Ref<IHierStorageRoot> fresh(new TXMLStorage);
  std::string untouched = "keep";
  EXPECT_TRUE(fresh->GetXmlText(untouched));
  EXPECT_EQ(untouched, "keep");
  EXPECT_TRUE(fresh->SaveToFile("never.xml"));
  EXPECT_FALSE(std::filesystem::exists("never.xml"));
}

TEST_F(StorageFiles, FailedSaveKeepsTheOldFile) {
  WriteTestFile("keep.xml", "<old/>");
  Ref<IHierStorageRoot> root = CreateHierStorage("new");
  // The target is a folder: the new content cannot take its place.
  std::filesystem::create_directory("folder.xml");
  EXPECT_THROW(root->SaveToFile("folder.xml"), Exception);
  EXPECT_TRUE(std::filesystem::is_directory("folder.xml"));
  EXPECT_EQ(ReadTestFile("keep.xml"), "<old/>");
  // SaveStorageFile throws the same way for that target.
  EXPECT_THROW(SaveStorageFile(Query<IHierStorage>(root), "file=folder.xml"), Exception);
  // No temporary file is left behind.
  int files = 0;
  // Only keep.xml may be a regular file, since folder.xml is a folder.
  for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(StorageFiles, OpenStorageFileUsesTheCache) {
  WriteTestFile("parts/one.xml", "<one v=\"1\"/>");
  Ref<IHierStorage> a = OpenStorageFile("file=parts/one.xml");
  // The file part and its name match without regard to case, and the cryptkey part does not change
  // which cached storage is found.
  Ref<IHierStorage> b = OpenStorageFile("FILE=PARTS/ONE.XML\\cryptkey=ignored");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  WriteTestFile("parts/one.xml", "<one v=\"2\"/>");
  // The cache still holds the first reading of the file.
  EXPECT_EQ(Str(OpenStorageFile("file=parts/one.xml")->ReadValue("v", "")), "1");
  ClearStorageCache();
  EXPECT_EQ(Str(OpenStorageFile("file=parts/one.xml")->ReadValue("v", "")), "2");
  // A text without a file part gives null, and so does an empty text.
  EXPECT_FALSE(OpenStorageFile("cryptkey=x"));
  EXPECT_FALSE(OpenStorageFile(""));
}

TEST_F(StorageFiles, MissingFileIsCachedAndAParseErrorIsNot) {
  // A missing file gives a storage with no element, and that storage is kept in the cache.
  Ref<IHierStorage> missing = OpenStorageFile("file=absent.xml");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->GetName(), "");
  WriteTestFile("absent.xml", "<now/>");
  // Writing the file afterwards changes nothing until the cache is cleared.
  EXPECT_EQ(OpenStorageFile("file=absent.xml"), missing);

  WriteTestFile("bad.xml", "<bad>");
  // A parse failure throws and keeps nothing, so the corrected file is read on the next call.
  EXPECT_THROW(OpenStorageFile("file=bad.xml"), Exception);
  WriteTestFile("bad.xml", "<good/>");
  EXPECT_EQ(OpenStorageFile("file=bad.xml")->GetName(), "good");
}

// Every storage file that gives no document says so, naming itself: a missing one and one of
// noise to the watch that lives (also when found again in the cache), one that does not parse
// in the failure it throws.
TEST_F(StorageFiles, FilesThatGiveNoDocumentAreNamedToTheWatch) {
  WriteTestFile("screens/noise.xml", std::string("\x01\x02\xfe not markup \x7f", 17));
  WriteTestFile("screens/cut.xml", "<screen><window><widgets>");
  WriteTestFile("screens/good.xml", "<screen/>");
  struct Case {
    const char* text;
    const char* problem;  // "" when the file gives a document
  } cases[] = {
      {"file=screens/good.xml", ""},
      {"file=screens/missing.xml",
       "the data file \"screens/missing.xml\" is missing or cannot be read"},
      {"file={screens\\noise.xml}",
       "the data file \"screens/noise.xml\" holds no document (it may be damaged or enciphered "
       "with another key)"},
      {"file=screens/good.xml\\cryptkey=s0m3k3y", ""},  // from the cache: the key is ignored
  };
  // In the second pass every file comes from the cache, and the watches must report the same
  // problems again.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (pass ? " (cached)" : ""));
      // Watches nest: a problem seen while the inner one lives is reported to both.
      TStorageFileWatch outer;
      {
        TStorageFileWatch inner;
        OpenStorageFile(c.text);
        EXPECT_EQ(inner.FirstProblem(), c.problem);
      }
      EXPECT_EQ(outer.FirstProblem(), c.problem);
    }
  }
  try {
    // The cut file throws a FileError that names the file; its message starts with the damaged
    // phrase and continues with further detail.
    OpenStorageFile("file=screens/cut.xml");
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.File(), "screens/cut.xml");
    EXPECT_EQ(std::string(e.what()).rfind("the data file \"screens/cut.xml\" is damaged (", 0), 0u)
        << e.what();
  }
}

TEST_F(StorageFiles, StorageTextNamesWithBackslashesAndBraces) {
  WriteTestFile("dir/f.xml", "<f/>");
  EXPECT_EQ(OpenStorageFile("file={dir\\f.xml}")->GetName(), "f");
  // Without braces the backslash ends the file part, as it does before cryptkey, so "dir" alone is
  // asked for and gives no element.
  EXPECT_EQ(OpenStorageFile("file=dir\\f.xml")->GetName(), "");
}

TEST_F(StorageFiles, OutStorageFallback) {
  WriteTestFile("out.xml",
                "<o v=\"from out\" e=\"out e\" d=\"out d\" u=\"\xC3\xBC\">"
                "<c n=\"o1\"/><c n=\"o2\"/><c n=\"o3\"/><k/></o>");
  // _outstorage names a file whose root element answers for the values and children that n lacks.
  Ref<IHierStorage> s = Load(
      "<r><n _outstorage=\"file=out.xml\" e=\"\" own=\"mine\"><c n=\"1\"/><c n=\"2\"/></n></r>");
  Ref<IHierStorage> n = test::Found(s->GetChild("n", 0));
  EXPECT_EQ(Str(n->ReadValue("v", "")), "from out");
  EXPECT_EQ(Str(n->ReadValue("e", "")), "out e");  // present but equal to the default
  EXPECT_EQ(Str(n->ReadValue("own", "")), "mine");
  EXPECT_EQ(Str(n->ReadValue("d", "out d")), "out d");
  EXPECT_EQ(Str(n->ReadValue("none", "def")), "def");
  EXPECT_EQ(Str(n->ReadValue("u", "")), "\xC3\xBC");
  // Reading by index falls back too: index 1 is n's own empty e, answered from the out file.
  EXPECT_EQ(Str(n->GetValueAt(1, "")), "out e");
  // Children are not merged: n counts its own two c, yet index 2 reaches the out file's third c,
  // and index 3 reaches nothing.
  EXPECT_EQ(n->GetChildCount("c"), 2);
  EXPECT_EQ(Str(test::Found(n->GetChild("c", 1))->ReadValue("n", "")), "2");
  EXPECT_EQ(Str(test::Found(n->GetChild("c", 2))->ReadValue("n", "")), "o3");
  // n has no k of its own, so count and child come from the out file.
  EXPECT_EQ(n->GetChildCount("k"), 1);
  EXPECT_TRUE(n->GetChild("k", 0));
  EXPECT_FALSE(n->GetChild("c", 3));
  // The file was opened through the cache.
  EXPECT_EQ(dynamic_cast<TXMLStorage*>(n.get())->OutStorage(), OpenStorageFile("file=out.xml"));
}

TEST_F(StorageFiles, OutStorageStaysInsideTheData) {
  WriteTestFile("sub/out.xml", "<o v=\"out\"/>");
  const std::string abs = std::filesystem::absolute("sub/out.xml").string();
  // Only a data document follows _outstorage, and only to a relative name without ".." that stays
  // inside; an absolute name, a climbing name or %apppath% is not followed.
  struct Case {
    std::string text;
    TDocumentOrigin origin;
    bool follows;
  } cases[] = {
      {"file=sub/out.xml", TDocumentOrigin::Data, true},
      {"file={sub\\out.xml}", TDocumentOrigin::Data, true},
      {"file=sub/out.xml", TDocumentOrigin::User, false},
      {"file=" + abs, TDocumentOrigin::Data, false},
      {"file=sub/../sub/out.xml", TDocumentOrigin::Data, false},
      {"file={sub\\..\\sub\\out.xml}", TDocumentOrigin::Data, false},
      {"file=%apppath%../out.xml", TDocumentOrigin::Data, false},
  };
  for (const Case& c : cases) {
    Ref<IHierStorage> s = LoadHierStorageFromText("<n _outstorage=\"" + c.text + "\"/>", c.origin);
    EXPECT_EQ(Str(s->ReadValue("v", "")), c.follows ? "out" : "") << c.text;
    // FollowsOutStorage reports the document's origin, whatever the name in _outstorage.
    EXPECT_EQ(FollowsOutStorage(s), c.origin == TDocumentOrigin::Data);
  }
  EXPECT_FALSE(
      FollowsOutStorage(Query<IHierStorage>(CreateHierStorage("p", TDocumentOrigin::User))));
  EXPECT_TRUE(FollowsOutStorage(Query<IHierStorage>(CreateHierStorage("p"))));
  // A file read by an absolute name is no data document.
  EXPECT_FALSE(FollowsOutStorage(LoadHierStorageFromFile(abs)));
  EXPECT_TRUE(FollowsOutStorage(LoadHierStorageFromFile("sub/out.xml")));
}

TEST_F(StorageFiles, OutStorageChainsEndAtCyclesAndDepth) {
  WriteTestFile("self.xml", "<s _outstorage=\"file=self.xml\" v=\"1\"/>");
  WriteTestFile("a.xml", "<a _outstorage=\"file=b.xml\"/>");
  WriteTestFile("b.xml", "<b _outstorage=\"file=a.xml\" v=\"b\"/>");
  // A file that points at itself still opens.
  EXPECT_EQ(OpenStorageFile("file=self.xml")->GetName(), "s");
  // a and b point at each other; a's missing v is read from b and the loop stops there.
  EXPECT_EQ(Str(OpenStorageFile("file=a.xml")->ReadValue("v", "")), "b");
  // A chain of 20 files: reading goes as deep as the limit allows.
  for (int i = 0; i < 20; ++i)
    WriteTestFile("c" + std::to_string(i) + ".xml",
                  "<c _outstorage=\"file=c" + std::to_string(i + 1) + ".xml\"/>");
  WriteTestFile("c20.xml", "<c v=\"end\"/>");
  // From c0 the end at c20 lies past the depth limit, so v is empty; from c10 it is within reach.
  EXPECT_EQ(Str(OpenStorageFile("file=c0.xml")->ReadValue("v", "")), "");
  // Clearing makes c10 be read anew instead of being taken from the chain opened above.
  ClearStorageCache();
  EXPECT_EQ(Str(OpenStorageFile("file=c10.xml")->ReadValue("v", "")), "end");
}

TEST_F(StorageFiles, SaveStorageFileEnciphersCreatesFoldersAndRefreshesTheCache) {
  Ref<IHierStorage> s = Load("<k v=\"1\"/>");
  // The braces let the name hold backslashes, and the missing folders are created, unlike with
  // SaveToFile.
  SaveStorageFile(s, "file={deep\\er\\k.xml}\\cryptkey=secret");
  std::string stored = ReadTestFile("deep/er/k.xml");
  // The file holds the markup enciphered with the key, exactly as EncipherToHex gives it.
  EXPECT_EQ(stored, EncipherToHex("<k v=\"1\"/>", "secret"));
  EXPECT_EQ(Str(OpenStorageFile("file=deep/er/k.xml\\cryptkey=secret")->ReadValue("v", "")), "1");
  s->WriteValue("v", "2");
  // Saving again refreshes the cached storage, so the next open sees "2" without the cache being
  // cleared.
  SaveStorageFile(s, "file=deep/er/k.xml\\cryptkey=secret");
  EXPECT_EQ(Str(OpenStorageFile("file=deep/er/k.xml\\cryptkey=secret")->ReadValue("v", "")), "2");
  // A wrong key deciphers to text without an element, or to text that does not parse.
  ClearStorageCache();
  // Either outcome is accepted: a storage with no element, or a thrown failure.
  try {
    EXPECT_EQ(OpenStorageFile("file=deep/er/k.xml\\cryptkey=wrong")->GetName(), "");
  } catch (const Exception&) {
  }
  // A null storage or a text without a file part writes nothing.
  SaveStorageFile(nullptr, "file=x.xml");
  SaveStorageFile(s, "cryptkey=x");
  EXPECT_FALSE(std::filesystem::exists("x.xml"));
  // Names that climb out, names that are absolute and "res:" names all throw.
  EXPECT_THROW(SaveStorageFile(s, "file=../x.xml"), Exception);
  EXPECT_THROW(SaveStorageFile(s, "file=/tmp/x.xml"), Exception);
  EXPECT_THROW(SaveStorageFile(s, "file=res:x.xml"), Exception);
}

// One document found by a backslashed name three ways, changed, saved and read back.
TEST_F(StorageFiles, OneDocumentThreeWays) {
  const std::string doc =
      "<game name=\"Demo\"><levels><level name=\"l1\" score=\"10\"/></levels></game>";
  const std::string name = "data\\ini\\game.ini";
  const std::string storage_text = "file={" + name + "}\\cryptkey=k3y";
  SetArchiveSuffix(".sgd");

  // Each way must find the level by its name value, asked for as "L1" in another case.
  auto check = [&](const Ref<IHierStorage>& s, const std::string& how) {
    ASSERT_TRUE(s) << how;
    Ref<IHierStorage> level = s->FindByPath("levels/L1", "");
    ASSERT_TRUE(level) << how;
    EXPECT_EQ(Str(level->ReadValue("score", "")), "10") << how;
  };
  // From a folder.
  WriteTestFile("data/ini/game.ini", doc);
  check(LoadHierStorageFromFile(name), "folder");
  // The folder goes and the lookup is reset, so the archive is what serves the name next.
  std::filesystem::remove_all("data");
  ResetFileLookup();
  // From the archive that stands for the folder (entry names in another letter case).
  test::MakeZip("data.sgd", {{"INI/Game.ini", doc}});
  check(LoadHierStorageFromFile(name), "archive");
  ResetFileLookup();
  std::filesystem::remove("data.sgd");
  // Enciphered.
  WriteTestFile("data/ini/game.ini", EncipherToHex(doc, "k3y"));
  Ref<IHierStorage> s = OpenStorageFile(storage_text);
  check(s, "enciphered");

  // Changed, saved and read back to the same bytes.
  test::Found(s->FindByPath("levels/l1", ""))->WriteValue("score", int32_t(20));
  std::string text;
  Query<IHierStorageRoot>(s)->GetXmlText(text);
  // Saving through the same storage text enciphers with k3y again.
  SaveStorageFile(s, storage_text);
  EXPECT_EQ(ReadTestFile("data/ini/game.ini"), EncipherToHex(text, "k3y"));
  Ref<IHierStorage> back = OpenStorageFile(storage_text);
  EXPECT_NE(back, s);  // read anew, not the cached storage
  std::string again;
  Query<IHierStorageRoot>(back)->GetXmlText(again);
  EXPECT_EQ(again, text);
  EXPECT_EQ(Str(test::Found(back->FindByPath("levels/l1", ""))->ReadValue("score", "")), "20");
  // The suffix is set back here, since this fixture has no TearDown that does it.
  SetArchiveSuffix(".zip");
}

}  // namespace
}  // namespace zk
