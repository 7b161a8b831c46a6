// "Gameplay5": the bird flies up a shaft, weaving round the shelves, while the water rises from
// the moment it first takes off. The tuning, chosen so that only a player who watches climbs:
//   - the shaft is 9 wide; shelves jut 1, 2.7 and 1.3 from the walls in turn, and the shelves
//     across the middle (2.2 to 2.4 wide) hang to the left and to the right in turn, so every
//     line straight up is blocked again and again and a bird must be steered round; a shelf's
//     flat underside holds a bird that just pushes up. Between any shelf and the next there is
//     room for the bird (0.65 across) with some to spare, so there is always a way up;
//   - the bird climbs at up to 5.8 units/s (FlyingBirdTemplate); the water starts 3 below the floor
//     at 0.5 units/s and rises at 1.5 after a minute, so a rhythm held without looking is caught
//     under the first shelves within half a minute, and a player who weaves well climbs a
//     hundred metres or more before it catches up.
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
    4.5f,                                             // walls at x = -4.5 and 4.5
    {{"Short", 1.f}, {"Long", 2.7f}, {"Mid", 1.3f}},  // shelves jutting from the walls
    0.5f,
    // Across the middle, hung to the left and to the right in turn.
    {{"ShelfLeft", 2.3f, -0.8f, -0.7f}, {"ShelfRight", 2.3f, 0.7f, 0.8f}},
    0.95f,
    1.05f,
    0.f,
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
                    {kFlyingBirdRadius + 1.4f, 7.f, 4.f, -3.f, {18.f, 10.f}, 0.5f, 1.5f});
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
