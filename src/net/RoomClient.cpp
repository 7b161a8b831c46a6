#include "net/RoomClient.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/LocalRoomServer.h"
#include "net/ViewIds.h"

namespace net {

using namespace protocol;

namespace {

// A stream message stays within one datagram and well inside the server's default limits.
constexpr size_t kStreamEntriesPerMessage = 32;
constexpr size_t kStreamBytesPerMessage = 1200;

// An estimate used only to split stream messages, not an exact encoded length. A Vector3 and an
// int give 8 + 16 + 5 = 29.
size_t EncodedSizeEstimate(const std::vector<Value>& values) {
    size_t size = 8;
    for (const Value& v : values) {
        switch (KindOf(v)) {
            case ValueKind::Int:
            case ValueKind::Float:
                size += 5;
                break;
            case ValueKind::String:
                size += std::get<std::string>(v).size() + 5;
                break;
            case ValueKind::Vector3:
                size += 16;
                break;
            case ValueKind::Quaternion:
                size += 21;
                break;
        }
    }
    return size;
}

}  // namespace

// region_ copies from settings_, so settings_ has to stay declared before it.
RoomClient::RoomClient()
    : settings_(DefaultSettings()),
      session_(std::make_unique<ClientSession>()),
      region_(settings_.region) {}

RoomClient::~RoomClient() = default;

RoomClient& RoomClient::Current() {
    return Of(engine::World::Current());
}

RoomClient& RoomClient::Of(engine::World& world) {
    return world.Module<RoomClient>();
}

// Read from the run settings on the first call; later calls return the same object, so changes
// made through the reference stay.
ClientSettings& RoomClient::DefaultSettings() {
    static ClientSettings settings = ClientSettings::FromRunSettings();
    return settings;
}

engine::World& RoomClient::World() const {
    return *world_;
}

// --- connection ----------------------------------------------------------------------------------

bool RoomClient::ConnectUsingSettings() {
    if (state_ != ClientState::Disconnected) {
        engine::EngineLog().warn("Connect ignored: the room client is already {}", StateName());
        return false;
    }
    region_ = settings_.region;
    lastCause_ = DisconnectCause::None;
    ++connection_;
    state_ = ClientState::ConnectingToMaster;
    // The result is not needed here: the client tries to connect either way, and a failure reaches
    // listeners as an ordinary disconnect.
    if (settings_.startLocalServer) EnsureLocalRoomServer(settings_);
    engine::EngineLog().info("Connecting to the room server at {}:{} (region {})",
                             settings_.serverHost, settings_.serverPort, settings_.region);
    if (!session_->Connect(settings_.serverHost, settings_.serverPort))
        // Reported like any other failed connection, from the next service.
        events_.push_back(
            {ClientSession::Event::Kind::Disconnected, {}, DisconnectCause::ServerUnreachable, ""});
    return true;
}

// Leaves the room at once, but the state becomes Disconnected only when the session's event
// arrives in OnFrameStart. The order matters: LeaveRoomState empties posted_, so the queue has to
// be sent before it.
void RoomClient::Disconnect() {
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
    engine::EngineLog().info("Disconnecting from the room server");
    ++connection_;
    SendPosted();  // what the game did before leaving still counts
    LeaveRoomState();
    state_ = ClientState::Disconnecting;
    session_->Disconnect();
}

// The states that wait for an answer, such as Joining, don't count as ready.
bool RoomClient::IsConnectedAndReady() const {
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby ||
           state_ == ClientState::Joined;
}

int RoomClient::Ping() const {
    return IsConnected() ? session_->RoundTripMs() : 0;
}

// Narrower than IsConnectedAndReady: being Joined fails, because a client must be out of a room
// before it can join or create one.
bool RoomClient::Ready(const char* operation) const {
    if (state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby) return true;
    engine::EngineLog().error("{} ignored: the room client is {}, not connected and out of a room",
                              operation, StateName());
    return false;
}

// --- matchmaking ---------------------------------------------------------------------------------

bool RoomClient::JoinLobby() {
    if (state_ != ClientState::ConnectedToMaster) {
        engine::EngineLog().error("JoinLobby ignored: the room client is {}", StateName());
        return false;
    }
    // Set before the answer arrives, so a second call in the meantime is refused.
    state_ = ClientState::JoiningLobby;
    session_->Send(protocol::JoinLobby{});
    return true;
}

bool RoomClient::JoinRandomRoom(const RoomProperties& expected, uint8_t expectedMaxPlayers) {
    if (!Ready("JoinRandomRoom")) return false;
    // Kept so that a failed join or creation can put the client back where it was: from
    // JoinedLobby it goes to Joining and, on failure, to JoinedLobby again.
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    session_->Send(protocol::JoinRandomRoom{expected, expectedMaxPlayers});
    return true;
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
    if (!Ready("CreateRoom")) return false;
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    session_->Send(protocol::CreateRoom{options.maxPlayers, options.customProperties,
                                        options.propertiesListedInLobby, options.isVisible,
                                        options.isOpen});
    return true;
}

// --- the room ------------------------------------------------------------------------------------

bool RoomClient::SetRoomOpen(bool open) {
    if (!InRoom()) {
        engine::EngineLog().error("SetRoomOpen ignored: not in a room");
        return false;
    }
    // Asking for the current value succeeds without sending anything, even for a player who is not
    // the master client. Any player may close the room; reopening is checked below.
    if (open == room_.isOpen) return true;
    if (open && !IsMasterClient()) {
        engine::EngineLog().error(
            "SetRoomOpen(true) ignored: only the master client reopens a room");
        return false;
    }
    // Applied here before the server has seen it, so the next read already agrees; a later
    // RoomFlagsChanged overwrites both flags. The message carries both, which is why the unchanged
    // one is sent along.
    room_.isOpen = open;
    Post(SetRoomFlags{room_.isOpen, room_.isVisible});
    return true;
}

bool RoomClient::SetRoomVisible(bool visible) {
    if (!InRoom() || !IsMasterClient()) {
        engine::EngineLog().error("SetRoomVisible ignored: only the master client in a room may");
        return false;
    }
    if (visible == room_.isVisible) return true;
    room_.isVisible = visible;
    Post(SetRoomFlags{room_.isOpen, room_.isVisible});
    return true;
}

// The two flags are worked out from the current actor numbers, so a Player kept by the caller does
// not follow a later change of master client.
Player RoomClient::MakePlayer(int32_t actor) const {
    return {actor, actor == localActor_, actor == masterActor_};
}

std::optional<Player> RoomClient::LocalPlayer() const {
    if (!InRoom()) return std::nullopt;
    return MakePlayer(localActor_);
}

std::optional<Player> RoomClient::MasterClient() const {
    if (!InRoom()) return std::nullopt;
    return MakePlayer(masterActor_);
}

std::vector<Player> RoomClient::PlayerList() const {
    std::vector<Player> players;
    if (!InRoom()) return players;
    // The order is that of actors_: the list from RoomJoined, with each later arrival appended.
    for (int32_t actor : actors_) players.push_back(MakePlayer(actor));
    return players;
}

// --- networked objects ---------------------------------------------------------------------------

engine::GameObject* RoomClient::Instantiate(const std::string& resource,
                                            const engine::Vector3& position,
                                            const engine::Quaternion& rotation) {
    return Create(resource, position, rotation, false);
}

engine::GameObject* RoomClient::InstantiateRoomObject(const std::string& resource,
                                                      const engine::Vector3& position,
                                                      const engine::Quaternion& rotation) {
    return Create(resource, position, rotation, true);
}

engine::GameObject* RoomClient::Create(const std::string& resource, const engine::Vector3& position,
                                       const engine::Quaternion& rotation, bool roomOwned) {
    if (!InRoom()) {
        engine::EngineLog().error("Networked '{}' not created: not in a room", resource);
        return nullptr;
    }
    if (roomOwned && !IsMasterClient()) {
        engine::EngineLog().error(
            "Room object '{}' not created: only the master client creates them", resource);
        return nullptr;
    }
    size_t limit = settings_.maxObjectsPerPlayer;
    if (!roomOwned && limit > 0 && ObjectsOf(localActor_) >= limit) {
        engine::EngineLog().error("Networked '{}' not created: a player has at most {} in the room",
                                  resource, limit);
        return nullptr;
    }
    engine::World& world = World();
    const engine::Template* tmpl = world.templates().Find(resource);
    if (!tmpl) {
        engine::EngineLog().error("Networked '{}' not created: no resource of that name", resource);
        return nullptr;
    }
    // The views get their ids before the object's behaviours wake, and the creation is on its
    // way before anything Awake sends through them.
    engine::World::BuildScope scope(world);
    engine::GameObject* object = world.Instantiate(*tmpl, position, rotation);
    std::vector<NetworkView*> views = object->GetComponentsInChildren<NetworkView>(true);
    int32_t block = roomOwned ? 0 : localActor_;
    int32_t& next = roomOwned ? nextRoomViewId_ : nextOwnViewId_;
    bool idsLeft = next + int32_t(views.size()) - 1 < (block + 1) * ViewIds::kBlockSize;
    if (views.empty() || !idsLeft) {
        engine::EngineLog().error("Networked '{}' not created: {}", resource,
                                  views.empty() ? "the resource has no network view"
                                                : "this peer has used up its view ids");
        world.DestroyImmediate(object);
        return nullptr;
    }
    int32_t owner = roomOwned ? 0 : localActor_;
    std::vector<int32_t> ids;
    for (NetworkView* view : views) {
        int32_t id = next++;
        view->Assign(id, owner, localActor_);
        views_[id] = view;
        ids.push_back(id);
    }
    networked_[ids.front()] = {object, owner};
    Post(protocol::Instantiate{resource, position, rotation, roomOwned, ids});
    return object;
}

size_t RoomClient::ObjectsOf(int32_t owner) const {
    return std::count_if(networked_.begin(), networked_.end(),
                         [&](const auto& e) { return e.second.owner == owner; });
}

bool RoomClient::RoomForObjectOf(int32_t owner, const std::string& resource) {
    size_t limit = settings_.maxObjectsPerPlayer;
    if (owner == 0 || limit == 0) return true;
    if (ObjectsOf(owner) < limit) return true;
    if (objectRefusalsLogged_.insert(owner).second)
        engine::EngineLog().warn(
            "Networked '{}' from player {} not created here: a player has at most {} object{} in "
            "the room; its further objects are refused too",
            resource, owner, limit, limit == 1 ? "" : "s");
    return false;
}

engine::GameObject* RoomClient::Spawn(int32_t creator, int32_t owner, const std::string& resource,
                                      const engine::Vector3& position,
                                      const engine::Quaternion& rotation,
                                      const std::vector<int32_t>& viewIds) {
    for (int32_t id : viewIds)
        if (ViewIds::IsRoomObjectId(id)) nextRoomViewId_ = std::max(nextRoomViewId_, id + 1);
    if (!RoomForObjectOf(owner, resource)) {
        // Its calls and streams are dropped quietly: the refusal was logged once.
        refusedViews_.insert(viewIds.begin(), viewIds.end());
        return nullptr;
    }
    engine::World& world = World();
    const engine::Template* tmpl = world.templates().Find(resource);
    if (!tmpl) {
        engine::EngineLog().error(
            "Networked '{}' from actor {} not created here: no resource of "
            "that name",
            resource, creator);
        return nullptr;
    }
    auto finite = [](auto v) {
        for (int i = 0; i < v.length(); ++i)
            if (!std::isfinite(v[i])) return false;
        return true;
    };
    if (!finite(position) || !finite(rotation)) {
        engine::EngineLog().warn(
            "Networked '{}' from actor {} not created here: its placement is not a number",
            resource, creator);
        return nullptr;
    }
    engine::World::BuildScope scope(world);
    engine::GameObject* object = world.Instantiate(*tmpl, position, rotation);
    std::vector<NetworkView*> views = object->GetComponentsInChildren<NetworkView>(true);
    if (views.size() != viewIds.size())
        engine::EngineLog().error(
            "Networked '{}' has {} views here but {} on its creator; peers "
            "must build resources alike",
            resource, views.size(), viewIds.size());
    for (size_t i = 0; i < views.size() && i < viewIds.size(); ++i) {
        if (views_.count(viewIds[i])) {
            engine::EngineLog().error("Networked '{}': view id {} is already in use here", resource,
                                      viewIds[i]);
            continue;
        }
        views[i]->Assign(viewIds[i], owner, creator);
        views_[viewIds[i]] = views[i];
    }
    networked_[viewIds.front()] = {object, owner};
    return object;
}

bool RoomClient::Destroy(engine::GameObject* object) {
    if (!object) return false;
    // networked_ is keyed by view id, so finding an object by its pointer means going through the
    // entries.
    auto entry = std::find_if(networked_.begin(), networked_.end(),
                              [&](const auto& e) { return e.second.root.Get() == object; });
    if (entry == networked_.end()) {
        engine::EngineLog().error("Destroy of '{}' ignored: it is not a networked object",
                                  object->name());
        return false;
    }
    if (!InRoom()) {
        engine::EngineLog().error("Destroy of '{}' ignored: not in a room", object->name());
        return false;
    }
    int32_t owner = entry->second.owner;
    // Room objects answer to the master client, owned ones only to their owner. Being the master
    // client does not allow destroying another player's object.
    if (owner == 0 ? !IsMasterClient() : owner != localActor_) {
        engine::EngineLog().error("Destroy of '{}' ignored: {}", object->name(),
                                  owner == 0 ? "only the master client destroys room objects"
                                             : "it belongs to another player");
        return false;
    }
    // The message takes its id from the entry, so it is queued before the erase. The entry goes
    // before the object is destroyed, because OnObjectDestroyed erases from the same map.
    Post(DestroyObject{entry->first});
    networked_.erase(entry);
    World().Destroy(object);
    return true;
}

NetworkView* RoomClient::FindView(int32_t viewId) const {
    auto found = views_.find(viewId);
    return found == views_.end() ? nullptr : found->second;
}

void RoomClient::DestroyOwnedBy(int32_t actor) {
    for (auto it = networked_.begin(); it != networked_.end();) {
        // Room objects have owner 0, so they survive the player who created them.
        if (it->second.owner == actor) {
            // The reference may be empty if the object has already gone; the entry is dropped all
            // the same.
            if (engine::GameObject* root = it->second.root.Get()) World().Destroy(root);
            it = networked_.erase(it);
        } else {
            ++it;
        }
    }
}

// Called from NetworkView::Awake. Scene views get owner 0, so they follow the master client, and
// they never enter networked_, which holds only objects created through the room.
void RoomClient::RegisterSceneView(NetworkView& view) {
    int32_t id = view.sceneViewId;
    if (!ViewIds::IsSceneViewId(id)) {
        engine::EngineLog().error("Scene view id {} on '{}' is outside 1..{}", id,
                                  view.gameObject().name(), ViewIds::kFirstRoomObjectId - 1);
        return;
    }
    // The first view to register keeps the id; a second one with the same number is logged and
    // stays at 0, so its calls are refused in SendRpc. Registering the same view again is
    // harmless.
    if (NetworkView* other = FindView(id); other && other != &view) {
        engine::EngineLog().error("Scene view id {} is used twice ('{}' and '{}')", id,
                                  other->gameObject().name(), view.gameObject().name());
        return;
    }
    view.Assign(id, 0, 0);
    views_[id] = &view;
}

// --- calls and streams ---------------------------------------------------------------------------

void RoomClient::SendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                         std::vector<Value> args) {
    if (!InRoom()) {
        engine::EngineLog().error("Call {} on '{}' not sent: not in a room", method,
                                  view.gameObject().name());
        return;
    }
    if (view.viewId() == 0) {
        engine::EngineLog().error("Call {} on '{}' not sent: the view has no id", method,
                                  view.gameObject().name());
        return;
    }
    if (!settings_.callRules.Allows(method, localActor_, view.ownerActor(), view.creatorActor(),
                                    masterActor_)) {
        if (sendRefusalsLogged_.insert({view.viewId(), method}).second)
            engine::EngineLog().error(
                "Call {} on {} not sent (and not run here): {}; this peer is player {}", method,
                view.Describe(),
                settings_.callRules.Refusal(method, localActor_, view.ownerActor(),
                                            view.creatorActor(), masterActor_),
                localActor_);
        return;
    }
    // Sent before the local copy runs, so whatever that copy sends in turn follows it.
    CallRpc call{view.viewId(), method, std::move(args), target == RpcTarget::AllBuffered};
    Post(call);
    if (!view.Invoke(method, call.args, localActor_))
        engine::EngineLog().warn("Call {} on {}: nothing here handles it", method, view.Describe());
}

