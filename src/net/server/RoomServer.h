// The room server: one ENet host, the connected clients, the rooms, and a lobby to find them.
// Everything runs on one thread: embedded in a program it is the server's own thread (Start and
// Stop), in aviora-server it is main's (Bind, then Run until RequestStop).
//
// A client's first message must be Hello (protocol version, application identity, game
// version); until then it may do nothing else. A client that breaks the protocol or a limit is
// told why in a Goodbye and disconnected, and its room carries on without it.
#pragma once

#include <cstdint>
#include <memory>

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

    // Binds and serves on a thread of its own. False, with the reason logged, when the address
    // can't be bound.
    bool Start();
    // Tells every client the server is going, stops serving and joins the thread.
    void Stop();

    bool Bind();
    void Run();
    // Safe from a signal handler or any thread.
    void RequestStop();

    // The bound port; the actual one when the settings asked for port 0.
    uint16_t Port() const;
    // A snapshot; safe from any thread while the server runs.
    ServerCounters Counters() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
