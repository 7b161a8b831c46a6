// What an online race scene holds besides its race: the room manager (six slots, each with its
// start position and its own pair of bird colours, the bird template of the game type), the
// connection behaviour and its status display, the ping and frame-rate readouts, and the online
// UI the race manager drives: the status panel with the searching timer, the spectating panel,
// the progress bar and the result panel. The online birds are templates of their own, built like
// the offline bird plus a network view, the transform smoothing it streams and the skin pictures
// the slot colours take.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/online/RoomNetworkManager.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {
class RaceManager;
}

namespace game::content {

struct RaceHud;

// Rooms hold up to six players; every list has a slot for each.
constexpr int kRoomSlots = 6;
// Birds pass through one another: each peer races its own bird against the others' copies.
constexpr int kBirdLayer = 8;

struct OnlineRoomLayout {
    RoomNetworkManager::TypeGameplay typeGameplay = RoomNetworkManager::TypeGameplay::Gameplay1;
    std::string birdResource;                     // the online bird's template name
    std::vector<engine::Vector3> startPositions;  // one per slot
};

RoomNetworkManager* BuildOnlineRoom(engine::World& world, RaceManager& race, const RaceHud& hud,
                                    const OnlineRoomLayout& layout);

// Registers the online bird `name`: `dress` builds the bird on the template's root as the
// offline scene does; the network parts come on top.
void RegisterOnlineBird(const std::string& name, std::function<void(engine::GameObject&)> dress);

}  // namespace game::content
