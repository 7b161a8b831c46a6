// "Gameplay3": the bird climbs a shaft ledge by ledge while the water rises behind it. The
// tuning, chosen so a new player's first jumps reach the next ledge and every ledge has a way on:
//   - the bird weighs 1.25 and is drawn three times its model size (0.78 across); a push of
//     200..1000 for one 0.02 s step leaves at 3.2..16 units/s, so half a second of charge (600,
//     9.6 units/s) tilted 30 degrees lands on a ledge 3 up and 2.5 across, and a full charge
//     clears several ledges;
//   - the pointer swings 60 degrees a second;
//   - the shaft is 8.6 wide; ledges jut 1.15 to 1.45 from the walls every 2.3 to 6 units on each
//     side, and floating ledges 1.2 to 1.8 wide hang within 0.35 of the middle every 4.25 to 5.5
//     units, so between a wall ledge and a floating one there are always 1.55 units (twice the
//     bird) to climb through, and under a ledge 1.9 at least;
//   - the water starts 8 below the floor at 0.25 units/s and reaches 1 unit/s after a minute: it
//     comes up to the floor about 20 s after the first jump, time for a first try to learn the
//     aim, and then keeps up with a player who jumps every two seconds (online it starts 2.5
//     below at 0.35 units/s).
#include "game/types/jumping2/Gameplay3Scene.h"

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/content/OnlineRoom.h"
#include "game/content/RaceBirds.h"
#include "game/content/RaceHud.h"
#include "game/content/RaceManagerObject.h"
#include "game/content/RaceScenery.h"
#include "game/content/SceneKit.h"
#include "game/content/art/BirdModel.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/jumping2/Bird3.h"
#include "game/types/shaft/DynamicMapGameplay3.h"
#include "game/types/shaft/ShaftScenery.h"

