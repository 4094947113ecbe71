/*
 * Registers the game shell's classes with the object class registry under the type names that data
 * uses to create them. These are the controls, the game object and its parts, the standard screens
 * and the custom settings commands. Each string is matched exactly: renaming one stops any data
 * that names the old text from creating that class. This must run before any data naming these
 * types is loaded. The player stores are left out on purpose, as the comment below explains.
 */
#include "shell/register_shell.h"

#include "core/object.h"
#include "shell/controls/button_control.h"
#include "shell/controls/check_box_control.h"
#include "shell/controls/control_widget.h"
#include "shell/controls/digit_timer_control.h"
#include "shell/controls/edit_control.h"
#include "shell/controls/high_scores_grid_control.h"
#include "shell/controls/label_control.h"
#include "shell/controls/list_box_control.h"
#include "shell/controls/progress_bar_control.h"
#include "shell/controls/sequence_control.h"
#include "shell/controls/text_reveal_control.h"
#include "shell/controls/track_bar_control.h"
#include "shell/game.h"
#include "shell/game_screen.h"
#include "shell/resource_file.h"
#include "shell/screens/custom_settings.h"
#include "shell/screens/loading_screens.h"
#include "shell/screens/options_screens.h"
#include "shell/screens/query_dialogs.h"
#include "shell/screens/quit_screens.h"
#include "shell/screens/score_entry_dialogs.h"
#include "shell/screens/splash_screens.h"
#include "shell/screens/user_profiles_screen.h"

namespace zk {

void RegisterShellClasses() {
  // The player stores (shell/player/) are made by the game object from their classes; data
  // never names them by type, and a registered type would add a "type" to the player files.

  // Controls.
  RegisterObjectClass<TControlWidget>("Control");
  // Most names are the class name without its leading T; data must use these strings exactly as
  // written.
  RegisterObjectClass<TButtonControl>("ButtonControl");
  RegisterObjectClass<TLabelControl>("LabelControl");
  RegisterObjectClass<TNumLabelControl>("NumLabelControl");
  RegisterObjectClass<TCheckBoxControl>("CheckBoxControl");
  RegisterObjectClass<TRadioGroupControl>("RadioGroupControl");
  RegisterObjectClass<TEditControl>("EditControl");
  RegisterObjectClass<TProgressBarControl>("ProgressBarControl");
  RegisterObjectClass<TSequenceControl>("SequenceControl");
  RegisterObjectClass<TDigitTimerControl>("DigitTimerControl");
  RegisterObjectClass<TListBoxControl>("ListBoxControl");
  RegisterObjectClass<TTrackBarControl>("TrackBarControl");
  // This name is lowercase with underscores, unlike its neighbours, and data must spell it exactly
  // this way, including "vizualization".
  RegisterObjectClass<TControlTextVizualization>("control_text_vizualization");
  RegisterObjectClass<THighScoresGridControl>("HighScoresGridControl");

  // The game object and its parts.
  RegisterObjectClass<TGame>("Game");
  // Resource file entries are also made through the collection's item class, so this name matters
  // only where data names the type.
  RegisterObjectClass<TResourceFile>("ResourceFile");
  RegisterObjectClass<TGameScreen>("GameScreen");
  // The standard screens.
  RegisterObjectClass<TGameScreenQueryDialog>("GameScreenQueryDialog");
  // The delete-profile query is its own type, separate from the plain query dialog, so data picks
  // it by this name.
  RegisterObjectClass<TGameScreenQueryDeleteProfile>("GameScreenQueryDeleteProfile");
  RegisterObjectClass<TGameScreenOptions>("GameScreenOptions");
  RegisterObjectClass<TGameScreenOptionsWideScreen>("GameScreenOptionsWideScreen");
  RegisterObjectClass<TGameScreenSplash>("GameScreenSplash");
  RegisterObjectClass<TGameScreenSplashLogos>("GameScreenSplashLogos");
  RegisterObjectClass<TGameScreenSplashProgress>("GameScreenSplashProgress");
  RegisterObjectClass<TGameScreenSplashSelfRefresh>("GameScreenSplashSelfRefresh");
  RegisterObjectClass<TGameScreenSplashResourceLoad>("GameScreenSplashResourceLoad");
  RegisterObjectClass<TGameScreenSplashResourceDefsLoad>("GameScreenSplashResourceDefsLoad");
  RegisterObjectClass<TGameScreenQuit>("GameScreenQuit");
  // The new-user and user-profiles screens work with the player's profile collection.
  RegisterObjectClass<TGameScreenNewUser>("GameScreenNewUser");
  RegisterObjectClass<TGameScreenUserProfiles>("GameScreenUserProfiles");
  RegisterObjectClass<TGameScreenSubmitScore>("GameScreenSubmitScore");
  RegisterObjectClass<TGameScreenSubmitError>("GameScreenSubmitError");
  // Custom settings commands.
  RegisterObjectClass<TParamSettingsCommand>("param_command");
  RegisterObjectClass<TLoadResourcesSettingsCommand>("load_resource_command");
  RegisterObjectClass<TAddWidgetSettingsCommand>("add_widget_command");
  // The call spans two lines only because of its length.
  RegisterObjectClass<TWidgetChangePropertyValueSettingsCommand>(
      "widget_change_property_value_command");
}

}  // namespace zk
