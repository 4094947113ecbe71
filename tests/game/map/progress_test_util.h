#pragma once

#include <string>

#include "core/hier_storage.h"
#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/common/map_part_defs.h"
#include "shell/player/user_profiles.h"
#include "support/control_screen.h"
#include "support/registered_classes.h"
#include "tests/game/common/screen_test_util.h"

namespace zk::test {

// A game with user profiles (one current player) and game parameters.
class TProgressGame : public TRecordingScreenOwner {
 public:
  TProgressGame() {
    profiles = Create<TCountingProfiles>();
    profiles->GetOrCreateProfile("ann");
    profiles->SetCurrentProfile("ann");
  }
};

// Registers every class, gives the fake screen a game with a current player.
class ProgressTest : public ControlTest {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    screen->game = game;
  }

  // The current player's value; "" when absent.
  std::string Value(const std::string& name) {
    Ref<IUserProfile> profile = game->profiles->GetCurrentProfile();
    const Variant v = profile->GetParams()->GetValue(name, Variant(std::string()));
    return v.ToString();
  }
  void SetValue(const std::string& name, const std::string& value) {
    game->profiles->GetCurrentProfile()->GetParams()->SetValue(name, Variant(value));
  }

  // Publishes regions given as (name, order, levels) triples in one text:
  // "north:1:10 south:2:12".
  void PublishRegions(const std::string& regions) {
    std::string xml = "<map_part_defs>";
    size_t start = 0;
    while (start < regions.size()) {
      size_t end = regions.find(' ', start);
      if (end == std::string::npos) end = regions.size();
      const std::string item = regions.substr(start, end - start);
      const size_t a = item.find(':');
      const size_t b = item.find(':', a + 1);
      xml += "<map_part_def name=\"" + item.substr(0, a) +
             "\"><properties><param name=\"order\" value=\"" + item.substr(a + 1, b - a - 1) +
             "\"/><param name=\"levels\" value=\"" + item.substr(b + 1) +
             "\"/></properties></map_part_def>";
      start = end + 1;
    }
    xml += "</map_part_defs>";
    Ref<TMapPartDefCollection> defs = Create<TMapPartDefCollection>();
    defs->Load(LoadHierStorageFromText(xml).get());
    game->params->SetValue("map_part_defs", Variant(Ref<IMapPartDefCollection>(defs)));
  }
  // Publishes level definitions given as "<level_def .../>" elements.
  void PublishLevels(const std::string& items) {
    Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
    defs->Load(LoadHierStorageFromText("<level_defs>" + items + "</level_defs>").get());
    game->params->SetValue("level_defs", Variant(Ref<ILevelDefCollection>(defs)));
  }

  Ref<TProgressGame> game = Create<TProgressGame>();
};

}  // namespace zk::test
