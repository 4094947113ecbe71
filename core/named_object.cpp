/*
 * Implements the named, persistent and property object bases together with the free helpers they
 * save and load through. TPersistObject's Load and Save handle "_outstorage" and "template"
 * themselves and leave the class's own attributes to LoadProperties and SaveProperties.
 * SaveWithOutStorage decides whether that content goes into the node, into a separate storage
 * file, or into the node as differences from a template. Attribute readers and writers turn values
 * to and from text: integers with base prefixes, dot-decimal floats, "$" colours and "/"-list
 * enums. The object helpers create objects from a node's "type" and load or save them through
 * IPersistObject.
 */
#include "core/named_object.h"

#include <charconv>
#include <system_error>

#include "core/languages.h"
#include "core/param_text.h"
#include "core/xml_text.h"

namespace zk {

// --- TNamedObject ---

Ref<INamedObject> TNamedObject::Clone() {
  // The name comes from the dynamic class, so a subclass clones as itself; an unregistered class
  // has no name and cannot be cloned.
  std::string type_name = GetObjectClassName(typeid(*this));
  if (type_name.empty()) return nullptr;
  Ref<TAbstractObject> obj = CreateObjectFromText(type_name);
  auto* copy = dynamic_cast<TNamedObject*>(obj.get());
  if (!copy) return nullptr;
  // The fresh copy has already run Init and applied its parameters, so CopyTo overwrites those
  // defaults with this object's state.
  CopyTo(*copy);
  return Query<INamedObject>(obj);
}

void TNamedObject::CopyTo(TNamedObject& target) const {
  target.name_ = name_;
}

void CopyInto(IInterface* source, IInterface* target) {
  auto* from = dynamic_cast<TNamedObject*>(source);
  auto* to = dynamic_cast<TNamedObject*>(target);
  // Requiring the exact same dynamic class means a base is never filled from a subclass or the
  // reverse; from != to skips copying an object onto itself.
  if (from && to && from != to && typeid(*from) == typeid(*to)) from->CopyTo(*to);
}

// --- TPersistObject ---

void TPersistObject::Init() {
  TNamedObject::Init();
  // Init runs after construction, so typeid sees the concrete class and the name recorded is that
  // class's registered name.
  type_name_ = GetObjectClassName(typeid(*this));
  stored_ = true;
  template_ = false;
}

void TPersistObject::Load(IHierStorage* node) {
  out_storage_ = ReadStringAttr(node, "_outstorage");
  template_ = ReadBoolAttr(node, "template", false);
  // "type" is not read back; type_name_ keeps the value Init took from the class.
  LoadProperties(node);
}

void TPersistObject::Save(IHierStorage* node) {
  SaveWithOutStorage(node, out_storage_, template_,
                     [this](IHierStorage* target) { SaveProperties(target); });
}

bool TPersistObject::SaveContent(IHierStorage* node) {
  SaveProperties(node);
  return true;
}

void TPersistObject::LoadProperties(IHierStorage* node) {
  SetName(ReadStringAttr(node, "name"));
}

void TPersistObject::SaveProperties(IHierStorage* node) {
  // An empty name is left out, and LoadProperties reads a missing one as "", so the round trip
  // keeps it empty.
  WriteStringAttr(node, "name", name_, !name_.empty());
  WriteStringAttr(node, "type", type_name_, !type_name_.empty());
}

void TPersistObject::CopyTo(TNamedObject& target) const {
  TNamedObject::CopyTo(target);
  // A target that is only a TNamedObject receives just the name.
  if (auto* t = dynamic_cast<TPersistObject*>(&target)) {
    t->out_storage_ = out_storage_;
    t->template_ = template_;
    t->stored_ = stored_;
    t->element_tag_ = element_tag_;
    t->type_name_ = type_name_;
  }
}

// --- TPropertyObject ---

Variant TPropertyObject::GetProperty(const std::string&) {
  return Variant::Null();
}

void TPropertyObject::SetProperty(const std::string&, const Variant&) {}

Variant TPropertyObject::GetPropertyDef(const std::string& name, const Variant& default_value) {
  Variant v = GetProperty(name);
  return v.IsNull() ? default_value : v;
}

// --- "_outstorage" and "template" ---

namespace {

// The out-storage of a node is followed only in data documents and for data file names; a
// storage text without a file names no out-storage at all.
bool FollowOutStorage(IHierStorage* node, const std::string& out_storage) {
  if (out_storage.empty()) return false;
  std::string file;
  // A storage text whose "file" value is missing or empty is treated like an empty out_storage,
  // and the content stays in the node.
  if (!GetParamValue(out_storage, "file", '\\', '=', file) || file.empty()) return false;
  return IsDataFileName(file) && FollowsOutStorage(Ref<IHierStorage>(node));
}

}  // namespace

void SaveWithOutStorage(IHierStorage* node, const std::string& out_storage, bool is_template,
                        const std::function<void(IHierStorage*)>& save_content) {
  if (!node) return;
  if (!FollowOutStorage(node, out_storage)) {
    save_content(node);
  } else {
    // The new document's root takes Node's name, so the content written there has the same element
    // name it would have in place.
    Ref<IHierStorageRoot> doc = CreateHierStorage(node->GetName());
    Ref<IHierStorage> target = Query<IHierStorage>(doc);
    if (target) {
      save_content(target.get());
      // A template file is only read and compared, never written; the content is written to the
      // file only when it is not a template.
      if (is_template)
        SaveTemplateDiff(target.get(), node, out_storage);
      else
        SaveStorageFile(target, out_storage);
    }
  }
  // These two are written after the content in every branch, so a node whose content stayed in
  // place still records them for the next Load.
  WriteBoolAttr(node, "template", true, is_template);
  WriteStringAttr(node, "_outstorage", out_storage, !out_storage.empty());
}

void SaveTemplateDiff(IHierStorage* saved, IHierStorage* node, const std::string& out_storage) {
  if (!saved || !node) return;
  Ref<IHierStorage> templ = OpenStorageFile(out_storage);
  if (!templ) return;
  // Only attributes are compared, by text. For example, a saved zoomx "2" against a template "1"
  // writes zoomx="2" into Node, while an equal "1" writes nothing.
  const int count = saved->GetValueCount();
  for (int i = 0; i < count; ++i) {
    std::string name = saved->GetValueName(i);
    std::string value = saved->GetValueAt(i, Variant(std::string())).ToString();
    std::string base = templ->ReadValue(name, Variant(std::string())).ToString();
    if (value != base) node->WriteValue(name, Variant(value));
  }
}

// --- Conversions ---

bool ParseIntegerText(const std::string& text, int32_t& value) {
  // Traced for "-$10": the sign sets negative, "$" selects base 16, from_chars reads 16, and the
  // unsigned negation below gives -16.
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n) {
    const char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      i += 1;
    } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      base = 16;
      i += 2;
    } else if (c == '%') {
      base = 2;
      i += 1;
    } else if (c == '&') {
      base = 8;
      i += 1;
    }
  }
  // A text that ends after its sign or prefix ("-", "$", "0x") has no digits and fails here.
  if (i >= n) return false;
  // An unsigned from_chars takes neither a sign nor a prefix, so only digits of the base pass.
  uint64_t v = 0;
  const char* last = text.data() + n;
  auto res = std::from_chars(text.data() + i, last, v, base);
  // Trailing characters, including blanks, fail, and so does a value beyond 64 bits, which
  // from_chars reports as out of range.
  if (res.ec != std::errc() || res.ptr != last) return false;
  if (base == 10) {
    // The negative bound is one larger, so "-2147483648" is accepted and "2147483648" is refused.
    if (v > (negative ? 2147483648ull : 2147483647ull)) return false;
    value = static_cast<int32_t>(negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
    return true;
  }
  if (v > 0xFFFFFFFFull) return false;
  uint32_t bits = static_cast<uint32_t>(v);
  // Unsigned negation wraps to two's complement: "-$1" gives 0xFFFFFFFF, which is read as -1.
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

uint32_t StrToColor(const std::string& text, uint32_t default_value) {
  int32_t v;
  // The parsed bits are reinterpreted, so a decimal "-1" also gives 0xFFFFFFFF.
  return ParseIntegerText(text, v) ? static_cast<uint32_t>(v) : default_value;
}

double StrToFloatDot(const std::string& text, double default_value) {
  // Checked against the grammar first: from_chars alone would also take "inf", "nan" and
  // hexadecimal forms.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  // Only spaces are trimmed, not tabs, so a tab anywhere makes the text fail.
  if (b == e) return default_value;
  size_t i = b;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  // The sign is taken here and applied at the end, because from_chars accepts a leading "-" but
  // not a "+".
  const size_t number = i;
  size_t digits = 0;
  bool point = false;
  for (; i < e; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A point with no digit, as in "." or "-.", gives Default; ".5" and "5." pass.
  if (digits == 0) return default_value;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++exp_digits;
    // An "e" needs at least one exponent digit, so "1e" and "1e+" give Default.
    if (exp_digits == 0) return default_value;
  }
  // Traced for " -1.5e3 ": the text trims to "-1.5e3", two digits and a valid exponent are found,
  // "1.5e3" parses as 1500, and -1500 is returned.
  if (i != e) return default_value;
  double v = 0;
  auto res = std::from_chars(text.data() + number, text.data() + e, v);
  // An exponent beyond double range, as in "1e999", is reported as an error and gives Default.
  if (res.ec != std::errc() || res.ptr != text.data() + e) return default_value;
  return negative ? -v : v;
}

// --- Attribute readers and writers ---
// Each reader hands its default to ReadValue, so that a node with an out-storage reads a value
// that it lacks, or holds with the default's text, from there.

std::string ReadStringAttr(IHierStorage* node, const std::string& name,
                           const std::string& default_value) {
  if (!node) return default_value;
  return node->ReadValue(name, Variant(default_value)).ToString();
}

void WriteStringAttr(IHierStorage* node, const std::string& name, const std::string& value,
                     bool condition) {
  if (node && condition) node->WriteValue(name, Variant(value));
}

std::u16string ReadTranslatedAttr(IHierStorage* node, const std::string& name,
                                  const std::string& default_value) {
  std::string text;
  AssignTranslated(text, ReadStringAttr(node, name, default_value));
  return Utf8DecodeText(text);
}

bool ReadBoolAttr(IHierStorage* node, const std::string& name, bool default_value) {
  if (!node) return default_value;
  const std::string text = node->ReadValue(name, Variant(default_value)).ToString();
  if (text == "yes") return true;
  if (text == "no") return false;
  return default_value;
}

void WriteBoolAttr(IHierStorage* node, const std::string& name, bool value, bool condition) {
  WriteStringAttr(node, name, value ? "yes" : "no", condition);
}

int32_t ReadIntegerAttr(IHierStorage* node, const std::string& name, int32_t default_value) {
  if (!node) return default_value;
  int32_t v;
  // "$FF" reads as 255 and "%101" as 5; a text such as "12abc" gives Default.
  return ParseIntegerText(node->ReadValue(name, Variant(default_value)).ToString(), v)
             ? v
             : default_value;
}

void WriteIntegerAttr(IHierStorage* node, const std::string& name, int32_t value, bool condition) {
  WriteStringAttr(node, name, std::to_string(value), condition);
}

double ReadFloatAttr(IHierStorage* node, const std::string& name, double default_value) {
  if (!node) return default_value;
  return StrToFloatDot(node->ReadValue(name, Variant(default_value)).ToString(), default_value);
}

void WriteFloatAttr(IHierStorage* node, const std::string& name, double value, bool condition) {
  WriteStringAttr(node, name, FormatFloat15(value), condition);
}

uint32_t ReadColorAttr(IHierStorage* node, const std::string& name, uint32_t default_value) {
  if (!node) return default_value;
  // The default is widened to 64 bits so a colour above 0x7FFFFFFF keeps its value in the Variant;
  // a text that does not parse still yields Default.
  const Variant def(static_cast<int64_t>(default_value));
  return StrToColor(node->ReadValue(name, def).ToString(), default_value);
}

void WriteColorAttr(IHierStorage* node, const std::string& name, uint32_t value, bool condition) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "$";
  // Eight nibbles are written, highest first: 0x80 becomes "$00000080", which ParseIntegerText
  // reads back in base 16 with all 32 bits.
  for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
  WriteStringAttr(node, name, text, condition);
}

