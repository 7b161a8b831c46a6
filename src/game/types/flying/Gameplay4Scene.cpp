// "Gameplay4": a field of food over still water between two cliffs, seen from the front. Holding
// a half of the screen flies the bird up and towards that side, so reaching the food means
// switching halves. Health drains a point a second and each food gives 15, so a wave of 10 items
// (the first) keeps a bird alive for two and a half minutes; later waves are smaller. The
// field is 30 wide and 10 high; the camera, close enough that the bird is the subject, pans with
// the bird across its middle 13 units and sees the field's ends at the edges. Food appears at 23
// points spread over the field, clear of the three islands a tired player may rest on.
#include "game/types/flying/Gameplay4Scene.h"

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/content/NetworkedResource.h"
#include "game/content/OnlineRoom.h"
#include "game/content/RaceHud.h"
#include "game/content/RaceManagerObject.h"
#include "game/content/RaceScenery.h"
#include "game/content/SceneKit.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/ObjectRotation.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/FlyingBirdTemplate.h"
#include "game/types/flying/SpawnFood.h"
#include "net/NetworkView.h"

namespace game::content {

namespace {

constexpr float kFieldHalfWidth = 15.f;
constexpr float kCeiling = 5.f;
constexpr float kWaterSurface = -5.f;
constexpr float kFoodRadius = 0.45f;
constexpr const char* kOnlineBird = "Gameplay4/Bird4";
constexpr int kSpawnFoodViewId = 2;

struct FoodLook {
    const char* name;
    Vector4 color;
    float size;
};

const FoodLook kFoods[] = {
    {"FoodBerry", {0.85f, 0.15f, 0.3f, 1.f}, 0.34f},
    {"FoodPlum", {0.55f, 0.25f, 0.75f, 1.f}, 0.38f},
    {"FoodOrange", {1.f, 0.6f, 0.1f, 1.f}, 0.36f},
};

struct Island {
    float x, top, width;
};

const Island kIslands[] = {{0.f, -2.5f, 2.4f}, {-9.f, -1.f, 2.f}, {9.f, 0.5f, 2.f}};

void RegisterFood(const FoodLook& food) {
    RegisterNetworkedResource({std::string("Gameplay4/") + food.name,
                               {},
                               engine::Math::Identity(),
                               {1, 1, 1},
                               "Food",
                               [food](engine::GameObject& root) {
                                   art::SceneryLook look = RaceLook();
                                   look.berry = MakeMaterial(food.name, food.color);
                                   art::BuildFood(root, food.size, look);
                                   auto* trigger = root.AddComponent<engine::SphereCollider>();
                                   trigger->radius = kFoodRadius;
                                   trigger->isTrigger = true;
                                   root.AddComponent<ObjectRotation>()->speed = 90.f;
                               }});
}

// The spawn points: four rows across the field, the rows shifted against each other, leaving
// room around the islands.
std::vector<engine::Vector3> SpawnPoints() {
    std::vector<engine::Vector3> points;
    const float rows[] = {-3.3f, -0.9f, 1.5f, 3.8f};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 7; ++column) {
            float x = -13.f + column * 4.3f + (row % 2 == 0 ? 0.f : 2.f);
            if (x > 13.5f) continue;
            engine::Vector3 point{x, rows[row], 0.f};
            bool clear = true;
            for (const Island& island : kIslands)
                if (std::abs(point.x - island.x) < island.width && point.y > island.top - 1.6f &&
                    point.y < island.top + 1.2f)
                    clear = false;
            if (clear) points.push_back(point);
        }
    }
    return points;
}

