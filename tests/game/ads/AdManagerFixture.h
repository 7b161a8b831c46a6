// A run of the app reduced to the ad manager: a fresh profile file, a world at 60 frames per
// second on a 1920 x 1080 screen whose local clock the test sets, a "Menu" scene holding the ad
// manager, the ad network's settings (put back after the test) and the log lines the manager
// wrote.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQueries.h"
#include "game/ads/AdManager.h"

namespace ads_test {

class AdManagerFixture : public testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    testing_support::TempDir dir;
    engine::SceneRegistry scenes;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
        scenes.Register("Menu", [](engine::World& w) {
            w.CreateObject("AdManager")->AddComponent<game::AdManager>();
        });
        NewRun();
    }
    void TearDown() override {
        world.reset();
        engine::PrefsStore::Current().Close();
        for (const char* key :
             {"ads.loadSeconds", "ads.fillRate", "ads.forceError", "ads.rewardSeconds"})
            engine::Settings::Set(key, "");
    }

    // A new run of the app on the same profile, with the network's default settings.
    void NewRun() {
        world.reset();
        for (const char* key :
             {"ads.loadSeconds", "ads.fillRate", "ads.forceError", "ads.rewardSeconds"})
            engine::Settings::Set(key, "");
        world = std::make_unique<engine::World>(scenes);
        world->input().SetScreenSize(1920, 1080);
        engine::ClearRecentLog();
    }

    // Loads "Menu" with the clock at hh:mm:ss and runs its first frame (the manager's Start).
    void StartAt(int hour, int minute, int second) {
        world->clock().SetFixed(hour, minute, second);
        ASSERT_TRUE(world->LoadSceneNow("Menu"));
        Frames(1);
    }
    game::AdManager& ads() { return *game::AdManager::Instance.Get(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->Frame(kFrame);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    bool Click(const std::string& name) {
        bool found = engine::ClickByName(*world, name);
        Frames(2);
        return found;
    }
    bool Visible(const std::string& name) { return world->Find(name) != nullptr; }
    bool Interactable(const std::string& name) {
        engine::GameObject* object = world->Find(name);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable();
    }

    // The log lines written since the last call, without their level.
    std::vector<std::string> NewLog() {
        std::vector<std::string> lines;
        for (std::string line : engine::RecentLogLines(500)) {
            auto close = line.find("] ");
            lines.push_back(close == std::string::npos ? line : line.substr(close + 2));
        }
        engine::ClearRecentLog();
        return lines;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

}  // namespace ads_test
