// "Gameplay2": the bird hops from platform to platform over water, aiming along the course. The
// tuning, chosen so a new player's first jumps land:
//   - the bird weighs 1.75 and is drawn three times its model size; the default forces (150..600
//     forward, 300..800 up, for one 0.02 s step) give 1.7..6.9 units/s forward and 3.4..9.1 up,
//     so the jump carries 1.2 units with no charge, 5.5 with half a second (the usual distance
//     between platforms, 5 to 6) and 12.8 with a full second;
//   - platforms are 1.5 to 3.4 wide, their tops within 0.4 of y = -4 and their centres within 1.6
//     of the course line, so the aim matters but stays gentle; turning is 45 degrees a second;
//   - the water lies 2.2 below the platforms; the camera rides 4.5 behind and 2.4 above the bird.
#include "game/types/jumping1/Gameplay2Scene.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/content/NetworkedResource.h"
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
#include "game/race/CameraFollow.h"
#include "game/track/ParallaxBackground.h"
#include "game/track/TriggerBackground.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/DynamicMapGameplay2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "game/types/jumping1/ObjectGameplay2.h"

namespace game::content {

namespace {

constexpr float kPlatformTop = -4.f;
constexpr float kPlatformThickness = 0.6f;
constexpr float kWaterSurface = -6.2f;
constexpr float kBirdScale = Bird2::kNormalHeight;
constexpr float kBirdRadius = Bird2::kRadius * kBirdScale;
constexpr float kNearWidth = 24.f;
constexpr float kFarWidth = 80.f;

struct PadShape {
    const char* name;
    float width, depth;  // along the course and across it, before the random heading
    bool onLine;         // the easy first pad sits on the course line at its usual height
};

// The generator always starts with the seventh template.
constexpr float kOnlineRoadDistance = 100.f;
constexpr const char* kOnlineBird = "Gameplay2/Bird2";

const PadShape kPads[] = {
    {"PadSquare", 2.4f, 2.4f, false}, {"PadWide", 3.f, 1.8f, false},
    {"PadSmall", 1.9f, 1.9f, false},  {"PadLong", 3.4f, 1.5f, false},
    {"PadBlock", 2.2f, 2.2f, false},  {"PadBroad", 2.8f, 2.f, false},
    {"PadStart", 3.f, 3.f, true},
};

// A platform whose top is at the object's origin, on a stone column down into the water.
void BuildPad(engine::GameObject& root, float width, float depth) {
    engine::World& world = root.world();
    engine::GameObject* top = world.CreateObject("Top", &root.transform());
    top->transform().SetLocalPosition({0.f, -kPlatformThickness / 2.f, 0.f});
    art::BuildPlatform(*top, {width, kPlatformThickness, depth}, RaceLook());
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->size = {width, kPlatformThickness, depth};
    box->center = {0.f, -kPlatformThickness / 2.f, 0.f};
    float column = kPlatformTop - kWaterSurface + 1.5f;
    MakeMeshObject(world, &root.transform(), "Column", CylinderMesh(), RaceLook().stone,
                   {0.f, -kPlatformThickness - column / 2.f, 0.f},
                   {0.6f * std::min(width, depth), column, 0.6f * std::min(width, depth)});
}

void RegisterPad(const PadShape& shape) {
    RegisterNetworkedResource({std::string("Gameplay2/") + shape.name,
                               {0.f, kPlatformTop, 0.f},
                               engine::Math::Identity(),
                               {1, 1, 1},
                               "Untagged",
                               [shape](engine::GameObject& root) {
                                   BuildPad(root, shape.width, shape.depth);
                                   auto* random = root.AddComponent<ObjectGameplay2>();
                                   random->minY = shape.onLine ? kPlatformTop : kPlatformTop - 0.4f;
                                   random->maxY = shape.onLine ? kPlatformTop : kPlatformTop + 0.4f;
                                   random->minZ = shape.onLine ? 0.f : -1.6f;
                                   random->maxZ = shape.onLine ? 0.f : 1.6f;
                               }});
}

void RegisterGoal() {
    RegisterNetworkedResource({"Gameplay2/Goal",
                               {},
                               engine::Math::Identity(),
                               {1, 1, 1},
                               "Goal",
                               [](engine::GameObject& root) {
                                   engine::World& world = root.world();
                                   BuildPad(root, 4.f, 4.f);
                                   // A gate across the course (the goal stands turned a quarter):
                                   // jumping into it or landing on its pad both finish.
                                   engine::GameObject* gate =
                                       world.CreateObject("Gate", &root.transform());
                                   gate->SetTag("Goal");
                                   auto* wall = gate->AddComponent<engine::BoxCollider>();
                                   wall->size = {4.2f, 8.f, 0.4f};
                                   wall->center = {0.f, 4.f, 0.f};
                                   art::BuildGoalArch(*gate, 3.6f, 4.5f, RaceLook());
                               }});
}

engine::GameObject* MakeMarker(engine::World& world, engine::Transform* element, float x,
                               ElementParallax* parallax) {
    engine::GameObject* marker = world.CreateObject("Marker", element);
    marker->transform().SetLocalPosition({x, 0.f, 0.f});
    auto* trigger = marker->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {0.5f, 60.f, 80.f};
    marker->AddComponent<TriggerBackground>()->elementParallax = parallax;
    return marker;
}

// The near ring: hills and trees on both banks and the water sheet between them. Children:
// 0 scenery, 1 water sheet, 2 marker, 3 front end.
ParallaxBackground* BuildNearRing(engine::World& world) {
    engine::GameObject* root = world.CreateObject("parallaxBackground1");
    auto* ring = root->AddComponent<ParallaxBackground>();
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* element =
            world.CreateObject("NearElement" + std::to_string(i), &root->transform());
        element->transform().SetPosition({-30.f + i * kNearWidth, 0.f, 0.f});
        auto* parallax = element->AddComponent<ElementParallax>();
        parallax->id = i;
        uint32_t seed = 31u + static_cast<uint32_t>(i) * 5u;
        engine::GameObject* banks = world.CreateObject("Banks", &element->transform());
        for (float side : {-1.f, 1.f}) {
            engine::GameObject* hills = world.CreateObject("Hills", &banks->transform());
            hills->transform().SetLocalPosition({kNearWidth / 2.f, kWaterSurface, side * 17.f});
            art::BuildHills(*hills, kNearWidth, 5.f, seed + (side > 0 ? 1u : 0u), RaceLook());
        }
        engine::GameObject* sheet = world.CreateObject("WaterSheet", &element->transform());
        sheet->transform().SetLocalPosition({kNearWidth / 2.f, kWaterSurface, 0.f});
        art::BuildWaterSurface(*sheet, kNearWidth, 34.f, RaceLook());
        MakeMarker(world, &element->transform(), kNearWidth / 2.f, parallax);
        engine::GameObject* frontEnd = world.CreateObject("FrontEnd", &element->transform());
        frontEnd->transform().SetLocalPosition({kNearWidth, 0.f, 0.f});
        ring->listElement.push_back(parallax);
    }
    return ring;
}

// The far ring: mountain ranges on the horizon to both sides. Children: 0 and 1 ranges,
// 2 marker, 3 front end.
ParallaxBackground* BuildFarRing(engine::World& world) {
    engine::GameObject* root = world.CreateObject("parallaxBackground2");
    auto* ring = root->AddComponent<ParallaxBackground>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* element =
            world.CreateObject("FarElement" + std::to_string(i), &root->transform());
        element->transform().SetPosition({-60.f + i * kFarWidth, 0.f, 0.f});
        auto* parallax = element->AddComponent<ElementParallax>();
        parallax->id = i;
        uint32_t seed = 71u + static_cast<uint32_t>(i) * 9u;
        for (float side : {-1.f, 1.f}) {
            engine::GameObject* range = world.CreateObject("Mountains", &element->transform());
            range->transform().SetLocalPosition({kFarWidth / 2.f, kWaterSurface, side * 60.f});
            art::BuildMountains(*range, kFarWidth * 1.1f, 22.f, seed + (side > 0 ? 1u : 0u), true,
                                RaceLook());
        }
        MakeMarker(world, &element->transform(), kFarWidth / 2.f, parallax);
        engine::GameObject* frontEnd = world.CreateObject("FrontEnd", &element->transform());
        frontEnd->transform().SetLocalPosition({kFarWidth, 0.f, 0.f});
        ring->listElement.push_back(parallax);
    }
    return ring;
}

