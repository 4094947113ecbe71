#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/minigame/game_screens.h"
#include "widgets/widget.h"

namespace zk {

// Where a mosaic screen's level stands: no board yet, start scenario running, playing.
enum class TMosaicGameState : int32_t { gs_Completing = 0, gs_Starting = 1, gs_Playing = 2 };

// "ZimbrokGameScreenGameMosaic": a picture cut into Rows x Cols cells whose pictures are
// shuffled; the player exchanges the pictures of two cells by clicking one and then the other.
// The screen is the whole game (it has no game control): it builds the board when shown, takes
// the clicks the widgets leave, tests the board every frame, runs its scenarios in
// "move_group/scenario_group" (the start and end scenarios report with event 0x800A) and opens
// its statistics screen itself.
//
// A cell (factory "mosaic_cell") has integer "row", "col" and "state" (0 selectable, 1 in
// place, 2 being exchanged) and a child "picture" whose "row" and "col" name the part of the
// image it shows and which has a child "shadow". The board layout is the game parameter
// "mosaic_level_params" + the board number: "rows" and "cols", 3 each by default.
class TZimbrokGameScreenGameMosaic : public TMiniGameScreen {
 public:
  // The timer paused, reset and hidden; "move_group" at its start place; "button_skip" (where
  // the window has one) restarted and disabled, until its own timing enables it.
  void InitScreen(IParamCollection* params) override;
  // Binds the cells group, the scenario group and "button_close".
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  // The show parameters and level information (with Params only), the board, then the
  // inherited show.
  void ShowScreen(IParamCollection* params) override;
  // The inherited update, then the completion test. The test reads only the cells' states,
  // which time does not change while the window is still: the screen is as still as its window.
  void UpdateScreen(int32_t dt) override;
  // The inherited dispatch; a press that no widget took, during play, picks the cell under the
  // point.
  bool ScreenMouseEvent(int32_t kind, int32_t x, int32_t y, int32_t flags) override;
  // Its buttons and its start and end scenarios, by the sender's exact name; "button_skip"
  // ends the level as "button_close" does, picture complete or not (an incomplete one is
  // reported skipped where ReportsSkip).
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  // The statistics screen and (inherited) the pause menu.
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  std::string HelpScreenName() override { return "GS_HelpMosaic"; }

  // Builds the board of layout N: cells made row by row, arranged (shuffled), start scenario.
  void BuildBoard(int32_t n);
  void ClearBoard();
  // Rows, Cols and the cell size from the board layout.
  virtual void LoadLevelParams();
  // Exchanges the pictures so that no cell holds its own; skipped below two cells.
  void ShuffleMosaic();
  // "bg", "title" and "game_tip" from the show parameters.
  virtual void ShowLevelInfo(IParamCollection* params);
  void ShowMat();
  void CellClicked(IWidget* cell);
  void SelectCell(IWidget* cell);
  void DeselectCell();
  void CheckBoardSolved();
  void OnBoardSolved();

  const std::string& GetResourceName() const { return ResourceName; }
  const std::string& GetLevelName() const { return LevelName; }
  int32_t GetCupTime() const { return CupTime; }
  const std::string& GetLevelTips() const { return LevelTips; }
  int32_t GetMosaicLevel() const { return MosaicLevel; }
  int32_t GetRows() const { return Rows; }
  int32_t GetCols() const { return Cols; }
  int32_t GetCellWidth() const { return CellWidth; }
  int32_t GetCellHeight() const { return CellHeight; }
  bool GetFinished() const { return Finished; }
  TMosaicGameState GetPhase() const { return Phase; }
  const Ref<IWidget>& GetSelectedCell() const { return SelectedCell; }
  const Ref<IWidget>& GetCellsGroup() const { return CellsGroup; }

