/*
 * Runs the satchel minigame, in which shaped elements are packed into a grid. BuildBoard reads the
 * level, creates one widget per entry under "elements" and fills Cells with each cell's anchor.
 * Presses then go through MouseDown to PickUp or PutDown, and only one element is carried at a
 * time, in DraggedElement. A placed element's "row", "col" and "structure" decide which cells
 * MarkCells flags. Glides are scenarios under "scenario_group" that carry the element's path in
 * "element_name", and GlideRunning and StopGlides find them by that path. SetOwner must run before
 * BuildBoard, because BuildBoard adds the widgets to Elements.
 */
#include "game/objects/satchel/satchel_control.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "core/param_text.h"
#include "game/common/widget_children.h"
#include "game/common/widget_values.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// 50 px, squared.
constexpr int64_t kSnapDistance2 = 2500;

// A decimal integer, or 0 for any other text.
int32_t Length(const std::string& text) {
  // "+3" and "3" give 3, while "3a", "" and "+" give 0. "-2" gives -2, which SatchelShapeCells
  // treats as covering nothing.
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end) return 0;
  return value;
}

std::string ElementPath(IWidget* element) {
  // The same text is given to a glide as "element_name" and compared by GlideRunning and
  // StopGlides, so those lookups match only when both sides build it here.
  return "../elements/" + element->GetName();
}

}  // namespace

std::vector<TSatchelPos> SatchelShapeCells(const std::string& structure, int32_t row, int32_t col) {
  std::vector<TSatchelPos> cells;
  TTwoArrayOfString items;
  if (SplitParamPairs(structure, items, '\\', '=') <= 0) return cells;
  // The first item's name alone decides the direction for every item.
  const bool columns = items.front().first.find("col") != std::string::npos;
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t length = Length(items[i].second);
    // With "c1=2\c2=1" at (3, 4), the cells are (3, 4), (4, 4) and (3, 5). With "r=3" at (0, 0),
    // they are (0, 0), (0, 1) and (0, 2).
    for (int32_t k = 0; k < length; ++k) {
      const int32_t offset = static_cast<int32_t>(i);
      cells.push_back(columns ? TSatchelPos{row + k, col + offset}
                              : TSatchelPos{row + offset, col + k});
    }
  }
  return cells;
}

// ---- Attachment ----

void TZimbrokControlGameSatchel::SetOwner(IWidgetOwner* owner) {
  TMiniGameControl::SetOwner(owner);
  // Both groups are looked up once here, and every later use checks them for null.
  ScenarioGroup = FindWidget("scenario_group");
  Elements = FindWidget("elements");
}

void TZimbrokControlGameSatchel::ClearOwner() {
  DraggedElement.reset();
  ScenarioGroup.reset();
  Elements.reset();
  TMiniGameControl::ClearOwner();
}

void TZimbrokControlGameSatchel::CopyTo(TNamedObject& target) const {
  TMiniGameControl::CopyTo(target);
  auto* other = dynamic_cast<TZimbrokControlGameSatchel*>(&target);
  if (!other) return;
  // Only the numbers are copied. DraggedElement, ScenarioGroup and Elements stay unset in the
  // copy.
  other->DragOffsetX = DragOffsetX;
  other->DragOffsetY = DragOffsetY;
  other->DragZ = DragZ;
  other->Cells = Cells;
  other->CellWidth = CellWidth;
  other->CellHeight = CellHeight;
  other->Rows = Rows;
  other->Cols = Cols;
}

// ---- Level ----

void TZimbrokControlGameSatchel::ResetLevelCounters() {
  DraggedElement.reset();
  // Both groups are emptied, so the next BuildBoard starts with no elements and no glides.
  ClearChildren(ScenarioGroup.get());
  ClearChildren(Elements.get());
}