void RoomClient::SetSendRate(int perSecond) {
    if (perSecond <= 0) {
        engine::EngineLog().error("Send rate {} ignored: it must be at least 1", perSecond);
        return;
    }
    sendRate_ = perSecond;
}

void RoomClient::SetSerializationRate(int perSecond) {
    if (perSecond <= 0) {
        engine::EngineLog().error("Serialization rate {} ignored: it must be at least 1",
                                  perSecond);
        return;
    }
    serializationRate_ = perSecond;
}

// Takes a snapshot of the views this peer controls, without sending it. Inactive objects and views
// with no live observers are passed over.
void RoomClient::SerializeViews() {
    for (auto& [id, view] : views_) {
        if (!view->isMine() || !view->gameObject().activeInHierarchy()) continue;
        std::vector<StreamObserver*> observers = view->Observers();
        if (observers.empty()) continue;
        std::vector<Value> values;
        ViewStream stream(true, values, view->Describe());
        // All observers of a view write into one list of values, and the receiving side reads it
        // back in its own observer order.
        for (StreamObserver* observer : observers) observer->OnSerializeView(stream, true);
        // An empty stream tells the readers nothing.
        if (!values.empty()) pendingStreams_[id] = std::move(values);
    }
}

// Packs the pending snapshots into as few messages as the two limits allow in map order, without
// splitting a view's values.
void RoomClient::SendStreams() {
    SendStream message;
    size_t bytes = 0;
    for (auto& [id, values] : pendingStreams_) {
        size_t size = EncodedSizeEstimate(values);
        // Entries estimated at 29 reach the count limit first, so 40 of them go as 32 and 8. At 50
        // each, 24 make exactly 1200 and still fit, and the 25th starts a new message. A single
        // entry over the limit is sent alone, since an empty message is never sent.
        if (!message.entries.empty() && (message.entries.size() == kStreamEntriesPerMessage ||
                                         bytes + size > kStreamBytesPerMessage)) {
            session_->Send(message);
            message.entries.clear();
            bytes = 0;
        }
        message.entries.push_back({id, std::move(values)});
        bytes += size;
    }
    if (!message.entries.empty()) session_->Send(message);
    pendingStreams_.clear();
}

