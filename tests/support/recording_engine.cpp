/*
 * Implements the fake engine's recorded calls. Each call appends a text line through Record, which
 * writes to a shared log when the test set one, so calls from several fakes interleave in one
 * order. Answers come from fields the test fills: option storage, file texts, resource tables and
 * fixed channel numbers. LoadTextFile deciphers with the key, and LoadResources can be made to
 * throw for one named group.
 */
#include "support/recording_engine.h"

#include "core/cipher.h"
#include "core/exception.h"
#include "core/hier_storage.h"
#include "engine/sound_intf.h"

namespace zk::test {

void TRecordingEngine::Record(const std::string& line) {
  (log ? *log : calls).push_back(line);
}

bool TRecordingEngine::SaveTextToUserFile(const std::string&, const std::string& file_name) {
  Record("SaveTextToUserFile " + file_name);
  return saves_succeed;
}

void TRecordingEngine::SetOption(const std::string& name, const Variant& value) {
  Record("SetOption " + name + "=" + value.ToString());
  // Stored in options, so a later GetOption returns it.
  options->SetValue(name, value);
}

Variant TRecordingEngine::GetOption(const std::string& name) {
  // An unknown name gives an empty Variant.
  return options->GetValue(name, Variant());
}

bool TRecordingEngine::ApplyDisplayOptions() {
  Record("ApplyDisplayOptions");
  return display_applies;
}

std::string TRecordingEngine::LoadTextFile(const std::string& file_name, const std::string& key) {
  // For example, ("a.txt", "k") records "LoadTextFile a.txt key=k"; an empty key adds nothing.
  Record("LoadTextFile " + file_name + (key.empty() ? "" : " key=" + key));
  auto it = files.find(file_name);
  if (it == files.end()) return {};
  // With a key, the stored text is taken as hex cipher text and deciphered.
  return key.empty() ? it->second : DecipherFromHex(it->second, key);
}

void TRecordingEngine::LoadResources(IHierStorage* storage, const std::string& group, bool pump) {
  Record("LoadResources " + group + (pump ? " pump" : "") + " " +
         (storage ? storage->GetName() : std::string("null")));
  // An empty broken_group never throws; the call is recorded before the throw.
  if (!broken_group.empty() && group == broken_group) {
    throw Exception("a resource of the group cannot be made");
  }
}

void TRecordingEngine::LoadResourceFile(const std::string& file_name, const std::string& group,
                                        bool pump) {
  Record("LoadResourceFile " + file_name + " " + group + (pump ? " pump" : ""));
  // The callback runs after the record, so it sees the line already logged.
  if (on_load_resource_file) on_load_resource_file(file_name);
}

void TRecordingEngine::UnloadResources(const std::string& group) {
  Record("UnloadResources " + group);
}

Ref<IResource> TRecordingEngine::FindResource(const std::string& name) {
  auto it = resources.find(name);
  if (it != resources.end()) return it->second;
  // The resources map is searched first and wins over resource_list.
  return resource_list ? resource_list->GetResource(Variant(name)) : nullptr;
}

void TRecordingEngine::HideSystemCursor() {
  Record("HideSystemCursor");
}

uint32_t TRecordingEngine::PlayMusic(IMusic* music) {
  // music is dereferenced, so it must not be null.
  Record("PlayMusic " + music->GetName());
  return 7;
}

void TRecordingEngine::StopMusic(IMusic* music) {
  Record("StopMusic " + music->GetName());
}

uint32_t TRecordingEngine::PlaySound(ISound* sound) {
  Record("PlaySound " + sound->GetName());
  sounds.push_back(sound->GetName());
  // Pan and volume are written with std::to_string.
  sound_calls.push_back("play " + sound->GetName() + " " + std::to_string(sound->GetPan()) + " " +
                        std::to_string(sound->GetVolume()));
  return 42;
}

void TRecordingEngine::StopSound(ISound* sound) {
  Record("StopSound " + sound->GetName());
  sound_calls.push_back("stop " + sound->GetName());
}

}  // namespace zk::test