void TZimbrokControlGameSatchel::BuildBoard() {
  Cells.clear();
  // A level without these values gets 0, which gives an empty grid that never counts as full.
  Cols = GetWholeProperty(level_def_.get(), "cols", 0);
  Rows = GetWholeProperty(level_def_.get(), "rows", 0);
  CellWidth = GetWholeProperty(level_def_.get(), "width", 0);
  CellHeight = GetWholeProperty(level_def_.get(), "height", 0);

  Ref<ILevelDefSatchelCollection> items = level_def_ ? level_def_->GetSatchels() : nullptr;
  const int32_t count = items ? items->GetCount() : 0;
  Ref<IWidgetCollection> children = Elements ? Elements->GetWidgets() : nullptr;
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefSatchel> item = items->GetSatchel(Variant(i));
    if (!item) continue;
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("name", Variant(item->GetName()));
    params->SetValue("anchor_left", item->GetProperty("x"));
    params->SetValue("anchor_top", item->GetProperty("y"));
    // Elements stack in data order from z 2, above z 1, which PutDown gives to placed elements.
    // DragZ lies above all of them: with three entries the z values are 2, 3 and 4, and DragZ is
    // 5.
    params->SetValue("z", Variant(i + 2));
    for (const char* name : {"resourcename", "structure", "width", "height", "drag_width",
                             "drag_height", "place_width", "place_height"}) {
      params->SetValue(name, item->GetProperty(name));
    }
    Ref<IWidget> element = CreateWidgetFromFactory("satchel_element", params.get());
    if (element && children) children->AddWidget(element);
  }
  DragZ = count + 2;

  const int32_t init_x = GetWholeProperty(level_def_.get(), "init_x", 0);
  const int32_t init_y = GetWholeProperty(level_def_.get(), "init_y", 0);
  // A negative size from the data makes an empty grid.
  Cells.assign(static_cast<size_t>(std::max(Rows, 0)),
               std::vector<TSatchelCell>(static_cast<size_t>(std::max(Cols, 0))));
  for (int32_t r = 0; r < Rows; ++r) {
    for (int32_t c = 0; c < Cols; ++c) {
      // For example, with init_x 100 and width 50, column 2 has its anchor at x 200.
      Cells[r][c] = {init_x + c * CellWidth, init_y + r * CellHeight, 0};
    }
  }
  if (Ref<IWidget> timer = GetTimer()) timer->SetVisible(false);
}

void TZimbrokControlGameSatchel::BeginFinishing() {
  PlaySound("sound_level_completed");
  OfferCloseButton();
}

void TZimbrokControlGameSatchel::CloseBoard() {
  HideCloseButton();
  RunEndScenario();
}

void TZimbrokControlGameSatchel::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  AddTipsResult(results);
}

// ---- Grid ----

bool TZimbrokControlGameSatchel::ShapeFits(IWidget* element, int32_t row, int32_t col) {
  // A structure that covers no cells fits at any cell.
  for (const TSatchelPos& p : SatchelShapeCells(GetTextProperty(element, "structure"), row, col)) {
    // The bounds are checked before Cells is indexed.
    if (p.row < 0 || p.col < 0 || p.row >= Rows || p.col >= Cols) return false;
    if (Cells[p.row][p.col].occupied) return false;
  }
  return true;
}

bool TZimbrokControlGameSatchel::FindDropCell(IWidget* element, TSatchelPos& cell) {
  // Squares are taken in 64 bits: far-off anchors from the data must not wrap into range.
  const int64_t px = static_cast<int64_t>(std::nearbyint(element->GetAnchorLeft()));
  const int64_t py = static_cast<int64_t>(std::nearbyint(element->GetAnchorTop()));
  // Starting at the limit with <= accepts exactly 50 px and lets a later cell win a tie. With the
  // anchor at (130, 100), the cells at (100, 100) (d = 900) and (150, 100) (d = 400) both qualify,
  // and the second is taken.
  int64_t best = kSnapDistance2;
  bool found = false;
  for (int32_t r = 0; r < Rows; ++r) {
    for (int32_t c = 0; c < Cols; ++c) {
      const int64_t dx = px - Cells[r][c].x;
      const int64_t dy = py - Cells[r][c].y;
      const int64_t d = dx * dx + dy * dy;
      // The cheap distance test comes first, so ShapeFits runs only for cells in range. When
      // nothing qualifies, cell is left untouched.
      if (d <= best && ShapeFits(element, r, c)) {
        best = d;
        cell = {r, c};
        found = true;
      }
    }
  }
  return found;
}

