/*
 * Runs the tutorial screen. It loads its own level definitions at Init and LoadProperties, and
 * publishes them to the owner when attached. On show it activates the tools and passes the
 * parameters to the tutorial control. It closes when that control reports the end, or when the
 * skip notice it opened closes.
 */
#include "game/nonogram/tutorial_screen.h"

#include "core/named_object.h"
#include "game/common/game_commands.h"

namespace zk {

void TZimbrokGameScreenTutorial::Init() {
  TGameScreen::Init();
  tutorial_levels_ = Create<TLevelDefCollection>();
}

void TZimbrokGameScreenTutorial::LoadProperties(IHierStorage* node) {
  TGameScreen::LoadProperties(node);
  // The definitions load from the "level_defs" child node.
  if (tutorial_levels_) LoadChildObject(tutorial_levels_.get(), node, "level_defs", 0);
}

void TZimbrokGameScreenTutorial::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  control_ = FindWidget("control_tutorial");
  tools_ = FindWidget("control_tools");
  // Published for good: the control reads the boards at the first step of each.
  if (owner_) owner_->SetGameParamNoSave("level_tutorial_defs", Variant(tutorial_levels_));
}

void TZimbrokGameScreenTutorial::ClearOwner() {
  control_.reset();
  tools_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenTutorial::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  if (Ref<IWidget> tools = tools_) {
    Ref<IParamCollection> state = CreateParamCollection();
    state->SetValue("tools_state", Variant("active"));
    // The tools are set to active before the tutorial control receives its part.
    tools->OnCommand(cmdToolsState, state.get());
  }
  // The show parameters go straight to the control as its tutorial part.
  if (Ref<IWidget> control = control_) control->OnCommand(cmdTutorialPart, params);
}

void TZimbrokGameScreenTutorial::HandleEvent(IWidget* sender, int32_t code,
                                             IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Only events from "control_tutorial" are acted on, and only while an owner is attached.
  if (!sender || !owner_ || sender->GetName() != "control_tutorial") return;
  if (code == evTutorialFinished) {
    owner_->CloseGameScreen(this, nullptr);
  } else if (code == evTutorialSkip) {
    owner_->ShowGameScreen("GS_SkipTutorial", nullptr);
  }
}

void TZimbrokGameScreenTutorial::OnChildScreenClosed(const std::string& name,
                                                     IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  // However the skip notice closes, the tutorial ends with it.
  if (owner_ && name == "GS_SkipTutorial") owner_->CloseGameScreen(this, nullptr);
}

}  // namespace zk
