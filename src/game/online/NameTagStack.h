// Online birds share their start spot and later fly past one another, and their name tags,
// each drawn above its own bird, would lie one over another in one unreadable blot. Each frame,
// once the camera has moved, the tags are sorted out on the screen: the local bird's tag stays
// on its bird, and every other tag, in slot order, is lifted in steps of one tag height to the
// lowest step where it covers no tag placed before it. Birds apart again get their tags back
// down on them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {
class Transform;
}

namespace game {

class Bird;

class NameTagStack : public engine::Behaviour {
  public:
    // Room enough between two tags that their letters never touch (screen pixels).
    static constexpr float kGap = 2.f;

    void LateUpdate() override;

  private:
    struct Tag {
        engine::Ref<engine::Transform> tag;
        engine::Vector3 home;  // where the bird carries it, in the bird's space
    };
    Tag* TagOf(Bird& bird);
    // The tag's screen rectangle with its centre at `at`; false when the camera cannot see it.
    bool ScreenRect(const engine::Transform& tag, const engine::Vector3& at,
                    engine::Rect& rect) const;

    std::vector<Tag> tags_;
};

}  // namespace game
