/*
 * Each probe casts the widget to the bonus game control and reads one value from it, answering -1,
 * or an empty list, for any other widget or for null, so callers can pass whatever widget they
 * hold. BonusRoundRows copies the current round's board row by row.
 */
#include "play/bonus_probe.h"

#include "game/nonogram/control_game_bonus.h"
#include "support/found.h"

namespace zk::test {

namespace {

TZimbrokControlGameBonus* AsBonus(IWidget* control) {
  return dynamic_cast<TZimbrokControlGameBonus*>(control);
}

}  // namespace

int BonusPlayState(IWidget* control) {
  TZimbrokControlGameBonus* game = AsBonus(control);
  return game ? game->GetState() : -1;
}

int BonusPoints(IWidget* control) {
  TZimbrokControlGameBonus* game = AsBonus(control);
  return game ? game->GetPoints() : -1;
}

int BonusCurrentRound(IWidget* control) {
  TZimbrokControlGameBonus* game = AsBonus(control);
  return game ? game->GetCurrentRound() : -1;
}

int BonusTimeElapsed(IWidget* control) {
  TZimbrokControlGameBonus* game = AsBonus(control);
  return game ? game->GetTimeElapsed() : -1;
}

std::vector<std::string> BonusRoundRows(IWidget* control) {
  std::vector<std::string> rows;
  TZimbrokControlGameBonus* game = AsBonus(control);
  Ref<ILevelDef> def = game ? game->GetRoundDef() : nullptr;
  // With no round definition, or one without rows, the answer is the empty list.
  if (!def || !def->GetRows()) return rows;
  // Rows are looked up by their index written as a decimal string: "0", "1", and so on.
  for (int r = 0; r < def->GetRows()->GetCount(); ++r)
    rows.push_back(test::Found(def->GetRows()->GetRow(Variant(std::to_string(r))))->GetCells());
  return rows;
}

}  // namespace zk::test
