// Lays the vertical course of "JUMPING 2" and "FLYING 2": three columns climbing along +y (right
// walls, left walls and middle pieces), 10 pieces each when the scene starts and 10 more in a
// column whenever the bird comes within distanceToSpawn of that column's top (once per arming).
// Each column uses its templates in list order, and every batch starts again at the first, so
// the pieces repeat batch by batch. In Level mode the goal spans the shaft at roadDistance.
// Offline the pieces that fall more than distanceToRemove below the highest point the bird has
// reached are removed, and the bottom of the shaft (its floor and the foot of its walls) rises to
// where they went, so a bird that drops that far lands on a floor between closed walls.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/track/CourseTrail.h"
#include "net/RoomListener.h"

namespace engine {
class Transform;
struct Template;
}  // namespace engine

namespace game {

class DynamicMapGameplay3 : public engine::Behaviour, public net::RoomListener {
  public:
    static constexpr int kBatchPieces = 10;
    static constexpr float kWallMinGap = 2.3f;
    static constexpr float kWallMaxGap = 6.f;
    static constexpr float kMiddleMinGap = 4.25f;
    static constexpr float kMiddleMaxGap = 5.5f;
    static constexpr float kGoalX = -0.1f;
    static constexpr float kGoalZ = -1.6f;

    std::vector<const engine::Template*> listObjectWallRight1;  // scene
    std::vector<const engine::Template*> listObjectWallLeft1;   // scene
    std::vector<const engine::Template*> listObjectMiddle;      // scene
    const engine::Template* goal = nullptr;                     // scene
    engine::Vector3 firstPositionRight1{0.f};                   // scene
    engine::Vector3 firstPositionLeft1{0.f};                    // scene
    engine::Vector3 firstPositionMiddle{0.f};                   // scene
    engine::Vector3 lastPosition{0.f};
    engine::Vector3 lastPosition1{0.f};
    engine::Vector3 lastPosition2{0.f};
    engine::Vector3 lastPosition3{0.f};
    float distanceToSpawn = 0.f;  // scene
    // Scene: how far below the bird's best height the course is kept; 0 keeps all of it.
    float distanceToRemove = 0.f;
    engine::Ref<engine::Transform> bottom;  // scene: the floor that rises with what goes
    bool onceTime1 = false;
    bool onceTime2 = false;
    bool onceTime3 = false;

    void Start() override;
    void Update() override;
    // Online the room's creator lays the whole course once, with the goal, as room objects.
    void OnJoinedRoom() override;
    // What the creator never laid, the next master client lays (DynamicMapGameplay1 says why
    // no room gets two).
    void OnMasterClientSwitched(const net::Player& newMasterClient) override;

  private:
    void LayOnlineCourse();
    struct Column {
        const std::vector<const engine::Template*>& templates;
        engine::Vector3& last;
        bool& armed;
        float minGap, maxGap;
        bool ownRotation;    // the middle pieces keep their template's rotation
        CourseTrail* trail;  // offline, where the placed pieces are kept
    };
    Column Right();
    Column Left();
    Column Middle();
    // Places `count` pieces (a batch offline) from the column's first template on; the first piece
    // goes to `first` when given. With `room` they are room objects.
    void PlaceBatch(const Column& column, const engine::Vector3* first, int count = kBatchPieces,
                    bool room = false);
    void CheckColumns(float birdDistance);
    void RemoveBelow(float birdHeight);

    CourseTrail trailRight{1}, trailLeft{1}, trailMiddle{1};
};

}  // namespace game
