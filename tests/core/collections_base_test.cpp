#include "core/collections_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/param_text.h"

namespace zk {
namespace {

// Two different names with the same CRC-32 (0xBB825AF6).
constexpr const char* kCollidingA = "K29685295";
constexpr const char* kCollidingB = "K32060020";

std::string FailureOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.what();
  }
  return "<no failure>";
}

// The names of a named-string collection, in order.
std::vector<std::string> Names(const TNamedStringCollection& c) {
  std::vector<std::string> names;
  std::string value, name;
  for (int i = 0; i < c.GetCount(); ++i)
    names.push_back(c.ItemByIndex(i, value, name) ? name : "<none>");
  return names;
}

std::vector<std::string> Texts(const TStringCollection& c) {
  std::vector<std::string> texts;
  for (int i = 0; i < c.GetCount(); ++i) texts.push_back(c.ItemByIndex(i));
  return texts;
}

TEST(KeyedCollectionTest, GeneratedNames) {
  TNamedStringCollection c;
  std::vector<std::string> expected;
  for (int ch = '!'; ch <= 'Z'; ++ch) expected.push_back(std::string(1, static_cast<char>(ch)));
  expected.insert(expected.end(), {"Z!", "Z\"", "Z#"});
  for (size_t i = 0; i < expected.size(); ++i) c.Add("v", true);
  EXPECT_EQ(Names(c), expected);
  EXPECT_EQ(c.LastName(), "Z#");

  // Clear keeps LastName.
  c.Clear();
  EXPECT_EQ(c.GetCount(), 0);
  c.Add("v", true);
  EXPECT_EQ(Names(c), std::vector<std::string>{"Z$"});

  // An explicit name ending in "a", and no greater one: the next generated name ends in "b".
  TNamedStringCollection d;
  d.Add("1", false, "Boxa");
  d.Add("2", false, "apple");  // smaller ignoring case, though greater as bytes
  d.Add("3", true);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"Boxa", "apple", "Boxb"}));
  d.Add("4", false, "C");
  EXPECT_EQ(d.LastName(), "C");
  d.Add("5", false, "b");  // greater than "C" as bytes only
  EXPECT_EQ(d.LastName(), "C");

  // A generated name is not checked against the names present. Names are compared upper-cased,
  // so "`" (0x60) is greater than "A", and the name generated after it, "a", is taken.
  TNamedStringCollection e;
  e.Add("1", false, "A");
  e.Add("2", false, "`");
  e.Add("3", true);  // "a": refused
  e.Add("4", true);  // "b"
  EXPECT_EQ(Names(e), (std::vector<std::string>{"A", "`", "b"}));
  // An explicit empty name is below every name.
  TNamedStringCollection g;
  g.Add("x", false, "");
  g.Add("y", true);
  EXPECT_EQ(Names(g), (std::vector<std::string>{"", "!"}));
}

TEST(KeyedCollectionTest, NamesIgnoreAsciiCaseAndEqualKeysAreOneName) {
  ASSERT_EQ(HashKey(kCollidingA), HashKey(kCollidingB));
  TStringCollection c;
  c.Add("first", false, "Name");
  EXPECT_EQ(c.Add("second", false, "NAME"), "second");  // answers the text, but refused
  c.Add("third", false, kCollidingA);
  c.Add("fourth", false, kCollidingB);  // refused: same key
  c.Add("fifth", false, "\xc3\xa9");    // é
  c.Add("sixth", false, "\xc3\x89");    // É: letters outside ASCII are not folded
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"first", "third", "fifth", "sixth"}));
  EXPECT_EQ(c.ItemByName("name"), "first");
  EXPECT_EQ(c.GetItem("nAmE"), "first");
  EXPECT_EQ(c.GetItem(u"NAME"), "first");
  EXPECT_EQ(c.GetItem(kCollidingB), "third");
  EXPECT_EQ(c.GetItem("k32060020"), "third");
  EXPECT_EQ(c.IndexOf("\xc3\x89"), 3);
  EXPECT_TRUE(c.Exists("NAME"));
  EXPECT_FALSE(c.Exists("Nam"));
  EXPECT_EQ(c.GetItem("missing"), "");
}

