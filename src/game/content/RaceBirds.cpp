/*
 * Builds the player's bird. BuildRaceBird creates and places an object and leaves the rest to
 * DressRaceBird, which also works on an object that exists already. AddWaterSensor has to come
 * after dressing, because the model's parts must be the first children.
 */
#include "game/content/RaceBirds.h"

#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "game/content/art/BirdModel.h"
#include "game/content/art/BodySkins.h"
#include "game/content/art/FaceSkins.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/Swipe.h"
#include "game/track/TriggerDeath.h"

namespace game::content {

engine::GameObject* BuildRaceBird(engine::World& world, const RaceBirdBody& body) {
    engine::GameObject* bird = world.CreateObject("Bird");
    bird->transform().SetPosition(body.position);
    bird->transform().SetEulerAngles(body.euler);
    DressRaceBird(*bird, body);
    return bird;
}

void DressRaceBird(engine::GameObject& object, const RaceBirdBody& body) {
    engine::GameObject* bird = &object;
    bird->SetTag("Player");
    bird->transform().SetLocalScale(engine::Vector3(body.scale));
    auto* rigidbody = bird->AddComponent<engine::Rigidbody>();
    rigidbody->mass = body.mass;
    rigidbody->drag = body.drag;
    rigidbody->constraints = body.constraints;
    bird->AddComponent<engine::SphereCollider>()->radius = body.radius;
    bird->AddComponent<engine::Animator>()->AddInteger("animation", 1);
    bird->AddComponent<Swipe>();

    // Painting the skins takes a moment; the pictures never change, so every restart shares them.
    static const auto bodies = art::MakeBodySkins();
    static const auto faces = art::MakeFaceSkins();
    int skin = PlayerProfile::GetInt(ProfileKeys::IDSkinBody);
    int face = PlayerProfile::GetInt(ProfileKeys::IDSkinFace);
    // A stored number outside the list, say 12 with ten skins, falls back to the first skin; the
    // lists themselves must not be empty.
    if (skin < 0 || skin >= static_cast<int>(bodies.size())) skin = 0;
    if (face < 0 || face >= static_cast<int>(faces.size())) face = 0;
    art::BuildBirdModel(*bird, art::MakeBodyMaterial(bodies[static_cast<size_t>(skin)]),
                        art::MakeFaceMaterial(faces[static_cast<size_t>(face)]));
}

engine::GameObject* AddWaterSensor(engine::World& world, engine::GameObject& bird,
                                   engine::Vector3 localPosition, float radius) {
    engine::GameObject* sensor = world.CreateObject("WaterSensor", &bird.transform());
    sensor->transform().SetLocalPosition(localPosition);
    auto* shape = sensor->AddComponent<engine::SphereCollider>();
    // The sensor inherits the bird's scale: a radius of 0.1 under a bird of scale 2 measures 0.2
    // in the world.
    shape->radius = radius;
    // As a trigger it reports overlaps without pushing anything; a solid sphere here would become
    // part of the bird's collision shape.
    shape->isTrigger = true;
    sensor->AddComponent<TriggerDeath>();
    return sensor;
}

}  // namespace game::content
