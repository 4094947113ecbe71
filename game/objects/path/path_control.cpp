/*
 * Runs a grid game in which pieces are turned to lay a path from the top-left cell to the
 * bottom-right one. BuildBoard reads the level's size, deals one piece widget per cell into
 * "cells", and records each cell's two ends in Board. While play is on, a click turns the piece
 * under it by a quarter turn, updates that cell's ends and calls UpdatePath. UpdatePath clears
 * every Connected flag, walks from (0,0) through matching ends, marks each piece "correct" or
 * "normal", and finishes the level when the walk reaches (Rows-1, Cols-1) and that cell has an end
 * equal to "path_out".
 */
#include "game/objects/path/path_control.h"

#include <algorithm>

#include "core/random.h"
#include "game/common/property_values.h"
#include "game/common/widget_children.h"
#include "game/common/widget_values.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// The name by which InitCells looks up a dealt piece: row 2, col 3 gives "2_3".
std::string CellName(int32_t row, int32_t col) {
  return std::to_string(row) + "_" + std::to_string(col);
}

// The neighbour of (Row, Col) in direction Dir.
void Step(int32_t dir, int32_t& row, int32_t& col) {
  // Up lowers the row. A direction that is none of the four leaves the position unchanged, and
  // TracePath then stops because that cell is already connected.
  switch (dir) {
    case kPathRight:
      ++col;
      break;
    case kPathLeft:
      --col;
      break;
    case kPathUp:
      --row;
      break;
    case kPathDown:
      ++row;
      break;
    default:
      break;
  }
}

constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kFullTurn = 360;
// The entry and exit pieces are always dealt at this angle.
constexpr int32_t kCornerAngle = 90;

}  // namespace

// Gives the two ends of a piece from its type and angle. Anything else, such as a "turn" at 45 or
// an unknown type, gives 0 and 0, which connects nothing. A line has two angles for each
// orientation, and a "turn" at 180 joins up and right.
void PathPieceEnds(const std::string& type, int32_t angle, int32_t& end_a, int32_t& end_b) {
  end_a = 0;
  end_b = 0;
  if (type == "line") {
    if (angle == 0 || angle == 180) {
      end_a = kPathLeft;
      end_b = kPathRight;
    } else if (angle == 90 || angle == 270) {
      end_a = kPathUp;
      end_b = kPathDown;
    }
  } else if (type == "turn") {
    switch (angle) {
      case 0:
        end_a = kPathLeft;
        end_b = kPathDown;
        break;
      case 90:
        end_a = kPathDown;
        end_b = kPathRight;
        break;
      case 180:
        end_a = kPathUp;
        end_b = kPathRight;
        break;
      case 270:
        end_a = kPathLeft;
        end_b = kPathUp;
        break;
      default:
        break;
    }
  }
}

// ---- Attachment ----

void TZimbrokControlGamePath::SetOwner(IWidgetOwner* owner) {
  TMiniGameControl::SetOwner(owner);
  ScenarioGroup = FindWidget("scenario_group");
  Cells = FindWidget("cells");
}

void TZimbrokControlGamePath::ClearOwner() {
  Cells.reset();
  ScenarioGroup.reset();
  TMiniGameControl::ClearOwner();
}

// ---- Level ----

void TZimbrokControlGamePath::ResetLevelCounters() {
  state_ = TPathGameState::gs_Starting;
  Board.clear();
  ClearChildren(ScenarioGroup.get());
  ClearChildren(Cells.get());
}

void TZimbrokControlGamePath::BuildBoard() {
  // A negative size in the data is an empty board.
  Cols = std::max(0, GetIntegerProperty(level_def_.get(), "cols", 0));
  Rows = std::max(0, GetIntegerProperty(level_def_.get(), "rows", 0));
  // Pieces are dealt first because InitCells reads each cell's ends from its piece widget.
  DealPieces();
  InitCells();
  // A board dealt complete is not won here: play has not begun.
  UpdatePath();
}