// The bird on `root`; `camera` rides along while it aims (online the owner's copy takes the
// race camera when it wakes).
Bird2* DressBird(engine::GameObject& root, CameraFollow* camera) {
    engine::World& world = root.world();
    RaceBirdBody body;
    body.scale = kBirdScale;
    body.radius = Bird2::kRadius;
    body.mass = 1.75f;
    engine::GameObject* bird = &root;
    DressRaceBird(*bird, body);

    // Child 4: the ready indicator, a trail of dots along the aim.
    engine::GameObject* indicator = world.CreateObject("ReadyIndicator", &bird->transform());
    auto gold = MakeMaterial("AimDot", {1.f, 0.85f, 0.25f, 1.f});
    // The dots start past the bird's head as the camera sees it from behind.
    for (int k = 0; k < 4; ++k)
        MakeMeshObject(world, &indicator->transform(), "Dot", SphereMesh(), gold,
                       {0.f, -0.11f, 0.7f + 0.25f * k}, engine::Vector3(0.07f - 0.01f * k));
    // Child 5: the water sensor, under the body.
    AddWaterSensor(world, *bird, {0.f, -0.12f, 0.f}, 0.06f);
    // Child 6: the name tag.
    art::AddNameTag(*bird)->SetText(
        CleanPlayerName(PlayerProfile::GetString(ProfileKeys::NamePlayer)));
    // Child 7: where another player watches this bird from.
    engine::GameObject* anchor = world.CreateObject("SpectatingAnchor", &bird->transform());
    anchor->transform().SetLocalPosition({0.f, 0.8f, -1.5f});
    anchor->transform().SetLocalEulerAngles({18.f, 0.f, 0.f});

    auto* controller = bird->AddComponent<Bird2>();
    controller->speedRotate = 45.f;
    controller->mainCamera = camera;
    return controller;
}

