/*
 * Swaps the pictures of two mosaic cells and plays the swap out in three states. "enter" swaps the
 * pictures at once and starts two movers. "flash" starts once every child mover has finished, and
 * lights each cell that now holds its own picture. "exit" starts once the flashes have finished,
 * gives each cell its final "state" and marks the scenario dead. Cell1 and Cell2 are the state
 * shared between the steps; "enter" clears both when the two cells cannot be found or are the same
 * cell, and the later steps then leave the board as it is.
 */
#include "game/pictures/mosaic/exchange_cells_scenario.h"

#include <cmath>
#include <string>

#include "core/params.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

// The movers' speed is five milliseconds per pixel of straight-line distance, with kMaxLifetime as
// the cap.
constexpr double kMillisecondsPerPixel = 5.0;
constexpr int32_t kMaxLifetime = 500;

Ref<IWidget> Picture(IWidget* cell) {
  return cell ? cell->FindWidget("picture") : nullptr;
}

bool InPlace(IWidget* cell) {
  Ref<IWidget> picture = Picture(cell);
  return picture && GetWholeProperty(picture.get(), "row", 0) == GetWholeProperty(cell, "row", 0) &&
         GetWholeProperty(picture.get(), "col", 0) == GetWholeProperty(cell, "col", 0);
}

void SetState(IWidget* widget, int32_t state) {
  if (widget) widget->SetProperty("state", Variant(state));
}

}  // namespace

int32_t TMosaicExchangeCellsScenario::MoveLifetime(double distance) {
  const double time = kMillisecondsPerPixel * distance;
  // The negated test also sends a NaN time to the cap. For example, 30 px gives 150 ms, 120 px
  // gives 600 ms and is capped at 500, and 50.3 px gives 251.5, which rounds to 252.
  if (!(time < kMaxLifetime)) return kMaxLifetime;
  // Half-way values go to the even neighbour (the default rounding mode).
  return static_cast<int32_t>(std::nearbyint(time));
}

void TMosaicExchangeCellsScenario::Init() {
  TStateScenario::Init();
  // "ChildrenFinished" holds "enter" until both movers (children of this scenario) are done;
  // "flash" waits the same way for the flash widgets.
  AddState("enter", "flash", &TMosaicExchangeCellsScenario::EnterEnter,
           &TMosaicExchangeCellsScenario::ChildrenFinished, nullptr, nullptr);
  AddState("flash", "exit", &TMosaicExchangeCellsScenario::EnterFlash,
           &TMosaicExchangeCellsScenario::ChildrenFinished, nullptr, nullptr);
  AddState("exit", "", &TMosaicExchangeCellsScenario::EnterExit,
           &TMosaicExchangeCellsScenario::AlwaysDone, nullptr, nullptr);
}

void TMosaicExchangeCellsScenario::ClearOwner() {
  Cell1.reset();
  Cell2.reset();
  TStateScenario::ClearOwner();
}

void TMosaicExchangeCellsScenario::EnterEnter(TState&) {
  // Paths are relative to the scenario, so the cells are looked up by name in the cells group that
  // sits beside the scenario group.
  Cell1 = FindWidget("../../cells_group/" + GetTextProperty(this, "cell1"));
  Cell2 = FindWidget("../../cells_group/" + GetTextProperty(this, "cell2"));
  // Swapping a cell with itself would clear its picture and then add nothing back, so that case is
  // refused along with missing cells.
  if (!Cell1 || !Cell2 || Cell1 == Cell2) {
    Cell1.reset();
    Cell2.reset();
    return;
  }
  Ref<IWidget> p1 = Picture(Cell1.get());
  Ref<IWidget> p2 = Picture(Cell2.get());
  // Both pictures stay hidden while the movers draw them in flight; FlashCell or EnterExit shows
  // them again.
  for (IWidget* picture : {p1.get(), p2.get()}) {
    if (picture) picture->SetVisible(false);
  }
  // Clearing every child of both cells also drops anything else a cell held, such as a selection
  // marker, before the swapped pictures go in.
  for (IWidget* cell : {Cell1.get(), Cell2.get()}) {
    if (Ref<IWidgetCollection> list = cell->GetWidgets()) list->Clear();
  }
  if (Ref<IWidgetCollection> list = Cell1->GetWidgets(); list && p2) list->AddWidget(p2);
  if (Ref<IWidgetCollection> list = Cell2->GetWidgets(); list && p1) list->AddWidget(p1);
  // State 2 keeps the screen from selecting or exchanging either cell while the swap runs, because
  // the screen accepts only cells in state 0.
  SetState(Cell1.get(), 2);
  SetState(Cell2.get(), 2);

  // The flight time comes from the distance between the two cells' top-left corners; for example,
  // cells 60 px apart horizontally fly for 300 ms.
  const double dx = Cell1->GetLeft() - Cell2->GetLeft();
  const double dy = Cell1->GetTop() - Cell2->GetTop();
  const int32_t lifetime = MoveLifetime(std::sqrt(dx * dx + dy * dy));
  // Cell1's old picture p1 flies from Cell1 to Cell2, which now holds it, and p2 flies the other
  // way, both for the same time.
  StartMover(Cell1.get(), Cell2.get(), p1.get(), lifetime);
  StartMover(Cell2.get(), Cell1.get(), p2.get(), lifetime);
}

