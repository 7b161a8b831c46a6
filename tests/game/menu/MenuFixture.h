// Runs the real menu scene in-process on a fresh profile, with the player's ways in: clicking a
// UI object by name (as a finger would), pressing keys and setting the time of day.
#pragma once

#include <string>

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQueries.h"
#include "game/RaceFixture.h"
#include "game/menu/MenuManager.h"

namespace testing_support {

class MenuFixture : public RaceFixture {
  protected:
    game::MenuManager* menu = nullptr;

    // Starts "Menu" and lets its fade-in (one second) end, so the screen takes presses. The local
    // clock starts at 12:00:00 unless a time of day is given.
    void StartMenu(int hour = 12, int minute = 0, int second = 0) {
        world = std::make_unique<engine::World>();
        world->input().SetScreenSize(1920, 1080);
        world->clock().SetFixed(hour, minute, second);
        ASSERT_TRUE(world->LoadSceneNow("Menu"));
        Seconds(1.2);
        menu = game::MenuManager::Instance.Get();
        ASSERT_NE(menu, nullptr);
    }
    // Presses and releases the centre of the visible object `name`; its click has run on return.
    void Click(const std::string& name) {
        ASSERT_TRUE(engine::ClickByName(*world, name)) << name;
        Frames(2);
    }
    bool Interactable(const std::string& name) {
        engine::GameObject* object = Object(name);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable();
    }
    std::string Scene() { return world->activeScene().name; }
    bool Stored(const std::string& key) {
        auto& store = engine::PrefsStore::Current();
        return store.GetInt(key) || store.GetFloat(key) || store.GetString(key);
    }
};

}  // namespace testing_support
