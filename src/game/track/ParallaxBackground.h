// The endless background: a ring of elements laid end to end along the course. When a bird
// passes a marker, the element furthest behind moves to the front end of the one furthest ahead.
// Requests are collected and served at the next physics step, at most one recycle per step.
// Online the ring keeps to what the local camera shows: only the bird it follows passes markers
// that count, and a ring left behind by a camera handed to a bird far ahead catches up.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace game {

class ElementParallax : public engine::Behaviour {
  public:
    int id = 0;  // scene: the index of this element in its background's listElement
    // Child 3 of the element marks its front end, where the next element begins.
    static constexpr int kFrontEndChild = 3;
};

class ParallaxBackground : public engine::Behaviour {
  public:
    std::vector<ElementParallax*> listElement;  // scene, back to front
    bool onceTimeUpdate = true;
    std::vector<int> thuTuElement;  // current order, back to front, as ids

    void Start() override;
    void FixedUpdate() override;

  private:
    ElementParallax* ElementOf(int id) const;
    // Online: the bird the camera follows has got past the middle of the front element.
    bool FollowedBeyondRing() const;
};

}  // namespace game
