/*
 * Runs a region screen of the map. A show-region command picks one child of "map_parts" into
 * map_part_, shows it with its title and background, and sets every level marker's "state" from
 * the profile's "current_level". Each update finds the marker under the engine's pointer,
 * highlights it and fills the matching "level_info" panel. A press on a marker turns into a play
 * or replay event, and PlayLevel's level_number_ and replay_ are what ApplyLevelResults later
 * records awards and progress against. Hovering, clicks and results all read map_part_, so they
 * find no markers until a region has been shown.
 */
#include "game/map/control_map_part.h"

#include <array>
#include <exception>
#include <vector>

#include "game/common/game_commands.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"

namespace zk {

namespace {

// The level types, in the order the information panel tests them.
constexpr std::array<const char*, 8> kPanelTypes = {"nonogram", "tree",   "quiz",    "path",
                                                    "diffs",    "puzzle", "satchel", "restore"};

// The awards copied from a level's results into the profile, each stored under its name plus the
// global level number, e.g. "award_hint12" for level 12.
constexpr std::array<const char*, 4> kAwards = {"award_speed", "award_hint", "award_error",
                                                "award_accuracy"};

// The stored awards a level of the type needs for its expert mark; empty for a type that is
// never expert.
std::vector<const char*> ExpertAwards(const std::string& level_type) {
  if (level_type == "nonogram") return {"award_speed", "award_hint", "award_error"};
  if (level_type == "diffs" || level_type == "restore") return {"award_speed", "award_hint"};
  if (level_type == "quiz" || level_type == "tree" || level_type == "path" ||
      level_type == "puzzle" || level_type == "satchel") {
    return {"award_speed"};
  }
  // Any other type gets an empty list, and so does a result with no "level_type";
  // ApplyLevelResults treats an empty list as never expert.
  return {};
}

}  // namespace

void TZimbrokControlMapPart::Init() {
  TControlWidget::Init();
  // Until UpdateLevelStates finds the current level inside a region, the play command asks for a
  // level selection instead.
  has_current_level_ = false;
}

void TZimbrokControlMapPart::ClearOwner() {
  map_part_.reset();
  hovered_level_.reset();
  TControlWidget::ClearOwner();
}

void TZimbrokControlMapPart::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  HoverStep();
}

void TZimbrokControlMapPart::OnCommand(int32_t code, IParamCollection* params) {
  // The base class handles the command first; the cases below run after it.
  TControlWidget::OnCommand(code, params);
  switch (code) {
    case cmdShowMapPart: {
      const std::string name = GetTextParam(params, "active_map_part", "");
      // A region is one child of "map_parts": a name that is empty or a path picks none.
      map_part_.reset();
      if (!name.empty() && name.find('/') == std::string::npos) {
        map_part_ = FindWidget("map_parts/" + name);
      }
      // Both calls return at once on null, so an unknown name leaves the old region visible but
      // map_part_ empty, and hover and clicks then find no markers.
      ShowMapPart(map_part_.get());
      UpdateLevelStates(map_part_.get());
      // Hides every panel, since one may still show a level of the previous region.
      ShowLevelInfo(nullptr);
      break;
    }
    case cmdPlayLevel:
      if (has_current_level_) {
        PlayLevel(false, 0);
      } else {
        ReportEvent(evSelectLevel, nullptr);
      }
      break;
    case cmdLevelResults:
      // Any value other than exactly "yes", a missing one included, counts as not completed; the
      // profiles are still saved.
      ApplyLevelResults(GetTextParam(params, "level_completed", "no") == "yes", params);
      break;
    default:
      break;
  }
}

bool TZimbrokControlMapPart::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseDown(x, y, shift, button);
  // The point comes in the frame of the control's anchors; markers are found by screen point.
  const TPoint origin = ScreenToLocal(0, 0);
  if (Ref<IWidget> marker = LevelMarkerAt(x - origin.X, y - origin.Y)) {
    LevelMarkerClicked(marker.get());
  }
  return result;
}

