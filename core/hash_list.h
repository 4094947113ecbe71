#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/exception.h"

namespace zk {

// Key of a name in every keyed list: the CRC-32 (zlib's) of its bytes with only the ASCII
// letters a..z changed to upper case. Equal keys are the same name.
uint32_t HashKey(std::string_view name) noexcept;

// Ordered list of (key, datum) entries reached by position and by key. Lists are small, so
// lookups are linear and the first entry with a key wins.
template <class T>
class THashList {
 public:
  struct Entry {
    uint32_t key;
    T data;
  };

  int Count() const noexcept { return static_cast<int>(entries_.size()); }
  bool Empty() const noexcept { return entries_.empty(); }

  int IndexOfKey(uint32_t key) const noexcept {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].key == key) return static_cast<int>(i);
    return -1;
  }
  int IndexOf(std::string_view name) const noexcept { return IndexOfKey(HashKey(name)); }
  bool ContainsKey(uint32_t key) const noexcept { return IndexOfKey(key) >= 0; }

  // Null when absent.
  T* FindKey(uint32_t key) noexcept {
    Changed();
    int i = IndexOfKey(key);
    return i < 0 ? nullptr : &entries_[i].data;
  }
  const T* FindKey(uint32_t key) const noexcept {
    int i = IndexOfKey(key);
    return i < 0 ? nullptr : &entries_[i].data;
  }
  T* Find(std::string_view name) noexcept { return FindKey(HashKey(name)); }
  const T* Find(std::string_view name) const noexcept { return FindKey(HashKey(name)); }

  bool ValidIndex(int index) const noexcept { return index >= 0 && index < Count(); }
  // Positions outside 0..Count()-1 throw "Invalid position for HashList.".
  T& At(int index) {
    Changed();
    return entries_[CheckIndex(index)].data;
  }
  const T& At(int index) const { return entries_[CheckIndex(index)].data; }
  uint32_t KeyAt(int index) const { return entries_[CheckIndex(index)].key; }

  // Counts every change of the list, and every access through which the data could be changed:
  // an unchanged count means the same data at the same positions.
  uint64_t Version() const noexcept { return version_; }
  // Every change the version counts is counted in Counter too (null: nowhere else).
  void CountChangesIn(std::atomic<uint64_t>* counter) noexcept { changes_ = counter; }

  // Inserts at index (-1 = the end). Throws "Duplicate entry." or "Invalid position for
  // HashList." and leaves the list unchanged.
  void InsertKey(uint32_t key, T data, int index = -1) {
    if (index == -1) index = Count();
    if (index < 0 || index > Count()) throw Exception("Invalid position for HashList.");
    if (ContainsKey(key)) throw Exception("Duplicate entry.");
    Changed();
    entries_.insert(entries_.begin() + index, Entry{key, std::move(data)});
  }
  void Insert(std::string_view name, T data, int index = -1) {
    InsertKey(HashKey(name), std::move(data), index);
  }

  // Removes and returns the datum of a key; throws "Hash not found." when absent.
  T RemoveKey(uint32_t key) {
    int i = IndexOfKey(key);
    if (i < 0) throw Exception("Hash not found.");
    return RemoveAt(i);
  }
  T Remove(std::string_view name) { return RemoveKey(HashKey(name)); }
  T RemoveAt(int index) {
    Changed();
    T data = std::move(entries_[CheckIndex(index)].data);
    entries_.erase(entries_.begin() + index);
    return data;
  }

  // Destroys the data from the last entry to the first.
  void Clear() noexcept {
    Changed();
    while (!entries_.empty()) entries_.pop_back();
  }

  template <class Less>
  void Sort(Less less) {
    Changed();
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const Entry& a, const Entry& b) { return less(a.data, b.data); });
  }

  auto begin() noexcept {
    Changed();
    return entries_.begin();
  }
  auto end() noexcept {
    Changed();
    return entries_.end();
  }
  auto begin() const noexcept { return entries_.begin(); }
  auto end() const noexcept { return entries_.end(); }

 private:
  size_t CheckIndex(int index) const {
    if (!ValidIndex(index)) throw Exception("Invalid position for HashList.");
    return static_cast<size_t>(index);
  }

  void Changed() noexcept {
    ++version_;
    if (changes_) changes_->fetch_add(1, std::memory_order_relaxed);
  }

  std::vector<Entry> entries_;
  uint64_t version_ = 0;
  std::atomic<uint64_t>* changes_ = nullptr;  // not owned
};

}  // namespace zk
