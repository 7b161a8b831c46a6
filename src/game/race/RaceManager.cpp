#include "game/race/RaceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/birds/Bird.h"
#include "game/online/ConnectionLoss.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/CameraFollow.h"
#include "game/race/OnlineChecks.h"
#include "game/race/OwnPlace.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "game/race/RaceSequences.h"

namespace game {

const char* RaceManager::StatusGameName(StatusGame status) {
    switch (status) {
        case StatusGame::Nothing:
            return "Nothing";
        case StatusGame::SearchingForPlayer:
            return "SearchingForPlayer";
        case StatusGame::Start:
            return "Start";
        case StatusGame::Playing:
            return "Playing";
        case StatusGame::End:
            return "End";
    }
    return "?";
}

void RaceManager::Awake() {
    Instance = this;
    if (IsOnline()) return;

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
    if (setup.levelGoal == RaceSetup::LevelGoal::Road)
        roadDistance = static_cast<float>(setup.LevelLength(level));
}

void RaceManager::Start() {
    if (!IsOnline()) {
        float best = PlayerProfile::GetFloat(setup.bestKey);
        SetText(bestText, setup.measure == RaceSetup::Measure::Time ? FormatTime(best)
                                                                    : FormatDistance(best));
    }
    if (IsOnline() && timeSearchingForPlayer) {
        if (engine::Transform* child = timeSearchingForPlayer->transform().GetChild(1))
            timeSearchingText = child->gameObject().GetComponent<engine::Text>();
    }
    StartSequence(TranstationStartScene(1.f));
    if (AdManager* ads = Ads()) {
        ads->RequestInterstitialAd();
        ads->RequestRewardAdNormal();
    }
}

float RaceManager::EndlessMeasure(const Bird& bird) const {
    return bird.distance;
}

void RaceManager::SetProgressBar(float fraction) {
    vectorBarHandle = ProgressBarSize(fraction);
    if (!progressBar) return;
    if (auto* rect = progressBar->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({vectorBarHandle.x, vectorBarHandle.y});
}

void RaceManager::UpdateHud() {
    Bird* bird = MainBird();
    bool roadRace = setup.levelGoal == RaceSetup::LevelGoal::Road;
    if (!IsOnline()) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            Show(pauseGamePanel, true);
            engine::Time::SetTimeScale(0.f);
            ClickRight();
        }
        std::string mode = PlayerProfile::GetString(ProfileKeys::OfflineMode);
        if (mode == ProfileValues::OfflineEndless && distanceText && bird) {
            float measure = EndlessMeasure(*bird);
            int v = static_cast<int>(std::trunc(measure));
            if (v != temp1) {
                distanceText->SetText(setup.measure == RaceSetup::Measure::Time
                                          ? FormatTime(measure)
                                          : FormatDistance(measure));
                temp1 = v;
            }
        }
        if (mode == ProfileValues::OfflineLevel && bird) {
            if (roadRace) {
                SetProgressBar(bird->distance / (roadDistance - 2.f));
                if (LevelHudKeepsMetres()) temp1 = static_cast<int>(std::trunc(bird->distance));
            } else {
                UpdateFoodGoal();
            }
        }
        return;
    }
    // Online only the road races show how far the local bird has come.
    if (progressBar && bird && roadRace) {
        SetProgressBar(bird->distance / (roadDistance - 2.f));
        temp1 = static_cast<int>(std::trunc(bird->distance));
    }
}

void RaceManager::PauseKey() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Show(pauseGamePanel, true);
        ClickRight();
    }
}

bool RaceManager::WatchConnection() {
    std::string reason = ConnectionLossLine();
    if (reason.empty()) return false;
    // The room, its course and every bird in it went with the connection, so nothing here can
    // go on. A running race says so on its own line and leaves the pause key to the player; a
    // search stops, and the pause panel opens to take the player on.
    if (statusGame == StatusGame::Start || statusGame == StatusGame::Playing) {
        if (engine::Text* text = connectionLostText.Get()) {
            text->gameObject().SetActive(true);
            text->SetText(reason);
        }
        return true;
    }
    if (onceTimeConnectionLost) {
        onceTimeConnectionLost = false;
        Show(timeSearchingForPlayer, false);
        ShowConnectionLost(pauseGamePanel, reason);
    }
    SetText(statusNetworkText, reason);
    return true;
}

