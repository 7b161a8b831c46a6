// Registers the game's scenes (in build order) and templates with the engine.
#pragma once

namespace game {

void RegisterContent();

}  // namespace game
