#include "game/types/jumping1/GameManagerGameplay2.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "game/race/RaceSequences.h"
#include "game/types/jumping1/Bird2.h"

namespace game {

void GameManagerGameplay2::Awake() {
    Instance = this;
    if (statusNetwork == StatusNetwork::Online) return;

    std::string mode = PlayerProfile::GetString(ProfileKeys::OfflineMode);
    if (mode == ProfileValues::OfflineEndless) {
        Show(endlessPanel, true);
        Show(levelPanel, false);
    } else if (mode == ProfileValues::OfflineLevel) {
        Show(endlessPanel, false);
        Show(levelPanel, true);
    }
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
    int level = PlayerProfile::GetInt(CurrentLevelKey(type));
    SetText(levelText, "LEVEL " + std::to_string(level + 1));
    roadDistance = static_cast<float>(2 * level + 17);
}

void GameManagerGameplay2::Start() {
    if (ActiveScene() == "Gameplay2")
        SetText(bestText,
                FormatDistance(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay2)));
    if (statusNetwork == StatusNetwork::Online && timeSearchingForPlayer) {
        if (engine::Transform* child = timeSearchingForPlayer->transform().GetChild(1))
            timeSearchingText = child->gameObject().GetComponent<engine::Text>();
    }
    StartSequence(TranstationStartScene(1.f));
    if (AdManager* ads = Ads()) {
        ads->RequestInterstitialAd();
        ads->RequestRewardAdNormal();
    }
}

void GameManagerGameplay2::SetProgressBar(float fraction) {
    vectorBarHandle = ProgressBarSize(fraction);
    if (!progressBar) return;
    if (auto* rect = progressBar->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({vectorBarHandle.x, vectorBarHandle.y});
}

void GameManagerGameplay2::UpdateHud() {
    Bird2* bird = mainPlayer.Get();
    if (statusNetwork == StatusNetwork::Offline) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            Show(pauseGamePanel, true);
            engine::Time::SetTimeScale(0.f);
            ClickRight();
        }
        std::string mode = PlayerProfile::GetString(ProfileKeys::OfflineMode);
        if (mode == ProfileValues::OfflineEndless && distanceText && bird) {
            int v = static_cast<int>(std::trunc(bird->distance));
            if (v != temp1) {
                distanceText->SetText(FormatDistance(bird->distance));
                temp1 = v;
            }
        }
        if (mode == ProfileValues::OfflineLevel && bird && ActiveScene() == "Gameplay2")
            SetProgressBar(bird->distance / (roadDistance - 2.f));
        return;
    }
    if (progressBar && bird && ActiveScene() == "Gameplay2Multiplayer") {
        SetProgressBar(bird->distance / (roadDistance - 2.f));
        temp1 = static_cast<int>(std::trunc(bird->distance));
    }
}

void GameManagerGameplay2::PauseKey() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Show(pauseGamePanel, true);
        ClickRight();
    }
}

void GameManagerGameplay2::Update() {
    UpdateHud();
    switch (statusGame) {
        case StatusGame::Nothing:
            if (statusNetwork == StatusNetwork::Online) PauseKey();
            break;
        case StatusGame::SearchingForPlayer:
            if (statusNetwork == StatusNetwork::Online) PauseKey();
            timeSearching += engine::Time::deltaTime();
            SetText(timeSearchingText, FormatTime(timeSearching));
            SetText(statusNetworkText,
                    "SEARCHING FOR PLAYER [" + std::to_string(CountPlayer()) + "/" +
                        std::to_string(PlayerProfile::GetInt(ProfileKeys::SizeRoom)) + "]" +
                        GetConnectingDots());
            break;
        case StatusGame::Start:
            if (onceTime1) {
                if (pauseGamePanel && pauseGamePanel->activeSelf()) ResumeGame();
                StartSequence(HandleStatusGameStart());
                onceTime1 = false;
            }
            break;
        case StatusGame::Playing:
            break;
        case StatusGame::End:
            if (ActiveScene() == "Gameplay2Multiplayer" && onceTime2) {
                StartSequence(HandleStatusGameEnd());
                // The jumping bird carries the camera as its child while it aims.
                if (cameraFollow && cameraFollow->transform().parent())
                    cameraFollow->transform().SetParent(nullptr);
                CountFinishedRace();
                if (AdManager* ads = Ads()) ads->ShowInterstitialAd();
                onceTime2 = false;
            }
            break;
    }
}

void GameManagerGameplay2::OnApplicationQuit() {
    if (statusNetwork != StatusNetwork::Online) return;
    if (statusGame == StatusGame::Start || statusGame == StatusGame::Playing)
        PenalizeLeavingARace();
}

void GameManagerGameplay2::ResumeGame() {
    ResumeRace(*this, pauseGamePanel);
}

void GameManagerGameplay2::ExitGame() {
    ExitRace(*this);
}

void GameManagerGameplay2::RestartGame() {
    ReloadRaceScene(false);
}

void GameManagerGameplay2::RestartGameOnlineMode() {
    ReloadRaceScene(true);
}

void GameManagerGameplay2::WatchAdsX5Coin() {
    WatchCoinsTimesFive();
}

std::string GameManagerGameplay2::GetConnectingDots() const {
    return ConnectingDots(engine::Time::timeSinceLevelLoad());
}

engine::Sequence GameManagerGameplay2::TranstationStartScene(float maxTime) {
    return FadeInFromBlack(bgTranstation, maxTime);
}

engine::Sequence GameManagerGameplay2::HandleStatusGameStart() {
    return StartCountdown(timeSearchingForPlayer, statusNetworkText,
                          [this] { statusGame = StatusGame::Playing; });
}

engine::Sequence GameManagerGameplay2::HandleStatusGameEnd() {
    co_await engine::WaitForSeconds(0.2f);
    Bird2* local = mainPlayer.Get();
    if (!local) co_return;
    Show(endGameMultiplayerPanel, true);
    std::vector<engine::Ref<Bird>> list;
    for (const auto& entry : PlayersOfRoom()) list.emplace_back(entry.Get());
    local->positionGoal = GameManagerGameplay1::PlaceByDistance(list, local, local->positionGoal);
    if (local->positionGoal > 0)
        SetText(positionEndGameMultiplayerText, PlaceText(local->positionGoal));
    SetText(coinEndGameMultiplayerText, std::to_string(local->coin));
    BookRating(eloEndGameMultiplayerText, local->positionGoal);
}

engine::Sequence GameManagerGameplay2::ReturnTimeScaleNormal() {
    return RestoreTimeScale();
}

void GameManagerGameplay2::ReportState(engine::StateFields& out) const {
    out.Set("statusGame", StatusGameName(statusGame));
    out.Set("statusNetwork", statusNetwork == StatusNetwork::Online ? "Online" : "Offline");
    out.Set("roadDistance", roadDistance);
    out.Set("startPosition", startPosition);
    out.Set("timeSearching", timeSearching);
    out.Set("temp1", temp1);
    out.Set("vectorBarHandle", vectorBarHandle);
    out.Set("timeHanldeOnline", timeHanldeOnline);
    out.Set("timeStartFocusCamera", timeStartFocusCamera);
    out.Set("onceTime1", onceTime1);
    out.Set("onceTime2", onceTime2);
}

// An offline race has no room; online the room manager's count and list stand here.
int GameManagerGameplay2::CountPlayer() const {
    return 0;
}
std::vector<engine::Ref<Bird2>> GameManagerGameplay2::PlayersOfRoom() const {
    return {};
}

}  // namespace game
