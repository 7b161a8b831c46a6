#include "game/online/NameTagStack.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/birds/Bird.h"
#include "game/online/RoomNetworkManager.h"

namespace game {

namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() + NameTagStack::kGap && b.x < a.xMax() + NameTagStack::kGap &&
           a.y < b.yMax() + NameTagStack::kGap && b.y < a.yMax() + NameTagStack::kGap;
}

engine::Vector2 HalfSize(const engine::Transform& tag) {
    const auto* rect = tag.GetComponent<engine::RectTransform>();
    engine::Vector2 size = rect ? rect->sizeDelta() : engine::Vector2(0.f);
    engine::Vector3 scale = tag.lossyScale();
    return {0.5f * size.x * scale.x, 0.5f * size.y * scale.y};
}

}  // namespace

NameTagStack::Tag* NameTagStack::TagOf(Bird& bird) {
    engine::Text* text = bird.NameText();
    engine::Transform* tag = text ? text->transform().parent() : nullptr;
    if (!tag) return nullptr;
    for (Tag& known : tags_)
        if (known.tag.Get() == tag) return &known;
    tags_.erase(std::remove_if(tags_.begin(), tags_.end(), [](const Tag& t) { return !t.tag; }),
                tags_.end());
    tags_.push_back({tag, tag->localPosition()});
    return &tags_.back();
}

bool NameTagStack::ScreenRect(const engine::Transform& tag, const engine::Vector3& at,
                              engine::Rect& rect) const {
    engine::Camera* camera = engine::Camera::main(world());
    const engine::InputState& input = world().input();
    if (!camera || input.screenWidth() <= 0 || input.screenHeight() <= 0) return false;
    float width = static_cast<float>(input.screenWidth());
    float height = static_cast<float>(input.screenHeight());
    glm::mat4 viewProjection = camera->ProjectionMatrix(width / height) * camera->ViewMatrix();
    // Tags are drawn facing the camera, so their corners lie along its right and up.
    engine::Vector3 right = camera->transform().rotation() * engine::Vector3(1.f, 0.f, 0.f);
    engine::Vector3 up = camera->transform().rotation() * engine::Vector3(0.f, 1.f, 0.f);
    engine::Vector2 half = HalfSize(tag);
    float x0 = width, y0 = height, x1 = 0.f, y1 = 0.f;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            engine::Vector3 corner = at + right * (sx * half.x) + up * (sy * half.y);
            glm::vec4 clip = viewProjection * glm::vec4(corner, 1.f);
            if (clip.w <= 0.f) return false;
            float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
            float y = (clip.y / clip.w * 0.5f + 0.5f) * height;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    rect = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void NameTagStack::LateUpdate() {
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    if (!room) return;
    std::vector<Bird*> order;
    for (Bird* bird : room->Players())
        if (bird && bird->gameObject().activeInHierarchy()) order.push_back(bird);
    // The player's own tag is placed first, so it always stays on the player's bird.
    std::stable_partition(order.begin(), order.end(),
                          [](const Bird* b) { return b->isMainPlayer; });

    std::vector<engine::Rect> placed;
    for (Bird* bird : order) {
        Tag* tag = TagOf(*bird);
        if (!tag) continue;
        engine::Transform& t = *tag->tag.Get();
        t.SetLocalPosition(tag->home);
        engine::Vector3 home = t.position();
        // A little more than a tag's height, so stacked tags keep a gap between them.
        float step = 2.2f * HalfSize(t).y;
        size_t levels = order.size();
        for (size_t level = 0; level < levels; ++level) {
            engine::Vector3 at = home + engine::Vector3(0.f, step * level, 0.f);
            engine::Rect rect;
            if (!ScreenRect(t, at, rect)) break;
            bool free = std::none_of(placed.begin(), placed.end(),
                                     [&](const engine::Rect& r) { return Overlap(r, rect); });
            if (free || level + 1 == levels) {
                t.SetPosition(at);
                placed.push_back(rect);
                break;
            }
        }
    }
}

}  // namespace game
