// The templates an online race creates by name through the room client (course pieces, goals,
// food, birds) carry a network view on their root, so every peer's copy answers to the same view
// id. Offline copies of the same templates keep the view unused.
#pragma once

#include "engine/core/Template.h"

namespace game::content {

void RegisterNetworkedResource(engine::Template tmpl);

}  // namespace game::content
