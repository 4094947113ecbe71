/*
 * Checks that asking a reference-counted object for an interface also reaches the parent
 * interfaces of the interfaces it implements, and comes back empty for interfaces the object
 * lacks. TFull offers persistence, properties and naming in one object. TNamedOnly offers naming
 * alone and serves as the contrast case.
 */
#include "core/persist_intf.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// One object offering all four interfaces, as the persistent property objects do.
class TFull : public TAbstractObject, public IPersistObject2, public IPropertyObject {
 public:
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  // The clone copies only the name, so a clone always starts with stored_ true whatever the source
  // held.
  Ref<INamedObject> Clone() override {
    Ref<TFull> copy(new TFull);
    copy->name_ = name_;
    return copy;
  }
  void Load(IHierStorage*) override {}
  void Save(IHierStorage*) override {}
  std::string GetElementTag() const override { return "full"; }
  bool SaveContent(IHierStorage*) override { return true; }
  bool GetStored() const override { return stored_; }
  void SetStored(bool value) override { stored_ = value; }
  void ReleaseReferences() override {}
  void SetProperty(const std::string&, const Variant&) override {}
  Variant GetProperty(const std::string&) override { return Variant::Null(); }
  Variant GetPropertyDef(const std::string& name, const Variant& def) override {
    // GetProperty here always returns Null, so this override always yields def.
    Variant v = GetProperty(name);
    return v.IsNull() ? def : v;
  }

 private:
  std::string name_;
  bool stored_ = true;
};

class TNamedOnly : public TAbstractObject, public INamedObject {
 public:
  std::string GetName() const override { return "n"; }
  void SetName(const std::string&) override {}
  Ref<INamedObject> Clone() override { return Ref<INamedObject>(new TNamedOnly); }
};

TEST(PersistInterfacesTest, QueriesFollowTheInterfaceParents) {
  Ref<TFull> full(new TFull);
  Ref<IInterface> any(full);
  // The parents of IPersistObject2 and IPropertyObject are reachable from either.
  EXPECT_TRUE(Query<IPersistObject>(Query<IPersistObject2>(any)));
  // Query accepts an empty reference as well as a filled one, since the inner Query's result is
  // passed straight on.
  EXPECT_TRUE(Query<INamedObject>(Query<IPropertyObject>(any)));
  Ref<INamedObject> named = Query<INamedObject>(any);
  ASSERT_TRUE(named);
  named->SetName("a");
  Ref<INamedObject> copy = named->Clone();
  EXPECT_EQ(copy->GetName(), "a");
  // Clone built a new TFull, so the copy shares the name but not the object.
  EXPECT_FALSE(SameObject(copy.get(), named.get()));
  EXPECT_EQ(full->RefCount(), 3);  // full, any, named
  copy.reset();

  Ref<IInterface> plain(new TNamedOnly);
  EXPECT_TRUE(Query<INamedObject>(plain));
  // TNamedOnly derives from neither IPropertyObject nor IPersistObject, so both queries give an
  // empty reference.
  EXPECT_FALSE(Query<IPropertyObject>(plain));
  EXPECT_FALSE(Query<IPersistObject>(plain));
}

}  // namespace
}  // namespace zk
