/*
 * Keeps the player's profiles and the collection that owns them. Each profile holds a parameter
 * list and one free text. The collection knows the current profile and reads and writes all
 * profiles as the users player file. LoadUserProfiles hands the file's root to LoadItems, and
 * CreateItem gives each element its profile through GetOrCreateProfile. That call already adds a
 * new profile to items_, so AddItem stays empty. The current profile is found again by name after
 * a load and after Delete.
 */
#include "shell/player/user_profiles.h"

#include "shell/shell_settings.h"

namespace zk {

// --- TUserProfile ---

void TUserProfile::Init() {
  TPersistObject::Init();
  element_tag_ = "userprofile";
  // Made here, before any load, so the other methods use params_ without a null check.
  params_ = Create<TParamCollection>();
}

void TUserProfile::Load(IHierStorage* node) {
  LoadProperties(node);
}

void TUserProfile::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  // The base part is still read for a null node; the params and the data storage then stay as they
  // were.
  if (!node) return;
  if (Ref<IHierStorage> params = node->GetChild("params", 0)) params_->LoadItems(params.get());
  // The whole content: a value holding markup keeps it (as text from the next save on).
  if (node->GetChildCount("datastorage") > 0)
    data_storage_ = node->ReadChildContent("datastorage").ToString();
}

void TUserProfile::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  if (Ref<IHierStorage> params = node->AddChild("params")) params_->SaveItems(params.get());
  // Empty text writes no element, and a later load of a node without one leaves data_storage_
  // unchanged.
  if (!data_storage_.empty()) node->WriteChildText("datastorage", Variant(data_storage_));
}

Ref<IParamCollection> TUserProfile::GetParams() {
  return Ref<IParamCollection>(params_.get());
}

// --- TUserProfileCollection ---

void TUserProfileCollection::Init() {
  TPersistItemCollection::Init();
  element_tag_ = "userprofiles";
  item_tag_ = "userprofile";
}

void TUserProfileCollection::Delete(const Variant& key) {
  TPersistItemCollection::Delete(key);
  // Looks the current profile up again by its name; when it was the one deleted, the lookup finds
  // nothing and current_ becomes null.
  if (current_) current_ = GetProfile(Variant(current_->GetName()));
}

void TUserProfileCollection::LoadItems(IHierStorage* node) {
  TPersistItemCollection::LoadItems(node);
  // This runs after the base load so the stored name is looked up among the profiles just loaded;
  // an empty name clears the current profile.
  SetCurrentProfile(ReadStringAttr(node, "current_user_profile_name"));
}

void TUserProfileCollection::SaveItems(IHierStorage* node) {
  TPersistItemCollection::SaveItems(node);
  if (current_) WriteStringAttr(node, "current_user_profile_name", current_->GetName());
}

Ref<IInterface> TUserProfileCollection::CreateItem(IHierStorage* node) {
  // The returned profile is already in items_; the base loader then fills it from the node.
  return Ref<IInterface>(GetOrCreateProfile(ReadStringAttr(node, "name")).get());
}

void TUserProfileCollection::AddItem(const Ref<IInterface>&) {}

void TUserProfileCollection::ReleaseReferences() {
  current_.reset();
  TPersistItemCollection::ReleaseReferences();
}

Ref<IUserProfile> TUserProfileCollection::GetProfile(const Variant& key) {
  return Query<IUserProfile>(items_.GetItem(key));
}

void TUserProfileCollection::SetCurrentProfile(const std::string& name) {
  current_ = name.empty() ? nullptr : GetProfile(Variant(name));
}

Ref<IUserProfile> TUserProfileCollection::GetOrCreateProfile(const std::string& name) {
  // A known name returns its profile, so loading a duplicate name merges into it instead of adding
  // a second entry.
  if (Ref<IUserProfile> profile = GetProfile(Variant(name))) return profile;
  Ref<TUserProfile> profile = Create<TUserProfile>();
  profile->SetName(name);
  items_.Add(Ref<IInterface>(profile.get()), false, name);
  return Ref<IUserProfile>(profile.get());
}

void TUserProfileCollection::LoadUserProfiles(IEngine* engine) {
  TPlayerFileSource source;
  source.file_name = gUsersFileName;
  source.key = gUsersCryptKey;
  source.root_name = "userprofiles";
  // The lambda gets the file's root element. The result is kept for LastLoadStatus, and the same
  // file_state_ is later passed to SavePlayerFile.
  load_status_ =
      LoadPlayerFile(engine, source, file_state_, [this](IHierStorage* root) { LoadItems(root); });
}

bool TUserProfileCollection::SaveUserProfiles(IEngine* engine) {
  // The static_cast picks the IUserProfileCollection path for the conversion to IInterface.
  return SavePlayerFile(engine, gUsersFileName, gUsersCryptKey, "userprofiles",
                        Ref<IInterface>(static_cast<IUserProfileCollection*>(this)), file_state_);
}

void TUserProfile::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TUserProfile*>(&target);
  if (!t) return;
  CopyCollection(params_, t->params_);
  t->data_storage_ = data_storage_;
}

}  // namespace zk
