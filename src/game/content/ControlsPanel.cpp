#include "game/content/ControlsPanel.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/MenuLook.h"
#include "game/menu/ControlsSetting.h"
#include "game/menu/MenuManager.h"

namespace game::content::menu {

namespace {

constexpr float kActionX = -400.f, kKeyX = 40.f, kPadX = 420.f;
constexpr float kFirstRowY = 210.f, kRowStep = 100.f;
const Vector2 kKeySize{320, 84};

}  // namespace

void BuildControlsPanel(MenuContext& c, engine::GameObject* settingsCard) {
    const Vector2 size{1300, 960};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelControls", size, card);
    // Opaque: it lies over the settings card, whose rows would show through.
    card->GetComponent<engine::Image>()->SetColor({kCardColor.r, kCardColor.g, kCardColor.b, 1.f});
    auto* controls = panel->AddComponent<ControlsSetting>();
    MakeText(c.world, card, "controlsTitle", "CONTROLS", UiPlace::Centre({0, 400}, {800, 90}), 64);
    MakeText(c.world, card, "controlsActionHeader", "ACTION",
             UiPlace::Centre({kActionX, 300}, {420, 60}), 32, kGold);
    MakeText(c.world, card, "controlsKeyHeader", "KEY", UiPlace::Centre({kKeyX, 300}, {320, 60}),
             32, kGold);
    MakeText(c.world, card, "controlsPadHeader", "GAMEPAD",
             UiPlace::Centre({kPadX, 300}, {380, 60}), 32, kGold);

    for (size_t row = 0; row < ControlsSetting::kRows.size(); ++row) {
        engine::KeyCode key = ControlsSetting::kRows[row];
        const std::string name = engine::KeyName(key);
        const float y = kFirstRowY - kRowStep * static_cast<float>(row);
        MakeText(c.world, card, "actionText" + name, ControlsSetting::ActionName(key),
                 UiPlace::Centre({kActionX, y}, {420, 80}), 40);
        engine::GameObject* holder = nullptr;
        if (engine::KeyBindings::Rebindable(key)) {
            holder = &MakeRoundButton(c.world, card, "buttonKey" + name, "",
                                      UiPlace::Centre({kKeyX, y}, kKeySize), kBlue,
                                      [controls, key] { controls->Listen(key); })
                          ->gameObject();
        } else {
            // Escape stays the way back from everywhere, this panel included: shown, not a button.
            holder = &MakeCard(c.world, card, "cardKey" + name,
                               UiPlace::Centre({kKeyX, y}, kKeySize), kGrey)
                          ->gameObject();
        }
        controls->keyTexts[static_cast<size_t>(key)] =
            MakeText(c.world, holder, "keyText" + name, "", UiPlace::FullScreen(), 40);
        MakeText(c.world, card, "padText" + name, ControlsSetting::PadButtonName(key),
                 UiPlace::Centre({kPadX, y}, {380, 80}), 32);
    }
    controls->messageText = MakeText(c.world, card, "controlsMessageText", "",
                                     UiPlace::Centre({0, -285}, {1200, 60}), 34, kGold);
    MakeRoundButton(
        c.world, card, "buttonResetKeys", "RESET", UiPlace::Centre({-200, -390}, {340, 100}),
        kOrange, [controls] { controls->ResetKeys(); }, 48);
    // The gamepad's east button backs out here as from every panel.
    MakeRoundButton(
        c.world, card, "buttonCloseControls", "BACK", UiPlace::Centre({200, -390}, {340, 100}),
        kGreen, [controls] { controls->Close(); }, 48)
        ->SetBacksOut(true);

    MakeRoundButton(
        c.world, settingsCard, "PanelControls", "CONTROLS", UiPlace::Centre({0, -400}, {400, 90}),
        kBlue, [controls] { controls->Open(); }, 40);
    c.menu.panelControls = panel;
}

}  // namespace game::content::menu
