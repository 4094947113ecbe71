#pragma once

// The pieces of the expression evaluator: its words (constants, variables, functions,
// operators, string constants and string functions, brackets and the argument separator), the
// compiled step record their routines work on, the object lists it keeps them in, and its
// exception class.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/exception.h"

namespace zk {

// The evaluator's own failures. Messages of the compiler carry the prefix
// kExprErrorPrefix; those of the words and lists themselves do not.
class EParserException : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kExprErrorPrefix = "Error in math expression: ";

// A step holds at most this many argument references; no word takes more.
inline constexpr int kExprMaxArgs = 6;

struct TExprStep;
class TExprWord;

// Performs one step: reads the numbers its arguments refer to, writes the step's Value.
using TExprRoutine = void (*)(TExprStep* step);
// The computation of a string function or a string comparison.
using TStringRoutine = float (*)(const std::string& left, const std::string& right);

// What a word yields. The values are compared as integers.
enum class TExprResultType : int {
  Number = 0,
  Boolean = 1,  // a number: 1 for true, 0 for false
  String = 2,
  LeftBracket = 3,
  RightBracket = 4,
  ArgSeparator = 5,
};

// One operation of a compiled expression. In a compiled chain each argument reference points
// at the single-precision number the argument yields: the Value of an earlier step, the own
// value of a constant, or the memory a variable is bound to.
struct TExprStep {
  TExprRoutine Routine = nullptr;
  TExprStep* Next = nullptr;  // none for the last step of a chain
  float Value = 0.0f;
  TExprWord* Word = nullptr;
  float* Args[kExprMaxArgs] = {};
};

// The routine of value words: Value := the number the first argument refers to.
void ExprCopyRoutine(TExprStep* step);
// The routine of string functions: Value := the word's string routine applied to the texts of
// its left and right argument words (an empty text for a missing one).
void ExprStringFunctionRoutine(TExprStep* step);

// A word of the vocabulary. Not reference counted: every word lives in exactly one owning list
// (a parser's word table or its list of constants) and is freed with it.
class TExprWord {
 public:
  // Name is stored with the ASCII letters A..Z lowered.
  TExprWord(const std::string& name, TExprRoutine routine);
  TExprWord(const TExprWord&) = delete;
  TExprWord& operator=(const TExprWord&) = delete;
  virtual ~TExprWord() = default;

  const std::string& Name() const noexcept { return name_; }
  TExprRoutine Routine() const noexcept { return routine_; }
  // Constants, variables and string constants: their steps copy a value.
  bool IsValueWord() const noexcept { return routine_ == &ExprCopyRoutine; }

  virtual bool IsOperator() const { return false; }
  virtual std::string AsString() const { return {}; }
  // Whether the value can change between two evaluations (no folding then).
  virtual bool CanVary() const { return false; }
  virtual TExprResultType GetResultType() const { return TExprResultType::Number; }
  virtual int GetArgCount() const { return 0; }
  virtual std::string GetDescription() const { return {}; }
  // The address of the word's number; null for words that have none.
  virtual float* GetValuePtr() { return nullptr; }

 private:
  std::string name_;
  TExprRoutine routine_;
};

// A number held by the word itself.
class TFloatTypeConstant : public TExprWord {
 public:
  // The value of ValueText read as a decimal number with DecimalSeparator (NaN for an empty
  // text). A text that is not a number throws Exception.
  TFloatTypeConstant(const std::string& name, const std::string& value_text,
                     char decimal_separator = '.');
  // CreateAsSingle: the value as given.
  TFloatTypeConstant(const std::string& name, float value);

  float Value() const noexcept { return value_; }
  void SetValue(float v) noexcept { value_ = v; }
  float* GetValuePtr() override { return &value_; }

 private:
  float value_;
};

// A named constant with a description ("pi").
class TConstant : public TFloatTypeConstant {
 public:
  TConstant(const std::string& name, const std::string& description, float value);
  std::string GetDescription() const override { return description_; }

 private:
  std::string description_;
};

// A folded comparison or logical result.
class TBooleanConstant : public TFloatTypeConstant {
 public:
  TBooleanConstant(const std::string& name, float value) : TFloatTypeConstant(name, value) {}
  TExprResultType GetResultType() const override { return TExprResultType::Boolean; }
};

// A name the parser met without knowing it; it holds its own value, NaN at first.
class TGeneratedVariable : public TFloatTypeConstant {
 public:
  explicit TGeneratedVariable(const std::string& name) : TFloatTypeConstant(name, std::string()) {}
  bool CanVary() const override { return true; }
};

// A name bound to a single held by the caller, which must outlive the word's use.
class TFloatTypeVariable : public TExprWord {
 public:
  TFloatTypeVariable(const std::string& name, float* address);
  bool CanVary() const override { return true; }
  float* GetValuePtr() override { return address_; }

 private:
  float* address_;
};

// A quoted text; only string functions and string comparisons read it.
class TStringConstant : public TExprWord {
 public:
  // Token is the text as read, quotes included; they are not part of the value.
  explicit TStringConstant(const std::string& token);
  std::string AsString() const override { return text_; }
  TExprResultType GetResultType() const override { return TExprResultType::String; }

