#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "core/object.h"
#include "core/variant.h"

namespace zk {

class TXmlDocument;

// Hierarchical storage: every data file is read into and written from a tree of nodes. A node
// is one XML element (or, inside child lists that select every kind, a text, CDATA, comment or
// processing-instruction node).
//
// Texts at this interface:
// - element and attribute names and selection expressions pass one character per byte
//   (ISO 8859-1; a character above 255 reads as "?");
// - values, texts and contents are UTF-8, in and out;
// - a value given to the storage is first turned into text by Variant::ToString, so a Boolean
//   is stored as "True"/"False"; every value read back is a text Variant.
//
// An operation on a storage that is not attached to a node does nothing and answers null, 0,
// the empty text or the default.
class IHierStorage : public virtual IInterface {
 public:
  // The node's name: the element's tag, "#text", "#cdata-section", "#comment", a processing
  // instruction's target, "#document"; "" when not attached.
  virtual std::string GetName() = 0;
  // Number of attributes.
  virtual int GetValueCount() = 0;
  // Name of the attribute at Index (from 0); "" when out of range.
  virtual std::string GetValueName(int index) = 0;
  // Text of the attribute at Index. When that text equals Default's text, the out-storage is
  // asked for the value under the attribute's name.
  virtual Variant GetValueAt(int index, const Variant& default_value) = 0;
  // Text of the named attribute. When the node lacks it, or its text equals Default's text, the
  // out-storage is asked; without out-storage, Default's text. Always a text Variant.
  virtual Variant ReadValue(const std::string& name, const Variant& default_value) = 0;
  // Sets the attribute at Index to Value's text; nothing when out of range.
  virtual void WriteValueAt(int index, const Variant& value) = 0;
  // Sets the attribute to Value's text, appending it when missing (attributes keep the order
  // of their first writing).
  virtual void WriteValue(const std::string& name, const Variant& value) = 0;
  virtual void RemoveValue(const std::string& name) = 0;

  // Appends a new empty element and answers its storage.
  virtual Ref<IHierStorage> AddChild(const std::string& name) = 0;
  // Number of the children that Name selects: "" every child node of every kind; a valid
  // element name the direct child elements of exactly that name; a name ending in "*" every
  // child node of the node that the rest selects (see SelectNode); anything else nothing.
  // When that is 0: the out-storage's count. The list built for a name is kept (a snapshot)
  // until another name is asked or AddChild adds a child of that name.
  virtual int GetChildCount(const std::string& name) = 0;
  // The child at Index among those Name selects; when there is none, the out-storage's child
  // for the same name and index; else null.
  virtual Ref<IHierStorage> GetChild(const std::string& name, int index) = 0;
  // The node that Expression selects relative to this one, or null. Segments separated by
  // "/": ".." the parent; a name the first child element of that name; "name[attr=value]" or
  // "name[@attr=value]" the first child element of that name whose attribute has that value
  // (value optionally in quotes). An empty expression selects this node.
  virtual Ref<IHierStorage> SelectNode(const std::string& expression) = 0;

  // The node's text: an element without child nodes its own text; an element with child
  // nodes the non-empty texts of its child elements, texts and CDATA sections joined by single
  // spaces; a text, CDATA, comment or processing instruction its content.
  virtual Variant ReadText() = 0;
  // Value's text becomes the node's text; an element loses every child node first.
  virtual void WriteText(const Variant& value) = 0;
  // ReadText of GetChild(Name, 0); Empty when there is none.
  virtual Variant ReadChildText(const std::string& name) = 0;
  // WriteText on GetChild(Name, 0), added with AddChild when there is none.
  virtual void WriteChildText(const std::string& name, const Variant& value) = 0;

  // Appends a deep copy of Source's node; false (and nothing changes) when Source is null, is
  // not an XML storage or is not attached.
  virtual bool AddCopy(const Ref<IHierStorage>& source) = 0;
  // Removes Child's node from this node's children. A storage that still holds the removed
  // node keeps working on it, detached.
  virtual void RemoveChild(const Ref<IHierStorage>& child) = 0;

  // The node's markup, as wide text (a WString Variant).
  virtual Variant GetXml() = 0;
  // An element holding nothing or one text node: ReadText. Otherwise the markup of its child
  // nodes, concatenated (UTF-8).
  virtual Variant ReadContent() = 0;
  // Value's text is parsed as a document: its document element is appended as a copy; a text
  // without an element becomes the node's text. Throws Exception when the text does not parse.
  virtual void WriteContent(const Variant& value) = 0;
  virtual Variant ReadChildContent(const std::string& name) = 0;
  virtual void WriteChildContent(const std::string& name, const Variant& value) = 0;

