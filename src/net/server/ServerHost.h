// One ENet host of a room server and everything that goes through it: its connections, the rooms
// whose players it serves, and the relaying between them, all on one thread. A server has one
// host or several (ServerShared.h); rooms never span hosts, and a client whose room is on
// another host, or on another server of a shared lobby, is moved there (MoveToHost).
//
// A client's first message must be Hello (protocol version, application identity, game
// version), or ClaimSeat on a host it was sent to; until then it may do nothing else. A client
// that breaks the protocol or a limit is told why in a Goodbye and disconnected, and its room
// carries on without it.
#pragma once

#include <cstdint>
#include <memory>

#include "net/server/RoomServer.h"
#include "net/server/ServerShared.h"

namespace net {

class ServerHost {
  public:
    ServerHost(size_t index, ServerShared& shared);
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    // False, with the reason logged, when the address can't be bound.
    bool Bind(uint16_t port);
    // Serves until the shared stop is requested, then tells its clients the server is going.
    void Run();
    uint16_t Port() const;
    // This host's share of the counters (players and rooms are the server's, not counted here);
    // safe from any thread.
    ServerCounters Counters() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
