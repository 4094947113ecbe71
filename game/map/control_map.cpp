/*
 * Runs the world map control. It highlights the location under the mouse, opens a location on
 * click or reports it locked, and keeps location states in step with the current profile.
 * Locations are the children of the sibling group "../map_locations", and zoom animations run as
 * scenario widgets inside the child "scenario_group". The zoom scenario reports its end with
 * cmdScenarioFinished, after which the control reports evLocationChosen to its owner's event
 * handler. Updates, commands and clicks each catch std::exception, so a failure stops only that
 * step.
 */
#include "game/map/control_map.h"

#include <exception>

#include "game/common/game_commands.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"

namespace zk {

namespace {

constexpr const char* kZoomScenario = "scenario_zoom_location";
// The picture of the map handed to the zoom scenario.
constexpr int32_t kMapImageWidth = 800;
constexpr int32_t kMapImageHeight = 600;

// A location is one child of "map_locations": a name that is empty or a path names none.
bool IsLocationName(const std::string& name) {
  // Rejects "" and any name containing '/', because the name is appended to a path; "a/b" would
  // reach into another group.
  return !name.empty() && name.find('/') == std::string::npos;
}

// The property as it is stored (a data text stays that text); 0 when it is missing.
Variant PropertyOrZero(IPropertyObject* obj, const std::string& name) {
  // Unlike the numeric readers, this keeps the stored type, so a text "120" is passed on as text.
  if (!obj) return Variant(int32_t{0});
  try {
    const Variant value = obj->GetProperty(name);
    return value.IsEmptyOrNull() ? Variant(int32_t{0}) : value;
  } catch (const std::exception&) {
    return Variant(int32_t{0});
  }
}

}  // namespace

// --- TZimbrokControlMap ---

void TZimbrokControlMap::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // Looked up once per attach; every scenario operation does nothing while it is null.
  scenario_group_ = FindWidget("scenario_group");
}

void TZimbrokControlMap::ClearOwner() {
  scenario_group_.reset();
  // Dropped so a detached control holds no location.
  hovered_location_.reset();
  TControlWidget::ClearOwner();
}

void TZimbrokControlMap::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  // Called on every update; the hover is found by polling the mouse position rather than by move
  // events.
  try {
    HoverStep();
  } catch (const std::exception&) {
    // The highlight stays as far as it got.
  }
}

void TZimbrokControlMap::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  try {
    Command(code, params);
  } catch (const std::exception&) {
    // The command leaves the state it reached.
  }
}

void TZimbrokControlMap::Command(int32_t code, IParamCollection* params) {
  // Runs after the base has seen the command; codes not listed here do nothing further.
  if (code == cmdRefreshLocations) {
    RefreshLocations();
  } else if (code == cmdLocationCompleted) {
    CompleteCurrentLocation();
  } else if (code == cmdScenarioFinished) {
    OnScenarioFinished(params);
  } else if (code == cmdUpdateLocation) {
    // The "location_expert" parameter is used as a location name, and only a plain child name is
    // accepted.
    const std::string name = GetTextParam(params, "location_expert", "");
    if (IsLocationName(name)) {
      if (Ref<IWidget> location = FindWidget("../map_locations/" + name))
        location->SetProperty("location_state", Variant("completed"));
    }
  } else if (code == cmdLevelResults) {
    ApplyBigMosaicResult(params);
  }
}

bool TZimbrokControlMap::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  // The base handles the press first, and its result is returned whatever Click does.
  const bool result = TControlWidget::MouseDown(x, y, shift, button);
  try {
    Click();
  } catch (const std::exception&) {
    // The click leaves the state it reached.
  }
  return result;
}

void TZimbrokControlMap::RefreshLocations() {
  Ref<IWidget> locations = FindWidget("../map_locations");
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  // Running scenarios are cleared even when there are no locations or no profile to reload.
  if (scenario_group_) {
    if (Ref<IWidgetCollection> children = scenario_group_->GetWidgets()) children->Clear();
  }
  Ref<IWidgetCollection> children = locations ? locations->GetWidgets() : nullptr;
  if (!children || !profile) return;
  for (int i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> location = children->GetWidgetByIndex(i);
    if (!location) continue;
    // Each location reads the profile key "location_state_" plus its name, for example
    // "location_state_forest", with "locked" passed as the default.
    location->SetProperty(
        "location_state",
        Variant(ProfileText(profile.get(), "location_state_" + location->GetName(), "locked")));
  }
}