int ReadEnumAttr(IHierStorage* node, const std::string& name, const std::string& names,
                 int default_value) {
  if (!node) return default_value;
  const std::string text = node->ReadValue(name, Variant(int32_t{default_value})).ToString();
  if (text.empty()) return default_value;
  TOneArrayOfString items;
  const int count = SplitParamList(names, items, '/');
  for (int i = 0; i < count; ++i)
    if (items[i] == text) return i;
  return default_value;
}

void WriteEnumAttr(IHierStorage* node, const std::string& name, const std::string& names, int index,
                   bool condition) {
  TOneArrayOfString items;
  const int count = SplitParamList(names, items, '/');
  // The index is checked before Condition, so an out-of-range index writes nothing even when
  // Condition is true.
  if (index < 0 || index >= count) return;
  WriteStringAttr(node, name, items[index], condition);
}

// --- Objects by interface ---

bool LoadObject(IInterface* obj, IHierStorage* node) {
  auto persist = Query<IPersistObject>(obj);
  if (!persist || !node) return false;
  persist->Load(node);
  return true;
}

bool SaveObject(IInterface* obj, IHierStorage* node) {
  auto persist = Query<IPersistObject>(obj);
  if (!persist || !node) return false;
  persist->Save(node);
  return true;
}

bool LoadChildObject(IInterface* obj, IHierStorage* node, const std::string& tag, int index) {
  auto persist = Query<IPersistObject>(obj);
  if (!persist || !node) return false;
  const std::string child_tag = tag.empty() ? persist->GetElementTag() : tag;
  // Counting first keeps GetChild from being asked for an index past the last child; a negative
  // index is refused as well.
  if (index < 0 || node->GetChildCount(child_tag) <= index) return false;
  Ref<IHierStorage> child = node->GetChild(child_tag, index);
  if (!child) return false;
  persist->Load(child.get());
  return true;
}

