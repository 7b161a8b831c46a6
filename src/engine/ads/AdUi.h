// The few UI builders the house ads are drawn with: a surviving screen-space canvas on top of the
// game, and rectangles, texts and buttons inside it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class World;
class GameObject;
class Text;
class Button;
}  // namespace engine

namespace engine::ads::ui {

struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0.f, 0.f};  // reference pixels
    Vector2 size{100.f, 100.f};  // reference pixels beyond the anchors' stretch
};

// Ads are not part of any scene: the canvas survives scene loads, so an ad shown just before the
// game changes scene stays up until the player closes it.
GameObject* MakeCanvas(World& world, const std::string& name, int sortingOrder);
GameObject* MakeRect(World& world, GameObject& parent, const std::string& name, const Place& place);
Text* MakeText(World& world, GameObject& parent, const std::string& name, const std::string& text,
               const Place& place, int fontSize);
Button* MakeButton(World& world, GameObject& parent, const std::string& name,
                   const std::string& label, const Place& place, Vector4 color,
                   std::function<void()> onClick);

}  // namespace engine::ads::ui
