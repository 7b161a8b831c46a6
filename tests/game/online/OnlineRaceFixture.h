// Real online race scenes, several game instances in one test: each peer is its own World (its
// own room client and its own scene-wide instances) running the game's content, all pumped
// together in real time against a room server on a free loopback port. The profile is the
// process's one, so every peer looks for the same kind of room.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ContentOnce.h"
#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/app/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "game/birds/Bird.h"
#include "game/content/Content.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"
#include "net/server/RoomServer.h"

namespace online_race_test {

constexpr auto kDeadline = std::chrono::seconds(20);
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// One game instance in an online scene.
struct Peer {
    engine::World world;
    net::RoomClient& client = net::RoomClient::Of(world);

    explicit Peer(const std::string& scene) {
        world.input().SetScreenSize(1920, 1080);
        EXPECT_TRUE(world.LoadSceneNow(scene));
    }
    void Frame() { world.Frame(1.0 / 60.0); }

    // The scene-wide instances are the current world's: make this one current to read them.
    game::RoomNetworkManager* Room() {
        world.MakeCurrent();
        return game::RoomNetworkManager::Instance.Get();
    }
    game::RaceManager* Race() {
        world.MakeCurrent();
        return game::RaceManager::Instance.Get();
    }
    int Actor() const { return client.LocalActorNumber(); }
    std::string RoomName() const { return client.InRoom() ? client.CurrentRoom()->name : ""; }

    // Slot -> the actor whose bird holds it, as this peer's player list has it.
    std::map<int, int> SlotOwners() {
        std::map<int, int> owners;
        game::RoomNetworkManager* room = Room();
        if (!room) return owners;
        std::vector<game::Bird*> players = room->Players();
        for (size_t slot = 0; slot < players.size(); ++slot)
            if (game::Bird* bird = players[slot])
                owners[static_cast<int>(slot)] = bird->netView ? bird->netView->ownerActor() : 0;
        return owners;
    }
    bool HoldsOwnBird() {
        for (const auto& [slot, owner] : SlotOwners())
            if (owner == Actor()) return true;
        return false;
    }
    std::vector<game::Bird*> Birds() { return world.FindObjectsOfType<game::Bird>(true); }
    // This peer's copy of the bird that `actor` owns.
    game::Bird* BirdOf(int actor) {
        for (game::Bird* bird : Birds())
            if (bird->netView && bird->netView->ownerActor() == actor) return bird;
        return nullptr;
    }
    std::string Text(const std::string& name) {
        engine::GameObject* object = world.Find(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<no text " + name + ">";
    }
    game::RaceManager::StatusGame Status() {
        game::RaceManager* race = Race();
        return race ? race->statusGame : game::RaceManager::StatusGame::Nothing;
    }
};

class OnlineRaceTest : public testing::Test {
  protected:
    testing_support::TempDir dir;
    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<Peer>> peers;
    net::ClientSettings savedSettings;

    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::ClearRecentLog();
        engine::Random::Seed(99);
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
        testing_support::RegisterContentOnce();
        savedSettings = net::RoomClient::DefaultSettings();
        net::ServerSettings settings;
        settings.port = 0;
        server = std::make_unique<net::RoomServer>(settings);
        ASSERT_TRUE(server->Start());
        net::ClientSettings client;
        client.serverPort = server->Port();
        net::RoomClient::DefaultSettings() = client;
    }
    void TearDown() override {
        // Newest first: worlds restore the one made before them.
        while (!peers.empty()) peers.pop_back();
        server->Stop();
        engine::PrefsStore::Current().Close();
        net::RoomClient::DefaultSettings() = savedSettings;
        engine::Settings::Clear();
    }

    void Choose(int typeGame, int sizeRoom, const std::string& name = "Robin") {
        game::PlayerProfile::SetInt(game::ProfileKeys::TypeGame, typeGame);
        game::PlayerProfile::SetInt(game::ProfileKeys::SizeRoom, sizeRoom);
        game::PlayerProfile::SetString(game::ProfileKeys::NamePlayer, name);
    }
    Peer& Add(const std::string& scene) {
        peers.push_back(std::make_unique<Peer>(scene));
        return *peers.back();
    }
    // Games in one process share one advertisement of each kind, shown on the screen of the game
    // that loaded it: one peer's interstitial would hold another peer's game, which no player
    // ever sees. The pumps close them as a player would, unless a test looks at them itself.
    bool closeAds = true;
    void CloseAds() {
        if (!closeAds) return;
        for (auto& peer : peers)
            if (peer->world.Find("adCloseButton")) {
                peer->world.MakeCurrent();
                engine::ClickByName(peer->world, "adCloseButton");
            }
    }
    // Frames every peer until `done` holds; false when the deadline passed first.
    // Frames keep to the wall clock, 60 a second, as an online game does: the peers' sends and
    // the server's limits run in real time.
    bool PumpUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < until) {
            auto next = std::chrono::steady_clock::now() + kFramePeriod;
            for (auto& peer : peers) peer->Frame();
            CloseAds();
            if (done()) return true;
            std::this_thread::sleep_until(next);
        }
        return false;
    }
    // A number of frames of every peer, however long they take: what a step needs (a click taken,
    // a panel it opened laid out) comes in frames, and a loaded machine runs fewer of them in a
    // given time.
    void PumpFrames(int count) {
        for (int i = 0; i < count; ++i) {
            auto next = std::chrono::steady_clock::now() + kFramePeriod;
            for (auto& peer : peers) peer->Frame();
            CloseAds();
            std::this_thread::sleep_until(next);
        }
    }
    void PumpFor(std::chrono::milliseconds duration) {
        auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            auto next = std::chrono::steady_clock::now() + kFramePeriod;
            for (auto& peer : peers) peer->Frame();
            CloseAds();
            std::this_thread::sleep_until(next);
        }
    }
    // Every peer's player list holds `count` birds, the same birds in the same slots.
    bool AllAgreeOn(size_t count) {
        std::map<int, int> first = peers.front()->SlotOwners();
        if (first.size() != count) return false;
        for (auto& peer : peers)
            if (peer->SlotOwners() != first) return false;
        return true;
    }
};

// The first object tagged `tag` under `t`, or in the whole world (goals and food of a course).
inline engine::GameObject* FindTagged(engine::Transform& t, const std::string& tag) {
    if (t.gameObject().CompareTag(tag)) return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::GameObject* found = FindTagged(*t.GetChild(i), tag)) return found;
    return nullptr;
}

inline engine::GameObject* FindTagged(engine::World& world, const std::string& tag) {
    for (engine::GameObject* root : world.RootObjects())
        if (engine::GameObject* found = FindTagged(root->transform(), tag)) return found;
    return nullptr;
}

}  // namespace online_race_test