Ref<IWidget> TZimbrokControlMap::LocationAt(int32_t x, int32_t y) {
  Ref<IWidget> locations = FindWidget("../map_locations");
  Ref<IWidgetCollection> children = locations ? locations->GetWidgets() : nullptr;
  if (!children) return nullptr;
  // The pointer is a screen point; the locations' boxes are in the frame of their group.
  IWidgetOwner* frame = Query<IWidgetOwner>(locations).get();
  const TPoint p = frame ? frame->ScreenToClient(x, y) : TPoint{x, y};
  for (int i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> location = children->GetWidgetByIndex(i);
    // When boxes overlap, the first match in child order wins.
    if (location && location->ContainsPoint(p.X, p.Y, false)) return location;
  }
  return nullptr;
}

void TZimbrokControlMap::HighlightLocation(IWidget* location, bool on) {
  if (location) location->SetProperty("highlight", Variant(YesNo(on)));
}

void TZimbrokControlMap::HoverStep() {
  IEngine* engine = GetEngine();
  if (!engine) return;
  const TPoint mouse = engine->GetMousePos();
  Ref<IWidget> location = LocationAt(mouse.X, mouse.Y);
  // Three transitions: entering from none, moving from one location to another, and leaving to
  // none. Staying on the same location changes nothing.
  if (location && !hovered_location_) {
    HighlightLocation(location.get(), true);
    hovered_location_ = location;
  } else if (location && location != hovered_location_) {
    HighlightLocation(hovered_location_.get(), false);
    HighlightLocation(location.get(), true);
    hovered_location_ = location;
  } else if (!location && hovered_location_) {
    // The old location is held in a local so it stays alive while its highlight is cleared after
    // the field is emptied.
    Ref<IWidget> old = hovered_location_;
    hovered_location_.reset();
    HighlightLocation(old.get(), false);
  }
}

void TZimbrokControlMap::Click() {
  IEngine* engine = GetEngine();
  if (!engine) return;
  const TPoint mouse = engine->GetMousePos();
  Ref<IWidget> location = LocationAt(mouse.X, mouse.Y);
  if (!location) return;
  // Every state except "locked", including a missing one (""), opens the location.
  if (GetTextProperty(location.get(), "location_state") != "locked") {
    ZoomToLocation(location.get(), location->GetName(), true);
    return;
  }
  IGameScreenOwner* game = GameOfOwner(GetOwner());
  if (!game) return;
  // A locked location opens "GS_LocationLocked" with its name and its "required" text.
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("location_name", Variant(location->GetName()));
  params->SetValue("required", Variant(GetTextProperty(location.get(), "required")));
  game->ShowGameScreen("GS_LocationLocked", params.get());
}

void TZimbrokControlMap::ZoomToLocation(IWidget* location, const std::string& name, bool zoom) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  // With Zoom false the choice is reported at once; this serves both as the zoom scenario's end
  // and as the fallback when no zoom can start.
  if (!zoom) {
    params->SetValue("active_map_part", Variant(name));
    ReportEvent(evLocationChosen, params.get());
    return;
  }
  params->SetValue("location_name", Variant(name));
  params->SetValue("init_x", PropertyOrZero(location, "init_x"));
  params->SetValue("init_y", PropertyOrZero(location, "init_y"));
  Ref<IWidget> scenario = RunScenario(kZoomScenario, params.get());
  // When no scenario starts (no group, the factory fails, or one of that name is already running),
  // any running zoom is removed and the location is chosen directly.
  if (!scenario) {
    DropRunningZoom();
    ZoomToLocation(location, name, false);
    return;
  }
  IEngine* engine = GetEngine();
  Ref<ISurface> surface = engine ? engine->CreateSurface() : nullptr;
  IWindow* window = OwnerWindow();
  Ref<IGameScreenSlave> screen = Query<IGameScreenSlave>(window);
  // Without a surface or a game screen, the scenario runs without a map picture.
  if (!surface || !screen) return;
  // The screen is drawn into an 800 × 600 surface, which is then handed to the scenario as
  // "map_image".
  surface->SetSize(kMapImageWidth, kMapImageHeight);
  screen->DrawScreen(surface.get());
  scenario->SetProperty("map_image", Variant(Ref<IInterface>(surface)));
}

