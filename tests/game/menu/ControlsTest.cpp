// The CONTROLS panel in the real menu: a clicked key takes the next key pressed, and keeps it in
// the profile; a key another action has is refused on screen; Escape keeps the old key, then
// closes the panel, and never asks to quit from there; RESET; and saved keys play from the first
// scene of a later run, unless the saved set is broken.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/menu/ControlsSetting.h"
#include "game/menu/MenuFixture.h"
#include "game/profile/KeyBindingsProfile.h"
#include "game/profile/ProfileKeys.h"

using namespace game;
using engine::KeyCode;

namespace {

class Controls : public testing_support::MenuFixture {
  protected:
    void OpenControls() {
        PlayerProfile::SetString(ProfileKeys::FirstPlayername, "OK");
        StartMenu();
        Click("PanelSetting");
        Click("PanelControls");
        ASSERT_TRUE(Visible("panelControls"));
    }
    void Press(const std::string& name) {
        world->input().RawKey(name);
        Frames(1);
    }
    void Escape() {
        world->input().RawKey("Escape");
        world->input().KeyDown(KeyCode::Escape);
        world->input().KeyUp(KeyCode::Escape);
        Frames(2);
    }
    engine::KeyBindings& Bindings() { return world->input().bindings(); }
    std::string Saved(KeyCode key) { return PlayerProfile::GetString(KeyBindingKey(key)); }
};

}  // namespace

TEST_F(Controls, EachActionShowsItsKeyAndItsGamepadButton) {
    OpenControls();
    struct Row {
        const char* name;
        const char* action;
        const char* key;
        const char* pad;
    } rows[] = {{"H", "TAP / HOLD", "H", "A"},
                {"J", "DASH", "J", "B / RB"},
                {"A", "LEFT", "A", "LEFT STICK / D-PAD"},
                {"D", "RIGHT", "D", "LEFT STICK / D-PAD"},
                {"Escape", "PAUSE / BACK", "ESCAPE", "START"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextOf(std::string("actionText") + row.name), row.action);
        EXPECT_EQ(TextOf(std::string("keyText") + row.name), row.key);
        EXPECT_EQ(TextOf(std::string("padText") + row.name), row.pad);
    }
    EXPECT_EQ(Object("buttonKeyEscape"), nullptr) << "Escape is shown, not offered";
}

TEST_F(Controls, AClickedKeyTakesTheNextKeyPressedAndKeepsItInTheProfile) {
    OpenControls();
    Click("buttonKeyH");
    EXPECT_EQ(TextOf("keyTextH"), "PRESS A KEY");
    EXPECT_EQ(TextOf("controlsMessageText"),
              "PRESS THE NEW KEY FOR TAP / HOLD, OR ESCAPE TO KEEP H");
    Press("Space");
    EXPECT_EQ(TextOf("keyTextH"), "SPACE");
    EXPECT_EQ(TextOf("controlsMessageText"), "TAP / HOLD IS NOW SPACE");
    EXPECT_EQ(Bindings().NameOf(KeyCode::H), "Space");
    EXPECT_EQ(Saved(KeyCode::H), "Space");
    EXPECT_EQ(Saved(KeyCode::J), "J");

    // One key answers one question: the next press is just a press.
    Press("K");
    EXPECT_EQ(Bindings().NameOf(KeyCode::H), "Space");
    EXPECT_FALSE(Bindings().Find("K"));
}

// A button pressed from the keyboard (Enter on the focused key) starts the wait on the frame of
// that very key: the Enter is not the answer.
TEST_F(Controls, TheKeyOfTheFrameThatStartedTheWaitIsNotTheAnswer) {
    OpenControls();
    ASSERT_TRUE(engine::ClickByName(*world, "buttonKeyJ"));
    for (int i = 0; i < 3 && !world->FindObjectOfType<ControlsSetting>()->listening(); ++i) {
        world->input().RawKey("Return");
        Frames(1);
    }
    ASSERT_TRUE(world->FindObjectOfType<ControlsSetting>()->listening());
    EXPECT_EQ(TextOf("keyTextJ"), "PRESS A KEY");
    Press("Space");
    EXPECT_EQ(Bindings().NameOf(KeyCode::J), "Space");
}

TEST_F(Controls, AKeyAnotherActionHasIsRefusedOnScreenAndNothingChanges) {
    OpenControls();
    Click("buttonKeyJ");
    Press("H");
    EXPECT_EQ(TextOf("controlsMessageText"), "H IS ALREADY THE KEY FOR TAP / HOLD");
    EXPECT_EQ(TextOf("keyTextJ"), "J");
    EXPECT_EQ(TextOf("keyTextH"), "H");
    EXPECT_EQ(Bindings().NameOf(KeyCode::J), "J");
    EXPECT_EQ(Saved(KeyCode::J), "") << "nothing is written";
}

TEST_F(Controls, EscapeKeepsTheOldKeyThenClosesThePanelAndNeverAsksToQuitFromThere) {
    OpenControls();
    Click("buttonKeyA");
    Escape();
    EXPECT_EQ(TextOf("keyTextA"), "A");
    EXPECT_EQ(Bindings().NameOf(KeyCode::A), "A");
    EXPECT_TRUE(Visible("panelControls"));
    EXPECT_FALSE(Visible("panelExitGame"));

    Escape();
    EXPECT_FALSE(Visible("panelControls"));
    EXPECT_TRUE(Visible("panelSetting")) << "back to the settings";
    EXPECT_FALSE(Visible("panelExitGame"));

    Click("PanelControls");
    Click("buttonCloseControls");
    EXPECT_FALSE(Visible("panelControls"));
}

TEST_F(Controls, ResetBringsBackTheFirstKeys) {
    OpenControls();
    Click("buttonKeyD");
    Press("Right");
    ASSERT_EQ(Saved(KeyCode::D), "Right");
    Click("buttonResetKeys");
    EXPECT_EQ(TextOf("keyTextD"), "D");
    EXPECT_EQ(Bindings().NameOf(KeyCode::D), "D");
    EXPECT_EQ(Saved(KeyCode::D), "D");
}

TEST_F(Controls, SavedKeysPlayFromTheFirstSceneAndABrokenSetGivesTheDefaults) {
    // A swap, which the panel can only make one free key at a time.
    PlayerProfile::SetString(KeyBindingKey(KeyCode::H), "J");
    PlayerProfile::SetString(KeyBindingKey(KeyCode::J), "H");
    Start("Gameplay1");
    EXPECT_EQ(Bindings().NameOf(KeyCode::H), "J");
    EXPECT_EQ(Bindings().NameOf(KeyCode::J), "H");

    PlayerProfile::SetString(KeyBindingKey(KeyCode::A), "D");  // D's key as well
    Start("Gameplay1");
    for (int k = 0; k < engine::kKeyCount; ++k) {
        auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(Bindings().NameOf(key), engine::KeyBindings::DefaultName(key));
    }
}
