#include "game/menu/ControlsSetting.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/menu/SoundManager.h"
#include "game/profile/KeyBindingsProfile.h"

namespace game {

namespace {

constexpr const char* kHint = "CLICK A KEY TO CHANGE IT";
constexpr const char* kWaiting = "PRESS A KEY";

void ClickRight() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

void ClickWrong() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickWrong();
}

}  // namespace

const char* ControlsSetting::ActionName(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::H:
            return "TAP / HOLD";
        case engine::KeyCode::J:
            return "DASH";
        case engine::KeyCode::A:
            return "LEFT";
        case engine::KeyCode::D:
            return "RIGHT";
        case engine::KeyCode::Escape:
            return "PAUSE / BACK";
    }
    return "";
}

const char* ControlsSetting::PadButtonName(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::H:
            return "A";
        case engine::KeyCode::J:
            return "B / RB";
        case engine::KeyCode::A:
        case engine::KeyCode::D:
            return "LEFT STICK / D-PAD";
        case engine::KeyCode::Escape:
            return "START";
    }
    return "";
}

std::string ControlsSetting::Shown(const std::string& keyName) {
    std::string shown = keyName;
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return shown;
}

void ControlsSetting::Start() {
    ShowKeys();
    Say(kHint);
}

void ControlsSetting::Update() {
    if (!listening_ || engine::Time::frameCount() <= listeningSince_) return;
    for (const std::string& name : engine::Input::rawKeysDown()) {
        // Escape is answered after every Update (see LateUpdate).
        if (name == engine::KeyBindings::DefaultName(engine::KeyCode::Escape)) continue;
        Take(name);
        return;
    }
}

void ControlsSetting::LateUpdate() {
    // Late, so the menu, which opens its exit question on Escape unless this panel is up, has
    // already seen the panel up on this frame.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (listening_) {
        StopListening();
        Say(kHint);
        return;
    }
    Close();
}

void ControlsSetting::Open() {
    StopListening();
    gameObject().SetActive(true);
    ShowKeys();
    Say(kHint);
    ClickRight();
}

void ControlsSetting::Listen(engine::KeyCode key) {
    if (!engine::KeyBindings::Rebindable(key)) return;
    listening_ = key;
    listeningSince_ = engine::Time::frameCount();
    ShowKeys();
    Say(std::string("PRESS THE NEW KEY FOR ") + ActionName(key) + ", OR ESCAPE TO KEEP " +
        Shown(engine::Input::bindings().NameOf(key)));
    ClickRight();
}

void ControlsSetting::ResetKeys() {
    StopListening();
    engine::KeyBindings& bindings = engine::Input::bindings();
    bindings.Reset();
    SaveKeyBindings(bindings);
    ShowKeys();
    Say("THE KEYS ARE BACK TO THEIR DEFAULTS");
    ClickRight();
}

void ControlsSetting::Close() {
    StopListening();
    gameObject().SetActive(false);
    ClickRight();
}

void ControlsSetting::Take(const std::string& name) {
    engine::KeyCode key = *listening_;
    StopListening();
    engine::KeyBindings& bindings = engine::Input::bindings();
    std::optional<engine::KeyCode> taken;
    if (!bindings.Bind(key, name, &taken)) {
        if (taken) Say(Shown(name) + " IS ALREADY THE KEY FOR " + ActionName(*taken));
        ClickWrong();
        return;
    }
    SaveKeyBindings(bindings);
    ShowKeys();
    Say(std::string(ActionName(key)) + " IS NOW " + Shown(name));
    ClickRight();
}

void ControlsSetting::StopListening() {
    listening_.reset();
    ShowKeys();
}

void ControlsSetting::ShowKeys() {
    const engine::KeyBindings& bindings = engine::Input::bindings();
    for (engine::KeyCode key : kRows) {
        engine::Text* text = keyTexts[static_cast<size_t>(key)].Get();
        if (!text) continue;
        text->SetText(listening_ == key ? kWaiting : Shown(bindings.NameOf(key)));
    }
}

void ControlsSetting::Say(const std::string& line) {
    if (engine::Text* text = messageText.Get()) text->SetText(line);
}

}  // namespace game
