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

  private:
    void PlacePiece(bool first, bool room = false);
};

}  // namespace game
