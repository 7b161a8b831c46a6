// The physical key behind each game key, by the key's name as the platform spells it ("H",
// "Space", "Left"). The player chooses them; the frontend resolves the names to its own key codes,
// and an input script presses a key by its name through the same table.
//
// Escape stays Escape: it pauses a race and backs out of every screen, including the one where
// keys are chosen, so no choice can leave a player without a way back. No two game keys share a
// physical key, or one press would play two of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/KeyCode.h"

namespace engine {

class KeyBindings {
  public:
    KeyBindings();

    // "Escape", "H", "J", "A", "D": the keys the game was first played with.
    static const char* DefaultName(KeyCode key);
    static bool Rebindable(KeyCode key) { return key != KeyCode::Escape; }

    const std::string& NameOf(KeyCode key) const { return names_[Index(key)]; }
    // The game key whose physical key is `name` (names compare without regard to case).
    std::optional<KeyCode> Find(const std::string& name) const;

    // Puts `name` behind `key`. Refused (false, nothing changes) for Escape, an empty name, and a
    // name another game key already has; `taken` then says which one when it is that.
    bool Bind(KeyCode key, const std::string& name, std::optional<KeyCode>* taken = nullptr);
    // Every key at once (a saved set, say); refused as a whole unless the set keeps the rules.
    bool BindAll(const std::array<std::string, kKeyCount>& names);
    void Reset();

    // Grows with every change (and only then), so a reader that caches what the names resolve to
    // knows when to look again.
    uint64_t version() const { return version_; }

  private:
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    std::array<std::string, kKeyCount> names_;
    uint64_t version_ = 0;
};

}  // namespace engine