bool TZimbrokControlGameSatchel::GridFull() const {
  // An empty grid is never full, so such a level cannot end through MarkCells.
  if (Cells.empty() || Cells.front().empty()) return false;
  for (const auto& row : Cells) {
    for (const TSatchelCell& cell : row) {
      if (!cell.occupied) return false;
    }
  }
  return true;
}

void TZimbrokControlGameSatchel::MarkCells(IWidget* element, bool occupied) {
  // An element that was never given a cell reads -1 and changes nothing.
  const int32_t row = GetWholeProperty(element, "row", -1);
  const int32_t col = GetWholeProperty(element, "col", -1);
  if (row < 0 || col < 0) return;
  for (const TSatchelPos& p : SatchelShapeCells(GetTextProperty(element, "structure"), row, col)) {
    if (p.row < 0 || p.col < 0 || p.row >= Rows || p.col >= Cols) continue;
    Cells[p.row][p.col].occupied = occupied ? 1 : 0;
  }
  // The check runs only when cells are taken, never when they are freed.
  if (occupied && GridFull()) FinishLevel();
}

// ---- Play ----

bool TZimbrokControlGameSatchel::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  // The base handler always runs first, and its result is returned whatever happens here.
  const bool handled = TMiniGameControl::MouseDown(x, y, shift, button);
  if (state_ != TSatchelGameState::gs_Playing) return handled;
  // Any press while carrying puts the element down, wherever the pointer is; no hit test is made.
  if (DraggedElement) {
    PutDown();
  } else if (Ref<IWidget> element = ElementAtPoint(x, y)) {
    PickUp(element, x, y);
  }
  return handled;
}

bool TZimbrokControlGameSatchel::MouseMove(int32_t x, int32_t y, int32_t shift) {
  const bool handled = TMiniGameControl::MouseMove(x, y, shift);
  if (DraggedElement) {
    // The offset from PickUp keeps the grip point fixed. An element at 120 pressed at 130 has an
    // offset of -10, so with the pointer at 200 its anchor is at 190.
    DraggedElement->SetAnchorLeft(x + DragOffsetX);
    DraggedElement->SetAnchorTop(y + DragOffsetY);
  }
  return handled;
}

Ref<IWidget> TZimbrokControlGameSatchel::ElementAtPoint(int32_t x, int32_t y) {
  Ref<IWidgetCollection> children = Elements ? Elements->GetWidgets() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  // The children are searched from the last index to the first. The rectangle test includes its
  // edges.
  for (int32_t i = count - 1; i >= 0; --i) {
    Ref<IWidget> element = children->GetWidgetByIndex(i);
    if (!element || !element->GetVisible()) continue;
    const TPoint p = element->ScreenToLocal(x, y);
    const TRect r = element->GetRect();
    if (p.X < r.Left || p.X > r.Right || p.Y < r.Top || p.Y > r.Bottom) continue;
    // The topmost element under the point is the one taken, or none while it glides.
    return GlideRunning(element.get()) ? nullptr : element;
  }
  return nullptr;
}

void TZimbrokControlGameSatchel::PickUp(const Ref<IWidget>& element, int32_t x, int32_t y) {
  DragOffsetX = element->GetAnchorLeft() - x;
  DragOffsetY = element->GetAnchorTop() - y;
  DraggedElement = element;
  // The raised z is set before the state changes, so the carried element draws above every resting
  // one.
  element->SetZ(DragZ);
  // The cells are freed while the state still reads "placed". The "row" and "col" stay on the
  // element, and PutDown overwrites them.
  if (GetTextProperty(element.get(), "state") == "placed") MarkCells(element.get(), false);
  element->SetProperty("state", Variant("draging"));
  PlaySound("sound_buttonclick");
}

