#include "game/online/NetworkSmoothing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/birds/Bird.h"
#include "game/online/RefusedClaims.h"
#include "game/race/RaceManager.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace game {

namespace {

// The sender's rates follow the physics step: one send per step, one serialization per two.
constexpr int kFirstSendRate = 100;
constexpr int kFirstSerializationRate = 50;
// Below this squared distance a target position counts as the one before.
constexpr float kSamePositionSqr = 9.99999944E-11f;
// Above this dot product a target rotation counts as the one before.
constexpr float kSameRotationDot = 0.999999f;
constexpr float kDegreesPerRadian = 57.29578f;

bool IsFinite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Moves at most maxStep along the straight line and lands exactly on r when it is within reach.
// The zero test keeps the division below from dividing by zero.
engine::Vector3 MoveTowards(const engine::Vector3& p, const engine::Vector3& r, float maxStep) {
    engine::Vector3 d = r - p;
    float sqr = glm::dot(d, d);
    if (sqr == 0.f || (maxStep >= 0.f && sqr <= maxStep * maxStep)) return r;
    return p + d / std::sqrt(sqr) * maxStep;
}

engine::Quaternion RotateTowards(const engine::Quaternion& q, const engine::Quaternion& r,
                                 float maxDegrees) {
    // q and -q are the same rotation, so the absolute value picks the shorter way round. The cap
    // at 1 keeps rounding errors out of acos, which would return NaN above 1.
    float c = std::min(std::abs(glm::dot(q, r)), 1.f);
    if (c > kSameRotationDot) return r;
    float angle = 2.f * std::acos(c) * kDegreesPerRadian;
    if (angle == 0.f) return r;
    // The share of the turn that maxDegrees allows: with 90 degrees left and a limit of 1, the
    // step covers 1/90 of the way.
    return engine::Math::Slerp(q, r, std::min(1.f, maxDegrees / angle));
}

}  // namespace

void NetworkSmoothing::Awake() {
    myTransform = &transform();
    netView_ = GetComponent<net::NetworkView>();
    if (!netView_ || !netView_->IsObserved(*this))
        engine::EngineLog().warn(
            "'{}': NetworkSmoothing is not observed by the object's network view, so its stream "
            "is never written or read",
            gameObject().name());
}

void NetworkSmoothing::Start() {
    net::RoomClient& client = net::RoomClient::Of(world());
    client.SetSendRate(kFirstSendRate);
    client.SetSerializationRate(kFirstSerializationRate);
    khoangCachTeleport = kTeleportDistance;
    bird_ = GetComponent<Bird>();
    realPos = SyncedPosition();
    realRot = myTransform->rotation();
    if (isSynceScale) realScale = myTransform->localScale();
    // Offline there is no one to follow: no more physics steps for this scene.
    if (!client.InRoom()) SetEnabled(false);
}

engine::Vector3 NetworkSmoothing::SyncedPosition() const {
    return isLocalPosition ? myTransform->localPosition() : myTransform->position();
}

float NetworkSmoothing::RateFrom(float interval, float step, int sendRate) {
    // No interval has been measured yet, so the copy goes straight to its target in Lerp mode.
    if (interval == 0.f) return 1.f;
    // With an interval of 0.1 s, a step of 0.02 s and a send rate of 50, n is 5 + 2.5 = 7.5 and
    // the rate about 0.13. The result stays above 0 and at most 1.
    float n = interval / step + (static_cast<float>(sendRate) / 1000.f) / step;
    if (n <= 0.f) return 1.f;
    return std::min(1.f / n, 1.f);
}

