#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/hash_list.h"
#include "core/object.h"
#include "core/variant.h"

namespace zk {

// Keyed collections: ordered lists whose entries are reached by position and by name. A name
// is kept only as its key (HashKey), so names differing in the case of ASCII letters, or with
// equal CRC-32, are one name. Adds never fail: an add the list refuses (a name already present,
// a position outside 0..count) leaves the list as it was and answers nothing.
//
// Variant keys: Byte, Int16 and Int32 are positions from 0; texts are names; any other kind
// designates no entry.
//
// The collections are plain objects, owned by whoever holds them; they are not copied.
class TBaseCollection {
 public:
  TBaseCollection() = default;
  TBaseCollection(const TBaseCollection&) = delete;
  TBaseCollection& operator=(const TBaseCollection&) = delete;
  virtual ~TBaseCollection() = default;

  virtual int GetCount() const noexcept = 0;
  // Position of a name, or -1.
  int IndexOf(std::string_view name) const noexcept { return IndexOfHash(HashKey(name)); }
  bool Exists(std::string_view name) const noexcept { return IndexOf(name) >= 0; }

  // Empties the list, releasing or freeing the data from the last entry to the first.
  // LastName is kept.
  virtual void Clear() = 0;
  // By position: removes that entry; a position outside the list removes nothing. By name:
  // removes that entry; a name not present throws "Hash not found." and changes nothing. Other
  // kinds of key remove nothing.
  void Delete(const Variant& key);
  // Throws "Hash not found." when no entry has the key.
  virtual void DeleteByHash(uint32_t hash) = 0;

  // Moves the entry named Name to NewPosition: a position, or the current position of the
  // entry of that name; -1 (also from a name not present) moves it to the end. The position is
  // taken before the entry is removed, so moving an entry down places it one further than the
  // number given. With GenerateName the entry is put back under a new generated name. False
  // when Name is not present, NewPosition is of another kind or outside the list, or the
  // generated name is taken; the list is then unchanged.
  bool MoveItem(const std::string& name, const Variant& new_position, bool generate_name);

  // By key value.
  virtual int IndexOfHash(uint32_t hash) const noexcept = 0;
  bool ExistsHash(uint32_t hash) const noexcept { return IndexOfHash(hash) >= 0; }

  // The greatest name given explicitly to an added entry (ASCII case ignored), or the last
  // generated name; "" at first.
  const std::string& LastName() const noexcept { return last_name_; }

 protected:
  // Step one of every add: either records an explicit name in LastName or makes the next
  // generated name ("!", '"', ... "Z", then "Z!", ...). Answers the name to add under.
  std::string NameForAdd(bool generate_name, const std::string& name);
  // The position a Variant key selects, or -1 when it selects none (also for a missing name).
  int PositionOfKey(const Variant& key) const noexcept;
  virtual void DeleteAt(int index) = 0;
  // Removes the entry at From and inserts it again under Name at To, counted on the list
  // without it (-1 = the end). False, with nothing changed, when the list refuses.
  virtual bool ReinsertAt(int from, const std::string& name, int to) = 0;

 private:
  std::string last_name_;
};

// The part of every typed collection that depends only on the datum type.
template <class T>
class TKeyedCollection : public TBaseCollection {
 public:
  ~TKeyedCollection() override { ClearData(); }

  int GetCount() const noexcept override { return list_.Count(); }
  // Changes with every change of the entries (see THashList::Version).
  uint64_t Version() const noexcept { return list_.Version(); }
  // Every change the version counts is counted in Counter too (see THashList).
  void CountChangesIn(std::atomic<uint64_t>* counter) noexcept { list_.CountChangesIn(counter); }
  int IndexOfHash(uint32_t hash) const noexcept override { return list_.IndexOfKey(hash); }
  // The key of the entry at Index (an entry can be added again under it with AddByHash).
  uint32_t HashAt(int index) const { return list_.KeyAt(index); }
  void Clear() override { ClearData(); }
  // Each removed datum dies only after its entry has left the list.
  void DeleteByHash(uint32_t hash) override { (void)list_.RemoveKey(hash); }

  // Orders the entries by a comparison of their data (negative, zero or positive, as a < b,
  // a = b, a > b); entries that compare equal keep their order.
  void Sort(const std::function<int(const T&, const T&)>& compare) {
    list_.Sort([&](const T& a, const T& b) { return compare(a, b) < 0; });
  }

 protected:
  // Adds Data (moved from only when added) at Index (-1 = the end); false when refused.
  bool InsertData(uint32_t key, T& data, int index) {
    if (index != -1 && (index < 0 || index > list_.Count())) return false;
    if (list_.ContainsKey(key)) return false;
    list_.InsertKey(key, std::move(data), index);
    return true;
  }
  bool AddData(T& data, bool generate_name, const std::string& name, int index) {
    return InsertData(HashKey(NameForAdd(generate_name, name)), data, index);
  }
  // The datum a key selects, or null.
  const T* DataOfKey(const Variant& key) const noexcept {
    int i = PositionOfKey(key);
    return i < 0 ? nullptr : &list_.At(i);
  }
  const T* DataAt(int index) const noexcept {
    return list_.ValidIndex(index) ? &list_.At(index) : nullptr;
  }
  const T* DataOfHash(uint32_t hash) const noexcept { return list_.FindKey(hash); }

  void DeleteAt(int index) override { (void)list_.RemoveAt(index); }

