/*
 * Presses UI objects by name and lists texts, buttons and panels. ClickByName turns a name into a
 * screen point and feeds a press and release there to the world's input, instead of calling the
 * widget. The list functions change nothing; the text and button lists hold plain pointers that do
 * not keep their objects alive.
 */
#include "engine/ui/UiQueries.h"

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// True means that a press and release were passed to the input, not that the named object reacted
// to them.
bool ClickByName(World& world, const std::string& name) {
    for (RectTransform* rect : world.FindObjectsOfType<RectTransform>()) {
        if (rect->gameObject().name() != name) continue;
        const Canvas* canvas = rect->canvas();
        // Moves on to the next object, since several may share the name and a later one may be on
        // a usable canvas.
        if (!canvas || !canvas->enabled() ||
            canvas->renderMode() != Canvas::RenderMode::ScreenSpace)
            continue;
        Vector2 centre = rect->ScreenRect().center();
        UiSystem& ui = world.Module<UiSystem>();
        UiHit hit = ui.Raycast(centre);
        // Landing on the object itself, inside it or on a parent that takes its presses is fine.
        bool reaches = hit.target && (hit.target->transform().IsChildOf(&rect->transform()) ||
                                      rect->transform().IsChildOf(&hit.target->transform()));
        if (!reaches) {
            // Still clicked: a player pressing there would hit the same thing.
            EngineLog().warn("Click '{}': its centre ({}, {}) is covered by '{}'", name, centre.x,
                             centre.y, hit.target ? hit.target->gameObject().name() : "nothing");
        }
        world.input().PointerDown(centre);
        world.input().PointerUp();
        return true;
    }
    EngineLog().warn("Click '{}': no visible UI object has that name", name);
    return false;
}

std::vector<const Text*> ActiveTexts(World& world) {
    std::vector<const Text*> texts;
    // Checks the component's own enabled flag as well, which can be off on an active object.
    for (const Text* text : world.FindObjectsOfType<Text>())
        if (text->enabled()) texts.push_back(text);
    return texts;
}

std::vector<const Button*> AllButtons(World& world) {
    std::vector<const Button*> buttons;
    // Passing true asks for buttons on inactive objects as well, unlike the search in ActiveTexts.
    for (const Button* button : world.FindObjectsOfType<Button>(true)) buttons.push_back(button);
    return buttons;
}

std::vector<PanelState> Panels(World& world) {
    std::vector<PanelState> panels;
    for (const RectTransform* rect : world.FindObjectsOfType<RectTransform>(true)) {
        const GameObject& object = rect->gameObject();
        // Matches either spelling anywhere in the name, so "SidePanelTitle" is listed too, but
        // "PANEL" is not.
        if (object.name().find("Panel") == std::string::npos &&
            object.name().find("panel") == std::string::npos)
            continue;
        panels.push_back({object.name(), object.activeInHierarchy()});
    }
    return panels;
}

}  // namespace engine
