/*
 * Maps the type names in the game's data to the classes that build those objects, grouped as world
 * map and progression, statistics scenarios, mini-game screens and then each mini-game with its
 * controls, objects and scenarios. RegisterProgramClasses registers the core, engine, function,
 * widget and shell classes first and the game's own last. Each call pairs a class with a string,
 * either a literal or the class's kTypeName constant, and data must use that string rather than
 * the C++ name; several strings differ from their class names. Classes that their collections
 * create directly are not registered.
 */
#include "game/register_game.h"

#include "core/object.h"
#include "core/register_core.h"
#include "engine/register_engine.h"
#include "functions/register_functions.h"
#include "game/common/main_screen.h"
#include "game/common/menu_screens.h"
#include "game/common/options_screen.h"
#include "game/common/show_scenarios.h"
#include "game/common/stat_scenarios.h"
#include "game/map/control_map.h"
#include "game/map/control_map_part.h"
#include "game/map/map_location.h"
#include "game/map/map_screens.h"
#include "game/map/medallion.h"
#include "game/minigame/game_screens.h"
#include "game/minigame/stat_screens.h"
#include "game/nonogram/bonus_screens.h"
#include "game/nonogram/control_game_bonus.h"
#include "game/nonogram/control_game_nonogram.h"
#include "game/nonogram/control_tools.h"
#include "game/nonogram/control_tutorial.h"
#include "game/nonogram/end_scenarios.h"
#include "game/nonogram/failed_scenarios.h"
#include "game/nonogram/nonogram_game_screen.h"
#include "game/nonogram/nonogram_level_screens.h"
#include "game/nonogram/nonogram_stat_screens.h"
#include "game/nonogram/start_scenarios.h"
#include "game/nonogram/tutorial_screen.h"
#include "game/nonogram/zimbrok_cell.h"
#include "game/objects/cards/card_control.h"
#include "game/objects/cards/reaction_objects.h"
#include "game/objects/cards/reaction_scenarios.h"
#include "game/objects/path/path_control.h"
#include "game/objects/path/path_objects.h"
#include "game/objects/path/path_scenarios.h"
#include "game/objects/puzzle/puzzle_control.h"
#include "game/objects/puzzle/puzzle_objects.h"
#include "game/objects/puzzle/puzzle_scenarios.h"
#include "game/objects/satchel/satchel_control.h"
#include "game/objects/satchel/satchel_objects.h"
#include "game/objects/satchel/satchel_scenarios.h"
#include "game/objects/tree/tree_control.h"
#include "game/objects/tree/tree_objects.h"
#include "game/objects/tree/tree_scenarios.h"
#include "game/pictures/diffs/diffs_control.h"
#include "game/pictures/diffs/diffs_scenarios.h"
#include "game/pictures/mosaic/exchange_cells_scenario.h"
#include "game/pictures/mosaic/mosaic_scenarios.h"
#include "game/pictures/mosaic/mosaic_screens.h"
#include "game/pictures/quiz/quiz_control.h"
#include "game/pictures/quiz/quiz_objects.h"
#include "game/pictures/quiz/quiz_scenarios.h"
#include "game/pictures/restore/restore_control.h"
#include "game/pictures/restore/restore_objects.h"
#include "game/pictures/restore/restore_scenarios.h"
#include "shell/register_shell.h"
#include "widgets/register_widgets.h"

