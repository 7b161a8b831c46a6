// Small builders the scene code uses to lay out objects: UI rectangles, texts, images and buttons
// on a canvas, and mesh objects with shared materials. They only create and place; every tuning
// value stays in the scene code that calls them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class World;
class GameObject;
class Transform;
class Text;
class Image;
class Button;
class Material;
struct Mesh;
}  // namespace engine

namespace game::content {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Where a UI rectangle sits in its parent: anchors (fractions of the parent), pivot, anchored
// position and size in reference pixels (1920 x 1080).
struct UiPlace {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0.f, 0.f};
    Vector2 size{100.f, 100.f};

    static UiPlace At(Vector2 anchor, Vector2 position, Vector2 size) {
        return {anchor, anchor, {0.5f, 0.5f}, position, size};
    }
    static UiPlace Centre(Vector2 position, Vector2 size) {
        return At({0.5f, 0.5f}, position, size);
    }
    static UiPlace FullScreen() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
};

engine::GameObject* MakeCanvas(engine::World& world, const std::string& name, int sortingOrder);
engine::GameObject* MakeUi(engine::World& world, engine::GameObject* parent,
                           const std::string& name, const UiPlace& place);
engine::Text* MakeText(engine::World& world, engine::GameObject* parent, const std::string& name,
                       const std::string& text, const UiPlace& place, int fontSize,
                       Vector4 color = {1, 1, 1, 1});
engine::Image* MakeImage(engine::World& world, engine::GameObject* parent, const std::string& name,
                         const UiPlace& place, Vector4 color);
// A coloured button with a centred label; `onClick` is wired as scene wiring.
engine::Button* MakeButton(engine::World& world, engine::GameObject* parent,
                           const std::string& name, const std::string& label, const UiPlace& place,
                           Vector4 color, std::function<void()> onClick, int fontSize = 44);

// Shared primitive meshes, built once.
std::shared_ptr<const engine::Mesh> BoxMesh();
std::shared_ptr<const engine::Mesh> SphereMesh();
std::shared_ptr<const engine::Mesh> CylinderMesh();
std::shared_ptr<const engine::Mesh> ConeMesh();

std::shared_ptr<engine::Material> MakeMaterial(const std::string& name, Vector4 color);
// A child object drawing `mesh` with `material`, placed in its parent's space.
engine::GameObject* MakeMeshObject(engine::World& world, engine::Transform* parent,
                                   const std::string& name,
                                   std::shared_ptr<const engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   Vector3 localPosition, Vector3 localScale,
                                   Vector3 localEuler = {0, 0, 0});

}  // namespace game::content
