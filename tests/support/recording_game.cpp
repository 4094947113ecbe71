/*
 * Implements the recording game the application loads from its data file. Every engine callback
 * appends a line to one process-wide log, so a test can read the order of calls after the game is
 * gone. Fields the test or the loaded attributes set decide the answers: quitting after a chosen
 * update, drawing a test pattern, reporting changed areas and failing in InitGame.
 */
#include "recording_game.h"

#include "core/exception.h"
#include "core/object.h"

namespace zk::test {

void TRecordingGame::Register() {
  // Checking first makes repeated calls harmless.
  if (!FindObjectClass(kTypeName)) RegisterObjectClass<TRecordingGame>(kTypeName);
}

std::vector<std::string>& TRecordingGame::Log() {
  // A function-local static shared by all instances that outlives each one; tests clear it
  // themselves.
  static std::vector<std::string> log;
  return log;
}

uint32_t TRecordingGame::Pattern(int x, int y) {
  // Blocks of 8 x 8 pixels, so that the picture survives scaling; alpha varies and must not
  // show when the frame is presented.
  const uint32_t bx = uint32_t(x) / 8, by = uint32_t(y) / 8;
  // Pattern(17, 9) has bx = 2 and by = 1, so alpha is 15, red 74, green 53 and blue 3 * 29 = 87,
  // giving 0x0F4A3557.
  return uint32_t((bx * 7 + by) & 0xFF) << 24 | ((bx * 37) & 0xFF) << 16 | ((by * 53) & 0xFF) << 8 |
         (((bx ^ by) * 29) & 0xFF);
}

void TRecordingGame::LoadProperties(IHierStorage* node) {
  // Base properties load first, then this class's attributes.
  TPersistObject::LoadProperties(node);
  fail_init_ = ReadBoolAttr(node, "fail_init", false);
  label = ReadStringAttr(node, "label", "");
  quit_after = ReadIntegerAttr(node, "quit_after", 0);
  still = ReadBoolAttr(node, "still", false);
}

void TRecordingGame::InitGame(IEngine* e) {
  Log().push_back("InitGame " + GetName());
  engine = e;
  // The call is logged and the engine kept before the throw.
  if (fail_init_) throw Exception("the game cannot start");
}

void TRecordingGame::DoneGame() {
  Log().push_back("DoneGame");
}

void TRecordingGame::UpdateGame(uint32_t elapsed) {
  Log().push_back("Update " + std::to_string(elapsed));
  // The count is raised before the callback, so the first update reports 1.
  ++updates_;
  if (on_update) on_update(updates_);
  // quit_after 0 never matches, because the count is at least 1 by now.
  if (updates_ == quit_after && engine) engine->Quit();
}

void TRecordingGame::DrawGame(ISurface* surface) {
  Log().push_back("Draw");
  // The call is logged even when nothing is drawn.
  if (!draw_pattern || !surface) return;
  for (int y = 0; y < surface->GetHeight(); ++y) {
    uint32_t* row = surface->GetScanLine(y);
    for (int x = 0; x < surface->GetWidth(); ++x) row[x] = Pattern(x, y);
  }
}

bool TRecordingGame::GameMouseEvent(int32_t code, int32_t x, int32_t y, int32_t flags) {
  Log().push_back("Mouse " + std::to_string(code) + " " + std::to_string(x) + " " +
                  std::to_string(y) + " " + std::to_string(flags));
  return false;
}

bool TRecordingGame::GameKeyEvent(int32_t kind, char16_t key, uint32_t modifiers) {
  Log().push_back("Key " + std::to_string(kind) + " " + std::to_string(key) + " " +
                  std::to_string(modifiers));
  return false;
}

void TRecordingGame::ActivateGame(bool active) {
  Log().push_back(active ? "Activate 1" : "Activate 0");
}

bool TRecordingGame::CanQuit() {
  Log().push_back("CanQuit");
  return can_quit;
}

void TRecordingGame::SetGameParam(const std::string& name, const std::string& value) {
  Log().push_back("SetGameParam " + name + "=" + value);
  // As the game shell does with an engine option: store it, then apply the display options.
  if (engine && name == "FullScreenMode") {
    engine->SetOption(name, value);
    engine->ApplyDisplayOptions();
  }
}

void TRecordingGame::AfterUpdate() {
  Log().push_back("AfterUpdate");
  // Without invalidate or an engine, only the log line is written.
  if (!invalidate || !engine) return;
  engine->InvalidateRect(changed_area.Left, changed_area.Top, changed_area.Right,
                         changed_area.Bottom);
  for (const TRect& r : more_changed_areas)
    engine->InvalidateRect(r.Left, r.Top, r.Right, r.Bottom);
}

}  // namespace zk::test