  // Walks "/"-separated segments: each selects the first child node whose name or "name"
  // attribute equals the segment without regard to ASCII case. When AltRoot is not empty, the
  // children of the node it selects (relative to the current node) are searched first. An
  // empty path answers this storage.
  virtual Ref<IHierStorage> FindByPath(const std::string& path, const std::string& alt_root) = 0;
};

// The storage's own link between wrappers of one document.
class IXMLStorageSlave : public virtual IHierStorage {
 public:
  // Attaches to Node of Document: reads the node's "_outstorage" value and opens the
  // out-storage from it, and drops the kept child list.
  virtual void SetNode(const pugi::xml_node& node, const Ref<TXmlDocument>& document) = 0;
  // Detaches from everything.
  virtual void Reset() = 0;
  // The wrapped node (a null node when not attached).
  virtual pugi::xml_node GetNode() = 0;
};

// A whole document.
class IHierStorageRoot : public virtual IInterface {
 public:
  // A new document holding one empty element of that name, without declaration.
  virtual bool CreateNew(const std::string& root_name) = 0;
  // Reads the file through the file lookup and the encoding rule; false, with the previous
  // document kept, when it is not found or does not parse.
  virtual bool LoadFromFile(const std::string& file_name) = 0;
  // False, with the previous document kept, when the text does not parse.
  virtual bool LoadFromText(const std::string& text) = 0;
  // Object->Load(this) through IPersistObject; true (also for a null object).
  virtual bool LoadObject(const Ref<IInterface>& object) = 0;
  // Writes the document's UTF-8 markup to the named file (backslashes become "/", "%apppath%"
  // is replaced, no folders are created). The file is replaced only once the new content is
  // completely written; a failure throws Exception and leaves the old file as it was. A name
  // beginning with "res:" writes nothing. True, also when there is no document.
  virtual bool SaveToFile(const std::string& file_name) = 0;
  // The document's UTF-8 markup; Text is left alone when there is no document.
  virtual bool GetXmlText(std::string& text) = 0;
  // Object->Save(this) through IPersistObject; true.
  virtual bool SaveObject(const Ref<IInterface>& object) = 0;
};

// Where a document came from. Only data documents follow "_outstorage"; a player's file or
// the options file must be loaded and created as User documents, so that its content cannot
// make the program read or write other files.
enum class TDocumentOrigin { Data, User };

// A document shared by the storages of its nodes; it lives while any of them holds it.
class TXmlDocument : public TAbstractObject {
 public:
  pugi::xml_document xml;
  TDocumentOrigin origin = TDocumentOrigin::Data;

  // Takes Node out of the tree without destroying it, so that storages and kept child lists
  // that hold it stay valid; it is destroyed with the document.
  void DetachNode(const pugi::xml_node& node);
  // The first top-level element (a null node when there is none).
  pugi::xml_node DocumentElement() const;

 private:
  pugi::xml_node detached_;
};

// The storage: one wrapper per node handed out; wrappers of the same node share it.
class TXMLStorage : public TAbstractObject, public IXMLStorageSlave, public IHierStorageRoot {
 public:
  TXMLStorage() = default;
  explicit TXMLStorage(TDocumentOrigin origin) : origin_(origin) {}

  // IHierStorage
  std::string GetName() override;
  int GetValueCount() override;
  std::string GetValueName(int index) override;
  Variant GetValueAt(int index, const Variant& default_value) override;
  Variant ReadValue(const std::string& name, const Variant& default_value) override;
  void WriteValueAt(int index, const Variant& value) override;
  void WriteValue(const std::string& name, const Variant& value) override;
  void RemoveValue(const std::string& name) override;
  Ref<IHierStorage> AddChild(const std::string& name) override;
  int GetChildCount(const std::string& name) override;
  Ref<IHierStorage> GetChild(const std::string& name, int index) override;
  Ref<IHierStorage> SelectNode(const std::string& expression) override;
  Variant ReadText() override;
  void WriteText(const Variant& value) override;
  Variant ReadChildText(const std::string& name) override;
  void WriteChildText(const std::string& name, const Variant& value) override;
  bool AddCopy(const Ref<IHierStorage>& source) override;
  void RemoveChild(const Ref<IHierStorage>& child) override;
  Variant GetXml() override;
  Variant ReadContent() override;
  void WriteContent(const Variant& value) override;
  Variant ReadChildContent(const std::string& name) override;
  void WriteChildContent(const std::string& name, const Variant& value) override;
  Ref<IHierStorage> FindByPath(const std::string& path, const std::string& alt_root) override;

  // IXMLStorageSlave
  void SetNode(const pugi::xml_node& node, const Ref<TXmlDocument>& document) override;
  void Reset() override;
  pugi::xml_node GetNode() override;

