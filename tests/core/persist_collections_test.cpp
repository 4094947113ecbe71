/*
 * Tests the persistent item collections. A typed collection creates each item from the class named
 * in its element's type attribute; a static collection creates every item from one fixed item
 * class. Items are named and looked up by name, ignoring case. TItem records its own destruction
 * in g_destroyed, which the fixture points at its own vector for the length of each test, so the
 * tests can see when a collection releases an item. Loading appends, saving writes only items that
 * are persistent and stored, and a template collection with an out-storage writes no items.
 */
#include "core/persist_collections.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/exception.h"

namespace zk {
namespace {

// Null outside a test, so items destroyed after TearDown record nothing.
std::vector<std::string>* g_destroyed = nullptr;

// An item that reports its destruction and has one attribute of its own.
class TItem : public TPersistObject {
 public:
  // Records name_ when destroyed; Delete and Clear tests compare this order.
  ~TItem() override {
    if (g_destroyed) g_destroyed->push_back(name_);
  }
  void Init() override {
    TPersistObject::Init();
    element_tag_ = "item";
  }
  void LoadProperties(IHierStorage* node) override {
    TPersistObject::LoadProperties(node);
    // A missing size attribute reads as 0.
    size = ReadIntegerAttr(node, "size", 0);
  }
  void SaveProperties(IHierStorage* node) override {
    TPersistObject::SaveProperties(node);
    // The last argument writes the attribute only when size is nonzero, so item "b" saves with no
    // size and the markup round-trips exactly.
    WriteIntegerAttr(node, "size", size, size != 0);
  }
  int size = 0;
};

// A separate class, so dynamic_cast can show which class an element's type created.
class TBigItem : public TItem {};

// Named, but neither persistent nor stored anywhere.
class TPlainItem : public TAbstractObject, public virtual INamedObject {
 public:
  std::string GetName() const override { return name; }
  void SetName(const std::string& n) override { name = n; }
  Ref<INamedObject> Clone() override { return nullptr; }
  std::string name;
};

class TTypedItems : public TTypedCreationPersistItemCollection {
 public:
  void Init() override {
    TTypedCreationPersistItemCollection::Init();
    element_tag_ = "items";
    item_tag_ = "item";
  }
  // AddNamedItem refuses a name already present, ignoring case, and the refused item is released
  // at once.
  void AddItem(const Ref<IInterface>& item) override { AddNamedItem(item); }
};

class TStaticItems : public TStaticCreationPersistItemCollection {
 public:
  void Init() override {
    TStaticCreationPersistItemCollection::Init();
    element_tag_ = "things";
    item_tag_ = "thing";
    // Every item is made as TItem, whatever type its element names.
    item_class_ = ClassOf<TItem>();
  }
  void AddItem(const Ref<IInterface>& item) override { AddNamedItem(item); }
};

// No item class set: creates nothing.
class TClasslessItems : public TStaticCreationPersistItemCollection {
 public:
  void Init() override {
    TStaticCreationPersistItemCollection::Init();
    // item_class_ is left unset, so Load creates nothing and the count stays 0.
    item_tag_ = "thing";
  }
  void AddItem(const Ref<IInterface>& item) override { AddNamedItem(item); }
};

std::string Markup(IHierStorage* node) {
  return node ? node->GetXml().ToString() : "<null>";
}

Ref<IHierStorage> NewDocument(const std::string& root) {
  return Query<IHierStorage>(CreateHierStorage(root));
}

// Collects names in collection order; every item must answer INamedObject, since the query result
// is used directly.
std::vector<std::string> Names(const TCollection& c) {
  std::vector<std::string> names;
  for (int i = 0; i < c.GetCount(); ++i)
    names.push_back(Query<INamedObject>(c.Items().ItemByIndex(i))->GetName());
  return names;
}

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectRegistry();
    RegisterObjectClass<TItem>("test_item");
    RegisterObjectClass<TBigItem>("big_item");
    RegisterObjectClass<TPlainItem>("plain_item");
    // Points the items' reporting at this fixture's vector; TearDown resets it to null before
    // clearing the registry.
    g_destroyed = &destroyed_;
  }
  void TearDown() override {
    g_destroyed = nullptr;
    ClearObjectRegistry();
  }
  std::vector<std::string> destroyed_;
};

