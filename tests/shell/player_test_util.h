#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/object.h"
#include "engine/engine.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/settings.h"
#include "shell/shell_settings.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk::test {

// A headless engine whose application folder (the data root) and user data folder are fresh
// temporary folders; the player's files are written nowhere else.
class PlayerFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClassesUpToShell();
    ResetShellSettings();
    gProductName = "PlayerTest";
    SetPlatformFactory([] { return std::make_unique<THeadlessPlatform>(640, 480); });
    engine_ = Create<TEngine>();
  }
  void TearDown() override {
    engine_.reset();
    SetPlatformFactory({});
    ResetEngineSettings();
    ResetShellSettings();
    ClearObjectRegistry();
  }

  IEngine* Engine() { return engine_.get(); }
  // A file of the user data folder and of the application folder.
  std::string UserFile(const std::string& name) { return engine_->GetUserDataPath() + name; }
  std::string AppFile(const std::string& name) { return engine_->GetApplicationPath() + name; }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  TTempDataDir app_dir_{"player"};
  ScopedEnv data_dir_{"ZIMBROK_DATA_DIR", app_dir_.Path()};
  TempFolder home_;
  ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  Ref<TEngine> engine_;
};

}  // namespace zk::test
