#include "game/types/flying/SpawnFood.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/online/RefusedClaims.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/CourseExtension.h"
#include "net/NetworkView.h"

namespace game {

void SpawnFood::Awake() {
    Instance = this;
    netView = GetComponent<net::NetworkView>();
    if (!netView) return;
    netView->RegisterRpcFrom<>("CountFoodDestroy", [this](int32_t sender) {
        if (countFoodEaten < countFoodPlaced) return CountFoodDestroy();
        RefusedClaims::Note(world(), sender, "CountFoodDestroy",
                            "all " + std::to_string(countFoodPlaced) +
                                " items placed in this race have been eaten already");
    });
    netView->RegisterRpc<>("SetMaxNumberFoodAndSpawnOnline",
                           [this] { SetMaxNumberFoodAndSpawnOnline(); });
}

void SpawnFood::CountFoodDestroy_RPC() {
    if (netView) netView->Rpc("CountFoodDestroy", net::RpcTarget::AllBuffered);
}

void SpawnFood::SetMaxNumberFoodAndSpawnOnline_RPC() {
    if (netView) netView->Rpc("SetMaxNumberFoodAndSpawnOnline", net::RpcTarget::All);
}

void SpawnFood::CountFoodDestroy() {
    countFoodDestroy += 1;
    countFoodEaten += 1;
}

void SpawnFood::SetMaxNumberFoodAndSpawnOnline() {
    // Two eaters' counts can both arrive before either test: the wave is over once the count
    // reaches its size, and what was eaten beyond it counts towards the next.
    if (countFoodDestroy < maxNumberFoodSpawn) return;
    // With a wave of 10 and 11 counted, 1 is carried over and the next wave has 9 items, so a
    // second test arriving now sees 1 < 9 and stops.
    countFoodDestroy -= maxNumberFoodSpawn;
    maxNumberFoodSpawn = std::max(maxNumberFoodSpawn - 1, kMinWave);
    SpawnOnline(maxNumberFoodSpawn);
}

void SpawnFood::Start() {
    listIDPositionSpawn.clear();
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (race && race->statusNetwork == GameManagerGameplay1::StatusNetwork::Offline)
        Spawn(maxNumberFoodSpawn);
}

int SpawnFood::DrawSpawnPoint() {
    int count = static_cast<int>(listPositionSpawn.size());
    // Emptying a full cycle is what lets the redraw loop below end, since otherwise no index would
    // be left to accept. Place has already returned if there are no points at all.
    if (static_cast<int>(listIDPositionSpawn.size()) >= count) listIDPositionSpawn.clear();
    int index = engine::Random::Range(0, count);
    // Redraw until the point has not been used in this cycle.
    while (std::find(listIDPositionSpawn.begin(), listIDPositionSpawn.end(), index) !=
           listIDPositionSpawn.end())
        index = engine::Random::Range(0, count);
    listIDPositionSpawn.push_back(index);
    return index;
}

void SpawnFood::OnJoinedRoom() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (race && race->IsOnline() && BuildsOnlineCourse()) SpawnOnline(maxNumberFoodSpawn);
}

void SpawnFood::OnMasterClientSwitched(const net::Player& newMasterClient) {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || !race->IsOnline() ||
        !HeirLaysWhatNobodyLaid(world(), newMasterClient, listFood, "SpawnFood", "food"))
        return;
    // The wave that was due: the first one, or the next if the last was eaten before anyone
    // placed its successor.
    if (countFoodDestroy >= maxNumberFoodSpawn)
        SetMaxNumberFoodAndSpawnOnline();
    else
        SpawnOnline(maxNumberFoodSpawn);
}

void SpawnFood::Spawn(int number) {
    Place(number, false);
}

void SpawnFood::SpawnOnline(int number) {
    Place(number, true);
}

void SpawnFood::Place(int number, bool online) {
    if (listPositionSpawn.empty() || listFood.empty()) {
        engine::Debug::LogError("SpawnFood on '" + gameObject().name() +
                                "': no spawn points or no food templates");
        return;
    }
    for (int i = 0; i < number; ++i) {
        int index = DrawSpawnPoint();
        const engine::Template* food = listFood[static_cast<size_t>(countIDFood)];
        if (food && (!online || BuildsOnlineCourse())) {
            engine::Vector3 p = listPositionSpawn[static_cast<size_t>(index)];
            PlaceCoursePiece(world(), *food, {p.x, p.y, food->rootPosition.z}, food->rootRotation,
                             online);
        }
        // The turn advances even when nothing was created, so a null template or a peer that does
        // not build still uses it up. With three templates the index runs 0, 1, 2, 0.
        countIDFood += 1;
        if (countIDFood >= static_cast<int>(listFood.size())) countIDFood = 0;
    }
}

void SpawnFood::SetMaxNumberFoodAndSpawn() {
    // This tests for equality, so it has to run after each single count offline; a count that had
    // passed the size untested would not match.
    if (countFoodDestroy != maxNumberFoodSpawn) return;
    countFoodDestroy = 0;
    maxNumberFoodSpawn = std::max(maxNumberFoodSpawn - 1, kMinWave);
    Spawn(maxNumberFoodSpawn);
}

}  // namespace game