// --- notifications -------------------------------------------------------------------------------

void RoomClient::AddListener(RoomListener* listener) {
    // Null and repeated registrations are ignored, so one RemoveListener undoes any number of
    // adds.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RoomClient::RemoveListener(RoomListener* listener) {
    std::erase(listeners_, listener);
}

// Calls the listeners found among the world's objects first, then the registered ones. Both lists
// are collected before the first call, so listeners added by a callback wait for the next
// notification.
template <class Call>
void RoomClient::Notify(Call call) {
    std::vector<RoomListener*> behaviours;
    for (RoomListener* listener : World().FindObjectsOfType<RoomListener>()) {
        auto* behaviour = dynamic_cast<engine::Behaviour*>(listener);
        // A behaviour that has not woken or is disabled misses the notification; it is not kept
        // for later. Listeners that are not behaviours pass this test.
        if (behaviour && (!behaviour->HasAwoken() || !behaviour->isActiveAndEnabled())) continue;
        behaviours.push_back(listener);
    }
    std::vector<RoomListener*> registered = listeners_;
    auto deliver = [&](RoomListener* listener) {
        // One faulty listener must not keep the others from hearing of it.
        try {
            call(*listener);
        } catch (const std::exception& e) {
            engine::EngineLog().error("A room listener threw: {}", e.what());
        }
    };
    for (RoomListener* listener : behaviours) deliver(listener);
    // Iterates over a copy but checks the live list each time, so a listener removed by an earlier
    // callback is not called any more.
    for (RoomListener* listener : registered)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            deliver(listener);
}

