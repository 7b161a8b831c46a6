#include "frontend/headless/BotPlayer.h"

#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/content/BirdSkins.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"
#include "net/RoomClient.h"
#include "net/server/BotPlayers.h"

namespace frontend {

namespace {

// Time after its race's end in which a bot still shows its result (and sends what an ending
// bird sends) before it goes.
constexpr double kStayAfterEnd = 3.0;
// The results wait a few seconds for every peer's final distance; a player stays for its result
// that long, and no longer than this after the end (quitting books it then from what it knows).
constexpr double kWaitForResult = 10.0;

}  // namespace

void BotPlayer::Dress(uint32_t seed) {
    std::mt19937 random(seed);
    auto pick = [&](size_t count) {
        return static_cast<int>(std::uniform_int_distribution<size_t>(0, count - 1)(random));
    };
    // The server that sends a bot names it, so that a room's bots differ; one started by hand
    // draws its own.
    const std::vector<std::string>& names = net::BotPlayers::Names();
    if (game::PlayerProfile::GetString(game::ProfileKeys::NamePlayer).empty())
        game::PlayerProfile::SetString(game::ProfileKeys::NamePlayer, names[pick(names.size())]);
    game::PlayerProfile::SetInt(game::ProfileKeys::IDSkinBody,
                                pick(game::content::BodySkinTextures().size()));
    game::PlayerProfile::SetInt(game::ProfileKeys::IDSkinFace,
                                pick(game::content::FaceSkinTextures().size()));
}

bool BotPlayer::Done(engine::World& world, double frameTime) {
    world.MakeCurrent();
    if (net::RoomClient* client = world.FindModule<net::RoomClient>()) {
        if (client->IsConnected())
            connected_ = true;
        else if (connected_)
            return true;  // the server went, or let us go
    }
    game::RaceManager* race = game::RaceManager::Instance.Get();
    if (!race || race->statusGame != game::RaceManager::StatusGame::End) return false;
    endedFor_ += frameTime;
    return endedFor_ > kStayAfterEnd && (race->resultBooked || endedFor_ > kWaitForResult);
}

}  // namespace frontend
