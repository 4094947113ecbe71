/*
 * Runs the card reaction minigame in three layers. The base drives a level state machine from
 * commands and scenario widgets, the card layer builds and hit-tests a grid of card widgets, and
 * the reaction layer opens, renews and scores cards over time. A level starts with the start
 * command, which takes a definition from the game parameter "level_defs" and runs InitLevel and
 * the entry actions. DoUpdate then polls the tracked scenarios in "scenario_group" and renews or
 * opens cards, while MouseDown scores clicks. The layers share State and Phase, the ";"-separated
 * PendingScenarios list, the open-card list with its per-place flags, and the hit and miss counts.
 */
#include "game/objects/cards/card_control.h"

#include <cmath>
#include <exception>

#include "core/param_text.h"
#include "core/random.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/game_control.h"
#include "shell/player/player_intf.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

constexpr int32_t kTimePenalty = 30000;

// A null group, or one without a child collection, is left alone.
void ClearChildren(IWidget* group) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (children) children->Clear();
}

std::string Text(IPropertyObject* object, const std::string& name) {
  return GetTextProperty(object, name);
}

}  // namespace

// ---- Base: commands and states ----

void TZimbrokControlBase::Init() {
  TControlWidget::Init();
  // The tracked list starts empty, so DoUpdate polls nothing until a tracked scenario runs.
  PendingScenarios.clear();
}

void TZimbrokControlBase::ClearOwner() {
  // The definition is dropped before the inherited detach, and SendResults needs it, so a detached
  // control reports nothing.
  LevelDef.reset();
  TControlWidget::ClearOwner();
}

void TZimbrokControlBase::OnCommand(int32_t code, IParamCollection* params) {
  // The inherited handling runs for every code first; only the three level commands are handled
  // here.
  TControlWidget::OnCommand(code, params);
  if (code == cmdStartLevel) {
    StartLevelCommand(params);
  } else if (code == cmdScenarioFinished) {
    OnScenarioFinished(params);
  } else if (code == cmdSkipLevel) {
    SkipLevel();
  }
}

void TZimbrokControlBase::StartLevelCommand(IParamCollection* params) {
  IGameScreenOwner* game = GetGameScreenOwner();
  if (!game) return;
  Ref<ILevelDefCollection> defs;
  try {
    defs = Query<ILevelDefCollection>(game->GetGameParam("level_defs").ToInterface());
  } catch (const std::exception&) {
    return;  // a parameter of another kind
  }
  if (!defs) return;
  // The "level" parameter picks the definition by number, 0 when absent.
  Ref<ILevelDef> def = defs->GetLevelDefByNumber(ParamInt(params, "level", 0));
  // Without a definition there is no board to build: the control stays as it was.
  if (!def) return;
  // LevelDef is stored before StartLevel because the entry actions read level properties such as
  // "goal" from it.
  LevelDef = def;
  // Example: a "title" of "Reef" and a "LevelName" of "Bay" give "%Reef%\nBay"; a missing title
  // leaves "%%" before the line break.
  Title = "%" + ParamText(params, "title") + "%\n" + Text(LevelDef.get(), "LevelName");
  // A missing "replay" reads as "no"; the value is only kept for GetReplay and copied.
  Replay = ParamText(params, "replay", "no");
  StartLevel();
}

void TZimbrokControlBase::StartLevel() {
  // Clearing comes first, so the entry actions of cgs_StartRound start from an empty board, an
  // empty list and zero counters.
  InitLevel();
  SetState(TCardGameState::cgs_StartRound);
}

void TZimbrokControlBase::SetState(TCardGameState state) {
  // State is stored before the entry action runs, so an action that calls SetState itself leaves
  // the newer state in place, as cgs_StartRound does by moving on to cgs_Playing.
  State = state;
  switch (state) {
    case TCardGameState::cgs_Start:
      EnterIdle();
      break;
    case TCardGameState::cgs_StartRound:
      EnterStarting();
      break;
    case TCardGameState::cgs_Playing:
      EnterPlaying();
      break;
    case TCardGameState::cgs_EndRound:
      EnterFinished();
      break;
    case TCardGameState::cgs_WaitEnd:
      EnterFinishing();
      break;
    case TCardGameState::cgs_End:
      break;
  }
}

