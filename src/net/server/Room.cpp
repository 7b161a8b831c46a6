#include "net/server/Room.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/app/Log.h"
#include "net/ViewIds.h"
#include "net/server/LogText.h"

namespace net {

using namespace protocol;

namespace {

// Rooms numbered one after another land far apart in the second, and evenly for every tick
// period: the fractions of multiples of the golden ratio spread out the most evenly there are.
uint32_t PhaseOf(uint64_t number) {
    // Only the fraction of a turn counts: rooms 1, 2 and 3 get about 0.618, 0.236 and 0.854.
    // Reducing the number first keeps the product small, so the double still has precise digits
    // after the point.
    double turns = std::fmod(double(number % 1'000'003) * 0.6180339887498949, 1.0);
    // The cap keeps the phase inside the second even if rounding carries the product up to its
    // end.
    return std::min(uint32_t(turns * kMicrosPerSecond), kMicrosPerSecond - 1);
}

}  // namespace

// The byte counter is shared beyond this room and is still written in the destructor, so it must
// outlive the room.
Room::Room(std::string name, uint64_t number, std::string applicationId, std::string gameVersion,
           const CreateRoom& options, const ServerLimits& limits, RoomOutbox& outbox,
           std::atomic<size_t>& serverKeptBytes)
    : name_(std::move(name)),
      number_(number),
      streamPhaseMicros_(PhaseOf(number)),
      applicationId_(std::move(applicationId)),
      gameVersion_(std::move(gameVersion)),
      maxPlayers_(options.maxPlayers),
      isOpen_(options.isOpen),
      isVisible_(options.isVisible),
      properties_(options.properties),
      lobbyKeys_(options.lobbyKeys),
      limits_(limits),
      outbox_(outbox),
      serverKeptBytes_(serverKeptBytes) {}

Room::~Room() {
    // Returns what is still counted here, such as calls on scene views, which no object's removal
    // releases.
    serverKeptBytes_ -= keptBytes_;
}

RoomListing Room::Listing() const {
    RoomListing listing;
    listing.name = name_;
    listing.applicationId = applicationId_;
    listing.gameVersion = gameVersion_;
    // Lists just the properties named as lobby keys; a key without a property is skipped.
    for (const std::string& key : lobbyKeys_)
        if (auto found = properties_.find(key); found != properties_.end())
            listing.lobbyProperties.insert(*found);
    listing.maxPlayers = maxPlayers_;
    listing.playerCount = static_cast<int>(members_.size());
    listing.isOpen = isOpen_;
    listing.isVisible = isVisible_;
    return listing;
}

// Actor numbers only count up and are not given out again, so a room that has used them all admits
// nobody more, even with seats free.
bool Room::CanAdmit() const {
    return isOpen_ && members_.size() < maxPlayers_ && nextActor_ <= ViewIds::kMaxActorNumber;
}

int32_t Room::Admit(uint32_t session) {
    int32_t actor = nextActor_++;
    std::vector<uint32_t> others = SessionsExcept(0);
    members_.push_back({actor, session, false});
    if (master_ == 0) master_ = actor;

    RoomJoined joined{name_,      actor,       master_, maxPlayers_,       isOpen_,
                      isVisible_, properties_, {},      streamPhaseMicros_};
    for (const Member& m : members_) joined.actors.push_back(m.actor);
    outbox_.Send(*this, {session}, Encode(ServerMessage{joined}));
    for (const NetObject& object : objects_) outbox_.Send(*this, {session}, object.created);
    for (const KeptCall& call : kept_) outbox_.Send(*this, {session}, call.bytes);
    if (!others.empty()) outbox_.Send(*this, others, Encode(ServerMessage{PlayerEntered{actor}}));
    return actor;
}

void Room::Remove(int32_t actor) {
    auto member = std::find_if(members_.begin(), members_.end(),
                               [&](const Member& m) { return m.actor == actor; });
    if (member == members_.end()) return;
    members_.erase(member);

    // Clients drop the leaver's objects themselves on hearing that it left.
    std::vector<int32_t> gone;
    // Keys are gathered first because RemoveObject erases from the list being walked. Room objects
    // have owner 0 and stay.
    for (const NetObject& object : objects_)
        if (object.owner == actor) gone.push_back(object.viewIds.front());
    for (int32_t key : gone) RemoveObject(key);

    // With nobody left there is no one to tell. Clearing the master lets the next Admit appoint
    // one; room objects and their calls remain.
    if (members_.empty()) {
        master_ = 0;
        return;
    }
    std::vector<uint32_t> everyone = SessionsExcept(0);
    outbox_.Send(*this, everyone, Encode(ServerMessage{PlayerLeft{actor}}));
    if (master_ == actor) {
        // Members are kept in joining order: if 1 leaves a room of 1, 2 and 3, then 2 takes over.
        master_ = members_.front().actor;  // the earliest joiner still here
        outbox_.Send(*this, everyone, Encode(ServerMessage{MasterChanged{master_}}));
    }
}

Verdict Room::SetFlags(int32_t sender, const SetRoomFlags& request) {
    // Any player may close the room, but reopening it or changing its visibility needs the master.
    // Another player's request to close must therefore repeat the current visibility, or it is
    // refused.
    bool reopens = request.isOpen && !isOpen_;
    if ((reopens || request.isVisible != isVisible_) && sender != master_)
        return Violation{CloseReason::ProtocolViolation,
                         "only the master client may open a room or change its visibility"};
    isOpen_ = request.isOpen;
    isVisible_ = request.isVisible;
    std::vector<uint32_t> others = SessionsExcept(sender);
    if (!others.empty())
        outbox_.Send(*this, others, Encode(ServerMessage{RoomFlagsChanged{isOpen_, isVisible_}}));
    return std::nullopt;
}

Verdict Room::Instantiate(int32_t sender, const protocol::Instantiate& request) {
    if (request.resource.empty())
        return Violation{CloseReason::ProtocolViolation, "an object needs a resource name"};
    if (request.roomOwned && sender != master_)
        return Violation{CloseReason::ProtocolViolation,
                         "only the master client creates room objects"};
    if (objects_.size() >= limits_.maxObjectsPerRoom)
        return Violation{CloseReason::LimitExceeded, "the room holds its maximum of " +
                                                         std::to_string(limits_.maxObjectsPerRoom) +
                                                         " objects"};
    if (!request.roomOwned) {
        size_t own = std::count_if(objects_.begin(), objects_.end(),
                                   [&](const NetObject& o) { return o.owner == sender; });
        size_t most = limits_.maxObjectsPerPlayer;
        if (own >= most)
            return Violation{CloseReason::LimitExceeded,
                             "a player holds at most " + std::to_string(most) +
                                 (most == 1 ? " object" : " objects") + " in a room"};
    }
    int32_t block = request.roomOwned ? 0 : sender;
    std::set<int32_t> distinct(request.viewIds.begin(), request.viewIds.end());
    if (distinct.size() != request.viewIds.size())
        return Violation{CloseReason::ProtocolViolation, "an object lists a view id twice"};
    for (int32_t id : request.viewIds) {
        if (!ViewIds::IsValidFor(id, block))
            return Violation{CloseReason::ProtocolViolation,
                             "view id " + std::to_string(id) + " is not the creator's to give"};
        if (views_.count(id))
            return Violation{CloseReason::ProtocolViolation,
                             "view id " + std::to_string(id) + " is already in use"};
    }
    int32_t owner = request.roomOwned ? 0 : sender;
    ObjectCreated created{sender,           owner,          request.resource, request.position,
                          request.rotation, request.viewIds};
    NetObject object{owner, request.viewIds, Encode(ServerMessage{created})};
    for (int32_t id : request.viewIds) views_[id] = {request.viewIds.front(), owner, sender};
    if (owner != 0)
        for (Member& m : members_)
            if (m.actor == sender) m.madeObject = true;
    std::vector<uint32_t> others = SessionsExcept(sender);
    if (!others.empty()) outbox_.Send(*this, others, object.created);
    objects_.push_back(std::move(object));
    return std::nullopt;
}

Verdict Room::Destroy(int32_t sender, const DestroyObject& request) {
    NetObject* object = FindObject(request.viewId);
    if (!object) {
        // Already gone, e.g. destroyed by a master client that left while this was on its way.
        engine::EngineLog().debug("Room {}: actor {} destroys unknown view {}; ignored", name_,
                                  sender, request.viewId);
        return std::nullopt;
    }
    // Being master gives no right over another player's object, only over the room's.
    bool allowed = object->owner == 0 ? sender == master_ : sender == object->owner;
    if (!allowed)
        return Violation{CloseReason::ProtocolViolation,
                         object->owner == 0 ? "only the master client destroys room objects"
                                            : "a player destroys only its own objects (view " +
                                                  std::to_string(request.viewId) + ")"};
    // Copied out because RemoveObject destroys the object. Clients are told the key whichever view
    // was named: a request for view 8 of the object with views 7 and 8 announces 7.
    int32_t key = object->viewIds.front();
    RemoveObject(key);
    std::vector<uint32_t> others = SessionsExcept(sender);
    if (!others.empty()) outbox_.Send(*this, others, Encode(ServerMessage{ObjectDestroyed{key}}));
    return std::nullopt;
}

Verdict Room::Call(int32_t sender, const CallRpc& request) {
    if (ControllerOf(request.viewId) == 0) {
        // The object went while the call was on its way; the call has nothing left to act on.
        engine::EngineLog().debug("Room {}: call {} from actor {} for unknown view {}; dropped",
                                  name_, LogText(request.method), sender, request.viewId);
        return std::nullopt;
    }
    if (request.method.empty())
        return Violation{CloseReason::ProtocolViolation, "a call needs a method name"};
    if (!limits_.callRules.IsEmpty()) {
        int32_t owner = 0, creator = 0;
        if (!ViewIds::IsSceneViewId(request.viewId)) {
            const ViewEntry& entry = views_.at(request.viewId);
            owner = entry.owner;
            creator = entry.creator;
        }
        if (!limits_.callRules.Allows(request.method, sender, owner, creator, master_))
            return Violation{
                CloseReason::ProtocolViolation,
                LogText(request.method) + " on view " + std::to_string(request.viewId) + ": " +
                    limits_.callRules.Refusal(request.method, sender, owner, creator, master_),
                true};
    }
    if (request.buffered && kept_.size() >= limits_.maxBufferedCallsPerRoom)
        return Violation{CloseReason::LimitExceeded,
                         "the room keeps its maximum of " +
                             std::to_string(limits_.maxBufferedCallsPerRoom) + " buffered calls"};
    Bytes bytes =
        Encode(ServerMessage{RpcReceived{sender, request.viewId, request.method, request.args}});
    if (request.buffered && keptBytes_ + bytes.size() > limits_.maxBufferedBytesPerRoom)
        return Violation{CloseReason::LimitExceeded,
                         "the room keeps its maximum of " +
                             std::to_string(limits_.maxBufferedBytesPerRoom) +
                             " bytes of buffered calls"};
    if (request.buffered && serverKeptBytes_ + bytes.size() > limits_.maxBufferedBytes)
        return Violation{CloseReason::LimitExceeded, "the server keeps its maximum of " +
                                                         std::to_string(limits_.maxBufferedBytes) +
                                                         " bytes of buffered calls"};
    std::vector<uint32_t> others = SessionsExcept(sender);
    if (!others.empty()) outbox_.Send(*this, others, bytes);
    if (request.buffered) {
        int32_t key =
            ViewIds::IsSceneViewId(request.viewId) ? 0 : views_.at(request.viewId).objectKey;
        keptBytes_ += bytes.size();
        serverKeptBytes_ += bytes.size();
        kept_.push_back({key, std::move(bytes)});
    }
    return std::nullopt;
}

size_t Room::Stream(int32_t sender, SendStream&& request) {
    // Updates for views the sender does not control are dropped and counted rather than punished,
    // since control may change while they travel. Of three entries with one for a removed view,
    // two are relayed and 1 is returned.
    size_t dropped = std::erase_if(request.entries, [&](const StreamEntry& entry) {
        return ControllerOf(entry.viewId) != sender;
    });
    if (request.entries.empty()) return dropped;
    // The busiest path of the server: the buffers are kept between updates.
    streamTargets_.clear();
    for (const Member& m : members_)
        if (m.actor != sender) streamTargets_.push_back(m.session);
    if (streamTargets_.empty()) return dropped;
    // FNV-1a over the view ids: the client splits its views over messages the same way every
    // tick, so equal numbers mean an update of the same views.
    uint64_t views = 14695981039346656037ull;
    // Runs after the filter and before the entries are moved away, so it covers exactly what is
    // relayed. Order counts: views 1, 2 and views 2, 1 give different numbers.
    for (const StreamEntry& entry : request.entries) {
        views ^= uint32_t(entry.viewId);
        views *= 1099511628211ull;
    }
    ServerMessage relay{StreamReceived{sender, std::move(request.entries)}};
    EncodeInto(relay, streamBytes_);
    outbox_.RelayStream(*this, sender, views, streamTargets_, streamBytes_);
    return dropped;
}

bool Room::HasMadeObject(int32_t actor) const {
    for (const Member& m : members_)
        if (m.actor == actor) return m.madeObject;
    return false;
}

// Passing 0 leaves nobody out.
std::vector<uint32_t> Room::SessionsExcept(int32_t actor) const {
    std::vector<uint32_t> sessions;
    sessions.reserve(members_.size());
    for (const Member& m : members_)
        if (m.actor != actor) sessions.push_back(m.session);
    return sessions;
}

// Returns 0 for an unknown view. Room objects are resolved through master_ at each call, so a
// change of master needs no update of the view table.
int32_t Room::ControllerOf(int32_t viewId) const {
    if (ViewIds::IsSceneViewId(viewId)) return master_;
    auto found = views_.find(viewId);
    if (found == views_.end()) return 0;
    return found->second.owner == 0 ? master_ : found->second.owner;
}

// Any view of an object finds it, not just its first: the table gives the key, and the key picks
// the object.
Room::NetObject* Room::FindObject(int32_t viewId) {
    auto found = views_.find(viewId);
    if (found == views_.end()) return nullptr;
    for (NetObject& object : objects_)
        if (object.viewIds.front() == found->second.objectKey) return &object;
    return nullptr;
}

// Takes the key by value, as it is still needed after the object holding it is erased.
void Room::RemoveObject(int32_t key) {
    auto object = std::find_if(objects_.begin(), objects_.end(),
                               [&](const NetObject& o) { return o.viewIds.front() == key; });
    if (object == objects_.end()) return;
    // The views go first, while the object's id list still exists.
    for (int32_t id : object->viewIds) views_.erase(id);
    objects_.erase(object);
    // Dropping the object's calls keeps later joiners from receiving calls for something they were
    // never sent, and gives the bytes back to both limits.
    std::erase_if(kept_, [&](const KeptCall& call) {
        if (call.objectKey != key) return false;
        keptBytes_ -= call.bytes.size();
        serverKeptBytes_ -= call.bytes.size();
        return true;
    });
}

}  // namespace net