void TZimbrokControlGamePath::DealPieces() {
  Ref<ILevelDefPathCollection> paths = level_def_ ? level_def_->GetPaths() : nullptr;
  const int32_t start_x = GetIntegerProperty(level_def_.get(), "start_x", 0);
  const int32_t start_y = GetIntegerProperty(level_def_.get(), "start_y", 0);
  const int32_t width = GetIntegerProperty(level_def_.get(), "width", 0);
  const int32_t height = GetIntegerProperty(level_def_.get(), "height", 0);
  Ref<IParamCollection> params = CreateParamCollection();
  for (int32_t r = 0; r < Rows; ++r) {
    for (int32_t c = 0; c < Cols; ++c) {
      params->SetValue("row", Variant(r));
      params->SetValue("col", Variant(c));
      // The entry and exit cells are the two corners; at 90 a line there runs up and down, and a
      // turn joins down and right.
      const bool corner = (r == 0 && c == 0) || (r == Rows - 1 && c == Cols - 1);
      // The draws come cell by cell: the angle (not for the two corners), then the type (only
      // for a cell the level leaves open).
      const int32_t angle = corner ? kCornerAngle : RandomInt(4) * kQuarterTurn;
      params->SetValue("angle", Variant(angle));
      // The position comes from the level's origin and cell size: with start_x 100 and width 64,
      // column 3 sits at left 292.
      params->SetValue("anchor_left", Variant(start_x + c * width));
      params->SetValue("anchor_top", Variant(start_y + r * height));
      Ref<ILevelDefPath> item = paths ? paths->GetPathAt(r, c) : nullptr;
      std::string factory;
      if (item) {
        // A cell the level fixes takes its factory from "path_type", so "line" gives
        // "path_element_line"; every other cell is a random pick between line and turn.
        factory = "path_element_" + GetTextProperty(item.get(), "path_type");
      } else {
        factory = RandomInt(2) == 0 ? "path_element_line" : "path_element_turn";
      }
      Ref<IWidget> piece = CreateWidgetFromFactory(factory, params.get());
      Ref<IWidgetCollection> children = Cells ? Cells->GetWidgets() : nullptr;
      // A piece that fails to build, or a missing "cells", leaves a hole that InitCells treats as
      // a cell without ends.
      if (piece && children) children->AddWidget(piece);
    }
  }
}

void TZimbrokControlGamePath::InitCells() {
  // Board is rebuilt at full size every time, replacing the cells of any earlier level.
  Board.assign(static_cast<size_t>(Rows), std::vector<TPathCell>(static_cast<size_t>(Cols)));
  Ref<IWidgetCollection> children = Cells ? Cells->GetWidgets() : nullptr;
  for (int32_t r = 0; r < Rows; ++r) {
    for (int32_t c = 0; c < Cols; ++c) {
      // A cell without its piece connects nothing.
      Ref<IWidget> piece = children ? children->GetWidgetByName(CellName(r, c)) : nullptr;
      TPathCell& cell = Board[r][c];
      GetPieceEnds(piece.get(), cell.EndA, cell.EndB);
      cell.Connected = false;
    }
  }
}

void TZimbrokControlGamePath::GetPieceEnds(IWidget* piece, int32_t& end_a, int32_t& end_b) {
  end_a = 0;
  end_b = 0;
  if (!piece) return;
  // A piece without "angle" passes -1, which PathPieceEnds maps to no ends.
  PathPieceEnds(GetTextProperty(piece, "path_type"), GetWholeProperty(piece, "angle", -1), end_a,
                end_b);
}

std::string TZimbrokControlGamePath::HelpScreenName() {
  // Only the level named "GS_GamePath" uses "GS_HelpPath"; any other level, including one without
  // a name, gets "GS_HelpPath2".
  return GetTextProperty(level_def_.get(), "gs_name") == "GS_GamePath" ? "GS_HelpPath"
                                                                       : "GS_HelpPath2";
}

void TZimbrokControlGamePath::BeginFinishing() {
  PlaySound("sound_level_completed");
  const int32_t count = ChildCount(Cells.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> piece = ChildByIndex(Cells.get(), i);
    // Only the pieces on the connected path stay in sight once the level is done.
    if (piece && GetTextProperty(piece.get(), "state") != "correct") piece->SetVisible(false);
  }
  OfferCloseButton();
}

void TZimbrokControlGamePath::CloseBoard() {
  HideCloseButton();
  RunEndScenario();
}

void TZimbrokControlGamePath::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  AddTipsResult(results);
}

// ---- Play ----

bool TZimbrokControlGamePath::MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool handled = TMiniGameControl::MouseUp(x, y, shift, button);
  // The base gets the click first and its answer is returned either way; pieces turn only while
  // play is on.
  if (state_ != TPathGameState::gs_Playing) return handled;
  if (Ref<IWidget> piece = PieceAt(x, y)) RotatePiece(piece.get());
  return handled;
}

Ref<IWidget> TZimbrokControlGamePath::PieceAt(int32_t x, int32_t y) {
  const int32_t count = ChildCount(Cells.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> piece = ChildByIndex(Cells.get(), i);
    // The first piece in child order that contains the point is the one returned.
    if (piece && piece->ContainsPoint(x, y, false)) return piece;
  }
  return nullptr;
}

