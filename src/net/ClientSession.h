// One connection to a room server, below the engine: it connects, sends messages, and hands back
// what arrived when polled. No threads and no callbacks: everything happens inside Poll, on the
// caller's thread. The room client is built on it; the load tool drives thousands directly.
//
// The server may send the client on to another of its hosts, or to another server that shares
// its lobby (MoveToHost); the session follows on its own, and the caller sees only the answer it
// was waiting for.
//
// Once the server has welcomed the client, the session pings it twice a second to measure the
// round trip, to read the server's clock (ServerClock.h) and to show the server it is still
// there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ClientState.h"
#include "net/Protocol.h"
#include "net/ServerClock.h"

namespace net {

class ClientSession {
  public:
    struct Event {
        enum class Kind { Connected, Message, Disconnected };
        Kind kind;
        protocol::ServerMessage message;                // for Message
        DisconnectCause cause = DisconnectCause::None;  // for Disconnected
        std::string reason;                             // the server's words, when it gave any
    };

    ClientSession();
    ~ClientSession();  // a live connection is closed, and the server told so at once
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    // Starts connecting (any earlier connection is dropped). False, logged, when the host can't
    // be resolved or no socket can be had; nothing is reported through Poll then.
    bool Connect(const std::string& host, uint16_t port);
    // Connecting, connected or closing.
    bool IsActive() const;
    // Queued for the next flush; dropped while the transport is not up.
    void Send(const protocol::ClientMessage& message);
    // Non-blocking: appends what happened since the last call.
    void Poll(std::vector<Event>& events);
    void Flush();
    // Tells the server at once; Poll reports Disconnected(DisconnectByClientLogic) when it has
    // acknowledged, or after a short wait.
    void Disconnect();
    // Last measured round trip in whole milliseconds, rounded up; 0 until one is measured.
    int RoundTripMs() const;
    // The server's clock as read from the pings of this connection.
    const ServerClock& Clock() const;
    // Seconds from now to the next stream tick of a room (see ServerClock::SecondsToTick).
    double SecondsToTick(double periodSeconds, uint32_t phaseMicros, double notBefore) const;
    // Whether a room's stream tick now (period and phase as for SecondsToTick) sends its
    // updates. Always, unless the server past its capacity asked for fewer a second (Pong):
    // then only the first tick in each of that many equal slices of the room's second, which
    // every player of the room picks alike, so the room still sends together (StreamPacer).
    // Called once a tick.
    bool StreamTickKept(double periodSeconds, uint32_t phaseMicros);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
