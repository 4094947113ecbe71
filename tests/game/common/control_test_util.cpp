/*
 * Builds a test game whose cursor collection is loaded from inline markup, and a control-test
 * fixture that registers every class and puts that game on the screen.
 */
#include "control_test_util.h"

#include "support/registered_classes.h"

namespace zk::test {

TCursorGame::TCursorGame() {
  cursors = Create<TCursorCollection>();
  Ref<IHierStorage> node = LoadHierStorageFromText(
      R"(<cursors default_cursor_name="default"><cursor name="arrow"/><cursor name="hammer"/>)"
      R"(<cursor name="default"/><cursor name="hint"/></cursors>)");
  cursors->Load(node.get());
}

TCursorGame::~TCursorGame() {
  cursors->ReleaseReferences();
}

std::string TCursorGame::CurrentCursor() {
  Ref<ICursor> current = cursors->GetCurrentCursor();
  // A null current cursor gives the empty name, so callers can compare text without a null check.
  return current ? current->GetName() : std::string();
}

void GameControlTest::SetUp() {
  ControlTest::SetUp();
  RegisterAllClasses();
  screen->game = cursor_game;
}

}  // namespace zk::test
