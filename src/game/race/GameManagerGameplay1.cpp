#include "game/race/GameManagerGameplay1.h"

#include "engine/core/World.h"
#include "game/birds/Bird.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/LevelProgress.h"
#include "game/race/OnlineChecks.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping2/Bird3.h"

namespace game {

void GameManagerGameplay1::Awake() {
    Instance = this;
    RaceManager::Awake();
    // On offline food levels the level's length serves as the number of food pieces to collect,
    // looked up by the stored game type and that type's current level.
    if (!IsOnline() && setup.levelGoal == RaceSetup::LevelGoal::Food) {
        int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
        maxCountFood = setup.LevelLength(PlayerProfile::GetInt(CurrentLevelKey(type)));
    }
}

Bird* GameManagerGameplay1::MainBird() const {
    switch (setup.type) {
        case GameType::Dashing:
            return mainPlayerBird1.Get();
        case GameType::Jumping2:
            return mainPlayerBird3.Get();
        case GameType::Flying1:
            return mainPlayerBird4.Get();
        case GameType::Flying2:
            return mainPlayerBird5.Get();
        // This type has no bird here, so the result is null, on which both OnlineChecks and
        // HandleStatusGameEnd stop.
        case GameType::Jumping1:
            break;
    }
    return nullptr;
}

// The references are returned unfiltered: the result has four entries, and those not set are null.
std::vector<Bird*> GameManagerGameplay1::MainBirds() const {
    return {mainPlayerBird1.Get(), mainPlayerBird3.Get(), mainPlayerBird4.Get(),
            mainPlayerBird5.Get()};
}

float GameManagerGameplay1::EndlessMeasure(const Bird& bird) const {
    if (setup.measure == RaceSetup::Measure::Time && mainPlayerBird4)
        return mainPlayerBird4->timeSurvival;
    return bird.distance;
}

void GameManagerGameplay1::UpdateFoodGoal() {
    Bird4* bird = mainPlayerBird4.Get();
    // temp1 keeps the count handled last, so the bar and the win test run only when the count
    // changes. With 3 of 12 pieces the bar is set to 0.25.
    if (!bird || bird->countFood == temp1) return;
    SetProgressBar(static_cast<float>(bird->countFood) / static_cast<float>(maxCountFood));
    if (bird->countFood == maxCountFood) {
        UnlockNextLevel();
        bird->isWin = true;
        bird->SetEndGame();
    }
    temp1 = bird->countFood;
}

void GameManagerGameplay1::OnlineChecks() {
    Bird* local = MainBird();
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    if (!local || !room) return;
    timeHandleOnline += engine::Time::deltaTime();
    if (timeHandleOnline <= 0.2f) return;

    // A race in which every bird has ended can never finish otherwise: it ends at the next check.
    auto endWhenAllEnded = [&](const std::vector<Bird*>& birds) {
        if (CountEnded(birds) == static_cast<int>(birds.size())) EndForEveryone(*local);
    };
    switch (setup.type) {
        case GameType::Dashing: {
            DropFirstVanished(room->listPlayerGameplay1);
            std::vector<Bird*> ranking = RankByArrival(room->listPlayerGameplay1);
            if (local->statusPlayer == Bird::StatusPlayer::End && local->isMainPlayer)
                Spectate(*this, ranking);
            ApplyDistanceEndRules(ranking, *local, room->listPlayerGameplay1.size());
            break;
        }
        case GameType::Jumping2: {
            DropFirstVanished(room->listPlayerGameplay3);
            endWhenAllEnded(InListOrder(room->listPlayerGameplay3));
            if (room->listPlayerGameplay3.size() == 1) EndForEveryone(*local);
            break;
        }
        case GameType::Flying1: {
            DropFirstVanished(room->listPlayerGameplay4);
            std::vector<Bird*> birds = InListOrder(room->listPlayerGameplay4);
            int count = CountEnded(birds), size = static_cast<int>(birds.size());
            if (local->statusPlayer == Bird::StatusPlayer::End && local->isMainPlayer) {
                if (onceTimeDeath) {
                    // The first of four to fall is fourth.
                    local->positionGoal = size - count + 1;
                    onceTimeDeath = false;
                }
                Spectate(*this, birds);
            }
            if (count == size - 1) {
                // The last bird flying has won.
                if (local->IsAlive()) local->positionGoal = 1;
                EndForEveryone(*local);
            }
            endWhenAllEnded(birds);
            if (room->listPlayerGameplay4.size() == 1) EndForEveryone(*local);
            break;
        }
        case GameType::Flying2: {
            DropFirstVanished(room->listPlayerGameplay5);
            endWhenAllEnded(InListOrder(room->listPlayerGameplay5));
            if (room->listPlayerGameplay5.size() == 1) EndForEveryone(*local);
            break;
        }
        case GameType::Jumping1:
            break;
    }
}

engine::Sequence GameManagerGameplay1::HandleStatusGameEnd() {
    co_await engine::WaitForSeconds(0.2f);
    Bird* local = MainBird();
    if (!local || !IsOnline()) co_return;
    // "FLYING 1" places come from the falls, not from distances.
    if (setup.type != GameType::Flying1) co_await FinalDistances(PlayersOfRoom(), *local);
    BookResult();
}

int GameManagerGameplay1::PlaceAtEnd(Bird& local) {
    std::vector<engine::Ref<Bird>> list = PlayersOfRoom();
    if (setup.type != GameType::Flying1) return PlaceByArrival(list, &local, local.positionGoal);
    int present = 0, fallen = 0;
    for (const auto& entry : list) {
        present += entry ? 1 : 0;
        fallen += entry && entry->fell ? 1 : 0;
    }
    int place = local.positionGoal;
    // A bird that fell just before another peer ended the race got no check to take its place
    // from: it takes it now, behind every bird that is still up.
    if (place == 0 && local.fell) place = present - fallen + 1;
    // A bird that never fell has no place from its death: it outlived the others.
    if (present == 1 || place == 0) place = 1;
    return place;
}

void GameManagerGameplay1::ReportState(engine::StateFields& out) const {
    RaceManager::ReportState(out);
    out.Set("maxCountFood", maxCountFood);
    out.Set("timeHandleOnline", timeHandleOnline);
}

// Empty slots stay in the list as empty references, so callers must test each entry. Without a
// room manager the list is empty.
std::vector<engine::Ref<Bird>> GameManagerGameplay1::PlayersOfRoom() const {
    std::vector<engine::Ref<Bird>> list;
    if (RoomNetworkManager* room = RoomNetworkManager::Instance.Get())
        for (Bird* bird : room->Players()) list.emplace_back(bird);
    return list;
}

}  // namespace game
