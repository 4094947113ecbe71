#pragma once

// Small steps the mini-games' start and end scenarios share: how far a timed move has come,
// where a sliding widget stands, fades, null-safe look-ups and the report of a finished
// scenario to its game control.
#include <cstdint>
#include <string>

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

}  // namespace zk