// Online slots share the start platform, a little apart across the course.
std::vector<engine::Vector3> StartSlots() {
    std::vector<engine::Vector3> slots;
    const float across[kRoomSlots] = {0.f, 0.15f, -0.15f, 0.3f, -0.3f, 0.4f};
    for (float z : across) slots.push_back({0.f, kPlatformTop + kBirdRadius, z});
    return slots;
}

void BuildRace(engine::World& world, bool online) {
    auto* race = BuildRaceManager<GameManagerGameplay2>(world, GameType::Jumping1, online,
                                                        {50.f, 60.f, 0.f});
    race->startPosition = {0.f, kPlatformTop + kBirdRadius, 0.f};
    // 20 pads online; the goal stands before the last of them.
    if (online) race->roadDistance = kOnlineRoadDistance;

    // The camera rides behind the bird looking along the course; it turns with the aim.
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({-4.5f, kPlatformTop + kBirdRadius + 2.4f, 0.f});
    cameraObject->transform().SetEulerAngles({18.f, 90.f, 0.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.f);
    camera->SetClearColor({0.55f, 0.8f, 0.98f, 1.f});
    art::BuildSkyBackdrop(*cameraObject, art::MakeSkyGradient());
    auto* follow = cameraObject->AddComponent<CameraFollow>();
    follow->typeCamera = CameraFollow::TypeCamera::Type2;
    race->cameraFollow = follow;

    if (!online) {
        engine::GameObject* object = world.CreateObject("Bird");
        object->transform().SetPosition(race->startPosition);
        object->transform().SetEulerAngles({0.f, 90.f, 0.f});
        Bird2* bird = DressBird(*object, follow);
        race->mainPlayer = bird;
        follow->target = &bird->transform();
    }

    engine::GameObject* start = world.CreateObject("StartPlatform");
    start->transform().SetPosition({0.f, kPlatformTop, 0.f});
    BuildPad(*start, 3.f, 3.f);

    // Both rings are laid out round the start already; the first marker the bird passes asks
    // for the first recycle.
    race->parallaxBackground1 = BuildNearRing(world);
    race->parallaxBackground2 = BuildFarRing(world);
    race->parallaxBackground1->onceTimeUpdate = false;
    race->parallaxBackground2->onceTimeUpdate = false;
    // The ring carries the visible water along; the water itself reaches the whole course.
    engine::GameObject* water =
        BuildWater(world, {0.f, kWaterSurface, 0.f}, {20000.f, 6.f, 400.f}, {0.f, 0.f});
    // The lake bed, where a bird that is out comes to rest.
    engine::GameObject* bed = world.CreateObject("LakeBed", &water->transform());
    bed->transform().SetLocalPosition({0.f, -7.f, 0.f});
    bed->AddComponent<engine::BoxCollider>()->size = {20000.f, 1.f, 400.f};

    engine::GameObject* mapObject = world.CreateObject("DynamicMap");
    auto* map = mapObject->AddComponent<DynamicMapGameplay2>();
    for (const PadShape& shape : kPads)
        map->listObject.push_back(world.templates().Find(std::string("Gameplay2/") + shape.name));
    map->goal = world.templates().Find("Gameplay2/Goal");
    map->firstPosition = {5.5f, kPlatformTop, 0.f};
    map->distanceToSpawn = 30.f;
    // The water and the banks behind the bird end about this far back.
    map->distanceToRemove = 30.f;

    RaceHudLook look{"DISTANCE",
                     "0M",
                     "GOAL",
                     {"HOLD STILL TO CHARGE, LET GO TO JUMP", "SWIPE SIDEWAYS AND HOLD TO AIM",
                      "KEYS: A / D AIM, HOLD H TO CHARGE"}};
    RaceHud hud = BuildRaceHud(world, look, ActionsOf(*race));
    LinkHud(*race, hud);
    if (online)
        BuildOnlineRoom(world, *race, hud,
                        {RoomNetworkManager::TypeGameplay::Gameplay2, kOnlineBird, StartSlots()});
}

}  // namespace

void RegisterGameplay2Templates() {
    for (const PadShape& shape : kPads) RegisterPad(shape);
    RegisterGoal();
    RegisterOnlineBird(kOnlineBird, [](engine::GameObject& root) { DressBird(root, nullptr); });
}

void BuildGameplay2(engine::World& world) {
    BuildRace(world, false);
}

void BuildGameplay2Multiplayer(engine::World& world) {
    BuildRace(world, true);
}

}  // namespace game::content
