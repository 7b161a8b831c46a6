#include "game/birds/Tutorial.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

int Tutorial::GameTypeOfActiveScene() {
    const std::string& scene = engine::SceneManager::GetActiveScene().name;
    for (int type = 0; type < 5; ++type) {
        std::string offline = "Gameplay" + std::to_string(type + 1);
        if (scene == offline || scene == offline + "Multiplayer") return type;
    }
    return -1;
}

void Tutorial::Start() {
    int type = GameTypeOfActiveScene();
    if (type < 0) return;
    if (PlayerProfile::GetString(TutorialGameplayKey(type)) == ProfileValues::FlagSet)
        world().Destroy(&gameObject());
}

void Tutorial::Update() {
    int type = GameTypeOfActiveScene();
    if (type < 0 || !engine::Input::GetMouseButtonDown(0)) return;
    // Only a key that was never set dismisses; anything else in it keeps the overlay up.
    std::string key = TutorialGameplayKey(type);
    if (!PlayerProfile::GetString(key).empty()) return;
    world().Destroy(&gameObject());
    PlayerProfile::SetString(key, ProfileValues::FlagSet);
}

}  // namespace game
