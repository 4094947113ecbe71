/*
 * Tests how resources declared in hierarchical storage text are created, loaded, looked up, saved
 * and removed in a resource collection. TProbeResource appends each hook call to the global gLog,
 * so tests can compare the exact order of SetParam, LoadData, UnloadData and Detach calls. SetUp
 * registers the probe classes under type names, because LoadResourceElements creates resources
 * from the element's type text. Load parses XML text and passes it to LoadResourceElements with a
 * group name, the fixture's owner and a pump callback. Names reads the collection back by
 * position.
 */
#include "engine/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/object.h"
#include "engine/font_resource.h"
#include "engine/image_resource.h"
#include "support/found.h"
#include "support/resource_owner_fake.h"

namespace zk {
namespace {

// What the probe resources did, in order, as "name:Call".
std::vector<std::string> gLog;

// Detach logs before calling the base, so the expected logs show that TResource::Detach ends in an
// UnloadData call on the same resource.
class TProbeResource : public TResource {
 public:
  // The entry leaves out the resource's name, so it records only the parameter pair parsed from
  // the type text.
  void SetParam(const std::string& name, const std::string& value) override {
    gLog.push_back("param " + name + "=" + value);
  }
  void LoadData() override {
    TResource::LoadData();
    gLog.push_back(GetName() + ":LoadData");
  }
  void UnloadData() override {
    gLog.push_back(GetName() + ":UnloadData");
    TResource::UnloadData();
  }
  void Detach() override {
    gLog.push_back(GetName() + ":Detach");
    TResource::Detach();
  }
};

// An empty subclass, so any group behaviour under test comes from TGroupResource itself.
class TProbeGroup : public TGroupResource {};

// Not a resource: creating it by type gives no resource.
class TNotAResource : public TPersistObject {};

// The base fixture supplies `list`, the collection under test, and `owner`, the owner that each
// loaded resource must report.
class ResourceTest : public test::ResourceListTest {
 protected:
  void SetUp() override {
    ResourceListTest::SetUp();
    RegisterObjectClass<TProbeResource>("ProbeResource");
    RegisterObjectClass<TProbeGroup>("ProbeGroupResource");
    RegisterObjectClass<TNotAResource>("NotAResource");
    // gLog is global and would otherwise carry entries over from earlier tests.
    gLog.clear();
  }

  // The callback captures the pointer by value, so a null `pumps` simply counts nothing.
  void Load(const std::string& text, const std::string& group, int* pumps = nullptr) {
    Ref<IHierStorage> root = LoadHierStorageFromText(text);
    LoadResourceElements(root.get(), group, *list, owner.get(), [pumps] {
      if (pumps) ++*pumps;
    });
  }

  // An int32_t Variant selects by position, while a string Variant looks a resource up by name.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < list->GetCount(); ++i)
      names.push_back(test::Found(list->GetResource(Variant(int32_t(i))))->GetName());
    return names;
  }
};

// Elements b (unknown type) and c (a class that is not a resource) are skipped, as are the
// non-"resource" element and the second "content". Only a is loaded at once, because d is
// load-by-demand.
TEST_F(ResourceTest, LoadsDeclaredResourcesInOrderAndSkipsUnknownTypes) {
  int pumps = 0;
  Load(R"(<r><content>
         <resource name="a" type="ProbeResource" file="data\a.bin"/>
         <other name="not a resource element" type="ProbeResource"/>
         <resource name="b" type="NoSuchType"/>
         <resource name="c" type="NotAResource"/>
         <resource name="d" type="ProbeResource" loadbydemand="yes"/>
       </content><content><resource name="e" type="ProbeResource"/></content></r>)",
       "first", &pumps);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d"}));
  // The pump runs for a, b, c and d but not for the "other" element, which gives 4.
  EXPECT_EQ(pumps, 4);  // once before each "resource" element of the first "content"
  EXPECT_EQ(gLog, (std::vector<std::string>{"a:LoadData"}));
  // Asking for "A" finds "a", so name lookup ignores letter case.
  auto a = Query<TResource>(list->GetResource(Variant("A")));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetFileName(), "data\\a.bin");
  EXPECT_EQ(a->GetGroup(), "first");
  EXPECT_FALSE(a->GetLoadByDemand());
  EXPECT_EQ(a->GetOwner(), owner.get());
  auto d = test::Found(Query<TResource>(list->GetResource(Variant("d"))));
  // GetLoadByDemand follows the data state: true until LoadData, false after it, and true again
  // after UnloadData.
  EXPECT_TRUE(d->GetLoadByDemand());  // no data yet
  d->LoadData();
  EXPECT_FALSE(d->GetLoadByDemand());
  d->UnloadData();
  EXPECT_TRUE(d->GetLoadByDemand());
}