void TZimbrokControlBase::InitLevel() {
  // Removing the running scenarios orphans their tracked names, so the list is cleared with them.
  if (Ref<IWidget> group = FindWidget("scenario_group")) ClearChildren(group.get());
  PendingScenarios.clear();
  Skipped = false;
  GoodCardsShown = 0;
  Hits = 0;
  BadCardsShown = 0;
  Misses = 0;
  if (Ref<IWidget> timer = FindWidget("timer")) {
    // The timer stands at 0 and paused until the command for "scenario_start_level" unpauses it.
    timer->SetProperty("currenttime", Variant(int32_t{0}));
    timer->SetPaused(true);
  }
}

void TZimbrokControlBase::EnterStarting() {
  // The base has nothing to wait for, so the round goes straight to cgs_Playing; the
  // cgs_StartRound branch of ScenarioFinalized matters only for an entry action that leaves the
  // state there.
  SetState(TCardGameState::cgs_Playing);
}

void TZimbrokControlBase::EnterPlaying() {
  SetGameCursor(true);
}

void TZimbrokControlBase::EnterFinished() {
  SetGameCursor(false);
}

void TZimbrokControlBase::ResetLevel() {
  InitLevel();
  // In the base, the entry action of cgs_Start, EnterIdle, does nothing.
  SetState(TCardGameState::cgs_Start);
}

// ---- Base: scenarios ----

Ref<IWidget> TZimbrokControlBase::RunScenario(const std::string& factory_name,
                                              IParamCollection* params, bool track) {
  Ref<IWidget> group = FindWidget("scenario_group");
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (!children) return nullptr;
  // The scenario is built before the name check, so a duplicate is built and then dropped without
  // being added.
  Ref<IWidget> scenario = CreateWidgetFromFactory(factory_name, params);
  if (!scenario) return nullptr;
  const std::string name = scenario->GetName();
  if (children->GetWidgetByName(name)) return nullptr;  // one of that name still runs
  children->AddWidget(scenario);
  scenario->SetProperty("control_game", Variant(Ref<IWidget>(this)));
  // Each tracked name ends with ";", so ScenarioFinalized can match whole entries.
  if (track) PendingScenarios += name + ";";
  return scenario;
}

void TZimbrokControlBase::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  // Polling runs only while the list holds a name, so an idle control makes no lookups per update.
  if (!PendingScenarios.empty() && !IsParamListEmpty(PendingScenarios, ';')) {
    CheckPendingScenarios(PendingScenarios);
  }
}

void TZimbrokControlBase::CheckPendingScenarios(std::string& list) {
  Ref<IWidget> group = FindWidget("scenario_group");
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (!children) return;
  TOneArrayOfString names;
  // The names are split out before the loop because ScenarioFinalized erases entries from this
  // same string while the loop runs.
  SplitParamList(list, names, ';');
  for (const std::string& name : names) {
    Ref<IWidget> scenario = children->GetWidgetByName(name);
    // A scenario counts as ended once it is no longer a child of the group or is marked dead.
    if (!scenario || scenario->GetDead()) ScenarioFinalized(name);
  }
}

void TZimbrokControlBase::ScenarioFinalized(const std::string& name) {
  // The first entry of that name goes, with its separator. Entries are matched whole, so that
  // finishing "fish_1" leaves "fish_10" on the list.
  if (!name.empty()) {
    const std::string entry = name + ";";
    for (size_t at = 0; at < PendingScenarios.size();) {
      const size_t end = PendingScenarios.find(';', at);
      const size_t next = end == std::string::npos ? PendingScenarios.size() : end + 1;
      if (PendingScenarios.compare(at, next - at, entry) == 0 ||
          (end == std::string::npos && PendingScenarios.compare(at, next - at, name) == 0)) {
        PendingScenarios.erase(at, next - at);
        break;
      }
      at = next;
    }
  }
  // The state moves run even for an empty name or for one that is not on the list.
  if (State == TCardGameState::cgs_StartRound) {
    SetState(TCardGameState::cgs_Playing);
  } else if (State == TCardGameState::cgs_WaitEnd && PendingScenarios.empty()) {
    SetState(TCardGameState::cgs_EndRound);
  }
}