namespace game::content {

namespace {

constexpr float kBirdScale = 3.f;
constexpr float kBirdRadius = Bird3::kRadius * kBirdScale;
constexpr float kOnlineRoadDistance = 70.f;
constexpr const char* kOnlineBird = "Gameplay3/Bird3";

const ShaftLayout kShaft{
    "Gameplay3/",
    4.3f,  // inner faces of the walls at x = -4.3 and 4.3
    {{"Short", 1.15f}, {"Long", 1.45f}, {"Mid", 1.3f}},  // ledges along the walls
    0.4f,                                                // ledge thickness
    {{"LedgeGrass", 1.5f}, {"LedgeStone", 1.5f}},        // floating ledges
    0.8f,
    1.2f,   // their random width factor
    0.35f,  // and how far off centre they may hang
};

// The bird on `root`.
Bird3* DressBird(engine::GameObject& root) {
    engine::World& world = root.world();
    RaceBirdBody body;
    body.scale = kBirdScale;
    body.radius = Bird3::kRadius;
    body.mass = 1.25f;
    body.constraints = engine::RigidbodyConstraints::FreezeRotation |
                       engine::RigidbodyConstraints::FreezePositionZ;
    engine::GameObject* bird = &root;
    DressRaceBird(*bird, body);

    // Child 4: the aiming indicator, an arrow above the head; the push follows its up direction.
    engine::GameObject* arrow = world.CreateObject("AimingIndicator", &bird->transform());
    arrow->transform().SetLocalPosition(Bird3::kIndicatorRestPosition);
    auto gold = MakeMaterial("AimArrow", {1.f, 0.85f, 0.25f, 1.f});
    MakeMeshObject(world, &arrow->transform(), "Shaft", CylinderMesh(), gold, {0.f, -0.08f, 0.f},
                   {0.03f, 0.16f, 0.03f});
    MakeMeshObject(world, &arrow->transform(), "Head", ConeMesh(), gold, {0.f, 0.04f, 0.f},
                   {0.09f, 0.1f, 0.09f});
    // Child 5: the pivot it swings around, the middle of the bird.
    world.CreateObject("PointToAround", &bird->transform());
    // Child 6: the water sensor.
    AddWaterSensor(world, *bird, {0.f, -0.12f, 0.f}, 0.06f);
    // Child 7: the name tag.
    art::AddNameTag(*bird)->SetText(
        CleanPlayerName(PlayerProfile::GetString(ProfileKeys::NamePlayer)));

    auto* controller = bird->AddComponent<Bird3>();
    controller->direction = &arrow->transform();
    controller->pointToAround = bird->transform().GetChild(5);
    controller->firstScalePlayer = kBirdScale;
    controller->speedRotateAround = 60.f;
    return controller;
}

// Online slots stand side by side on the floor of the shaft.
std::vector<engine::Vector3> StartSlots() {
    std::vector<engine::Vector3> slots;
    const float across[kRoomSlots] = {0.f, -1.1f, 1.1f, -2.2f, 2.2f, 0.55f};
    for (float x : across) slots.push_back({x, kBirdRadius, 0.f});
    return slots;
}

void BuildRace(engine::World& world, bool online) {
    auto* race = BuildRaceManager<GameManagerGameplay1>(world, GameType::Jumping2, online,
                                                        {40.f, 200.f, 0.f});
    race->startPosition = {0.f, kBirdRadius, 0.f};

    Bird3* bird = nullptr;
    if (online) {
        // Each column is 20 ledges high online; the goal hangs below their tops.
        race->roadDistance = kOnlineRoadDistance;
    } else {
        engine::GameObject* object = world.CreateObject("Bird");
        object->transform().SetPosition(race->startPosition);
        bird = DressBird(*object);
        race->mainPlayerBird3 = bird;
    }
    // Seen from the front, a little above the bird; the camera climbs with it. Online the
    // water starts closer and quicker, as a race against others is no place to learn the aim,
    // and a room's race does not idle while nobody climbs.
    ShaftChase chase{kBirdRadius + 1.8f, 9.f, 5.f, -8.f, {16.f, 10.f}, 0.25f, 1.f};
    if (online) {
        chase.waterY = -2.5f;
        chase.startSpeed = 0.35f;
    }
    BuildShaftChase(world, *race, bird ? &bird->transform() : nullptr, chase);
    BuildShaftBackdrop(world, kShaft);

    engine::GameObject* mapObject = world.CreateObject("DynamicMap");
    auto* map = mapObject->AddComponent<DynamicMapGameplay3>();
    LinkShaftTemplates(world, kShaft, *map);
    map->firstPositionRight1 = {kShaft.halfWidth, 2.2f, 0.f};
    map->firstPositionLeft1 = {-kShaft.halfWidth, 4.f, 0.f};
    map->firstPositionMiddle = {0.f, 6.f, 0.f};
    map->distanceToSpawn = 25.f;
    // Well out of the camera's sight below the bird.
    map->distanceToRemove = 20.f;
    BuildShaftFloor(world, kShaft, *map);

    RaceHudLook look{"HEIGHT",
                     "0M",
                     "GOAL",
                     {"HOLD STILL TO CHARGE, LET GO TO JUMP", "SWIPE SIDEWAYS AND HOLD TO AIM",
                      "CLIMB AWAY FROM THE RISING WATER", "KEYS: A / D AIM, HOLD H TO CHARGE"}};
    RaceHud hud = BuildRaceHud(world, look, ActionsOf(*race));
    LinkHud(*race, hud);
    if (online)
        BuildOnlineRoom(world, *race, hud,
                        {RoomNetworkManager::TypeGameplay::Gameplay3, kOnlineBird, StartSlots()});
}

}  // namespace

void RegisterGameplay3Templates() {
    RegisterShaftTemplates(kShaft);
    RegisterOnlineBird(kOnlineBird, [](engine::GameObject& root) { DressBird(root); });
}

void BuildGameplay3(engine::World& world) {
    BuildRace(world, false);
}

void BuildGameplay3Multiplayer(engine::World& world) {
    BuildRace(world, true);
}

}  // namespace game::content
