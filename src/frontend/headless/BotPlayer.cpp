#include "frontend/headless/BotPlayer.h"

#include <iterator>
#include <random>

#include "engine/core/World.h"
#include "game/content/BirdSkins.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"
#include "net/RoomClient.h"

namespace frontend {

namespace {

// Our bots' names: birds, mostly, and what birds like.
const char* const kNames[] = {
    "Pip",    "Wren",   "Kestrel", "Juniper", "Plume",   "Skye",   "Robin",  "Finch",
    "Marlo",  "Tansy",  "Bramble", "Sorrel",  "Drift",   "Nimbus", "Lark",   "Pebble",
    "Clover", "Fennel", "Hazel",   "Quill",   "Sparrow", "Tilly",  "Zephyr", "Mango",
};

// Time after its race's end in which a bot still shows its result (and sends what an ending
// bird sends) before it goes.
constexpr double kStayAfterEnd = 3.0;

}  // namespace

void BotPlayer::Dress(uint32_t seed) {
    std::mt19937 random(seed);
    auto pick = [&](size_t count) {
        return static_cast<int>(std::uniform_int_distribution<size_t>(0, count - 1)(random));
    };
    game::PlayerProfile::SetString(game::ProfileKeys::NamePlayer, kNames[pick(std::size(kNames))]);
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
    if (race && race->statusGame == game::RaceManager::StatusGame::End) endedFor_ += frameTime;
    return endedFor_ > kStayAfterEnd;
}

}  // namespace frontend
