// Lays the "DASHING" course: an initial stretch of pieces ahead of the bird when the scene starts,
// a new batch whenever the bird comes within distanceToSpawn of the end (once per arming), and in
// Level mode the goal at roadDistance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "net/RoomListener.h"

namespace engine {
struct Template;
}

namespace game {

class DynamicMapGameplay1 : public engine::Behaviour, public net::RoomListener {
  public:
    static constexpr int kInitialPieces = 5;
    static constexpr int kBatchPieces = 5;
    static constexpr int kOnlinePieces = 30;
    static constexpr float kMinGap = 5.f;
    static constexpr float kMaxGap = 6.25f;

    std::vector<const engine::Template*> listObject;  // scene
    const engine::Template* goal = nullptr;           // scene
    engine::Vector3 firstPosition{0.f};               // scene
    engine::Vector3 lastPosition{0.f};
    float distanceToSpawn = 0.f;  // scene
    bool onceTime = false;

    void Start() override;
    void Update() override;
    // Online the room's creator lays the whole course once, with the goal, as room objects.
    void OnJoinedRoom() override;
    // A creator that went (or was sent away) before it laid the course leaves it to the next
    // master client, at once, whether the race has started or not. Only the master client makes
    // room objects, and a course the old one laid has arrived before the switch, so no room gets
    // two.
    void OnMasterClientSwitched(const net::Player& newMasterClient) override;

  private:
    void LayOnlineCourse();
    std::vector<const engine::Template*> CourseTemplates() const;
    void PlacePiece(bool first, bool room = false);
};

}  // namespace game
