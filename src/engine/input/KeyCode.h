// The game keys: what the game asks about ("is the tap key held"), whichever physical key, pad
// button or script plays them.
#pragma once

#include <string>

namespace engine {

enum class KeyCode { Escape, H, J, A, D };
constexpr int kKeyCount = 5;

// Parses "Escape", "H", ... (exact names); false when unknown.
bool ParseKeyCode(const std::string& name, KeyCode& key);
const char* KeyName(KeyCode key);

}  // namespace engine
