// The CONTROLS panel: each action with its key and its gamepad button, and the player's own
// choice of key. Clicking a key makes its row wait ("PRESS A KEY") for the next key pressed, which
// becomes that action's key at once and is saved in the profile. A key another action already
// has is refused on the panel's message line, naming that action, and nothing changes. Escape
// keeps the key a row had while it waits and otherwise closes the panel; it is the pause and back
// key itself and cannot be chosen for anything else.
//
// It sits on the panel, so it listens only while the panel is shown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Text;
}

namespace game {

class ControlsSetting : public engine::Behaviour {
  public:
    // The rows, top to bottom.
    static constexpr std::array<engine::KeyCode, engine::kKeyCount> kRows = {
        engine::KeyCode::H, engine::KeyCode::J, engine::KeyCode::A, engine::KeyCode::D,
        engine::KeyCode::Escape};

    // "TAP / HOLD", "DASH", "LEFT", "RIGHT", "PAUSE / BACK".
    static const char* ActionName(engine::KeyCode key);
    // "A", "B / RB", "LEFT STICK / D-PAD", "START".
    static const char* PadButtonName(engine::KeyCode key);
    // What the panel shows for a key's name: "Space" is "SPACE".
    static std::string Shown(const std::string& keyName);

    // Scene: the text showing each action's key (indexed by KeyCode), and the message line.
    std::array<engine::Ref<engine::Text>, engine::kKeyCount> keyTexts;
    engine::Ref<engine::Text> messageText;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Button handlers.
    void Open();
    void Listen(engine::KeyCode key);
    void ResetKeys();
    void Close();

    // The row waiting for a key, if any.
    std::optional<engine::KeyCode> listening() const { return listening_; }

  private:
    void Take(const std::string& name);
    void StopListening();
    void ShowKeys();
    void Say(const std::string& line);

    std::optional<engine::KeyCode> listening_;
    // A key pressed on the frame the row began to wait (the Enter that pressed its button) is
    // not the answer.
    uint64_t listeningSince_ = 0;
};

}  // namespace game