// --- service -------------------------------------------------------------------------------------

void RoomClient::OnFrameStart() {
    // The queue is checked as well as the session, because a connection that failed to start
    // leaves its event here with no active session.
    if (events_.empty() && !session_->IsActive()) return;
    session_->Poll(events_);
    std::vector<ClientSession::Event> batch;
    // Handlers may call ConnectUsingSettings, which can add to events_. Working on a separate
    // batch keeps the loop valid and leaves such an event for the next frame.
    batch.swap(events_);
    uint64_t connection = connection_;
    for (ClientSession::Event& event : batch) {
        switch (event.kind) {
            case ClientSession::Event::Kind::Connected:
                state_ = ClientState::Authenticating;
                // The server expects Hello first, so it goes straight to the session and is
                // flushed now, not at the end of the frame.
                session_->Send(
                    Hello{kVersion, settings_.applicationId, gameVersion_, settings_.region});
                session_->Flush();
                break;
            case ClientSession::Event::Kind::Message:
                Dispatch(event.message);
                break;
            case ClientSession::Event::Kind::Disconnected:
                // This raises connection_ itself, so the check below ends the batch after a
                // disconnect.
                Disconnected(event.cause, event.reason);
                break;
        }
        // A listener that disconnected or reconnected ends what was left of the old connection.
        if (connection_ != connection) break;
    }
}