 private:
  std::string text_;
};

class TLeftBracket : public TExprWord {
 public:
  TLeftBracket() : TExprWord("(", nullptr) {}
  TExprResultType GetResultType() const override { return TExprResultType::LeftBracket; }
};

class TRightBracket : public TExprWord {
 public:
  TRightBracket() : TExprWord(")", nullptr) {}
  TExprResultType GetResultType() const override { return TExprResultType::RightBracket; }
};

// The argument separator; named after its character.
class TComma : public TExprWord {
 public:
  explicit TComma(char separator) : TExprWord(std::string(1, separator), nullptr) {}
  TExprResultType GetResultType() const override { return TExprResultType::ArgSeparator; }
};

// A function or an operator of 0 to kExprMaxArgs arguments. A smaller precedence binds more
// tightly; named functions have precedence 0.
class TExprFunction : public TExprWord {
 public:
  // A named function.
  TExprFunction(const std::string& name, const std::string& description, TExprRoutine routine,
                int arg_count);
  // CreateOperator. More than kExprMaxArgs arguments throws EParserException
  // "Too many arguments".
  TExprFunction(const std::string& name, TExprRoutine routine, int arg_count, bool is_operator,
                int precedence);

  bool IsOperator() const override { return is_operator_; }
  int GetArgCount() const override { return arg_count_; }
  std::string GetDescription() const override { return description_; }
  int Precedence() const noexcept { return precedence_; }

 private:
  bool is_operator_ = false;
  int precedence_ = 0;
  int arg_count_ = 0;
  std::string description_;
};

// A function whose result can change between evaluations (random draws).
class TVaryingFunction : public TExprFunction {
 public:
  using TExprFunction::TExprFunction;
  bool CanVary() const override { return true; }
};

// An operator that yields a truth value.
class TBooleanFunction : public TExprFunction {
 public:
  using TExprFunction::TExprFunction;
  TExprResultType GetResultType() const override { return TExprResultType::Boolean; }
};

// A function of two texts. As declared in the word table it has no texts; the parser makes a
// bound copy for each use, whose LeftArg and RightArg are the text words it was written with.
class TSimpleStringFunction : public TExprFunction {
 public:
  // LeftArg and RightArg are not owned; either may be null.
  TSimpleStringFunction(const std::string& name, const std::string& description,
                        TStringRoutine string_routine, TExprWord* left_arg, TExprWord* right_arg);

  bool CanVary() const override;
  TStringRoutine StringRoutine() const noexcept { return string_routine_; }
  TExprWord* LeftArg() const noexcept { return left_arg_; }
  TExprWord* RightArg() const noexcept { return right_arg_; }

 private:
  TStringRoutine string_routine_;
  TExprWord* left_arg_;
  TExprWord* right_arg_;
};

class TVaryingStringFunction : public TSimpleStringFunction {
 public:
  using TSimpleStringFunction::TSimpleStringFunction;
  bool CanVary() const override { return true; }
};

// A comparison of two texts: "=", ">", "<", ">=", "<=", "<>" or "in".
class TLogicalStringOper : public TSimpleStringFunction {
 public:
  // Any other operator throws EParserException "<operator> is not a valid string operand".
  TLogicalStringOper(const std::string& op, TExprWord* left_arg, TExprWord* right_arg);
  TExprResultType GetResultType() const override { return TExprResultType::Boolean; }
  std::string GetDescription() const override { return {}; }
};

// The string function "pos": the 1-based position of Left in Right; 0 when absent or empty.
float ExprStringPos(const std::string& left, const std::string& right);

// --- Lists ---------------------------------------------------------------------------------

// Thrown for an index outside a list.
[[noreturn]] void ThrowListIndexError(int index);

// An ordered list that owns its items: DisposeItem frees them. Delete and Insert move items
// without freeing them.
template <class T>
class TOCollection {
 public:
  explicit TOCollection(int capacity = 0) {
    if (capacity > 0) items_.reserve(static_cast<size_t>(capacity));
  }
  TOCollection(const TOCollection&) = delete;
  TOCollection& operator=(const TOCollection&) = delete;
  virtual ~TOCollection() { DisposeAll(); }

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  T* Item(int index) const {
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    return items_[static_cast<size_t>(index)];
  }
  int Add(T* item) {
    items_.push_back(item);
    return Count() - 1;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) ThrowListIndexError(index);
    items_.insert(items_.begin() + index, item);
  }
  void Delete(int index) {
    if (index < 0 || index >= Count()) ThrowListIndexError(index);
    items_.erase(items_.begin() + index);
  }
  // Removes Count items from Index on, without freeing them.
  void DeleteRange(int index, int count) {
    if (count <= 0) return;
    if (index < 0 || index + count > Count()) ThrowListIndexError(index + count - 1);
    items_.erase(items_.begin() + index, items_.begin() + index + count);
  }
  int IndexOf(const T* item) const noexcept {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == item) return static_cast<int>(i);
    return -1;
  }
  // Empties the list without freeing anything.
  void Clear() noexcept { items_.clear(); }

  virtual void DisposeItem(T* item) { delete item; }
  void DeleteAndDispose(int index) {
    T* item = Item(index);
    Delete(index);
    DisposeItem(item);
  }
  void RemoveAndDispose(T* item) { DeleteAndDispose(IndexOf(item)); }
  void DisposeAll() {
    std::vector<T*> items;
    items.swap(items_);
    for (T* item : items) DisposeItem(item);
  }

  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

 protected:
  std::vector<T*> items_;
};

