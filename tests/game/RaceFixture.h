// Runs a real race scene in-process: a fresh profile file, the game's content, a world at 60
// frames per second on a 1920 x 1080 screen with the local clock at noon, and helpers to press,
// swipe and find objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ContentOnce.h"
#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "engine/ui/Text.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"

namespace testing_support {

class RaceFixture : public testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    TempDir dir;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::Random::Seed(1234);
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
        testing_support::RegisterContentOnce();
    }
    void TearDown() override {
        world.reset();
        engine::PrefsStore::Current().Close();
        engine::Settings::Clear();  // a test's run settings end with it
    }

    void Start(const std::string& scene) {
        world = std::make_unique<engine::World>();
        world->input().SetScreenSize(1920, 1080);
        // The interstitials' once-a-minute rule follows the clock: the same for every run.
        world->clock().SetFixed(12, 0, 0);
        ASSERT_TRUE(world->LoadSceneNow(scene));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->Frame(kFrame);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // A press and its release on the next frame; the press is seen in the first frame run.
    void Tap(float x = 960, float y = 540) {
        world->input().PointerDown({x, y});
        world->input().PointerUp();
    }
    void Key(engine::KeyCode key) {
        world->input().KeyDown(key);
        world->input().KeyUp(key);
    }
    template <class T>
    T* Find() {
        return world->FindObjectOfType<T>(true);
    }
    engine::GameObject* Object(const std::string& name) {
        for (auto* root : world->RootObjects()) {
            if (auto* found = FindIn(root, name)) return found;
        }
        return nullptr;
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* object = Object(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<no text " + name + ">";
    }
    bool Visible(const std::string& name) {
        engine::GameObject* object = Object(name);
        return object && object->activeInHierarchy();
    }

  private:
    static engine::GameObject* FindIn(engine::GameObject* object, const std::string& name) {
        if (object->name() == name) return object;
        for (engine::Transform* child : object->transform().children())
            if (auto* found = FindIn(&child->gameObject(), name)) return found;
        return nullptr;
    }
};

}  // namespace testing_support