bool SaveChildObject(IInterface* obj, IHierStorage* node, const std::string& tag) {
  auto persist = Query<IPersistObject>(obj);
  if (!persist || !node) return false;
  const std::string child_tag = tag.empty() ? persist->GetElementTag() : tag;
  if (child_tag.empty()) return false;
  auto persist2 = Query<IPersistObject2>(obj);
  // Only an object with IPersistObject2 can be skipped; any other object is always saved. A
  // skipped object adds no child.
  if (persist2 && !persist2->GetStored()) return true;
  Ref<IHierStorage> child = node->AddChild(child_tag);
  if (!child) return false;
  persist->Save(child.get());
  return true;
}

Ref<INamedObject> CreateNamedObject(const std::string& type_text, const std::string& name) {
  Ref<INamedObject> obj = Query<INamedObject>(CreateObjectFromText(type_text));
  // An empty name leaves whatever name Init or the parameters gave.
  if (obj && !name.empty()) obj->SetName(name);
  return obj;
}

Ref<INamedObject> CreateAndLoadObject(IHierStorage* node) {
  if (!node) return nullptr;
  Ref<INamedObject> obj =
      CreateNamedObject(ReadStringAttr(node, "type"), ReadStringAttr(node, "name"));
  // When Load fails, obj's reference is dropped on return and the caller gets null.
  if (!obj || !LoadObject(obj.get(), node)) return nullptr;
  return obj;
}

Ref<INamedObject> CreateAndLoadChildObject(IHierStorage* node, const std::string& tag, int index) {
  // A negative index is refused here, before GetChild is asked for it.
  if (!node || index < 0) return nullptr;
  Ref<IHierStorage> child = node->GetChild(tag, index);
  return child ? CreateAndLoadObject(child.get()) : nullptr;
}

Ref<IInterface> CreateAndLoadChildOfClass(const TAbstractClass& cls, IHierStorage* node,
                                          const std::string& tag, int index) {
  if (!cls || !node) return nullptr;
  // With an empty tag this count test is skipped and LoadChildObject checks against the element
  // tag instead; a negative Index passes here and is refused there.
  if (!tag.empty() && node->GetChildCount(tag) <= index) return nullptr;
  Ref<IInterface> obj = CreateWithParams(cls, {});
  if (!LoadChildObject(obj.get(), node, tag, index)) return nullptr;
  return obj;
}

}  // namespace zk
