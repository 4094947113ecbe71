#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "support/control_screen.h"
#include "widgets/cursor.h"

namespace zk::test {

// The recording game with the cursors "arrow", "hammer", "default" and "hint".
class TCursorGame : public TRecordingScreenOwner {
 public:
  TCursorGame();
  ~TCursorGame() override;
  // The name of the cursor shown, "" before any.
  std::string CurrentCursor();
};

// Control tests with the game's classes registered and a game that has cursors.
class GameControlTest : public ControlTest {
 protected:
  void SetUp() override;

  Ref<TCursorGame> cursor_game = Create<TCursorGame>();
};

}  // namespace zk::test
