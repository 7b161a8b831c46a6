#include "game/race/RaceActions.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/menu/SoundManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/ConnectionLostPanel.h"
#include "game/race/RaceFormats.h"
#include "game/race/RaceSequences.h"
#include "net/RoomClient.h"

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

// The time scale is restored here as well because an offline pause sets it to 0, which would
// otherwise carry over into the menu.
void ExitRace(engine::Behaviour& manager) {
    ClickRight();
    engine::SceneManager::LoadScene("Menu");
    manager.StartSequence(RestoreTimeScale());
    if (AdManager* ads = Ads()) ads->ShowInterstitialAd();
}

void ReloadActiveScene() {
    engine::SceneManager::LoadScene(ActiveScene());
}

// In a room of 4, first place with a rating of 1000 gives a change of 10: Elo becomes 1010,
// ResultElo holds 10 and the text reads "1010[+10]". A size or place outside the table books a
// change of 0.
void BookRating(const engine::Ref<engine::Text>& eloText, int place) {
    PlayerProfile::Transaction booking;
    int change = RatingChange(PlayerProfile::GetInt(ProfileKeys::SizeRoom), place);
    int elo = PlayerProfile::GetInt(ProfileKeys::Elo) + change;
    PlayerProfile::SetInt(ProfileKeys::Elo, elo);
    PlayerProfile::SetInt(ProfileKeys::ResultElo, change);
    SetText(eloText, EloText(elo, change));
}

// There is no lower bound: a rating of 10 becomes -5.
void PenalizeLeavingARace() {
    PlayerProfile::SetInt(ProfileKeys::Elo, PlayerProfile::GetInt(ProfileKeys::Elo) - 15);
}

void CountFinishedRace() {
    PlayerProfile::SetInt(ProfileKeys::CountRateGame,
                          PlayerProfile::GetInt(ProfileKeys::CountRateGame) + 1);
}

void CloseRoom() {
    net::RoomClient& client = net::RoomClient::Current();
    if (client.InRoom()) client.SetRoomOpen(false);
}

void LeaveRoomService() {
    net::RoomClient& client = net::RoomClient::Current();
    if (client.IsConnected()) client.Disconnect();
}

bool StillInRoom() {
    return net::RoomClient::Current().InRoom();
}

void ShowConnectionLost(const engine::Ref<engine::GameObject>& pauseGamePanel,
                        const std::string& reason) {
    engine::GameObject* panel = pauseGamePanel.Get();
    if (!panel) return;
    // Online the panel never stops time; the form only changes what it offers.
    if (auto* form = panel->GetComponent<ConnectionLostPanel>())
        form->Show(reason);
    else
        panel->SetActive(true);
}

void WatchCoinsTimesFive() {
    // The reward kind is stored before the ad is requested, and also when there is no ad manager.
    PlayerProfile::SetInt(ProfileKeys::VideoAdRewarded, ProfileValues::RewardCoinsTimesFive);
    if (AdManager* ads = Ads()) ads->ShowRewardAdNormal();
}

}  // namespace game
