// The screen as a player reads it, from the engine's own layout: every text the UI draws, a
// button or a framed panel counted as one box with what it holds, and where the local bird
// appears through the race camera. The layout tests check these boxes for overlaps.
#pragma once

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"
#include "game/birds/Bird.h"

namespace layout_test {

struct Box {
    std::string name;
    engine::Rect rect;  // screen pixels, origin bottom-left
};

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

inline std::string Describe(const Box& box) {
    std::ostringstream out;
    out << box.name << " [" << box.rect.x << ", " << box.rect.y << " .. " << box.rect.xMax() << ", "
        << box.rect.yMax() << "]";
    return out.str();
}

// Panels framed by a backdrop of their own read as one box with their texts.
inline bool IsFramed(const std::string& name) {
    static const std::set<std::string> framed = {"timeSearchingForPlayer", "spectatingPanel",
                                                 "onlineProgressPanel", "progressBarBack"};
    return framed.count(name) > 0;
}

// The readable boxes of every screen-space canvas, as drawn this frame.
inline std::vector<Box> ReadableBoxes(engine::World& world) {
    std::vector<Box> boxes;
    std::set<const engine::GameObject*> seen;
    auto add = [&](const engine::GameObject& object, const engine::Rect& rect) {
        if (seen.insert(&object).second) boxes.push_back({object.name(), rect});
    };
    std::vector<engine::UiNode> nodes;
    engine::ForEachUiNode(world, [&](const engine::UiNode& node) {
        if (node.canvas->renderMode() == engine::Canvas::RenderMode::ScreenSpace)
            nodes.push_back(node);
    });
    auto rectOf = [&](const engine::GameObject& object) {
        for (const engine::UiNode& node : nodes)
            if (&node.rect->gameObject() == &object) return node.screenRect;
        return engine::Rect{};
    };
    for (const engine::UiNode& node : nodes) {
        const engine::GameObject& object = node.rect->gameObject();
        // A nearly opaque panel over the whole screen hides whatever was drawn before it.
        if (const auto* image = object.GetComponent<engine::Image>();
            image && image->enabled() && image->color().w >= 0.8f &&
            node.screenRect.width >= world.input().screenWidth() &&
            node.screenRect.height >= world.input().screenHeight()) {
            boxes.clear();
            seen.clear();
        }
        if (IsFramed(object.name())) add(object, node.screenRect);
        const auto* text = object.GetComponent<engine::Text>();
        if (!text || !text->enabled() || text->text().empty()) continue;
        // A button or a framed panel holding the text reads as one.
        const engine::GameObject* holder = nullptr;
        for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
            const engine::GameObject& up = t->gameObject();
            if (up.GetComponent<engine::Button>() || IsFramed(up.name())) holder = &up;
        }
        if (holder)
            add(*holder, rectOf(*holder));
        else
            add(object, node.screenRect);
    }
    return boxes;
}

// Every pair of boxes that overlap, described.
inline std::vector<std::string> Overlaps(const std::vector<Box>& boxes) {
    std::vector<std::string> found;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(boxes[i].rect, boxes[j].rect))
                found.push_back(Describe(boxes[i]) + " over " + Describe(boxes[j]));
    return found;
}

// Where a point of the world lands on the screen through the main camera; false behind it.
inline bool Project(engine::World& world, const engine::Vector3& point, engine::Vector2& screen) {
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return false;
    const engine::InputState& input = world.input();
    float width = static_cast<float>(input.screenWidth());
    float height = static_cast<float>(input.screenHeight());
    glm::vec4 clip = camera->ProjectionMatrix(width / height) * camera->ViewMatrix() *
                     glm::vec4(point.x, point.y, point.z, 1.f);
    if (clip.w <= 0.f) return false;
    screen = {(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
    return true;
}

// The screen box of a bird: its body, drawn a little larger than its collider, around where the
// camera shows it.
inline bool BirdBox(engine::World& world, const game::Bird& bird, engine::Rect& box) {
    float radius = 0.3f;
    if (const auto* sphere = bird.GetComponent<engine::SphereCollider>()) {
        engine::Vector3 scale = bird.transform().lossyScale();
        radius = 1.5f * sphere->radius * std::max({scale.x, scale.y, scale.z});
    }
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return false;
    engine::Vector3 centre = bird.transform().position();
    engine::Vector3 right = camera->transform().rotation() * engine::Vector3(1, 0, 0);
    engine::Vector3 up = camera->transform().rotation() * engine::Vector3(0, 1, 0);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            engine::Vector2 at;
            if (!Project(world, centre + (sx * right + sy * up) * radius, at)) return false;
            x0 = std::min(x0, at.x);
            y0 = std::min(y0, at.y);
            x1 = std::max(x1, at.x);
            y1 = std::max(y1, at.y);
        }
    box = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The screen box of a bird's name tag, a canvas drawn facing the camera at its position.
inline bool TagBox(engine::World& world, const game::Bird& bird, engine::Rect& box) {
    const engine::Text* text = bird.NameText();
    const engine::Transform* tag = text ? text->transform().parent() : nullptr;
    engine::Camera* camera = engine::Camera::main(world);
    if (!tag || !camera) return false;
    const auto* rect = tag->GetComponent<engine::RectTransform>();
    engine::Vector2 size = rect ? rect->sizeDelta() : engine::Vector2(0.f);
    engine::Vector3 scale = tag->lossyScale();
    engine::Vector3 right = camera->transform().rotation() * engine::Vector3(1, 0, 0);
    engine::Vector3 up = camera->transform().rotation() * engine::Vector3(0, 1, 0);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            engine::Vector2 at;
            engine::Vector3 corner =
                tag->position() + right * (sx * size.x * scale.x) + up * (sy * size.y * scale.y);
            if (!Project(world, corner, at)) return false;
            x0 = std::min(x0, at.x);
            y0 = std::min(y0, at.y);
            x1 = std::max(x1, at.x);
            y1 = std::max(y1, at.y);
        }
    box = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

inline bool OnScreen(engine::World& world, const engine::Rect& box) {
    const engine::InputState& input = world.input();
    return box.x >= 0.f && box.y >= 0.f && box.xMax() <= input.screenWidth() &&
           box.yMax() <= input.screenHeight();
}

}  // namespace layout_test
