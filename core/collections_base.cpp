/*
 * Implements the non-template parts of the keyed collections: name generation and key resolution
 * in TBaseCollection, and the typed wrappers that hand their data to TKeyedCollection's
 * InsertData, DataOfKey and DataOfHash. Every add and every move first goes through NameForAdd, so
 * LastName changes even when the list then refuses the entry. Reads by position, name or hash
 * never throw. A miss gives null, "" or false, depending on the wrapper.
 */
#include "core/collections_base.h"

#include "core/param_text.h"

namespace zk {

// ---- TBaseCollection

std::string TBaseCollection::NameForAdd(bool generate_name, const std::string& name) {
  // An explicit name replaces LastName only when it is greater after upper-casing, so adding "b"
  // then "A" leaves "b". The name is stored as given, not upper-cased.
  if (!generate_name) {
    if (AsciiUpper(last_name_) < AsciiUpper(name)) last_name_ = name;
    return name;
  }
  // The next name comes from whatever LastName holds, explicit or generated. "" gives "!", "Z"
  // gives "Z!", and "abc" gives "abd" because only the last character is raised.
  if (last_name_.empty())
    last_name_ = "!";
  else if (last_name_.back() == 'Z')
    last_name_ += '!';
  else
    last_name_.back() = static_cast<char>(static_cast<unsigned char>(last_name_.back()) + 1);
  return last_name_;
}

// Positions are range-checked here. A name outside the list already gives -1 through IndexOf.
int TBaseCollection::PositionOfKey(const Variant& key) const noexcept {
  if (key.IsPositionKey()) {
    int i = key.ToInt();
    return i >= 0 && i < GetCount() ? i : -1;
  }
  if (key.IsText()) return IndexOf(key.ToString());
  return -1;
}

void TBaseCollection::Delete(const Variant& key) {
  if (key.IsPositionKey()) {
    int i = key.ToInt();
    if (i >= 0 && i < GetCount()) DeleteAt(i);
  } else if (key.IsText()) {
    // Unlike positions, a name is not checked first, so the exception DeleteByHash throws for an
    // absent name reaches the caller.
    DeleteByHash(HashKey(key.ToString()));
  }
}

bool TBaseCollection::MoveItem(const std::string& name, const Variant& new_position,
                               bool generate_name) {
  int to;
  if (new_position.IsPositionKey())
    to = new_position.ToInt();
  else if (new_position.IsText())
    to = IndexOf(new_position.ToString());
  else
    return false;
  // A target of -1 (a missing name) is not rejected, because ReinsertAt treats it as the end. A
  // target outside the list is refused later by InsertData, which makes ReinsertAt restore the
  // entry.
  int from = IndexOf(name);
  if (from < 0) return false;
  // NameForAdd runs before the move is tried, so with GenerateName the generated name is used up
  // even when the move is refused.
  return ReinsertAt(from, NameForAdd(generate_name, name), to);
}

// ---- TInterfaceCollection

Ref<IInterface> TInterfaceCollection::Add(const Ref<IInterface>& item, bool generate_name,
                                          const std::string& name, int index) {
  // The copy is what InsertData moves from. The caller's reference stays intact, and a refused
  // copy dies here, so no extra reference is kept.
  Ref<IInterface> entry = item;
  if (!AddData(entry, generate_name, name, index)) return nullptr;
  return item;
}

Ref<IInterface> TInterfaceCollection::AddByHash(const Ref<IInterface>& item, uint32_t hash,
                                                int index) {
  Ref<IInterface> entry = item;
  if (!InsertData(hash, entry, index)) return nullptr;
  return item;
}

Ref<IInterface> TInterfaceCollection::GetItem(const Variant& key) const {
  const Ref<IInterface>* p = DataOfKey(key);
  return p ? *p : nullptr;
}

Ref<IInterface> TInterfaceCollection::ItemByIndex(int index) const {
  const Ref<IInterface>* p = DataAt(index);
  return p ? *p : nullptr;
}

Ref<IInterface> TInterfaceCollection::ItemByName(std::string_view name) const {
  return ItemByHash(HashKey(name));
}

Ref<IInterface> TInterfaceCollection::ItemByHash(uint32_t hash) const {
  const Ref<IInterface>* p = DataOfHash(hash);
  return p ? *p : nullptr;
}

// ---- TStringCollection

std::string TStringCollection::Add(const std::string& text, bool generate_name,
                                   const std::string& name, int index) {
  // The copy is moved from only when the text is added. The answer is the original text either
  // way.
  std::string copy = text;
  AddData(copy, generate_name, name, index);
  return text;
}

std::string TStringCollection::AddByHash(const std::string& text, uint32_t hash, int index) {
  std::string copy = text;
  InsertData(hash, copy, index);
  return text;
}

std::string TStringCollection::GetItem(const Variant& key) const {
  const std::string* p = DataOfKey(key);
  return p ? *p : std::string();
}

std::string TStringCollection::ItemByIndex(int index) const {
  const std::string* p = DataAt(index);
  return p ? *p : std::string();
}

std::string TStringCollection::ItemByName(std::string_view name) const {
  return ItemByHash(HashKey(name));
}

std::string TStringCollection::ItemByHash(uint32_t hash) const {
  const std::string* p = DataOfHash(hash);
  return p ? *p : std::string();
}

bool TStringCollection::Replace(const std::string& name, const std::string& text) {
  int i = IndexOf(name);
  if (i < 0) return false;
  // The text is written in place. The entry keeps its key and position.
  List().At(i) = text;
  return true;
}

// ---- TNamedStringCollection

std::string TNamedStringCollection::Add(const std::string& value, bool generate_name,
                                        const std::string& name, int index) {
  // The name is computed once so that the stored pair and its key agree.
  std::string used = NameForAdd(generate_name, name);
  std::pair<std::string, std::string> entry{value, used};
  InsertData(HashKey(used), entry, index);
  return value;
}

std::string TNamedStringCollection::AddByHash(const std::string& value, uint32_t hash, int index) {
  std::pair<std::string, std::string> entry{value, std::string()};
  InsertData(hash, entry, index);
  return value;
}

bool TNamedStringCollection::GetItem(const Variant& key, std::string& value,
                                     std::string& name) const {
  const auto* p = DataOfKey(key);
  if (!p) return false;
  value = p->first;
  name = p->second;
  return true;
}

bool TNamedStringCollection::ItemByIndex(int index, std::string& value, std::string& name) const {
  // The index is wrapped as an Int32 Variant, which PositionOfKey treats as a position, range
  // check included.
  return GetItem(Variant(int32_t{index}), value, name);
}

bool TNamedStringCollection::ItemByName(std::string_view key, std::string& value,
                                        std::string& name) const {
  return ItemByHash(HashKey(key), value, name);
}

bool TNamedStringCollection::ItemByHash(uint32_t hash, std::string& value,
                                        std::string& name) const {
  const auto* p = DataOfHash(hash);
  if (!p) return false;
  value = p->first;
  name = p->second;
  return true;
}

void TNamedStringCollection::Renamed(std::pair<std::string, std::string>& data,
                                     const std::string& name) {
  // ReinsertAt calls this after a move, so the stored name follows a newly generated one.
  data.second = name;
}

}  // namespace zk
