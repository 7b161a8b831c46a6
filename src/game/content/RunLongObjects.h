// The objects every scene holds that live for the whole run (the sound manager, ...): the first
// scene's copies survive, later copies remove themselves.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void AddRunLongObjects(engine::World& world);
// One-shot sound templates ("SoundDash", "SoundJump"), registered once.
void RegisterSoundTemplates();

}  // namespace game::content
