#include "frontend/headless/HeadlessUi.h"

#include "engine/core/World.h"

namespace frontend {

// Filled in once the user-interface layer lands.
nlohmann::json VisibleTexts(engine::World&) {
    return nlohmann::json::object();
}
nlohmann::json ButtonStates(engine::World&) {
    return nlohmann::json::object();
}
nlohmann::json PanelStates(engine::World&) {
    return nlohmann::json::object();
}
bool ClickObject(engine::World&, const std::string&) {
    return false;
}

}  // namespace frontend
