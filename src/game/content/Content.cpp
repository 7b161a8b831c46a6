#include "game/content/Content.h"

namespace game {

void RegisterContent() {
    // Scenes and templates are added here as the game grows; the build order is the call order.
}

}  // namespace game
