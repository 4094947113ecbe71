/*
 * Serves hierarchical storage backed by pugixml documents: a TXMLStorage wraps one node of a
 * reference-counted TXmlDocument, and every child or selected node is handed out as a new
 * TXMLStorage sharing that document. Removed nodes are moved under a hidden holder element instead
 * of being freed. In documents of Data origin, a node's "_outstorage" attribute names another
 * storage file, which OpenStorageFile loads into a process-wide cache guarded by g_cache_mutex;
 * values equal to their default, and child lookups that find nothing locally, fall through to it.
 * Problems met while loading such files reach the innermost TStorageFileWatch, and SaveStorageFile
 * writes a file and drops its cache entries.
 */
#include "core/hier_storage.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/hash_list.h"
#include "core/param_text.h"
#include "core/persist_intf.h"
#include "core/storage_text.h"
#include "core/xml_text.h"

namespace zk {

namespace {

// Files opened through "_outstorage" may name further files; a chain longer than this, or one
// that comes back to a file being opened, gives the node no out-storage.
constexpr size_t kMaxOutStorageDepth = 16;

char AsciiUpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Equal only when the sizes match and every byte matches after folding a..z, so "Item" equals
// "ITEM" while other letters must match exactly.
bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  return true;
}

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Accepts a letter or "_" first, then letters, digits, "_", "-", "." or ":"; "a1:b" passes, "1a"
// and "" fail.
bool IsValidElementName(std::string_view name) {
  if (name.empty() || !IsNameStart(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), IsNameChar);
}

// The node's name as the storage reports it, one byte per character.
std::string NodeName(const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration:
      return NameFromDocument(n.name());
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    case pugi::node_comment:
      return "#comment";
    case pugi::node_document:
      return "#document";
    // Doctype nodes and any other types report an empty name.
    default:
      return {};
  }
}

// The parent within the document; a detached node has none.
pugi::xml_node ParentNode(const pugi::xml_node& n) {
  pugi::xml_node p = n.parent();
  // The hidden holder of detached nodes is not reported, so a node moved there looks parentless
  // and ".." from it selects nothing.
  if (p && IsHiddenNode(p)) return {};
  return p;
}

pugi::xml_node NthChildNode(const pugi::xml_node& parent, int index) {
  // Takes index steps from the first child; a negative index or one at or past the child count
  // gives a null node.
  if (index < 0) return {};
  pugi::xml_node c = FirstChildNode(parent);
  for (; c && index > 0; --index) c = NextChildNode(c);
  return c;
}

int CountChildNodes(const pugi::xml_node& parent) {
  int count = 0;
  for (pugi::xml_node c = FirstChildNode(parent); c; c = NextChildNode(c)) ++count;
  return count;
}

pugi::xml_attribute NthAttribute(const pugi::xml_node& n, int index) {
  if (index < 0) return {};
  pugi::xml_attribute a = n.first_attribute();
  for (; a && index > 0; --index) a = a.next_attribute();
  return a;
}

