/*
 * Runs the mosaic screen, on which the player restores a picture by exchanging its cells two at a
 * time. ShowScreen reads the level, and BuildCurrentBoard lays out a grid from a per-level game
 * parameter and starts the start scenario; until that scenario reports, Phase blocks cell clicks.
 * Each click pair starts an exchange scenario, and UpdateScreen checks every frame whether all
 * cells are in state 1. The close or skip button starts the end scenario; its report opens the
 * statistics screen, and closing that screen closes the game screen. The large-mosaic subclass
 * takes its image and tips from the layout and remembers a map part; the rotate subclass gives
 * cells a centre and a turn.
 */
#include "game/pictures/mosaic/mosaic_screens.h"

#include <charconv>
#include <exception>
#include <vector>

#include "core/param_text.h"
#include "core/random.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/game_control.h"
#include "shell/player/player_intf.h"

namespace zk {

namespace {

// Mouse event kinds that press a button (left, middle, right); a double-click press is not
// one of them.
constexpr int32_t kLeftPress = 11;
constexpr int32_t kMiddlePress = 14;
constexpr int32_t kRightPress = 17;
// A button's click.
constexpr int32_t kClickEvent = 1;

// A failed shuffle draw (pictures that repeat in the data) gives up after this many tries.
constexpr int kMaxPartnerDraws = 10000;

std::string Decimal(int32_t value) {
  return std::to_string(value);
}

// A whole decimal number; false for anything else.
bool ReadDecimal(const std::string& text, int32_t& value) {
  int32_t parsed = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  // The whole text must be read: "12a" stops before the end and is rejected, and so is empty text.
  if (ec != std::errc() || ptr != end || text.empty()) return false;
  value = parsed;
  return true;
}

int32_t CellNumber(IWidget* widget, const std::string& name) {
  return GetWholeProperty(widget, name, 0);
}

Ref<IWidget> Picture(IWidget* cell) {
  return cell ? cell->FindWidget("picture") : nullptr;
}

bool InPlace(IWidget* cell, IWidget* picture) {
  return cell && picture && CellNumber(picture, "row") == CellNumber(cell, "row") &&
         CellNumber(picture, "col") == CellNumber(cell, "col");
}

std::vector<Ref<IWidget>> Children(IWidget* group) {
  std::vector<Ref<IWidget>> children;
  Ref<IWidgetCollection> list = group ? group->GetWidgets() : nullptr;
  if (!list) return children;
  // Empty slots in the collection are skipped, so the vector holds only real widgets.
  for (int i = 0; i < list->GetCount(); ++i) {
    if (Ref<IWidget> child = list->GetWidgetByIndex(i)) children.push_back(child);
  }
  return children;
}

void ClearChildren(IWidget* widget) {
  if (Ref<IWidgetCollection> list = widget ? widget->GetWidgets() : nullptr) list->Clear();
}

void AddChild(IWidget* group, const Ref<IWidget>& child) {
  if (!child) return;
  if (Ref<IWidgetCollection> list = group ? group->GetWidgets() : nullptr) list->AddWidget(child);
}

bool HasChild(IWidget* group, const std::string& name) {
  Ref<IWidgetCollection> list = group ? group->GetWidgets() : nullptr;
  return list && list->GetWidgetByName(name);
}

}  // namespace

// ---- The mosaic ----

void TZimbrokGameScreenGameMosaic::InitScreen(IParamCollection* params) {
  TMiniGameScreen::InitScreen(params);
  // The timer starts paused, at zero and hidden; StartReported starts it once the intro has
  // finished.
  if (Ref<IWidget> timer = Timer()) {
    timer->SetPaused(true);
    timer->SetProperty("currenttime", Variant(int32_t{0}));
    timer->SetVisible(false);
  }
  if (Ref<IWidget> group = FindWidget("move_group")) group->SetAnchorLeft(MoveGroupStartLeft());
  RestartDisabled(FindWidget("button_skip").get());
}

void TZimbrokGameScreenGameMosaic::SetOwner(IGameScreenOwner* owner) {
  TMiniGameScreen::SetOwner(owner);
  CellsGroup = FindWidget("move_group/cells_group");
  ScenarioGroup = FindWidget("move_group/scenario_group");
  CloseButton = FindWidget("button_close");
}

void TZimbrokGameScreenGameMosaic::ClearOwner() {
  CellsGroup.reset();
  ScenarioGroup.reset();
  CloseButton.reset();
  SelectionMarker.reset();
  SelectedCell.reset();
  HiddenAfterPlay.clear();
  TMiniGameScreen::ClearOwner();
}

void TZimbrokGameScreenGameMosaic::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  if (params) {
    ReadShowParams(params);
    ShowLevelInfo(params);
  } else {
    // With no parameters only the level resets to 1, and the previous name, image and tips are
    // kept.
    MosaicLevel = 1;
  }
  BuildCurrentBoard();
  TMiniGameScreen::ShowScreen(params);
}

