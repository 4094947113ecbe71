#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "shell/controls/control_widget.h"
#include "widgets/widget.h"

namespace zk {

// The level state machine of the card controls. Every value but cgs_End has an entry action
// (SetState); cgs_End is never entered.
enum class TCardGameState : uint8_t {
  cgs_Start = 0,
  cgs_StartRound = 1,
  cgs_Playing = 2,
  cgs_End = 3,
  cgs_EndRound = 4,
  cgs_WaitEnd = 5
};

// Where a level of the card game stands, beside the state machine: the start scenario runs,
// the board is live, the end scenario has been started.
enum class TReactionGameState : uint8_t { gs_Starting = 0, gs_Playing = 1, gs_Completing = 2 };

// The base of the card game's controls: the level's state machine (whose entry actions are
// virtual), command 5 (start a level from the game parameter "level_defs") and command 11
// (a scenario has finished), scenarios run in the child "scenario_group" of which the tracked
// ones must end before the level moves on, the game cursor while playing and the one-time help
// screen "GS_HelpReaction". Not registered: the reaction control derives from it.
class TZimbrokControlBase : public TControlWidget {
 public:
  void Init() override;
  void ClearOwner() override;
  // The inherited handling, then 5 starts a level, 11 goes to OnScenarioFinished and 20
  // (skip the level) to SkipLevel.
  void OnCommand(int32_t code, IParamCollection* params) override;
  // The group's update, then the tracked scenarios that have ended are finalized.
  void DoUpdate(int32_t dt) override;

  // Clears the level: the running scenarios, the tracked list, the counters; the timer at 0
  // and paused.
  virtual void InitLevel();
  virtual void EnterIdle() {}
  // Entry action of cgs_StartRound: cgs_Playing at once.
  virtual void EnterStarting();
  // Entry action of cgs_Playing: the game cursor.
  virtual void EnterPlaying();
  // Entry action of cgs_EndRound: the default cursor.
  virtual void EnterFinished();
  virtual void EnterFinishing() {}
  // Command 11 by its "scenario_to_finalize": "scenario_start_level" starts play (timer,
  // one-time help), "scenario_end_level" calls EnterFinished directly.
  virtual void OnScenarioFinished(IParamCollection* params);
  // Command 20: the level is marked skipped (its results say so); the base does nothing more.
  virtual void SkipLevel() { Skipped = true; }
  // A tracked scenario has ended: off the list; cgs_StartRound moves to cgs_Playing, and
  // cgs_WaitEnd to cgs_EndRound once the list is empty.
  virtual void ScenarioFinalized(const std::string& name);
  virtual bool AlwaysFalse() { return false; }
  // InitLevel, then cgs_Start.
  virtual void ResetLevel();

  // InitLevel, then cgs_StartRound.
  void StartLevel();
  // Stores S, then runs its entry action (which may set another state).
  void SetState(TCardGameState state);
  TCardGameState GetState() const { return State; }
  // A scenario from this control's factory FactoryName with Params, added to "scenario_group"
  // and linked through its "control_game"; when Track, its name and ";" join the tracked list.
  // Null, with nothing added, when there is no "scenario_group", nothing was built, or a
  // scenario of that name is there already.
  Ref<IWidget> RunScenario(const std::string& factory_name, IParamCollection* params, bool track);
  // The control's "cursor_name" when On, else the game's default cursor, made current.
  void SetGameCursor(bool on);
  // Finalizes each scenario of List (";"-separated) that is no longer a live child of
  // "scenario_group". A list of separators only is cleared.
  void CheckPendingScenarios(std::string& list);

  TReactionGameState GetPhase() const { return Phase; }
  bool GetSkipped() const { return Skipped; }
  const std::string& GetPendingScenarios() const { return PendingScenarios; }
  int32_t GetGoodCardsShown() const { return GoodCardsShown; }
  int32_t GetHits() const { return Hits; }
  int32_t GetBadCardsShown() const { return BadCardsShown; }
  int32_t GetMisses() const { return Misses; }
  const Ref<ILevelDef>& GetLevelDef() const { return LevelDef; }
  const std::string& GetTitle() const { return Title; }
  const std::string& GetReplay() const { return Replay; }

  // The game the control's screen belongs to, or null.
  IGameScreenOwner* GetGameScreenOwner();
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Command 5. A level number without a definition leaves the control as it was.
  void StartLevelCommand(IParamCollection* params);
  void PlayScreenSound(const std::string& name);

  TCardGameState State = TCardGameState::cgs_Start;
  std::string PendingScenarios;
  TReactionGameState Phase = TReactionGameState::gs_Starting;
  int32_t GoodCardsShown = 0;
  int32_t Hits = 0;
  int32_t BadCardsShown = 0;
  int32_t Misses = 0;
  // Command 20 came since the level started.
  bool Skipped = false;
  Ref<ILevelDef> LevelDef;
  std::string Title;
  std::string Replay;
};

// The card grid: the picture lists, building a card of the template "card" at a grid index,
// the card under a point and the closing of all cards. Grid index i is column i mod "cols" and
// row i div "cols", at ("colwidth" x column, "rowheight" x row) in the child "cards"; a grid
// holds at most 256 cards.
class TControlBaseCards : public TZimbrokControlBase {
 public:
  static constexpr int32_t kMaxCards = 256;

  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The cards removed, then the inherited clearing.
  void InitLevel() override;
  void EnterFinishing() override;

