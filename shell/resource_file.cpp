/*
 * Stores one resource file entry, with its file name and its load mode, and the list of such
 * entries that data loads from a "resourcefiles" element. The list makes every item as a
 * TResourceFile and adds it under its name.
 */
#include "shell/resource_file.h"

namespace zk {

namespace {
// The mode names are separated by "/", and their positions match kSynch (0) and kAsynch (1).
const char* const kLoadModes = "/synch/asynch";
}  // namespace

void TResourceFile::Init() {
  TPersistObject::Init();
  element_tag_ = "resourcefile";
  load_mode_ = kAsynch;
}

void TResourceFile::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  file_name_ = ReadStringAttr(node, "filename");
  load_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "loadmode", kLoadModes, kAsynch));
}

void TResourceFile::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteStringAttr(node, "filename", file_name_);
  // Any stored value other than kSynch, such as 7 set through SetLoadMode, is written as "asynch".
  WriteEnumAttr(node, "loadmode", kLoadModes, load_mode_ == kSynch ? kSynch : kAsynch);
}

void TResourceFile::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  if (auto* other = dynamic_cast<TResourceFile*>(&target)) {
    other->file_name_ = file_name_;
    other->load_mode_ = load_mode_;
  }
}

void TResourceFileCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "resourcefiles";
  item_tag_ = "resourcefile";
  // Every "resourcefile" element becomes a TResourceFile, whatever "type" it carries.
  item_class_ = ClassOf<TResourceFile>();
}

Ref<IResourceFile> TResourceFileCollection::GetResourceFile(const Variant& key) {
  return Query<IResourceFile>(Items().GetItem(key));
}

void TResourceFileCollection::AddResourceFile(const Ref<IResourceFile>& entry) {
  if (entry) AddNamedItem(entry);
}

void TResourceFileCollection::AddItem(const Ref<IInterface>& item) {
  AddResourceFile(Query<IResourceFile>(item));
}

}  // namespace zk
