/*
 * Places the camera from its target's position in LateUpdate. The first frame with a target
 * normally records the offset from target to camera, and the two smoothed styles add that offset
 * to the target's position on later frames. The other two styles compute their position directly
 * and ignore it. When an online GameManagerGameplay2 race is present, only Type2 records an
 * offset, after moving to the target's spectating anchor.
 */
#include "game/race/CameraFollow.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneRegistry.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"

namespace game {

void CameraFollow::Start() {
    myTransform = &transform();
    if (auto* camera = GetComponent<engine::Camera>()) camera->SetAllowHDR(false);
}

engine::Vector3 CameraFollow::SlerpPosition(const engine::Vector3& from, const engine::Vector3& to,
                                            float t) {
    t = engine::Math::Clamp01(t);
    float fromLength = glm::length(from);
    float toLength = glm::length(to);
    // A vector of almost no length has no usable direction and would be divided by nearly zero, so
    // such positions are blended in a straight line.
    if (fromLength < 1e-6f || toLength < 1e-6f) return from + (to - from) * t;
    engine::Vector3 a = from / fromLength;
    engine::Vector3 b = to / toLength;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    float cosAngle = engine::Math::Clamp(glm::dot(a, b), -1.f, 1.f);
    float angle = std::acos(cosAngle);
    engine::Vector3 direction;
    // For nearly parallel directions sin(angle) goes to 0 and the division below would fail; a
    // normalized straight blend is as good at such small angles.
    if (angle < 1e-5f) {
        direction = glm::normalize(a + (b - a) * t);
    } else {
        float s = std::sin(angle);
        direction = a * (std::sin((1.f - t) * angle) / s) + b * (std::sin(t * angle) / s);
    }
    // From (2, 0, 0) to (0, 4, 0) with t = 0.5 the direction is halfway, at 45 degrees, and the
    // length 3, giving about (2.12, 2.12, 0).
    return direction * (fromLength + (toLength - fromLength) * t);
}

void CameraFollow::PlaceAtSpectatingAnchor(const engine::Transform& followed) {
    if (engine::Transform* anchor = followed.GetChild(Bird2::kSpectatingAnchorChild))
        myTransform->SetPositionAndRotation(anchor->position(), anchor->rotation());
}

void CameraFollow::LateUpdate() {
    if (!myTransform) return;
    engine::Transform* followed = target.Get();
    GameManagerGameplay2* jumping = GameManagerGameplay2::Instance.Get();
    if (onceTime1 && followed) {
        bool capture = true;
        if (jumping && jumping->IsOnline()) {
            // Watching another "JUMPING 1" bird: look from the anchor it carries for that.
            if (typeCamera == TypeCamera::Type2) {
                myTransform->SetParent(nullptr);
                PlaceAtSpectatingAnchor(*followed);
            } else {
                capture = false;
            }
        }
        if (capture) cameraOffset = myTransform->position() - followed->position();
        onceTime1 = false;
    }
    if (!followed) return;
    switch (typeCamera) {
        case TypeCamera::Type1:
            handleVector = {followed->position().x, 1.f, -8.3f};
            myTransform->SetPosition(handleVector);
            break;
        case TypeCamera::Type2:
            handleVector = followed->position() + cameraOffset;
            myTransform->SetPosition(
                SlerpPosition(myTransform->position(), handleVector, smoothFactor));
            // Once the own bird has ended and the target is another one, this replaces the
            // smoothed step just made: the camera sits on that bird's anchor every frame, and the
            // offset is recorded anew to match.
            if (jumping) {
                Bird2* own = jumping->mainPlayer.Get();
                if (own && own->statusPlayer == Bird::StatusPlayer::End &&
                    followed != &own->transform()) {
                    PlaceAtSpectatingAnchor(*followed);
                    cameraOffset = myTransform->position() - followed->position();
                }
            }
            break;
        case TypeCamera::Type3:
            handleVector = followed->position() + cameraOffset;
            // The zero vector means that no goal has been recorded yet. The first goal's x is then
            // reused, so the camera follows the target in y and z only.
            if (firstVectorType3 == engine::Vector3(0.f)) firstVectorType3 = handleVector;
            handleVector.x = firstVectorType3.x;
            myTransform->SetPosition(
                SlerpPosition(myTransform->position(), handleVector, smoothFactor));
            break;
        case TypeCamera::Type4: {
            float x = engine::Math::Clamp(followed->position().x, minX, maxX);
            handleVector = {x, -0.72f, 10.55f};
            myTransform->SetPosition(handleVector);
            break;
        }
    }
}

}  // namespace game
