/*
 * Runs the statistics screens shown after a nonogram level or bonus round is solved. The plain
 * screen draws the solved grid at InitScreen, then on each ShowScreen fills and hides the text
 * lines, judges the three awards into results_ and adds a scenario built with those results. Its
 * button handler closes the screen and hands results_ to the owner. The tips variant changes only
 * which scenario starts. The bonus screen fills its lines and starts its scenario from InitScreen,
 * and from there chains to the score submission and online score screens.
 */
#include "game/nonogram/nonogram_stat_screens.h"

#include <exception>
#include <optional>

#include "core/variant.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"
#include "shell/controls/control_widget.h"
#include "shell/controls/label_control.h"

namespace zk {

namespace {

// Particle systems empty themselves on this command.
constexpr int32_t kCommandClearParticles = 2;

// The parameter as a whole number; nothing when it is missing, empty or no number.
std::optional<int32_t> WholeParam(IParamCollection* params, const std::string& name) {
  const std::string text = GetTextParam(params, name);
  if (text.empty()) return std::nullopt;
  try {
    return Variant(text).ToInt();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Empties a group's child list. It does nothing for a null group or one without a collection.
void ClearChildren(IWidget* group) {
  if (!group) return;
  if (Ref<IWidgetCollection> children = group->GetWidgets()) children->Clear();
}

// Adds a child to a group. A null group or child, or a group without a collection, is passed over,
// so a factory that built nothing is harmless.
void AddChild(IWidget* group, const Ref<IWidget>& child) {
  if (!group || !child) return;
  if (Ref<IWidgetCollection> children = group->GetWidgets()) children->AddWidget(child);
}

}  // namespace

bool JudgeNonogramSpeedAward(int32_t time_in_sec, int32_t cup_time) {
  // Equal times win. If both parameters are absent, FillStatistics passes 0 and 0, so the award
  // counts as won.
  return time_in_sec <= cup_time;
}

bool JudgeNonogramHintAward(int32_t hints_used) {
  return hints_used <= 3;
}

bool JudgeNonogramErrorAward(int32_t errors) {
  return errors == 0;
}

// ---- Nonogram statistics ----

void TZimbrokGameScreenNonogramStat::Init() {
  TGameScreen::Init();
  // results_ lives from here until ClearOwner. The fill, scenario and close steps all read it and
  // check it for null first.
  results_ = CreateParamCollection();
}

void TZimbrokGameScreenNonogramStat::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  // Both widgets are looked up once per attachment. Every later step checks them for null, so a
  // window without them still works.
  scenario_group_ = FindWidget("scenario_group");
  grid_ = FindWidget("grid");
}

void TZimbrokGameScreenNonogramStat::ClearOwner() {
  // The references are dropped before the base detaches the screen.
  grid_.reset();
  results_.reset();
  scenario_group_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenNonogramStat::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  Ref<ILevelDefCollection> defs = LevelDefsOf(this);
  if (grid_ && defs) {
    // Removes the picture from any earlier showing so the new frame and cells do not stack on it.
    ClearChildren(grid_.get());
    // A missing or non-numeric "level" asks for level 0.
    const int32_t level = WholeParam(params, "level").value_or(0);
    Ref<ILevelDef> def = defs->GetLevelDefByNumber(level);
    BuildGridPicture(def.get());
  }
  // The lines and medals start hidden, and the scenario started later reveals them.
  for (const char* name : {"levelTime", "levelExpertTime", "award_speed", "levelHints",
                           "award_hint", "levelErrors", "award_error"}) {
    Hide(name);
  }
  if (Ref<IWidget> particles = FindWidget("ps_statlevel")) {
    particles->OnCommand(kCommandClearParticles, nullptr);
  }
}

void TZimbrokGameScreenNonogramStat::BuildGridPicture(ILevelDef* def) {
  // The factory key joins the level's size. For example, a 10 x 15 level uses "grid_frame_10_15",
  // "grid_cell_10_15" and "grid_cell_black_10_15".
  if (!def || !grid_) return;
  Ref<IParamCollection> cell_params = CreateParamCollection();
  const int32_t rows = GetIntegerProperty(def, "rows", 0);
  const int32_t cols = GetIntegerProperty(def, "cols", 0);
  const std::string key = std::to_string(rows) + "_" + std::to_string(cols);
  Ref<IWidget> frame = CreateScreenWidget("grid_frame_" + key, nullptr);
  if (!frame) return;
  AddChild(grid_.get(), frame);
  // The cells start 3 px inside the frame's rounded top-left corner.
  const int64_t x0 = RoundHalfEven(frame->GetAnchorLeft()) + 3;
  const int64_t y0 = RoundHalfEven(frame->GetAnchorTop()) + 3;
  Ref<ILevelDefRowCollection> row_items = def->GetRows();
  // w and h hold the size of the last cell built. Each position is its index times that size, so
  // with 20 px cells the cell at row 2, column 3 sits at x0 + 60, y0 + 40.
  int64_t w = 0;
  int64_t h = 0;
  for (int32_t r = 0; r < rows; ++r) {
    std::string cells;
    if (row_items) {
      // A level without a row collection or this row leaves cells empty, so every square of that
      // row gets the black cell factory.
      if (Ref<ILevelDefRow> item = row_items->GetRow(Variant(r))) cells = item->GetCells();
    }
    for (int32_t c = 0; c < cols; ++c) {
      cell_params->SetValue("name", Variant(std::to_string(r) + "_" + std::to_string(c)));
      cell_params->SetValue("anchor_left", Variant(x0 + w * c));
      cell_params->SetValue("anchor_top", Variant(y0 + h * r));
      // A square counts as filled only when its character is '1'. A row string shorter than cols
      // leaves the remaining squares unfilled.
      const bool filled = static_cast<size_t>(c) < cells.size() && cells[c] == '1';
      Ref<IWidget> cell =
          CreateScreenWidget((filled ? "grid_cell_" : "grid_cell_black_") + key, cell_params.get());
      // A cell that is not built does not update w and h, so the next cell is placed with the
      // previous size.
      if (!cell) continue;
      w = cell->GetWidth();
      h = cell->GetHeight();
      AddChild(grid_.get(), cell);
    }
  }
}

void TZimbrokGameScreenNonogramStat::ShowScreen(IParamCollection* params) {
  // Holds Params through a Ref until this method returns.
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  // Removes the scenario of the previous showing before a new one is added.
  ClearChildren(scenario_group_.get());
  ShowStatistics(params);
}

void TZimbrokGameScreenNonogramStat::ShowStatistics(IParamCollection* params) {
  FillStatistics(params);
  StartScenario("scenario_stat");
}

void TZimbrokGameScreenNonogramStat::FillStatistics(IParamCollection* params) {
  // Results are emptied first, so awards from a previous showing never carry over. Without params
  // the scenario still starts, but with empty results.
  if (results_) results_->Clear();
  if (!params || !results_) return;
  SetText("levelTime", GetTextParam(params, "level_time"));
  // Each line gets its text, then is hidden for the scenario to reveal.
  Hide("levelTime");
  const int32_t time_in_sec = WholeParam(params, "level_time_in_sec").value_or(0);
  const int32_t cup_time = WholeParam(params, "level_cup_time").value_or(0);
  // For example, 95 seconds against a cup time of 90 gives no speed award.
  SetText("levelExpertTime", Utf16ToUtf8(SecondsToTimeText(cup_time, u" : ")));
  Hide("levelExpertTime");
  Hide("award_speed");
  results_->SetValue("award_speed", Variant(YesNo(JudgeNonogramSpeedAward(time_in_sec, cup_time))));

  // A count that is no number earns no medal; an absent one counts as 0.
  const std::string hints = GetTextParam(params, "level_hints_used", "0");
  SetText("levelHints", hints);
  Hide("levelHints");
  Hide("award_hint");
  const std::optional<int32_t> hint_count = WholeParam(params, "level_hints_used");
  // For example, a hint count of "2" wins, "5" loses, and "x" (no number) loses.
  const bool hint_won = hints == "0" || (hint_count && JudgeNonogramHintAward(*hint_count));
  results_->SetValue("award_hint", Variant(YesNo(hint_won)));

  const std::string errors = GetTextParam(params, "level_errors", "0");
  SetText("levelErrors", errors);
  Hide("levelErrors");
  Hide("award_error");
  const std::optional<int32_t> error_count = WholeParam(params, "level_errors");
  // Only zero errors wins. Text that is no number, such as "x", does not.
  const bool error_won = errors == "0" || (error_count && JudgeNonogramErrorAward(*error_count));
  results_->SetValue("award_error", Variant(YesNo(error_won)));
}

void TZimbrokGameScreenNonogramStat::StartScenario(const std::string& factory) {
  if (!scenario_group_) return;
  // The scenario receives results_, which holds the three awards as yes or no.
  AddChild(scenario_group_.get(), CreateScreenWidget(factory, results_.get()));
}

void TZimbrokGameScreenNonogramStat::HandleEvent(IWidget* sender, int32_t code,
                                                 IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Only button clicks matter here. Clicks on other buttons do nothing beyond the base handling.
  if (!sender || code != kEventButtonClick) return;
  const std::string name = sender->GetName();
  if (name == "button_ok") {
    CloseWithChoice("no");
  } else if (name == "button_restart") {
    CloseWithChoice("yes");
  }
}

void TZimbrokGameScreenNonogramStat::CloseWithChoice(const char* restart_game) {
  // The three awards already stored stay in the collection with "restart_game", and the owner
  // receives them all.
  if (results_) results_->SetValue("restart_game", Variant(restart_game));
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, results_.get());
}

void TZimbrokGameScreenNonogramStat::Hide(const std::string& name) {
  if (Ref<IWidget> widget = FindWidget(name)) widget->SetVisible(false);
}

void TZimbrokGameScreenNonogramStat::SetText(const std::string& name, const std::string& text) {
  if (Ref<IWidget> widget = FindWidget(name)) widget->SetProperty("text", Variant(text));
}

// ---- With tips ----

void TZimbrokGameScreenNonogramStatWithTips::InitScreen(IParamCollection* params) {
  TZimbrokGameScreenNonogramStat::InitScreen(params);
  // The tips are hidden on top of the inherited hiding, because the plain screen does not know
  // them.
  Hide("levelTips");
  Hide("label_levelTips");
}

void TZimbrokGameScreenNonogramStatWithTips::ShowStatistics(IParamCollection* params) {
  FillStatistics(params);
  // The tips are hidden again at every showing, because only "scenario_stat_tips" reveals them.
  Hide("levelTips");
  Hide("label_levelTips");
  StartScenario("scenario_stat_tips");
}

// ---- Bonus statistics ----

void TZimbrokGameScreenNonogramBonusStat::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  scenario_group_ = FindWidget("scenario_group");
}

