#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"
#include "core/params.h"
#include "core/persist_intf.h"
#include "core/variant.h"
#include "game/common/level_defs.h"
#include "game/common/map_part_defs.h"
#include "game/common/widget_values.h"
#include "shell/player/player_intf.h"
#include "widgets/screen_intf.h"
#include "widgets/widget.h"

namespace zk {

// What the map's widgets read of the game they live in: the game through their owner chain,
// the current user profile and its progress values, and the published definition collections.
// Every link may be missing (a widget not yet attached, a game without profiles, a parameter
// holding something else); each helper then answers null or the default rather than failing.

// The game that the owner chain's event handler reports to; null when any link is missing.
IGameScreenOwner* GameOfOwner(IWidgetOwner* owner);
// The game's current user profile; null without game, profiles or a current profile.
Ref<IUserProfile> CurrentProfileOf(IWidgetOwner* owner);

// The profile's value Name as text; Default without a profile or without the value.
std::string ProfileText(IUserProfile* profile, const std::string& name,
                        const std::string& default_value);
// The profile's value as a whole number; Default when it is missing or holds no number.
int32_t ProfileInt(IUserProfile* profile, const std::string& name, int32_t default_value);
// Stores the value; nothing without a profile.
void SetProfileValue(IUserProfile* profile, const std::string& name, const Variant& value);

// The game parameters "map_part_defs" and "level_defs" when they hold those collections.
Ref<IMapPartDefCollection> MapPartDefsOf(IWidgetOwner* owner);
Ref<ILevelDefCollection> LevelDefsOf(IWidgetOwner* owner);

// A text as a whole decimal number; 0 when it is not one (a marker named "x" is position 0).
int32_t WholeNumberOrZero(const std::string& text);
// The property as a Boolean: true, a non-zero number, or the texts "yes" and "true" (letter
// case aside); false otherwise, also when it cannot be read.
bool PropertyFlag(IPropertyObject* obj, const std::string& name);
// The property as a number; Default when it is null, empty or no number.
double PropertyNumber(IPropertyObject* obj, const std::string& name, double default_value);

// "yes" or "no".
inline const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

}  // namespace zk
