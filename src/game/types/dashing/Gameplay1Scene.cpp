// "Gameplay1": the bird cruises right along a row of obstacle pairs (pipes from the ground and
// from the sky with an opening between them). Tuning, chosen so a new player gets past several
// pairs on a first try:
//   - cruise 3 units/s, dash 7 units/s; a hop is a 200 N push for one 0.02 s step on a 1 kg bird,
//     so it leaves at 4 units/s and rises about 0.8 units;
//   - the pipes are 30.4 tall, so the opening between a pair is 2.2 to 3.8 units (tables of the
//     obstacle behaviour), its height varies by 3 units; pairs stand 5 to 6.25 units apart;
//   - the camera sees about 6 units of height around y = 1 (every pair's lower pipe top and the
//     bird's hop among them) and 8 units ahead of the bird; the ground kills at y = -3.3.
#include "game/types/dashing/Gameplay1Scene.h"

#include <map>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/BirdSkins.h"
#include "game/content/NetworkedResource.h"
#include "game/content/OnlineRoom.h"
#include "game/content/RaceHud.h"
#include "game/content/RaceManagerObject.h"
#include "game/content/SceneKit.h"
#include "game/content/art/BirdModel.h"
#include "game/content/art/Scenery.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/Swipe.h"
#include "game/track/DeathObject.h"
#include "game/track/ParallaxBackground.h"
#include "game/track/TriggerBackground.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/dashing/DynamicMapGameplay1.h"
#include "game/types/dashing/ObjectGamePlay1.h"

