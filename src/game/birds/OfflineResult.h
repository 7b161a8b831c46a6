// The offline end of a race as every bird books it: the result panel of the mode (Endless shows
// the measure, the best and the coins; Level shows the coins, WIN! or LOSE! and the next-level
// button on a win) and one more finished race for the rating prompt.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/birds/Bird.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "game/race/RaceManager.h"

namespace game {

inline void ShowOfflineResult(RaceManager& race, const std::string& measure,
                              const std::string& best, int coin, bool isWin) {
    auto setText = [](auto& text, const std::string& value) {
        if (text) text->SetText(value);
    };
    if (PlayerProfile::GetString(ProfileKeys::OfflineMode) == ProfileValues::OfflineEndless) {
        if (race.endGamePanel) race.endGamePanel->SetActive(true);
        setText(race.distanceEndGameText, measure);
        setText(race.bestEndGameText, best);
        setText(race.coinEndGameText, std::to_string(coin));
    } else {
        if (race.endGameLevelModePanel) race.endGameLevelModePanel->SetActive(true);
        setText(race.coinEndGameLevelModeText, std::to_string(coin));
        setText(race.statusGameLevelModeText, isWin ? "WIN!" : "LOSE!");
        if (race.nextLevelButtonGO) race.nextLevelButtonGO->SetActive(isWin);
    }
    CountFinishedRace();
}

// Stores `value` under `key` when it beats what is stored (an equal value is not written again).
inline void StoreBest(const char* key, float value) {
    if (value > PlayerProfile::GetFloat(key)) PlayerProfile::SetFloat(key, value);
}

// How a race measured in distance ends for a bird whose coins are paid: online the distance goes
// to the room; offline the best under `bestKey` is kept and the mode's result panel shows. The
// main player then sees an interstitial.
inline void EndDistanceRace(Bird& bird, RaceManager* race, const char* bestKey) {
    if (race && race->IsOnline()) {
        bird.SyncDistance_RPC(bird.distance);
    } else {
        StoreBest(bestKey, bird.distance);
        if (race)
            ShowOfflineResult(*race, FormatDistance(bird.distance),
                              FormatDistance(PlayerProfile::GetFloat(bestKey)), bird.coin,
                              bird.isWin);
    }
    if (bird.isMainPlayer) Bird::ShowInterstitial();
}

}  // namespace game