void TZimbrokControlGameSatchel::PutDown() {
  Ref<IWidget> element = DraggedElement;
  TSatchelPos cell;
  bool placed = false;
  if (FindDropCell(element.get(), cell) &&
      RunGlide("scenario_moving", element.get(), Variant(Cells[cell.row][cell.col].x),
               Variant(Cells[cell.row][cell.col].y))) {
    // "moving" keeps the dragging look. "row" and "col" are set before MarkCells, which reads
    // them.
    element->SetProperty("state", Variant("moving"));
    element->SetProperty("row", Variant(cell.row));
    element->SetProperty("col", Variant(cell.col));
    placed = true;
  }
  if (placed) {
    // The cells are taken as soon as the glide starts, so the level can end while the last element
    // is still gliding.
    MarkCells(element.get(), true);
    element->SetProperty("state", Variant("placed"));
    element->SetZ(1);
  } else {
    // An element that finds no cell stays where it was let go, with its normal look.
    element->SetProperty("state", Variant("normal"));
    Ref<IWidgetCollection> children = Elements ? Elements->GetWidgets() : nullptr;
    const int32_t count = children ? children->GetCount() : 0;
    bool after = false;
    for (int32_t i = 0; i < count; ++i) {
      Ref<IWidget> other = children->GetWidgetByIndex(i);
      if (!other) continue;
      if (after) other->SetZ(other->GetZ() - 1);
      if (other == element) after = true;
    }
    element->SetZ(count);
  }
  // Both branches end the carry and play the same click.
  DraggedElement.reset();
  PlaySound("sound_buttonclick");
}

void TZimbrokControlGameSatchel::ResetElements() {
  DraggedElement.reset();
  Ref<IWidgetCollection> children = Elements ? Elements->GetWidgets() : nullptr;
  Ref<ILevelDefSatchelCollection> items = level_def_ ? level_def_->GetSatchels() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> element = children->GetWidgetByIndex(i);
    if (!element) continue;
    // Elements are matched to the level's entries by name, and an element with no entry keeps its
    // place and state.
    Ref<ILevelDefSatchel> item = items ? items->GetSatchel(Variant(element->GetName())) : nullptr;
    if (!item) continue;
    // Glides are stopped and cells freed before the new glide starts. "moving" keeps the current
    // look until the reset glide's end sets "normal".
    StopGlides(element.get());
    if (GetTextProperty(element.get(), "state") == "placed") MarkCells(element.get(), false);
    element->SetProperty("state", Variant("moving"));
    RunGlide("scenario_reset_element", element.get(), item->GetProperty("x"),
             item->GetProperty("y"));
  }
}

bool TZimbrokControlGameSatchel::GlideRunning(IWidget* element) {
  Ref<IWidgetCollection> scenarios = ScenarioGroup ? ScenarioGroup->GetWidgets() : nullptr;
  const int32_t count = scenarios ? scenarios->GetCount() : 0;
  const std::string path = ElementPath(element);
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> scenario = scenarios->GetWidgetByIndex(i);
    // Scenarios marked dead are ignored here, although StopGlides still matches them.
    if (scenario && !scenario->GetDead() &&
        GetTextProperty(scenario.get(), "element_name") == path) {
      return true;
    }
  }
  return false;
}

void TZimbrokControlGameSatchel::StopGlides(IWidget* element) {
  Ref<IWidgetCollection> scenarios = ScenarioGroup ? ScenarioGroup->GetWidgets() : nullptr;
  const int32_t count = scenarios ? scenarios->GetCount() : 0;
  const std::string path = ElementPath(element);
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> scenario = scenarios->GetWidgetByIndex(i);
    if (scenario && GetTextProperty(scenario.get(), "element_name") == path) {
      scenario->SetDead(true);
    }
  }
}

bool TZimbrokControlGameSatchel::RunGlide(const std::string& factory, IWidget* element,
                                          const Variant& x, const Variant& y) {
  Ref<IParamCollection> params = CreateParamCollection();
  // The glide scenario takes the element's own name. TGlide reads "final_x" and "final_y" as its
  // target.
  params->SetValue("name", Variant(element->GetName()));
  params->SetValue("element_name", Variant(ElementPath(element)));
  params->SetValue("final_x", x);
  params->SetValue("final_y", y);
  return RunScenario(factory, params.get()) != nullptr;
}

void TZimbrokControlGameSatchel::PlaySound(const std::string& name) {
  // With no owning window no sound plays.
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

}  // namespace zk