// One segment of a selection: "name", "name[attr=value]" or "name[@attr=value]".
pugi::xml_node SelectSegment(const pugi::xml_node& from, std::string_view seg) {
  if (seg == "..") return ParentNode(from);
  std::string_view name = seg;
  std::string_view attr, value;
  bool filtered = false;
  size_t open = seg.find('[');
  if (open != std::string_view::npos) {
    // A "[" not closed by the segment's last character makes the segment match nothing.
    if (seg.back() != ']') return {};
    name = seg.substr(0, open);
    // cond is the text between "[" and the final "]": for "item[@id='7']", open is 4 and cond is
    // "@id='7'", which gives attr "id" and, once the quotes go, value "7".
    std::string_view cond = seg.substr(open + 1, seg.size() - open - 2);
    size_t eq = cond.find('=');
    if (eq == std::string_view::npos) return {};
    attr = cond.substr(0, eq);
    if (!attr.empty() && attr[0] == '@') attr.remove_prefix(1);
    value = cond.substr(eq + 1);
    // Quotes are removed only when the first and last characters are the same quote; a lone or
    // mixed quote stays part of the value.
    if (value.size() >= 2 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    // An empty or malformed attribute name, as in "item[=x]", matches nothing.
    if (!IsValidElementName(attr)) return {};
    filtered = true;
  }
  if (!IsValidElementName(name)) return {};
  std::string doc_name = NameToDocument(name);
  std::string doc_attr = NameToDocument(attr);
  for (pugi::xml_node c = FirstChildNode(from); c; c = NextChildNode(c)) {
    // Only element children count, by exact document name; the first that passes wins.
    if (c.type() != pugi::node_element || doc_name != c.name()) continue;
    if (!filtered) return c;
    // A missing attribute is empty, which equals no text.
    pugi::xml_attribute a = c.attribute(doc_attr.c_str());
    // An element lacking the attribute never matches; the value is compared byte for byte.
    if (a && value == a.value()) return c;
  }
  return {};
}

pugi::xml_node Select(pugi::xml_node node, std::string_view expression) {
  if (!node || expression.empty()) return node;
  for (;;) {
    size_t slash = expression.find('/');
    // Segments apply left to right and the first failure ends with a null node; "a/../b" goes down
    // to a, back up and down to b, while a trailing "/" leaves an empty last segment, which
    // matches nothing.
    node = SelectSegment(node, expression.substr(0, slash));
    if (!node || slash == std::string_view::npos) return node;
    expression.remove_prefix(slash + 1);
  }
}

// The first child node whose name, or whose "name" value, equals Segment (ASCII case aside).
// Names compare one byte per character; "name" values as the UTF-8 text the program reads.
pugi::xml_node FindChildByName(const pugi::xml_node& parent, std::string_view segment) {
  for (pugi::xml_node c = FirstChildNode(parent); c; c = NextChildNode(c)) {
    // Each child is checked by name before its "name" attribute, so the earlier child of either
    // kind wins.
    if (SameAscii(NodeName(c), segment)) return c;
    pugi::xml_attribute a = c.attribute("name");
    if (a && SameAscii(a.value(), segment)) return c;
  }
  return {};
}

// Non-empty texts of the leaves below Node (elements without child nodes, texts, CDATA),
// joined by single spaces.
std::string JoinedText(const pugi::xml_node& top) {
  std::string out;
  auto add = [&](const char* text) {
    if (!*text) return;
    if (!out.empty()) out += ' ';
    out += text;
  };
  pugi::xml_node n = FirstChildNode(top);
  // Walks depth-first without recursion: it descends to a first child when there is one, otherwise
  // climbs to the next sibling of the nearest ancestor below top; comments and other node types
  // add nothing. For <a><b>x</b>y</a> this gives "x y".
  while (n) {
    bool descended = false;
    if (n.type() == pugi::node_element) {
      if (pugi::xml_node c = FirstChildNode(n)) {
        n = c;
        descended = true;
      } else {
        add(OwnText(n).c_str());
      }
    } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      add(n.value());
    }
    if (descended) continue;
    // Climbing stops at top, so the walk never leaves the subtree, and reaching top ends it.
    while (n != top) {
      pugi::xml_node s = NextChildNode(n);
      if (s) {
        n = s;
        break;
      }
      n = n.parent();
    }
    if (n == top) break;
  }
  return out;
}

std::string NodeText(const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_element:
      // An element with children gives the joined leaf texts and one without gives OwnText; other
      // nodes give their raw value.
      return HasChildNodes(n) ? JoinedText(n) : OwnText(n);
    case pugi::node_document:
      return JoinedText(n);
    default:
      return n.value();
  }
}

TXMLStorage* AsStorage(const Ref<IHierStorage>& s) {
  return dynamic_cast<TXMLStorage*>(s.get());
}

// --- The storage cache ---