void TZimbrokControlMapPart::ShowMapPart(IWidget* part) {
  if (!part) return;
  // Only direct children of "map_parts" are toggled: each is visible exactly when it is Part.
  if (Ref<IWidget> parts = FindWidget("map_parts")) {
    if (Ref<IWidgetCollection> children = parts->GetWidgets()) {
      for (int i = 0; i < children->GetCount(); ++i) {
        if (Ref<IWidget> child = children->GetWidgetByIndex(i))
          child->SetVisible(child.get() == part);
      }
    }
  }
  const std::string name = part->GetName();
  if (Ref<IWidget> title = FindWidget("../title"))
    title->SetProperty("text", Variant("%" + name + "%"));
  if (Ref<IWidget> backgrounds = FindWidget("../bg_group")) {
    if (Ref<IWidgetCollection> children = backgrounds->GetWidgets()) {
      for (int i = 0; i < children->GetCount(); ++i) {
        if (Ref<IWidget> child = children->GetWidgetByIndex(i))
          child->SetVisible(child->GetName() == name);
      }
    }
  }
}

bool TZimbrokControlMapPart::UpdateLevelStates(IWidget* part) {
  if (!part) return false;
  Ref<IMapPartDefCollection> defs = MapPartDefsOf(GetOwner());
  if (!defs) return false;
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  // Defaults to 1 when the profile holds no "current_level".
  const int32_t current = ProfileInt(profile.get(), "current_level", 1);
  // Index is the current level's position inside this region: positive means inside it, 0 means
  // past it, negative means not reached. With index 3, marker "2" becomes "completed", "3"
  // "current" and "5" "locked"; a marker not named by a whole number reads as 0 and so shows
  // "completed".
  const int32_t index = defs->GetLevelIndexInPart(part->GetName(), current);
  if (Ref<IWidget> levels = part->FindWidget("map_levels")) {
    if (Ref<IWidgetCollection> markers = levels->GetWidgets()) {
      for (int i = 0; i < markers->GetCount(); ++i) {
        Ref<IWidget> marker = markers->GetWidgetByIndex(i);
        if (!marker) continue;
        if (index > 0) {
          const int32_t k = WholeNumberOrZero(marker->GetName());
          marker->SetProperty("state", Variant(k > index   ? "locked"
                                               : k < index ? "completed"
                                                           : "current"));
          // The flag is set per marker, so a region with no markers leaves its earlier value.
          has_current_level_ = true;
        } else if (index == 0) {
          marker->SetProperty("state", Variant("completed"));
          has_current_level_ = false;
        } else {
          marker->SetProperty("state", Variant("locked"));
          has_current_level_ = false;
        }
        marker->SetProperty("highlight", Variant("no"));
      }
    }
  }
  // True only when the region is already passed; ApplyLevelResults uses this to choose between the
  // next level and the region-completed event.
  return index == 0;
}

Ref<IWidget> TZimbrokControlMapPart::LevelMarkerAt(int32_t x, int32_t y) {
  if (!map_part_) return nullptr;
  Ref<IWidget> levels = map_part_->FindWidget("map_levels");
  Ref<IWidgetCollection> markers = levels ? levels->GetWidgets() : nullptr;
  if (!markers) return nullptr;
  // The markers' boxes are in the frame of their group.
  IWidgetOwner* frame = Query<IWidgetOwner>(levels).get();
  // Without an owner interface on the group, the screen point is used unchanged.
  const TPoint p = frame ? frame->ScreenToClient(x, y) : TPoint{x, y};
  for (int i = 0; i < markers->GetCount(); ++i) {
    Ref<IWidget> marker = markers->GetWidgetByIndex(i);
    // On overlapping boxes the first marker in collection order wins.
    if (marker && marker->ContainsPoint(p.X, p.Y, false)) return marker;
  }
  return nullptr;
}

