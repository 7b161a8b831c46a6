// The carousel's preview pictures, one per game type (indexed by "TypeGame"): a small painted
// view of each course so the player sees what the type plays like before starting it.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace game::content {

const std::vector<std::shared_ptr<const engine::Texture>>& GameTypePreviews();

}  // namespace game::content