namespace game::content {

namespace {

constexpr float kPipeHeight = 30.4f;
constexpr float kPipeWidth = 0.9f;
constexpr float kGroundTop = -3.3f;
constexpr float kBackgroundWidth = 30.f;
constexpr float kBackgroundDepth = 18.f;
constexpr float kOnlineRoadDistance = 150.f;
constexpr const char* kOnlineBird = "Gameplay1/Bird1";

struct PipeLook {
    const char* name;
    Vector4 body;
    Vector4 rim;
};

const PipeLook kPipeLooks[] = {
    {"ObstaclePairGreen", {0.3f, 0.75f, 0.3f, 1.f}, {0.2f, 0.55f, 0.2f, 1.f}},
    {"ObstaclePairStone", {0.62f, 0.6f, 0.58f, 1.f}, {0.45f, 0.43f, 0.42f, 1.f}},
    {"ObstaclePairCoral", {0.95f, 0.5f, 0.4f, 1.f}, {0.8f, 0.35f, 0.3f, 1.f}},
};

// Materials are shared by every copy of the course pieces.
const art::SceneryLook& Look() {
    static const art::SceneryLook look = art::MakeSceneryLook();
    return look;
}

const art::SceneryLook& PipeLookFor(const PipeLook& pipe) {
    static std::map<std::string, art::SceneryLook> looks;
    auto it = looks.find(pipe.name);
    if (it == looks.end()) {
        art::SceneryLook look = Look();
        look.pipe = MakeMaterial(std::string(pipe.name) + "Pipe", pipe.body);
        look.pipeRim = MakeMaterial(std::string(pipe.name) + "Rim", pipe.rim);
        it = looks.emplace(pipe.name, std::move(look)).first;
    }
    return it->second;
}

// A pipe standing on its own centre, with a rim at the end that faces the opening.
engine::GameObject* MakePipe(engine::World& world, engine::Transform* parent, const char* name,
                             float centreY, const PipeLook& look, bool rimOnTop) {
    engine::GameObject* pipe = world.CreateObject(name, parent);
    pipe->transform().SetLocalPosition({0, centreY, 0});
    art::BuildPipe(*pipe, kPipeHeight, kPipeWidth / 2.f,
                   rimOnTop ? art::PipeEnds::Top : art::PipeEnds::Bottom, PipeLookFor(look));
    pipe->AddComponent<engine::BoxCollider>()->size = {kPipeWidth, kPipeHeight, kPipeWidth};
    pipe->AddComponent<DeathObject>();
    return pipe;
}

// The ground under one stretch of course: solid, and deadly to a bird that sinks to it.
engine::GameObject* MakeGround(engine::World& world, engine::Transform* parent, float centreX,
                               float width) {
    constexpr float kThickness = 3.f;
    engine::GameObject* ground = world.CreateObject("Ground", parent);
    ground->transform().SetLocalPosition({centreX, kGroundTop - kThickness / 2.f, 0});
    art::BuildPlatform(*ground, {width, kThickness, 4.f}, Look());
    ground->AddComponent<engine::BoxCollider>()->size = {width, kThickness, 4.f};
    ground->AddComponent<DeathObject>();
    return ground;
}

void RegisterObstaclePair(const PipeLook& look) {
    RegisterNetworkedResource(
        {std::string("Gameplay1/") + look.name,
         {},
         engine::Math::Identity(),
         {1, 1, 1},
         "Obstacle",
         [look](engine::GameObject& root) {
             engine::World& world = root.world();
             engine::GameObject* pair = world.CreateObject("TwoObject", &root.transform());
             // Child 0 stands on the ground of the pair, child 1 hangs from the sky; the
             // obstacle behaviour moves child 1 (the opening) and the pair (its height).
             MakePipe(world, &pair->transform(), "Bottom", -kPipeHeight / 2.f, look, true);
             MakePipe(world, &pair->transform(), "Top", 17.4f, look, false);
             MakeGround(world, &root.transform(), -3.f, 6.5f);
             root.AddComponent<ObjectGamePlay1>();
         }});
}

void RegisterGoal() {
    RegisterNetworkedResource(
        {"Gameplay1/Goal",
         {},
         engine::Math::Identity(),
         {1, 1, 1},
         "Goal",
         [](engine::GameObject& root) {
             // A wall the bird cannot miss, taller than the whole course; the arch marks it.
             root.AddComponent<engine::BoxCollider>()->size = {1.f, 80.f, 1.f};
             engine::GameObject* arch = root.world().CreateObject("Arch", &root.transform());
             arch->transform().SetLocalPosition({0.f, kGroundTop, 0.f});
             art::BuildGoalArch(*arch, 2.4f, 7.5f, Look());
         }});
}

// Three background elements laid end to end behind the course; child 3 of each marks its front end.
ParallaxBackground* BuildBackground(engine::World& world) {
    engine::GameObject* root = world.CreateObject("parallaxBackground");
    auto* background = root->AddComponent<ParallaxBackground>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* element =
            world.CreateObject("Element" + std::to_string(i), &root->transform());
        element->transform().SetPosition({-25.f + i * kBackgroundWidth, 0.f, kBackgroundDepth});
        auto* parallax = element->AddComponent<ElementParallax>();
        parallax->id = i;
        uint32_t seed = 11u + static_cast<uint32_t>(i) * 7u;
        engine::GameObject* mountains = world.CreateObject("Mountains", &element->transform());
        mountains->transform().SetLocalPosition({kBackgroundWidth / 2.f, kGroundTop, 12.f});
        art::BuildMountains(*mountains, kBackgroundWidth * 1.2f, 9.f, seed, true, Look());
        engine::GameObject* hills = world.CreateObject("Hills", &element->transform());
        hills->transform().SetLocalPosition({kBackgroundWidth / 2.f, kGroundTop, 0.f});
        art::BuildHills(*hills, kBackgroundWidth, 4.f, seed + 1, Look());
        engine::GameObject* clouds = world.CreateObject("Clouds", &element->transform());
        clouds->transform().SetLocalPosition({kBackgroundWidth / 2.f, 6.5f + i * 0.6f, -4.f});
        art::BuildClouds(*clouds, kBackgroundWidth, seed + 2, Look());
        // The marker stands on the course line, in the middle of the element.
        engine::GameObject* marker = world.CreateObject("Marker", &element->transform());
        marker->transform().SetLocalPosition({kBackgroundWidth / 2.f, 1.f, -kBackgroundDepth});
        auto* trigger = marker->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {0.5f, 40.f, 4.f};
        marker->AddComponent<TriggerBackground>()->elementParallax = parallax;
        engine::GameObject* frontEnd = world.CreateObject("FrontEnd", &element->transform());
        frontEnd->transform().SetLocalPosition({kBackgroundWidth, 0.f, 0.f});
        background->listElement.push_back(parallax);
    }
    return background;
}

// The bird on `bird`, in the player's skins; online every slot is coloured on arrival.
Bird1* DressBird(engine::GameObject& root) {
    engine::GameObject* bird = &root;
    bird->SetTag("Player");
    auto* body = bird->AddComponent<engine::Rigidbody>();
    body->mass = 1.f;
    body->constraints = engine::RigidbodyConstraints::FreezeRotation |
                        engine::RigidbodyConstraints::FreezePositionZ;
    bird->AddComponent<engine::SphereCollider>()->radius = Bird1::kCruiseRadius;
    bird->AddComponent<engine::Animator>()->AddInteger("animation", 1);
    bird->AddComponent<Swipe>();

    // Child 0 body, child 1 face, children 2 and 3 the wings, child 4 the name tag.
    const auto& bodies = BodySkinTextures();
    const auto& faces = FaceSkinTextures();
    int skin = PlayerProfile::GetInt(ProfileKeys::IDSkinBody);
    int face = PlayerProfile::GetInt(ProfileKeys::IDSkinFace);
    if (skin < 0 || skin >= static_cast<int>(bodies.size())) skin = 0;
    if (face < 0 || face >= static_cast<int>(faces.size())) face = 0;
    // Drawn a little larger than its collider, so it reads at phone size and a graze that
    // spares the bird looks like a near miss rather than a pass through.
    art::BirdModelOptions model;
    model.size = 0.2f;
    art::BuildBirdModel(*bird, art::MakeBodyMaterial(bodies[static_cast<size_t>(skin)]),
                        art::MakeFaceMaterial(faces[static_cast<size_t>(face)]), model);
    art::AddNameTag(*bird, model.size)
        ->SetText(CleanPlayerName(PlayerProfile::GetString(ProfileKeys::NamePlayer)));

    auto* controller = bird->AddComponent<Bird1>();
    controller->forceY = 200.f;
    controller->velocityX = 3.f;
    controller->velocityXDash = 7.f;
    return controller;
}

// The perch a bird waits on before its first press, under its start position.
void BuildPerch(engine::World& world, engine::Vector3 start) {
    engine::GameObject* perch = world.CreateObject("Perch");
    perch->transform().SetPosition(start + Vector3{-0.2f, -Bird1::kCruiseRadius - 0.1f, 0.f});
    art::BuildPlatform(*perch, {1.2f, 0.2f, 0.6f}, Look());
    perch->AddComponent<engine::BoxCollider>()->size = {1.2f, 0.2f, 0.6f};
}

// Online slots share the start line, a little apart in depth but all within the pipes' reach.
std::vector<Vector3> StartSlots() {
    std::vector<Vector3> slots;
    const float depths[kRoomSlots] = {0.f, 0.12f, -0.12f, 0.24f, -0.24f, 0.3f};
    for (float z : depths) slots.push_back({0.f, 0.f, z});
    return slots;
}

void BuildRace(engine::World& world, bool online) {
    auto* race =
        BuildRaceManager<GameManagerGameplay1>(world, GameType::Dashing, online, {45.f, 30.f, 0.f});
    // Offline the race waits in Nothing until the bird's first press makes it Playing.
    race->statusGame = GameManagerGameplay1::StatusGame::Nothing;
    race->startPosition = {0.f, 0.f, 0.f};

    Bird1* bird = nullptr;
    if (online) {
        // The online course is 30 pieces long; its goal stands before the last of them.
        race->roadDistance = kOnlineRoadDistance;
        BuildPerch(world, {0.f, 0.f, 0.f});
    } else {
        engine::GameObject* object = world.CreateObject("Bird");
        object->transform().SetEulerAngles({0.f, 90.f, 0.f});
        bird = DressBird(*object);
        race->mainPlayerBird1 = bird;
        BuildPerch(world, {0.f, 0.f, 0.f});
    }
    MakeGround(world, nullptr, -1.f, 18.f);

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0.f, 1.f, -8.3f});
    // Close enough that the bird is the subject, turned a little ahead so the bird flies in the
    // left third and the player sees the next pairs coming.
    cameraObject->transform().SetEulerAngles({0.f, 12.f, 0.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(40.f);
    camera->SetClearColor({0.55f, 0.8f, 0.98f, 1.f});
    art::BuildSkyBackdrop(*cameraObject, art::MakeSkyGradient());
    auto* follow = cameraObject->AddComponent<CameraFollow>();
    follow->typeCamera = CameraFollow::TypeCamera::Type1;
    if (bird) follow->target = &bird->transform();
    race->cameraFollow = follow;

    race->parallaxBackground = BuildBackground(world);

    engine::GameObject* mapObject = world.CreateObject("DynamicMap");
    auto* map = mapObject->AddComponent<DynamicMapGameplay1>();
    for (const PipeLook& look : kPipeLooks)
        map->listObject.push_back(world.templates().Find(std::string("Gameplay1/") + look.name));
    map->goal = world.templates().Find("Gameplay1/Goal");
    map->firstPosition = {10.f, 0.f, 0.f};  // the first level's goal (at 8) comes before any pipe
    map->distanceToSpawn = 20.f;

    RaceHudLook look{"DISTANCE", "0M", "GOAL", {"TAP TO HOP", "SWIPE RIGHT (OR J) TO DASH"}};
    RaceHud hud = BuildRaceHud(world, look, ActionsOf(*race));
    LinkHud(*race, hud);
    if (online)
        BuildOnlineRoom(world, *race, hud,
                        {RoomNetworkManager::TypeGameplay::Gameplay1, kOnlineBird, StartSlots()});
}

}  // namespace

void RegisterGameplay1Templates() {
    for (const PipeLook& look : kPipeLooks) RegisterObstaclePair(look);
    RegisterGoal();
    RegisterOnlineBird(kOnlineBird, [](engine::GameObject& root) { DressBird(root); });
}

void BuildGameplay1(engine::World& world) {
    BuildRace(world, false);
}

void BuildGameplay1Multiplayer(engine::World& world) {
    BuildRace(world, true);
}

}  // namespace game::content
