/*
 * Checks each frame whether the button should still be there and, if so, whether enough time has
 * passed since Start for it to take presses.
 */
#include "game/ads/CoinsTimesFiveButton.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/birds/Bird.h"
#include "game/race/RaceManager.h"

namespace game {

void CoinsTimesFiveButton::Start() {
    shownAt = engine::Time::unscaledTime();
}

void CoinsTimesFiveButton::Update() {
    AdManager* ads = AdManager::Instance.Get();
    RaceManager* race = RaceManager::Instance.Get();
    if (ads && race) {
        for (Bird* bird : race->MainBirds()) {
            if (bird && ads->PaidTimesFive(*bird)) {
                gameObject().SetActive(false);
                return;
            }
        }
    }
    // At the default of 1, a button started at 20.0 becomes pressable from 21.0.
    if (auto* button = GetComponent<engine::Button>())
        button->SetInteractable(engine::Time::unscaledTime() - shownAt >= armSeconds);
}

}  // namespace game
