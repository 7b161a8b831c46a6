// Holds relayed stream updates for a short relay tick instead of sending each one at once.
//
// Sending a datagram costs the server far more than building one, and ENet packs everything
// queued for a peer into one datagram per flush. Stream updates from the other five birds of a
// room reach a player a few milliseconds apart, so holding them for one tick lets each recipient
// get several in one datagram. Only streams wait: they are unreliable and superseded by the next
// one anyway, while calls, creations and Goodbyes keep going out at once (a Goodbye must be in
// ENet's queue before the disconnect that follows it).
//
// Each update is encoded once and its one ENet packet is shared by all its recipients, in the
// order the updates arrived, so one sender's updates reach every recipient in sending order.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace net {

class StreamRelay {
  public:
    // Resolves a session to its peer at release time; null when it left in the meantime.
    using PeerOf = std::function<ENetPeer*(uint32_t session)>;

    StreamRelay(double tickSeconds, uint8_t channel);
    ~StreamRelay();
    StreamRelay(const StreamRelay&) = delete;
    StreamRelay& operator=(const StreamRelay&) = delete;

    // Takes ownership of the packet. The first update held starts the tick.
    void Hold(ENetPacket* packet, const std::vector<uint32_t>& sessions, double now);
    bool HasHeld() const { return !held_.empty(); }
    // When the held updates are due; meaningful only while HasHeld().
    double DueAt() const { return dueAt_; }
    // Queues every held update on its recipients' peers (the caller flushes) and returns how
    // many were queued, one per recipient.
    uint64_t Release(const PeerOf& peerOf);
    // Frees what is held without sending it, e.g. when the server stops.
    void Drop();

  private:
    struct Held {
        ENetPacket* packet;
        uint32_t firstSession;  // into sessions_
        uint32_t sessionCount;
    };

    double tickSeconds_;
    uint8_t channel_;
    double dueAt_ = 0;
    // Kept between ticks so a steady load allocates nothing here.
    std::vector<Held> held_;
    std::vector<uint32_t> sessions_;
};

}  // namespace net
