/*
 * Turns a shaft description into templates, a floor, a backdrop and a chase setup.
 * RegisterShaftTemplates stores builders under names made from the layout's prefix, and
 * LinkShaftTemplates looks the same names up to fill the generator's lists, so registration has to
 * come first. BuildShaftFloor reads the generator's first wall positions, which must be set by
 * then, and hands it the floor to raise. BuildShaftChase creates the camera and the water and
 * stores both movers in the race manager.
 */
#include "game/types/shaft/ShaftScenery.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/content/NetworkedResource.h"
#include "game/content/RaceScenery.h"
#include "game/content/SceneKit.h"
#include "game/content/art/Scenery.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/WaterMovement.h"
#include "game/types/shaft/DynamicMapGameplay3.h"
#include "game/types/shaft/ObjectGameplay3.h"

namespace game::content {

namespace {

constexpr float kLedgeDepth = 2.4f;
constexpr float kWallThickness = 1.f;
constexpr float kWallDepth = 3.f;
// A wall piece covers from 0.5 below its origin to 6 above it. Neighbours 2.3 apart overlap by
// 4.2, and at the widest gap of 6 they still overlap by 0.5.
constexpr float kWallBelow = 0.5f;
constexpr float kWallAbove = 6.f;  // the widest gap between two pieces of a wall column

// A solid part of a piece: a collider with its look, on a child of its own.
void Solid(engine::GameObject& root, const char* name, engine::Vector3 centre, engine::Vector3 size,
           bool brick) {
    engine::GameObject* part = root.world().CreateObject(name, &root.transform());
    part->transform().SetLocalPosition(centre);
    if (brick)
        art::BuildWall(*part, size, RaceLook());
    else
        art::BuildPlatform(*part, size, RaceLook());
    // The collider sits on the same child as the look, so one centre and one size place both.
    part->AddComponent<engine::BoxCollider>()->size = size;
}

// side = 1 for the right wall, -1 for the left.
void RegisterWallPiece(const ShaftLayout& shaft, const ShaftLedge& ledge, float side) {
    // LinkShaftTemplates builds this name again to find the template, so the two must change
    // together.
    std::string name = shaft.prefix + (side > 0 ? "WallRight" : "WallLeft") + ledge.name;
    float thickness = shaft.ledgeThickness;
    RegisterNetworkedResource(
        {name,
         {},
         engine::Math::Identity(),
         {1, 1, 1},
         "Untagged",
         [ledge, thickness, side](engine::GameObject& root) {
             // The ledge runs from the wall's face towards the middle: with a width of 2 its
             // centre is at x = -1 on the right and 1 on the left. Lowering it by half its
             // thickness puts its top at the piece's origin.
             Solid(root, "Ledge", {-side * ledge.width / 2.f, -thickness / 2.f, 0.f},
                   {ledge.width, thickness, kLedgeDepth}, false);
             float height = kWallBelow + kWallAbove;
             // The wall lies on the outer side of the origin, so its inner face is at the piece's
             // x. Its centre height is 6 - 3.25 = 2.75, which makes it span -0.5 to 6.
             Solid(root, "Wall", {side * kWallThickness / 2.f, kWallAbove - height / 2.f, 0.f},
                   {kWallThickness, height, kWallDepth}, true);
         }});
}

void RegisterMiddlePiece(const ShaftLayout& shaft, const ShaftLedge& ledge) {
    // The builder captures copies, so it does not depend on the caller's layout still existing
    // when it runs.
    ShaftLayout layout = shaft;
    float thickness = shaft.ledgeThickness;
    RegisterNetworkedResource({shaft.prefix + ledge.name,
                               {},
                               engine::Math::Identity(),
                               {1, 1, 1},
                               "Untagged",
                               [ledge, thickness, layout](engine::GameObject& root) {
                                   engine::Vector3 centre{0.f, -thickness / 2.f, 0.f};
                                   Vector3 size{ledge.width, thickness, kLedgeDepth};
                                   // The look hangs under the root, which is what ObjectGameplay3
                                   // scales and moves, so it follows the drawn width and place.
                                   engine::GameObject* look =
                                       root.world().CreateObject("Ledge", &root.transform());
                                   look->transform().SetLocalPosition(centre);
                                   art::BuildPlatform(*look, size, RaceLook());
                                   auto* box = root.AddComponent<engine::BoxCollider>();
                                   box->size = size;
                                   box->center = centre;
                                   auto* random = root.AddComponent<ObjectGameplay3>();
                                   // These are factors on the ledge's width, not widths: a ledge 2
                                   // wide with a factor of 1.5 becomes 3 wide.
                                   random->minScaleX = layout.minWidthFactor;
                                   random->maxScaleX = layout.maxWidthFactor;
                                   // ObjectGameplay3 replaces the whole scale, so y and z get the
                                   // fixed range 1 to 1 to keep thickness and depth.
                                   random->minScaleY = random->maxScaleY = 1.f;
                                   random->minScaleZ = random->maxScaleZ = 1.f;
                                   random->isRandomPosition = true;
                                   // One non-zero bound is enough to use the ledge's own range, so
                                   // 0 to 2 is taken as given. With both at 0 and an offCentre of
                                   // 1.5, the range is -1.5 to 1.5. The values become world x, so
                                   // the shaft must be centred on x = 0.
                                   bool own = ledge.minX != 0.f || ledge.maxX != 0.f;
                                   random->minPosX = own ? ledge.minX : -layout.offCentre;
                                   random->maxPosX = own ? ledge.maxX : layout.offCentre;
                               }});
}

// The goal lies across the shaft: the generator turns it (90, -90, 0), which takes its local x
// to world z, its local y to world -x and its local z to world -y.
void RegisterGoal(const ShaftLayout& shaft) {
    // Half a unit more on each side than the open shaft, so the goal ends inside the walls: a
    // halfWidth of 4 gives 9.
    float span = 2.f * shaft.halfWidth + 1.f;
    RegisterNetworkedResource(
        {shaft.prefix + "Goal",
         {},
         engine::Math::Identity(),
         {1, 1, 1},
         "Goal",
         [span](engine::GameObject& root) {
             // Given in the goal's local axes: once turned, the box is span wide, 6 deep and 0.6
             // high.
             root.AddComponent<engine::BoxCollider>()->size = {6.f, span, 0.6f};
             engine::GameObject* finish = root.world().CreateObject("Finish", &root.transform());
             // Undoes the turn the generator gives the goal, so the line and arch below can be
             // laid out with y up and x across the shaft.
             finish->transform().SetLocalRotation(
                 glm::inverse(engine::Math::Euler(90.f, -90.f, 0.f)));
             auto gold = MakeMaterial("FinishLine", {1.f, 0.85f, 0.25f, 0.55f});
             // The offset of 1.6 cancels the generator's kGoalZ of -1.6 and brings the line to z =
             // 0, where the ledges are.
             MakeMeshObject(root.world(), &finish->transform(), "Line", BoxMesh(), gold,
                            {0.f, 0.f, 1.6f}, {span, 0.3f, 3.f});
             engine::GameObject* arch = root.world().CreateObject("Arch", &finish->transform());
             // 0.15 is half the line's height of 0.3, so the arch stands on top of the line.
             arch->transform().SetLocalPosition({0.f, 0.15f, 1.6f});
             art::BuildGoalArch(*arch, span - 1.2f, 3.f, RaceLook());
         }});
}

}  // namespace

void RegisterShaftTemplates(const ShaftLayout& shaft) {
    for (const ShaftLedge& ledge : shaft.wallLedges) {
        RegisterWallPiece(shaft, ledge, 1.f);
        RegisterWallPiece(shaft, ledge, -1.f);
    }
    for (const ShaftLedge& ledge : shaft.middleLedges) RegisterMiddlePiece(shaft, ledge);
    RegisterGoal(shaft);
}

// The lists keep the layout's order, which is the order PlaceBatch goes through. Entries are
// appended, so linking the same map twice would list each template twice.
void LinkShaftTemplates(engine::World& world, const ShaftLayout& shaft, DynamicMapGameplay3& map) {
    for (const ShaftLedge& ledge : shaft.wallLedges) {
        map.listObjectWallRight1.push_back(
            world.templates().Find(shaft.prefix + "WallRight" + ledge.name));
        map.listObjectWallLeft1.push_back(
            world.templates().Find(shaft.prefix + "WallLeft" + ledge.name));
    }
    for (const ShaftLedge& ledge : shaft.middleLedges)
        map.listObjectMiddle.push_back(world.templates().Find(shaft.prefix + ledge.name));
    map.goal = world.templates().Find(shaft.prefix + "Goal");
}

void BuildShaftFloor(engine::World& world, const ShaftLayout& shaft, DynamicMapGameplay3& map) {
    engine::GameObject* floor = world.CreateObject("Floor");
    float width = 2.f * shaft.halfWidth;
    // One unit thick with its centre at -0.5, so the bird stands at the floor object's own height,
    // the height RemoveBelow sets.
    Solid(*floor, "Ground", {0.f, -0.5f, 0.f}, {width, 1.f, kLedgeDepth + 1.f}, false);
    // The foot meets the wall of the first piece of each column, and once the floor has risen it
    // meets the lowest piece left: that one lies less than the widest gap above the floor.
    float top = std::max({map.firstPositionRight1.y, map.firstPositionLeft1.y, kWallAbove}) + 1.f;
    // With first wall pieces at y = 3 and 4, the top is 6 + 1 = 7 and each foot is 16 high,
    // centred at -1; a first piece at 8 would lift the top to 9.
    float bottom = -9.f;
    for (float side : {-1.f, 1.f})
        Solid(*floor, "WallFoot",
              {side * (shaft.halfWidth + kWallThickness / 2.f), (top + bottom) / 2.f, 0.f},
              {kWallThickness, top - bottom, kWallDepth}, true);
    // Ground and wall feet are children of this transform, so raising it moves them together.
    map.bottom = &floor->transform();
}

void BuildShaftBackdrop(engine::World& world, const ShaftLayout& shaft) {
    engine::GameObject* backdrop = world.CreateObject("Backdrop");
    engine::GameObject* mountains = world.CreateObject("Mountains", &backdrop->transform());
    // Mountains at z = -30, clouds at -16 and hills at -14 all stay well behind the walls, which
    // reach back only to -1.5.
    mountains->transform().SetLocalPosition({0.f, -6.f, -30.f});
    art::BuildMountains(*mountains, 90.f, 26.f, 5u, true, RaceLook());
    engine::GameObject* hills = world.CreateObject("Hills", &backdrop->transform());
    hills->transform().SetLocalPosition({0.f, -5.f, -14.f});
    art::BuildHills(*hills, 50.f, 6.f, 9u, RaceLook());
    for (int k = 0; k < 30; ++k) {
        engine::GameObject* clouds = world.CreateObject("Clouds", &backdrop->transform());
        // Clouds alternate sides, step outwards in threes and climb 14 at a time: the first is 5
        // beyond the right wall's face at y = 10, the second 7 beyond the left one at 24, and the
        // last at 416.
        float side = k % 2 == 0 ? 1.f : -1.f;
        clouds->transform().SetLocalPosition(
            {side * (shaft.halfWidth + 5.f + (k % 3) * 2.f), 10.f + 14.f * k, -16.f});
        art::BuildClouds(*clouds, 12.f, 40u + static_cast<uint32_t>(k), RaceLook());
    }
}

void BuildShaftChase(engine::World& world, GameManagerGameplay1& race, engine::Transform* bird,
                     const ShaftChase& chase) {
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0.f, chase.cameraHeight, chase.cameraDistance});
    cameraObject->transform().SetEulerAngles({chase.cameraPitch, 180.f, 0.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.f);
    camera->SetClearColor({0.55f, 0.8f, 0.98f, 1.f});
    art::BuildSkyBackdrop(*cameraObject, art::MakeSkyGradient());
    auto* follow = cameraObject->AddComponent<CameraFollow>();
    follow->typeCamera = CameraFollow::TypeCamera::Type3;
    follow->target = bird;
    // The race manager reaches the camera through this pointer, as it does the rising water
    // through waterMovement below.
    race.cameraFollow = follow;

    engine::GameObject* water =
        BuildWater(world, {0.f, chase.waterY, 0.f}, {60.f, 40.f, 60.f}, chase.waterSheet);
    auto* rising = water->AddComponent<WaterMovement>();
    rising->startSpeed = chase.startSpeed;
    rising->endSpeed = chase.endSpeed;
    race.waterMovement = rising;
}

}  // namespace game::content