void TZimbrokControlMap::DropRunningZoom() {
  // The zoom of an earlier click, still running when another click chooses a location at once,
  // is superseded: left in place it would go on when the map shows again and choose its own
  // location then. Its end would have shown the exit button again.
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  // Nothing happens when no zoom scenario is in the group.
  if (!group || !group->GetWidgetByName(kZoomScenario)) return;
  group->Delete(Variant(std::string(kZoomScenario)));
  if (Ref<IWidget> button = FindWidget("../button_exit")) button->SetVisible(true);
}

void TZimbrokControlMap::OnScenarioFinished(IParamCollection* params) {
  // Only the zoom scenario's end is handled; the location name comes from the parameters the
  // scenario sent.
  if (GetTextParam(params, "scenario_to_finalize", "") != kZoomScenario) return;
  ZoomToLocation(nullptr, GetTextParam(params, "location_name", ""), false);
}

Ref<IWidget> TZimbrokControlMap::RunScenario(const std::string& name, IParamCollection* params) {
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  if (!group) return nullptr;
  Ref<IWidget> scenario = CreateWidgetFromFactory(name, params);
  if (!scenario) return nullptr;
  // A scenario of the same name already in the group blocks a second one, and the new widget is
  // not added.
  if (group->GetWidgetByName(scenario->GetName())) return nullptr;
  group->AddWidget(scenario);
  // Lets the scenario reach this control.
  scenario->SetProperty("control_game", Variant(Ref<IWidget>(this)));
  return scenario;
}

void TZimbrokControlMap::ApplyBigMosaicResult(IParamCollection* params) {
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  // Only "yes" marks the part, under "big_mosaic_completed_" plus the active map part's name; the
  // profiles are saved even when nothing changed.
  if (profile && params && GetTextParam(params, "level_completed", "no") == "yes") {
    SetProfileValue(profile.get(),
                    "big_mosaic_completed_" + GetTextParam(params, "active_map_part", ""),
                    Variant("yes"));
  }
  SaveProfiles();
}

void TZimbrokControlMap::CompleteCurrentLocation() {
  Ref<IWidget> locations = FindWidget("../map_locations");
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  Ref<IMapPartDefCollection> defs = MapPartDefsOf(GetOwner());
  Ref<IWidgetCollection> children = locations ? locations->GetWidgets() : nullptr;
  if (children && profile && defs) {
    std::string current;
    for (int i = 0; i < children->GetCount(); ++i) {
      Ref<IWidget> location = children->GetWidgetByIndex(i);
      // Every "available" location is marked completed, both in the profile and on its widget.
      // Current ends as the last such location in child order.
      if (!location || GetTextProperty(location.get(), "location_state") != "available") continue;
      SetProfileValue(profile.get(), "location_state_" + location->GetName(), Variant("completed"));
      location->SetProperty("location_state", Variant("completed"));
      current = location->GetName();
    }
    Ref<IMapPartDef> def = current.empty() ? nullptr : defs->GetMapPartDef(Variant(current));
    if (def) {
      // The next location is the definition with the next order: order 3 makes the definition of
      // order 4 available. With no such definition, evAllLocationsCompleted is reported.
      const int32_t order = GetIntegerProperty(def.get(), "order", 0);
      if (Ref<IMapPartDef> next = defs->GetMapPartDefByOrder(order + 1)) {
        const std::string next_name = next->GetName();
        if (IsLocationName(next_name)) {
          // Only the widget becomes available; the profile gets no "available" entry here.
          if (Ref<IWidget> location = locations->FindWidget(next_name))
            location->SetProperty("location_state", Variant("available"));
        }
      } else {
        ReportEvent(evAllLocationsCompleted, nullptr);
      }
    }
  }
  // Set whenever a profile exists, even when no location was available.
  if (profile) SetProfileValue(profile.get(), "new_bonus_levels_enabled", Variant("yes"));
  SaveProfiles();
}