TEST(KeyedCollectionTest, VariantKeysAndPositions) {
  TStringCollection c;
  c.Add("b", false, "b");
  c.Add("a", false, "a", 0);   // first
  c.Add("c", false, "c", 2);   // at the end, given explicitly
  c.Add("x", false, "x", 4);   // beyond the count: refused
  c.Add("y", false, "y", -2);  // refused
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(c.Exists("x"));
  EXPECT_FALSE(c.Exists("y"));

  struct Case {
    Variant key;
    std::string text;
  } cases[] = {
      {Variant(uint8_t{1}), "b"}, {Variant(int16_t{2}), "c"},
      {Variant(int32_t{0}), "a"}, {Variant(int32_t{3}), ""},
      {Variant(int32_t{-1}), ""}, {Variant(int64_t{1}), ""},
      {Variant(1.0), ""},         {Variant(true), ""},
      {Variant(false), ""},       {Variant(), ""},
      {Variant::Null(), ""},      {Variant("B"), "b"},
      {Variant(u"c"), "c"},       {Variant("1"), ""},
  };
  for (const Case& k : cases) EXPECT_EQ(c.GetItem(k.key), k.text) << k.key.ToString();
  EXPECT_EQ(c.ItemByIndex(5), "");
}

TEST(KeyedCollectionTest, Delete) {
  TStringCollection c;
  for (const char* n : {"a", "b", "c", "d"}) c.Add(n, false, n);
  c.Delete(int32_t{1});    // b
  c.Delete(int32_t{7});    // outside: nothing
  c.Delete(int32_t{-1});   // nothing
  c.Delete(Variant(2.0));  // other kinds: nothing
  c.Delete(Variant(int64_t{0}));
  c.Delete(Variant());
  c.Delete("D");  // by name
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(FailureOf([&] { c.Delete("zz"); }), "Hash not found.");
  EXPECT_EQ(FailureOf([&] { c.DeleteByHash(HashKey("zz")); }), "Hash not found.");
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "c"}));
}

TEST(KeyedCollectionTest, MoveItem) {
  struct Case {
    const char* name;
    Variant to;
    bool ok;
    std::vector<std::string> after;
  } cases[] = {
      {"a", int32_t{2}, true, {"b", "c", "a", "d"}},  // position counted before removal
      {"d", int32_t{0}, true, {"d", "a", "b", "c"}},
      {"b", int16_t{3}, true, {"a", "c", "d", "b"}},
      {"b", "D", true, {"a", "c", "d", "b"}},  // to the position "d" had
      {"c", "a", true, {"c", "a", "b", "d"}},
      {"c", int32_t{-1}, true, {"a", "b", "d", "c"}},  // -1 is the end
      {"a", "missing", true, {"b", "c", "d", "a"}},    // ... and so is a missing name
      {"a", int32_t{4}, false, {"a", "b", "c", "d"}},  // outside the list once "a" is out
      {"a", int32_t{-2}, false, {"a", "b", "c", "d"}},
      {"x", int32_t{0}, false, {"a", "b", "c", "d"}},  // no such entry
      {"a", Variant(1.0), false, {"a", "b", "c", "d"}},
      {"a", Variant(), false, {"a", "b", "c", "d"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " to " + k.to.ToString());
    TNamedStringCollection c;
    for (const char* n : {"a", "b", "c", "d"}) c.Add(n, false, n);
    EXPECT_EQ(c.MoveItem(k.name, k.to, false), k.ok);
    EXPECT_EQ(Names(c), k.after);
  }

  // With a generated name the entry comes back under the next generated name.
  TNamedStringCollection c;
  for (const char* n : {"!", "\"", "#"}) c.Add(n, false, n);
  EXPECT_TRUE(c.MoveItem("!", int32_t{1}, true));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"\"", "$", "#"}));
  std::string value, name;
  ASSERT_TRUE(c.ItemByName("$", value, name));
  EXPECT_EQ(value, "!");
  EXPECT_FALSE(c.Exists("!"));
  // A generated name that is taken refuses the move and keeps the entry where it was.
  TNamedStringCollection e;
  e.Add("1", false, "A");
  e.Add("2", false, "`");
  EXPECT_FALSE(e.MoveItem("`", int32_t{0}, true));  // "a" is "A"
  EXPECT_EQ(Names(e), (std::vector<std::string>{"A", "`"}));
  EXPECT_TRUE(e.MoveItem("`", int32_t{0}, true));  // "b"
  EXPECT_EQ(Names(e), (std::vector<std::string>{"b", "A"}));
}

