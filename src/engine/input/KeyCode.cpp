#include "engine/input/KeyCode.h"

namespace engine {

namespace {
constexpr const char* kKeyNames[kKeyCount] = {"Escape", "H", "J", "A", "D"};
}

bool ParseKeyCode(const std::string& name, KeyCode& key) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (name == kKeyNames[i]) {
            key = static_cast<KeyCode>(i);
            return true;
        }
    }
    return false;
}

const char* KeyName(KeyCode key) {
    return kKeyNames[static_cast<int>(key)];
}

}  // namespace engine