void RaceManager::Update() {
    UpdateHud();
    if (IsOnline()) UpdateWayOut();
    switch (statusGame) {
        case StatusGame::Nothing:
            if (IsOnline()) {
                PauseKey();
                WatchConnection();
            }
            break;
        case StatusGame::SearchingForPlayer:
            if (IsOnline()) {
                PauseKey();
                if (WatchConnection()) break;
            }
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
                CloseRoom();
                onceTime1 = false;
            }
            if (IsOnline()) {
                OnlineStartStep();
                if (WatchConnection()) PauseKey();
            }
            break;
        case StatusGame::Playing:
            timePlaying += engine::Time::deltaTime();
            if (IsOnline()) {
                if (RoomNetworkManager* room = RoomNetworkManager::Instance.Get())
                    idleEnd.Step(setup.type, timeIdleEnd, MainBird(), room->Players(), timePlaying);
                OnlineChecks();
                if (WatchConnection()) PauseKey();
            }
            break;
        case StatusGame::End:
            timePlaying += engine::Time::deltaTime();
            // Offline the bird's own end shows the result panel.
            if (IsOnline() && onceTime2) {
                // A bird still racing when another peer's call ends the race (the last "FLYING 1"
                // bird up, a bird beaten to the goal) ends with it, so its own End handling pays
                // its coins like everyone else's.
                Bird* local = MainBird();
                if (local && local->isMainPlayer && local->IsAlive())
                    local->statusPlayer = Bird::StatusPlayer::End;
                engine::SequenceId results = StartSequence(HandleStatusGameEnd());
                OnOnlineEnd();
                CountFinishedRace();
                StartSequence(InterstitialAfter(results));
                onceTime2 = false;
            }
            break;
    }
}

void RaceManager::OnApplicationQuit() {
    if (!IsOnline()) return;
    BookLeaving();
    LeaveRoomService();
}

void RaceManager::BookLeaving() {
    bool running = statusGame == StatusGame::Start || statusGame == StatusGame::Playing;
    if (statusGame == StatusGame::End) {
        // A race that is over is the player's to keep, even when the results had not come yet.
        BookResult();
    } else if (running && OwnPlaceIsFixed()) {
        // So is a place that nothing the others do can move: booked as the results would.
        BookResult();
        CountFinishedRace();
        engine::Debug::Log("Race: the player leaves the race with its place booked: " +
                           PlaceText(MainBird()->positionGoal));
    } else if (running && StillInRoom()) {
        // Only a player who walks out of a running race pays for it: one whose server went away
        // (or sent it away) left nothing.
        PenalizeLeavingARace();
        engine::Debug::Log("Race: the player leaves the running race, which costs 15 points");
    }
}

void RaceManager::ResumeGame() {
    ResumeRace(*this, pauseGamePanel);
}

void RaceManager::ExitGame() {
    ExitRace(*this);
    LeaveRoomService();
}

void RaceManager::RestartGame() {
    ClickRight();
    if (IsOnline()) return;
    ReloadActiveScene();
    // A restart from the pause panel would otherwise start the new race frozen: its fade-in runs
    // on physics steps, which a time scale of 0 stops.
    StartSequence(ReturnTimeScaleNormal());
}

void RaceManager::RestartGameOnlineMode() {
    ClickRight();
    LeaveRoomService();
    if (IsOnline()) ReloadActiveScene();
}

void RaceManager::UpdateWayOut() {
    // Once the room has gone, the pause panel is the way out; after the end, the result panel.
    bool running =
        (statusGame == StatusGame::Start || statusGame == StatusGame::Playing) && StillInRoom();
    if (buttonLeave && buttonLeave->activeSelf() != running) Show(buttonLeave, running);
    if (!running) {
        if (leaveConfirmPanel && leaveConfirmPanel->activeSelf()) Show(leaveConfirmPanel, false);
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) AskToLeaveRace();
    if (leaveConfirmPanel && leaveConfirmPanel->activeSelf() && leaveConfirmText) {
        std::string question = LeaveQuestion();
        if (leaveConfirmText->text() != question) leaveConfirmText->SetText(question);
    }
}

void RaceManager::AskToLeaveRace() {
    if (leaveConfirmPanel && leaveConfirmPanel->activeSelf()) return StayInRace();
    ClickRight();
    SetText(leaveConfirmText, LeaveQuestion());
    Show(leaveConfirmPanel, true);
}

void RaceManager::StayInRace() {
    ClickRight();
    Show(leaveConfirmPanel, false);
}

bool RaceManager::OwnPlaceIsFixed() const {
    const Bird* local = MainBird();
    return local && local->isMainPlayer &&
           game::OwnPlaceIsFixed(setup.type, statusGame, local->statusPlayer, local->fell,
                                 local->positionGoal);
}

std::string RaceManager::LeaveQuestion() {
    Bird* local = MainBird();
    if (local && OwnPlaceIsFixed())
        return "YOUR PLACE IS " + PlaceText(PlaceAtEnd(*local)) + ". LEAVE NOW?";
    return "LEAVE THE RACE? YOU LOSE 15 RATING POINTS.";
}

void RaceManager::LeaveRace() {
    BookLeaving();
    Show(leaveConfirmPanel, false);
    ExitGame();
}

void RaceManager::WatchAdsX5Coin() {
    WatchCoinsTimesFive();
}

std::string RaceManager::GetConnectingDots() const {
    return ConnectingDots(engine::Time::timeSinceLevelLoad());
}