namespace zk {

// Registers only the game's own classes; the lower layers are registered separately by
// RegisterProgramClasses.
void RegisterGameClasses() {
  // Definitions (level, map-part and grid definitions and their board items) are made by their
  // collections from a fixed class and are never named by type.
  RegisterObjectClass<TZimbrokCell>(TZimbrokCell::kTypeName);

  // World map and progression.
  RegisterObjectClass<TZimbrokGameScreenMain>("ZimbrokGameScreenMain");
  // Every string below is a type name that data files use to create an object. Renaming one breaks
  // any data that still uses the old name, even when the class itself is unchanged.
  RegisterObjectClass<TZimbrokGameScreenMiniMenu>("ZimbrokGameScreenMiniMenu");
  RegisterObjectClass<TZimbrokGameScreenMiniMenuBrief>("ZimbrokGameScreenMiniMenuBrief");
  RegisterObjectClass<TZimbrokGameScreenOptions>("ZimbrokGameScreenOptions");
  RegisterObjectClass<TZimbrokGameScreenShortStory>("ZimbrokGameScreenShortStory");
  RegisterObjectClass<TZimbrokGameScreenHistory>("ZimbrokGameScreenHistory");
  RegisterObjectClass<TZimbrokGameScreenDiary>("ZimbrokGameScreenDiary");
  RegisterObjectClass<TZimbrokControlTools>("ZimbrokControlTools");
  // Scenario type names are lower case with underscores, unlike the screen and control names, and
  // data has to match that case exactly.
  RegisterObjectClass<TScenarioMainScreenShowScreen>("scenario_main_screen_show_screen");
  RegisterObjectClass<TScenarioMapPartScreenShowScreen>("scenario_mappart_screen_show_screen");
  // The map's locations, level markers, map parts and medallion pieces are registered next to the
  // screens that show them.
  RegisterObjectClass<TZimbrokMapLocation>("ZimbrokMapLocation");
  RegisterObjectClass<TZimbrokMapLevelSmall>("ZimbrokMapLevelSmall");
  RegisterObjectClass<TZimbrokGameScreenLocationLocked>("ZimbrokGameScreenLocationLocked");
  RegisterObjectClass<TZimbrokControlMapPart>("ZimbrokControlMapPart");
  RegisterObjectClass<TZimbrokControlMedallion>("ZimbrokControlMedallion");
  RegisterObjectClass<TZimbrokMedallionElement>("ZimbrokMedallionElement");
  RegisterObjectClass<TScenarioShowMedallionPart>("scenario_show_medallion_part");
  RegisterObjectClass<TZimbrokGameScreenMapPart>("ZimbrokGameScreenMapPart");
  RegisterObjectClass<TZimbrokGameScreenLocationCompleted>("ZimbrokGameScreenLocationCompleted");
  RegisterObjectClass<TZimbrokControlMap>("ZimbrokControlMap");
  // The zoom scenario and the map screen come last in this group; no ordering between them is
  // needed here.
  RegisterObjectClass<TScenarioMapZoomLocation>("scenario_map_zoom_location");
  RegisterObjectClass<TZimbrokGameScreenMap>("ZimbrokGameScreenMap");

  // Statistics scenarios.
  RegisterObjectClass<TScenarioNonogramStat>("scenario_stat_nonogram");
  // One statistics scenario for each kind of result screen; the nonogram alone has three variants:
  // plain, with tips, and bonus.
  RegisterObjectClass<TScenarioNonogramStatWithTips>("scenario_stat_nonogram_with_tips");
  RegisterObjectClass<TScenarioNonogramStatBonus>("scenario_stat_nonogram_bonus");
  RegisterObjectClass<TScenarioReactionStat>("scenario_stat_reaction");
  RegisterObjectClass<TScenarioQuizStat>("scenario_stat_quiz");
  RegisterObjectClass<TScenarioMosaicStat>("scenario_stat_mosaic");
  // "bigmosaic" is registered as its own type, separate from "mosaic", with its own statistics
  // scenario.
  RegisterObjectClass<TScenarioBigMosaicStat>("scenario_stat_bigmosaic");
  RegisterObjectClass<TScenarioDiffsStat>("scenario_stat_diffs");

  // Mini-game screens.
  RegisterObjectClass<TZimbrokGameScreenGameQuiz>("ZimbrokGameScreenGameQuiz");
  // The restoration screen, which the restoration control and scenarios further down work within.
  RegisterObjectClass<TZimbrokGameScreenGameRestore>("ZimbrokGameScreenGameRestore");
  RegisterObjectClass<TZimbrokGameScreenGameReaction>("ZimbrokGameScreenGameReaction");
  // The type name is "ZimbrokGameScreenGameDiffs", not the class name's "FindDiffs"; data must use
  // the registered string.
  RegisterObjectClass<TZimbrokGameScreenGameFindDiffs>("ZimbrokGameScreenGameDiffs");
  RegisterObjectClass<TZimbrokGameScreenGameTree>("ZimbrokGameScreenGameTree");
  RegisterObjectClass<TZimbrokGameScreenGamePath>("ZimbrokGameScreenGamePath");
  RegisterObjectClass<TZimbrokGameScreenGameSatchel>("ZimbrokGameScreenGameSatchel");
  // Each mini-game screen is registered here, while its control and scenarios are registered under
  // that game's own group below.
  RegisterObjectClass<TZimbrokGameScreenGamePuzzle>("ZimbrokGameScreenGamePuzzle");
  // Mosaic games: the screens are the games; their scenarios.
  RegisterObjectClass<TZimbrokGameScreenGameMosaic>("ZimbrokGameScreenGameMosaic");
  // The mosaic screens act as the games themselves, so no separate control class is registered for
  // the mosaics.
  RegisterObjectClass<TZimbrokGameScreenGameBigMosaic>("ZimbrokGameScreenGameBigMosaic");
  RegisterObjectClass<TZimbrokGameScreenGameRotate>("ZimbrokGameScreenGameRotate");
  // The cell exchange scenario is shared by the mosaic games rather than tied to one screen.
  RegisterObjectClass<TMosaicExchangeCellsScenario>("scenario_mosaic_exchange_cells");
  // Start and end scenarios come in pairs, one pair for mosaic and one for bigmosaic.
  RegisterObjectClass<TScenarioMosaicStartLevel>("scenario_mosaic_start_level");
  RegisterObjectClass<TScenarioMosaicEndLevel>("scenario_mosaic_end_level");
  RegisterObjectClass<TScenarioBigMosaicStartLevel>("scenario_bigmosaic_start_level");
  RegisterObjectClass<TScenarioBigMosaicEndLevel>("scenario_bigmosaic_end_level");
  // Statistics screens of the mini-games.
  RegisterObjectClass<TZimbrokGameScreenQuizStat>("ZimbrokGameScreenQuizStat");
  RegisterObjectClass<TZimbrokGameScreenReactionStat>("ZimbrokGameScreenReactionStat");
  RegisterObjectClass<TZimbrokGameScreenMosaicStat>("ZimbrokGameScreenMosaicStat");
  RegisterObjectClass<TZimbrokGameScreenBigMosaicStat>("ZimbrokGameScreenBigMosaicStat");
  RegisterObjectClass<TZimbrokGameScreenDiffsStat>("ZimbrokGameScreenDiffsStat");
  RegisterObjectClass<TZimbrokGameScreenRestoreStat>("ZimbrokGameScreenRestoreStat");
  RegisterObjectClass<TZimbrokGameScreenTreeStat>("ZimbrokGameScreenTreeStat");

  // Nonogram games.
  RegisterObjectClass<TZimbrokControlGameNonogram>(TZimbrokControlGameNonogram::kTypeName);
  RegisterObjectClass<TScenarioStartLevel>(TScenarioStartLevel::kTypeName);
  RegisterObjectClass<TScenarioNonogramStartRound>(TScenarioNonogramStartRound::kTypeName);
  RegisterObjectClass<TScenarioEndLevel>(TScenarioEndLevel::kTypeName);
  RegisterObjectClass<TScenarioNonogramEndRound>(TScenarioNonogramEndRound::kTypeName);
  RegisterObjectClass<TScenarioFailedLevel>(TScenarioFailedLevel::kTypeName);
  RegisterObjectClass<TScenarioNonogramError>(TScenarioNonogramError::kTypeName);
  // The tutorial has its own control, cell and screen, each registered by its own kTypeName.
  RegisterObjectClass<TZimbrokControlTutorial>(TZimbrokControlTutorial::kTypeName);
  RegisterObjectClass<TZimbrokTutorialCell>(TZimbrokTutorialCell::kTypeName);
  RegisterObjectClass<TZimbrokGameScreenTutorial>(TZimbrokGameScreenTutorial::kTypeName);
  // The remaining nonogram screens use literal names rather than kTypeName.
  RegisterObjectClass<TZimbrokGameScreenGameNonogram>("ZimbrokGameScreenGameNonogram");
  RegisterObjectClass<TZimbrokGameScreenNonogramStat>("ZimbrokGameScreenNonogramStat");
  RegisterObjectClass<TZimbrokGameScreenNonogramStatWithTips>(
      "ZimbrokGameScreenNonogramStatWithTips");
  // The bonus statistics screen sits with the nonogram screens because it belongs to the nonogram
  // statistics.
  RegisterObjectClass<TZimbrokGameScreenNonogramBonusStat>("ZimbrokGameScreenNonogramBonusStat");
  RegisterObjectClass<TZimbrokGameScreenNonogramFailed>("ZimbrokGameScreenNonogramFailed");
  RegisterObjectClass<TZimbrokGameScreenLevelInfo>("ZimbrokGameScreenLevelInfo");
  // Bonus game.
  RegisterObjectClass<TZimbrokControlGameBonus>(TZimbrokControlGameBonus::kTypeName);
  // The bonus game's control uses kTypeName; its two screens use literals.
  RegisterObjectClass<TZimbrokGameScreenGameBonus>("ZimbrokGameScreenGameBonus");
  RegisterObjectClass<TZimbrokGameScreenMainBonus>("ZimbrokGameScreenMainBonus");

  // Quiz.
  RegisterObjectClass<TZimbrokControlGameQuiz>("ZimbrokControlGameQuiz");
  // The quiz's places, icons and the icon move scenario are registered after its control.
  RegisterObjectClass<TZimbrokQuizPlace>("ZimbrokQuizPlace");
  RegisterObjectClass<TZimbrokQuizIcon>("ZimbrokQuizIcon");
  RegisterObjectClass<TQuizIconMoveScenario>("scenario_quiz_icon_move");
  RegisterObjectClass<TScenarioQuizStartLevel>("scenario_quiz_start_level");
  RegisterObjectClass<TScenarioQuizEndLevel>("scenario_quiz_end_level");

  // Picture restoration.
  RegisterObjectClass<TZimbrokControlGameRestore>("ZimbrokControlGameRestore");
  RegisterObjectClass<TZimbrokRestoreItem>("ZimbrokRestoreItem");
  // This scenario moves a dropped piece to its target and plays the effect when the drop was
  // correct.
  RegisterObjectClass<TRestoreItemMoveScenario>("scenario_restore_item_move");
  RegisterObjectClass<TRestoreHint>("scenario_restore_hint");
  // The show-final scenario reports under the name it is given, which need not be this type name.
  RegisterObjectClass<TScenarioRestoreShowFinal>("scenario_restore_show_final");
  // The start and end types carry the "restore" prefix, while their instances are named
  // "scenario_start_level" and "scenario_end_level".
  RegisterObjectClass<TScenarioRestoreStartLevel>("scenario_restore_start_level");
  RegisterObjectClass<TScenarioRestoreEndLevel>("scenario_restore_end_level");

  // Find the differences.
  RegisterObjectClass<TZimbrokControlGameDiffs>("ZimbrokControlGameDiffs");
  // Find the differences: a control, a start and end pair and a scenario for each difference
  // found, which is registered as "scenario_find_diff" with no "diffs" prefix.
  RegisterObjectClass<TScenarioDiffsStartLevel>("scenario_diffs_start_level");
  RegisterObjectClass<TScenarioDiffsEndLevel>("scenario_diffs_end_level");
  RegisterObjectClass<TScenarioDiffsFindDiff>("scenario_find_diff");

  // The tree.
  RegisterObjectClass<TZimbrokControlGameTree>("ZimbrokControlGameTree");
  // The tree game has places, leaves and a leaf move scenario, plus a tip hiding scenario between
  // its start and end.
  RegisterObjectClass<TZimbrokTreePlace>("ZimbrokTreePlace");
  RegisterObjectClass<TZimbrokTreeLeaf>("ZimbrokTreeLeaf");
  RegisterObjectClass<TTreeLeafMoveScenario>("scenario_tree_leaf_move");
  RegisterObjectClass<TScenarioTreeStartLevel>("scenario_tree_start_level");
  RegisterObjectClass<TScenarioTreeHideTips>("scenario_tree_hide_tips");
  RegisterObjectClass<TScenarioTreeEndLevel>("scenario_tree_end_level");

  // The satchel.
  RegisterObjectClass<TZimbrokSatchelElement>("ZimbrokSatchelElement");
  RegisterObjectClass<TScenarioElementMove>("scenario_element_move");
  // "scenario_element_move" and "scenario_reset_element" have no game prefix, so no other class
  // may use these names.
  RegisterObjectClass<TScenarioResetElement>("scenario_reset_element");
  RegisterObjectClass<TZimbrokControlGameSatchel>("ZimbrokControlGameSatchel");
  RegisterObjectClass<TScenarioSatchelStartLevel>("scenario_satchel_start_level");
  RegisterObjectClass<TScenarioSatchelEndLevel>("scenario_satchel_end_level");

  // The path.
  RegisterObjectClass<TZimbrokControlGamePath>("ZimbrokControlGamePath");
  // The path game registers only its control, its element and a start and end pair.
  RegisterObjectClass<TZimbrokPathElement>("ZimbrokPathElement");
  RegisterObjectClass<TScenarioPathStartLevel>("scenario_path_start_level");
  RegisterObjectClass<TScenarioPathEndLevel>("scenario_path_end_level");

  // The reaction cards.
  RegisterObjectClass<TControlCardHits>("ZimbrokControlGameReaction");
  RegisterObjectClass<TZimbrokReactionCard>("ZimbrokReactionCard");
  RegisterObjectClass<TZimbrokCardPicture>("ZimbrokCardPicture");
  // Cards open one at a time or together and close together; the flying fish scenario is part of
  // the same game.
  RegisterObjectClass<TScenarioOpenCard>("scenario_open_card");
  RegisterObjectClass<TScenarioOpenCards>("scenario_open_cards");
  RegisterObjectClass<TScenarioCloseCards>("scenario_close_cards");
  RegisterObjectClass<TScenarioFlyingFish>("scenario_flying_fish");
  RegisterObjectClass<TScenarioReactionStartLevel>("scenario_reaction_start_level");
  RegisterObjectClass<TScenarioReactionEndLevel>("scenario_reaction_end_level");

  // The puzzle.
  RegisterObjectClass<TZimbrokControlGamePuzzle>("ZimbrokControlGamePuzzle");
  // The puzzle registers its element, an image showing scenario ("scenario_show_image", no prefix)
  // and a start and end pair.
  RegisterObjectClass<TZimbrokPuzzleElement>("ZimbrokPuzzleElement");
  RegisterObjectClass<TScenarioShowImage>("scenario_show_image");
  RegisterObjectClass<TScenarioPuzzleStartLevel>("scenario_puzzle_start_level");
  RegisterObjectClass<TScenarioPuzzleEndLevel>("scenario_puzzle_end_level");
}

// Registers every layer in dependency order, with the game's classes last.
void RegisterProgramClasses() {
  RegisterCoreClasses();
  RegisterEngineClasses();
  RegisterFunctionClasses();
  RegisterWidgetClasses();
  RegisterShellClasses();
  // Runs after the other layers, so game classes are added on top of the classes they build on.
  RegisterGameClasses();
}

}  // namespace zk
