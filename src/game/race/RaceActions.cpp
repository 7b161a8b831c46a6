#include "game/race/RaceActions.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/menu/SoundManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceSequences.h"

namespace game {

const std::string& ActiveScene() {
    return engine::World::Current().activeScene().name;
}

AdManager* Ads() {
    return AdManager::Instance.Get();
}

void ClickRight() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void ResumeRace(engine::Behaviour& manager, const engine::Ref<engine::GameObject>& pauseGamePanel) {
    ClickRight();
    Show(pauseGamePanel, false);
    manager.StartSequence(RestoreTimeScale());
}

void ExitRace(engine::Behaviour& manager) {
    ClickRight();
    engine::SceneManager::LoadScene("Menu");
    manager.StartSequence(RestoreTimeScale());
    if (AdManager* ads = Ads()) ads->ShowInterstitialAd();
}

void ReloadRaceScene(bool online) {
    ClickRight();
    const std::string& scene = ActiveScene();
    for (int i = 1; i <= 5; ++i) {
        std::string race = "Gameplay" + std::to_string(i) + (online ? "Multiplayer" : "");
        if (scene == race) engine::SceneManager::LoadScene(scene);
    }
}

void WatchCoinsTimesFive() {
    PlayerProfile::SetInt(ProfileKeys::VideoAdRewarded, ProfileValues::RewardCoinsTimesFive);
    if (AdManager* ads = Ads()) ads->ShowRewardAdNormal();
}

}  // namespace game