  // GoodCardImages := 1..n, BadCardImages := 1..m from the properties of the same names.
  void LoadCardImageLists();
  // A card at Index of the given kind with a random picture of its kind, face down; null when
  // there is no "cards", "cols" is 0 or less, or the template builds nothing.
  Ref<IWidget> CreateCard(int32_t index, bool good);
  // The first card of "cards" whose rectangle (edges included) holds the point of the
  // control's frame; null when none.
  Ref<IWidget> CardAtPoint(int32_t x, int32_t y);
  // Card is not null and its "card_good" is 1.
  static bool IsGoodCard(IWidget* card);
  // Runs the tracked "scenario_close_cards" delayed by Delay ms and holds the cards still
  // (Closing) until it and every other tracked scenario have ended; without "cards" the level
  // ends.
  void CloseAllCards(int32_t delay);
  // The number of grid places: "cols" x "rows", at most kMaxCards, at least 0.
  int32_t GridSize();

  bool GetClosing() const { return Closing; }
  const std::vector<uint8_t>& GetGoodCardImages() const { return GoodCardImages; }
  const std::vector<uint8_t>& GetBadCardImages() const { return BadCardImages; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  std::vector<uint8_t> GoodCardImages;
  std::vector<uint8_t> BadCardImages;
  bool Closing = false;
  Ref<IWidget> Cards;
};

// One opened card on the list of open cards.
struct TOverturnCard {
  std::string Name;
  uint8_t Index = 0;
  bool Good = false;
  int32_t OpenTime = 0;
};

// "ZimbrokControlGameReaction": the reaction game. Cards open one after another at random free
// places of the grid ("generation_time" ms per card on the open list between two openings,
// while fewer than "max_open_cards" are open), show their face "open_time" ms, turn back, lie
// another "open_time" ms and are renewed with a random kind. A click on a good card while it
// shows catches it (a fish flies, the counter "counter" goes down; at 0 the level ends once
// the fish and the open cards are done); a click on a bad card costs 30000 ms of level time
// and closes every card. The results add "level_accuracy", the share in percent of the good
// cards shown that were caught, and "level_cup_accuracy".
//
// The control must lie at the origin of its screen: clicks and the cards' rectangles are
// compared as points of one frame.
class TControlCardHits : public TControlBaseCards {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The inherited update; then, during play, the clock of the openings and UpdateOpenCards.
  void DoUpdate(int32_t dt) override;
  // Any button. True when a card that was not caught lies under the point while the board is
  // live.
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // The inherited actions, then the board, the counter and the start scenario; the skip button
  // hidden at the end of the last level shows again.
  void EnterStarting() override;
  // The inherited action, then the clock of the openings at 0.
  void EnterPlaying() override;
  // Marks the level skipped; during play the level ends at once, as when the goal is reached
  // but without waiting for the cards and the fish.
  void SkipLevel() override;
  // The default cursor; then the first call starts "scenario_end_level", stops the timer and
  // hides the screen's skip button (play is over), the second sends the results (event
  // 0x8005, once per level).
  void EnterFinished() override;
  // The inherited handling; then, when nothing is tracked any more, the closing is over (or,
  // with the goal reached, the level ends).
  void ScenarioFinalized(const std::string& name) override;

  // Renews the cards whose time is up, opens the next card when it is due, and ends the level
  // once the goal is reached and nothing is left to wait for.
  void UpdateOpenCards();
  // The timer runs 30000 ms ahead with its effect, and "reaction_error" shows at the click.
  void AddTimePenalty(IParamCollection* params);
  // "value" of "counter"; at 0 the goal is reached (cgs_WaitEnd).
  void SetCounterValue(int32_t value);
  int32_t GetCounterValue();
  // round(Hits / GoodCardsShown x 100), half to even; 100 when no good card was shown.
  int32_t Accuracy() const;

  const std::vector<TOverturnCard>& GetOpenCards() const { return OpenCards; }
  bool IsIndexOpen(int32_t index) const;
  int32_t GetElapsed() const { return Elapsed; }
  bool GetReported() const { return Reported; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  void SendResults();
  Ref<IWidget> Timer();

  std::vector<TOverturnCard> OpenCards;
  std::vector<bool> OpenIndexes = std::vector<bool>(kMaxCards, false);
  int32_t Elapsed = 0;
  Ref<IWidget> Counter;
  // The results of the current level were sent.
  bool Reported = false;
  // The screen's skip button, while this control keeps it hidden after play.
  Ref<IWidget> HiddenSkip;
};

}  // namespace zk