void TMosaicExchangeCellsScenario::StartMover(IWidget* from, IWidget* to, IWidget* picture,
                                              int32_t lifetime) {
  Ref<IParamCollection> params = CreateParamCollection();
  // Each mover is named after the cell it leaves, so the two movers get different names.
  params->SetValue("name", Variant(from->GetName()));
  params->SetValue("x1", Variant(from->GetLeft()));
  params->SetValue("y1", Variant(from->GetTop()));
  params->SetValue("x2", Variant(to->GetLeft()));
  params->SetValue("y2", Variant(to->GetTop()));
  // The lifetime goes to the factory as decimal text, like the other parameters.
  params->SetValue("lifetime", Variant(std::to_string(lifetime)));
  Ref<IWidget> mover;
  StartChildWidget(mover, this, "move_picture", params.get(), true);
  if (mover && picture)
    mover->SetProperty("surface", Variant(Ref<IInterface>(picture->GetImage())));
}

void TMosaicExchangeCellsScenario::EnterFlash(TState&) {
  if (!Cell1 || !Cell2) return;
  const bool first = FlashCell(Cell1.get());
  const bool second = FlashCell(Cell2.get());
  // Both cells are always processed before this test, and one sound serves the pair.
  if (!first && !second) return;
  IWidgetOwner* owner = GetOwner();
  if (IWindow* window = owner ? owner->GetWindow() : nullptr) {
    window->PlayScreenSound("sound_correct_click");
  }
}

bool TMosaicExchangeCellsScenario::FlashCell(IWidget* cell) {
  // A misplaced cell shows its picture again and returns to state 0, so the player can pick it at
  // once.
  if (!InPlace(cell)) {
    if (Ref<IWidget> picture = Picture(cell)) picture->SetVisible(true);
    SetState(cell, 0);
    return false;
  }
  // An in-place cell loses its shadow, and its picture stays hidden while the flash, drawn with
  // the same image at the cell's anchor, plays over it.
  cell->SetProperty("picture/shadow/visible", Variant(false));
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant("mosaic_cell_flash_" + cell->GetName()));
  params->SetValue("anchor_left", Variant(cell->GetLeft()));
  params->SetValue("anchor_top", Variant(cell->GetTop()));
  Ref<IWidget> flash;
  StartChildWidget(flash, this, "mosaic_cell_flash", params.get(), true);
  if (flash) flash->SetProperty("surface", cell->GetProperty("picture/image"));
  return true;
}

void TMosaicExchangeCellsScenario::EnterExit(TState&) {
  if (Cell1 && Cell2) {
    for (IWidget* cell : {Cell1.get(), Cell2.get()}) {
      if (Ref<IWidget> picture = Picture(cell)) picture->SetVisible(true);
      // State 1 marks a cell as solved; the screen treats the board as finished when every cell is
      // in state 1.
      SetState(cell, InPlace(cell) ? 1 : 0);
    }
  }
  SetDead(true);
}

}  // namespace zk