// Snapshots and sends have separate clocks. Snapshots come first, so one taken this frame can
// leave in the same frame when a send is due.
void RoomClient::OnLateFrame() {
    if (!InRoom()) return;
    double now = World().timeState().unscaledTime;
    if (now >= nextSerializeAt_) {
        // A server past its capacity may ask for fewer updates; the room skips the same ticks.
        if (session_->StreamTickKept(1.0 / serializationRate_, streamPhaseMicros_))
            SerializeViews();
        // The next tick is set even when this one was skipped, which keeps the client on the
        // room's rhythm.
        nextSerializeAt_ = NextTick(now, nextSerializeAt_, serializationRate_);
    }
    if (now >= nextSendAt_) {
        // Room changes and calls wait for this tick too: at a send rate of 10 that is up to about
        // a tenth of a second.
        SendPosted();
        if (!pendingStreams_.empty()) SendStreams();
        nextSendAt_ = NextTick(now, nextSendAt_, sendRate_);
    }
}

// Ticks fall where the room's other players put theirs once the server's clock is known, so
// the server can pass each round of updates on in one datagram; at least half a period apart,
// so a new reading of the clock never makes two ticks in a row. Until then, one period on.
double RoomClient::NextTick(double now, double due, int perSecond) const {
    double period = 1.0 / perSecond;
    // Counting from the due time keeps frame delays from adding up: due at 2.00 and handled at
    // 2.03, ten a second gives 2.10. After a stall until 5.00 the result is 5.00, so one tick
    // follows at once and the missed ones are not made up.
    if (!session_->Clock().Known()) return std::max(due + period, now);
    // The last argument is the smallest gap allowed: 0.05 seconds at ten ticks a second.
    return now + session_->SecondsToTick(period, streamPhaseMicros_, period / 2);
}

