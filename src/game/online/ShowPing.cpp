/*
 * Looks up the text component once at start, then rewrites it on each update with the room
 * client's current ping.
 */
#include "game/online/ShowPing.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/RaceActions.h"
#include "net/RoomClient.h"

namespace game {

void ShowPing::Start() {
    pingText = GetComponent<engine::Text>();
}

void ShowPing::Update() {
    SetText(pingText, "PING: " + std::to_string(net::RoomClient::Of(world()).Ping()));
}

}  // namespace game
