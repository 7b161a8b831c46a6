#include "frontend/headless/HeadlessUi.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "engine/ui/UiSystem.h"

namespace frontend {

// Names are the keys, so of several active texts on objects with one name only the last visited
// shows. ButtonStates and PanelStates overwrite in the same way.
nlohmann::json VisibleTexts(engine::World& world) {
    nlohmann::json out = nlohmann::json::object();
    for (const engine::Text* text : engine::ActiveTexts(world))
        out[text->gameObject().name()] = text->text();
    return out;
}

nlohmann::json ButtonStates(engine::World& world) {
    nlohmann::json out = nlohmann::json::object();
    for (const engine::Button* button : engine::AllButtons(world)) {
        out[button->gameObject().name()] = {{"interactable", button->interactable()},
                                            {"visible", button->gameObject().activeInHierarchy()}};
    }
    return out;
}

nlohmann::json PanelStates(engine::World& world) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& panel : engine::Panels(world)) out[panel.name] = panel.visible;
    return out;
}

nlohmann::json FocusedObject(engine::World& world) {
    const auto* ui = world.FindModule<engine::UiSystem>();
    const engine::Selectable* focus = ui ? ui->navigationFocus() : nullptr;
    if (!focus) return nullptr;
    return focus->gameObject().name();
}

bool ClickObject(engine::World& world, const std::string& name) {
    return engine::ClickByName(world, name);
}

}  // namespace frontend
