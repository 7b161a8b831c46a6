#include "game/profile/KeyBindingsProfile.h"

#include "engine/app/Log.h"
#include "engine/input/KeyBindings.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void LoadKeyBindings(engine::KeyBindings& bindings) {
    std::array<std::string, engine::kKeyCount> names;
    bool stored = false;
    for (int i = 0; i < engine::kKeyCount; ++i) {
        auto key = static_cast<engine::KeyCode>(i);
        names[i] = engine::KeyBindings::DefaultName(key);
        if (!engine::KeyBindings::Rebindable(key)) continue;
        std::string saved = PlayerProfile::GetString(KeyBindingKey(key));
        if (saved.empty()) continue;
        names[i] = saved;
        stored = true;
    }
    if (!stored) {
        bindings.Reset();
        return;
    }
    if (!bindings.BindAll(names)) {
        engine::EngineLog().warn(
            "The keys saved in the profile use one key for two actions; the default keys play");
        bindings.Reset();
    }
}

void SaveKeyBindings(const engine::KeyBindings& bindings) {
    PlayerProfile::Transaction transaction;
    for (int i = 0; i < engine::kKeyCount; ++i) {
        auto key = static_cast<engine::KeyCode>(i);
        if (engine::KeyBindings::Rebindable(key))
            PlayerProfile::SetString(KeyBindingKey(key), bindings.NameOf(key));
    }
}

}  // namespace game
