// One room: its players, its networked objects, the calls it keeps for later joiners, and the
// rules of who may do what inside it. It knows members only by session id and speaks through an
// outbox, so the rules do not depend on the transport.
//
// Who may do what:
//   - streams are relayed only from a view's controller: its owner, or the master client for
//     room objects and scene views; other entries are dropped;
//   - only the master client creates or destroys room objects; a player destroys only its own;
//   - a player has at most ServerLimits::maxObjectsPerPlayer objects at once;
//   - a call goes out only from whom the room's call rules name for its method and view
//     (CallRules.h); any other is dropped, neither relayed nor kept, and counted against its
//     sender;
//   - a created object's view ids must lie in the creator's block (ViewIds.h) and be unused;
//   - anyone in the room may close it; only the master client may open it again or change its
//     visibility.
//
// Buffered calls live as long as the object they address: a leaver's objects go, and with them
// every call kept for them; a call on a room object or scene view stays even when its sender
// leaves, since that object stays and a later joiner must end up with the same values.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/Codec.h"
#include "net/Protocol.h"
#include "net/server/Lobby.h"
#include "net/server/ServerSettings.h"

namespace net {

class Room;

class RoomOutbox {
  public:
    virtual ~RoomOutbox() = default;
    // A reliable message of the room, after everything the room sent the same sessions before.
    // It may ride with the room's open round of stream updates.
    virtual void Send(const Room& room, const std::vector<uint32_t>& sessions,
                      const Bytes& bytes) = 0;
    // A stream update of `sender` for the rest of the room; it may wait for the room's round,
    // and a newer update of the same views (`views`, the same number for the same view ids)
    // may replace it there.
    virtual void RelayStream(const Room& room, int32_t sender, uint64_t views,
                             const std::vector<uint32_t>& sessions, const Bytes& bytes) = 0;
};

// Why a member's message was refused; the server disconnects the member with this reason, or,
// for a mere `strike`, drops the message and disconnects the member only once it keeps at it.
struct Violation {
    protocol::CloseReason reason;
    std::string text;
    bool strike = false;
};
using Verdict = std::optional<Violation>;

class Room {
  public:
    // `number` tells rooms of one server apart for as long as it runs.
    // `serverKeptBytes` is the server's total of kept calls, shared by all its rooms, on every
    // host.
    Room(std::string name, uint64_t number, std::string applicationId, std::string gameVersion,
         const protocol::CreateRoom& options, const ServerLimits& limits, RoomOutbox& outbox,
         std::atomic<size_t>& serverKeptBytes);
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    const std::string& name() const { return name_; }
    uint64_t number() const { return number_; }
    // Where in the server's second the players' stream ticks fall (see RoomJoined).
    uint32_t streamPhaseMicros() const { return streamPhaseMicros_; }
    RoomListing Listing() const;
    bool IsEmpty() const { return members_.empty(); }
    size_t PlayerCount() const { return members_.size(); }
    // The members' sessions, in the order they joined.
    std::vector<uint32_t> Sessions() const { return SessionsExcept(0); }
    int32_t MasterActor() const { return master_; }
    // Whether the member has made an object of its own (room objects do not count) since it
    // joined, even one that is gone again.
    bool HasMadeObject(int32_t actor) const;

    // Open, not full, and actor numbers left.
    bool CanAdmit() const;
    // Sends the joiner the room, then its objects, then the kept calls in sending order; tells
    // the others. Returns the joiner's actor number. Only after CanAdmit().
    int32_t Admit(uint32_t session);
    // Drops the member's objects and the calls kept for them; hands the master role on.
    void Remove(int32_t actor);

    Verdict SetFlags(int32_t sender, const protocol::SetRoomFlags& request);
    Verdict Instantiate(int32_t sender, const protocol::Instantiate& request);
    Verdict Destroy(int32_t sender, const protocol::DestroyObject& request);
    Verdict Call(int32_t sender, const protocol::CallRpc& request);
    // Returns how many entries were dropped for not coming from the view's controller.
    // Takes the request's entries for the relayed message.
    size_t Stream(int32_t sender, protocol::SendStream&& request);

  private:
    struct Member {
        int32_t actor;
        uint32_t session;
        bool madeObject = false;
    };
    struct NetObject {
        int32_t owner;  // 0: the room
        std::vector<int32_t> viewIds;
        Bytes created;  // the ObjectCreated message, replayed to joiners
    };
    struct KeptCall {
        int32_t objectKey;  // first view id of the addressed object; 0 for a scene view
        Bytes bytes;
    };

    std::vector<uint32_t> SessionsExcept(int32_t actor) const;
    // The actor that controls a view; 0 when the view does not exist.
    int32_t ControllerOf(int32_t viewId) const;
    NetObject* FindObject(int32_t viewId);
    void RemoveObject(int32_t key);

    std::string name_;
    uint64_t number_;
    uint32_t streamPhaseMicros_;
    std::string applicationId_;
    std::string gameVersion_;
    uint8_t maxPlayers_;
    bool isOpen_;
    bool isVisible_;
    protocol::Properties properties_;
    std::vector<std::string> lobbyKeys_;
    const ServerLimits& limits_;
    RoomOutbox& outbox_;

    std::vector<Member> members_;  // joining order
    int32_t master_ = 0;
    int32_t nextActor_ = 1;
    std::vector<NetObject> objects_;  // creation order
    struct ViewEntry {
        int32_t objectKey;
        int32_t owner;
        int32_t creator;
    };
    std::unordered_map<int32_t, ViewEntry> views_;  // every view of every object
    std::vector<KeptCall> kept_;                    // sending order
    size_t keptBytes_ = 0;
    std::atomic<size_t>& serverKeptBytes_;
    std::vector<uint32_t> streamTargets_;
    Bytes streamBytes_;
};

}  // namespace net