// Neither a root without "content" nor a null storage with a null pump callback adds anything.
TEST_F(ResourceTest, StorageWithoutContentLoadsNothing) {
  Load("<r><resource name=\"a\" type=\"ProbeResource\"/></r>", "g");
  LoadResourceElements(nullptr, "g", *list, owner.get(), nullptr);
  EXPECT_EQ(list->GetCount(), 0);
}

// A name already in the list keeps its first declaration, also across files and whatever the
// letter case; the skipped declaration is never created, so nothing of it is loaded.
TEST_F(ResourceTest, NameAlreadyPresentIsSkippedWithoutLoading) {
  Load(R"(<r><content><resource name="logo" type="ProbeResource" file="one"/>
                      <resource name="logo" type="ProbeResource" file="two"/>
                      <resource name="LOGO" type="ProbeResource" file="three"/>
          </content></r>)",
       "first");
  Load(R"(<r><content><resource name="Logo" type="ProbeResource" file="four"/>
                      <resource name="other" type="ProbeResource"/></content></r>)",
       "second");
  // The second "logo" and "LOGO" in group "first" and "Logo" in group "second" are all dropped.
  // The kept entry still has file "one", and only two LoadData calls appear.
  EXPECT_EQ(Names(), (std::vector<std::string>{"logo", "other"}));
  EXPECT_EQ(test::Found(list->GetResource(Variant("LOGO")))->GetFileName(), "one");
  EXPECT_EQ(gLog, (std::vector<std::string>{"logo:LoadData", "other:LoadData"}));
}

// The braces after the class name hold name=value pairs separated by a backslash. Each pair
// reaches SetParam in order, before LoadData.
TEST_F(ResourceTest, TypeTextWithParametersReachesTheNewResource) {
  Load(R"(<r><content><resource name="p" type="ProbeResource{speed=3\mode=fast}"/></content></r>)",
       "g");
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"param speed=3", "param mode=fast", "p:LoadData"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"p"}));
}

// Unknown types and registered non-resource types both yield no resource, and an empty name is
// kept as given.
TEST_F(ResourceTest, CreateResource) {
  EXPECT_FALSE(CreateResource("NoSuchType", "x"));
  EXPECT_FALSE(CreateResource("NotAResource", "x"));
  EXPECT_EQ(CreateResource("ProbeResource", "x")->GetName(), "x");
  EXPECT_EQ(CreateResource("ProbeResource", "")->GetName(), "");
}

// After the three loads the list holds a1, b1 (A), c1, d1 (B) and e1 (A). Removing "A" takes e1,
// b1 and a1 from the last one back, each as Detach followed by UnloadData.
TEST_F(ResourceTest, RemoveGroupDetachesFromTheLastAndKeepsOtherGroupsInOrder) {
  Load(R"(<r><content><resource name="a1" type="ProbeResource"/>
                      <resource name="b1" type="ProbeResource"/></content></r>)",
       "A");
  Load(R"(<r><content><resource name="c1" type="ProbeResource"/>
                      <resource name="d1" type="ProbeResource"/></content></r>)",
       "B");
  Load(R"(<r><content><resource name="e1" type="ProbeResource"/></content></r>)", "A");
  // Holding a reference keeps b1 alive after removal, so its detached state can be checked.
  Ref<IResource> kept = list->GetResource(Variant("b1"));
  gLog.clear();

  // "a" matches no group, so all 5 resources stay.
  list->RemoveGroup("a");  // groups compare exactly
  EXPECT_EQ(list->GetCount(), 5);
  list->RemoveGroup("A");
  EXPECT_EQ(Names(), (std::vector<std::string>{"c1", "d1"}));
  EXPECT_EQ(gLog, (std::vector<std::string>{"e1:Detach", "e1:UnloadData", "b1:Detach",
                                            "b1:UnloadData", "a1:Detach", "a1:UnloadData"}));
  // A removed resource that someone still holds is detached: no owner, no data.
  EXPECT_EQ(Query<TResource>(kept)->GetOwner(), nullptr);
  EXPECT_TRUE(Query<TResource>(kept)->GetLoadByDemand());

  gLog.clear();
  // The empty group name removes every remaining resource, again starting from the last.
  list->RemoveGroup("");
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"d1:Detach", "d1:UnloadData", "c1:Detach", "c1:UnloadData"}));
}