 protected:
  // The size of the whole picture.
  virtual int32_t PictureWidth() const { return 500; }
  virtual int32_t PictureHeight() const { return 500; }
  // Where "move_group" waits when the screen is shown.
  virtual double MoveGroupStartLeft() const { return 800.0; }
  // The game parameter holding the board layout.
  virtual std::string LayoutParamName() const;
  // Reads the show parameters (Params is not null).
  virtual void ReadShowParams(IParamCollection* params);
  // Builds the cells, runs the start scenario.
  void BuildCurrentBoard();
  // Adds what the cell template needs beyond the common parameters.
  virtual void AddCellParams(IParamCollection*) {}
  // Brings the freshly made cells into their starting arrangement.
  virtual void ArrangeCells() { ShuffleMosaic(); }
  // The start scenario has reported.
  virtual void StartReported();
  virtual std::string StatScreenName() const { return "GS_StatMosaic"; }
  // The statistics screen closed with Results: the screen closes.
  virtual void StatClosed(IParamCollection* results);
  // The end scenario runs, unless one is running already.
  void EndLevel();
  // Rows and Cols from the layout text; also gives every pair to ReadLayoutItem.
  void ReadLayout(const std::string& text);
  virtual void ReadLayoutItem(const std::string&, const std::string&) {}
  // The layout game parameter as text; empty when missing, null or no text.
  std::string LayoutText();
  // The results collected when the end scenario reports; "skipped" = "yes" when the skip
  // button ended an incomplete picture and ReportsSkip.
  Ref<IParamCollection> LevelResults();
  // Whether a level left incomplete by its skip button is reported as skipped.
  virtual bool ReportsSkip() const { return true; }
  Ref<IWidget> Timer() { return FindWidget("timer"); }

  std::string ResourceName;
  std::string LevelName;
  int32_t CupTime = 0;
  std::string LevelTips;
  Ref<IWidget> CellsGroup;
  Ref<IWidget> ScenarioGroup;
  Ref<IWidget> CloseButton;
  Ref<IWidget> SelectionMarker;
  Ref<IWidget> SelectedCell;
  int32_t MosaicLevel = 1;
  int32_t Rows = 3;
  int32_t Cols = 3;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  bool Finished = false;
  // The skip button ended the level before the picture was complete.
  bool SkippedUnsolved = false;
  // The instruction line and skip button that OnBoardSolved hid; shown again with the next board.
  std::vector<Ref<IWidget>> HiddenAfterPlay;
  TMosaicGameState Phase = TMosaicGameState::gs_Completing;
};

// "ZimbrokGameScreenGameBigMosaic": the large mosaic of a location, shown by the world map with
// "active_map_part". An 800 x 600 picture whose layout, picture and tips come from the game
// parameter "mosaic_level_params" + the location; the board stays in place; the help opens at
// every start; it closes with the location and "level_completed" = "yes".
class TZimbrokGameScreenGameBigMosaic : public TZimbrokGameScreenGameMosaic {
 public:
  // Empties ResourceName, then reads "rows", "cols", "resourcename" and "level_tips".
  void LoadLevelParams() override;
  // "game_tip" only.
  void ShowLevelInfo(IParamCollection* params) override;
  void BuildBoard(const std::string& map_part);

  const std::string& GetMapPart() const { return MapPart; }

 protected:
  int32_t PictureWidth() const override { return 800; }
  int32_t PictureHeight() const override { return 600; }
  double MoveGroupStartLeft() const override { return 0.0; }
  std::string LayoutParamName() const override { return "mosaic_level_params" + MapPart; }
  void ReadShowParams(IParamCollection* params) override;
  void ReadLayoutItem(const std::string& name, const std::string& value) override;
  void StartReported() override;
  std::string StatScreenName() const override { return "GS_StatBigMosaic"; }
  // Its skip button completes the location's large mosaic like its close button.
  bool ReportsSkip() const override { return false; }
  void StatClosed(IParamCollection* results) override;

  std::string MapPart;
};

// "ZimbrokGameScreenGameRotate": the mosaic whose cells are not shuffled but each turned by 90
// degrees; the cell template turns a cell on a click and reports "state" 1 exactly when it is
// upright. Its cells also get "centerx" and "centery", the centre they turn about.
class TZimbrokGameScreenGameRotate : public TZimbrokGameScreenGameMosaic {
 public:
  // Every cell, in order, gets "angle" = 90.
  void TurnAllCells();

 protected:
  void AddCellParams(IParamCollection* params) override;
  void ArrangeCells() override { TurnAllCells(); }
};

}  // namespace zk
