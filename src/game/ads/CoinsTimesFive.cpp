/*
 * Gathers the race manager's main birds and its coin labels into a LiveRace, then pays each bird
 * that is not yet in `paid` and records it there. The list belongs to the caller and carries over
 * between calls, so it alone stops a second payment. The bird's count, the profile and the label
 * change in the same pass, which keeps them in step.
 */
#include "game/ads/CoinsTimesFive.h"

#include <algorithm>
#include <string>

#include "engine/app/Log.h"
#include "engine/ui/Text.h"
#include "game/birds/Bird.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"

namespace game {

namespace {

// What the reward needs of whichever race manager runs the scene.
struct LiveRace {
    std::vector<Bird*> birds;
    bool online = false;
    engine::Ref<engine::Text> coinEndGameText;
    engine::Ref<engine::Text> coinEndGameLevelModeText;
    engine::Ref<engine::Text> coinEndGameMultiplayerText;
};

void AddBird(LiveRace& race, Bird* bird) {
    // Two fields naming the same bird must not pay it twice.
    if (bird && std::find(race.birds.begin(), race.birds.end(), bird) == race.birds.end())
        race.birds.push_back(bird);
}

bool FindLiveRace(LiveRace& race) {
    RaceManager* manager = RaceManager::Instance.Get();
    if (!manager) return false;
    for (Bird* bird : manager->MainBirds()) AddBird(race, bird);
    race.online = manager->IsOnline();
    race.coinEndGameText = manager->coinEndGameText;
    race.coinEndGameLevelModeText = manager->coinEndGameLevelModeText;
    race.coinEndGameMultiplayerText = manager->coinEndGameMultiplayerText;
    return true;
}

void ShowCoins(const engine::Ref<engine::Text>& text, int coin) {
    if (text) text->SetText(std::to_string(coin));
}

}  // namespace

void PayCoinsTimesFive(std::vector<engine::Ref<Bird>>& paid) {
    // Pruned ahead of the early return, so emptied refs leave the list even when no race is
    // running.
    paid.erase(std::remove(paid.begin(), paid.end(), nullptr), paid.end());
    LiveRace race;
    if (!FindLiveRace(race)) return;
    for (Bird* bird : race.birds) {
        if (std::find(paid.begin(), paid.end(), bird) != paid.end()) {
            engine::Debug::Log("Coins x5: the coins of this race were multiplied already.");
            continue;
        }
        // Read before the count is overwritten, as both sums start from it: with 12 coins the bird
        // goes to 60 and the profile gains 48, while 4 times the new count would add 240.
        int c = bird->coin;
        bird->coin = 5 * c;
        PlayerProfile::AddCoins(4 * c);
        paid.emplace_back(bird);
        if (race.online) {
            ShowCoins(race.coinEndGameMultiplayerText, bird->coin);
        } else {
            ShowCoins(race.coinEndGameText, bird->coin);
            ShowCoins(race.coinEndGameLevelModeText, bird->coin);
        }
    }
}

}  // namespace game
