// "Gameplay5": the bird flies up a shaft, weaving round the ledges, while the water rises from the
// moment it first takes off. The tuning, chosen so a new player climbs a good way on a first try:
//   - the shaft is 9 wide; wedges jut only 1 to 1.55 from the walls and the diamonds in the
//     middle are 1.7 to 2.8 across, so one side of a diamond always leaves room for the bird
//     (0.65 across); their sloped undersides turn a bird that flies into them aside;
//   - the bird climbs at up to 5.8 units/s (see FlyingBird.h); the water starts 3 below the floor
//     at 0.6 units/s and rises at 1.8 after a minute, so a bird that stalls under a ledge for long
//     is caught.
#include "game/types/flying/Gameplay5Scene.h"

#include "engine/core/World.h"
#include "game/content/OnlineRoom.h"
#include "game/content/RaceHud.h"
#include "game/content/RaceManagerObject.h"
#include "game/content/RaceScenery.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/FlyingBirdTemplate.h"
#include "game/types/shaft/DynamicMapGameplay3.h"
#include "game/types/shaft/ShaftScenery.h"

namespace game::content {

namespace {

// The flying shaft's pieces share the "Gameplay3/" folder with the climbing shaft's.
const ShaftLayout kShaft{
    "Gameplay3/Fly",
    4.5f,                                              // walls at x = -4.5 and 4.5
    {{"Short", 1.4f}, {"Long", 2.2f}, {"Mid", 1.8f}},  // wedges jutting 1 to 1.55
    0.f,
    {{"DiamondSmall", 1.2f}, {"DiamondLarge", 1.6f}},  // 1.7 and 2.3 across, turned 45 degrees
    0.8f,
    1.2f,
    1.6f,
    true,
};

constexpr float kOnlineRoadDistance = 180.f;
constexpr const char* kOnlineBird = "Gameplay5/Bird4";

// Online slots stand side by side on the floor of the shaft.
std::vector<engine::Vector3> StartSlots() {
    std::vector<engine::Vector3> slots;
    const float across[kRoomSlots] = {0.f, -1.4f, 1.4f, -2.8f, 2.8f, 0.7f};
    for (float x : across) slots.push_back({x, kFlyingBirdRadius, 0.f});
    return slots;
}

void BuildRace(engine::World& world, bool online) {
    auto* race = BuildRaceManager<GameManagerGameplay1>(world, GameType::Flying2, online,
                                                        {40.f, 200.f, 0.f});
    race->startPosition = {0.f, kFlyingBirdRadius, 0.f};

    Bird4* bird = nullptr;
    if (online) {
        // The online shaft is about 190 high; the goal hangs below its top.
        race->roadDistance = kOnlineRoadDistance;
    } else {
        bird = BuildFlyingBird(world, race->startPosition, false);
        race->mainPlayerBird5 = bird;
    }
    BuildShaftChase(world, *race, bird ? &bird->transform() : nullptr,
                    {kFlyingBirdRadius + 3.f, 13.5f, 6.f, -3.f, {18.f, 10.f}, 0.6f, 1.8f});
    BuildShaftBackdrop(world, kShaft);

    engine::GameObject* mapObject = world.CreateObject("DynamicMap");
    auto* map = mapObject->AddComponent<DynamicMapGameplay3>();
    LinkShaftTemplates(world, kShaft, *map);
    map->firstPositionRight1 = {kShaft.halfWidth, 4.f, 0.f};
    map->firstPositionLeft1 = {-kShaft.halfWidth, 6.5f, 0.f};
    map->firstPositionMiddle = {0.f, 9.f, 0.f};
    map->distanceToSpawn = 30.f;
    // Well out of the camera's sight below the bird.
    map->distanceToRemove = 20.f;
    BuildShaftFloor(world, kShaft, *map);

    RaceHudLook look{"HEIGHT",
                     "0M",
                     "GOAL",
                     {"HOLD THE LEFT OR RIGHT HALF TO FLY", "WEAVE PAST THE LEDGES",
                      "CLIMB AWAY FROM THE RISING WATER"}};
    RaceHud hud = BuildRaceHud(world, look, ActionsOf(*race));
    LinkHud(*race, hud);
    if (online)
        BuildOnlineRoom(world, *race, hud,
                        {RoomNetworkManager::TypeGameplay::Gameplay5, kOnlineBird, StartSlots()});
}

}  // namespace

void RegisterGameplay5Templates() {
    RegisterShaftTemplates(kShaft);
    RegisterOnlineBird(kOnlineBird, [](engine::GameObject& root) { DressFlyingBird(root, false); });
}

void BuildGameplay5(engine::World& world) {
    BuildRace(world, false);
}

void BuildGameplay5Multiplayer(engine::World& world) {
    BuildRace(world, true);
}

}  // namespace game::content
