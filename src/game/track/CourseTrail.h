// What a course generator has left behind the bird. The generator hands over every piece it
// places, in order along the course, and the trail destroys those that lie more than a set
// distance behind the furthest point the bird has reached. The line only ever moves forward, so a
// bird that turns back or falls finds the course as it was until it has gone that far back, and
// one race always loses the same pieces whatever the frame rate. Offline only: an online course
// has a fixed length, and every peer must keep the same pieces.
#pragma once

#include <deque>
#include <limits>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class CourseTrail {
  public:
    // The course runs along x (0) or y (1).
    explicit CourseTrail(int axis) : axis_(axis) {}

    // Pieces come in the order they are placed, each further along the course than the last.
    void Add(engine::GameObject* piece);
    // The bird has got to `reached` along the course: pieces more than `keep` behind the furthest
    // point so far are destroyed. Returns the line behind which the course is gone.
    float Follow(engine::World& world, float reached, float keep);

    float line() const { return line_; }
    size_t size() const { return pieces_.size(); }

  private:
    int axis_;
    float line_ = -std::numeric_limits<float>::infinity();
    std::deque<engine::Ref<engine::GameObject>> pieces_;
};

}  // namespace game