engine::Sequence RaceManager::TranstationStartScene(float maxTime) {
    return FadeInFromBlack(bgTranstation, maxTime);
}

engine::Sequence RaceManager::HandleStatusGameStart() {
    return StartCountdown(timeSearchingForPlayer, statusNetworkText,
                          [this] { statusGame = StatusGame::Playing; });
}

engine::Sequence RaceManager::ReturnTimeScaleNormal() {
    return RestoreTimeScale();
}

engine::Sequence RaceManager::InterstitialAfter(engine::SequenceId results) {
    // An advertisement holds the game while it is up: the place and the rating are booked and
    // shown first, so a player who leaves during the advertisement keeps them.
    co_await engine::WaitUntil([this, results] { return !world().IsSequenceRunning(results); });
    if (AdManager* ads = Ads()) ads->ShowInterstitialAd();
}

int RaceManager::PlaceByArrival(const std::vector<engine::Ref<Bird>>& list, const Bird* local,
                                int current) {
    std::vector<Bird*> present = RankByArrival(list);
    if (present.size() == 1) return 1;
    for (size_t i = 0; i < present.size(); ++i)
        if (present[i] == local) return static_cast<int>(i) + 1;
    return current;
}

// A place is a rank by arrival and distance, and each peer sees the other birds through a
// stream that lags: a peer that ranked its own bird, stopped where the race ended, against
// copies still on their way would give two players one place. Each owner says where its bird
// stopped
// ("SyncDistance": a bird that ended said it then; one still racing when the race ended says it
// now), and every peer ranks those same numbers. A player whose game went quiet keeps the
// distance of its copy here once the wait is over.
engine::WaitUntil RaceManager::FinalDistances(const std::vector<engine::Ref<Bird>>& list,
                                              Bird& local) {
    if (local.statusPlayer != Bird::StatusPlayer::End) local.SyncDistance_RPC(local.distance);
    float until = engine::Time::unscaledTime() + kFinalDistanceWait;
    return engine::WaitUntil([list, until] {
        if (engine::Time::unscaledTime() >= until) return true;
        return std::all_of(list.begin(), list.end(), [](const engine::Ref<Bird>& entry) {
            const Bird* bird = entry.Get();
            return !bird || bird->isMainPlayer || bird->distanceFromOwner;
        });
    });
}

void RaceManager::BookResult() {
    Bird* local = MainBird();
    if (resultBooked || !local || !IsOnline()) return;
    resultBooked = true;
    Show(endGameMultiplayerPanel, true);
    local->positionGoal = PlaceAtEnd(*local);
    if (local->positionGoal > 0)
        SetText(positionEndGameMultiplayerText, PlaceText(local->positionGoal));
    SetText(coinEndGameMultiplayerText, std::to_string(local->coin));
    BookRating(eloEndGameMultiplayerText, local->positionGoal);
}

void RaceManager::EndForEveryone(Bird& local) {
    if (statusGame != StatusGame::End) local.SetEndGame_RPC();
}

void RaceManager::ApplyDistanceEndRules(const std::vector<Bird*>& ranking, Bird& local,
                                        size_t listSize) {
    int count = CountEnded(ranking), size = static_cast<int>(ranking.size());
    if (count == size - 1 && !ranking.empty() &&
        ranking.front()->statusPlayer == Bird::StatusPlayer::Playing && ranking.front() == &local)
        EndForEveryone(local);
    if (count == size) EndForEveryone(local);
    if (listSize == 1) EndForEveryone(local);
}

int RaceManager::CountPlayer() const {
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    return room ? room->countPlayer : 0;
}

void RaceManager::ReportState(engine::StateFields& out) const {
    out.Set("statusGame", StatusGameName(statusGame));
    out.Set("statusNetwork", IsOnline() ? "Online" : "Offline");
    out.Set("typeGame", setup.TypeNumber());
    out.Set("roadDistance", roadDistance);
    out.Set("startPosition", startPosition);
    out.Set("timeSearching", timeSearching);
    out.Set("temp1", temp1);
    out.Set("vectorBarHandle", vectorBarHandle);
    out.Set("timeStartFocusCamera", timeStartFocusCamera);
    out.Set("onceTime1", onceTime1);
    out.Set("onceTime2", onceTime2);
    out.Set("resultBooked", resultBooked);
    if (!IsOnline()) return;
    // What a player sees of the race's end: the local bird's place and whom the camera watches.
    Bird* local = MainBird();
    out.Set("place", local ? local->positionGoal : 0);
    std::string watched;
    CameraFollow* camera = cameraFollow.Get();
    if (camera && camera->target && spectatingPanel && spectatingPanel->activeSelf())
        if (RoomNetworkManager* room = RoomNetworkManager::Instance.Get())
            for (Bird* bird : room->Players())
                if (bird && &bird->transform() == camera->target.Get()) watched = bird->namePlayer;
    out.Set("spectating", watched);
}

}  // namespace game
