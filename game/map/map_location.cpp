/*
 * Implements the world map's location widget and the region screen's level marker, both visual
 * groups that show one named child per state. A location's state arrives through "location_state",
 * is stored to the current profile and redrawn by RefreshLook, which also decides the expert look
 * that SetHighlight later uses to pick its pictures. A level marker redraws only when its "state"
 * changes, and re-reads its expert mark from the profile each time it is set to "completed".
 * CopyTo carries the state fields over so a copy shows the same look.
 */
#include "game/map/map_location.h"

#include "core/named_object.h"
#include "game/map/map_progress.h"

namespace zk {

namespace {

// A null widget yields null, so lookups can be chained through missing children.
Ref<IWidget> Child(IWidget* widget, const std::string& path) {
  return widget ? widget->FindWidget(path) : nullptr;
}

}  // namespace

// --- TZimbrokMapLocation ---

void TZimbrokMapLocation::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  // An absent attribute loads as empty text.
  required_ = ReadStringAttr(node, "required", "");
}

void TZimbrokMapLocation::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  WriteStringAttr(node, "required", required_);
}

Variant TZimbrokMapLocation::GetProperty(const std::string& name) {
  if (name == "location_state")
    return Variant(state_ == "expert" ? std::string("completed") : state_);
  if (name == "required") return Variant(required_);
  return TVisualGroupWidget::GetProperty(name);
}

void TZimbrokMapLocation::SetProperty(const std::string& name, const Variant& value) {
  if (name == "location_state") {
    std::string state;
    try {
      // A value that cannot be read as text is ignored and the current state kept.
      state = value.ToString();
    } catch (const std::exception&) {
      return;
    }
    SetLocationState(state);
    return;
  }
  if (name == "highlight") {
    std::string text;
    try {
      // An unreadable value becomes empty text, which SetHighlight treats as hiding both pictures.
      text = value.ToString();
    } catch (const std::exception&) {
    }
    SetHighlight(text);
    return;
  }
  TVisualGroupWidget::SetProperty(name, value);
}

void TZimbrokMapLocation::SetOwner(IWidgetOwner* owner) {
  TVisualGroupWidget::SetOwner(owner);
  // state_ is neither loaded nor saved with the data, so every attach starts from locked until a
  // "location_state" set arrives.
  state_ = "locked";
  expert_look_ = false;
}

void TZimbrokMapLocation::SetLocationState(const std::string& state) {
  state_ = state;
  // Without a current profile the look still changes but nothing is stored.
  if (Ref<IUserProfile> profile = CurrentProfileOf(GetOwner())) {
    SetProfileValue(profile.get(), "location_state_" + GetName(), Variant(state_));
  }
  RefreshLook();
}

void TZimbrokMapLocation::RefreshLook() {
  // Cleared first so that every look but an expert completed one makes SetHighlight use the
  // state's own child.
  expert_look_ = false;

  if (Ref<IWidget> locked = Child(this, "locked")) {
    const bool shown = state_ == "locked";
    locked->SetVisible(shown);
    if (shown) {
      if (Ref<IWidget> sound = Child(locked.get(), "sound")) sound->Restart();
      if (Ref<IWidget> image = Child(locked.get(), "image")) image->Restart();
      if (Ref<IWidget> effect = Child(locked.get(), "ps_mapeffect")) effect->OnCommand(2, nullptr);
      locked->SetProperty("init_creation_count", GetPropertyDef("ps_count", Variant(int32_t{0})));
      // The locked look's particles take their count from "ps_count" (0 if absent) and their clock
      // starts at minus "delaytime": a delaytime of 1.5 starts it at -1.5.
      locked->SetProperty("ps_currenttime", Variant(-PropertyNumber(this, "delaytime", 0.0)));
    }
  }

  if (Ref<IWidget> available = Child(this, "available")) {
    const bool shown = state_ == "available";
    available->SetVisible(shown);
    if (shown) available->Restart();
  }

  Ref<IWidget> completed = Child(this, "completed");
  Ref<IWidget> expert = Child(this, "expert");
  const bool completed_shown = state_ == "completed";
  if (completed) completed->SetVisible(completed_shown);
  // Any state but completed hides the expert child as well; an unknown state thus shows none of
  // the four children.
  if (!completed_shown) {
    if (expert) expert->SetVisible(false);
    return;
  }
  Ref<IUserProfile> profile = CurrentProfileOf(GetOwner());
  // Without a profile the value defaults to "no", so the plain completed look is shown.
  if (ProfileText(profile.get(), "expert_location_" + GetName(), "no") == "yes") {
    expert_look_ = true;
    if (expert) {
      expert->SetVisible(true);
      expert->Restart();
    }
    if (completed) completed->SetVisible(false);
  } else {
    if (completed) completed->Restart();
    if (expert) expert->SetVisible(false);
  }
}