  bool ReinsertAt(int from, const std::string& name, int to) override {
    const uint32_t old_key = list_.KeyAt(from);
    T data = list_.RemoveAt(from);
    if (InsertData(HashKey(name), data, to)) {
      Renamed(list_.At(to == -1 ? list_.Count() - 1 : to), name);
      return true;
    }
    list_.InsertKey(old_key, std::move(data), from);  // put it back where it was
    return false;
  }
  // A datum that carries its own name takes the new one here.
  virtual void Renamed(T& data, const std::string& name) {
    (void)data;
    (void)name;
  }

  THashList<T>& List() noexcept { return list_; }
  const THashList<T>& List() const noexcept { return list_; }

 private:
  void ClearData() noexcept {
    while (!list_.Empty()) (void)list_.RemoveAt(list_.Count() - 1);
  }

  THashList<T> list_;
};

// Raw pointers the list does not own.
template <class T = void>
class TPointerCollection : public TKeyedCollection<T*> {
 public:
  // The pointer, or null when refused.
  T* Add(T* item, bool generate_name, const std::string& name = {}, int index = -1) {
    return this->AddData(item, generate_name, name, index) ? item : nullptr;
  }
  T* AddByHash(T* item, uint32_t hash, int index = -1) {
    return this->InsertData(hash, item, index) ? item : nullptr;
  }
  T* GetItem(const Variant& key) const noexcept { return Unwrap(this->DataOfKey(key)); }
  T* ItemByIndex(int index) const noexcept { return Unwrap(this->DataAt(index)); }
  T* ItemByName(std::string_view name) const noexcept { return ItemByHash(HashKey(name)); }
  T* ItemByHash(uint32_t hash) const noexcept { return Unwrap(this->DataOfHash(hash)); }

 private:
  static T* Unwrap(T* const* p) noexcept { return p ? *p : nullptr; }
};

// Objects owned by the list: freed when their entry is removed, and when the list is cleared or
// destroyed.
template <class T>
class TObjectCollection : public TKeyedCollection<std::unique_ptr<T>> {
 public:
  // Takes the object when added; when refused, Item keeps it and the caller still owns it.
  // Answers the object either way.
  T* Add(std::unique_ptr<T>&& item, bool generate_name, const std::string& name = {},
         int index = -1) {
    T* p = item.get();
    this->AddData(item, generate_name, name, index);
    return p;
  }
  T* AddByHash(std::unique_ptr<T>&& item, uint32_t hash, int index = -1) {
    T* p = item.get();
    this->InsertData(hash, item, index);
    return p;
  }
  T* GetItem(const Variant& key) const noexcept { return Unwrap(this->DataOfKey(key)); }
  T* ItemByIndex(int index) const noexcept { return Unwrap(this->DataAt(index)); }
  T* ItemByName(std::string_view name) const noexcept { return ItemByHash(HashKey(name)); }
  T* ItemByHash(uint32_t hash) const noexcept { return Unwrap(this->DataOfHash(hash)); }

 private:
  static T* Unwrap(const std::unique_ptr<T>* p) noexcept { return p ? p->get() : nullptr; }
};

// Interface references: one reference held per entry, released when the entry goes; a refused
// item keeps no reference.
class TInterfaceCollection : public TKeyedCollection<Ref<IInterface>> {
 public:
  // The item, or null when refused.
  Ref<IInterface> Add(const Ref<IInterface>& item, bool generate_name, const std::string& name = {},
                      int index = -1);
  Ref<IInterface> AddByHash(const Ref<IInterface>& item, uint32_t hash, int index = -1);
  // A new reference, or null.
  Ref<IInterface> GetItem(const Variant& key) const;
  Ref<IInterface> ItemByIndex(int index) const;
  // The item at Index without a new reference; null past the end.
  IInterface* PointerAt(int index) const noexcept {
    const Ref<IInterface>* p = DataAt(index);
    return p ? p->get() : nullptr;
  }
  Ref<IInterface> ItemByName(std::string_view name) const;
  Ref<IInterface> ItemByHash(uint32_t hash) const;
};

// Texts, each a private copy.
class TStringCollection : public TKeyedCollection<std::string> {
 public:
  // Answers the text, added or not.
  std::string Add(const std::string& text, bool generate_name, const std::string& name = {},
                  int index = -1);
  std::string AddByHash(const std::string& text, uint32_t hash, int index = -1);
  // The text, or "" when no entry matches.
  std::string GetItem(const Variant& key) const;
  std::string ItemByIndex(int index) const;
  std::string ItemByName(std::string_view name) const;
  std::string ItemByHash(uint32_t hash) const;
  // Replaces the text of a name in place; false when the name is not present.
  bool Replace(const std::string& name, const std::string& text);
};

// Pairs of a text and the name it was added under, kept as given.
class TNamedStringCollection : public TKeyedCollection<std::pair<std::string, std::string>> {
 public:
  // Answers the value, added or not.
  std::string Add(const std::string& value, bool generate_name, const std::string& name = {},
                  int index = -1);
  // Adds under a key value; such an entry has no name (""). Answers the value, added or not.
  std::string AddByHash(const std::string& value, uint32_t hash, int index = -1);
  // Both texts and true, or false with both left as they were.
  bool GetItem(const Variant& key, std::string& value, std::string& name) const;
  bool ItemByIndex(int index, std::string& value, std::string& name) const;
  bool ItemByName(std::string_view key, std::string& value, std::string& name) const;
  bool ItemByHash(uint32_t hash, std::string& value, std::string& name) const;

 protected:
  void Renamed(std::pair<std::string, std::string>& data, const std::string& name) override;
};

}  // namespace zk
