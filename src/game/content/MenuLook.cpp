/*
 * Builds the widgets the menu screens share by taking plain ones from the scene kit and giving
 * them rounded or round pictures. Cards and buttons draw on one cache of pictures keyed by size,
 * and the panel and slider builders are put together from smaller pieces. Each builder attaches
 * its result to the given parent and returns a pointer, so callers can add children and listeners
 * afterwards.
 */
#include "game/content/MenuLook.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/content/art/UiArt.h"

namespace game::content::menu {

namespace {

// Rounded corners are painted at a third of the widget's size, so every widget shows corners of
// about the same radius however it is stretched. Pictures are shared by size.
std::shared_ptr<const engine::Texture> RoundedPicture(Vector2 size) {
    static std::map<std::pair<int, int>, std::shared_ptr<const engine::Texture>> pictures;
    // A size of 580 by 150 gives a picture of 193 by 50. The clamp keeps very small and very large
    // widgets between 16 and 512 pixels, and an axis without a positive size gets 64.
    int width = size.x > 0.f ? std::clamp(static_cast<int>(size.x / 3.f), 16, 512) : 64;
    int height = size.y > 0.f ? std::clamp(static_cast<int>(size.y / 3.f), 16, 512) : 64;
    // A new key puts an empty pointer in the map; the reference lets the code below fill that same
    // slot, so each picture size is painted once.
    auto& picture = pictures[{width, height}];
    // The corner radius is 14 pixels, or half a side where that is less: a side of 16 gives 8.
    if (!picture)
        picture = art::MakeRoundedRect(width, height, std::min({14, width / 2, height / 2}));
    return picture;
}

std::shared_ptr<const engine::Texture> RoundPicture() {
    static const std::shared_ptr<const engine::Texture> picture = art::MakeCircle(64);
    return picture;
}

}  // namespace

engine::Image* MakeCard(engine::World& world, engine::GameObject* parent, const std::string& name,
                        const UiPlace& place, Vector4 color) {
    engine::Image* card = MakeImage(world, parent, name, place, color);
    card->SetTexture(RoundedPicture(place.size));
    return card;
}

engine::Button* MakeRoundButton(engine::World& world, engine::GameObject* parent,
                                const std::string& name, const std::string& label,
                                const UiPlace& place, Vector4 color, std::function<void()> onClick,
                                int fontSize) {
    engine::Button* button =
        MakeButton(world, parent, name, label, place, color, std::move(onClick), fontSize);
    // Relies on MakeButton having put an Image on the button's own object.
    button->GetComponent<engine::Image>()->SetTexture(RoundedPicture(place.size));
    return button;
}

engine::GameObject* MakePanel(engine::World& world, engine::GameObject* parent,
                              const std::string& name, Vector2 cardSize,
                              engine::GameObject*& card) {
    engine::GameObject* panel =
        &MakeImage(world, parent, name, UiPlace::FullScreen(), kShade)->gameObject();
    // "panelSetting" -> "cardSetting": only the panel itself is listed among the panels.
    std::string cardName = name.rfind("panel", 0) == 0 ? "card" + name.substr(5) : name + "Card";
    card = &MakeCard(world, panel, cardName, UiPlace::Centre({0, 0}, cardSize))->gameObject();
    // Callers go on adding children to the hidden panel. One that wants it switched on calls
    // SetActive(true) after this returns.
    panel->SetActive(false);
    return panel;
}

engine::Slider* MakeSlider(engine::World& world, engine::GameObject* parent,
                           const std::string& name, const UiPlace& place, float min, float max,
                           float value) {
    engine::GameObject* object = MakeUi(world, parent, name, place);
    object->AddComponent<engine::Image>()->SetColor({0.f, 0.f, 0.f, 0.4f});
    auto* slider = object->AddComponent<engine::Slider>();
    // The range goes in before the value, and the value is set silently. Callers add their
    // listeners after this returns, so building a slider triggers none of their handlers.
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetValueWithoutNotify(value);
    // The fill starts with no width at the left edge, and the handle is centred on that edge. The
    // slider receives both rects below.
    engine::GameObject* fill = &MakeImage(world, object, name + "Fill",
                                          {{0, 0}, {0, 1}, {0.f, 0.5f}, {0, 0}, {0, 0}}, kGold)
                                    ->gameObject();
    engine::Image* handle =
        MakeImage(world, object, name + "Handle",
                  {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 70}}, {1.f, 1.f, 1.f, 1.f});
    handle->SetTexture(RoundPicture());
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    slider->SetHandleRect(handle->GetComponent<engine::RectTransform>());
    return slider;
}

}  // namespace game::content::menu