void TZimbrokControlMapPart::HoverStep() {
  IEngine* engine = GetEngine();
  Ref<IWidget> marker;
  if (engine) {
    const TPoint mouse = engine->GetMousePos();
    marker = LevelMarkerAt(mouse.X, mouse.Y);
  }
  // Three cases: entering a marker, moving to another, leaving all; staying on the same marker
  // changes nothing, so the panel is not refilled every frame.
  if (marker && !hovered_level_) {
    marker->SetProperty("highlight", Variant("yes"));
    hovered_level_ = marker;
    ShowLevelInfo(marker.get());
  } else if (marker && hovered_level_ != marker) {
    hovered_level_->SetProperty("highlight", Variant("no"));
    // The old panel is hidden first because ShowLevelInfo returns early for a level of unknown
    // type without hiding anything.
    ShowLevelInfo(nullptr);
    marker->SetProperty("highlight", Variant("yes"));
    hovered_level_ = marker;
    ShowLevelInfo(marker.get());
  } else if (!marker && hovered_level_) {
    hovered_level_->SetProperty("highlight", Variant("no"));
    hovered_level_.reset();
    ShowLevelInfo(nullptr);
  }
}

void TZimbrokControlMapPart::LevelMarkerClicked(IWidget* marker) {
  ShowLevelInfo(nullptr);
  if (!marker) return;
  const std::string state = GetTextProperty(marker, "state");
  // A locked marker, or any other state, does nothing.
  if (state == "completed") {
    // A marker not named by a position stands for no level: there is nothing to replay.
    const int32_t position = WholeNumberOrZero(marker->GetName());
    if (position > 0) PlayLevel(true, position);
  } else if (state == "current") {
    PlayLevel(false, 0);
  }
}

void TZimbrokControlMapPart::PlayLevel(bool replay, int32_t position) {
  Ref<TParamCollection> params = Create<TParamCollection>();
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  // On a replay without map part definitions, level_number_ and replay_ keep the values of the
  // previous play.
  if (!replay) {
    level_number_ = ProfileInt(profile.get(), "current_level", 1);
    replay_ = false;
  } else if (Ref<IMapPartDefCollection> defs = MapPartDefsOf(GetOwner())) {
    level_number_ = defs->GetGlobalLevelNumber(MapPartName(), position);
    replay_ = true;
  }
  // The event carries the stored replay_ and level_number_, which are the values ApplyLevelResults
  // later uses.
  params->SetValue("replay", Variant(YesNo(replay_)));
  params->SetValue("level", Variant(level_number_));
  params->SetValue("title", Variant(MapPartName()));
  Ref<IWidget> background = map_part_ ? map_part_->FindWidget("part_bg") : nullptr;
  // The background is the "resourcename" of the region's "part_bg" widget.
  params->SetValue("bg_image", Variant(GetTextProperty(background.get(), "resourcename")));
  ReportEvent(evPlayLevel, params.get());
}