// Members come from every child element of the first "resources", whatever its tag. The comment,
// the unknown type m4 and the second "resources" add nothing, leaving 3 members, and none of them
// enter the top-level list.
TEST_F(ResourceTest, GroupMembersComeFromEveryChildElementAndFollowTheGroup) {
  Load(R"(<r><content>
         <resource name="sounds" type="ProbeGroupResource" loadbydemand="yes">
           <resources>
             <resource name="m1" type="ProbeResource"/>
             <sound name="m2" type="ProbeResource" loadbydemand="yes"/>
             <!-- a comment is no member -->
             <anything name="m3" type="ProbeResource"/>
             <member name="m4" type="NoSuchType"/>
           </resources>
           <resources><resource name="ignored" type="ProbeResource"/></resources>
         </resource></content></r>)",
       "g");
  EXPECT_EQ(Names(), (std::vector<std::string>{"sounds"}));
  EXPECT_FALSE(list->GetResource(Variant("m1")));
  auto group = Query<TGroupResource>(list->GetResource(Variant("sounds")));
  ASSERT_TRUE(group);
  TResourceCollection* members = group->GetMembers();
  ASSERT_EQ(members->GetCount(), 3);
  // The group's own "loadbydemand" is not consulted; each member decides for itself.
  EXPECT_EQ(gLog, (std::vector<std::string>{"m1:LoadData", "m3:LoadData"}));
  for (const char* name : {"m1", "m2", "m3"})
    EXPECT_EQ(test::Found(Query<TResource>(members->GetResource(Variant(name))))->GetOwner(),
              owner.get());

  gLog.clear();
  // The group passes UnloadData and LoadData on to each member in member order, including m2,
  // which was load-by-demand.
  group->UnloadData();
  group->LoadData();
  EXPECT_EQ(gLog, (std::vector<std::string>{"m1:UnloadData", "m2:UnloadData", "m3:UnloadData",
                                            "m1:LoadData", "m2:LoadData", "m3:LoadData"}));

  gLog.clear();
  Ref<IResource> m2 = members->GetResource(Variant("m2"));
  // Unlike the top-level list, the group's members are detached from first to last. Afterwards
  // GetMembers returns null.
  list->RemoveGroup("g");
  EXPECT_EQ(gLog, (std::vector<std::string>{"m1:Detach", "m1:UnloadData", "m2:Detach",
                                            "m2:UnloadData", "m3:Detach", "m3:UnloadData"}));
  EXPECT_EQ(group->GetMembers(), nullptr);
  EXPECT_EQ(Query<TResource>(m2)->GetOwner(), nullptr);
}

// Saving writes name, type and file, with file="" when none was declared. loadbydemand="yes"
// appears only while the data is not loaded.
TEST_F(ResourceTest, SavingWritesFileAndLoadByDemandOnlyWhileSet) {
  Load(R"(<r><content><resource name="a" type="ProbeResource" file="x.bin" loadbydemand="yes"/>
                      <resource name="b" type="ProbeResource"/></content></r>)",
       "g");
  // Each save uses a fresh storage root named "saved" and returns its XML text.
  auto save = [](const Ref<IResource>& resource) {
    Ref<IHierStorageRoot> doc = CreateHierStorage("saved");
    doc->SaveObject(Ref<IInterface>(resource));
    std::string text;
    doc->GetXmlText(text);
    return text;
  };
  Ref<IResource> a = test::Found(list->GetResource(Variant("a")));
  EXPECT_EQ(save(a),
            "<saved name=\"a\" type=\"ProbeResource\" file=\"x.bin\" loadbydemand=\"yes\"/>");
  a->LoadData();
  EXPECT_EQ(save(a), "<saved name=\"a\" type=\"ProbeResource\" file=\"x.bin\"/>");
  EXPECT_EQ(save(list->GetResource(Variant("b"))),
            "<saved name=\"b\" type=\"ProbeResource\" file=\"\"/>");
}

// Members are saved inside "resources" as "resource" elements, even though m1 was read from an "x"
// element.
TEST_F(ResourceTest, GroupSavesItsMembers) {
  Load(R"(<r><content><resource name="g" type="ProbeGroupResource">
          <resources><x name="m1" type="ProbeResource" file="1"/></resources>
          </resource></content></r>)",
       "g");
  Ref<IHierStorageRoot> doc = CreateHierStorage("saved");
  doc->SaveObject(Ref<IInterface>(list->GetResource(Variant("g"))));
  std::string text;
  doc->GetXmlText(text);
  EXPECT_EQ(text,
            "<saved name=\"g\" type=\"ProbeGroupResource\" file=\"\"><resources>"
            "<resource name=\"m1\" type=\"ProbeResource\" file=\"1\"/></resources></saved>");
}

}  // namespace
}  // namespace zk