void TZimbrokGameScreenNonogramBonusStat::ClearOwner() {
  scenario_group_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenNonogramBonusStat::ShowScreen(IParamCollection* params) {
  // The previous scenario is not cleared here. This screen starts its scenario from InitScreen
  // instead.
  TGameScreen::ShowScreen(params);
}

void TZimbrokGameScreenNonogramBonusStat::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  for (const char* name : {"title_Result", "levelProgress", "levelPoints", "levelHintsBonus",
                           "levelTimeBonus", "levelTotalPoints", "award_record", "award_text"}) {
    if (Ref<IWidget> widget = FindWidget(name)) widget->SetVisible(false);
  }
  if (Ref<IWidget> particles = FindWidget("ps_statlevel")) {
    particles->OnCommand(kCommandClearParticles, nullptr);
  }
  // The statistics and the scenario start as part of initialisation, not at show time.
  ShowStatistics(params);
}

void TZimbrokGameScreenNonogramBonusStat::ShowStatistics(IParamCollection* params) {
  if (params) {
    // The level's name is kept for OnChildScreenClosed, which passes it on to the online scores.
    level_name_ = GetTextParam(params, "LevelName");
    if (Ref<IWidget> title = FindWidget("title_Result")) {
      title->SetProperty("text", Variant(GetTextParam(params, "level_result")));
      title->SetVisible(true);
    }
    static const std::pair<const char*, const char*> kLines[] = {
        {"levelProgress", "level_progress"},
        {"levelPoints", "level_points"},
        {"levelHintsBonus", "level_hints_bonus"},
        {"levelTimeBonus", "level_time_bonus"},
        {"levelTotalPoints", "level_total_points"}};
    for (const auto& [widget_name, param_name] : kLines) {
      if (Ref<IWidget> line = FindWidget(widget_name)) {
        line->SetProperty("text", Variant(GetTextParam(params, param_name)));
      }
    }
  }
  if (!scenario_group_) return;
  // This scenario receives the show parameters themselves, not a results collection.
  AddChild(scenario_group_.get(), CreateScreenWidget("scenario_stat_bonus", params));
}