void TZimbrokControlMapPart::ShowLevelInfo(IWidget* marker) {
  auto panel_of = [this](const std::string& type) { return FindWidget("level_info/" + type); };
  if (!marker || GetTextProperty(marker, "state") == "locked") {
    for (const char* type : kPanelTypes) {
      if (Ref<IWidget> panel = panel_of(type)) panel->SetVisible(false);
    }
    return;
  }
  // Stays -1 when there are no definitions or the marker has no position.
  int32_t number = -1;
  if (Ref<IMapPartDefCollection> defs = MapPartDefsOf(GetOwner())) {
    // A marker not named by a position stands for no level.
    const int32_t position = WholeNumberOrZero(marker->GetName());
    if (position > 0) number = defs->GetGlobalLevelNumber(MapPartName(), position);
  }
  Ref<ILevelDefCollection> levels = LevelDefsOf(GetOwner());
  Ref<ILevelDef> level = levels ? levels->GetLevelDefByNumber(number) : nullptr;
  if (!level) return;

  const std::string type = GetTextProperty(level.get(), "level_type");
  bool known = false;
  // A type outside kPanelTypes returns here, before any panel is hidden.
  for (const char* t : kPanelTypes) known = known || type == t;
  if (!known) return;
  for (const char* t : kPanelTypes) {
    if (type != t) {
      if (Ref<IWidget> panel = panel_of(t)) panel->SetVisible(false);
    }
  }
  Ref<IWidget> panel = panel_of(type);
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  if (!panel || !profile) return;

  const std::string n = std::to_string(number);
  // Reads e.g. "award_speed12" for level 12, default "no", so image names end in the stored value,
  // like "img_AwardSpeedSmallno".
  auto award = [&](const char* name) { return ProfileText(profile.get(), name + n, "no"); };
  const std::string level_name = GetTextProperty(level.get(), "LevelName");
  if (type == "nonogram") {
    // The nonogram image is picked by size: 10 rows and 15 columns give "img_LevelImageSmall10_15"
    // and the size text "10 - 15".
    const std::string rows = std::to_string(GetIntegerProperty(level.get(), "rows", 0));
    const std::string cols = std::to_string(GetIntegerProperty(level.get(), "cols", 0));
    panel->SetProperty("image", Variant("img_LevelImageSmall" + rows + "_" + cols));
    panel->SetProperty("LevelName", Variant(level_name));
    panel->SetProperty("size", Variant(rows + " - " + cols));
    panel->SetProperty("award_speed", Variant("img_AwardSpeedSmall" + award("award_speed")));
    panel->SetProperty("award_hint", Variant("img_AwardHintSmall" + award("award_hint")));
    panel->SetProperty("award_error", Variant("img_AwardErrorSmall" + award("award_error")));
  } else {
    // Other types use the level's own resource name with "small" appended.
    panel->SetProperty("image", Variant(GetTextProperty(level.get(), "resourcename") + "small"));
    panel->SetProperty("LevelName", Variant(level_name));
    panel->SetProperty("award_speed", Variant("img_AwardSpeedSmall" + award("award_speed")));
    // Among the other types only "diffs" sets the hint image.
    if (type == "diffs") {
      panel->SetProperty("award_hint", Variant("img_AwardHintSmall" + award("award_hint")));
    }
  }
  panel->SetVisible(true);
  if (type == "tree") panel->SetProperty("currenttime", Variant(int32_t{-1000}));
}