TEST(KeyedCollectionTest, NamedStringsByKeyValue) {
  TNamedStringCollection c;
  c.Add("v1", false, "one");
  EXPECT_EQ(c.AddByHash("raw", 777, 0), "raw");          // first; an entry added by key has no name
  EXPECT_EQ(c.AddByHash("dup", HashKey("ONE")), "dup");  // refused: the key is taken
  EXPECT_EQ(c.AddByHash("far", 5, 9), "far");            // refused: beyond the count
  EXPECT_EQ(Names(c), (std::vector<std::string>{"", "one"}));
  std::string value = "-", name = "-";
  ASSERT_TRUE(c.ItemByHash(777, value, name));
  EXPECT_EQ(value, "raw");
  EXPECT_EQ(name, "");
  ASSERT_TRUE(c.ItemByHash(HashKey("one"), value, name));
  EXPECT_EQ(value, "v1");
  EXPECT_FALSE(c.ItemByHash(5, value, name));
  EXPECT_EQ(value, "v1");  // left as it was
  EXPECT_EQ(c.LastName(), "one");
  c.DeleteByHash(777);
  EXPECT_EQ(Names(c), std::vector<std::string>{"one"});
}

// Records its own destruction.
class TTracked : public TAbstractObject {
 public:
  void Init() override {}
  void Set(std::vector<std::string>* log, std::string name) {
    log_ = log;
    name_ = std::move(name);
  }
  ~TTracked() override {
    if (log_) log_->push_back(name_);
  }

