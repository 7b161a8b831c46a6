/*
 * Turns the animator's "animation" number into wing and tail angles. Each frame TargetFor picks a
 * goal pose, the current pose eases towards it, and one shared beat phase moves both wings and the
 * tail. Start looks the animator up before the first Update; without one the pose settles at rest.
 */
#include "game/content/art/BirdPose.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

namespace game::art {

namespace {
// How quickly the pose settles into a new animation, per second.
constexpr float kBlendRate = 10.f;
constexpr float kTau = 6.2831853f;
}  // namespace

// Per wing a centre and a swing in degrees, left first, then the beat rate. The lift runs from
// centre minus swing to centre plus swing, so flying goes from -30 to 50.
BirdPose::Target BirdPose::TargetFor(int animation) {
    switch (animation) {
        case kFlying:
            return {10.f, 40.f, 10.f, 40.f, 3.5f};
        case kFlapLeft:
            return {18.f, 62.f, 8.f, 28.f, 5.f};
        case kFlapRight:
            return {8.f, 28.f, 18.f, 62.f, 5.f};
        case kFalling:
            return {68.f, 12.f, 68.f, 12.f, 7.f};
        default:
            return {-62.f, 0.f, -62.f, 0.f, 0.f};
    }
}

void BirdPose::Start() {
    animator_ = GetComponent<engine::Animator>();
}

void BirdPose::Update() {
    float dt = engine::Time::deltaTime();
    const engine::Animator* animator = animator_.Get();
    Target target = TargetFor(animator ? animator->GetInteger("animation") : kRest);

    // The exponential keeps the easing alike at any frame rate: at 60 frames a second k is about
    // 0.15, and a zero dt moves nothing.
    float k = 1.f - std::exp(-kBlendRate * dt);
    auto blend = [k](float& value, float goal) { value += (goal - value) * k; };
    blend(current_.leftCentre, target.leftCentre);
    blend(current_.leftSwing, target.leftSwing);
    blend(current_.rightCentre, target.rightCentre);
    blend(current_.rightSwing, target.rightSwing);
    blend(current_.beatsPerSecond, target.beatsPerSecond);
    blend(current_.fold, target.fold);

    // Summing the phase step by step keeps the wings from jumping when the beat rate changes.
    phase_ = std::fmod(phase_ + current_.beatsPerSecond * dt, 1.f);
    float beat = std::sin(kTau * phase_);
    leftLift_ = current_.leftCentre + current_.leftSwing * beat;
    rightLift_ = current_.rightCentre + current_.rightSwing * beat;

    // Raising turns the left wing's tip (towards -x) up with a negative roll, the right's with a
    // positive one.
    if (engine::Transform* wing = leftWing.Get()) wing->SetLocalEulerAngles({0.f, 0.f, -leftLift_});
    if (engine::Transform* wing = rightWing.Get())
        wing->SetLocalEulerAngles({0.f, 0.f, rightLift_});
    if (engine::Transform* t = tail.Get())
        t->SetLocalEulerAngles({-72.f + 6.f * std::sin(kTau * phase_ + 1.f), 0.f, 0.f});

    // Compares material pointers, so a part is written only when the body's material has been
    // swapped.
    if (const engine::MeshRenderer* body = bodyRenderer.Get()) {
        std::shared_ptr<engine::Material> look = body->sharedMaterial();
        for (const auto& ref : bodyParts)
            if (engine::MeshRenderer* part = ref.Get(); part && part->sharedMaterial() != look)
                part->SetSharedMaterial(look);
    }
}

}  // namespace game::art
