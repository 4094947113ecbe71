/*
 * Runs the nonogram game screen: it writes the level title and background from the params it opens
 * with, and answers the control's completion and failure events by opening the matching statistics
 * or failure screen. When that screen closes, it either sends the control the restart command or
 * closes itself with "level_completed" and the awards.
 */
#include "game/nonogram/nonogram_game_screen.h"

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"

namespace zk {

void TZimbrokGameScreenGameNonogram::PrepareScreen(IParamCollection* params) {
  const std::string control = std::string(kControlName) + "/";
  if (params) {
    // The title param, wrapped in '%', goes both to the background group and to the control's
    // "title" text.
    const std::string title = "%" + GetTextParam(params, "title") + "%";
    if (Ref<IWidget> bg = FindWidget("bg_group")) {
      bg->SetProperty("title", Variant(title));
      bg->SetProperty("bg_image", Variant(GetTextParam(params, "bg_image")));
    }
    if (Ref<IWidget> text = FindWidget(control + "title")) {
      text->SetProperty("text_utf8", Variant(title));
    }
  }
  // The panels are put off stage with or without params.
  PutPanelsOffStage();
}

void TZimbrokGameScreenGameNonogram::OnControlEvent(int32_t code, IParamCollection* params) {
  if (code == evLevelCompleted) {
    Ref<IUserProfile> profile = CurrentProfileOf(this);
    // A completion opens the screen with tips only while the profile's "show_stat_tips" is not
    // "yes", and it then sets the value, so later completions get the plain screen; without a
    // profile the plain one opens.
    if (profile && ProfileText(profile.get(), "show_stat_tips", "no") != "yes") {
      SetProfileValue(profile.get(), "show_stat_tips", Variant("yes"));
      OpenScreen("GS_StatNonogramWithTips", params);
    } else {
      OpenScreen("GS_StatNonogram", params);
    }
  } else if (code == evLevelFailed) {
    OpenScreen("GS_FailedNonogram", nullptr);
  }
}

bool TZimbrokGameScreenGameNonogram::OnGameScreenClosed(const std::string& name,
                                                        IParamCollection* results) {
  Ref<IParamCollection> own = CreateParamCollection();
  if (name == "GS_StatNonogram" || name == "GS_StatNonogramWithTips") {
    own->SetValue("level_completed", Variant("yes"));
    for (const char* award : {"award_speed", "award_hint", "award_error"}) {
      // Each award missing from the results reads "no".
      own->SetValue(award, Variant(GetTextParam(results, award, "no")));
    }
    // A restart keeps this screen open and sends nothing back; only otherwise does it close.
    if (GetTextParam(results, "restart_game", "no") == "yes") {
      RestartLevel();
    } else {
      Close(own.get());
    }
    return true;
  }
  if (name == "GS_FailedNonogram") {
    // Null results close the screen as a failure.
    if (results && GetTextParam(results, "restart_level", "no") == "yes") {
      RestartLevel();
    } else {
      own->SetValue("level_completed", Variant("no"));
      Close(own.get());
    }
    return true;
  }
  // False tells the caller the closed screen was not one of these.
  return false;
}

void TZimbrokGameScreenGameNonogram::RestartLevel() {
  // Without a game control nothing restarts.
  if (Ref<IWidget> control = game_control_) control->OnCommand(cmdRestartLevel, nullptr);
}

}  // namespace zk