void TZimbrokGameScreenGameMosaic::ReadShowParams(IParamCollection* params) {
  LevelTips = ParamText(params, "level_tips");
  MosaicLevel = ParamInt(params, "mosaic_level", 1);
  ResourceName = ParamText(params, "resourcename");
  LevelName = ParamText(params, "LevelName");
  CupTime = ParamInt(params, "cup_time", 0);
}

void TZimbrokGameScreenGameMosaic::ShowLevelInfo(IParamCollection* params) {
  if (!params) return;
  SetText(FindWidget("bg").get(), "resourcename", ParamText(params, "bg_image"));
  // The title text is wrapped in percent signs before it is set.
  SetText(FindWidget("title").get(), "text_utf8", "%" + ParamText(params, "title") + "%");
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
}

void TZimbrokGameScreenGameMosaic::UpdateScreen(int32_t dt) {
  TMiniGameScreen::UpdateScreen(dt);
  // The solved check runs each frame after the base update, so a board completed by any means is
  // noticed.
  CheckBoardSolved();
}

void TZimbrokGameScreenGameMosaic::BuildBoard(int32_t n) {
  MosaicLevel = n;
  BuildCurrentBoard();
}

void TZimbrokGameScreenGameMosaic::BuildCurrentBoard() {
  // The board is rebuilt from scratch, and any running scenarios are removed with the old cells.
  ClearBoard();
  ClearChildren(ScenarioGroup.get());
  Finished = false;
  SkippedUnsolved = false;
  // Widgets hidden when the last board was solved come back for the new one.
  for (const Ref<IWidget>& widget : HiddenAfterPlay) widget->SetVisible(true);
  HiddenAfterPlay.clear();
  LoadLevelParams();

  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("width", Variant(Decimal(CellWidth)));
  params->SetValue("height", Variant(Decimal(CellHeight)));
  // One selection marker, sized to a cell, is made per board and is moved between cells by
  // SelectCell.
  SelectionMarker = CreateScreenWidget("mosaic_cell_selected", params.get());
  ShowMat();
  // The cells stay hidden until the start scenario shows them.
  SetShown(CellsGroup.get(), false);
  for (int32_t r = 0; r < Rows; ++r) {
    for (int32_t c = 0; c < Cols; ++c) {
      params->SetValue("row", Variant(Decimal(r)));
      params->SetValue("col", Variant(Decimal(c)));
      // Cells are laid out row by row; for example, with 150×100 cells, row 2, column 1 is placed
      // at top 200, left 150.
      params->SetValue("anchor_top", Variant(Decimal(r * CellHeight)));
      params->SetValue("anchor_left", Variant(Decimal(c * CellWidth)));
      AddCellParams(params.get());
      params->SetValue("resourcename", Variant(ResourceName));
      Ref<IWidget> cell = CreateScreenWidget("mosaic_cell", params.get());
      if (cell && CellsGroup) AddChild(CellsGroup.get(), cell);
    }
  }
  // ArrangeCells runs after every cell exists.
  ArrangeCells();

  params->SetValue("LevelName", Variant(LevelName));
  Ref<IWidget> start = CreateScreenWidget("scenario_start_level", params.get());
  // Without a start scenario, play begins at once, since nothing would report.
  if (start && ScenarioGroup) {
    AddChild(ScenarioGroup.get(), start);
    Phase = TMosaicGameState::gs_Starting;
  } else {
    Phase = TMosaicGameState::gs_Playing;
  }
}