TEST_F(CollectionTest, TypedCollectionLoadsAndSavesBack) {
  const std::string text =
      R"(<items><item name="a" type="test_item" size="3"/><item name="b" type="big_item"/>)"
      R"(</items>)";
  Ref<TTypedItems> items = Create<TTypedItems>();
  items->Load(LoadHierStorageFromText(text).get());
  EXPECT_EQ(Names(*items), (std::vector<std::string>{"a", "b"}));
  // Lookup by name ignores case, so "B" finds item "b".
  EXPECT_TRUE(dynamic_cast<TBigItem*>(items->Items().ItemByName("B").get()));
  EXPECT_EQ(dynamic_cast<TItem*>(items->Items().ItemByName("a").get())->size, 3);

  Ref<IHierStorage> out = NewDocument("items");
  items->Save(out.get());
  // Saving reproduces the loaded markup, with size only on the item where it is nonzero.
  EXPECT_EQ(Markup(out.get()), text);
}

TEST_F(CollectionTest, TypedCollectionSkipsWhatItCannotMake) {
  Ref<TTypedItems> items = Create<TTypedItems>();
  items->Load(LoadHierStorageFromText(
                  R"(<items><item name="a" type="unknown"/><item name="b"/>)"
                  R"(<other name="c" type="test_item"/><item name="d" type="test_item"/>)"
                  R"(<item name="D" type="big_item"/><item name="p" type="plain_item"/></items>)")
                  .get());
  // Unknown and missing types make nothing; other element names are ignored; "D" repeats "d".
  EXPECT_EQ(Names(*items), (std::vector<std::string>{"d", "p"}));
  // The kept "d" is the TItem from its own element, not the later big_item that repeats its name.
  EXPECT_FALSE(dynamic_cast<TBigItem*>(items->Items().ItemByName("d").get()));
  // The refused "D" item was released at once.
  EXPECT_EQ(destroyed_, (std::vector<std::string>{"D"}));

  // Items that are not persistent leave no element.
  Ref<IHierStorage> out = NewDocument("items");
  items->Save(out.get());
  // The plain item "p" is in the collection but is not persistent, so only "d" is written.
  EXPECT_EQ(Markup(out.get()), R"(<items><item name="d" type="test_item"/></items>)");
}

TEST_F(CollectionTest, StaticCollectionMakesItsItemClass) {
  Ref<TStaticItems> things = Create<TStaticItems>();
  auto node = LoadHierStorageFromText(
      R"(<things><thing name="x" size="1"/><thing name="y" type="big_item"/></things>)");
  things->Load(node.get());
  EXPECT_EQ(Names(*things), (std::vector<std::string>{"x", "y"}));
  // The "type" of the element plays no part.
  EXPECT_FALSE(dynamic_cast<TBigItem*>(things->Items().ItemByName("y").get()));

  // Loading appends to what is there.
  things->Load(LoadHierStorageFromText(R"(<things><thing name="z"/></things>)").get());
  // An empty element adds nothing and removes nothing.
  things->Load(LoadHierStorageFromText("<things/>").get());
  EXPECT_EQ(Names(*things), (std::vector<std::string>{"x", "y", "z"}));

  Ref<TClasslessItems> none = Create<TClasslessItems>();
  // The same node that filled "things" makes nothing here, because no item class is set.
  none->Load(node.get());
  EXPECT_EQ(none->GetCount(), 0);
}

