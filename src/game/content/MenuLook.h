// The menu's colours and the builders its screens share: rounded cards and buttons, the dimmed
// full-screen panels, and sliders. Layout values stay with the code that places each widget.
#pragma once

#include <functional>
#include <string>

#include "game/content/SceneKit.h"

namespace engine {
class Slider;
}

namespace game::content::menu {

inline const Vector4 kCardColor{0.09f, 0.14f, 0.27f, 0.94f};
inline const Vector4 kShade{0.02f, 0.04f, 0.1f, 0.72f};
inline const Vector4 kGreen{0.22f, 0.68f, 0.32f, 1.f};
inline const Vector4 kBlue{0.22f, 0.48f, 0.88f, 1.f};
inline const Vector4 kOrange{0.96f, 0.56f, 0.16f, 1.f};
inline const Vector4 kGrey{0.45f, 0.48f, 0.55f, 1.f};
inline const Vector4 kGold{1.f, 0.85f, 0.25f, 1.f};
inline const Vector4 kInk{0.1f, 0.12f, 0.2f, 1.f};

// A card with rounded corners.
engine::Image* MakeCard(engine::World& world, engine::GameObject* parent, const std::string& name,
                        const UiPlace& place, Vector4 color = kCardColor);
// A rounded button with a centred label as its child 0.
engine::Button* MakeRoundButton(engine::World& world, engine::GameObject* parent,
                                const std::string& name, const std::string& label,
                                const UiPlace& place, Vector4 color, std::function<void()> onClick,
                                int fontSize = 44);
// A hidden full-screen panel: a shade that keeps presses from the screen below, and a card in
// its middle (returned through `card`).
engine::GameObject* MakePanel(engine::World& world, engine::GameObject* parent,
                              const std::string& name, Vector2 cardSize, engine::GameObject*& card);
// A horizontal slider from `min` to `max` showing `value` (set without notifying anyone), with a
// fill and a handle.
engine::Slider* MakeSlider(engine::World& world, engine::GameObject* parent,
                           const std::string& name, const UiPlace& place, float min, float max,
                           float value);

}  // namespace game::content::menu