void TZimbrokGameScreenGameMosaic::ClearBoard() {
  SelectionMarker.reset();
  SelectedCell.reset();
  ClearChildren(CellsGroup.get());
  SetShown(CloseButton.get(), false);
}

std::string TZimbrokGameScreenGameMosaic::LayoutParamName() const {
  return "mosaic_level_params" + Decimal(MosaicLevel);
}

std::string TZimbrokGameScreenGameMosaic::LayoutText() {
  IGameScreenOwner* game = GetOwner();
  if (!game) return {};
  try {
    Variant value = game->GetGameParam(LayoutParamName());
    // A missing or empty parameter, or a failed read, gives empty text, which leaves the 3×3
    // default in place.
    if (value.IsNull() || value.IsEmpty()) return {};
    return value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

void TZimbrokGameScreenGameMosaic::ReadLayout(const std::string& text) {
  TTwoArrayOfString pairs;
  // The layout is text of name and value pairs, split with a backslash and an equals sign.
  SplitParamPairs(text, pairs, '\\', '=');
  for (const auto& [name, value] : pairs) {
    int32_t number = 0;
    // A size of zero or less would leave no cell (and divide by zero): the value is ignored.
    if (name == "rows") {
      if (ReadDecimal(value, number) && number > 0) Rows = number;
    } else if (name == "cols") {
      if (ReadDecimal(value, number) && number > 0) Cols = number;
    } else {
      ReadLayoutItem(name, value);
    }
  }
  // For example, a picture 600 wide with 4 columns gives cells 150 wide.
  CellWidth = PictureWidth() / Cols;
  CellHeight = PictureHeight() / Rows;
}

void TZimbrokGameScreenGameMosaic::LoadLevelParams() {
  // These defaults apply whenever the layout leaves rows or columns unset or invalid.
  Rows = 3;
  Cols = 3;
  ReadLayout(LayoutText());
}

void TZimbrokGameScreenGameMosaic::ShuffleMosaic() {
  const std::vector<Ref<IWidget>> cells = Children(CellsGroup.get());
  const int32_t n = static_cast<int32_t>(cells.size());
  // One cell has no partner to exchange with.
  if (n < 2) return;
  // Only a cell that holds its own picture is moved, and its new picture is never its own, so
  // after the loop no visited cell stays in place unless the data repeats pictures.
  for (int32_t i = 0; i < n; ++i) {
    IWidget* a = cells[i].get();
    Ref<IWidget> p = Picture(a);
    if (!InPlace(a, p.get())) continue;
    IWidget* b = nullptr;
    Ref<IWidget> q;
    for (int draws = 0; draws < kMaxPartnerDraws; ++draws) {
      int32_t j = RandomInt(n);
      while (j == i) j = RandomInt(n);
      b = cells[j].get();
      q = Picture(b);
      // The partner must hold a picture that does not belong at cell a's row and column.
      if (q && !(CellNumber(q.get(), "row") == CellNumber(a, "row") &&
                 CellNumber(q.get(), "col") == CellNumber(a, "col"))) {
        break;
      }
      q.reset();
    }
    // If no partner is found within the limit, the cell is left as it is.
    if (!q) continue;
    // Each cell is emptied before it receives the other cell's picture, so each cell keeps one
    // picture.
    ClearChildren(a);
    ClearChildren(b);
    AddChild(a, q);
    AddChild(b, p);
    // All four widgets go back to state 0, making both cells selectable.
    for (IWidget* widget : {a, p.get(), b, q.get()}) {
      widget->SetProperty("state", Variant(int32_t{0}));
    }
  }
}

void TZimbrokGameScreenGameMosaic::ShowMat() {
  SetText(FindWidget("move_group/mosaic_mat").get(), "resourcename", ResourceName + "Mat");
}

bool TZimbrokGameScreenGameMosaic::ScreenMouseEvent(int32_t kind, int32_t x, int32_t y,
                                                    int32_t flags) {
  const bool handled = TMiniGameScreen::ScreenMouseEvent(kind, x, y, flags);
  // Only presses that the base screen did not take, during play and with a cells group, reach the
  // cells.
  if (handled || Phase != TMosaicGameState::gs_Playing || !CellsGroup) return handled;
  if (kind != kLeftPress && kind != kMiddlePress && kind != kRightPress) return handled;
  Ref<IWidget> group = CellsGroup;
  IWidgetOwner* owner = group->GetOwner();
  // The screen point is turned into the group owner's coordinates; with no owner, the raw point is
  // used.
  const TPoint point = owner ? owner->ScreenToClient(x, y) : TPoint{x, y};
  // The group catches the mouse only for this look-up; its own setting is restored after, so
  // that cells that take their clicks themselves keep receiving them.
  const bool mouse_stop = group->GetMouseStop();
  group->SetMouseStop(true);
  Ref<IWidget> hit = group->WidgetAtPos(point.X, point.Y);
  group->SetMouseStop(mouse_stop);
  // The cell is the group's child that holds the widget found.
  while (hit) {
    IWidgetOwner* hit_owner = hit->GetOwner();
    Ref<IWidget> parent = hit_owner ? Query<IWidget>(hit_owner) : nullptr;
    if (parent.get() == group.get()) break;
    hit = parent;
  }
  if (hit) CellClicked(hit.get());
  return handled;
}

void TZimbrokGameScreenGameMosaic::CellClicked(IWidget* cell) {
  if (!cell) return;
  // The first click selects a cell, and the click sound plays even when SelectCell refuses a busy
  // cell.
  if (!SelectedCell) {
    SelectCell(cell);
    PlayScreenSound("sound_buttonclick");
    return;
  }
  if (SelectedCell.get() == cell) {
    DeselectCell();
    PlayScreenSound("sound_buttonclick");
    return;
  }
  // The second cell must be idle (state 0); otherwise the selection stays and nothing plays.
  if (CellNumber(cell, "state") != 0) return;
  PlayScreenSound("sound_buttonclick");
  Ref<IParamCollection> params = CreateParamCollection();
  // Both names are read before DeselectCell clears SelectedCell.
  params->SetValue("cell1", Variant(SelectedCell->GetName()));
  params->SetValue("cell2", Variant(cell->GetName()));
  // The marker is removed before the exchange empties both cells.
  DeselectCell();
  Ref<IWidget> exchange = CreateScreenWidget("mosaic_scenario_exchange_cells", params.get());
  if (exchange && ScenarioGroup) AddChild(ScenarioGroup.get(), exchange);
}

void TZimbrokGameScreenGameMosaic::SelectCell(IWidget* cell) {
  if (!cell) return;
  if (SelectedCell.get() == cell) {
    DeselectCell();
    return;
  }
  // Cells that are busy (state 2) or solved (state 1) cannot be selected.
  if (CellNumber(cell, "state") != 0) return;
  DeselectCell();
  SelectedCell = Ref<IWidget>(cell);
  // The marker becomes a child of the cell, and the cell's shadow is hidden while it is selected.
  AddChild(cell, SelectionMarker);
  cell->SetProperty("picture/shadow/visible", Variant(false));
}

void TZimbrokGameScreenGameMosaic::DeselectCell() {
  if (!SelectedCell) return;
  Ref<IWidget> cell = SelectedCell;
  if (Ref<IWidgetCollection> list = cell->GetWidgets()) {
    // Removing the child named "selected" only when it exists keeps a second deselect harmless.
    if (list->GetWidgetByName("selected")) list->Delete(Variant("selected"));
  }
  cell->SetProperty("picture/shadow/visible", Variant(true));
  SelectedCell.reset();
}

void TZimbrokGameScreenGameMosaic::CheckBoardSolved() {
  if (Finished) return;
  if (CellsGroup) {
    for (const Ref<IWidget>& cell : Children(CellsGroup.get())) {
      // A single cell not in state 1 means the board is unsolved; with no cells group or no cells,
      // the board counts as solved.
      if (CellNumber(cell.get(), "state") != 1) return;
    }
  }
  OnBoardSolved();
}

void TZimbrokGameScreenGameMosaic::OnBoardSolved() {
  if (Finished) return;
  // Finished is set first, so the sound and hiding happen once per board.
  Finished = true;
  PlayScreenSound("sound_level_completed");
  // Play is over: the instruction line and the skip button go; the close button ends the level.
  for (const char* name : {"game_tip", "button_skip"}) {
    Ref<IWidget> widget = FindWidget(name);
    // Only widgets that were visible are recorded, so BuildCurrentBoard shows again only those it
    // hid.
    if (!widget || !widget->GetVisible()) continue;
    widget->SetVisible(false);
    HiddenAfterPlay.push_back(widget);
  }
  SetShown(CloseButton.get(), true);
  if (Ref<IWidget> timer = Timer()) timer->SetPaused(true);
}

void TZimbrokGameScreenGameMosaic::EndLevel() {
  SetShown(CloseButton.get(), false);
  // A second click while the end runs would end the level twice.
  if (HasChild(ScenarioGroup.get(), "scenario_end_level")) return;
  Ref<IWidget> end = CreateScreenWidget("scenario_end_level", nullptr);
  if (end && ScenarioGroup) AddChild(ScenarioGroup.get(), end);
}

void TZimbrokGameScreenGameMosaic::HandleEvent(IWidget* sender, int32_t code,
                                               IParamCollection* params) {
  TMiniGameScreen::HandleEvent(sender, code, params);
  if (!sender) return;
  const std::string name = sender->GetName();
  if ((name == "button_close" || name == "button_skip") && code == kClickEvent) {
    // A skip after the board was solved is not marked as unsolved.
    if (name == "button_skip" && !Finished) SkippedUnsolved = true;
    EndLevel();
  } else if (name == "button_menu" && code == kClickEvent) {
    OpenPauseMenu();
  } else if (name == "scenario_start_level") {
    StartReported();
  } else if (name == "scenario_end_level") {
    Ref<IParamCollection> results = LevelResults();
    OpenScreen(StatScreenName(), results.get());
  }
}

void TZimbrokGameScreenGameMosaic::StartReported() {
  // Tiles that turn themselves may complete the picture while the start still runs; the
  // timer of a finished board stays where it stopped.
  if (Ref<IWidget> timer = Timer(); timer && !Finished) timer->SetPaused(false);
  // Cell clicks are accepted from now on.
  Phase = TMosaicGameState::gs_Playing;
  IGameScreenOwner* game = GetOwner();
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
  // A missing flag reads as "no", so the help screen opens on the first start for each profile,
  // then the flag becomes "yes".
  if (!values || ParamText(values.get(), "show_mosaic_help", "no") != "no") return;
  values->SetValue("show_mosaic_help", Variant("yes"));
  OpenScreen(HelpScreenName(), nullptr);
}

Ref<IParamCollection> TZimbrokGameScreenGameMosaic::LevelResults() {
  Ref<IParamCollection> results = CreateParamCollection();
  Ref<IWidget> timer = Timer();
  // Without a timer the time reads as nothing and no second.
  results->SetValue("level_time", Variant(GetTextProperty(timer.get(), "time_string", "")));
  results->SetValue("level_time_in_sec",
                    Variant(timer ? GetWholeProperty(timer.get(), "time_in_sec", 0) : 0));
  results->SetValue("level_cup_time", Variant(CupTime));
  results->SetValue("level_tips", Variant(LevelTips));
  // The "skipped" result is added only when the screen reports skips, and only for an unsolved
  // skip.
  if (SkippedUnsolved && ReportsSkip()) results->SetValue("skipped", Variant("yes"));
  return results;
}

void TZimbrokGameScreenGameMosaic::OnChildScreenClosed(const std::string& name,
                                                       IParamCollection* results) {
  TMiniGameScreen::OnChildScreenClosed(name, results);
  if (name == StatScreenName()) StatClosed(results);
}

void TZimbrokGameScreenGameMosaic::StatClosed(IParamCollection* results) {
  // The statistics results are reused when present; otherwise a new collection is made, and either
  // way the level is marked as completed.
  Ref<IParamCollection> closing =
      results ? Ref<IParamCollection>(results) : CreateParamCollection();
  closing->SetValue("level_completed", Variant("yes"));
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, closing.get());
}

// ---- The large mosaic ----

void TZimbrokGameScreenGameBigMosaic::ReadShowParams(IParamCollection* params) {
  // The large mosaic keeps only the map part and name; its tips, image and level come from the
  // layout.
  MapPart = ParamText(params, "active_map_part");
  LevelName = ParamText(params, "LevelName");
}

void TZimbrokGameScreenGameBigMosaic::BuildBoard(const std::string& map_part) {
  MapPart = map_part;
  BuildCurrentBoard();
}

void TZimbrokGameScreenGameBigMosaic::ShowLevelInfo(IParamCollection* params) {
  if (!params) return;
  Ref<IWidget> tip = FindWidget("game_tip");
  SetShown(tip.get(), true);
  PlaceAbove(tip.get());
}

void TZimbrokGameScreenGameBigMosaic::LoadLevelParams() {
  // The image name is cleared so that a layout without "resourcename" does not keep the previous
  // board's picture.
  ResourceName.clear();
  TZimbrokGameScreenGameMosaic::LoadLevelParams();
}

void TZimbrokGameScreenGameBigMosaic::ReadLayoutItem(const std::string& name,
                                                     const std::string& value) {
  if (name == "resourcename") {
    ResourceName = value;
  } else if (name == "level_tips") {
    LevelTips = value;
  }
}

void TZimbrokGameScreenGameBigMosaic::StartReported() {
  if (Ref<IWidget> timer = Timer()) {
    if (!Finished) timer->SetPaused(false);
    // The timer still runs for the results but is never shown.
    timer->SetVisible(false);
  }
  Phase = TMosaicGameState::gs_Playing;
  // The large mosaic opens help at every start, with no profile flag.
  OpenScreen(HelpScreenName(), nullptr);
}

void TZimbrokGameScreenGameBigMosaic::StatClosed(IParamCollection*) {
  // The statistics results are not passed on; the game gets the map part and the completed flag.
  Ref<IParamCollection> closing = CreateParamCollection();
  closing->SetValue("active_map_part", Variant(MapPart));
  closing->SetValue("level_completed", Variant("yes"));
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, closing.get());
}

// ---- Rotated tiles ----

void TZimbrokGameScreenGameRotate::AddCellParams(IParamCollection* params) {
  // Each cell turns about its own centre; for example, a 150×100 cell gets centre (75, 50).
  params->SetValue("centerx", Variant(Decimal(CellWidth / 2)));
  params->SetValue("centery", Variant(Decimal(CellHeight / 2)));
}

void TZimbrokGameScreenGameRotate::TurnAllCells() {
  for (const Ref<IWidget>& cell : Children(CellsGroup.get())) {
    // Every cell gets the same angle.
    cell->SetProperty("angle", Variant(int32_t{90}));
  }
}

}  // namespace zk