struct TCacheEntry {
  // The file item as written in the storage text, before the name rules.
  std::string file;
  Ref<IHierStorage> storage;
  std::string problem;  // why the file gave no document; empty when it gave one
};

TStorageFileWatch* g_watch = nullptr;  // the innermost watch, while one lives

void ReportProblem(const std::string& problem) {
  // Empty problems are dropped; with no watch alive a problem goes nowhere.
  if (!problem.empty() && g_watch) g_watch->Report(problem);
}

std::mutex g_cache_mutex;
// Keyed by HashKey of the file item, so spellings differing only in ASCII case share an entry
// while a "\" spelling gets its own.
THashList<TCacheEntry> g_cache;
std::vector<uint32_t> g_opening;  // keys of the storage files being opened, outermost first

void StorageTextItems(const std::string& storage_text, std::string& file, std::string& key) {
  // Both outputs are cleared first, so an item GetParamValue does not find stays empty.
  file.clear();
  key.clear();
  GetParamValue(storage_text, "file", '\\', '=', file);
  GetParamValue(storage_text, "cryptkey", '\\', '=', key);
}

}  // namespace

// --- TXmlDocument ---

void TXmlDocument::DetachNode(const pugi::xml_node& node) {
  // The holder is created on the first detach as a child of the document node; detached nodes stay
  // in the document, so handles other wrappers hold keep pointing into it.
  if (!detached_) detached_ = xml.append_child(kDetachedHolderName);
  detached_.append_move(node);
}

pugi::xml_node TXmlDocument::DocumentElement() const {
  for (pugi::xml_node n = FirstChildNode(xml); n; n = NextChildNode(n))
    if (n.type() == pugi::node_element) return n;
  return {};
}

// --- TXMLStorage: attaching ---

void TXMLStorage::SetNode(const pugi::xml_node& node, const Ref<TXmlDocument>& document) {
  document_ = document;
  node_ = node;
  has_child_list_ = false;
  child_list_.clear();
  child_list_name_.clear();
  out_storage_.reset();
  out_storage_text_.clear();
  if (!node_ || !document_) return;
  out_storage_text_ = node_.attribute("_outstorage").value();
  // Only Data-origin documents follow "_outstorage". OpenStorageFile can throw FileError for a
  // damaged file, so SetNode and every call that wraps a node can throw.
  if (!out_storage_text_.empty() && document_->origin == TDocumentOrigin::Data)
    out_storage_ = OpenStorageFile(out_storage_text_);
}

void TXMLStorage::Reset() {
  has_child_list_ = false;
  child_list_.clear();
  child_list_name_.clear();
  document_.reset();
  node_ = pugi::xml_node();
  out_storage_.reset();
  out_storage_text_.clear();
}

pugi::xml_node TXMLStorage::GetNode() {
  return node_;
}

Ref<IHierStorage> TXMLStorage::Wrap(const pugi::xml_node& node) const {
  // A null node gives null; the new wrapper shares document_ and keeps this storage's origin_, not
  // the document's.
  if (!node) return nullptr;
  Ref<TXMLStorage> s(new TXMLStorage(origin_));
  s->SetNode(node, document_);
  return Ref<IHierStorage>(s);
}

// --- Values ---

std::string TXMLStorage::GetName() {
  return node_ ? NodeName(node_) : std::string();
}

