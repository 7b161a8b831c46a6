// The player's own keys in the profile: one "KeyBinding" + key name entry per game key that can
// be changed, holding the physical key's name. Absent (or empty) entries are the default keys. A
// saved set that uses one key twice (a profile edited by hand, say) is not half applied: the
// defaults play instead, and the log says so.
#pragma once

namespace engine {
class KeyBindings;
}

namespace game {

void LoadKeyBindings(engine::KeyBindings& bindings);
void SaveKeyBindings(const engine::KeyBindings& bindings);

}  // namespace game
