/*
 * Builds the UI pieces of the ads, each a new game object with its components added. MakeCanvas
 * makes the root, and MakeRect places a child under a given parent. MakeText and MakeButton both
 * start from MakeRect, so anchors, pivot and size are applied in one place.
 */
#include "engine/ads/AdUi.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ads::ui {

GameObject* MakeCanvas(World& world, const std::string& name, int sortingOrder) {
    GameObject* object = world.CreateObject(name);
    object->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    object->AddComponent<RectTransform>();
    world.DontDestroyOnLoad(object);
    return object;
}

GameObject* MakeRect(World& world, GameObject& parent, const std::string& name,
                     const Place& place) {
    GameObject* object = world.CreateObject(name, &parent.transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(place.anchorMin);
    rect->SetAnchorMax(place.anchorMax);
    rect->SetPivot(place.pivot);
    rect->SetAnchoredPosition(place.position);
    rect->SetSizeDelta(place.size);
    return object;
}

Text* MakeText(World& world, GameObject& parent, const std::string& name, const std::string& text,
               const Place& place, int fontSize) {
    auto* label = MakeRect(world, parent, name, place)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    return label;
}

Button* MakeButton(World& world, GameObject& parent, const std::string& name,
                   const std::string& label, const Place& place, Vector4 color,
                   std::function<void()> onClick) {
    // The image, the button and its listener sit on this one object; the label is a child of it.
    GameObject* object = MakeRect(world, parent, name, place);
    object->AddComponent<Image>()->SetColor(color);
    auto* button = object->AddComponent<Button>();
    button->onClick.AddPersistentListener(std::move(onClick));
    // Anchors from 0 to 1 with no extra size stretch the label over the whole button, whatever
    // size place gives it. A button named "adCloseButton" gets a label object named
    // "adCloseButtonLabel".
    MakeText(world, *object, name + "Label", label, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
             40);
    return button;
}

}  // namespace engine::ads::ui
