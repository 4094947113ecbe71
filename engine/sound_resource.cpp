/*
 * Implements sound and music resources, which load a sample or a music through their owner, and
 * the groups of each that play a randomly chosen member. holds_data_ records whether this resource
 * holds audio data: LoadData loads only when it is clear, UnloadData frees only when it is set, so
 * repeated calls neither load twice nor free twice. A group answers its getters from the member
 * last chosen by SelectRandom and falls back to fixed defaults when none is chosen.
 * RegisterSoundClasses makes all six kinds creatable by type name.
 */
#include "engine/sound_resource.h"

#include "core/named_object.h"
#include "core/random.h"
#include "engine/sound_catalog.h"

namespace zk {

// ---- TSoundResource ----

void TSoundResource::Init() {
  TResource::Init();
  master_volume_ = 100;
  max_playbacks_ = 0;
}

void TSoundResource::SetOwner(IResourceOwner* owner) {
  // An unset count of 0 becomes 1 before attaching, so a sample is always loaded with at least one
  // playback.
  if (max_playbacks_ == 0) max_playbacks_ = 1;
  TResource::SetOwner(owner);
}

void TSoundResource::LoadData() {
  TResource::LoadData();
  // A second load would leave the first sample behind in the audio library.
  if (!owner_ || holds_data_) return;
  sample_ = owner_->LoadSample(file_name_, max_playbacks_, false);
  holds_data_ = true;
}

void TSoundResource::UnloadData() {
  // The sample is freed only when this resource loaded it; the flag is cleared before the base
  // marks the resource for loading on demand.
  if (owner_ && holds_data_) owner_->FreeSample(sample_);
  holds_data_ = false;
  TResource::UnloadData();
}

void TSoundResource::LoadProperties(IHierStorage* node) {
  TResource::LoadProperties(node);
  // The cast keeps the low 16 bits: "maxplaybacks" 70000 becomes 4464.
  max_playbacks_ = static_cast<uint16_t>(ReadIntegerAttr(node, "maxplaybacks", 0));
  // The cast keeps the low 8 bits: a volume of 300 becomes 44.
  master_volume_ = static_cast<uint8_t>(ReadIntegerAttr(node, "master_volume", 100));
}

void TSoundResource::SaveProperties(IHierStorage* node) {
  TResource::SaveProperties(node);
  WriteIntegerAttr(node, "maxplaybacks", max_playbacks_, max_playbacks_ != 0);
  WriteIntegerAttr(node, "master_volume", master_volume_, master_volume_ != 100);
}

// ---- TMusicResource ----

namespace {
// The format names in the order of the format constants: "mo3" is kMusicFormatModule (0), "ogg" is
// kMusicFormatOgg (1).
constexpr const char* kMusicFormats = "/mo3/ogg";
}

void TMusicResource::Init() {
  TResource::Init();
  format_ = kMusicFormatModule;
}

void TMusicResource::LoadData() {
  TResource::LoadData();
  if (!owner_ || holds_data_) return;
  // An OGG is loaded as a sample: sample_ receives the sample handle and the returned channel is
  // what plays; UnloadData frees it through sample_, and a module through channel_.
  if (format_ == kMusicFormatOgg)
    channel_ = owner_->LoadSampleChannel(file_name_, sample_);
  else
    channel_ = owner_->LoadMusic(file_name_);
  holds_data_ = true;
}

void TMusicResource::UnloadData() {
  if (owner_ && holds_data_) {
    if (format_ == kMusicFormatOgg)
      owner_->FreeSample(sample_);
    else
      owner_->FreeMusic(channel_);
  }
  holds_data_ = false;
  TResource::UnloadData();
}

void TMusicResource::LoadProperties(IHierStorage* node) {
  TResource::LoadProperties(node);
  format_ = static_cast<uint8_t>(ReadEnumAttr(node, "format", kMusicFormats, kMusicFormatModule));
}

void TMusicResource::SaveProperties(IHierStorage* node) {
  TResource::SaveProperties(node);
  WriteEnumAttr(node, "format", kMusicFormats, format_, format_ != kMusicFormatModule);
}

// ---- Groups ----

namespace {

// Member RandomInt(n) of the group as I; null for an empty group or a member of another kind.
template <class I>
Ref<I> PickMember(TResourceCollection* members) {
  const int count = members ? members->GetCount() : 0;
  // For an empty or detached group the result is null, and the getters below return their
  // defaults.
  if (count == 0) return nullptr;
  return Query<I>(members->GetResource(Variant(int32_t(RandomInt(count)))));
}

}  // namespace

uint32_t TSoundGroupResource::GetSample() {
  // No member chosen yet, or the group detached: no sample.
  return current_member_ ? current_member_->GetSample() : 0;
}

uint8_t TSoundGroupResource::GetMasterVolume() {
  // With no member chosen the volume is a full 100 percent.
  return current_member_ ? current_member_->GetMasterVolume() : 100;
}

void TSoundGroupResource::SelectRandom() {
  current_member_ = PickMember<ISoundResource>(members_.get());
}

void TSoundGroupResource::Detach() {
  // The chosen member is dropped first, so the group keeps no member once its list is gone.
  current_member_.reset();
  TGroupResource::Detach();
}

uint32_t TMusicGroupResource::GetChannel() {
  return current_member_ ? current_member_->GetChannel() : 0;
}

uint8_t TMusicGroupResource::GetFormat() {
  // With no member chosen the format reads as OGG and the channel as 0.
  return current_member_ ? current_member_->GetFormat() : kMusicFormatOgg;
}

void TMusicGroupResource::SelectRandom() {
  current_member_ = PickMember<IMusicResource>(members_.get());
}

void TMusicGroupResource::Detach() {
  current_member_.reset();
  TGroupResource::Detach();
}

// ---- Registration ----

void RegisterSoundClasses() {
  // The type names that a "type" text in data selects these classes by.
  RegisterObjectClass<TSoundResource>("SoundResource");
  RegisterObjectClass<TMusicResource>("MusicResource");
  RegisterObjectClass<TSoundGroupResource>("SoundGroupResource");
  RegisterObjectClass<TMusicGroupResource>("MusicGroupResource");
  RegisterObjectClass<TMusic>("Music");
  RegisterObjectClass<TSound>("Sound");
}

void TSoundResource::CopyTo(TNamedObject& target) const {
  TResource::CopyTo(target);
  auto* t = dynamic_cast<TSoundResource*>(&target);
  if (!t) return;
  t->sample_ = sample_;
  t->master_volume_ = master_volume_;
  t->max_playbacks_ = max_playbacks_;
  t->holds_data_ = holds_data_;
}

void TMusicResource::CopyTo(TNamedObject& target) const {
  TResource::CopyTo(target);
  auto* t = dynamic_cast<TMusicResource*>(&target);
  if (!t) return;
  t->channel_ = channel_;
  t->sample_ = sample_;
  t->format_ = format_;
  t->holds_data_ = holds_data_;
}

}  // namespace zk
