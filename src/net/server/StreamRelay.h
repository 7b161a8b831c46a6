// Holds relayed stream updates for a short while, a room at a time, instead of sending each one
// at once.
//
// Sending a datagram costs the server far more than building one, and ENet packs everything
// queued for a peer into one datagram per flush. The players of a room send their updates at
// the same moments of the server's clock (the room's stream phase), so the server gathers one
// round of a room's updates and queues it on every recipient together: each player then gets
// the rest of the room in one datagram. A round goes out as soon as every player of the room
// has sent into it, or one relay tick after its first update, whichever comes first.
//
// Only streams open a round. The room's reliable messages (calls, creations, who joined or left)
// join a round that is open, so a call made on a stream tick travels with that tick's updates,
// and otherwise go out at once. Either way they keep their order, as everything the room sends
// while a round is open goes with it. What the server says to a client itself (a Pong, a
// Goodbye) never waits; a Goodbye must be in ENet's queue before the disconnect that follows it.
//
// Each message is encoded once and its one ENet packet is shared by all its recipients, in the
// order the messages arrived. A room has at most one open round and rounds go out in the order
// they opened, so one sender's messages reach every recipient in sending order.
//
// A stream update says where a sender's views are now, so an older one still held is worth
// nothing once a newer one for the same views arrives: it is dropped and the newer one takes
// its place at the end of the round. Normally a sender sends once a round and nothing is shed.
// A server that fell behind reads a backlog in which each sender has several updates waiting;
// it then keeps even complete rounds open until it has read the backlog (`behind`), so that
// every player gets only the newest state of each view rather than a burst of stale ones.
//
// A server past its capacity cannot read what arrives: the kernel then drops datagrams at random,
// calls and acknowledgements among them, and every update waits behind a full socket queue.
// Sending costs it more than reading, so it sends less instead: a sender's update of some views
// goes out only when its last one of them that went out came `KeepStreamsApart` ago or longer,
// and the ones in between are shed (the sender sends newer state a tick later). The server also
// asks its clients to send fewer updates (see Pong); a player who does so sends that far apart
// and loses none, however late its update comes into its room's round. Reliable messages are
// never dropped, and a round whose streams were shed still carries the room's calls and events,
// in order.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace net {

class StreamRelay {
  public:
    // Resolves a session to its peer at release time; null when it left in the meantime.
    using PeerOf = std::function<ENetPeer*(uint32_t session)>;

    StreamRelay(double tickSeconds, uint8_t streamChannel, uint8_t reliableChannel, PeerOf peerOf);
    ~StreamRelay();
    StreamRelay(const StreamRelay&) = delete;
    StreamRelay& operator=(const StreamRelay&) = delete;

    // Takes ownership of the packet: one update from `sender` of the views that `views` stands
    // for (see Room::Stream), for `sessions`, the rest of `room`, which has `playersInRoom`
    // players now. Returns how many messages were queued on peers by it, one per recipient: a
    // round that it completes goes out at once, unless the server is `behind`.
    uint64_t Hold(uint64_t room, int32_t sender, uint64_t views, size_t playersInRoom,
                  ENetPacket* packet, const std::vector<uint32_t>& sessions, double now,
                  bool behind);
    // A reliable message of `room` for `sessions`, taken into the room's open round; false, with
    // the packet left to the caller, when no round is open.
    bool HoldIfOpen(uint64_t room, ENetPacket* packet, const std::vector<uint32_t>& sessions);
    // A room that is gone: its open round still goes out when due, and a new room is never
    // mistaken for it.
    void CloseRoom(uint64_t room);

    bool HasHeld() const { return waiting_ > 0; }
    // When the first waiting round is due; meaningful only while HasHeld().
    double DueAt() const;
    // Queues every round due by `now`, and every complete one, on its recipients' peers (the
    // caller flushes); returns how many messages were queued, one per recipient.
    uint64_t ReleaseDue(double now);
    // From now on a sender's update of some views goes out only if its last one of the same
    // views that went out came at least `seconds` before it (0: every update).
    void KeepStreamsApart(double seconds);
    // Stream updates dropped so far: replaced by a newer one for the same views, or come too
    // soon after the sender's last one that went out (see KeepStreamsApart).
    uint64_t Shed() const { return shed_; }
    // Frees what is held without sending it, e.g. when the server stops.
    void Drop();

  private:
    struct Held {
        ENetPacket* packet;  // null once a newer update replaced it
        uint8_t channel;
        int32_t sender;         // streams only
        uint64_t views;         // streams only
        uint32_t firstSession;  // into Round::sessions
        uint32_t sessionCount;
    };
    struct Round {
        uint64_t room = 0;
        double dueAt = 0;
        bool sent = false;
        bool complete = false;  // every player has sent; waits only while the server is behind
        std::vector<Held> held;
        std::vector<uint32_t> sessions;
        std::vector<int32_t> senders;
    };

    void Add(Round& round, const Held& held, const std::vector<uint32_t>& sessions);
    // Drops what the round holds from `sender` for the same views, if anything; true if it did
    // (the newer update then takes its place, past capacity too).
    bool ShedStale(Round& round, int32_t sender, uint64_t views);
    uint64_t Send(Round& round);
    void Recycle(Round& round);

    double tickSeconds_;
    uint8_t streamChannel_;
    uint8_t reliableChannel_;
    PeerOf peerOf_;
    std::deque<Round> rounds_;  // in opening order, which is also due order
    uint64_t frontNumber_ = 0;  // the number of rounds_.front(); numbers count up from 0
    std::unordered_map<uint64_t, uint64_t> open_;  // room -> number of its open round
    struct Kept {
        int32_t sender;
        uint64_t views;
        double at;  // when its last update that was kept came
    };
    // False when the update comes too soon after the sender's last one kept (KeepStreamsApart).
    bool Keeps(uint64_t room, int32_t sender, uint64_t views, double now);
    std::unordered_map<uint64_t, std::vector<Kept>> lastKept_;  // by room
    double apart_ = 0;
    size_t waiting_ = 0;          // rounds not sent yet
    size_t completeWaiting_ = 0;  // of those, complete ones (held while behind)
    uint64_t shed_ = 0;
    // Rounds already sent keep their vectors here, so a steady load allocates nothing.
    std::vector<Round> spare_;
};

}  // namespace net
