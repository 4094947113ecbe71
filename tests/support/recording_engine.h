#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/params.h"
#include "engine/engine_intf.h"
#include "engine/resource.h"
#include "engine/surface.h"

namespace zk::test {

// An engine for tests of what runs on it: it makes plain surfaces, answers from tables the test
// fills and records what it is asked. Nothing reaches a window, a device or the disk.
class TRecordingEngine : public TAbstractObject, public virtual IEngine {
 public:
  std::string GetApplicationPath() override { return app_path; }
  std::string GetUserDataPath() override { return user_path; }
  // Records "SaveTextToUserFile <file>"; answers saves_succeed.
  bool SaveTextToUserFile(const std::string& text, const std::string& file_name) override;
  bool SaveTextToApplicationFile(const std::string&, const std::string&) override { return false; }
  // Records "SetOption <name>=<value>" and stores the value.
  void SetOption(const std::string& name, const Variant& value) override;
  Variant GetOption(const std::string& name) override;
  // Records "ApplyDisplayOptions"; answers display_applies.
  bool ApplyDisplayOptions() override;
  // Records "LoadTextFile <file>[ key=<key>]"; the text of files, deciphered with a key.
  std::string LoadTextFile(const std::string& file_name, const std::string& key) override;
  // Records "LoadResources <group>[ pump] <element name>"; throws for the group broken_group.
  void LoadResources(IHierStorage* storage, const std::string& group, bool pump) override;
  // Records "LoadResourceFile <file> <group>[ pump]", then calls on_load_resource_file.
  void LoadResourceFile(const std::string& file_name, const std::string& group, bool pump) override;
  // Records "UnloadResources <group>".
  void UnloadResources(const std::string& group) override;
  // From resources by name, else from resource_list when one is set.
  Ref<IResource> FindResource(const std::string& name) override;
  void DeleteResource(const std::string&) override {}
  TPoint GetMousePos() override { return mouse; }
  bool IsMouseOverContent() override { return mouse_over; }
  void SetMousePos(int32_t, int32_t) override {}
  // Records "HideSystemCursor".
  void HideSystemCursor() override;
  void ShowSystemCursor() override {}
  // Record "PlayMusic <name>" and "StopMusic <name>"; a music plays on channel 7.
  uint32_t PlayMusic(IMusic* music) override;
  void StopMusic(IMusic* music) override;
  // Record "PlaySound <name>" and "StopSound <name>", and in sound_calls "play <name> <pan>
  // <volume>" and "stop <name>"; a sound played also adds its name to sounds. A sound plays on
  // channel 42.
  uint32_t PlaySound(ISound* sound) override;
  void StopSound(ISound* sound) override;
  void StopAllSounds() override {}
  void SetMusicVolume(const Variant&) override {}
  void Quit() override {}
  void RunFile(const std::string& file_name) override { files_run.push_back(file_name); }
  void OpenURL(const std::string& url) override { urls.push_back(url); }
  Ref<ISurface> CreateSurface() override { return Create<TSurface>(); }
  Ref<IGame> GetGame() override { return nullptr; }
  void InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    rects.push_back(TRect{left, top, right, bottom});
  }
  void EndFrame() override {}
  void Update(uint32_t) override {}

  // Adds a line to log when one is set, else to calls.
  void Record(const std::string& line);

  // The recorded calls in order, unless log points elsewhere (a log the test shares with other
  // fakes).
  std::vector<std::string> calls;
  std::vector<std::string>* log = nullptr;
  // The engine's options; a name not in it is no option.
  Ref<IParamCollection> options = CreateParamCollection();
  std::string app_path = "./";
  std::string user_path = "./";
  // Texts LoadTextFile finds, by file name.
  std::map<std::string, std::string> files;
  bool saves_succeed = false;
  bool display_applies = false;
  std::string broken_group;
  std::function<void(const std::string&)> on_load_resource_file;
  // Resources by name, and a borrowed list searched after them.
  std::map<std::string, Ref<IResource>> resources;
  IResourceCollection* resource_list = nullptr;
  // The pointer; away from everything until the test moves it.
  TPoint mouse{-1000, -1000};
  bool mouse_over = true;
  std::vector<TRect> rects;  // every rectangle reported, in order
  std::vector<std::string> sounds;
  std::vector<std::string> sound_calls;
  std::vector<std::string> urls;
  std::vector<std::string> files_run;
};

}  // namespace zk::test
