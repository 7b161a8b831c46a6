// Makes a networked object, a bird above all, move smoothly on the peers that do not control it.
// The controlling peer writes the object's position, rotation and (optionally) scale into the
// view's stream; every other peer stores what arrives as targets and, on each physics step,
// moves its copy towards them at a rate taken from how often new targets have been arriving:
// an interval of n physics steps (plus the send period) gives a rate of 1 / n, so a copy covers
// the gap in about the time the next update takes to come. A copy that has fallen more than
// `khoangCachTeleport` behind a new target jumps onto it instead.
//
// The stream holds, in this order and each only when its flag is set: the position (local when
// `isLocalPosition`), the world rotation, the local scale. The flags are part of the object's
// template, so every peer agrees on them. Values that are not finite are dropped on arrival.
//
// A bird's stream may carry it no faster than its game type's bird can fly (RaceSetup's
// `topSpeed`) while the race is Playing and the bird is in it: a target beyond that is refused,
// once said in the log, and the copy stays where it was last allowed to be, so its distance, which
// this peer measures from it, is bounded too. The slot move before the start and the spawn are
// not races, and a bird that is out may fall as it likes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/birds/BirdLimits.h"
#include "net/ViewStream.h"

namespace engine {
class Transform;
}
namespace net {
class NetworkView;
}

namespace game {

class Bird;

class NetworkSmoothing : public engine::Behaviour, public net::StreamObserver {
  public:
    enum class TypeSyncPosition { Lerp = 0, MoveTowards = 1 };
    enum class TypeSyncRotation { Lerp = 0, RotateTowards = 1 };

    // A copy farther than this from a new target jumps onto it.
    static constexpr float kTeleportDistance = 2.f;

    engine::Vector3 realPos{0.f};
    engine::Quaternion realRot = engine::Math::Identity();
    engine::Quaternion lastRot = engine::Math::Identity();
    engine::Vector3 realScale{0.f};
    engine::Vector3 lastPos{0.f};
    TypeSyncPosition typeSyncPosition = TypeSyncPosition::Lerp;
    TypeSyncRotation typeSyncRotation = TypeSyncRotation::Lerp;
    bool isSyncPosition = true;
    bool isSyncRotation = true;
    bool isSynceScale = false;
    bool isLocalPosition = false;
    float speedLerpPosition = 0.f;
    float speedLerpRotation = 0.f;
    float speedLerpScale = 0.f;
    float timeLerpPos = 0.f;
    float timeLerpPos2 = 0.f;
    float timeLerpRot = 0.f;
    float timeLerpRot2 = 0.f;
    bool isTeleport = false;
    float khoangCachTeleport = 1.f;
    engine::Transform* myTransform = nullptr;
    // The furthest this copy has moved in one physics step: a copy that keeps up with its owner
    // moves as the bird flies; a snap after lost or late updates shows as a long step.
    float largestStep = 0.f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnSerializeView(net::ViewStream& stream, bool isWriting) override;

  private:
    // The rate of one physics step from the last measured interval between new targets.
    static float RateFrom(float interval, float step, int sendRate);
    engine::Vector3 SyncedPosition() const;
    void Write(net::ViewStream& stream) const;
    void Read(net::ViewStream& stream);
    // Whether the stream may move the copy to `position` now (see the note at the top).
    bool Possible(const engine::Vector3& position);

    net::NetworkView* netView_ = nullptr;
    const Bird* bird_ = nullptr;
    TravelBudget travel_;
};

}  // namespace game