  // IHierStorageRoot
  bool CreateNew(const std::string& root_name) override;
  bool LoadFromFile(const std::string& file_name) override;
  bool LoadFromText(const std::string& text) override;
  bool LoadObject(const Ref<IInterface>& object) override;
  bool SaveToFile(const std::string& file_name) override;
  bool GetXmlText(std::string& text) override;
  bool SaveObject(const Ref<IInterface>& object) override;

  const Ref<TXmlDocument>& Document() const noexcept { return document_; }
  // The out-storage text read when the node was attached, and the storage opened from it.
  const std::string& OutStorageText() const noexcept { return out_storage_text_; }
  const Ref<IHierStorage>& OutStorage() const noexcept { return out_storage_; }

 private:
  Ref<IHierStorage> Wrap(const pugi::xml_node& node) const;
  // Builds (or keeps) the child list for Name; null when the list is the live child list.
  const std::vector<pugi::xml_node>* ChildList(const std::string& name);
  bool LoadDocument(const std::string& text, TDocumentOrigin origin);
  std::string DefaultText(const Variant& default_value) const;
  Variant ValueOrOutStorage(const pugi::xml_attribute& attr, const std::string& name,
                            const std::string& default_text);

  TDocumentOrigin origin_ = TDocumentOrigin::Data;
  Ref<TXmlDocument> document_;
  pugi::xml_node node_;
  bool has_child_list_ = false;
  bool child_list_live_ = false;
  std::string child_list_name_;
  std::vector<pugi::xml_node> child_list_;
  std::string out_storage_text_;
  Ref<IHierStorage> out_storage_;
};

// Parses Text (encoding rule of the storage text) and answers the storage of its document
// element; the storage is not attached when the text holds no element (an empty text gives
// an empty document). Throws Exception when the text does not parse.
Ref<IHierStorage> LoadHierStorageFromText(const std::string& text,
                                          TDocumentOrigin origin = TDocumentOrigin::Data);
// The same for a file found by the file lookup; null when the file is not found. A name that
// is absolute, holds a ".." segment or "%apppath%" gives a User document.
Ref<IHierStorage> LoadHierStorageFromFile(const std::string& file_name);
// A new document with one element of that name; null when it cannot be made.
Ref<IHierStorageRoot> CreateHierStorage(const std::string& root_name,
                                        TDocumentOrigin origin = TDocumentOrigin::Data);
// True when Node belongs to a data document (one whose nodes follow "_outstorage"). Objects
// save into an "_outstorage" file only when their node answers true here.
bool FollowsOutStorage(const Ref<IHierStorage>& node);

// Storage texts: a parameter text with the items "file" (the file name; "\" ends an item, so
// a name with folders uses "/" or stands in braces) and "cryptkey" (when not empty the file
// is enciphered hexadecimal text under that key).
//
// The storage of the file a storage text names, from the process-wide cache when it was opened
// before under the same "file" text (letter case aside; the key given now is then ignored).
// A missing file gives a storage that is not attached (and is cached), and so does a file whose
// text holds no element; either is reported to the TStorageFileWatch that lives. Null when
// "file" is empty, or when it names a file outside the data (absolute, a ".." segment,
// "%apppath%"). Throws FileError, naming the file, when the file does not parse or decipher
// (nothing is cached then).
Ref<IHierStorage> OpenStorageFile(const std::string& storage_text);

// While it lives, collects the storage files opened (or found in the cache) that gave no
// document: missing, unreadable, or holding no element. Watches nest; an inner one also
// reports to the outer one. Main thread only.
class TStorageFileWatch {
 public:
  TStorageFileWatch();
  ~TStorageFileWatch();
  TStorageFileWatch(const TStorageFileWatch&) = delete;
  TStorageFileWatch& operator=(const TStorageFileWatch&) = delete;

  // The first file reported, as a message that names it and says what is wrong; empty when
  // every file opened gave a document.
  const std::string& FirstProblem() const noexcept { return first_problem_; }
  void Report(const std::string& problem);

 private:
  TStorageFileWatch* outer_;
  std::string first_problem_;
};
// Writes the whole document of Storage to the file the storage text names, enciphered when it
// has a key, creating missing folders. The old file is replaced only once the new content is
// completely written; the cache forgets the file, so the next OpenStorageFile reads it anew.
// Nothing happens when Storage is null or "file" is empty. Throws Exception when the file
// cannot be written or the name points outside the data.
void SaveStorageFile(const Ref<IHierStorage>& storage, const std::string& storage_text);
// Empties the storage cache.
void ClearStorageCache();

// Whether a file name stays inside the data: not empty, not absolute, no ".." segment, no
// "%apppath%" (backslashes count as "/").
bool IsDataFileName(const std::string& file_name);

}  // namespace zk