void TZimbrokControlBase::OnScenarioFinished(IParamCollection* params) {
  const std::string name = ParamText(params, "scenario_to_finalize");
  if (name == "scenario_start_level") {
    // The start scenario runs untracked, so its end arrives only through this command; from here
    // on DoUpdate opens cards and clicks count.
    Phase = TReactionGameState::gs_Playing;
    if (Ref<IWidget> timer = FindWidget("timer")) timer->SetPaused(false);
    IGameScreenOwner* game = GetGameScreenOwner();
    IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
    Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
    // A profile without "show_reaction_help" reads as "no", so the help shows once per profile;
    // the flag is written before the screen opens.
    if (values && ParamText(values.get(), "show_reaction_help", "no") == "no") {
      values->SetValue("show_reaction_help", Variant("yes"));
      game->ShowGameScreen("GS_HelpReaction", nullptr);
    }
  } else if (name == "scenario_end_level") {
    // Only the entry action runs here; State is left as it is.
    EnterFinished();
  }
}

// ---- Base: services ----

void TZimbrokControlBase::SetGameCursor(bool on) {
  IGameScreenOwner* game = GetGameScreenOwner();
  ICursorCollection* cursors = game ? game->GetCursors() : nullptr;
  if (!cursors) return;
  std::string name = cursors->GetDefaultCursorName();
  // Without a "cursor_name" property, the default cursor stays while playing.
  if (on) name = GetTextProperty(this, "cursor_name", name);
  // A name that names no cursor leaves the current one.
  cursors->SetCursor(name);
}

IGameScreenOwner* TZimbrokControlBase::GetGameScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TZimbrokControlBase::PlayScreenSound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

void TZimbrokControlBase::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlBase*>(&target);
  if (!t) return;
  // All level fields are copied as they stand; no entry action runs on the target.
  t->State = State;
  t->PendingScenarios = PendingScenarios;
  t->Phase = Phase;
  t->Skipped = Skipped;
  t->GoodCardsShown = GoodCardsShown;
  t->Hits = Hits;
  t->BadCardsShown = BadCardsShown;
  t->Misses = Misses;
  t->LevelDef = LevelDef;
  t->Title = Title;
  t->Replay = Replay;
}

// ---- Card grid ----

void TControlBaseCards::SetOwner(IWidgetOwner* owner) {
  TZimbrokControlBase::SetOwner(owner);
  LoadCardImageLists();
  // The picture lists are loaded and the grid "cards" is looked up once, at attach; ClearOwner
  // drops the grid link before the inherited detach.
  Cards = FindWidget("cards");
}

void TControlBaseCards::ClearOwner() {
  Cards.reset();
  TZimbrokControlBase::ClearOwner();
}

void TControlBaseCards::InitLevel() {
  // The cards go before the inherited clearing of scenarios and counters.
  ClearChildren(Cards.get());
  TZimbrokControlBase::InitLevel();
}

void TControlBaseCards::EnterFinishing() {
  TZimbrokControlBase::EnterFinishing();
}

void TControlBaseCards::LoadCardImageLists() {
  // Picture numbers are bytes.
  auto fill = [](std::vector<uint8_t>& list, int32_t count) {
    list.clear();
    // Example: a "GoodCardImages" of 9 gives pictures 1 to 9; counts over 255 stop at 255, and a
    // count of 0 or less leaves the list empty.
    for (int32_t i = 1; i <= count && i <= 255; ++i) list.push_back(static_cast<uint8_t>(i));
  };
  fill(GoodCardImages, GetWholeProperty(this, "GoodCardImages", 9));
  fill(BadCardImages, GetWholeProperty(this, "BadCardImages", 8));
}

int32_t TControlBaseCards::GridSize() {
  // The product is formed in 64 bits, so large counts cannot overflow before the cap. Example: 20
  // x 20 = 400 gives 256, and 4 x 3 gives 12.
  const int64_t cols = GetWholeProperty(this, "cols", 1);
  const int64_t rows = GetWholeProperty(this, "rows", 1);
  if (cols <= 0 || rows <= 0) return 0;
  const int64_t size = cols * rows;
  return static_cast<int32_t>(size < kMaxCards ? size : kMaxCards);
}

