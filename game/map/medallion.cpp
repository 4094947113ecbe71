/*
 * Keeps the medallion's parts in step with the current profile and plays the arrival of a newly
 * earned part. A refresh turns two profile texts per location into each part's "state", and each
 * part's state setter shows its gold or silver child to match. Showing a part refreshes first,
 * hides that part, then builds an arrival scenario into "scenario_group"; the scenario's states
 * put a copy of the part's picture over the hidden part, play a sound and wait out the picture's
 * duration before marking themselves dead.
 */
#include "game/map/medallion.h"

#include <cmath>
#include <exception>

#include "game/common/game_commands.h"
#include "game/map/map_progress.h"

namespace zk {

namespace {

// A part of the medallion is one child of "elements": a name that is empty or a path is none.
bool IsPartName(const std::string& name) {
  // For example "marsh" passes while "" and "marsh/x" fail, so "elements/" + name can only address
  // a direct child of "elements".
  return !name.empty() && name.find('/') == std::string::npos;
}

}  // namespace

// --- TZimbrokControlMedallion ---

void TZimbrokControlMedallion::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // Looked up once on attach; when it is null every command skips the clearing and
  // ShowMedallionPart builds no scenario.
  scenario_group_ = FindWidget("scenario_group");
}

void TZimbrokControlMedallion::ClearOwner() {
  scenario_group_.reset();
  TControlWidget::ClearOwner();
}

void TZimbrokControlMedallion::OnCommand(int32_t code, IParamCollection* params) {
  // The group is emptied on every command, refreshes included, so an arrival still running and its
  // picture are removed before anything new is done.
  TControlWidget::OnCommand(code, params);
  if (scenario_group_) {
    if (Ref<IWidgetCollection> children = scenario_group_->GetWidgets()) children->Clear();
  }
  if (code == cmdRefreshMedallion) {
    RefreshMedallion();
  } else if (code == cmdShowMedallionPart) {
    ShowMedallionPart(params);
  }
}

void TZimbrokControlMedallion::RefreshMedallion() {
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  Ref<IWidget> elements = FindWidget("elements");
  Ref<IWidgetCollection> parts = elements ? elements->GetWidgets() : nullptr;
  // Without a profile or an "elements" collection nothing changes and every part keeps its earlier
  // state.
  if (!profile || !parts) return;
  for (int i = 0; i < parts->GetCount(); ++i) {
    Ref<IWidget> part = parts->GetWidgetByIndex(i);
    if (!part) continue;
    // Every part is made visible again, which undoes the hiding done by an earlier
    // ShowMedallionPart.
    part->SetVisible(true);
    const std::string name = part->GetName();
    const bool completed = ProfileText(profile.get(), "location_state_" + name, "") == "completed";
    const bool expert = ProfileText(profile.get(), "expert_location_" + name, "no") == "yes";
    // Worked cases: "completed" with "yes" gives "gold"; "completed" with "no" or no value gives
    // "silver"; any other location state gives "empty" whatever the expert flag says.
    part->SetProperty("state", Variant(!completed ? "empty" : expert ? "gold" : "silver"));
  }
}

void TZimbrokControlMedallion::ShowMedallionPart(IParamCollection* params) {
  // Refreshing first gives every part its latest state before the new one is hidden under its
  // arrival picture.
  RefreshMedallion();
  std::string name;
  if (params) {
    try {
      const Variant value = params->GetValue("location_name", Variant(std::string()));
      // A missing, empty or unconvertible value leaves the name empty, so no part is hidden but
      // the scenario is still built.
      if (!value.IsEmptyOrNull()) name = value.ToString();
    } catch (const std::exception&) {
    }
  }
  if (IsPartName(name)) {
    if (Ref<IWidget> part = FindWidget("elements/" + name)) part->SetVisible(false);
  }
  Ref<IWidget> scenario = CreateWidgetFromFactory("scenario_show_medallion_part", params);
  // When nothing can be built the named part stays hidden until the next command refreshes the
  // medallion.
  if (!scenario || !scenario_group_) return;
  if (Ref<IWidgetCollection> children = scenario_group_->GetWidgets())
    children->AddWidget(scenario);
}

// --- TZimbrokMedallionElement ---

Variant TZimbrokMedallionElement::GetProperty(const std::string& name) {
  // The text last written, empty before any write.
  if (name == "state") return Variant(state_);
  return TVisualGroupWidget::GetProperty(name);
}

void TZimbrokMedallionElement::SetProperty(const std::string& name, const Variant& value) {
  // The base class sees every property first; when the value cannot become text the previous state
  // and child visibility stay as they were.
  TVisualGroupWidget::SetProperty(name, value);
  if (name != "state") return;
  try {
    state_ = value.ToString();
  } catch (const std::exception&) {
    return;
  }
  if (Ref<IWidget> gold = FindWidget("gold")) gold->SetVisible(state_ == "gold");
  // "empty" or any unknown text hides both children.
  if (Ref<IWidget> silver = FindWidget("silver")) silver->SetVisible(state_ == "silver");
}

// --- TScenarioShowMedallionPart ---

void TScenarioShowMedallionPart::Init() {
  TStateScenario::Init();
  // The states run in order: "enter" moves straight to "show", "show" finishes once its wait has
  // elapsed, and "exit" marks the scenario dead.
  AddState("enter", "show", nullptr, &TScenarioShowMedallionPart::AlwaysDone, nullptr, nullptr);
  AddState("show", "exit", &TScenarioShowMedallionPart::StartShowPart,
           &TScenarioShowMedallionPart::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioShowMedallionPart::EnterExit,
           &TScenarioShowMedallionPart::AlwaysDone, nullptr, nullptr);
}

void TScenarioShowMedallionPart::StartShowPart(TState&) {
  // A zero wait is set first so that every early return below lets "show" end at once.
  WaitFor(0);
  IWidgetOwner* owner = GetOwner();
  const std::string name = GetTextProperty(this, "location_name");
  Ref<IWidget> part =
      owner && IsPartName(name) ? owner->FindWidget("../elements/" + name) : nullptr;
  Ref<TParamCollection> params = Create<TParamCollection>();
  Ref<IWidget> picture;
  if (part)
    picture =
        part->FindWidget(GetTextProperty(this, "location_expert") == "yes" ? "gold" : "silver");
  if (!picture) return;
  params->SetValue("resourcename", Variant(GetTextProperty(picture.get(), "resourcename")));
  params->SetValue("width", Variant(picture->GetWidth()));
  params->SetValue("height", Variant(picture->GetHeight()));
  params->SetValue("anchor_left", Variant(part->GetAnchorLeft()));
  // The picture takes the chosen child's resource and size and the part's anchors, so it stands
  // exactly where the hidden part is.
  params->SetValue("anchor_top", Variant(part->GetAnchorTop()));
  Ref<IWidget> effect;
  StartChildWidget(effect, Query<IWidget>(owner).get(), "effect_part", params.get(), false);
  PlayWidgetSound("sound_stat_medal", false, 0, 0);
  if (effect) {
    const double duration = PropertyNumber(effect.get(), "durationtime", 0.0);
    // A duration that is NaN or infinite gives no wait; a finite one is truncated, so 1500.7 waits
    // 1500.
    WaitFor(std::isfinite(duration) ? static_cast<int32_t>(duration) : 0);
  }
}

void TScenarioShowMedallionPart::EnterExit(TState&) {
  SetDead(true);
}

void TZimbrokMedallionElement::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  // A target of another class receives only what the base class copies.
  auto* t = dynamic_cast<TZimbrokMedallionElement*>(&target);
  if (!t) return;
  t->state_ = state_;
}

}  // namespace zk
