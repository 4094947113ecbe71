/*
 * Checks a level definition before it is played and returns a sentence fragment naming the first
 * problem found, or an empty string when there is none. LevelDefProblem branches on the
 * "level_type" text to per-game checks: missing fields, screen names, board sizes and fit, picture
 * rows and listed items. BonusBoardProblem runs only the nonogram check. CheckLevelDef and
 * CheckBonusBoard pass that text to Report, which writes it to the failure log with the
 * definition's name and source file and turns it into a Boolean. Each check stops at its first
 * failure, so a definition with several faults reports only one per call.
 */
#include "game/map/level_checks.h"

#include <exception>

#include "core/log.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"

namespace zk {

namespace {

// The largest side of a nonogram board any layout could hold.
constexpr int32_t kMaxBoardSide = 100;

// A null collection counts as empty, so an absent list fails the same "lists no ..." tests as an
// empty one.
int CountOf(const Ref<ICollection>& items) {
  return items ? items->GetCount() : 0;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A field the level's game reads, and which names something: empty is missing.
std::string MissingField(ILevelDef* level, const char* name) {
  // Empty when the field has text; otherwise the message names the field, e.g. a quiz without one
  // gives "it has no \"animals_list\"".
  return GetTextProperty(level, name).empty() ? std::string("it has no \"") + name + "\""
                                              : std::string();
}

std::string ScreenProblem(ILevelDef* level, IGameScreenOwner* game) {
  const std::string screen = GetTextProperty(level, "gs_name");
  if (screen.empty()) return "it has no \"gs_name\"";
  // Without a game or its screen collection the name is only checked for presence, not looked up.
  IGSCollection* screens = game ? game->GetGameScreens() : nullptr;
  if (screens && !screens->GetGameScreen(Variant(screen)))
    return "its \"gs_name\" " + Quoted(screen) + " names no screen of the game";
  return {};
}

std::string NonogramProblem(ILevelDef* level, IGameScreenOwner* game) {
  const std::string rows_text = GetTextProperty(level, "rows");
  const std::string cols_text = GetTextProperty(level, "cols");
  // The texts are tested first so that a missing size gets its own message rather than the bounds
  // message.
  if (rows_text.empty() || cols_text.empty()) return "it has no \"rows\" or no \"cols\"";
  const int32_t rows = GetIntegerProperty(level, "rows", 0);
  const int32_t cols = GetIntegerProperty(level, "cols", 0);
  // A size reading below 1 or above kMaxBoardSide is rejected with the raw texts quoted, e.g. rows
  // "0" and cols "12" give "its board of 0 x 12 cells is no board size (1 to 100 a side)".
  if (rows < 1 || cols < 1 || rows > kMaxBoardSide || cols > kMaxBoardSide) {
    return "its board of " + rows_text + " x " + cols_text + " cells is no board size (1 to " +
           std::to_string(kMaxBoardSide) + " a side)";
  }
  const std::string size = std::to_string(rows) + " x " + std::to_string(cols);
  if (game) {
    // The layouts of the boards are named "<rows>_<cols>" ("10_15").
    Ref<ICollection> grids;
    // If reading the parameter as an interface throws, grids stays null and the layout check is
    // skipped rather than failing the level.
    try {
      grids = Query<ICollection>(game->GetGameParam("grid_defs").ToInterface());
    } catch (const std::exception&) {
    }
    // A 10 x 15 board needs the key "10_15"; a layout collection without it rejects the level.
    if (grids && !grids->Exists(std::to_string(rows) + "_" + std::to_string(cols)))
      return "its board of " + size + " cells has no layout on the screen (it would not fit)";
  }
  Ref<ILevelDefRowCollection> items = level->GetRows();
  // The count must match exactly; a null row collection counts as 0 and always fails here, since
  // rows is at least 1.
  if (CountOf(items) != rows) {
    return "its picture has " + std::to_string(CountOf(items)) + " rows, not the " +
           std::to_string(rows) + " of its board";
  }
  for (int32_t r = 0; r < rows; ++r) {
    // Rows are looked up by zero-based index; a missing row reads as empty text and so fails the
    // length check, cols being at least 1.
    Ref<ILevelDefRow> row = items->GetRow(Variant(r));
    const std::string cells = row ? row->GetCells() : std::string();
    if (int32_t(cells.size()) != cols) {
      return "row " + std::to_string(r) + " of its picture has " + std::to_string(cells.size()) +
             " cells, not the " + std::to_string(cols) + " of its board";
    }
    // Each cell must be one of the characters '0' to '3'; anything else, a space included, rejects
    // the level.
    for (char c : cells) {
      if (c < '0' || c > '3')
        return "row " + std::to_string(r) + " of its picture holds " + Quoted(std::string(1, c)) +
               ", which is no cell";
    }
  }
  return {};
}

// The game's screen size, from its parameters; 800 x 600 without them.
void ScreenSize(IGameScreenOwner* game, int32_t& width, int32_t& height) {
  // The defaults are set first so that a null game, a thrown error or a bad value leaves 800 x
  // 600.
  width = 800;
  height = 600;
  if (!game) return;
  try {
    const int32_t w = WholeNumberOrZero(game->GetGameParam("ScreenWidth").ToString());
    const int32_t h = WholeNumberOrZero(game->GetGameParam("ScreenHeight").ToString());
    // Both values must be positive whole numbers; one bad value keeps both defaults, so a width of
    // 1024 with an empty height stays 800 x 600.
    if (w > 0 && h > 0) {
      width = w;
      height = h;
    }
  } catch (const std::exception&) {
  }
}

// A board of Rows x Cols cells of Width x Height pixels from (X, Y), the names of the four
// fields given; it must have cells and lie on the screen.
std::string BoardProblem(ILevelDef* level, IGameScreenOwner* game, const char* x_name,
                         const char* y_name) {
  // All six fields are tested for text in this order before any number is read, so the first
  // missing one is named.
  for (const char* name : {"rows", "cols", "width", "height", x_name, y_name}) {
    if (GetTextProperty(level, name).empty()) return std::string("it has no \"") + name + "\"";
  }
  // Held as int64_t so the sums and products in the fit test below are computed in 64 bits.
  const int64_t rows = GetIntegerProperty(level, "rows", 0);
  const int64_t cols = GetIntegerProperty(level, "cols", 0);
  const int64_t width = GetIntegerProperty(level, "width", 0);
  const int64_t height = GetIntegerProperty(level, "height", 0);
  const int64_t x = GetIntegerProperty(level, x_name, 0);
  const int64_t y = GetIntegerProperty(level, y_name, 0);
  if (rows < 1 || cols < 1) {
    return "its board of " + std::to_string(rows) + " x " + std::to_string(cols) +
           " cells has no cells";
  }
  if (width < 1 || height < 1) return "its cells have no size";
  int32_t screen_width = 0, screen_height = 0;
  ScreenSize(game, screen_width, screen_height);
  // On an 800 x 600 screen, x 100 with 10 columns of 70 pixels reaches 800 and fits; 71-pixel
  // cells reach 810 and fail. A negative origin always fails.
  if (x < 0 || y < 0 || x + cols * width > screen_width || y + rows * height > screen_height) {
    return "its board of " + std::to_string(rows) + " x " + std::to_string(cols) +
           " cells does not fit the screen of " + std::to_string(screen_width) + " x " +
           std::to_string(screen_height);
  }
  return {};
}

std::string DiffsProblem(ILevelDef* level) {
  // The picture is tested before the list, so a level missing both reports the picture.
  if (std::string p = MissingField(level, "resourcename"); !p.empty()) return p;
  const int listed = CountOf(level->GetDiffs());
  if (listed == 0) return "it lists no differences";
  // diffs_cnt defaults to the listed count, so leaving it out asks for all of them; with 5 listed,
  // 3 passes while 0 and 7 fail.
  const int32_t wanted = GetIntegerProperty(level, "diffs_cnt", listed);
  if (wanted < 1 || wanted > listed) {
    return "it asks for " + std::to_string(wanted) + " differences of the " +
           std::to_string(listed) + " its picture has";
  }
  return {};
}

}  // namespace

std::string LevelDefProblem(ILevelDef* level, IGameScreenOwner* game) {
  // A null level is reported as a problem rather than skipped, so the caller still gets a message
  // to log.
  if (!level) return "it does not exist";
  const std::string type = GetTextProperty(level, "level_type");
  if (type.empty()) return "it has no \"level_type\"";
  // Types are compared exactly; an unknown or differently cased type falls through to the last
  // message.
  if (type == "nonogram") {
    if (std::string p = MissingField(level, "resourcename"); !p.empty()) return p;
    return NonogramProblem(level, game);
  }
  if (type == "quiz") return MissingField(level, "animals_list");
  if (type == "diffs") return DiffsProblem(level);
  if (type == "restore") {
    if (std::string p = MissingField(level, "resourcename"); !p.empty()) return p;
    return CountOf(level->GetRestores()) == 0 ? "it lists no pieces to restore" : "";
  }
  // A tree needs only one listed leaf; none of its fields is checked.
  if (type == "tree") return CountOf(level->GetLeafs()) == 0 ? "it lists no leaves" : "";
  if (type == "path") {
    // path and satchel run the same screen and board checks but read their origin from different
    // field pairs.
    if (std::string p = ScreenProblem(level, game); !p.empty()) return p;
    if (std::string p = BoardProblem(level, game, "start_x", "start_y"); !p.empty()) return p;
    return CountOf(level->GetPaths()) == 0 ? "its board lists no cells" : "";
  }
  if (type == "satchel") {
    if (std::string p = ScreenProblem(level, game); !p.empty()) return p;
    if (std::string p = BoardProblem(level, game, "init_x", "init_y"); !p.empty()) return p;
    return CountOf(level->GetSatchels()) == 0 ? "it lists no shapes to pack" : "";
  }
  if (type == "puzzle") {
    if (std::string p = MissingField(level, "resourcename"); !p.empty()) return p;
    return CountOf(level->GetElements()) == 0 ? "it lists no pieces" : "";
  }
  return "its \"level_type\" " + Quoted(type) + " is no game of this program";
}

std::string BonusBoardProblem(ILevelDef* board, IGameScreenOwner* game) {
  // A bonus board gets no level_type or resourcename check, only the nonogram board size, layout
  // and picture.
  if (!board) return "it does not exist";
  return NonogramProblem(board, game);
}

namespace {

// Says Problem in the failure log, naming What ("level", "bonus board"), the definition and
// the file of Levels; true when there is no problem.
bool Report(const char* what, const std::string& problem, ILevelDef* level,
            ILevelDefCollection* levels) {
  // An empty problem logs nothing.
  if (problem.empty()) return true;
  // The file part is left out when the collection is null or has no source file; a null definition
  // still logs, with an empty quoted name.
  const std::string file = levels ? levels->GetSourceFile() : std::string();
  std::string name = level ? level->GetName() : std::string();
  LogFailure(std::string("the ") + what + " " + Quoted(name) +
             (file.empty() ? "" : " of " + Quoted(file)) + " cannot be played: " + problem);
  return false;
}

}  // namespace

bool CheckLevelDef(ILevelDef* level, ILevelDefCollection* levels, IGameScreenOwner* game) {
  return Report("level", LevelDefProblem(level, game), level, levels);
}

bool CheckBonusBoard(ILevelDef* board, ILevelDefCollection* boards, IGameScreenOwner* game) {
  return Report("bonus board", BonusBoardProblem(board, game), board, boards);
}

}  // namespace zk