void TZimbrokMapLocation::SetHighlight(const std::string& value) {
  // The child group is "expert" when RefreshLook chose that look, otherwise the one named by the
  // state, e.g. "available/highlight".
  const std::string look = expert_look_ ? std::string("expert") : state_;
  Ref<IWidget> highlight = Child(this, look + "/highlight");
  Ref<IWidget> image = Child(this, look + "/image");
  // Both pictures must exist; a state without such children leaves the highlight request ignored.
  if (!highlight || !image) return;
  if (value == "yes") {
    highlight->SetVisible(true);
    highlight->Restart();
    image->SetVisible(false);
  } else if (value == "no") {
    highlight->SetVisible(false);
    image->SetVisible(true);
  } else {
    highlight->SetVisible(false);
    image->SetVisible(false);
  }
}

// --- TZimbrokGameScreenLocationLocked ---

void TZimbrokGameScreenLocationLocked::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
}

// --- TZimbrokMapLevelSmall ---

Variant TZimbrokMapLevelSmall::GetProperty(const std::string& name) {
  if (name == "state") return Variant(state_);
  if (name == "expert_level") {
    // True only for a completed marker whose "completed" child reports its expert flag; a missing
    // child reads as false.
    return Variant(state_ == "completed" && PropertyFlag(Child(this, "completed").get(), "expert"));
  }
  return TVisualGroupWidget::GetProperty(name);
}

void TZimbrokMapLevelSmall::SetProperty(const std::string& name, const Variant& value) {
  if (name == "state") {
    std::string state;
    try {
      state = value.ToString();
    } catch (const std::exception&) {
      return;
    }
    // Redrawn only on a change, so setting the same state again leaves the children's visibility
    // alone.
    if (state != state_) {
      state_ = state;
      RefreshLook();
    }
    // Re-read on every set to completed, even unchanged, so a profile value changed since is
    // picked up.
    if (state == "completed") RefreshExpertMark();
    return;
  }
  if (name == "highlight") {
    // Before any state is set there is no child to pass the highlight to.
    if (state_.empty()) return;
    if (Ref<IWidget> child = Child(this, state_)) {
      bool on = false;
      try {
        // Only exactly "yes" turns it on; an unreadable value gives false.
        on = value.ToString() == "yes";
      } catch (const std::exception&) {
      }
      child->SetProperty("highlight", Variant(on));
    }
    return;
  }
  TVisualGroupWidget::SetProperty(name, value);
}

void TZimbrokMapLevelSmall::RefreshLook() {
  // A known state shows exactly one of the three children; any other state hides all three.
  for (const char* look : {"locked", "current", "completed"}) {
    if (Ref<IWidget> child = Child(this, look)) child->SetVisible(state_ == look);
  }
}

void TZimbrokMapLevelSmall::RefreshExpertMark() {
  IWidgetOwner* owner = GetOwner();
  Ref<IMapPartDefCollection> defs = MapPartDefsOf(owner);
  if (!defs) return;
  // The marker lives in "<region>/map_levels"; the region widget is named after the region.
  Ref<IWidget> levels = Query<IWidget>(owner);
  IWidgetOwner* region = levels ? levels->GetOwner() : nullptr;
  const std::string region_name = region ? region->GetName() : std::string();
  // The marker's name is its position: "3" gives 3, "x" gives 0.
  const int32_t position = WholeNumberOrZero(GetName());
  Ref<IUserProfile> profile = CurrentProfileOf(owner);
  Ref<IWidget> completed = Child(this, "completed");
  if (!profile || !completed) return;
  // A marker not named by a position is never expert: it stands for no level.
  bool expert = false;
  // Marker "2" maps through GetGlobalLevelNumber to a global number N, and the profile value
  // "expert_levelN" decides.
  if (position > 0) {
    const int32_t number = defs->GetGlobalLevelNumber(region_name, position);
    expert = ProfileText(profile.get(), "expert_level" + std::to_string(number), "no") == "yes";
  }
  // Written even when false, so a mark shown earlier is cleared when the profile says no.
  completed->SetProperty("expert", Variant(expert));
}

void TZimbrokMapLocation::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokMapLocation*>(&target);
  // A target of another type keeps only the base widget's copy.
  if (!t) return;
  t->state_ = state_;
  t->required_ = required_;
  t->expert_look_ = expert_look_;
}

void TZimbrokMapLevelSmall::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokMapLevelSmall*>(&target);
  if (!t) return;
  t->state_ = state_;
}

}  // namespace zk