Ref<IWidget> TControlBaseCards::CreateCard(int32_t index, bool good) {
  const int32_t cols = GetWholeProperty(this, "cols", 1);
  Ref<IWidgetCollection> children = Cards ? Cards->GetWidgets() : nullptr;
  if (cols <= 0 || !children) return nullptr;
  // Example: with "cols" 4, index 6 is column 2, row 1, so the card sits 2 x "colwidth" from the
  // left and 1 x "rowheight" down.
  const int32_t col = index % cols;
  const int32_t row = index / cols;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(index));
  params->SetValue("anchor_left", Variant(GetWholeProperty(this, "colwidth", 1) * col));
  params->SetValue("anchor_top", Variant(GetWholeProperty(this, "rowheight", 1) * row));
  params->SetValue("face", Variant(int32_t{1}));
  const std::vector<uint8_t>& pictures = good ? GoodCardImages : BadCardImages;
  // An empty list draws no picture: the card shows picture 0.
  const int32_t picture =
      pictures.empty()
          ? 0
          : pictures[static_cast<size_t>(RandomInt(static_cast<int32_t>(pictures.size())))];
  params->SetValue("card", Variant(picture));
  params->SetValue("card_good", Variant(int32_t{good ? 1 : 0}));
  // A bad card's "face" becomes 0; a good card's stays 1.
  if (!good) params->SetValue("face", Variant(int32_t{0}));
  Ref<IWidget> card = CreateWidgetFromFactory("card", params.get());
  if (!card) return nullptr;
  children->AddWidget(card);
  // Each new card starts face down; UpdateOpenCards turns it face up.
  card->SetProperty("card_state", Variant("back"));
  return card;
}

Ref<IWidget> TControlBaseCards::CardAtPoint(int32_t x, int32_t y) {
  Ref<IWidgetCollection> children = Cards ? Cards->GetWidgets() : nullptr;
  if (!children) return nullptr;
  // Subtracting the grid's anchor moves the point into the frame of "cards", where the cards' own
  // anchors lie.
  const int64_t px = int64_t{x} - RoundCoord(Cards->GetAnchorLeft());
  const int64_t py = int64_t{y} - RoundCoord(Cards->GetAnchorTop());
  for (int32_t i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> card = children->GetWidgetByIndex(i);
    if (!card) continue;
    const int64_t left = RoundCoord(card->GetAnchorLeft());
    const int64_t top = RoundCoord(card->GetAnchorTop());
    // Edges count as inside, so a point on a border shared by two cards returns the earlier card
    // in child order.
    if (left <= px && px <= left + card->GetWidth() && top <= py && py <= top + card->GetHeight()) {
      return card;
    }
  }
  return nullptr;
}

bool TControlBaseCards::IsGoodCard(IWidget* card) {
  return card && GetWholeProperty(card, "card_good", 0) == 1;
}

void TControlBaseCards::CloseAllCards(int32_t delay) {
  if (!Cards) {
    // Without a grid there is nothing to close, so the round ends.
    SetState(TCardGameState::cgs_EndRound);
    return;
  }
  if (Ref<IWidget> scenario = RunScenario("scenario_close_cards", nullptr, true)) {
    // The scenario's clock starts at minus the delay; for example, a delay of 500 sets -500.
    scenario->SetProperty("currenttime", Variant(-delay));
  }
  // Closing stops renewals, openings and clicks until ScenarioFinalized clears it.
  Closing = true;
}

void TControlBaseCards::CopyTo(TNamedObject& target) const {
  TZimbrokControlBase::CopyTo(target);
  auto* t = dynamic_cast<TControlBaseCards*>(&target);
  if (!t) return;
  t->GoodCardImages = GoodCardImages;
  t->BadCardImages = BadCardImages;
  t->Closing = Closing;
}

// ---- Reaction rules ----

void TControlCardHits::SetOwner(IWidgetOwner* owner) {
  TControlBaseCards::SetOwner(owner);
  Counter = FindWidget("counter");
}

void TControlCardHits::ClearOwner() {
  Counter.reset();
  // The hidden skip button is dropped without being shown again.
  HiddenSkip.reset();
  TControlBaseCards::ClearOwner();
}

Ref<IWidget> TControlCardHits::Timer() {
  return FindWidget("timer");
}

