// A world on a 1920 x 1080 screen at 60 frames per second with the house network, the run
// settings the tests change (put back when the test ends), clicks by object name and a list that
// records what the ads report, in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/HouseAdNetwork.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQueries.h"

namespace ads_test {

class AdsFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    AdsFixture() {
        engine::SetConsoleLogging(false);
        world.input().SetScreenSize(1920, 1080);
    }
    ~AdsFixture() override {
        for (const char* key :
             {"ads.loadSeconds", "ads.fillRate", "ads.forceError", "ads.rewardSeconds"})
            engine::Settings::Set(key, "");
    }

    void Set(const std::string& key, const std::string& value) {
        engine::Settings::Set(key, value);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Press and release; the button's actions (and what the ads post from them) have run after.
    bool Click(const std::string& name) {
        bool found = engine::ClickByName(world, name);
        Frames(2);
        return found;
    }
    bool Visible(const std::string& name) { return world.Find(name) != nullptr; }
    bool Interactable(const std::string& name) {
        engine::GameObject* object = world.Find(name);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->interactable();
    }
    engine::ads::HouseAdNetwork& network() { return engine::ads::HouseAdNetwork::Of(world); }

    engine::SceneRegistry scenes;
    engine::World world{scenes};
    std::vector<std::string> heard;
};

}  // namespace ads_test
