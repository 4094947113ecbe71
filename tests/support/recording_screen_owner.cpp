#include "support/recording_screen_owner.h"

namespace zk::test {

Ref<IParamCollection> CopyParams(IParamCollection* params) {
  // A copy, so later changes by the caller leave the recorded parameters as they were.
  return params ? CloneParamCollection(Ref<IParamCollection>(params)) : nullptr;
}

bool TRecordingScreenOwner::ShowGameScreen(const std::string& name, IParamCollection* show_params) {
  RecordShow(name, show_params);
  return show_answer;
}

bool TRecordingScreenOwner::CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) {
  RecordClose(screen, results);
  return close_answer;
}

std::vector<std::string> TRecordingScreenOwner::ShownNames() const {
  std::vector<std::string> names;
  for (const TCall& call : shown) names.push_back(call.name);
  return names;
}

int TRecordingScreenOwner::ShowCount(const std::string& name) const {
  int count = 0;
  // The comparison adds 1 for each match and 0 otherwise.
  for (const TCall& call : shown) count += call.name == name;
  return count;
}

Ref<IParamCollection> TRecordingScreenOwner::LastShownParams(const std::string& name) const {
  // Searches from the end so that the latest show wins.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (it->name == name) return it->params;
  }
  return nullptr;
}

void TRecordingScreenOwner::RecordShow(const std::string& name, IParamCollection* show_params) {
  // A show has no screen pointer, so it stays null.
  shown.push_back({name, CopyParams(show_params), nullptr});
  log.push_back("show " + name + (show_params ? " with parameters" : ""));
}

void TRecordingScreenOwner::RecordClose(IGameScreenSlave* screen, IParamCollection* results) {
  // A null screen is recorded under the name "-".
  const std::string name = screen ? screen->GetName() : "-";
  closed.push_back({name, CopyParams(results), screen});
  log.push_back("close " + name + (results ? " with results" : ""));
}

}  // namespace zk::test
