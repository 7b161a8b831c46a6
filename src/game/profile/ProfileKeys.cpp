#include "game/profile/ProfileKeys.h"

#include <cassert>

namespace game {

std::string CurrentLevelKey(int type) {
    assert(type >= 0 && type <= 9);
    return ProfileKeys::CurrentLevel + std::to_string(type);
}

std::string LevelModeKey(int type, int level) {
    // Type 1 with level 23 gives "LevelMode123"; a two-digit type 12 with level 3 would give the
    // same key.
    assert(type >= 0 && type <= 9 && level >= 0);
    return ProfileKeys::LevelMode + std::to_string(type) + std::to_string(level);
}

std::string SkinBodyKey(int skin) {
    assert(skin >= 0);
    return ProfileKeys::SkinBody + std::to_string(skin);
}

std::string TimeIDTryKey(int skin) {
    assert(skin >= 0);
    return ProfileKeys::TimeIDTry + std::to_string(skin);
}

std::string TutorialGameplayKey(int type) {
    assert(type >= 0 && type <= 9);
    return ProfileKeys::TutorialGameplay + std::to_string(type + 1);
}

std::string KeyBindingKey(engine::KeyCode key) {
    return std::string(ProfileKeys::KeyBinding) + engine::KeyName(key);
}

}  // namespace game
