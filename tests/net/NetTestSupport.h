// A real room server on a free loopback port and game peers that talk to it, each with its own
// World and room client, pumped together until something has happened (or a generous deadline
// has passed: these tests wait for events, they never time anything).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/RoomClient.h"
#include "net/server/RoomServer.h"

namespace nettest {

constexpr auto kDeadline = std::chrono::seconds(15);

// Every call and creation a peer sees, in the order it saw them.
struct Journal : engine::Behaviour {
    std::vector<std::string> lines;
};

// The networked test object: answers "Mark" calls and streams its position.
class Probe : public engine::Behaviour, public net::StreamObserver {
  public:
    net::NetworkView* view = nullptr;
    std::vector<std::string> calls;
    engine::Vector3 received{0.f};
    std::vector<engine::Vector3> history;  // every value read from the stream
    int reads = 0;

    void Awake() override;
    void OnSerializeView(net::ViewStream& stream, bool isWriting) override;
};

// "Test/Probe": a root with a network view and a Probe it observes.
void RegisterTestResources(engine::TemplateRegistry& templates);

// Records notifications as short lines ("JoinedRoom", "PlayerLeft:2", ...).
class Recorder : public net::RoomListener {
  public:
    std::vector<std::string> lines;
    net::DisconnectCause cause = net::DisconnectCause::None;
    // Set by Peer::AutoJoin: joins like the game does, creating the room when none is free.
    net::RoomClient* client = nullptr;
    std::string autoLabel;
    uint8_t autoSize = 0;

    int Count(const std::string& line) const;
    bool Has(const std::string& line) const { return Count(line) > 0; }

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override { lines.push_back("JoinedLobby"); }
    void OnJoinRandomFailed(short code, const std::string&) override;
    void OnCreateRoomFailed(short code, const std::string&) override {
        lines.push_back("CreateRoomFailed:" + std::to_string(code));
    }
    void OnJoinedRoom() override { lines.push_back("JoinedRoom"); }
    void OnPlayerEnteredRoom(const net::Player& p) override {
        lines.push_back("PlayerEntered:" + std::to_string(p.actorNumber));
    }
    void OnPlayerLeftRoom(const net::Player& p) override {
        lines.push_back("PlayerLeft:" + std::to_string(p.actorNumber));
    }
    void OnMasterClientSwitched(const net::Player& p) override {
        lines.push_back("MasterSwitched:" + std::to_string(p.actorNumber));
    }
    void OnDisconnected(net::DisconnectCause c) override {
        cause = c;
        lines.push_back(std::string("Disconnected:") + net::DisconnectCauseName(c));
    }
};

class Peer {
  public:
    Peer(engine::TemplateRegistry& templates, uint16_t port, std::string gameVersion = "1.7",
         std::string applicationId = "aviora");
    ~Peer();

    engine::World world;
    net::RoomClient& client;
    Recorder recorder;
    Journal* journal;

    void Frame();
    void Connect();
    // Joins a random room with the label as its one property, or creates one when none matches.
    void JoinRandom(const std::string& label, uint8_t size);
    // Connects and then joins or creates a room, the way the game's connection component does.
    void AutoJoin(const std::string& label, uint8_t size);
    bool InRoom() const { return client.InRoom(); }
    std::string RoomName() const { return client.InRoom() ? client.CurrentRoom()->name : ""; }
    void Create(const std::string& label, uint8_t size);
    std::vector<Probe*> Probes() const;
    Probe* ProbeOf(int32_t viewId) const;
};

class NetTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void StartServer(const net::ServerSettings& settings);
    Peer& AddPeer(std::string gameVersion = "1.7", std::string applicationId = "aviora");
    // A hand-driven connection, polled along with the peers.
    RawClient& AddRaw();
    // Frames every peer until `done` holds; false when the deadline passed first.
    bool PumpUntil(const std::function<bool()>& done);
    // Frames every peer for a while, for checks that something does not happen.
    void PumpFor(std::chrono::milliseconds duration);

    net::ServerSettings settings;
    std::unique_ptr<net::RoomServer> server;
    engine::TemplateRegistry templates;
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<std::unique_ptr<RawClient>> raws;
};

net::RoomProperties Label(const std::string& label);

// aviora-server in a process of its own on a free port, admitting "aviora", with the extra
// flags given; its output is read from `log`. The test ends it, by its pid.
struct ServerProcess {
    pid_t pid = -1;
    int port = 0;
    FILE* log = nullptr;
};
#ifdef AVIORA_SERVER_BINARY
ServerProcess SpawnServer(const std::vector<std::string>& flags);
#endif

}  // namespace nettest