void NetworkSmoothing::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime();
    net::RoomClient& client = net::RoomClient::Of(world());
    // A step of 0.02 s gives 50 sends and, halved below, 25 serializations a second. This is done
    // before the ownership test because the controlling peer is the one that sends.
    int sendRate = static_cast<int>(1000.f / (step * 1000.f));
    client.SetSendRate(sendRate);
    client.SetSerializationRate(sendRate / 2);
    if (netView_ && netView_->isMine()) return;

    engine::Vector3 before = myTransform->position();
    // The flag was raised at the end of an earlier step, so the jump goes to the newest target,
    // which may be later than the one that raised it.
    if (isTeleport) {
        if (!isLocalPosition) myTransform->SetPosition(realPos);
        isTeleport = false;
    }
    if (isSyncPosition) {
        speedLerpPosition = RateFrom(timeLerpPos2, step, sendRate);
        engine::Vector3 p = SyncedPosition();
        // The same rate means two things: in Lerp mode the fraction of the remaining gap to cover,
        // in MoveTowards mode the longest distance for this step.
        p = typeSyncPosition == TypeSyncPosition::Lerp
                ? p + (realPos - p) * engine::Math::Clamp01(speedLerpPosition)
                : MoveTowards(p, realPos, speedLerpPosition);
        if (isLocalPosition)
            myTransform->SetLocalPosition(p);
        else
            myTransform->SetPosition(p);
    }
    if (isSyncRotation) {
        speedLerpRotation = RateFrom(timeLerpRot2, step, sendRate);
        engine::Quaternion q = myTransform->rotation();
        myTransform->SetRotation(typeSyncRotation == TypeSyncRotation::Lerp
                                     ? engine::Math::Lerp(q, realRot, speedLerpRotation)
                                     : RotateTowards(q, realRot, speedLerpRotation));
    }
    if (isSynceScale) {
        // Scale is not eased; the copy takes the received value in full.
        speedLerpScale = 1.f;
        myTransform->SetLocalScale(realScale);
    }
    largestStep = std::max(largestStep, engine::Math::Distance(before, myTransform->position()));
    if (isSyncPosition) {
        // Compares the target with the last one seen, not with the copy's position, so this
        // measures the pace of updates and not how far the copy lags.
        if (glm::dot(lastPos - realPos, lastPos - realPos) < kSamePositionSqr) {
            timeLerpPos += step;
        } else {
            // Tested after this step's movement, so only the gap that is still left counts. Local
            // positions never jump, since their target is not in world space and the distance
            // would be meaningless.
            if (!isLocalPosition &&
                engine::Math::Distance(realPos, myTransform->position()) > khoangCachTeleport)
                isTeleport = true;
            // Four steps of 0.02 s without a change make an interval of 0.08 s. Targets that
            // change on two steps running leave the timer at 0, and then the former interval is
            // kept.
            if (timeLerpPos != 0.f) timeLerpPos2 = timeLerpPos;
            timeLerpPos = 0.f;
            lastPos = realPos;
        }
    }
    if (isSyncRotation) {
        // Rotation keeps its own timer, because an object can turn without moving and move without
        // turning.
        if (glm::dot(lastRot, realRot) > kSameRotationDot) {
            timeLerpRot += step;
        } else {
            if (timeLerpRot != 0.f) timeLerpRot2 = timeLerpRot;
            timeLerpRot = 0.f;
            lastRot = realRot;
        }
    }
}

void NetworkSmoothing::OnSerializeView(net::ViewStream& stream, bool isWriting) {
    if (!netView_) return;
    bool mine = netView_->isMine();
    if (netView_->IsRoomView()) {
        // Room and scene objects speak through the master client.
        bool master = net::RoomClient::Of(world()).IsMasterClient();
        // Both conditions must hold, so a peer whose master role and ownership disagree neither
        // writes nor reads.
        if (master && mine && isWriting) Write(stream);
        if (!master && !mine && !isWriting) Read(stream);
        return;
    }
    if (mine && isWriting) Write(stream);
    if (!mine && !isWriting) Read(stream);
}

bool NetworkSmoothing::Possible(const engine::Vector3& position) {
    const RaceManager* race = RaceManager::Instance.Get();
    bool racing = bird_ && bird_->IsAlive() && !isLocalPosition && race &&
                  race->statusGame == RaceManager::StatusGame::Playing;
    if (!racing) {
        travel_.Stop();
        return true;
    }
    // The clock that counts every frame the race runs here, whatever the time scale.
    float now = engine::Time::unscaledTime();
    if (!travel_.running()) travel_.Start(now, race->setup.topSpeed);
    float length = BirdLimits::TravelOf(realPos, position);
    if (travel_.Take(length, now)) return true;
    RefusedClaims::Note(
        world(), netView_ ? netView_->ownerActor() : 0, "Stream",
        fmt::format("'{}' moved {:.1f} m at once, more than its bird flies in the "
                    "time since it last moved ({:.1f} m at {:.1f} m/s)",
                    gameObject().name(), length, travel_.credit(), race->setup.topSpeed));
    return false;
}

void NetworkSmoothing::Write(net::ViewStream& stream) const {
    // The order and the flags must match Read exactly, because the values carry no names to tell
    // them apart.
    if (isSyncPosition) stream.SendNext(SyncedPosition());
    if (isSyncRotation) stream.SendNext(myTransform->rotation());
    if (isSynceScale) stream.SendNext(myTransform->localScale());
}

void NetworkSmoothing::Read(net::ViewStream& stream) {
    auto dropped = [&](const char* what) {
        engine::EngineLog().warn("'{}': a {} that is not a finite number was dropped",
                                 gameObject().name(), what);
    };
    engine::Vector3 position{0.f};
    if (isSyncPosition && stream.ReceiveNext(position)) {
        if (!IsFinite(position))
            dropped("position");
        else if (Possible(position))
            realPos = position;
    }
    engine::Quaternion rotation = engine::Math::Identity();
    if (isSyncRotation && stream.ReceiveNext(rotation)) {
        // A zero quaternion is no rotation at all; it would turn the copy into nothing.
        if (IsFinite(rotation) && glm::dot(rotation, rotation) > 0.f)
            realRot = glm::normalize(rotation);
        else
            dropped("rotation");
    }
    engine::Vector3 scale{0.f};
    if (isSynceScale && stream.ReceiveNext(scale)) {
        if (IsFinite(scale))
            realScale = scale;
        else
            dropped("scale");
    }
}

}  // namespace game
