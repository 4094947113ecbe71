#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zk {

// Root of every interface. Interfaces derive from it virtually, so an object that implements
// several interfaces carries exactly one reference count, kept by TAbstractObject.
class IInterface {
 public:
  virtual void AddRef() noexcept = 0;
  virtual void Release() noexcept = 0;
  virtual int RefCount() const noexcept = 0;

 protected:
  virtual ~IInterface() = default;
};

// Counted reference to an object or interface. A null Ref is valid and compares false.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // Only conversions towards a base; going the other way is Query's job.
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
  noexcept : Ref(static_cast<T*>(o.get())) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& o)
  noexcept : p_(o.detach()) {}
  ~Ref() {
    if (p_) p_->Release();
  }

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  // Takes over a reference the caller already holds (no AddRef).
  static Ref Adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Gives up the reference without releasing it.
  T* detach() noexcept { return std::exchange(p_, nullptr); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept {
    assert(p_);
    return p_;
  }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

 private:
  T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept {
  return static_cast<const void*>(dynamic_cast<const IInterface*>(a.get())) ==
         static_cast<const void*>(dynamic_cast<const IInterface*>(b.get()));
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) noexcept {
  return a.get() == nullptr;
}

// Asks an object whether it supports interface I; null when it does not.
template <class I, class U>
Ref<I> Query(U* p) noexcept {
  return Ref<I>(p ? dynamic_cast<I*>(p) : nullptr);
}
template <class I, class U>
Ref<I> Query(const Ref<U>& p) noexcept {
  return Query<I>(p.get());
}

// The same object, seen through two interfaces, is one object.
inline bool SameObject(const IInterface* a, const IInterface* b) noexcept {
  return dynamic_cast<const void*>(a) == dynamic_cast<const void*>(b);
}

class TAbstractObject;

// A class reference: constructs instances of one class of the TAbstractObject family.
struct TAbstractClass {
  const std::type_info* type = nullptr;
  TAbstractObject* (*make)() = nullptr;

  explicit operator bool() const noexcept { return type != nullptr; }
  bool operator==(const TAbstractClass& o) const noexcept {
    return type && o.type && *type == *o.type;
  }
};

template <class T>
TAbstractClass ClassOf() noexcept {
  return TAbstractClass{&typeid(T), []() -> TAbstractObject* { return new T(); }};
}

// Base of every object that data can name. Configured only through Init and SetParam, which
// CreateWithParams calls before anybody else sees the object.
class TAbstractObject : public virtual IInterface {
 public:
  TAbstractObject() = default;
  TAbstractObject(const TAbstractObject&) = delete;
  TAbstractObject& operator=(const TAbstractObject&) = delete;

  void AddRef() noexcept final { ++ref_count_; }
  void Release() noexcept final {
    if (--ref_count_ == 0) delete this;
  }
  int RefCount() const noexcept override { return ref_count_; }

  // Sets the object's defaults; the constructor calls it before any parameter is applied.
  virtual void Init() {}
  // Applies one constructor parameter; names a class does not know are ignored.
  virtual void SetParam(const std::string& name, const std::string& value) {
    (void)name;
    (void)value;
  }

 protected:
  ~TAbstractObject() override { assert(ref_count_ == 0); }

 private:
  int ref_count_ = 0;
};

// Constructs an object of Class: Init, then SetParam once per pair of ParamText, in order.
// A failure in either destroys the half-built object and passes on.
Ref<TAbstractObject> CreateWithParams(const TAbstractClass& cls, const std::string& param_text);

template <class T>
Ref<T> Create(const std::string& param_text = {}) {
  Ref<TAbstractObject> obj = CreateWithParams(ClassOf<T>(), param_text);
  return Ref<T>(static_cast<T*>(obj.get()));
}

// Class registry. Names compare without regard to ASCII letter case; a name registered twice
// fails with "Duplicate entry.".
void RegisterObjectClass(const TAbstractClass& cls, const std::string& type_name);
template <class T>
void RegisterObjectClass(const std::string& type_name) {
  RegisterObjectClass(ClassOf<T>(), type_name);
}
// Removes every registration (tests and shutdown).
void ClearObjectRegistry();

// The first type name under which the class was registered, or "".
std::string GetObjectClassName(const std::type_info& type);
std::string GetObjectClassName(const TAbstractClass& cls);
// The type name of an object's own class, or "".
std::string GetObjectClassName(const IInterface* obj);

// Every registered type name, in the order of registration.
std::vector<std::string> GetRegisteredTypeNames();

// The registered class of a type name (exact registry lookup); empty when unknown.
TAbstractClass FindObjectClass(const std::string& type_name);

// "type_name" or "type_name{param text}": the new object, or null when the type is unknown.
Ref<TAbstractObject> CreateObjectFromText(const std::string& text);

}  // namespace zk
