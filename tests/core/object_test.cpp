#include "core/object.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/hash_list.h"
#include "core/query_by_class.h"

namespace zk {
namespace {

class IProbe : public virtual IInterface {
 public:
  virtual const std::vector<std::string>& Calls() const = 0;
};

class TProbe : public TAbstractObject, public IProbe {
 public:
  void Init() override { calls_.push_back("Init"); }
  void SetParam(const std::string& name, const std::string& value) override {
    if (value == "fail") throw Exception("bad value");
    calls_.push_back(name + "=" + value);
  }
  const std::vector<std::string>& Calls() const override { return calls_; }

 private:
  std::vector<std::string> calls_;
};

class TOther : public TAbstractObject {};
class TNeverRegistered : public TAbstractObject {};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectRegistry();
    RegisterObjectClass<TProbe>("probe");
    RegisterObjectClass<TProbe>("probe_alias");
    RegisterObjectClass<TOther>("other");
  }
  void TearDown() override { ClearObjectRegistry(); }
};

std::vector<std::string> CallsOf(const Ref<TAbstractObject>& obj) {
  auto probe = Query<IProbe>(obj);
  return probe ? probe->Calls() : std::vector<std::string>{"<no object>"};
}

TEST_F(RegistryTest, ObjectTexts) {
  struct Case {
    const char* text;
    std::vector<std::string> calls;
  } cases[] = {
      {"probe{a=1\\b=2}", {"Init", "a=1", "b=2"}},
      {"PROBE{a=1}", {"Init", "a=1"}},
      {"probe", {"Init"}},
      {"probe{}", {"Init"}},
      // The last character is dropped whatever it is, so the "}" stays in the value.
      {"probe{a=1}x", {"Init", "a=1}"}},
      {"probe{a=1\\a=2}", {"Init", "a=1", "a=2"}},
      {" probe", {"<no object>"}},
      {"", {"<no object>"}},
      {"unknown{a=1}", {"<no object>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CallsOf(CreateObjectFromText(c.text)), c.calls) << c.text;
}

TEST_F(RegistryTest, DuplicateNamesAreRefused) {
  for (const char* name : {"Probe", "PROBE", "other"}) {
    try {
      RegisterObjectClass<TOther>(name);
      FAIL() << name;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Duplicate entry.");
    }
  }
  // The refused registrations changed nothing.
  EXPECT_EQ(GetObjectClassName(ClassOf<TOther>()), "other");
}

TEST_F(RegistryTest, ClassNames) {
  EXPECT_EQ(GetObjectClassName(ClassOf<TProbe>()), "probe");  // first of two registrations
  EXPECT_EQ(GetObjectClassName(ClassOf<TNeverRegistered>()), "");
  auto obj = CreateObjectFromText("probe_alias");
  ASSERT_TRUE(obj);
  EXPECT_EQ(GetObjectClassName(obj.get()), "probe");
}

TEST_F(RegistryTest, FailingConstructionPassesTheFailureOn) {
  EXPECT_THROW(CreateObjectFromText("probe{a=fail}"), Exception);
}

// Two different names with the same CRC-32 (0xBB825AF6).
constexpr const char* kCollidingA = "K29685295";
constexpr const char* kCollidingB = "K32060020";

TEST_F(RegistryTest, NamesWithEqualKeysAreOneName) {
  ASSERT_EQ(HashKey(kCollidingA), HashKey(kCollidingB));
  RegisterObjectClass<TOther>(kCollidingA);
  EXPECT_THROW(RegisterObjectClass<TProbe>("k32060020"), Exception);
  // The other name, in either case, finds the class registered under the first.
  Ref<TAbstractObject> obj = CreateObjectFromText(kCollidingB);
  ASSERT_TRUE(obj);
  EXPECT_EQ(GetObjectClassName(obj.get()), "other");
  EXPECT_TRUE(FindObjectClass("k32060020") == ClassOf<TOther>());
}

// Counts live objects; Init hands itself out as an interface and drops it again.
class TSelfRef : public TAbstractObject, public IProbe {
 public:
  static inline int alive = 0;
  TSelfRef() { ++alive; }
  ~TSelfRef() override { --alive; }
  void Init() override {
    Ref<IProbe> me(this);
    seen_ = me->RefCount();
  }
  void SetParam(const std::string&, const std::string& value) override {
    Ref<IInterface> me(this);
    if (value == "fail") throw Exception("bad value");
  }
  const std::vector<std::string>& Calls() const override {
    static const std::vector<std::string> none;
    return none;
  }
  int seen_ = 0;
};

TEST(ConstructionTest, ConstructionReferenceAndFailures) {
  {
    Ref<TSelfRef> obj = Create<TSelfRef>("a=1\\b=2");
    EXPECT_EQ(TSelfRef::alive, 1);  // survived the references taken and dropped by Init
    EXPECT_EQ(obj->seen_, 2);       // the construction reference plus Init's own
    EXPECT_EQ(obj->RefCount(), 1);
  }
  EXPECT_EQ(TSelfRef::alive, 0);
  // A failure in SetParam destroys the half-built object and passes on unchanged.
  try {
    Create<TSelfRef>("a=1\\b=fail");
    FAIL() << "no failure";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "bad value");
  }
  EXPECT_EQ(TSelfRef::alive, 0);
}

// A handle converts towards a base only; the other direction needs Query.
static_assert(std::is_convertible_v<Ref<IProbe>, Ref<IInterface>>);
static_assert(std::is_convertible_v<Ref<TProbe>, Ref<IProbe>>);
static_assert(!std::is_constructible_v<Ref<TProbe>, Ref<TAbstractObject>>);
static_assert(!std::is_constructible_v<Ref<TProbe>, const Ref<TAbstractObject>&>);

TEST(RefTest, CountsReferences) {
  Ref<TProbe> p = Create<TProbe>("x=1");
  EXPECT_EQ(p->RefCount(), 1);
  {
    Ref<IProbe> i = Query<IProbe>(p);
    EXPECT_EQ(p->RefCount(), 2);
    EXPECT_TRUE(SameObject(i.get(), p.get()));
  }
  EXPECT_EQ(p->RefCount(), 1);
  EXPECT_FALSE(Query<IProbe>(Create<TOther>()));
}

// An interface placed at a different offset in each class: N other bases come before it.
class INumbered : public virtual IInterface {
 public:
  virtual int Number() const = 0;
};
template <int N>
struct TPadding {
  virtual ~TPadding() = default;
  char bytes[8 * N + 8] = {};
};
template <int N>
class TNumbered : public TAbstractObject, public TPadding<N>, public INumbered {
 public:
  int Number() const override { return N; }
};
template <int N>
class TUnnumbered : public TAbstractObject, public TPadding<N> {};

template <int... N>
void AddClasses(std::vector<Ref<IInterface>>& items, std::integer_sequence<int, N...>) {
  (items.push_back(Ref<IInterface>(Create<TNumbered<N>>())), ...);
  (items.push_back(Ref<IInterface>(Create<TUnnumbered<N>>())), ...);
}

// More classes than remembered slots, mixed, asked several rounds: every answer is the one
// dynamic_cast gives, and reaches the object's own interface.
TEST(QueryByClassTest, AnswersAsQueryForEveryClass) {
  std::vector<Ref<IInterface>> items;
  AddClasses(items, std::make_integer_sequence<int, 80>{});
  items.push_back(Ref<IInterface>(Create<TProbe>()));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < items.size(); ++i) {
      const size_t k = (i * 37 + round) % items.size();
      Ref<INumbered> fast = QueryByClass<INumbered>(items[k]);
      Ref<INumbered> slow = Query<INumbered>(items[k]);
      ASSERT_EQ(fast.get(), slow.get()) << "item " << k << " round " << round;
      if (fast) EXPECT_EQ(fast->Number(), static_cast<int>(k));
    }
  }
  EXPECT_FALSE(QueryByClass<INumbered>(nullptr));
  Ref<IInterface> probe = items.back();
  EXPECT_EQ(QueryByClass<IProbe>(probe).get(), Query<IProbe>(probe).get());
  EXPECT_EQ(probe->RefCount(), 2);
}

}  // namespace
}  // namespace zk
