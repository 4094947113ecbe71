// Levels started from arbitrary definitions: the sample game runs once on the headless
// platform up to its main screen; each input is one "level_def" element, which the game checks
// as the map does before it starts a level. A definition the check lets through starts the
// game screen of its level type, which plays a few frames with clicks and keys and is closed
// again. Nothing may crash, read out of bounds, overflow or leak, whatever the definition holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/hier_storage.h"
#include "core/log.h"
#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "game/common/level_defs.h"
#include "game/map/level_checks.h"
#include "game/register_game.h"
#include "shell/game.h"

namespace {

namespace fs = std::filesystem;

zk::THeadlessPlatform* gPlatform = nullptr;  // owned by the engine
zk::Ref<zk::TEngine> gEngine;
zk::TGame* gGame = nullptr;
std::string gHome;  // the scratch user folder

void RemoveScratchFolder() {
  std::error_code ec;
  fs::remove_all(gHome, ec);
}

void Frames(int count) {
  for (int i = 0; i < count; ++i) {
    gPlatform->AdvanceMilliseconds(40);
    gEngine->EngineTick();
  }
}

void Click(int x, int y, int button) {
  gPlatform->SetMouse(x, y);
  zk::PlatformEvent event;
  event.kind = zk::PlatformEventKind::MouseDown;
  event.button = button;
  gPlatform->PushEvent(event);
  event.kind = zk::PlatformEventKind::MouseUp;
  gPlatform->PushEvent(event);
}

// The game screen of a level type; empty for a type no game screen plays.
std::string ScreenOf(const std::string& type, zk::ILevelDef* level) {
  if (type == "nonogram") return "GS_GameNonogram";
  if (type == "quiz") return "GS_GameQuiz";
  if (type == "diffs") return "GS_GameDiffs";
  if (type == "restore") return "GS_GameRestore";
  if (type == "tree") return "GS_GameTree";
  if (type == "puzzle") return "GS_GamePuzzle";
  if (type == "path" || type == "satchel") return level->GetProperty("gs_name").ToString();
  return {};
}

// The built data root: the folder above the fuzz target's own that holds "data/".
std::string DataRoot() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
       dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "data/ini/Zimbrok.ini", ec)) return dir.string();
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string root = DataRoot();
  if (root.empty()) {
    std::fprintf(stderr, "level_defs: no built data root above the fuzz target\n");
    std::abort();
  }
  setenv("ZIMBROK_DATA_DIR", root.c_str(), 1);
  // The players' files of the runs go to a scratch folder of their own, removed at the end.
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zk_fuzz_levels_XXXXXX";
  if (!::mkdtemp(templ.data())) std::abort();
  gHome = templ;
  std::atexit(RemoveScratchFolder);
  setenv("XDG_DATA_HOME", gHome.c_str(), 1);
  zk::RegisterProgramClasses();
  zk::InitPlatformUtilities();
  zk::InitGameSettings();
  zk::CreateGlobalOptions();
  zk::SetLogSink([](const std::string&) {});
  zk::SetPlatformFactory([] {
    auto platform = std::make_unique<zk::THeadlessPlatform>(1280, 1024);
    gPlatform = platform.get();
    return platform;
  });
  gEngine = zk::Create<zk::TEngine>();
  if (!gEngine->Initialize(zk::gMainDataFile)) {
    std::fprintf(stderr, "level_defs: the game does not start: %s\n",
                 gEngine->StartFailure().c_str());
    std::abort();
  }
  gEngine->SetRunning(true);
  gEngine->ApplyDisplayOptions();
  gGame = dynamic_cast<zk::TGame*>(gEngine->GetGame().get());
  zk::IUserProfileCollection* profiles = gGame->GetUserProfiles();
  profiles->GetOrCreateProfile("Fuzz");
  profiles->SetCurrentProfile("Fuzz");
  for (int t = 0; t < 500; ++t) {
    zk::IGSCollection* stack = gGame->GetScreenStack();
    if (stack->GetCount() > 0 &&
        stack->GetGameScreen(zk::Variant(stack->GetCount() - 1))->GetName() == "GS_Main")
      break;
    Frames(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zk;
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ref<TLevelDefCollection> levels = Create<TLevelDefCollection>();
  try {
    Ref<IHierStorage> root = LoadHierStorageFromText("<level_defs>" + text + "</level_defs>");
    if (!root) return 0;
    levels->Load(root.get());
  } catch (const std::exception&) {
    return 0;
  }
  Ref<ILevelDef> level = levels->GetLevelDef(Variant(int32_t{0}));
  if (!level || !CheckLevelDef(level.get(), levels.get(), gGame)) return 0;
  const std::string screen = ScreenOf(level->GetProperty("level_type").ToString(), level.get());
  if (screen.empty()) std::abort();  // the check let an unknown type through

  // The level is started as the region's map starts it, with the game's own definitions put
  // back afterwards.
  const Variant own_levels = gGame->GetGameParam("level_defs");
  gGame->SetGameParamNoSave("level_defs", Variant(Ref<ILevelDefCollection>(levels.get())));
  IGSCollection* stack = gGame->GetScreenStack();
  const int base = stack->GetCount();
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("level", Variant(level->GetLevelNumber()));
  params->SetValue("replay", Variant("yes"));
  params->SetValue("title", Variant("north_america"));
  params->SetValue("resourcename", level->GetProperty("resourcename"));
  if (gGame->ShowGameScreen(screen, params.get())) {
    Frames(3);
    Click(400, 300, kButtonLeft);
    Frames(2);
    Click(300, 220, kButtonRight);
    Frames(2);
    Click(250, 200, kButtonLeft);
    Frames(3);
  }
  // Back to the main screen: whatever the level showed is closed.
  for (int round = 0; round < 50 && stack->GetCount() > base; ++round) {
    Ref<IGameScreenSlave> top = stack->GetGameScreen(Variant(stack->GetCount() - 1));
    gGame->CloseGameScreen(top.get(), nullptr);
    Frames(2);
  }
  while (stack->GetCount() > base) stack->Delete(Variant(stack->GetCount() - 1));
  gGame->SetGameParamNoSave("level_defs", own_levels);
  return 0;
}