void TZimbrokControlGamePath::RotatePiece(IWidget* piece) {
  // The angle steps by 90 and wraps, so 270 becomes 0; a piece without "angle" reads 0 and goes to
  // 90.
  const int32_t angle = (GetWholeProperty(piece, "angle", 0) + kQuarterTurn) % kFullTurn;
  const int32_t row = GetWholeProperty(piece, "row", -1);
  const int32_t col = GetWholeProperty(piece, "col", -1);
  // The widget and the cell get the same new angle, so Board keeps matching what is drawn.
  piece->SetProperty("angle", Variant(angle));
  const std::string type = GetTextProperty(piece, "path_type");
  TPathCell* cell = Cell(row, col);
  // A piece of another type keeps its cell's ends; one that names no cell of the board turns
  // without changing the board.
  if (cell && (type == "line" || type == "turn"))
    PathPieceEnds(type, angle, cell->EndA, cell->EndB);
  PlaySound("sound_buttonclick");
  // Every turn traces the whole path again from the entry, so a break anywhere unmarks every cell
  // past it.
  UpdatePath();
}

void TZimbrokControlGamePath::UpdatePath() {
  for (std::vector<TPathCell>& row : Board) {
    // The flags are cleared first, so cells cut off by this turn lose their mark.
    for (TPathCell& cell : row) cell.Connected = false;
  }
  if (TPathCell* entry = Cell(0, 0)) {
    const int32_t first_out = GetIntegerProperty(level_def_.get(), "first_out", 0);
    // The entry's way in is the end that gives 0 when added to "first_out", and the walk leaves by
    // its other end. An entry that matches on neither end leaves the whole board unconnected.
    if (entry->EndA + first_out == 0) {
      entry->Connected = true;
      TracePath(0, 0, entry->EndB);
    } else if (entry->EndB + first_out == 0) {
      entry->Connected = true;
      TracePath(0, 0, entry->EndA);
    }
  }
  ShowConnections();
  if (IsPathComplete()) FinishLevel();
}

void TZimbrokControlGamePath::TracePath(int32_t row, int32_t col, int32_t dir) {
  // A walk rather than a recursion, and it stops at a direction of 0 and at a cell it has
  // already passed: an entry end that points into the board lets a ring of pieces lead back
  // into the entry cell, and a piece without ends would step into its own cell.
  while (dir != 0) {
    Step(dir, row, col);
    TPathCell* next = Cell(row, col);
    // Leaving the board or meeting a marked cell ends the walk.
    if (!next || next->Connected) return;
    // A cell joins the path when one of its ends plus the step direction is 0, and the walk then
    // leaves by its other end.
    if (next->EndA + dir == 0) {
      next->Connected = true;
      dir = next->EndB;
    } else if (next->EndB + dir == 0) {
      next->Connected = true;
      dir = next->EndA;
    } else {
      return;
    }
  }
}

void TZimbrokControlGamePath::ShowConnections() {
  const int32_t count = ChildCount(Cells.get());
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> piece = ChildByIndex(Cells.get(), i);
    if (!piece) continue;
    const TPathCell* cell =
        Cell(GetWholeProperty(piece.get(), "row", -1), GetWholeProperty(piece.get(), "col", -1));
    // A piece whose row and col name no cell of the board shows "normal".
    piece->SetProperty("state", Variant(cell && cell->Connected ? "correct" : "normal"));
  }
}

bool TZimbrokControlGamePath::IsPathComplete() {
  const TPathCell* entry = Cell(0, 0);
  const TPathCell* exit = Cell(Rows - 1, Cols - 1);
  // With an empty board Cell returns null, so such a level is never complete.
  if (!entry || !exit || !entry->Connected || !exit->Connected) return false;
  const int32_t path_out = GetIntegerProperty(level_def_.get(), "path_out", 0);
  return exit->EndA == path_out || exit->EndB == path_out;
}

TPathCell TZimbrokControlGamePath::GetCell(int32_t row, int32_t col) const {
  // A position off the board gives a default cell rather than failing.
  if (row < 0 || col < 0 || row >= static_cast<int32_t>(Board.size())) return {};
  const std::vector<TPathCell>& cells = Board[row];
  if (col >= static_cast<int32_t>(cells.size())) return {};
  return cells[col];
}

TPathCell* TZimbrokControlGamePath::Cell(int32_t row, int32_t col) {
  // Returns null for any position off the board, and every caller checks for that.
  if (row < 0 || col < 0 || row >= static_cast<int32_t>(Board.size())) return nullptr;
  std::vector<TPathCell>& cells = Board[row];
  if (col >= static_cast<int32_t>(cells.size())) return nullptr;
  return &cells[col];
}

void TZimbrokControlGamePath::PlaySound(const std::string& name) {
  // With no owner window, no sound plays.
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

}  // namespace zk
