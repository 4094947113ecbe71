#pragma once

#include <cstdint>
#include <string>

#include "core/param_text.h"
#include "engine/resource_intf.h"
#include "shell/game_screen.h"

namespace zk {

// A screen that rebuilds its window from its own data each time it is shown again: the first
// showing uses the window as loaded, every later one a window made afresh from the same
// element, re-attached to the game so that subclasses bind their widgets anew.
class TGameScreenSplashSelfRefresh : public TGameScreen {
 public:
  // Remembers the element's markup, then loads as every screen does.
  void LoadProperties(IHierStorage* node) override;
  void ShowScreen(IParamCollection* params) override;

  bool GetShownBefore() const { return shown_before_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  bool shown_before_ = false;
  std::string own_data_;
};

// A screen that, while it is on top, loads one item per frame and advances its window's clock
// by a fixed step per item, so that the whole load takes "TotalUpdates" ms (default 200) of
// window time whatever the frame times are. After the last item it hides its widget
// "progress" and shows "image_loaded" from its start (an event from "image_loaded" then
// closes the screen) or, with "close_after_load" = "yes", hides itself. What an item is, the
// subclasses say.
class TGameScreenSplashAbstractLoad : public TGameScreenSplashSelfRefresh {
 public:
  void LoadProperties(IHierStorage* node) override;
  void ShowScreen(IParamCollection* params) override;
  void UpdateScreen(int32_t dt) override;
  bool IsScreenStill() override { return false; }
  int32_t ScreenStillFor() override { return 0; }
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  void ClearOwner() override;

  // Loads the item at Index and moves Index on by one.
  virtual void LoadStep(int32_t& index);
  // Before the first item: the window time per item.
  virtual void PrepareLoad();
  // Drops what the load holds (widget references, lists).
  virtual void ReleaseLoadData();

  int32_t GetItemTotal() const { return item_total_; }
  int32_t GetStepIndex() const { return step_index_; }
  int32_t GetStepTime() const { return step_time_; }
  int32_t GetTotalUpdates() const { return total_updates_; }
  bool GetCloseAfterLoad() const { return close_after_load_; }
  bool IsLoaded() const { return loaded_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  int32_t item_total_ = 0;
  int32_t step_index_ = 0;
  Ref<IWidget> progress_;
  Ref<IWidget> loaded_widget_;
  int32_t total_updates_ = 200;
  int32_t step_time_ = 0;
  bool loaded_ = false;
  bool close_after_load_ = false;
  bool prepare_pending_ = false;
};

// Loads engine resources by name: show parameters "load_list" and "unload_list", names
// separated by ";". Before loading, every resource of the unload list is unloaded, except one
// that the load list names too (compared with case), which stays loaded and is not loaded
// again. A name that no resource has is skipped.
class TGameScreenSplashResourceLoad : public TGameScreenSplashAbstractLoad {
 public:
  void ShowScreen(IParamCollection* params) override;
  void PrepareLoad() override;
  void LoadStep(int32_t& index) override;
  void ReleaseLoadData() override;

  const TOneArrayOfString& GetLoadList() const { return load_list_; }
  const TOneArrayOfString& GetUnloadList() const { return unload_list_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IResource> FindResource(const std::string& name);

  TOneArrayOfString load_list_;
  TOneArrayOfString unload_list_;
  int32_t unload_count_ = 0;
};

// Loads the items of the resource-definition collection handed over as the show parameter
// "resource_defs"; without one nothing is loaded.
class TGameScreenSplashResourceDefsLoad : public TGameScreenSplashAbstractLoad {
 public:
  void ShowScreen(IParamCollection* params) override;
  void LoadStep(int32_t& index) override;
  void ReleaseLoadData() override;
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IResourceDefCollection> defs_;
};

}  // namespace zk
