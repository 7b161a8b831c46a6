// Lays the "JUMPING 1" course along +x: a stretch of 15 platforms when the scene starts (the
// first is always the seventh template, an easy start), a new batch of 15 whenever the bird comes
// within distanceToSpawn of the end (once per arming), and in Level mode the goal at roadDistance.
// Offline the platforms more than distanceToRemove behind the furthest the bird has got go.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/track/CourseTrail.h"
#include "net/RoomListener.h"

namespace engine {
struct Template;
}

namespace game {

class DynamicMapGameplay2 : public engine::Behaviour, public net::RoomListener {
  public:
    static constexpr int kInitialPieces = 15;
    static constexpr int kBatchPieces = 15;
    static constexpr int kOnlinePieces = 20;
    static constexpr int kFirstTemplate = 6;
    static constexpr float kMinGap = 5.f;
    static constexpr float kMaxGap = 6.f;
    static constexpr float kGoalY = -4.f;

    std::vector<const engine::Template*> listObject;  // scene: at least seven templates
    const engine::Template* goal = nullptr;           // scene
    engine::Vector3 firstPosition{0.f};               // scene
    engine::Vector3 lastPosition{0.f};
    float distanceToSpawn = 0.f;   // scene
    float distanceToRemove = 0.f;  // scene: how far behind the bird the course is kept; 0 keeps all
    bool onceTime = false;

    void Start() override;
    void Update() override;
    // Online the room's creator lays the whole course once, with the goal, as room objects.
    void OnJoinedRoom() override;
    // What the creator never laid, the next master client lays (DynamicMapGameplay1 says why
    // no room gets two).
    void OnMasterClientSwitched(const net::Player& newMasterClient) override;

  private:
    void LayOnlineCourse();
    std::vector<const engine::Template*> CourseTemplates() const;
    void PlacePiece(bool first, bool room = false);

    CourseTrail trail{0};
};

}  // namespace game
