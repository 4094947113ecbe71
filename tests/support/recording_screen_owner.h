#pragma once

#include <string>
#include <vector>

#include "core/object.h"
#include "core/params.h"
#include "shell/player/user_profiles.h"
#include "support/recording_engine.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk::test {

// The profiles, counting the saves; the file is written through the engine only when
// write_file is set.
class TCountingProfiles : public TUserProfileCollection {
 public:
  bool SaveUserProfiles(IEngine* engine) override {
    ++saves;
    return write_file ? TUserProfileCollection::SaveUserProfiles(engine) : true;
  }
  int saves = 0;
  bool write_file = false;
};

// The game as its screens see it, for tests: game parameters are a plain list, the engine,
// screens, profiles and cursors are whatever the test sets (none at first), and every request
// to show or close a screen is recorded and answered as the test says.
class TRecordingScreenOwner : public TAbstractObject, public virtual IGameScreenOwner {
 public:
  struct TCall {
    std::string name;
    Ref<IParamCollection> params;        // a copy; null when none was given
    IGameScreenSlave* screen = nullptr;  // the screen closed (not kept)
  };

  void SetGameParam(const std::string& name, const std::string& value) override {
    params->SetValue(name, Variant(value));
  }
  void SetGameParamNoSave(const std::string& name, const Variant& value) override {
    params->SetValue(name, value);
  }
  Variant GetGameParam(const std::string& name) override {
    return params->GetValue(name, Variant::Null());
  }
  IEngine* GetEngine() override { return engine.get(); }
  IGameScreenOwner* GetGameScreenOwner() override { return this; }
  // Records the request; answers show_answer.
  bool ShowGameScreen(const std::string& name, IParamCollection* show_params) override;
  // Records the request; answers close_answer.
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) override;
  IGSCollection* GetGameScreens() override { return screens.get(); }
  IHighScores* GetHighScores() override { return high_scores.get(); }
  IUserProfileCollection* GetUserProfiles() override { return profiles.get(); }
  ILevelRecords* GetLevelRecords() override { return nullptr; }
  ICursorCollection* GetCursors() override { return cursors.get(); }
  void ShowMainScreen() override {}

  // The names shown so far, in order.
  std::vector<std::string> ShownNames() const;
  // How often the screen Name was shown.
  int ShowCount(const std::string& name) const;
  // The parameters the screen Name was shown with last; null when it was not shown.
  Ref<IParamCollection> LastShownParams(const std::string& name) const;

  Ref<TRecordingEngine> engine;
  Ref<IParamCollection> params = CreateParamCollection();
  Ref<IGSCollection> screens;
  Ref<TCountingProfiles> profiles;
  Ref<TCursorCollection> cursors;
  Ref<IHighScores> high_scores;  // none unless a test gives one
  bool show_answer = true;
  bool close_answer = true;
  std::vector<TCall> shown;
  std::vector<TCall> closed;
  // Both kinds in order: "show <name>[ with parameters]", "close <name>[ with results]".
  std::vector<std::string> log;

 protected:
  void RecordShow(const std::string& name, IParamCollection* show_params);
  void RecordClose(IGameScreenSlave* screen, IParamCollection* results);
};

// A copy of Params; null without any.
Ref<IParamCollection> CopyParams(IParamCollection* params);

}  // namespace zk::test
