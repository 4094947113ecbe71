#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/minigame/game_control.h"
#include "widgets/widget.h"

namespace zk {

// The level state of the satchel control (the frame's three values).
using TSatchelGameState = TMiniGameState;

// One cell of the satchel: the anchor an element takes when it settles on the cell, and whether
// a placed element covers it.
struct TSatchelCell {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t occupied = 0;
};

// A cell of the grid, by row and column.
struct TSatchelPos {
  int32_t row = 0;
  int32_t col = 0;
  bool operator==(const TSatchelPos&) const = default;
};

// The cells a shape text covers when its first cell is (Row, Col), in order. The text is a
// list of name=value items separated by "\"; when the first name contains "col" each item is a
// column that runs down from the first cell's row, otherwise a row that runs right from the
// first cell's column; item i of length n starts i columns (or rows) further on. A length of 0
// or less, or one that is no decimal integer, covers nothing.
std::vector<TSatchelPos> SatchelShapeCells(const std::string& structure, int32_t row, int32_t col);

// "ZimbrokControlGameSatchel": packs shaped elements into a grid of cells. The level gives the
// grid ("rows" x "cols" cells, pitch "width" x "height", cell (0, 0) at "init_x", "init_y") and
// the elements ("satchels": start anchor, "structure" and their looks' sizes), built from the
// template "satchel_element" into the child "elements". During play a press of any button picks
// up the topmost element under the pointer, which follows the pointer; the next press puts it
// down: it glides ("scenario_moving") onto the nearest cell within 50 px of its anchor where its
// whole shape lies on free cells of the grid (a tie goes to the cell later in row order), or
// stays where it is. The level ends as soon as every cell is covered; "button_close" then shows
// and its command 7 runs "scenario_end_level", after which the results are reported. Command
// 19 glides every element back to its start ("scenario_reset_element").
//
// An element whose glide still runs cannot be picked up, and a reset first stops the glides of
// the elements and drops the carried one: a glide that ended later would otherwise mark an
// element placed (or normal) against the cells it really holds.
//
// The control must lie at the origin of its screen and "elements" at the origin of the control:
// presses and the elements' rectangles are compared as points of one frame.
class TZimbrokControlGameSatchel : public TMiniGameControl {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  // Command 7: "button_close" hidden, then "scenario_end_level".
  void CloseBoard() override;
  // Command 19: every element back to its start.
  void ResetElements() override;
  void CopyTo(TNamedObject& target) const override;

  // Whether the shape of Element lies at (Row, Col) on free cells inside the grid.
  bool ShapeFits(IWidget* element, int32_t row, int32_t col);
  // The cell where Element settles when put down now: the nearest within 50 px of its anchor
  // (rounded) where it fits, the later one on a tie; false when there is none.
  bool FindDropCell(IWidget* element, TSatchelPos& cell);
  // Whether every cell of a grid of at least one cell is covered.
  bool GridFull() const;
  // The topmost visible element under the point whose glide does not run; null when none.
  Ref<IWidget> ElementAtPoint(int32_t x, int32_t y);

  const std::vector<std::vector<TSatchelCell>>& GetCells() const { return Cells; }
  const Ref<IWidget>& GetDraggedElement() const { return DraggedElement; }
  int32_t GetDragZ() const { return DragZ; }

 protected:
  void ResetLevelCounters() override;
  // Elements from the level's "satchels", the grid, the timer hidden.
  void BuildBoard() override;
  // "sound_level_completed", then "button_close" shown (or the end scenario at once).
  void BeginFinishing() override;
  void AddLevelResults(IParamCollection* results) override;
  std::string HelpScreenName() override { return "GS_HelpSatchel"; }

  void PickUp(const Ref<IWidget>& element, int32_t x, int32_t y);
  void PutDown();
  // Sets the occupied flag of the cells Element covers from its "row" and "col" (cells outside
  // the grid skipped); marking them occupied may end the level.
  void MarkCells(IWidget* element, bool occupied);
  // Whether a glide of Element (a scenario whose "element_name" names it) still runs.
  bool GlideRunning(IWidget* element);
  // Ends the glides of Element that still run, without their end steps.
  void StopGlides(IWidget* element);
  // Runs the glide of Factory for Element to (X, Y); false when it was not started.
  bool RunGlide(const std::string& factory, IWidget* element, const Variant& x, const Variant& y);
  void PlaySound(const std::string& name);

  double DragOffsetX = 0;
  double DragOffsetY = 0;
  int32_t DragZ = 0;
  Ref<IWidget> ScenarioGroup;
  std::vector<std::vector<TSatchelCell>> Cells;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t Rows = 0;
  int32_t Cols = 0;
  Ref<IWidget> DraggedElement;
  Ref<IWidget> Elements;
};

}  // namespace zk
