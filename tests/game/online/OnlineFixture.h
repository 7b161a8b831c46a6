// Online scenes in miniature, several game instances in one test: each instance is its own
// World (and so its own room client), all pumped together against a real room server on a free
// loopback port. The probe scene holds what an online race scene holds for connecting: the
// connection behaviour, the status line, the ping and frame-rate readouts and a race manager
// waiting in `Nothing`. The profile is the process's one, so instances that must look for
// different rooms are started one after the other.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "engine/ui/Text.h"
#include "game/online/ConnectAndJoinRandomRoom.h"
#include "game/online/ShowFPS.h"
#include "game/online/ShowPing.h"
#include "game/online/ShowStatusNetwork.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "net/RoomClient.h"
#include "net/server/RoomServer.h"

namespace online_test {

constexpr const char* kProbeScene = "OnlineProbe";
constexpr auto kDeadline = std::chrono::seconds(15);

inline engine::Text* AddText(engine::World& w, const std::string& name) {
    return w.CreateObject(name)->AddComponent<engine::Text>();
}

inline void BuildProbeScene(engine::World& w) {
    auto* race = w.CreateObject("GameManager")->AddComponent<game::GameManagerGameplay1>();
    race->statusNetwork = game::GameManagerGameplay1::StatusNetwork::Online;
    race->statusGame = game::GameManagerGameplay1::StatusGame::Nothing;
    race->statusNetworkText = AddText(w, "statusNetworkText");
    engine::GameObject* panel = w.CreateObject("timeSearchingForPlayer");
    panel->SetActive(false);
    race->timeSearchingForPlayer = panel;

    w.CreateObject("ConnectAndJoinRandomRoom")->AddComponent<game::ConnectAndJoinRandomRoom>();
    engine::GameObject* status = w.CreateObject("ShowStatusNetwork");
    status->AddComponent<game::ShowStatusNetwork>()->statusNetworkText =
        AddText(w, "ownStatusNetworkText");
    AddText(w, "pingText")->gameObject().AddComponent<game::ShowPing>();
    engine::Text* fps = AddText(w, "fpsText");
    fps->gameObject().AddComponent<game::ShowFPS>()->fpsText = fps;
}

inline void RegisterProbeScene() {
    if (!engine::SceneRegistry::Global().Find(kProbeScene))
        engine::SceneRegistry::Global().Register(kProbeScene, BuildProbeScene);
}

// One game instance running the probe scene.
struct Instance {
    engine::World world;
    net::RoomClient& client = net::RoomClient::Of(world);

    Instance() { world.input().SetScreenSize(1920, 1080); }
    void Start() { EXPECT_TRUE(world.LoadSceneNow(kProbeScene)); }
    void Frame() { world.Frame(1.0 / 60.0); }
    std::string Text(const std::string& name) const {
        engine::GameObject* object = world.Find(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<no text " + name + ">";
    }
    bool InRoom() const { return client.InRoom(); }
    std::string RoomName() const { return InRoom() ? client.CurrentRoom()->name : ""; }
    size_t Players() const { return client.PlayerList().size(); }
};

inline void SetRoomChoice(int typeGame, int sizeRoom) {
    game::PlayerProfile::SetInt(game::ProfileKeys::TypeGame, typeGame);
    game::PlayerProfile::SetInt(game::ProfileKeys::SizeRoom, sizeRoom);
}

class OnlineTest : public testing::Test {
  protected:
    testing_support::TempDir dir;
    std::unique_ptr<net::RoomServer> server;
    // Newest last; they go newest first, as worlds restore the one before them.
    std::vector<std::unique_ptr<Instance>> instances;
    net::ClientSettings savedSettings;

    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::ClearRecentLog();
        RegisterProbeScene();
        savedSettings = net::RoomClient::DefaultSettings();
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
    }
    void TearDown() override {
        while (!instances.empty()) instances.pop_back();
        if (server) server->Stop();
        engine::PrefsStore::Current().Close();
        net::RoomClient::DefaultSettings() = savedSettings;
    }

    // A room server on a free loopback port, which every new instance connects to.
    void StartServer() {
        net::ServerSettings settings;
        settings.port = 0;
        server = std::make_unique<net::RoomServer>(settings);
        ASSERT_TRUE(server->Start());
        net::ClientSettings client;
        client.serverPort = server->Port();
        net::RoomClient::DefaultSettings() = client;
    }
    // A new instance, started on the probe scene with the profile as it is now.
    Instance& Add() {
        instances.push_back(std::make_unique<Instance>());
        instances.back()->Start();
        return *instances.back();
    }
    // Frames every instance until `done` holds; false when the deadline passed first.
    bool PumpUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < until) {
            for (auto& instance : instances) instance->Frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void PumpFor(std::chrono::milliseconds duration) {
        auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            for (auto& instance : instances) instance->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace online_test
