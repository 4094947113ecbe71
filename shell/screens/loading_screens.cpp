/*
 * Splash screens that do their work in steps, one item per frame. The self-refreshing base keeps
 * its element's markup and, on every showing after the first, rebuilds the window from it. The
 * abstract loader resets its counters in ShowScreen. UpdateScreen then calls PrepareLoad once,
 * calls LoadStep once per frame while items remain, and on the next frame either swaps the
 * progress widgets or hides the screen, then calls ReleaseLoadData. Subclasses set item_total_
 * after the inherited ShowScreen and load either resources by name or definitions by index.
 */
#include "shell/screens/loading_screens.h"

#include <algorithm>
#include <exception>

#include "core/hier_storage.h"
#include "core/named_object.h"

namespace zk {

namespace {

// The text of a show parameter; empty when it is missing or no text can be made of it.
std::string ParamText(IParamCollection* params, const char* name) {
  // Exceptions from converting the value are caught, so a missing parameter and an unreadable one
  // both give the empty string.
  Ref<IParam> param = params->GetParam(Variant(name));
  if (!param) return {};
  try {
    return param->GetValue().ToString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// ---- Self-refreshing screen ----

void TGameScreenSplashSelfRefresh::LoadProperties(IHierStorage* node) {
  // Captured before the inherited load. A null node keeps the markup already held, and a later
  // showing rebuilds from it.
  if (node) own_data_ = node->GetXml().ToString();
  TGameScreen::LoadProperties(node);
}

void TGameScreenSplashSelfRefresh::ShowScreen(IParamCollection* params) {
  if (shown_before_) {
    Ref<IHierStorage> node;
    try {
      node = LoadHierStorageFromText(own_data_);
    } catch (const std::exception&) {
      // Data that no longer parses: the current window stays.
    }
    if (node) {
      ReleaseReferences();
      LoadProperties(node.get());
    }
    // Runs even when parsing failed, so subclasses bind their widgets in whichever window is
    // current.
    if (owner_) SetOwner(owner_);
  }
  shown_before_ = true;
  TGameScreen::ShowScreen(params);
}

// ---- Loading one item per frame ----

void TGameScreenSplashAbstractLoad::LoadProperties(IHierStorage* node) {
  TGameScreenSplashSelfRefresh::LoadProperties(node);
  total_updates_ = ReadIntegerAttr(node, "TotalUpdates", 200);
  close_after_load_ = ReadBoolAttr(node, "close_after_load", false);
}

void TGameScreenSplashAbstractLoad::ShowScreen(IParamCollection* params) {
  TGameScreenSplashSelfRefresh::ShowScreen(params);
  item_total_ = 0;
  progress_ = FindWidget("progress");
  loaded_widget_ = FindWidget("image_loaded");
  step_index_ = 0;
  step_time_ = total_updates_;
  loaded_ = false;
  // Deferred to the first UpdateScreen, after subclass overrides have set item_total_ from the
  // show parameters.
  prepare_pending_ = true;
}

void TGameScreenSplashAbstractLoad::UpdateScreen(int32_t dt) {
  if (prepare_pending_) PrepareLoad();
  // While items remain, dt is ignored and the window clock moves by the per-item step instead.
  // LoadStep advances step_index_, so the check below detects the last item.
  if (step_index_ < item_total_) {
    LoadStep(step_index_);
    // With 200 ms and 3 items the step is 67, so the frames advance 67, 67 and then 200 - 2*67 =
    // 66.
    int32_t advance = step_time_;
    if (step_index_ >= item_total_) {
      // The last item takes what remains, so that the whole load advances the window by
      // exactly "TotalUpdates"; with more items than milliseconds nothing remains.
      const int64_t rest = int64_t{total_updates_} - int64_t{item_total_ - 1} * int64_t{step_time_};
      advance = static_cast<int32_t>(std::clamp<int64_t>(rest, 0, INT32_MAX));
    }
    TGameScreenSplashSelfRefresh::UpdateScreen(advance);
    return;
  }
  // Reached at once when item_total_ is 0. This frame does not advance the window; later frames
  // pass dt through.
  if (!loaded_) {
    if (!close_after_load_) {
      if (progress_) {
        progress_->SetVisible(false);
        progress_->Stop();
      }
      if (loaded_widget_) {
        loaded_widget_->SetVisible(true);
        loaded_widget_->Restart();
      }
    } else {
      HideScreen();
    }
    loaded_ = true;
    ReleaseLoadData();
    return;
  }
  TGameScreenSplashSelfRefresh::UpdateScreen(dt);
}

void TGameScreenSplashAbstractLoad::HandleEvent(IWidget* sender, int32_t code,
                                                IParamCollection* params) {
  TGameScreenSplashSelfRefresh::HandleEvent(sender, code, params);
  // Any event code from image_loaded closes the screen, but only after loading has finished.
  if (loaded_ && sender && sender->GetName() == "image_loaded" && owner_) {
    owner_->CloseGameScreen(this, nullptr);
  }
}

void TGameScreenSplashAbstractLoad::ClearOwner() {
  ReleaseLoadData();
  TGameScreenSplashSelfRefresh::ClearOwner();
}

void TGameScreenSplashAbstractLoad::LoadStep(int32_t& index) {
  ++index;
}

void TGameScreenSplashAbstractLoad::PrepareLoad() {
  if (item_total_ > 0) {
    // Rounded half to even: 200 ms over 8 items gives 25, and over 400 items 0.5 rounds to 0.
    step_time_ = static_cast<int32_t>(
        RoundHalfEven(static_cast<double>(total_updates_) / static_cast<double>(item_total_)));
  }
  prepare_pending_ = false;
}

void TGameScreenSplashAbstractLoad::ReleaseLoadData() {
  progress_.reset();
  loaded_widget_.reset();
}

// ---- Engine resources ----

void TGameScreenSplashResourceLoad::ShowScreen(IParamCollection* params) {
  TGameScreenSplashAbstractLoad::ShowScreen(params);
  // The inherited ShowScreen resets item_total_ to 0, so the counts below must be set after it.
  unload_list_.clear();
  load_list_.clear();
  unload_count_ = 0;
  if (!params) return;
  unload_count_ = SplitParamList(ParamText(params, "unload_list"), unload_list_, ';');
  item_total_ = SplitParamList(ParamText(params, "load_list"), load_list_, ';');
}

void TGameScreenSplashResourceLoad::PrepareLoad() {
  // Runs once per showing, since unload_count_ is zeroed afterwards. A name in both lists is
  // blanked in the load list, so it is neither unloaded nor reloaded, yet its slot still takes one
  // step.
  if (unload_count_ > 0) {
    for (const std::string& name : unload_list_) {
      if (name.empty()) continue;
      auto kept = std::find(load_list_.begin(), load_list_.end(), name);
      if (kept != load_list_.end()) {
        kept->clear();
        continue;
      }
      if (Ref<IResource> resource = FindResource(name)) resource->UnloadData();
    }
    unload_count_ = 0;
  }
  TGameScreenSplashAbstractLoad::PrepareLoad();
}

void TGameScreenSplashResourceLoad::LoadStep(int32_t& index) {
  // The bounds check tolerates an item_total_ larger than the list. Blank names are skipped, but
  // the index still moves on.
  if (index >= 0 && index < static_cast<int32_t>(load_list_.size()) && !load_list_[index].empty()) {
    if (Ref<IResource> resource = FindResource(load_list_[index])) resource->LoadData();
  }
  TGameScreenSplashAbstractLoad::LoadStep(index);
}

void TGameScreenSplashResourceLoad::ReleaseLoadData() {
  load_list_.clear();
  unload_list_.clear();
  TGameScreenSplashAbstractLoad::ReleaseLoadData();
}

Ref<IResource> TGameScreenSplashResourceLoad::FindResource(const std::string& name) {
  IEngine* engine = GetEngine();
  return engine ? engine->FindResource(name) : nullptr;
}

// ---- Resource definitions ----

void TGameScreenSplashResourceDefsLoad::ShowScreen(IParamCollection* params) {
  TGameScreenSplashAbstractLoad::ShowScreen(params);
  defs_.reset();
  // A missing parameter, a failed conversion or a value not offering the collection leaves defs_
  // empty and item_total_ at 0.
  Ref<IParam> param = params ? params->GetParam(Variant("resource_defs")) : nullptr;
  if (!param) return;
  try {
    defs_ = Query<IResourceDefCollection>(param->GetValue().ToInterface());
  } catch (const std::exception&) {
    defs_.reset();
  }
  if (defs_) item_total_ = defs_->GetCount();
}

void TGameScreenSplashResourceDefsLoad::LoadStep(int32_t& index) {
  // The index is used before the inherited LoadStep increments it, so definitions 0 to item_total_
  // - 1 load in order.
  if (defs_) defs_->LoadDef(Variant(index));
  TGameScreenSplashAbstractLoad::LoadStep(index);
}

void TGameScreenSplashResourceDefsLoad::ReleaseLoadData() {
  TGameScreenSplashAbstractLoad::ReleaseLoadData();
  defs_.reset();
}

void TGameScreenSplashSelfRefresh::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplashSelfRefresh*>(&target);
  if (!t) return;
  t->shown_before_ = shown_before_;
  t->own_data_ = own_data_;
}

void TGameScreenSplashAbstractLoad::CopyTo(TNamedObject& target) const {
  TGameScreenSplashSelfRefresh::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplashAbstractLoad*>(&target);
  if (!t) return;
  // The widget references are not copied; the target keeps its own.
  t->item_total_ = item_total_;
  t->step_index_ = step_index_;
  t->total_updates_ = total_updates_;
  t->step_time_ = step_time_;
  t->loaded_ = loaded_;
  t->close_after_load_ = close_after_load_;
  t->prepare_pending_ = prepare_pending_;
}

void TGameScreenSplashResourceLoad::CopyTo(TNamedObject& target) const {
  TGameScreenSplashAbstractLoad::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplashResourceLoad*>(&target);
  if (!t) return;
  t->load_list_ = load_list_;
  t->unload_list_ = unload_list_;
  t->unload_count_ = unload_count_;
}

void TGameScreenSplashResourceDefsLoad::CopyTo(TNamedObject& target) const {
  TGameScreenSplashAbstractLoad::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSplashResourceDefsLoad*>(&target);
  if (!t) return;
  t->defs_ = defs_;
}

}  // namespace zk