void TZimbrokControlMapPart::ApplyLevelResults(bool completed, IParamCollection* results) {
  IGameScreenOwner* game = GameOfOwner(GetOwner());
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  // Progress belongs to a player: without one nothing is recorded or started.
  if (profile) {
    const std::string n = std::to_string(level_number_);
    if (completed) {
      for (const char* name : kAwards) {
        // An award already stored as "yes" is never overwritten, so a weaker replay keeps it; any
        // other stored value is replaced by the new result.
        if (ProfileText(profile.get(), name + n, "no") != "yes") {
          SetProfileValue(profile.get(), name + n, Variant(GetTextParam(results, name, "no")));
        }
      }
      const std::vector<const char*> needed = ExpertAwards(GetTextParam(results, "level_type", ""));
      // The check reads the stored awards after the merge above, so awards won in different plays
      // of the level count together.
      bool expert = !needed.empty();
      for (const char* name : needed) {
        expert = expert && ProfileText(profile.get(), name + n, "no") == "yes";
      }
      // The expert mark is only ever set, never cleared.
      if (expert) SetProfileValue(profile.get(), "expert_level" + n, Variant("yes"));
    }

    if (completed && !replay_) {
      // Progress follows the level just played, e.g. level 12 stores "13" as text.
      SetProfileValue(profile.get(), "current_level", Variant(std::to_string(level_number_ + 1)));
      // The states are refreshed from the new value; while the region is not done the next level
      // starts at once.
      if (!UpdateLevelStates(map_part_.get())) {
        PlayLevel(false, 0);
      } else {
        const std::string region = MapPartName();
        Ref<TParamCollection> event = Create<TParamCollection>();
        event->SetValue("location_name", Variant(region));
        // CheckLocationExpert also stores the region's expert mark, before the event goes out.
        event->SetValue("location_expert", Variant(YesNo(CheckLocationExpert())));
        event->SetValue("location_completed", Variant("yes"));
        if (Ref<IMapPartDefCollection> defs = MapPartDefsOf(GetOwner())) {
          // The region state and the unlock of the next region happen only when definitions exist;
          // the next region is the one whose "order" is one higher, e.g. 3 unlocks 4, and the last
          // region unlocks none.
          SetProfileValue(profile.get(), "location_state_" + region, Variant("completed"));
          if (Ref<IMapPartDef> def = defs->GetMapPartDef(Variant(region))) {
            const int32_t order = GetIntegerProperty(def.get(), "order", 0);
            if (Ref<IMapPartDef> next = defs->GetMapPartDefByOrder(order + 1)) {
              SetProfileValue(profile.get(), "location_state_" + next->GetName(),
                              Variant("available"));
            }
          }
        }
        ReportEvent(evLocationCompleted, event.get());
      }
    } else if (completed && replay_) {
      // A replay reports only when the region is done and has become expert just now, with
      // "location_completed" set to "no".
      if (UpdateLevelStates(map_part_.get()) && CheckLocationExpert()) {
        Ref<TParamCollection> event = Create<TParamCollection>();
        event->SetValue("location_name", Variant(MapPartName()));
        event->SetValue("location_expert", Variant("yes"));
        event->SetValue("location_completed", Variant("no"));
        ReportEvent(evLocationCompleted, event.get());
      }
    }
  }
  // Saving runs on every result, even without a profile.
  if (IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr) {
    IEventHandler* handler = OwnerEventHandler();
    // The handler's engine is preferred; the control's own engine is the fallback.
    profiles->SaveUserProfiles(handler ? handler->GetEngine() : GetEngine());
  }
}

bool TZimbrokControlMapPart::CheckLocationExpert() {
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  if (!profile || !map_part_) return false;
  const std::string key = "expert_location_" + map_part_->GetName();
  // A region already marked returns false, so the expert event is reported at most once per
  // region.
  if (ProfileText(profile.get(), key, "no") == "yes") return false;
  bool result = true;
  if (Ref<IWidget> levels = map_part_->FindWidget("map_levels")) {
    if (Ref<IWidgetCollection> markers = levels->GetWidgets()) {
      // The loop stops at the first marker without the "expert_level" flag; null markers are
      // skipped, and a region with no markers counts as expert.
      for (int i = 0; i < markers->GetCount() && result; ++i) {
        Ref<IWidget> marker = markers->GetWidgetByIndex(i);
        if (marker && !PropertyFlag(marker.get(), "expert_level")) result = false;
      }
    }
  }
  if (result) SetProfileValue(profile.get(), key, Variant("yes"));
  return result;
}

void TZimbrokControlMapPart::ReportEvent(int32_t code, IParamCollection* params) {
  // Without an event handler the event is dropped.
  if (IEventHandler* handler = OwnerEventHandler()) handler->HandleEvent(this, code, params);
}

std::string TZimbrokControlMapPart::MapPartName() const {
  return map_part_ ? map_part_->GetName() : std::string();
}

void TZimbrokControlMapPart::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  // Only the plain fields are copied, and only to a target of this type; the region and hovered
  // marker are not.
  auto* t = dynamic_cast<TZimbrokControlMapPart*>(&target);
  if (!t) return;
  t->has_current_level_ = has_current_level_;
  t->level_number_ = level_number_;
  t->replay_ = replay_;
}

}  // namespace zk
