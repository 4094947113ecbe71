#pragma once

#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "shell/player/player_files.h"
#include "shell/player/player_intf.h"

namespace zk {

// One profile, stored as
//   <userprofile name="..."><params><param name=".." value=".."/>...</params>
//   <datastorage>text</datastorage></userprofile>
// ("name" only when not empty, "datastorage" only when its text is not empty). Not registered
// by a type name, so no "type" is written.
class TUserProfile : public TPersistObject, public virtual IUserProfile {
 public:
  void Init() override;
  // Player files never follow "_outstorage" or "template": only the properties are read.
  void Load(IHierStorage* node) override;
  // Name; the values of the first "params" child (a value present is replaced, others are
  // added; every value is read as text); the first "datastorage" child's content, when there
  // is one: its text, or its inner markup as text when it holds elements (nothing of what was
  // stored is lost; saving writes it back as text).
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<IParamCollection> GetParams() override;
  std::string GetDataStorage() const override { return data_storage_; }
  void SetDataStorage(const std::string& text) override { data_storage_ = text; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TParamCollection> params_;
  std::string data_storage_;
};

// The profiles and the current one. The users file is
//   <userprofiles current_user_profile_name="..."><userprofile .../>...</userprofiles>
// with "current_user_profile_name" only while a profile is current.
class TUserProfileCollection : public TPersistItemCollection,
                               public virtual IUserProfileCollection {
 public:
  void Init() override;

  // The profile is removed; the current profile stays current unless it was the one removed.
  // A name that is not present throws "Hash not found.".
  void Delete(const Variant& key) override;
  // Each "userprofile" element loads into the profile of its name (made when missing), so a
  // name already known merges into that profile; then the root's "current_user_profile_name"
  // becomes current.
  void LoadItems(IHierStorage* node) override;
  void SaveItems(IHierStorage* node) override;
  // GetOrCreateProfile of the element's "name".
  Ref<IInterface> CreateItem(IHierStorage* node) override;
  // The profile is already in the list (CreateItem put it there).
  void AddItem(const Ref<IInterface>& item) override;
  // Drops the profiles and the current one.
  void ReleaseReferences() override;

  Ref<IUserProfile> GetProfile(const Variant& key) override;
  Ref<IUserProfile> GetCurrentProfile() override { return current_; }
  void SetCurrentProfile(const std::string& name) override;
  Ref<IUserProfile> GetOrCreateProfile(const std::string& name) override;
  void LoadUserProfiles(IEngine* engine) override;
  bool SaveUserProfiles(IEngine* engine) override;

  // How the last load went, and what was kept of a damaged file.
  TPlayerFileStatus LastLoadStatus() const { return load_status_; }
  const TPlayerFileState& FileState() const { return file_state_; }

 private:
  Ref<IUserProfile> current_;
  TPlayerFileStatus load_status_ = TPlayerFileStatus::Missing;
  TPlayerFileState file_state_;
};

}  // namespace zk