void BuildField(engine::World& world) {
    engine::GameObject* field = world.CreateObject("Field");
    for (float side : {-1.f, 1.f}) {
        engine::GameObject* cliff = world.CreateObject("Cliff", &field->transform());
        cliff->transform().SetPosition({side * (kFieldHalfWidth + 1.5f), -1.f, 0.f});
        art::BuildWall(*cliff, {3.f, 16.f, 4.f}, RaceLook());
        cliff->AddComponent<engine::BoxCollider>()->size = {3.f, 16.f, 4.f};
    }
    // An invisible lid keeps the bird in sight.
    engine::GameObject* lid = world.CreateObject("Ceiling", &field->transform());
    lid->transform().SetPosition({0.f, kCeiling + 0.5f, 0.f});
    lid->AddComponent<engine::BoxCollider>()->size = {2.f * kFieldHalfWidth + 6.f, 1.f, 4.f};
    for (const Island& island : kIslands) {
        engine::GameObject* rock = world.CreateObject("Island", &field->transform());
        rock->transform().SetPosition({island.x, island.top - 0.3f, 0.f});
        art::BuildPlatform(*rock, {island.width, 0.6f, 1.6f}, RaceLook());
        rock->AddComponent<engine::BoxCollider>()->size = {island.width, 0.6f, 1.6f};
    }
    engine::GameObject* mountains = world.CreateObject("Mountains", &field->transform());
    mountains->transform().SetPosition({0.f, kWaterSurface, -30.f});
    art::BuildMountains(*mountains, 110.f, 24.f, 17u, true, RaceLook());
    engine::GameObject* hills = world.CreateObject("Hills", &field->transform());
    hills->transform().SetPosition({0.f, kWaterSurface, -14.f});
    art::BuildHills(*hills, 60.f, 5.f, 23u, RaceLook());
    engine::GameObject* clouds = world.CreateObject("Clouds", &field->transform());
    clouds->transform().SetPosition({0.f, 8.f, -20.f});
    art::BuildClouds(*clouds, 50.f, 29u, RaceLook());
}

void BuildRace(engine::World& world, bool online) {
    auto* race = BuildRaceManager<GameManagerGameplay1>(world, GameType::Flying1, online,
                                                        {40.f, 200.f, 0.f});

    const Island& start = kIslands[0];
    race->startPosition = {start.x, start.top + kFlyingBirdRadius, 0.f};
    Bird4* bird = nullptr;
    if (!online) {
        bird = BuildFlyingBird(world, race->startPosition, true);
        race->mainPlayerBird4 = bird;
    }
    BuildField(world);
    // Still water: a bird that sinks to it is out, and comes to rest on the bed.
    engine::GameObject* water = BuildWater(world, {0.f, kWaterSurface, 0.f}, {80.f, 6.f, 40.f},
                                           {2.f * kFieldHalfWidth + 10.f, 14.f});
    engine::GameObject* bed = world.CreateObject("LakeBed", &water->transform());
    bed->transform().SetLocalPosition({0.f, -7.f, 0.f});
    bed->AddComponent<engine::BoxCollider>()->size = {80.f, 1.f, 40.f};

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0.f, -0.72f, 10.55f});
    // Tipped down a little: the bird near the water stays in the middle band of the screen and
    // the highest food still shows.
    cameraObject->transform().SetEulerAngles({1.f, 180.f, 0.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(52.f);
    camera->SetClearColor({0.55f, 0.8f, 0.98f, 1.f});
    art::BuildSkyBackdrop(*cameraObject, art::MakeSkyGradient());
    auto* follow = cameraObject->AddComponent<CameraFollow>();
    follow->typeCamera = CameraFollow::TypeCamera::Type4;
    follow->minX = -6.5f;
    follow->maxX = 6.5f;
    if (bird) follow->target = &bird->transform();
    race->cameraFollow = follow;

    engine::GameObject* spawnObject = world.CreateObject("SpawnFood");
    // Online the food calls travel through the spawner's own view, the scene's second.
    if (online) spawnObject->AddComponent<net::NetworkView>()->sceneViewId = kSpawnFoodViewId;
    auto* spawn = spawnObject->AddComponent<SpawnFood>();
    spawn->listPositionSpawn = SpawnPoints();
    for (const FoodLook& food : kFoods)
        spawn->listFood.push_back(world.templates().Find(std::string("Gameplay4/") + food.name));

    RaceHudLook look{"TIME",
                     "00:00",
                     "FOOD",
                     {"HOLD THE LEFT OR RIGHT HALF TO FLY", "EAT FOOD: HUNGER COSTS HEALTH",
                      "DON'T FALL IN THE WATER"}};
    RaceHud hud = BuildRaceHud(world, look, ActionsOf(*race));
    LinkHud(*race, hud);
    // The room manager places these birds itself, anywhere across the field; the slots still
    // give each its colours.
    if (online)
        BuildOnlineRoom(world, *race, hud,
                        {RoomNetworkManager::TypeGameplay::Gameplay4, kOnlineBird,
                         std::vector<engine::Vector3>(kRoomSlots, race->startPosition)});
}

}  // namespace

void RegisterGameplay4Templates() {
    for (const FoodLook& food : kFoods) RegisterFood(food);
    RegisterOnlineBird(kOnlineBird, [](engine::GameObject& root) { DressFlyingBird(root, true); });
}

void BuildGameplay4(engine::World& world) {
    BuildRace(world, false);
}

void BuildGameplay4Multiplayer(engine::World& world) {
    BuildRace(world, true);
}

}  // namespace game::content
