#include "game/race/GameManagerGameplay1.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "game/race/RaceSequences.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping2/Bird3.h"

namespace game {

void GameManagerGameplay1::Awake() {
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

    const std::string& scene = ActiveScene();
    if (scene == "Gameplay1") roadDistance = static_cast<float>(3 * level + 8);
    if (scene == "Gameplay3") roadDistance = static_cast<float>(level + 5);
    if (scene == "Gameplay4") maxCountFood = level + 1;
    if (scene == "Gameplay5") roadDistance = static_cast<float>(4 * level + 11);
}

void GameManagerGameplay1::Start() {
    const std::string& scene = ActiveScene();
    if (scene == "Gameplay1")
        SetText(bestText,
                FormatDistance(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay1)));
    if (scene == "Gameplay3")
        SetText(bestText,
                FormatDistance(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay3)));
    if (scene == "Gameplay5")
        SetText(bestText,
                FormatDistance(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay5)));
    if (scene == "Gameplay4")
        SetText(bestText, FormatTime(PlayerProfile::GetFloat(ProfileKeys::BestTimeGameplay4)));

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

Bird* GameManagerGameplay1::MainBirdOfScene() const {
    const std::string& scene = ActiveScene();
    if (scene.rfind("Gameplay1", 0) == 0) return mainPlayerBird1.Get();
    if (scene.rfind("Gameplay3", 0) == 0) return mainPlayerBird3.Get();
    if (scene.rfind("Gameplay4", 0) == 0) return mainPlayerBird4.Get();
    if (scene.rfind("Gameplay5", 0) == 0) return mainPlayerBird5.Get();
    return nullptr;
}

void GameManagerGameplay1::SetProgressBar(float fraction) {
    vectorBarHandle = ProgressBarSize(fraction);
    if (!progressBar) return;
    if (auto* rect = progressBar->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({vectorBarHandle.x, vectorBarHandle.y});
}

void GameManagerGameplay1::UpdateHud() {
    const std::string& scene = ActiveScene();
    if (statusNetwork == StatusNetwork::Offline) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            Show(pauseGamePanel, true);
            engine::Time::SetTimeScale(0.f);
            ClickRight();
        }
        std::string mode = PlayerProfile::GetString(ProfileKeys::OfflineMode);
        bool distanceScene = scene == "Gameplay1" || scene == "Gameplay3" || scene == "Gameplay5";
        Bird* bird = MainBirdOfScene();
        if (mode == ProfileValues::OfflineEndless && distanceText && bird) {
            if (distanceScene) {
                int v = static_cast<int>(std::trunc(bird->distance));
                if (v != temp1) {
                    distanceText->SetText(FormatDistance(bird->distance));
                    temp1 = v;
                }
            }
            if (scene == "Gameplay4") {
                float survived = mainPlayerBird4->timeSurvival;
                int v = static_cast<int>(std::trunc(survived));
                if (v != temp1) {
                    distanceText->SetText(FormatTime(survived));
                    temp1 = v;
                }
            }
        }
        if (mode == ProfileValues::OfflineLevel && bird && distanceScene) {
            SetProgressBar(bird->distance / (roadDistance - 2.f));
            temp1 = static_cast<int>(std::trunc(bird->distance));
        }
        if (mode == ProfileValues::OfflineLevel && scene == "Gameplay4" && mainPlayerBird4)
            UpdateFoodGoal();
        return;
    }
    if (!progressBar) return;
    if (scene == "Gameplay1Multiplayer" || scene == "Gameplay3Multiplayer" ||
        scene == "Gameplay5Multiplayer") {
        if (Bird* bird = MainBirdOfScene()) {
            SetProgressBar(bird->distance / (roadDistance - 2.f));
            temp1 = static_cast<int>(std::trunc(bird->distance));
        }
    }
}

void GameManagerGameplay1::UpdateFoodGoal() {
    Bird4* bird = mainPlayerBird4.Get();
    if (bird->countFood == temp1) return;
    SetProgressBar(static_cast<float>(bird->countFood) / static_cast<float>(maxCountFood));
    if (bird->countFood == maxCountFood) {
        int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
        int level = PlayerProfile::GetInt(CurrentLevelKey(type));
        PlayerProfile::SetString(LevelModeKey(type, level + 1), ProfileValues::FlagSet);
        PlayerProfile::SetInt(CurrentLevelKey(type), level + 1);
        bird->isWin = true;
        bird->SetEndGame();
    }
    temp1 = bird->countFood;
}

void GameManagerGameplay1::PauseKey() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Show(pauseGamePanel, true);
        ClickRight();
    }
}