void RoomClient::OnEndOfFrame() {
    session_->Flush();
}

// Keeps views_ free of pointers to destroyed views, however the component came to be destroyed.
void RoomClient::OnComponentDestroyed(engine::Component& component) {
    auto* view = dynamic_cast<NetworkView*>(&component);
    if (!view || view->viewId() == 0) return;
    // The pointer is compared as well as the id. After leaving and joining again, ids start over,
    // and the late destruction of an old view must not remove a new one with the same number.
    if (auto found = views_.find(view->viewId()); found != views_.end() && found->second == view)
        views_.erase(found);
}

// Drops the entry of an object destroyed by other means than Destroy. Nothing is sent, so the
// other peers keep theirs.
void RoomClient::OnObjectDestroyed(engine::GameObject& object) {
    std::erase_if(networked_, [&](const auto& e) { return e.second.root.Get() == &object; });
}

// The overload is picked by the message's type at compile time, so a type added to ServerMessage
// needs a Handle of its own before this builds.
void RoomClient::Dispatch(ServerMessage& message) {
    std::visit([&](auto& m) { Handle(m); }, message);
}

void RoomClient::Handle(Welcome& m) {
    region_ = m.region;
    // The state changes before listeners hear of it, so a callback can already call JoinLobby or
    // JoinRandomRoom. The other handlers keep the same order.
    state_ = ClientState::ConnectedToMaster;
    engine::EngineLog().info("Connected to the room server (region {})", region_);
    Notify([](RoomListener& l) { l.OnConnectedToMaster(); });
}