 private:
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

Ref<TTracked> Tracked(std::vector<std::string>& log, const std::string& name) {
  Ref<TTracked> t = Create<TTracked>();
  t->Set(&log, name);
  return t;
}

TEST(InterfaceCollectionTest, ReferencesHeldAndReleased) {
  std::vector<std::string> log;
  {
    TInterfaceCollection c;
    Ref<TTracked> a = Tracked(log, "a"), b = Tracked(log, "b");
    EXPECT_TRUE(c.Add(a, false, "a"));
    EXPECT_EQ(a->RefCount(), 2);

    // Refused adds (same name in other case, equal CRC-32, bad position) keep no reference.
    EXPECT_FALSE(c.Add(b, false, "A"));
    EXPECT_EQ(b->RefCount(), 1);
    c.Add(a, false, kCollidingA);
    EXPECT_EQ(a->RefCount(), 3);
    EXPECT_FALSE(c.Add(b, false, kCollidingB));
    EXPECT_FALSE(c.Add(b, false, "b", 5));
    EXPECT_FALSE(c.AddByHash(b, HashKey("a")));
    EXPECT_EQ(b->RefCount(), 1);

    // Lookups answer new references.
    {
      Ref<IInterface> got = c.GetItem("A");
      EXPECT_TRUE(SameObject(got.get(), a.get()));
      EXPECT_EQ(a->RefCount(), 4);
    }
    EXPECT_EQ(a->RefCount(), 3);
    EXPECT_FALSE(c.GetItem(int32_t{2}));
    EXPECT_FALSE(c.GetItem(Variant(0.0)));

    // Moving keeps the one reference; deleting releases it.
    EXPECT_TRUE(c.MoveItem("a", int32_t{1}, false));
    EXPECT_EQ(a->RefCount(), 3);
    EXPECT_FALSE(c.MoveItem("a", int32_t{9}, false));
    EXPECT_EQ(a->RefCount(), 3);
    c.Delete(int32_t{0});
    EXPECT_EQ(a->RefCount(), 2);
    c.Add(b, false, "b");
    a.reset();
    b.reset();
    EXPECT_TRUE(log.empty());
    c.Add(Tracked(log, "c"), false, "c");
    // Clear releases from the last entry to the first.
    c.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
    log.clear();
    c.Add(Tracked(log, "d"), true);
    c.Add(Tracked(log, "e"), true);
  }
  // Destroying the collection releases the rest, last first.
  EXPECT_EQ(log, (std::vector<std::string>{"e", "d"}));
}

struct TPlain {
  TPlain(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  std::vector<std::string>* log;
  std::string name;
  ~TPlain() { log->push_back(name); }
};

TEST(ObjectCollectionTest, OwnsItsObjects) {
  std::vector<std::string> log;
  {
    TObjectCollection<TPlain> c;
    auto a = std::make_unique<TPlain>(&log, "a");
    TPlain* pa = a.get();
    EXPECT_EQ(c.Add(std::move(a), false, "a"), pa);
    EXPECT_EQ(a, nullptr);  // taken
    // Refused: answered, and the caller still owns it.
    auto dup = std::make_unique<TPlain>(&log, "dup");
    TPlain* pdup = dup.get();
    EXPECT_EQ(c.Add(std::move(dup), false, "A"), pdup);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup.get(), pdup);
    dup.reset();
    EXPECT_EQ(log, std::vector<std::string>{"dup"});
    log.clear();

    c.Add(std::make_unique<TPlain>(&log, "b"), false, "b");
    c.Add(std::make_unique<TPlain>(&log, "c"), false, "c");
    EXPECT_EQ(c.GetItem("a"), pa);
    EXPECT_EQ(c.GetItem(int16_t{0}), pa);
    EXPECT_EQ(c.GetItem("zz"), nullptr);
    c.Delete("b");
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    c.Add(std::make_unique<TPlain>(&log, "d"), false, "d");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST(PointerCollectionTest, DoesNotOwn) {
  int x = 1, y = 2;
  TPointerCollection<int> c;
  EXPECT_EQ(c.Add(&x, false, "x"), &x);
  EXPECT_EQ(c.Add(&y, false, "X"), nullptr);  // refused
  EXPECT_EQ(c.Add(&y, true), &y);
  EXPECT_EQ(c.GetItem("x"), &x);
  EXPECT_EQ(c.ItemByName("y"), &y);  // generated after "x"
  EXPECT_EQ(c.GetItem(int32_t{2}), nullptr);
  c.Clear();
  EXPECT_EQ(x + y, 3);  // nothing freed
}

TEST(StringCollectionTest, TextsAndReplace) {
  TStringCollection c;
  std::string text = "hello";
  EXPECT_EQ(c.Add(text, false, "greeting"), "hello");
  text[0] = 'J';  // the list holds its own copy
  EXPECT_EQ(c.GetItem("GREETING"), "hello");
  EXPECT_TRUE(c.Replace("Greeting", "hi"));
  EXPECT_FALSE(c.Replace("missing", "x"));
  EXPECT_EQ(c.GetItem("greeting"), "hi");
  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.GetItem("missing"), "");

  // By key value.
  EXPECT_EQ(c.AddByHash("raw", 12345), "raw");
  EXPECT_TRUE(c.ExistsHash(12345));
  EXPECT_EQ(c.IndexOfHash(12345), 1);
  EXPECT_EQ(c.ItemByHash(12345), "raw");
  EXPECT_EQ(c.LastName(), "greeting");  // untouched by adds by key value
  c.DeleteByHash(12345);
  EXPECT_FALSE(c.ExistsHash(12345));
}

TEST(StringCollectionTest, SortByData) {
  TStringCollection c;
  for (const char* t : {"pear", "Apple", "fig", "apple", "kiwi"}) c.Add(t, true);
  // Ignoring case, so "Apple" and "apple" are equal and keep their order.
  c.Sort([](const std::string& a, const std::string& b) {
    return AsciiUpper(a).compare(AsciiUpper(b));
  });
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"Apple", "apple", "fig", "kiwi", "pear"}));
  // Keys travel with their data.
  EXPECT_EQ(c.GetItem("!"), "pear");
  EXPECT_EQ(c.GetItem("$"), "apple");
}

}  // namespace
}  // namespace zk