void GameManagerGameplay1::Update() {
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
        case StatusGame::End: {
            const std::string& scene = ActiveScene();
            bool onlineResults = scene == "Gameplay1Multiplayer" ||
                                 scene == "Gameplay3Multiplayer" ||
                                 scene == "Gameplay4Multiplayer" || scene == "Gameplay5Multiplayer";
            if (onlineResults && onceTime2) {
                StartSequence(HandleStatusGameEnd());
                CountFinishedRace();
                if (AdManager* ads = Ads()) ads->ShowInterstitialAd();
                onceTime2 = false;
            }
            break;
        }
    }
}

void GameManagerGameplay1::OnApplicationQuit() {
    if (statusNetwork != StatusNetwork::Online) return;
    if (statusGame == StatusGame::Start || statusGame == StatusGame::Playing)
        PenalizeLeavingARace();
}

void GameManagerGameplay1::ResumeGame() {
    ResumeRace(*this, pauseGamePanel);
}

void GameManagerGameplay1::ExitGame() {
    ExitRace(*this);
}

void GameManagerGameplay1::RestartGame() {
    ReloadRaceScene(false);
}

void GameManagerGameplay1::RestartGameOnlineMode() {
    ReloadRaceScene(true);
}

void GameManagerGameplay1::WatchAdsX5Coin() {
    WatchCoinsTimesFive();
}

std::string GameManagerGameplay1::GetConnectingDots() const {
    return ConnectingDots(engine::Time::timeSinceLevelLoad());
}

engine::Sequence GameManagerGameplay1::TranstationStartScene(float maxTime) {
    return FadeInFromBlack(bgTranstation, maxTime);
}

engine::Sequence GameManagerGameplay1::HandleStatusGameStart() {
    return StartCountdown(timeSearchingForPlayer, statusNetworkText,
                          [this] { statusGame = StatusGame::Playing; });
}

int GameManagerGameplay1::PlaceByDistance(const std::vector<engine::Ref<Bird>>& list,
                                          const Bird* local, int current) {
    std::vector<Bird*> present;
    for (const auto& entry : list)
        if (Bird* bird = entry.Get()) present.push_back(bird);
    if (present.size() == 1) return 1;
    std::stable_sort(present.begin(), present.end(),
                     [](const Bird* a, const Bird* b) { return a->distance > b->distance; });
    for (size_t i = 0; i < present.size(); ++i)
        if (present[i] == local) return static_cast<int>(i) + 1;
    return current;
}

engine::Sequence GameManagerGameplay1::HandleStatusGameEnd() {
    co_await engine::WaitForSeconds(0.2f);
    const std::string& scene = ActiveScene();
    Bird* local = MainBirdOfScene();
    if (!local || scene.find("Multiplayer") == std::string::npos ||
        scene.rfind("Gameplay2", 0) == 0)
        co_return;
    Show(endGameMultiplayerPanel, true);
    std::vector<engine::Ref<Bird>> list = PlayersOfRoom();
    if (scene == "Gameplay4Multiplayer") {
        int present = 0;
        for (const auto& entry : list) present += entry ? 1 : 0;
        if (present == 1) local->positionGoal = 1;
    } else {
        local->positionGoal = PlaceByDistance(list, local, local->positionGoal);
    }
    if (local->positionGoal > 0)
        SetText(positionEndGameMultiplayerText, PlaceText(local->positionGoal));
    SetText(coinEndGameMultiplayerText, std::to_string(local->coin));
    BookRating(eloEndGameMultiplayerText, local->positionGoal);
}

engine::Sequence GameManagerGameplay1::ReturnTimeScaleNormal() {
    return RestoreTimeScale();
}

void GameManagerGameplay1::ReportState(engine::StateFields& out) const {
    out.Set("statusGame", StatusGameName(statusGame));
    out.Set("statusNetwork", statusNetwork == StatusNetwork::Online ? "Online" : "Offline");
    out.Set("roadDistance", roadDistance);
    out.Set("maxCountFood", maxCountFood);
    out.Set("startPosition", startPosition);
    out.Set("timeSearching", timeSearching);
    out.Set("temp1", temp1);
    out.Set("vectorBarHandle", vectorBarHandle);
    out.Set("timeHandleOnline", timeHandleOnline);
    out.Set("timeStartFocusCamera", timeStartFocusCamera);
    out.Set("onceTime1", onceTime1);
    out.Set("onceTime2", onceTime2);
}

}  // namespace game

namespace game {

// An offline race has no room; online the room manager's counts and lists stand here.
int GameManagerGameplay1::CountPlayer() const {
    return 0;
}
std::vector<engine::Ref<Bird>> GameManagerGameplay1::PlayersOfRoom() const {
    return {};
}

}  // namespace game
