/*
 * Implements the music and sound catalog entries and the two catalogs that hold them. An entry
 * keeps the name of the resource to play and, for a sound, its volume, pan and music muting; these
 * are reachable by property name and are stored as attributes of the entry's element. Each catalog
 * creates every element of its item tag as its one fixed entry class and adds items through the
 * typed Add, which ignores anything of another kind.
 */
#include "engine/sound_catalog.h"

#include <exception>

namespace zk {

// ---- TMusic ----

void TMusic::Init() {
  TPropertyObject::Init();
  element_tag_ = "music";
}

Variant TMusic::GetProperty(const std::string& name) {
  if (name == "resourcename") return Variant(resource_name_);
  return TPropertyObject::GetProperty(name);
}

void TMusic::SetProperty(const std::string& name, const Variant& value) {
  if (name == "resourcename") {
    resource_name_ = value.ToString();
    return;
  }
  TPropertyObject::SetProperty(name, value);
}

void TMusic::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  resource_name_ = ReadStringAttr(node, "resourcename", "");
}

void TMusic::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  WriteStringAttr(node, "resourcename", resource_name_);
}

void TMusic::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  if (auto* t = dynamic_cast<TMusic*>(&target)) t->resource_name_ = resource_name_;
}

// ---- TSound ----

void TSound::Init() {
  TPropertyObject::Init();
  element_tag_ = "sound";
  // These defaults match the ones LoadProperties reads and the ones SaveProperties leaves out, so
  // an entry that sets nothing writes only "resourcename".
  volume_ = -1;
  pan_ = -101;
  mute_music_ = false;
}

Variant TSound::GetProperty(const std::string& name) {
  if (name == "resourcename") return Variant(resource_name_);
  if (name == "volume") return Variant(volume_);
  if (name == "pan") return Variant(pan_);
  if (name == "mutemusic") return Variant(mute_music_);
  return TPropertyObject::GetProperty(name);
}

void TSound::SetProperty(const std::string& name, const Variant& value) {
  // Only these three names are caught here; "resourcename" and every other name fall through to
  // the inherited handling below.
  try {
    if (name == "volume") {
      volume_ = value.ToInt();
      return;
    }
    if (name == "pan") {
      pan_ = value.ToInt();
      return;
    }
    if (name == "mutemusic") {
      mute_music_ = value.ToBool();
      return;
    }
  } catch (const std::exception&) {
    // A value that fails to convert leaves the field as it was and is not passed on to the
    // inherited handling.
    return;
  }
  TPropertyObject::SetProperty(name, value);
}

void TSound::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  resource_name_ = ReadStringAttr(node, "resourcename", "");
  volume_ = ReadIntegerAttr(node, "volume", -1);
  pan_ = ReadIntegerAttr(node, "pan", -101);
  mute_music_ = ReadBoolAttr(node, "mutemusic", false);
}

void TSound::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  WriteStringAttr(node, "resourcename", resource_name_);
  // The last argument decides whether the attribute is written: a volume of -1 or a pan of -101 is
  // left out.
  WriteIntegerAttr(node, "volume", volume_, volume_ != -1);
  WriteIntegerAttr(node, "pan", pan_, pan_ != -101);
  WriteBoolAttr(node, "mutemusic", true, mute_music_);
}

void TSound::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  if (auto* t = dynamic_cast<TSound*>(&target)) {
    t->resource_name_ = resource_name_;
    t->volume_ = volume_;
    t->pan_ = pan_;
    t->mute_music_ = mute_music_;
  }
}

// ---- Catalogs ----

void TMusicCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "musics";
  item_tag_ = "music";
  // Static creation: every "music" element becomes a TMusic, whatever it contains.
  item_class_ = ClassOf<TMusic>();
}

Ref<IMusic> TMusicCollection::GetMusic(const Variant& key) {
  return Query<IMusic>(Items().GetItem(key));
}

void TMusicCollection::AddMusic(const Ref<IMusic>& music) {
  // A null entry, such as one that is not an IMusic, is not added.
  if (music) AddNamedItem(music);
}

void TMusicCollection::AddItem(const Ref<IInterface>& item) {
  AddMusic(Query<IMusic>(item));
}

void TSoundCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "sounds";
  item_tag_ = "sound";
  // Every "sound" element becomes a TSound.
  item_class_ = ClassOf<TSound>();
}

Ref<ISound> TSoundCollection::GetSound(const Variant& key) {
  return Query<ISound>(Items().GetItem(key));
}

void TSoundCollection::AddSound(const Ref<ISound>& sound) {
  if (sound) AddNamedItem(sound);
}

void TSoundCollection::AddItem(const Ref<IInterface>& item) {
  // Items of another kind arrive here as null and AddSound skips them.
  AddSound(Query<ISound>(item));
}

}  // namespace zk
