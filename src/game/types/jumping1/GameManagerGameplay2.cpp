#include "game/types/jumping1/GameManagerGameplay2.h"

#include "engine/core/World.h"
#include "game/online/RoomNetworkManager.h"
#include "game/race/CameraFollow.h"
#include "game/race/OnlineChecks.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "game/types/jumping1/Bird2.h"

namespace game {

void GameManagerGameplay2::Awake() {
    Instance = this;
    RaceManager::Awake();
}

Bird* GameManagerGameplay2::MainBird() const {
    return mainPlayer.Get();
}

void GameManagerGameplay2::OnOnlineEnd() {
    // The jumping bird carries the camera as its child while it aims.
    if (cameraFollow && cameraFollow->transform().parent())
        cameraFollow->transform().SetParent(nullptr);
}

void GameManagerGameplay2::OnlineStartStep() {
    if (RoomNetworkManager* room = RoomNetworkManager::Instance.Get())
        DropFirstVanished(room->listPlayerGameplay2);
}

void GameManagerGameplay2::OnlineChecks() {
    Bird2* local = mainPlayer.Get();
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    if (!local || !room) return;
    timeHanldeOnline += engine::Time::deltaTime();
    if (timeHanldeOnline <= 0.2f) return;
    timeHanldeOnline = 0.f;

    DropFirstVanished(room->listPlayerGameplay2);
    std::vector<Bird*> ranking = RankByArrival(room->listPlayerGameplay2);
    listToOrder.clear();
    for (Bird* bird : ranking) listToOrder.emplace_back(static_cast<Bird2*>(bird));
    if (local->statusPlayer == Bird::StatusPlayer::End) Spectate(*this, ranking, true);
    ApplyDistanceEndRules(ranking, *local, room->listPlayerGameplay2.size());
}

engine::Sequence GameManagerGameplay2::HandleStatusGameEnd() {
    co_await engine::WaitForSeconds(0.2f);
    Bird2* local = mainPlayer.Get();
    if (!local) co_return;
    co_await FinalDistances(RoomBirds(), *local);
    BookResult();
}

int GameManagerGameplay2::PlaceAtEnd(Bird& local) {
    return PlaceByArrival(RoomBirds(), &local, local.positionGoal);
}

void GameManagerGameplay2::ReportState(engine::StateFields& out) const {
    RaceManager::ReportState(out);
    out.Set("timeHanldeOnline", timeHanldeOnline);
}

std::vector<engine::Ref<Bird>> GameManagerGameplay2::RoomBirds() const {
    std::vector<engine::Ref<Bird>> list;
    if (RoomNetworkManager* room = RoomNetworkManager::Instance.Get())
        for (const auto& entry : room->listPlayerGameplay2) list.emplace_back(entry.Get());
    return list;
}

}  // namespace game
