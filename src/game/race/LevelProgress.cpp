/*
 * Books a won level in the profile within one transaction, reading the current level once so that
 * both writes use the same next number.
 */
#include "game/race/LevelProgress.h"

#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void UnlockNextLevel() {
    PlayerProfile::Transaction booking;
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
    int level = PlayerProfile::GetInt(CurrentLevelKey(type));
    PlayerProfile::SetString(LevelModeKey(type, level + 1), ProfileValues::FlagSet);
    PlayerProfile::SetInt(CurrentLevelKey(type), level + 1);
}

}  // namespace game
