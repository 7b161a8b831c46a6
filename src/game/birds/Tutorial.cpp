#include "game/birds/Tutorial.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"

namespace game {

int Tutorial::GameTypeOfRace() {
    RaceManager* race = RaceManager::Instance.Get();
    return race ? race->setup.TypeNumber() : -1;
}

void Tutorial::Start() {
    int type = GameTypeOfRace();
    if (type < 0) return;
    if (PlayerProfile::GetString(TutorialGameplayKey(type)) == ProfileValues::FlagSet)
        world().Destroy(&gameObject());
}

void Tutorial::Update() {
    int type = GameTypeOfRace();
    if (type < 0 || !engine::Input::GetMouseButtonDown(0)) return;
    // Only a key that was never set dismisses; anything else in it keeps the overlay up.
    std::string key = TutorialGameplayKey(type);
    if (!PlayerProfile::GetString(key).empty()) return;
    world().Destroy(&gameObject());
    PlayerProfile::SetString(key, ProfileValues::FlagSet);
}

}  // namespace game