int TXMLStorage::GetValueCount() {
  int count = 0;
  for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

std::string TXMLStorage::GetValueName(int index) {
  pugi::xml_attribute a = NthAttribute(node_, index);
  return a ? NameFromDocument(a.name()) : std::string();
}

std::string TXMLStorage::DefaultText(const Variant& default_value) const {
  return default_value.ToString();
}

Variant TXMLStorage::ValueOrOutStorage(const pugi::xml_attribute& attr, const std::string& name,
                                       const std::string& default_text) {
  std::string text = attr ? attr.value() : ProgramTextToDocument(default_text);
  // A value equal to the default, whether written or absent, defers to the out-storage: with
  // default "0" and id="0", the out-storage's ReadValue("id", "0") is returned.
  if (out_storage_ && text == ProgramTextToDocument(default_text))
    return out_storage_->ReadValue(name, Variant(default_text));
  return Variant(text);
}

Variant TXMLStorage::GetValueAt(int index, const Variant& default_value) {
  std::string def = DefaultText(default_value);
  if (!node_) return Variant(def);
  pugi::xml_attribute a = NthAttribute(node_, index);
  // Past the last attribute the default is returned without asking the out-storage, unlike
  // ReadValue.
  if (!a) return Variant(def);
  return ValueOrOutStorage(a, NameFromDocument(a.name()), def);
}

Variant TXMLStorage::ReadValue(const std::string& name, const Variant& default_value) {
  std::string def = DefaultText(default_value);
  if (!node_) return Variant(def);
  return ValueOrOutStorage(node_.attribute(NameToDocument(name).c_str()), name, def);
}

void TXMLStorage::WriteValueAt(int index, const Variant& value) {
  // Only an existing attribute is changed; an index out of range writes nothing.
  pugi::xml_attribute a = NthAttribute(node_, index);
  if (a) a.set_value(ProgramTextToDocument(value.ToString()).c_str());
}

void TXMLStorage::WriteValue(const std::string& name, const Variant& value) {
  if (!node_) return;
  std::string text = ProgramTextToDocument(value.ToString());
  std::string doc_name = NameToDocument(name);
  pugi::xml_attribute a = node_.attribute(doc_name.c_str());
  if (!a) a = node_.append_attribute(doc_name.c_str());
  if (a) a.set_value(text.c_str());
}

void TXMLStorage::RemoveValue(const std::string& name) {
  // Only the local attribute goes, so ReadValue may then return the out-storage's value.
  if (node_) node_.remove_attribute(NameToDocument(name).c_str());
}

// --- Children ---

Ref<IHierStorage> TXMLStorage::AddChild(const std::string& name) {
  if (!node_) return nullptr;
  // A cached list of this exact name would lack the new element, so it is dropped.
  if (has_child_list_ && name == child_list_name_) {
    has_child_list_ = false;
    child_list_.clear();
  }
  pugi::xml_node child = node_.append_child(pugi::node_element);
  if (!child) return nullptr;
  child.set_name(NameToDocument(name).c_str());
  return Wrap(child);
}

const std::vector<pugi::xml_node>* TXMLStorage::ChildList(const std::string& name) {
  // One name is cached at a time. Null means no list: the empty name counts and indexes all child
  // nodes live.
  if (has_child_list_ && name == child_list_name_) return child_list_live_ ? nullptr : &child_list_;
  has_child_list_ = true;
  child_list_name_ = name;
  child_list_.clear();
  child_list_live_ = name.empty();
  if (child_list_live_) return nullptr;
  if (IsValidElementName(name)) {
    std::string doc_name = NameToDocument(name);
    for (pugi::xml_node c = FirstChildNode(node_); c; c = NextChildNode(c))
      if (c.type() == pugi::node_element && doc_name == c.name()) child_list_.push_back(c);
  } else if (name.back() == '*') {
    std::string_view rest(name.data(), name.size() - 1);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    pugi::xml_node from = Select(node_, rest);
    for (pugi::xml_node c = FirstChildNode(from); c; c = NextChildNode(c)) child_list_.push_back(c);
  }
  // The list is kept until SetNode, Reset or AddChild of the same name.
  return &child_list_;
}

int TXMLStorage::GetChildCount(const std::string& name) {
  if (!node_) return 0;
  const std::vector<pugi::xml_node>* list = ChildList(name);
  int count = list ? static_cast<int>(list->size()) : CountChildNodes(node_);
  // The out-storage is asked only when nothing local matches; 3 local items hide all of its items.
  if (count == 0 && out_storage_) return out_storage_->GetChildCount(name);
  return count;
}

Ref<IHierStorage> TXMLStorage::GetChild(const std::string& name, int index) {
  if (!node_) return nullptr;
  const std::vector<pugi::xml_node>* list = ChildList(name);
  pugi::xml_node child;
  if (list) {
    if (index >= 0 && static_cast<size_t>(index) < list->size()) child = (*list)[index];
  } else {
    child = NthChildNode(node_, index);
  }
  if (child) return Wrap(child);
  // The out-storage gets the same index, not one reduced by the local count: with 2 local items,
  // index 2 asks it for its index 2.
  if (out_storage_) return out_storage_->GetChild(name, index);
  return nullptr;
}

Ref<IHierStorage> TXMLStorage::SelectNode(const std::string& expression) {
  if (!node_) return nullptr;
  return Wrap(Select(node_, expression));
}

// --- Texts ---

Variant TXMLStorage::ReadText() {
  if (!node_) return Variant(std::string());
  return Variant(NodeText(node_));
}

void TXMLStorage::WriteText(const Variant& value) {
  if (!node_) return;
  std::string text = ProgramTextToDocument(value.ToString());
  switch (node_.type()) {
    case pugi::node_element: {
      // Own-text children are removed outright and any other child is moved to the detached
      // holder, so wrappers of them keep their node.
      while (pugi::xml_node c = node_.first_child()) {
        if (IsOwnTextNode(c))
          node_.remove_child(c);
        else
          document_->DetachNode(c);
      }
      // An empty text leaves the element without children.
      if (!text.empty()) node_.append_child(pugi::node_pi).set_value(text.c_str());
      break;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      // Text-like nodes take the text as their value; documents and other node types stay
      // unchanged.
      node_.set_value(text.c_str());
      break;
    default:
      break;
  }
}

Variant TXMLStorage::ReadChildText(const std::string& name) {
  // GetChild may fall through to the out-storage, so the text can come from there; a missing child
  // gives an empty Variant.
  Ref<IHierStorage> child = GetChild(name, 0);
  return child ? child->ReadText() : Variant();
}

void TXMLStorage::WriteChildText(const std::string& name, const Variant& value) {
  Ref<IHierStorage> child = GetChild(name, 0);
  // A child found only in the out-storage is written there, inside the document shared through the
  // cache; a local child is added only when none exists anywhere.
  if (!child) child = AddChild(name);
  if (child) child->WriteText(value);
}

bool TXMLStorage::AddCopy(const Ref<IHierStorage>& source) {
  if (!node_) return false;
  // The source must expose IXMLStorageSlave with a node; that node may belong to another document
  // and is copied deeply.
  Ref<IXMLStorageSlave> slave = Query<IXMLStorageSlave>(source);
  if (!slave) return false;
  pugi::xml_node from = slave->GetNode();
  if (!from) return false;
  return bool(node_.append_copy(from));
}

void TXMLStorage::RemoveChild(const Ref<IHierStorage>& child) {
  if (!node_) return;
  Ref<IXMLStorageSlave> slave = Query<IXMLStorageSlave>(child);
  if (!slave) return;
  pugi::xml_node n = slave->GetNode();
  // Only a direct, visible child of this node is moved to the detached holder; anything else is
  // ignored.
  if (n && n.parent() == node_ && !IsHiddenNode(n)) document_->DetachNode(n);
}

// --- Markup and content ---

Variant TXMLStorage::GetXml() {
  if (!node_) return Variant(std::u16string());
  return Variant(DocumentTextToWide(NodeMarkup(node_)));
}

Variant TXMLStorage::ReadContent() {
  if (!node_) return Variant(std::string());
  pugi::xml_node first = FirstChildNode(node_);
  // No children, or a single text child, reads as text; anything else reads as the markup of all
  // children.
  if (!first || (first.type() == pugi::node_pcdata && !NextChildNode(first))) return ReadText();
  return Variant(ChildrenMarkup(node_));
}

void TXMLStorage::WriteContent(const Variant& value) {
  if (!node_) return;
  std::string text = value.ToString();
  // The value is parsed with this document's origin; a result with a root element is appended as a
  // copy beside the existing children, anything else replaces the children with the value as text.
  Ref<IHierStorage> parsed = LoadHierStorageFromText(text, document_->origin);
  TXMLStorage* root = AsStorage(parsed);
  if (root && root->node_)
    AddCopy(parsed);
  else
    WriteText(value);
}

Variant TXMLStorage::ReadChildContent(const std::string& name) {
  Ref<IHierStorage> child = GetChild(name, 0);
  return child ? child->ReadContent() : Variant();
}

void TXMLStorage::WriteChildContent(const std::string& name, const Variant& value) {
  Ref<IHierStorage> child = GetChild(name, 0);
  if (!child) child = AddChild(name);
  if (child) child->WriteContent(value);
}

Ref<IHierStorage> TXMLStorage::FindByPath(const std::string& path, const std::string& alt_root) {
  // An empty path returns this storage itself.
  if (path.empty()) return Ref<IHierStorage>(this);
  pugi::xml_node current = node_;
  std::string_view rest = path;
  while (current && !rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    // A trailing "/" ends the walk after the last named segment, so "a/" finds the same node as
    // "a".
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    pugi::xml_node found;
    if (!alt_root.empty()) {
      // A given alt_root is first selected under the current node and searched before the current
      // node's own children; for path "a/b" and alt_root "defs", each level looks in its "defs"
      // child first.
      if (pugi::xml_node alt = Select(current, alt_root)) found = FindChildByName(alt, segment);
    }
    if (!found) found = FindChildByName(current, segment);
    current = found;
  }
  return Wrap(current);
}

// --- Whole documents ---

bool TXMLStorage::CreateNew(const std::string& root_name) {
  try {
    // Reset comes first, so a failure leaves the storage empty rather than on its old document.
    Reset();
    Ref<TXmlDocument> doc(new TXmlDocument);
    doc->origin = origin_;
    pugi::xml_node root = doc->xml.append_child(pugi::node_element);
    if (!root) return false;
    root.set_name(NameToDocument(root_name).c_str());
    SetNode(root, doc);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TXMLStorage::LoadDocument(const std::string& text, TDocumentOrigin origin) {
  // The old document, node and out-storage are kept so that a parse exception can restore them.
  Ref<TXmlDocument> old_doc = document_;
  pugi::xml_node old_node = node_;
  Ref<IHierStorage> old_out = out_storage_;
  std::string old_out_text = out_storage_text_;
  try {
    Ref<TXmlDocument> doc(new TXmlDocument);
    doc->origin = origin;
    LoadXmlAutoEncoding(doc->xml, text);
    // A text without a root element still returns true, with the new document set and no current
    // node.
    SetNode(doc->DocumentElement(), doc);
    document_ = doc;
    return true;
  } catch (const std::exception&) {
    document_ = old_doc;
    node_ = old_node;
    out_storage_ = old_out;
    out_storage_text_ = old_out_text;
    return false;
  }
}

bool TXMLStorage::LoadFromFile(const std::string& file_name) {
  std::string text;
  if (!TryReadResourceFile(file_name, text)) return false;
  // A Data storage keeps Data origin only for data file names; "%apppath%x.xml" loads as User, so
  // its out-storages are not followed.
  bool data = origin_ == TDocumentOrigin::Data && IsDataFileName(file_name);
  return LoadDocument(text, data ? TDocumentOrigin::Data : TDocumentOrigin::User);
}

bool TXMLStorage::LoadFromText(const std::string& text) {
  return LoadDocument(text, origin_);
}

bool TXMLStorage::LoadObject(const Ref<IInterface>& object) {
  if (Ref<IPersistObject> p = Query<IPersistObject>(object)) p->Load(this);
  return true;
}

bool TXMLStorage::SaveToFile(const std::string& file_name) {
  if (!document_) return true;
  std::string name = ApplyNameRules(file_name);
  // Names that begin with "res:" after the name rules, in any ASCII case, are skipped and reported
  // as success.
  if (name.size() >= 4 && SameAscii(std::string_view(name).substr(0, 4), "res:")) return true;
  std::string text;
  GetXmlText(text);
  WriteFileReplacing(name, text);
  return true;
}

bool TXMLStorage::GetXmlText(std::string& text) {
  if (!document_) return true;
  // Into the room the text already has.
  text.clear();
  AppendDocumentMarkupUtf8(text, document_->xml);
  return true;
}

bool TXMLStorage::SaveObject(const Ref<IInterface>& object) {
  if (Ref<IPersistObject> p = Query<IPersistObject>(object)) p->Save(this);
  return true;
}

// --- Functions ---

Ref<IHierStorage> LoadHierStorageFromText(const std::string& text, TDocumentOrigin origin) {
  // Always returns a storage, whose node is null when the text has no root element; exceptions
  // from parsing are not caught here.
  Ref<TXmlDocument> doc(new TXmlDocument);
  doc->origin = origin;
  LoadXmlAutoEncoding(doc->xml, text);
  Ref<TXMLStorage> storage(new TXMLStorage(origin));
  storage->SetNode(doc->DocumentElement(), doc);
  return Ref<IHierStorage>(storage);
}

Ref<IHierStorage> LoadHierStorageFromFile(const std::string& file_name) {
  std::string text;
  // A file the lookup cannot find or read gives null; otherwise the origin follows IsDataFileName.
  if (!TryReadResourceFile(file_name, text)) return nullptr;
  return LoadHierStorageFromText(
      text, IsDataFileName(file_name) ? TDocumentOrigin::Data : TDocumentOrigin::User);
}

Ref<IHierStorageRoot> CreateHierStorage(const std::string& root_name, TDocumentOrigin origin) {
  Ref<TXMLStorage> storage(new TXMLStorage(origin));
  if (!storage->CreateNew(root_name)) return nullptr;
  return Ref<IHierStorageRoot>(storage);
}

bool FollowsOutStorage(const Ref<IHierStorage>& node) {
  TXMLStorage* s = AsStorage(node);
  return s && s->Document() && s->Document()->origin == TDocumentOrigin::Data;
}

bool IsDataFileName(const std::string& file_name) {
  std::string name = file_name;
  std::replace(name.begin(), name.end(), '\\', '/');
  // Only relative names without "%apppath%" (any ASCII case) and without a ".." segment pass:
  // "data/a.xml" and "a/..b" pass, while "/a.xml", "a/../b" and "" do not.
  if (name.empty() || name[0] == '/') return false;
  if (AsciiLower(name).find("%apppath%") != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    size_t slash = name.find('/', start);
    if (name.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") ==
        0)
      return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

Ref<IHierStorage> OpenStorageFile(const std::string& storage_text) {
  std::string file, key;
  StorageTextItems(storage_text, file, key);
  // Names that are empty or not data file names open nothing and are not cached.
  if (file.empty() || !IsDataFileName(file)) return nullptr;
  const uint32_t hash = HashKey(file);
  {
    std::lock_guard<std::mutex> lock(g_cache_mutex);
    // A cached entry is returned at once, and its stored problem is reported again so that every
    // live watch learns of it.
    if (const TCacheEntry* e = g_cache.FindKey(hash)) {
      ReportProblem(e->problem);
      return e->storage;
    }
  }
  // A cycle, or a chain of 16 files already being opened, gives null and caches nothing: if a's
  // root names b and b's root names a, opening a leaves b's root without out-storage.
  if (g_opening.size() >= kMaxOutStorageDepth ||
      std::find(g_opening.begin(), g_opening.end(), hash) != g_opening.end())
    return nullptr;
  g_opening.push_back(hash);
  struct Pop {
    ~Pop() { g_opening.pop_back(); }
  } pop;
  const std::string shown = "the data file \"" + ApplyNameRules(file) + "\"";
  std::string text;
  std::string problem;
  Ref<IHierStorage> storage;
  // An unreadable file is still deciphered and parsed with empty text, and the read problem is the
  // one kept.
  if (!TryReadResourceFile(file, text)) problem = shown + " " + UnreadFileProblem();
  try {
    if (!key.empty()) text = DecipherFromHex(text, key);
    storage = LoadHierStorageFromText(text, TDocumentOrigin::Data);
  } catch (const std::exception& e) {
    // Deciphering or parse failures become FileError and leave nothing cached, so the next open
    // tries again.
    throw FileError(file, shown + " is damaged (" + e.what() + ")");
  }
  // A readable file that yields no root element records this problem; otherwise the read problem
  // takes precedence.
  if (problem.empty() && !AsStorage(storage)->GetNode())
    problem = shown + " holds no document (it may be damaged or enciphered with another key)";
  ReportProblem(problem);
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  // Another thread may have cached the key meanwhile; its entry wins and this storage is dropped.
  if (const TCacheEntry* e = g_cache.FindKey(hash)) return e->storage;
  g_cache.InsertKey(hash, TCacheEntry{file, storage, problem});
  return storage;
}

TStorageFileWatch::TStorageFileWatch() : outer_(g_watch) {
  // Watches nest: each new one becomes g_watch and its destructor restores the previous one, so
  // watches must end in reverse order of creation.
  g_watch = this;
}

TStorageFileWatch::~TStorageFileWatch() {
  g_watch = outer_;
}

void TStorageFileWatch::Report(const std::string& problem) {
  // Only the first problem is kept, but each one is passed on, so every enclosing watch also sees
  // it.
  if (first_problem_.empty()) first_problem_ = problem;
  if (outer_) outer_->Report(problem);
}

void SaveStorageFile(const Ref<IHierStorage>& storage, const std::string& storage_text) {
  TXMLStorage* s = AsStorage(storage);
  if (!storage) return;
  std::string file, key;
  StorageTextItems(storage_text, file, key);
  if (file.empty()) return;
  // Files outside the data and "res:" names are refused with an Exception before anything is
  // written.
  if (!IsDataFileName(file)) throw Exception("Storage file outside the data: \"" + file + "\"");
  std::string name = ApplyNameRules(file);
  if (name.size() >= 4 && SameAscii(std::string_view(name).substr(0, 4), "res:"))
    throw Exception("Cannot write into the application's resources: \"" + file + "\"");
  std::string text;
  if (s) s->GetXmlText(text);
  if (!key.empty()) text = EncipherToHex(text, key);
  // Missing parent folders are created first; a failure throws with the folder and the system
  // message.
  std::filesystem::path parent = std::filesystem::path(name).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) throw Exception("Cannot create folder \"" + parent.string() + "\": " + ec.message());
  }
  WriteFileReplacing(name, text);
  // The next open of this file reads what was just written.
  std::vector<Ref<IHierStorage>> dropped;
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  // Walking backwards keeps RemoveAt from shifting entries not yet visited; every entry whose file
  // maps to this name, ASCII case aside, is dropped.
  for (int i = g_cache.Count() - 1; i >= 0; --i) {
    if (SameAscii(ApplyNameRules(g_cache.At(i).file), name))
      dropped.push_back(g_cache.RemoveAt(i).storage);
  }
}

void ClearStorageCache() {
  // Later calls of OpenStorageFile load their files afresh.
  THashList<TCacheEntry> old;
  {
    std::lock_guard<std::mutex> lock(g_cache_mutex);
    std::swap(old, g_cache);
  }
  // Released outside the lock: a storage's release may release further storages.
}

}  // namespace zk