void TZimbrokControlMap::ReportEvent(int32_t code, IParamCollection* params) {
  if (IEventHandler* handler = OwnerEventHandler()) handler->HandleEvent(this, code, params);
}

void TZimbrokControlMap::SaveProfiles() {
  IGameScreenOwner* game = GameOfOwner(GetOwner());
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  if (!profiles) return;
  IEventHandler* handler = OwnerEventHandler();
  // Saves with the event handler's engine when there is a handler, otherwise with the control's
  // own engine.
  profiles->SaveUserProfiles(handler ? handler->GetEngine() : GetEngine());
}

// --- TScenarioMapZoomLocation ---

void TScenarioMapZoomLocation::Init() {
  TControlStateScenario::Init();
  // "enter" hides the exit button at once, "zoom" waits for "durationtime" ms, and "exit" restores
  // the button and reports back.
  AddState("enter", "zoom", &TScenarioMapZoomLocation::EnterStart,
           &TScenarioMapZoomLocation::AlwaysDone, nullptr, nullptr);
  AddState("zoom", "exit", &TScenarioMapZoomLocation::EnterZoom,
           &TScenarioMapZoomLocation::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioMapZoomLocation::EnterExit, &TScenarioMapZoomLocation::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioMapZoomLocation::SetProperty(const std::string& name, const Variant& value) {
  TControlStateScenario::SetProperty(name, value);
  // The base stores the value in every case; only "map_image" is passed on, and only after
  // "map_image" was found on attach.
  if (name != "map_image" || !map_image_) return;
  try {
    if (value.Type() != VarType::Interface) return;
    Ref<ISurface> surface = Query<ISurface>(value.ToInterface());
    if (surface) map_image_->SetProperty("surface", Variant(Ref<IInterface>(surface)));
  } catch (const std::exception&) {
    // Not a picture: nothing changes.
  }
}

void TScenarioMapZoomLocation::SetOwner(IWidgetOwner* owner) {
  TControlStateScenario::SetOwner(owner);
  map_image_ = FindWidget("map_image");
}

void TScenarioMapZoomLocation::ClearOwner() {
  map_image_.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioMapZoomLocation::ShowExitButton(bool show) {
  IWidgetOwner* owner = GetOwner();
  // The button is looked up two levels above the scenario's owner.
  if (Ref<IWidget> button = owner ? owner->FindWidget("../../button_exit") : nullptr)
    button->SetVisible(show);
}

void TScenarioMapZoomLocation::EnterStart(TState&) {
  ShowExitButton(false);
}

void TScenarioMapZoomLocation::EnterZoom(TState&) {
  // A missing "durationtime" gives 0, so the zoom state ends at once.
  const int32_t duration = GetWholeProperty(this, "durationtime", 0);
  WaitFor(duration);
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("durationtime", Variant(duration));
  params->SetValue("init_x", PropertyOrZero(this, "init_x"));
  params->SetValue("init_y", PropertyOrZero(this, "init_y"));
  Ref<IWidget> zoom;
  // The child "zoom_location" gets the duration and the origin, and the map picture widget becomes
  // its "widget" property.
  StartChildWidget(zoom, this, "zoom_location", params.get(), false);
  if (zoom && map_image_) zoom->SetProperty("widget", Variant(Ref<IInterface>(map_image_)));
}

void TScenarioMapZoomLocation::EnterExit(TState&) {
  // The scenario's own name is sent as "scenario_to_finalize", and the control acts only when that
  // name is "scenario_zoom_location".
  ShowExitButton(true);
  SetDead(true);
  Ref<IWidget> control = GetControlGame();
  if (!control) return;
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("scenario_to_finalize", Variant(GetName()));
  params->SetValue("location_name", Variant(GetTextProperty(this, "location_name")));
  control->OnCommand(cmdScenarioFinished, params.get());
}

}  // namespace zk
