/*
 * Casts a widget or screen to a concrete mini-game type and reads its state, differences found,
 * hints used or judged awards; a failed dynamic_cast gives -1 for the numbers and null for the
 * awards.
 */
#include "play/mini_game_probe.h"

#include "game/minigame/game_control.h"
#include "game/minigame/stat_screens.h"
#include "game/pictures/diffs/diffs_control.h"

namespace zk::test {

int32_t MiniGameState(IWidget* control) {
  // A null control also gives -1, since dynamic_cast of a null pointer yields null.
  auto* game = dynamic_cast<TMiniGameControl*>(control);
  return game ? static_cast<int32_t>(game->GetState()) : -1;
}

int32_t DiffsFound(IWidget* control) {
  auto* game = dynamic_cast<TZimbrokControlGameDiffs*>(control);
  return game ? game->GetDiffsFound() : -1;
}

int32_t DiffsHintsUsed(IWidget* control) {
  auto* game = dynamic_cast<TZimbrokControlGameDiffs*>(control);
  return game ? game->GetHintsUsed() : -1;
}

Ref<IParamCollection> StatAwards(IInterface* screen) {
  auto* stat = dynamic_cast<TMiniGameStatScreen*>(screen);
  return stat ? stat->GetResultParams() : nullptr;
}

}  // namespace zk::test