// A list of items that belong to someone else.
template <class T>
class TNoOwnerCollection : public TOCollection<T> {
 public:
  using TOCollection<T>::TOCollection;
  // The base destructor disposes what is left; nothing is ours to free.
  ~TNoOwnerCollection() override { this->Clear(); }
  void DisposeItem(T*) override {}
};

// An owning list kept sorted by a key taken from each item.
template <class T, class Key = const T*>
class TSortedCollection : public TOCollection<T> {
 public:
  using TOCollection<T>::TOCollection;

  bool AllowDuplicates = false;

  virtual int CompareKeys(const Key& a, const Key& b) const = 0;
  // The item itself, unless a list keys its items otherwise.
  virtual Key ItemKey(T* item) const {
    if constexpr (std::is_convertible_v<T*, Key>)
      return item;
    else
      return Key();
  }

  // Binary search. With duplicates the index is the first of the equal keys; without a match
  // it is where the key would be inserted.
  bool FindKey(const Key& key, int& index) const {
    int low = 0, high = this->Count() - 1;
    bool found = false;
    while (low <= high) {
      int middle = (low + high) / 2;
      int c = CompareKeys(ItemKey(this->items_[static_cast<size_t>(middle)]), key);
      if (c < 0) {
        low = middle + 1;
      } else {
        high = middle - 1;
        if (c == 0) {
          found = true;
          if (!AllowDuplicates) low = middle;
        }
      }
    }
    index = low;
    return found;
  }

  int IndexOfItem(T* item) const {
    int index;
    if (!FindKey(ItemKey(item), index)) return -1;
    if (AllowDuplicates) {
      while (index < this->Count() && this->items_[static_cast<size_t>(index)] != item) ++index;
      if (index >= this->Count()) return -1;
    }
    return index;
  }

  // False, inserting nothing, when the key is present and duplicates are not allowed; the
  // caller keeps the item then.
  bool InsertSorted(T* item) {
    int index;
    if (FindKey(ItemKey(item), index) && !AllowDuplicates) return false;
    this->Insert(index, item);
    return true;
  }

  // Removes the entry of the item's key (without freeing it, it is returned) and inserts the
  // item.
  T* ReplaceSorted(T* item) {
    int index;
    T* removed = nullptr;
    if (FindKey(ItemKey(item), index)) {
      removed = this->Item(index);
      this->Delete(index);
    }
    InsertSorted(item);
    return removed;
  }
};

// A run of consecutive words of a list, looked at without copying them.
struct TExprWordRange {
  TExprWord* const* words = nullptr;
  int count = 0;

  // Throws the list's index error outside the run.
  TExprWord* Item(int index) const {
    if (index < 0 || index >= count) ThrowListIndexError(index);
    return words[index];
  }
  // The words from First to Last (inclusive); empty when Last < First.
  TExprWordRange Sub(int first, int last) const {
    return TExprWordRange{words + first, last >= first ? last - first + 1 : 0};
  }
  // How many bracket pairs enclose the whole run: ((a+b)) has 2, (a)+(b) none.
  int OuterBracketPairs() const;
  // The index of the next word with arguments at bracket depth 0 from Start; count when there
  // is none.
  int NextOperatorIndex(int start) const;
};

// The words of one expression or sub-expression, in order. They belong to a word table or to
// a parser's constants.
class TExprCollection : public TNoOwnerCollection<TExprWord> {
 public:
  using TNoOwnerCollection::TNoOwnerCollection;

  TExprWordRange Range() const noexcept { return TExprWordRange{items_.data(), Count()}; }

  // Throws EParserException "Unequal brackets" when left and right brackets do not balance.
  void CheckBrackets() const;
  // Removes brackets that enclose the whole list, as often as they do.
  void StripOuterBrackets();
  // The index of the next word with arguments at bracket depth 0 from Start; Count() when
  // there is none.
  int NextOperatorIndex(int start) const;
};

// A word table: sorted by name without regard to ASCII case, at most one word per name. It
// owns its words.
class TExpressList : public TSortedCollection<TExprWord, std::string_view> {
 public:
  using TSortedCollection::TSortedCollection;

  std::string_view ItemKey(TExprWord* item) const override { return item->Name(); }
  int CompareKeys(const std::string_view& a, const std::string_view& b) const override;

  // The word of that name, or null.
  TExprWord* Find(std::string_view name) const;
};

}  // namespace zk
