// The room server: the lobby, the rooms, and the ENet hosts that serve them, one thread each
// (ServerHost.h). Embedded in a program it serves on threads of its own (Start and Stop); in
// aviora-server the first host runs on main's thread (Bind, then Run until RequestStop).
//
// With several hosts (ServerSettings::threads) they listen on consecutive ports. Clients come in
// at the first, go on at the host with the fewest players, and are moved to the host of the
// room they join; rooms never span hosts, and matchmaking sees every room of every host.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/server/Lobby.h"
#include "net/server/ServerSettings.h"

namespace net {

struct ServerCounters {
    uint64_t connections = 0;  // peers connected now
    uint64_t players = 0;      // of those, past Hello
    uint64_t rooms = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;           // one per recipient
    uint64_t streamEntriesDropped = 0;  // not from the view's controller
    uint64_t callsRefused = 0;          // by the call rules; neither relayed nor kept
    // Stream updates not relayed because a newer one of the same views replaced them before
    // they went out, one per update (not per recipient).
    uint64_t streamUpdatesShed = 0;
    uint64_t disconnectsForViolation = 0;
    // UDP datagrams, ENet's own traffic included; messagesOut / datagramsOut shows how well
    // the relay tick packs updates together.
    uint64_t datagramsIn = 0;
    uint64_t datagramsOut = 0;
};

class RoomServer {
  public:
    // Without a lobby the server keeps its own in memory.
    explicit RoomServer(ServerSettings settings, std::unique_ptr<Lobby> lobby = nullptr);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds and serves on threads of its own. False, with the reason logged, when the address
    // can't be bound.
    bool Start();
    // Tells every client the server is going, stops serving and joins the threads.
    void Stop();

    bool Bind();
    void Run();
    // Safe from a signal handler or any thread.
    void RequestStop();

    // The port clients connect to (the first host's); the actual one when the settings asked
    // for port 0.
    uint16_t Port() const;
    // A snapshot; safe from any thread while the server runs.
    ServerCounters Counters() const;
    // Players past Hello on each host, in the order of their ports; safe from any thread.
    std::vector<size_t> PlayersByHost() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
