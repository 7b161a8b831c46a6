/*
 * Puts a network view on a template's root before the template's own build step runs, so that step
 * can already find it, then registers the template globally.
 */
#include "game/content/NetworkedResource.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "net/NetworkView.h"

namespace game::content {

void RegisterNetworkedResource(engine::Template tmpl) {
    auto build = std::move(tmpl.build);
    tmpl.build = [build = std::move(build)](engine::GameObject& root) {
        root.AddComponent<net::NetworkView>();
        if (build) build(root);
    };
    engine::TemplateRegistry::Global().Register(std::move(tmpl));
}

}  // namespace game::content
