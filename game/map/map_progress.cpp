/*
 * Implements the helpers map widgets use to reach their game, its current profile and its
 * published definition collections, plus readers that turn texts and properties into numbers and
 * flags. Each helper checks every link in turn and answers null or the given default when one is
 * missing. The readers that convert a Variant catch std::exception and fall back to their default
 * as well.
 */
#include "game/map/map_progress.h"

#include <cstdint>
#include <exception>

#include "core/param_text.h"

namespace zk {

IGameScreenOwner* GameOfOwner(IWidgetOwner* owner) {
  if (!owner) return nullptr;
  IEventHandler* handler = owner->GetEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

Ref<IUserProfile> CurrentProfileOf(IWidgetOwner* owner) {
  IGameScreenOwner* game = GameOfOwner(owner);
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  return profiles ? profiles->GetCurrentProfile() : nullptr;
}

std::string ProfileText(IUserProfile* profile, const std::string& name,
                        const std::string& default_value) {
  return profile ? GetTextParam(profile->GetParams().get(), name, default_value) : default_value;
}

int32_t ProfileInt(IUserProfile* profile, const std::string& name, int32_t default_value) {
  if (!profile) return default_value;
  Ref<IParamCollection> params = profile->GetParams();
  if (!params) return default_value;
  try {
    // The default is both passed to GetValue and used for an empty or null value, so a stored
    // empty value reads as the default rather than 0.
    const Variant value = params->GetValue(name, Variant(default_value));
    return value.IsEmptyOrNull() ? default_value : value.ToInt();
  } catch (const std::exception&) {
    return default_value;
  }
}

void SetProfileValue(IUserProfile* profile, const std::string& name, const Variant& value) {
  if (!profile) return;
  // A profile without a parameter collection drops the write.
  if (Ref<IParamCollection> params = profile->GetParams()) params->SetValue(name, value);
}

namespace {

Ref<IInterface> GameParamInterface(IWidgetOwner* owner, const std::string& name) {
  IGameScreenOwner* game = GameOfOwner(owner);
  if (!game) return nullptr;
  try {
    return game->GetGameParam(name).ToInterface();
  } catch (const std::exception&) {
    return nullptr;  // the parameter holds something other than an object
  }
}

}  // namespace

Ref<IMapPartDefCollection> MapPartDefsOf(IWidgetOwner* owner) {
  return Query<IMapPartDefCollection>(GameParamInterface(owner, "map_part_defs"));
}

Ref<ILevelDefCollection> LevelDefsOf(IWidgetOwner* owner) {
  return Query<ILevelDefCollection>(GameParamInterface(owner, "level_defs"));
}

int32_t WholeNumberOrZero(const std::string& text) {
  // Empty text is 0, as is any sign, space or decimal point: "-5" and "1.5" both give 0.
  if (text.empty()) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checked after each digit in a 64-bit sum, so "2147483647" is kept while "2147483648" gives
    // 0.
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(value);
}

bool PropertyFlag(IPropertyObject* obj, const std::string& name) {
  if (!obj) return false;
  try {
    const Variant value = obj->GetProperty(name);
    if (value.IsEmptyOrNull()) return false;
    if (value.IsText()) {
      // Upper-cased so "yes", "Yes" and "TRUE" all count; other text counts only when it parses to
      // a non-zero number, so "0.5" is true while "0" and "no" are false.
      const std::string text = AsciiUpper(value.ToString());
      if (text == "YES" || text == "TRUE") return true;
      double number = 0;
      return ParseDouble(text, number) && number != 0;
    }
    // Non-text values use the Variant's own Boolean conversion.
    return value.ToBool();
  } catch (const std::exception&) {
    return false;
  }
}

double PropertyNumber(IPropertyObject* obj, const std::string& name, double default_value) {
  if (!obj) return default_value;
  try {
    const Variant value = obj->GetProperty(name);
    if (value.IsEmptyOrNull()) return default_value;
    if (value.IsText()) {
      double number = 0;
      // Text that does not parse gives the default: "abc" with a default of 0.0 reads 0.0.
      return ParseDouble(value.ToString(), number) ? number : default_value;
    }
    return value.ToDouble();
  } catch (const std::exception&) {
    return default_value;
  }
}

}  // namespace zk