void TControlCardHits::EnterStarting() {
  // A new level may send its results again.
  Reported = false;
  if (HiddenSkip) HiddenSkip->SetVisible(true);
  HiddenSkip.reset();
  // The inherited call moves the state to cgs_Playing before the board is built; play itself waits
  // on Phase.
  TControlBaseCards::EnterStarting();
  LoadCardImageLists();
  // Every place starts closed, and no card is on the open list.
  OpenIndexes.assign(kMaxCards, false);
  OpenCards.clear();
  Closing = false;
  if (!Cards) {
    SetState(TCardGameState::cgs_EndRound);
  } else {
    ClearChildren(Cards.get());
    const int32_t size = GridSize();
    for (int32_t i = 0; i < size; ++i) {
      // Each place draws its kind from "probability_good" (default 50) against RandomInt(100).
      const bool good = GetWholeProperty(this, "probability_good", 50) > RandomInt(100);
      CreateCard(i, good);
    }
  }
  // A goal below 0 would never be reached: it counts as none.
  const int32_t goal = GetWholeProperty(LevelDef.get(), "goal", 0);
  // With a counter, a goal of 0 (the default) sends SetCounterValue straight to cgs_WaitEnd. Once
  // play starts, the first update with nothing open and nothing tracked then ends the level.
  SetCounterValue(goal < 0 ? 0 : goal);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(Title));
  // Without a start scenario no command would ever start play, so Phase goes to gs_Playing here.
  Phase = RunScenario("scenario_start_level", params.get(), false) ? TReactionGameState::gs_Starting
                                                                   : TReactionGameState::gs_Playing;
}

void TControlCardHits::EnterPlaying() {
  TControlBaseCards::EnterPlaying();
  // The opening clock restarts, so with no card open the first card can open on the first update
  // of play.
  Elapsed = 0;
}

void TControlCardHits::SkipLevel() {
  TControlBaseCards::SkipLevel();
  // Before play, while the start scenario runs, or after it, once the end scenario has started, a
  // skip only marks the level.
  if (Phase != TReactionGameState::gs_Playing) return;
  if (State == TCardGameState::cgs_Playing || State == TCardGameState::cgs_WaitEnd)
    SetState(TCardGameState::cgs_EndRound);
}

void TControlCardHits::SetCounterValue(int32_t value) {
  if (!Counter) return;
  Counter->SetProperty("value", Variant(std::to_string(value)));
  // Reaching 0 moves to cgs_WaitEnd from any state: no new cards open, while open ones still turn
  // back and go.
  if (value == 0) SetState(TCardGameState::cgs_WaitEnd);
}

int32_t TControlCardHits::GetCounterValue() {
  return Counter ? GetWholeProperty(Counter.get(), "value", 0) : 0;
}

void TControlCardHits::DoUpdate(int32_t dt) {
  TControlBaseCards::DoUpdate(dt);
  // Elapsed grows only during play, so the start scenario does not count toward the first opening.
  if (Phase != TReactionGameState::gs_Playing) return;
  Elapsed += dt;
  if (State == TCardGameState::cgs_Playing || State == TCardGameState::cgs_WaitEnd) {
    UpdateOpenCards();
  }
}

bool TControlCardHits::IsIndexOpen(int32_t index) const {
  // An index out of range reads as closed.
  return index >= 0 && index < kMaxCards && OpenIndexes[static_cast<size_t>(index)];
}

