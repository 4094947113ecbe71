#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"

namespace zk {

// One resource file of the game: the file the engine reads its resources from, and whether
// they are loaded when the game starts or during its loading phase. The entry's name is the
// resource group of the file's resources.
class IResourceFile : public virtual INamedObject {
 public:
  static constexpr uint8_t kSynch = 0;
  static constexpr uint8_t kAsynch = 1;

  virtual std::string GetFileName() = 0;
  virtual void SetFileName(const std::string& file_name) = 0;
  // kSynch or kAsynch.
  virtual uint8_t GetLoadMode() = 0;
  virtual void SetLoadMode(uint8_t mode) = 0;
};

class IResourceFileCollection : public virtual ICollection {
 public:
  // A position from 0 or a name; null when absent.
  virtual Ref<IResourceFile> GetResourceFile(const Variant& key) = 0;
  // Appends the entry under its name; nothing for null or a name already present.
  virtual void AddResourceFile(const Ref<IResourceFile>& entry) = 0;
};

// Element "resourcefile": "name", "filename" and "loadmode", exactly "synch" or "asynch"; any
// other text, or none, is "asynch". Both are always written.
class TResourceFile : public TPersistObject, public virtual IResourceFile {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

  std::string GetFileName() override { return file_name_; }
  void SetFileName(const std::string& file_name) override { file_name_ = file_name; }
  uint8_t GetLoadMode() override { return load_mode_; }
  void SetLoadMode(uint8_t mode) override { load_mode_ = mode; }

 private:
  std::string file_name_;
  uint8_t load_mode_ = kAsynch;
};

// Element "resourcefiles" of "resourcefile" items, in file order.
class TResourceFileCollection : public TStaticCreationPersistItemCollection,
                                public virtual IResourceFileCollection {
 public:
  void Init() override;
  Ref<IResourceFile> GetResourceFile(const Variant& key) override;
  void AddResourceFile(const Ref<IResourceFile>& entry) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

}  // namespace zk