TEST_F(CollectionTest, UnstoredItemsAreLeftOut) {
  Ref<TStaticItems> things = Create<TStaticItems>();
  things->Load(LoadHierStorageFromText(
                   R"(<things><thing name="a"/><thing name="b"/><thing name="c"/></things>)")
                   .get());
  // The item stays in the collection but is marked as not stored, so saving leaves it out.
  Query<IPersistObject2>(things->Items().ItemByName("b"))->SetStored(false);
  Ref<IHierStorage> out = NewDocument("things");
  // SaveChildObject writes the collection as a child element of the node it is given, which is why
  // things appears nested.
  ASSERT_TRUE(SaveChildObject(things.get(), out.get(), ""));
  EXPECT_EQ(Markup(out.get()), R"(<things><things><thing name="a" type="test_item"/>)"
                               R"(<thing name="c" type="test_item"/></things></things>)");

  // A collection that is not stored is not written at all by its owner.
  things->SetStored(false);
  Ref<IHierStorage> none = NewDocument("owner");
  // Still reports success even though nothing is written.
  EXPECT_TRUE(SaveChildObject(things.get(), none.get(), ""));
  EXPECT_EQ(Markup(none.get()), "<owner/>");
}

TEST_F(CollectionTest, TemplateCollectionWritesNoItems) {
  Ref<TStaticItems> things = Create<TStaticItems>();
  things->Load(LoadHierStorageFromText(
                   R"(<things template="yes"><thing name="a"/><thing name="b"/></things>)")
                   .get());
  EXPECT_TRUE(things->IsTemplate());
  EXPECT_EQ(things->GetCount(), 2);
  // With no out-storage the items stay in place; with one, the template decides.
  things->SetOutStorage("file=missing_template.xml");
  Ref<IHierStorage> out = NewDocument("things");
  things->Save(out.get());
  EXPECT_EQ(Markup(out.get()),
            R"(<things template="yes" _outstorage="file=missing_template.xml"/>)");
}

TEST_F(CollectionTest, DeleteIndexOfAndClear) {
  Ref<TStaticItems> things = Create<TStaticItems>();
  things->Load(
      LoadHierStorageFromText(R"(<things><thing name="a"/><thing name="b"/><thing name="c"/>)"
                              R"(<thing name="d"/></things>)")
          .get());
  EXPECT_EQ(things->IndexOf("C"), 2);
  EXPECT_EQ(things->IndexOf("zz"), -1);
  EXPECT_TRUE(things->Exists("A"));

  things->Delete(Variant(int32_t{1}));  // "b"
  things->Delete(Variant("C"));         // by name, case aside
  things->Delete(Variant(int32_t{9}));  // outside: nothing
  things->Delete(Variant(1.0));         // not a key: nothing
  // Only deletions that hit an item release it, in the order of the calls.
  EXPECT_EQ(destroyed_, (std::vector<std::string>{"b", "c"}));
  try {
    // A name that matches nothing throws, unlike an index outside the range, which does nothing.
    things->Delete(Variant("zz"));
    ADD_FAILURE() << "no failure";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Hash not found.");
  }
  EXPECT_EQ(Names(*things), (std::vector<std::string>{"a", "d"}));

  things->Load(LoadHierStorageFromText(R"(<things><thing name="e"/></things>)").get());
  destroyed_.clear();
  things->Clear();
  // Clear releases items from last to first; "e" was appended after "a" and "d".
  EXPECT_EQ(destroyed_, (std::vector<std::string>{"e", "d", "a"}));
  EXPECT_EQ(things->GetCount(), 0);
}

TEST_F(CollectionTest, ReleaseReferencesEmptiesTheCollection) {
  Ref<TStaticItems> things = Create<TStaticItems>();
  things->Load(LoadHierStorageFromText(R"(<things><thing name="a"/></things>)").get());
  Ref<IInterface> held = things->Items().ItemByName("a");
  // Empties the collection and drops its references without destroying an item still held
  // elsewhere.
  things->ReleaseReferences();
  EXPECT_EQ(things->GetCount(), 0);
  EXPECT_EQ(held->RefCount(), 1);
  EXPECT_TRUE(destroyed_.empty());
}

}  // namespace
}  // namespace zk