void TControlCardHits::UpdateOpenCards() {
  if (Closing) return;
  Ref<IWidgetCollection> children = Cards ? Cards->GetWidgets() : nullptr;
  // Renewal: from the last entry to the first, an entry leaving by taking the last one's place.
  for (size_t k = OpenCards.size(); k-- > 0;) {
    // Walking backward means the entry moved into slot k was already checked in this pass; an
    // entry whose card is missing from the grid stays on the list.
    Ref<IWidget> card = children ? children->GetWidgetByName(OpenCards[k].Name) : nullptr;
    // A card is due once its own "currenttime" reaches the open time stored with its entry, 3000
    // ms by default.
    if (!card || GetWholeProperty(card.get(), "currenttime", 0) < OpenCards[k].OpenTime) continue;
    if (Text(card.get(), "card_state") == "face") {
      // A due card that is still face up only turns back; it is renewed on a later pass.
      card->SetProperty("card_state", Variant("back"));
    } else if (!card->GetProperty("animation").ToBool()) {
      // A face-down card whose animation has ended is replaced by a new card of a fresh random
      // kind, and its place becomes free.
      children->Delete(Variant(card->GetName()));
      const int32_t index = OpenCards[k].Index;
      CreateCard(index, GetWholeProperty(this, "probability_good", 50) > RandomInt(100));
      OpenIndexes[index] = false;
      OpenCards[k] = OpenCards.back();
      OpenCards.pop_back();
    }
  }
  const int32_t open = static_cast<int32_t>(OpenCards.size());
  if (State == TCardGameState::cgs_Playing) {
    if (open >= GetWholeProperty(this, "max_open_cards", 5) ||
        int64_t{open} * GetWholeProperty(this, "generation_time", 200) > Elapsed) {
      return;
    }
    // The clock restarts even when no place turns out to be free.
    Elapsed = 0;
    // The draw is made among the closed places only; none opens when every place is open.
    std::vector<int32_t> closed;
    for (int32_t i = 0; i < GridSize(); ++i) {
      if (!OpenIndexes[static_cast<size_t>(i)]) closed.push_back(i);
    }
    if (closed.empty()) return;
    const int32_t index =
        closed[static_cast<size_t>(RandomInt(static_cast<int32_t>(closed.size())))];
    const bool good = GetWholeProperty(this, "probability_good", 50) > RandomInt(100);
    const std::string name = "card_" + std::to_string(index);
    Ref<IWidget> card = children ? children->GetWidgetByName(name) : nullptr;
    // A card already there with the drawn kind is reused with its clock at 0; otherwise a new card
    // replaces it.
    if (card && IsGoodCard(card.get()) == good) {
      card->SetProperty("currenttime", Variant(int32_t{0}));
    } else {
      if (card) children->Delete(Variant(name));
      card = CreateCard(index, good);
    }
    if (!card) return;
    OpenIndexes[static_cast<size_t>(index)] = true;
    OpenCards.push_back({card->GetName(), static_cast<uint8_t>(index), IsGoodCard(card.get()),
                         GetWholeProperty(this, "open_time", 3000)});
    card->SetProperty("card_state", Variant("face"));
    if (good) {
      // The shown counts follow the drawn kind; Accuracy divides by the good count.
      ++GoodCardsShown;
    } else {
      ++BadCardsShown;
    }
    PlayScreenSound("sound_new_card");
  } else if (State == TCardGameState::cgs_WaitEnd && OpenCards.empty() &&
             PendingScenarios.empty()) {
    SetState(TCardGameState::cgs_EndRound);
  }
}

bool TControlCardHits::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  // The inherited handler runs first; its result is not used.
  TControlBaseCards::MouseDown(x, y, shift, button);
  if (State != TCardGameState::cgs_Playing || Phase != TReactionGameState::gs_Playing || Closing) {
    return false;
  }
  Ref<IWidget> card = CardAtPoint(x, y);
  // A "card_good" of -2 marks a caught card: IsGoodCard no longer counts it, and clicks on it are
  // ignored.
  if (!card || GetWholeProperty(card.get(), "card_good", 0) == -2) return false;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(card->GetName()));
  // Face up and still, or turning back: a card turning face up or lying face down waits.
  const bool ready =
      card->GetProperty("animation").ToBool() != (Text(card.get(), "card_state") == "face");
  // A click on a card that is not ready is taken but does nothing.
  if (!ready) return true;
  if (!IsGoodCard(card.get())) {
    // The open list and flags are cleared before the closing, so no renewal touches the old cards,
    // and every place can be drawn once the closing ends.
    OpenCards.clear();
    OpenIndexes.assign(kMaxCards, false);
    CloseAllCards(0);
    // The error scenario appears at the click point.
    params->SetValue("anchor_left", Variant(x));
    params->SetValue("anchor_top", Variant(y));
    AddTimePenalty(params.get());
    return true;
  }
  // A card caught face up turns back on the next renewal. One caught as it turns back keeps
  // its clock, which started with the turn: it lies face down for the open time like any
  // other, rather than giving its place at once to a new card under the player's pointer.
  if (Text(card.get(), "card_state") == "face") {
    // Example: with "open_time" 3000 the clock jumps to 3001, past the entry's 3000, so the card
    // is due.
    card->SetProperty("currenttime", Variant(GetWholeProperty(this, "open_time", 3000) + 1));
  }
  card->SetProperty("card_good", Variant(int32_t{-2}));
  ++Hits;
  SetCounterValue(GetCounterValue() - 1);
  // The scenario's name becomes the hit count ("1", "2" and so on), replacing the card's name set
  // earlier, so each flying fish gets a name RunScenario accepts.
  params->SetValue("name", Variant(std::to_string(Hits)));
  // The fish starts at the card's place in the control's frame: the grid's anchor plus the card's.
  params->SetValue("init_x", Variant(RoundCoord(Cards->GetAnchorLeft() + card->GetAnchorLeft())));
  params->SetValue("init_y", Variant(RoundCoord(Cards->GetAnchorTop() + card->GetAnchorTop())));
  // The fish is tracked, so after the goal the level waits for it.
  RunScenario("scenario_flying_fish", params.get(), true);
  return true;
}

