#pragma once

// Small steps the mini-games' start and end scenarios share: how far a timed move has come,
// where a sliding widget stands, fades, null-safe look-ups, the reveal of the level's name,
// and the report of a finished scenario to its game control.
#include <cstdint>
#include <string>

#include "core/hier_storage.h"
#include "functions/path_function.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// Progress of a moving state: Time / Wait held to [0, 1]; 1 for a wait of 0 or less.
double ScenarioProgress(double time, double wait);

// From + (To - From) * Progress.
inline double Slide(double from, double to, double progress) {
  return from + (to - from) * progress;
}

inline void SetShown(IWidget* widget, bool shown) {
  if (widget) widget->SetVisible(shown);
}

// A transparency level: Level rounded to the nearest integer (halves to even), its low 8 bits.
void SetFade(IWidget* widget, double level);

// The widget at Path below Widget; null without Widget or without such a widget.
inline Ref<IWidget> ChildAt(IWidget* widget, const std::string& path) {
  return widget ? widget->FindWidget(path) : nullptr;
}

// The widget at Path from the owner of Widget; null without an owner or such a widget.
Ref<IWidget> FromOwner(IWidget* widget, const std::string& path);

// Tells Control that the scenario Name has finished (command 11 with "scenario_to_finalize");
// nothing without a control.
void ReportScenarioFinished(IWidget* control, const std::string& name);

// The last step of most start and end scenarios: Scenario marks itself dead, then reports its
// own name to its control.
void FinishAndReport(TControlStateScenario& scenario);

// The anchor a slide moves: "anchor_left", whose place in play is the widget's "init_x", or
// "anchor_top" with "init_y".
enum class TSlideAxis { Horizontal, Vertical };

// Into play: the widget's anchor := Slide(From, its place in play, Progress), the place read
// now (From when the widget has none). Nothing without a widget.
void SlideToRest(IWidget* widget, TSlideAxis axis, double from, double progress);
// Out of play: the widget's anchor := Slide(its place in play, To, Progress), the place read
// now (where the widget stands when it has none). Nothing without a widget.
void SlideFromRest(IWidget* widget, TSlideAxis axis, double to, double progress);

// The path function of Node's first child element "function" (its "type" and "name", then
// its own load, then its start): it replaces Path (whose old function is ended) once it is
// made; nothing without such an element or when its type makes no path function.
void LoadPathFunction(IHierStorage* node, Ref<IPathFunction>& path);

// How the wait for the level's name is reckoned: the product of the reveal time and the
// game's factor taken in single or in double precision.
enum class TRevealPrecision { Single, Double };

// The level's name: the wait := 0; the scenario's own child "text_visualization" is built with
// "LevelName" := the scenario's "LevelName" (not on the wait list); when it is built, its
// "InitVizualization" := "yes" and the wait := Factor × its "visualization_time", in
// Precision, to the nearest integer (halves to the even neighbour).
void ShowLevelName(TStateScenario& scenario, double factor, TRevealPrecision precision);

}  // namespace zk