void RoomClient::Handle(LobbyJoined&) {
    state_ = ClientState::JoinedLobby;
    Notify([](RoomListener& l) { l.OnJoinedLobby(); });
}

void RoomClient::Handle(JoinRandomFailed& m) {
    // Undoes the Joining state, so a listener can create a room from within this callback.
    state_ = stateBeforeJoin_;
    Notify([&](RoomListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
}

void RoomClient::Handle(CreateRoomFailed& m) {
    state_ = stateBeforeJoin_;
    engine::EngineLog().warn("Room not created: {}", m.message);
    Notify([&](RoomListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
}

// Everything the room queries read is filled in before Joined is set and listeners are told.
void RoomClient::Handle(RoomJoined& m) {
    room_ = {m.name, m.maxPlayers, m.isOpen, m.isVisible, m.properties};
    localActor_ = m.localActor;
    masterActor_ = m.masterActor;
    actors_ = m.actors;
    // Both counters start over with each room. Objects already in the room arrive as
    // ObjectCreated, and Spawn then moves the room counter past their ids.
    nextOwnViewId_ = ViewIds::FirstIdOfActor(localActor_);
    nextRoomViewId_ = ViewIds::kFirstRoomObjectId;
    streamPhaseMicros_ = m.streamPhaseMicros;
    state_ = ClientState::Joined;
    engine::EngineLog().info("In room {} as player {} of {} ({} there)", room_.name, localActor_,
                             int(room_.maxPlayers), actors_.size());
    Notify([](RoomListener& l) { l.OnJoinedRoom(); });
}

void RoomClient::Handle(PlayerEntered& m) {
    actors_.push_back(m.actor);
    Player player = MakePlayer(m.actor);
    Notify([&](RoomListener& l) { l.OnPlayerEnteredRoom(player); });
}

void RoomClient::Handle(PlayerLeft& m) {
    // Made before the actor is removed, and the player's objects are destroyed before the
    // listeners run, so they see the room without them.
    Player player = MakePlayer(m.actor);
    std::erase(actors_, m.actor);
    DestroyOwnedBy(m.actor);
    Notify([&](RoomListener& l) { l.OnPlayerLeftRoom(player); });
}

void RoomClient::Handle(MasterChanged& m) {
    // No view has to be touched: room and scene views ask for the master client each time, so
    // control passes with this assignment.
    masterActor_ = m.actor;
    Player player = MakePlayer(m.actor);
    Notify([&](RoomListener& l) { l.OnMasterClientSwitched(player); });
}

// Listeners are not told; the new flags simply show in the next read of the room.
void RoomClient::Handle(RoomFlagsChanged& m) {
    room_.isOpen = m.isOpen;
    room_.isVisible = m.isVisible;
}

void RoomClient::Handle(ObjectCreated& m) {
    // An object announced once the client has left its room is dropped.
    if (InRoom()) Spawn(m.creator, m.owner, m.resource, m.position, m.rotation, m.viewIds);
}

void RoomClient::Handle(ObjectDestroyed& m) {
    auto found = networked_.find(m.viewId);
    // Not an error: the object may have been destroyed here already, or may never have been built.
    if (found == networked_.end()) return;
    if (engine::GameObject* root = found->second.root.Get()) World().Destroy(root);
    networked_.erase(found);
}

bool RoomClient::CallAllowed(const NetworkView& view, const std::string& method, int32_t sender) {
    const CallRules& rules = settings_.callRules;
    if (rules.Allows(method, sender, view.ownerActor(), view.creatorActor(), masterActor_))
        return true;
    if (refusalsLogged_.insert({sender, method}).second)
        engine::EngineLog().warn(
            "Call {} from player {} on {} refused: {}; its further {} calls are refused quietly",
            method, sender, view.Describe(),
            rules.Refusal(method, sender, view.ownerActor(), view.creatorActor(), masterActor_),
            method);
    return false;
}

void RoomClient::Handle(RpcReceived& m) {
    if (refusedViews_.count(m.viewId)) return;
    NetworkView* view = FindView(m.viewId);
    if (view && !CallAllowed(*view, m.method, m.sender)) return;
    if (!view)
        engine::EngineLog().warn("Call {} from player {} for view {}, which is not here", m.method,
                                 m.sender, m.viewId);
    else if (!view->Invoke(m.method, m.args, m.sender))
        engine::EngineLog().warn("Call {} on {}: nothing here handles it", m.method,
                                 view->Describe());
}

void RoomClient::Handle(StreamReceived& m) {
    for (StreamEntry& entry : m.entries) {
        NetworkView* view = FindView(entry.viewId);
        if (!view || view->isMine()) continue;
        // Only the view's controller speaks for it, whatever the server let through.
        int32_t controller = view->IsRoomView() ? masterActor_ : view->ownerActor();
        if (m.sender != controller) continue;
        ViewStream stream(false, entry.values, view->Describe());
        for (StreamObserver* observer : view->Observers()) observer->OnSerializeView(stream, false);
    }
}

// Pong and Goodbye stay inside the session.
void RoomClient::Handle(Pong&) {}
void RoomClient::Handle(Goodbye&) {}
void RoomClient::Handle(MoveToHost&) {}  // the session follows it on its own

// Queues a message for the next send tick. Creations, calls, destructions and room flags all go
// through here, which keeps them in the order they were made; matchmaking requests go directly to
// the session.
void RoomClient::Post(protocol::ClientMessage message) {
    posted_.push_back(std::move(message));
}

void RoomClient::SendPosted() {
    for (const protocol::ClientMessage& message : posted_) session_->Send(message);
    posted_.clear();
}

void RoomClient::LeaveRoomState() {
    posted_.clear();
    for (auto& [id, entry] : networked_)
        if (engine::GameObject* root = entry.root.Get()) World().Destroy(root);
    networked_.clear();
    std::erase_if(views_, [](const auto& v) { return !v.second->IsSceneView(); });
    pendingStreams_.clear();
    refusedViews_.clear();
    refusalsLogged_.clear();
    sendRefusalsLogged_.clear();
    objectRefusalsLogged_.clear();
    actors_.clear();
    localActor_ = 0;
    masterActor_ = 0;
    room_ = {};
}

// The common end of every connection, whether asked for, lost or never made. The room is emptied
// and the state set before listeners are told, so a callback may connect again at once.
void RoomClient::Disconnected(DisconnectCause cause, const std::string& reason) {
    ++connection_;
    LeaveRoomState();
    state_ = ClientState::Disconnected;
    lastCause_ = cause;
    region_ = settings_.region;
    // A reason of "full" is logged as " (full)"; an empty one adds nothing.
    std::string because = reason.empty() ? "" : " (" + reason + ")";
    if (cause == DisconnectCause::DisconnectByClientLogic)
        engine::EngineLog().info("Disconnected from the room server");
    else
        engine::EngineLog().warn("Disconnected from the room server: {}{}",
                                 DisconnectCauseName(cause), because);
    Notify([&](RoomListener& l) { l.OnDisconnected(cause); });
}

}  // namespace net