void TControlCardHits::AddTimePenalty(IParamCollection* params) {
  if (Ref<IWidget> timer = Timer()) {
    // Example: a "current_value" of 12000 becomes a "value" of 42000.
    timer->SetProperty("value",
                       Variant(GetWholeProperty(timer.get(), "current_value", 0) + kTimePenalty));
    timer->SetProperty("play_effect", Variant("yes"));
  }
  ++Misses;
  PlayScreenSound("sound_wrong_card_click");
  // As with hits, the miss count gives each error scenario its own name.
  params->SetValue("name", Variant(std::to_string(Misses)));
  RunScenario("reaction_error", params, false);
}

void TControlCardHits::ScenarioFinalized(const std::string& name) {
  TControlBaseCards::ScenarioFinalized(name);
  // More follows only when nothing is tracked any more and a closing was under way.
  if (!PendingScenarios.empty() || !Closing) return;
  if (State == TCardGameState::cgs_WaitEnd) {
    SetState(TCardGameState::cgs_EndRound);
  } else {
    // The closing is over: renewals, openings and clicks resume.
    Closing = false;
  }
}

void TControlCardHits::EnterFinished() {
  TControlBaseCards::EnterFinished();
  if (Phase == TReactionGameState::gs_Playing) {
    // The phase change makes the next call, from the end scenario's command, send the results.
    Phase = TReactionGameState::gs_Completing;
    if (Ref<IWidget> timer = Timer()) timer->SetPaused(true);
    // Skip speaks of play; only a button this control hid comes back with the next level.
    IWindow* window = OwnerWindow();
    Ref<IWidget> skip = window ? window->FindWidget("button_skip") : nullptr;
    if (skip && skip->GetVisible()) {
      skip->SetVisible(false);
      HiddenSkip = skip;
    }
    // Without an end scenario the level reports at once rather than never.
    if (!RunScenario("scenario_end_level", nullptr, false)) SendResults();
  } else if (Phase == TReactionGameState::gs_Completing) {
    // This is the second call, made when "scenario_end_level" finishes; in gs_Starting a call only
    // resets the cursor.
    SendResults();
  }
}

int32_t TControlCardHits::Accuracy() const {
  // Nothing shown is nothing missed.
  if (GoodCardsShown <= 0) return 100;
  // Example: 3 hits of 4 good cards shown give 75; 1 of 8 gives 12.5, which rounds to 12 under the
  // default rounding mode.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(Hits) / GoodCardsShown * 100.0));
}

void TControlCardHits::SendResults() {
  // One report per level: a second end report must not open the statistics screen again.
  if (Reported || !LevelDef) return;
  // The flag is set before the event is sent, so a report triggered while the event is handled
  // cannot repeat.
  Reported = true;
  Ref<IParamCollection> results = CreateParamCollection();
  if (Ref<IWidget> timer = Timer()) {
    // The time values are sent only when a timer exists.
    results->SetValue("level_time", Variant(Text(timer.get(), "time_string")));
    results->SetValue("level_time_in_sec",
                      Variant(GetWholeProperty(timer.get(), "time_in_sec", 0)));
  }
  results->SetValue("level_cup_time", Variant(GetWholeProperty(LevelDef.get(), "cup_time", 0)));
  results->SetValue("level_accuracy", Variant(std::to_string(Accuracy())));
  results->SetValue("level_cup_accuracy",
                    Variant(GetWholeProperty(LevelDef.get(), "cup_accuracy", 0)));
  // A level that was played out has no "skipped" value at all, rather than "no".
  if (Skipped) results->SetValue("skipped", Variant("yes"));
  if (IEventHandler* handler = OwnerEventHandler()) {
    handler->HandleEvent(this, evLevelCompleted, results.get());
  }
}

void TControlCardHits::CopyTo(TNamedObject& target) const {
  TControlBaseCards::CopyTo(target);
  auto* t = dynamic_cast<TControlCardHits*>(&target);
  if (!t) return;
  // Counter and HiddenSkip are not copied; Counter is found again when the copy is attached.
  t->OpenCards = OpenCards;
  t->OpenIndexes = OpenIndexes;
  t->Elapsed = Elapsed;
  t->Reported = Reported;
}

}  // namespace zk