void TZimbrokGameScreenNonogramBonusStat::HandleEvent(IWidget* sender, int32_t code,
                                                      IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || code != kEventButtonClick || sender->GetName() != "button_submit") return;
  // The submit screen opens with an empty collection.
  Ref<IParamCollection> entry = CreateParamCollection();
  if (IGameScreenOwner* game = GetOwner()) game->ShowGameScreen("GS_SubmitScore", entry.get());
}

void TZimbrokGameScreenNonogramBonusStat::OnChildScreenClosed(const std::string& name,
                                                              IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  IGameScreenOwner* game = GetOwner();
  if (!game) return;
  if (name == "GS_SubmitScore") {
    // A submit screen that closes without results leaves this screen open.
    if (!results) return;
    results->SetValue("LevelName", Variant(level_name_));
    Ref<IWidget> total = FindWidget("levelTotalPoints");
    // The total is read back from the widget's "text_utf8" property, which ShowStatistics filled
    // from "level_total_points".
    results->SetValue("level_total_points", Variant(GetTextProperty(total.get(), "text_utf8")));
    game->ShowGameScreen("GS_OnlineScores", results);
  } else if (name == "GS_OnlineScores") {
    // Closing the scores screen also closes this one, with no results.
    game->CloseGameScreen(this, nullptr);
  }
}

void TZimbrokGameScreenNonogramStat::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokGameScreenNonogramStat*>(&target);
  if (!t) return;
  // Only the results are carried over. The widget references are bound again by SetOwner.
  t->results_ = CloneParamCollection(results_);
}

void TZimbrokGameScreenNonogramBonusStat::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokGameScreenNonogramBonusStat*>(&target);
  if (!t) return;
  t->level_name_ = level_name_;
}

}  // namespace zk
