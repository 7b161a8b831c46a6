// The start of every race as a player sees it, in a real window at three screen shapes (16:9,
// 9:16 and 20:9): online while searching, with the WAITING panel and the tutorial up, then with
// the pause panel open; offline with the tutorial up. The boxes the UI lays out for what can be
// read (texts, buttons, framed panels) must not cover one another, and the player's own bird
// must lie under none of them. The pictures are saved for looking at (AVIORA_KEEP_SCREENSHOTS).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "ContentOnce.h"
#include "ScreenLayout.h"
#include "WindowHarness.h"
#include "Xvfb.h"
#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"
#include "net/RoomClient.h"
#include "net/server/RoomServer.h"

namespace {

using frontend_test::WindowHarness;
using frontend_test::Xvfb;
using game::RaceManager;

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {{"16x9", 1280, 720}, {"9x16", 720, 1280}, {"20x9", 2400, 1080}};

struct Race {
    const char* scene;
    int typeGame;
};
const Race kRaces[] = {
    {"Gameplay1", 0}, {"Gameplay2", 1}, {"Gameplay3", 2}, {"Gameplay4", 3}, {"Gameplay5", 4}};

class StartLayoutWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
        engine::SetConsoleLogging(false);
        testing_support::RegisterContentOnce();
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
        game::PlayerProfile::SetString(game::ProfileKeys::NamePlayer, "Robin");
        game::PlayerProfile::SetInt(game::ProfileKeys::SizeRoom, 2);
        saved = net::RoomClient::DefaultSettings();
        net::ServerSettings settings;
        settings.port = 0;
        server = std::make_unique<net::RoomServer>(settings);
        ASSERT_TRUE(server->Start());
        net::ClientSettings client;
        client.serverPort = server->Port();
        net::RoomClient::DefaultSettings() = client;
        shots = std::filesystem::path(dir.File("shots"));
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        if (server) server->Stop();
        engine::PrefsStore::Current().Close();
        net::RoomClient::DefaultSettings() = saved;
        if (HasFailure() && !shots.empty()) {
            // The temp dir goes with the test: keep the pictures of a failure beside it.
            std::filesystem::path kept =
                std::filesystem::temp_directory_path() / "aviora-start-layout";
            std::filesystem::create_directories(kept);
            for (const auto& entry : std::filesystem::directory_iterator(shots))
                std::filesystem::copy_file(entry.path(), kept / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
            std::cout << "screenshots kept in " << kept << "\n";
        }
    }

    // Frames on the wall clock (the room runs in real time) until `done`, within 20 s.
    static bool FramesUntil(WindowHarness& harness, const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            harness.Step();
            if (done()) return true;
            std::this_thread::sleep_until(next);
        }
        return false;
    }
    static void FramesFor(WindowHarness& harness, double seconds) {
        auto start = std::chrono::steady_clock::now();
        FramesUntil(harness, [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                       .count() >= seconds;
        });
    }

    // The picture now, and what it shows checked: nothing read covers anything else, and unless
    // a panel hides the race, the player's bird (where the camera has it on the screen) lies
    // under nothing to read.
    void CheckPicture(WindowHarness& harness, const std::string& name, bool raceShows = true) {
        SCOPED_TRACE(name);
        frontend_test::Pixels pixels = harness.Shot((shots / (name + ".png")).string());
        EXPECT_GT(pixels.width, 0);
        std::vector<layout_test::Box> boxes = layout_test::ReadableBoxes(harness.world);
        EXPECT_FALSE(boxes.empty());
        for (const std::string& overlap : layout_test::Overlaps(boxes)) ADD_FAILURE() << overlap;
        harness.world.MakeCurrent();
        RaceManager* race = RaceManager::Instance.Get();
        game::Bird* own = race ? race->MainBird() : nullptr;
        if (!own)
            for (game::Bird* bird : harness.world.FindObjectsOfType<game::Bird>())
                if (bird->isMainPlayer) own = bird;
        ASSERT_NE(own, nullptr) << "no bird of the player's";
        engine::Rect bird;
        ASSERT_TRUE(layout_test::BirdBox(harness.world, *own, bird));
        if (!raceShows) return;
        for (const layout_test::Box& box : boxes)
            EXPECT_FALSE(layout_test::Overlap(box.rect, bird))
                << "the bird " << layout_test::Describe({"", bird}) << " is under "
                << layout_test::Describe(box);
    }

    Xvfb xvfb{2400, 1280};
    testing_support::TempDir dir;
    std::filesystem::path shots;
    std::unique_ptr<net::RoomServer> server;
    net::ClientSettings saved;
};

TEST_F(StartLayoutWindowTest, TheOnlineStartReadsWellAtEveryShape) {
    for (const Race& race : kRaces)
        for (const Shape& shape : kShapes) {
            std::string name = std::string(race.scene) + "Multiplayer-" + shape.name;
            SCOPED_TRACE(name);
            game::PlayerProfile::SetInt(game::ProfileKeys::TypeGame, race.typeGame);
            frontend::WindowConfig config;
            config.width = shape.width;
            config.height = shape.height;
            WindowHarness harness(xvfb, config);
            ASSERT_TRUE(harness.window);
            ASSERT_TRUE(harness.world.LoadSceneNow(std::string(race.scene) + "Multiplayer"));
            harness.world.MakeCurrent();
            ASSERT_TRUE(FramesUntil(harness, [&] {
                harness.world.MakeCurrent();
                RaceManager* manager = RaceManager::Instance.Get();
                engine::GameObject* waiting = harness.world.Find("timeSearchingForPlayer");
                return manager && manager->MainBird() &&
                       manager->statusGame == RaceManager::StatusGame::SearchingForPlayer &&
                       waiting && waiting->activeInHierarchy();
            }));
            FramesFor(harness, 1.2);  // the fade-in has gone
            ASSERT_NE(harness.world.Find("tutorialLine0"), nullptr) << "no tutorial up";
            CheckPicture(harness, name + "-searching");

            harness.world.input().KeyDown(engine::KeyCode::Escape);
            harness.Step();
            harness.world.input().KeyUp(engine::KeyCode::Escape);
            harness.Step(2);
            engine::GameObject* pause = harness.world.Find("pauseGamePanel");
            ASSERT_TRUE(pause && pause->activeInHierarchy());
            CheckPicture(harness, name + "-paused", false);
        }
}

TEST_F(StartLayoutWindowTest, TheOfflineStartReadsWellAtEveryShape) {
    for (const char* mode : {"Endless", "Level"})
        for (const Race& race : kRaces)
            for (const Shape& shape : kShapes) {
                std::string name = std::string(race.scene) + "-" + mode + "-" + shape.name;
                SCOPED_TRACE(name);
                game::PlayerProfile::SetString(game::ProfileKeys::OfflineMode, mode);
                frontend::WindowConfig config;
                config.width = shape.width;
                config.height = shape.height;
                WindowHarness harness(xvfb, config);
                ASSERT_TRUE(harness.window);
                ASSERT_TRUE(harness.world.LoadSceneNow(race.scene));
                harness.Step(80);  // the fade-in has gone
                ASSERT_NE(harness.world.Find("tutorialLine0"), nullptr) << "no tutorial up";
                CheckPicture(harness, name);
            }
}

}  // namespace
