#include "engine/input/KeyBindings.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

KeyBindings::KeyBindings() {
    Reset();
}

const char* KeyBindings::DefaultName(KeyCode key) {
    return KeyName(key);
}

std::optional<KeyCode> KeyBindings::Find(const std::string& name) const {
    for (int i = 0; i < kKeyCount; ++i)
        if (SameName(names_[i], name)) return static_cast<KeyCode>(i);
    return std::nullopt;
}

bool KeyBindings::Bind(KeyCode key, const std::string& name, std::optional<KeyCode>* taken) {
    if (taken) taken->reset();
    if (!Rebindable(key) || name.empty()) return false;
    std::optional<KeyCode> holder = Find(name);
    if (holder == key) return true;
    if (holder) {
        if (taken) *taken = holder;
        return false;
    }
    names_[Index(key)] = name;
    ++version_;
    return true;
}

bool KeyBindings::BindAll(const std::array<std::string, kKeyCount>& names) {
    for (int i = 0; i < kKeyCount; ++i) {
        KeyCode key = static_cast<KeyCode>(i);
        if (names[i].empty()) return false;
        if (!Rebindable(key) && !SameName(names[i], DefaultName(key))) return false;
        for (int j = 0; j < i; ++j)
            if (SameName(names[i], names[j])) return false;
    }
    if (names_ != names) {
        names_ = names;
        ++version_;
    }
    return true;
}

void KeyBindings::Reset() {
    std::array<std::string, kKeyCount> defaults;
    for (int i = 0; i < kKeyCount; ++i) defaults[i] = DefaultName(static_cast<KeyCode>(i));
    if (names_ != defaults) {
        names_ = defaults;
        ++version_;
    }
}

}  // namespace engine
