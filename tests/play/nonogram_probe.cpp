/*
 * Casts a widget to the nonogram game control and reads its play state, error count or level
 * number, giving -1 when the widget is null or of another type.
 */
#include "play/nonogram_probe.h"

#include "game/nonogram/control_game_nonogram.h"

namespace zk::test {

namespace {

// dynamic_cast yields null for both a null pointer and another widget type.
TZimbrokControlGameNonogram* AsNonogram(IWidget* control) {
  return dynamic_cast<TZimbrokControlGameNonogram*>(control);
}

}  // namespace

int NonogramPlayState(IWidget* control) {
  TZimbrokControlGameNonogram* game = AsNonogram(control);
  return game ? game->GetState() : -1;
}

int NonogramErrorCount(IWidget* control) {
  TZimbrokControlGameNonogram* game = AsNonogram(control);
  return game ? game->GetErrorCount() : -1;
}

int NonogramLevelNumber(IWidget* control) {
  TZimbrokControlGameNonogram* game = AsNonogram(control);
  // A control with no level definition also gives -1.
  return game && game->GetLevelDef() ? game->GetLevelDef()->GetLevelNumber() : -1;
}

}  // namespace zk::test
