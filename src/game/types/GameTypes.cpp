#include "game/types/GameTypes.h"

namespace game::GameTypes {

bool IsValid(int type) {
    return type >= 0 && type < kCount;
}

std::string Label(int type) {
    static const char* const kLabels[kCount] = {"DASHING", "JUMPING 1", "JUMPING 2", "FLYING 1",
                                                "FLYING 2"};
    return IsValid(type) ? kLabels[type] : "";
}

std::string OfflineScene(int type) {
    return IsValid(type) ? "Gameplay" + std::to_string(type + 1) : "";
}

std::string OnlineScene(int type) {
    return IsValid(type) ? OfflineScene(type) + "Multiplayer" : "";
}

}  // namespace game::GameTypes
