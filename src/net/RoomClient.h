// The multiplayer client the game calls: connection, matchmaking, the room, networked objects,
// remote calls and streams. One per World, as an engine module:
//
//   net::RoomClient& client = net::RoomClient::Current();   // the current world's
//   client.ConnectUsingSettings();
//
// Nothing happens behind the game's back: the network is serviced at the start of each frame
// (OnFrameStart), and that is where every notification, created or destroyed object, remote
// call and stream read is delivered, on the main thread. Streams are written after the frame's
// late calls, at the serialization rate, and sent at the send rate, on the moments the server
// gave the room (so its players' updates travel on together). The room's calls, creations and
// destructions go with the next send tick too; what leaves in a frame leaves at its end.
//
// The client refuses, with a logged error, what the server would refuse anyway (creating room
// objects while not the master client, destroying another player's object, a call its settings'
// call rules do not let it make, ...), so a game bug costs a log line rather than the connection.
//
// It does not trust the server to have refused what others send either: a call whose sender the
// call rules do not name for that view, a stream entry from anyone but the view's controller and
// an object of a player who already has as many as the settings allow are dropped (logged once
// per sender and kind) before any behaviour sees them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "net/ClientSession.h"
#include "net/ClientSettings.h"
#include "net/ClientState.h"
#include "net/NetworkView.h"
#include "net/Player.h"
#include "net/Protocol.h"
#include "net/RoomListener.h"
#include "net/RoomOptions.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace net {

class RoomClient : public engine::EngineModule {
  public:
    RoomClient();
    ~RoomClient() override;

    // The client of the current world (created on first use).
    static RoomClient& Current();
    static RoomClient& Of(engine::World& world);
    // What new clients start with: ClientSettings::FromRunSettings() unless a program sets
    // something else before the first client exists.
    static ClientSettings& DefaultSettings();

    // --- connection ---
    const ClientSettings& settings() const { return settings_; }
    void SetSettings(const ClientSettings& settings) { settings_ = settings; }
    // Only clients with the same game version share rooms. Sent when the connection is made, so
    // setting it right after ConnectUsingSettings is in time.
    void SetGameVersion(std::string version) { gameVersion_ = std::move(version); }
    const std::string& gameVersion() const { return gameVersion_; }
    // Starts connecting; success is OnConnectedToMaster, failure OnDisconnected. False (logged)
    // when the client is already connected or connecting.
    bool ConnectUsingSettings();
    // Leaves the room and the server; OnDisconnected(DisconnectByClientLogic) follows.
    void Disconnect();
    // True while a connection exists or is being made (or being closed).
    bool IsConnected() const { return state_ != ClientState::Disconnected; }
    // On the server and able to take a request: connected to master, in the lobby or in a room.
    bool IsConnectedAndReady() const;
    ClientState State() const { return state_; }
    const char* StateName() const { return ClientStateName(state_); }
    DisconnectCause LastDisconnectCause() const { return lastCause_; }
    // The server's region once connected, the one asked for before.
    const std::string& CurrentRegion() const { return region_; }
    // Round trip to the server in milliseconds; 0 until measured.
    int Ping() const;

    // --- matchmaking ---
    bool JoinLobby();
    // Joins an open, visible room with a free place whose lobby properties include every
    // expected entry and whose size equals `expectedMaxPlayers` (0: any), taking rooms in turn
    // (serial matching). OnJoinedRoom or OnJoinRandomFailed follows.
    bool JoinRandomRoom(const RoomProperties& expected, uint8_t expectedMaxPlayers);
    // The server names the room; the creator is its master client. OnJoinedRoom or
    // OnCreateRoomFailed follows.
    bool CreateRoom(const RoomOptions& options);

    // --- the room ---
    bool InRoom() const { return state_ == ClientState::Joined; }
    // Null outside a room.
    const RoomInfo* CurrentRoom() const { return InRoom() ? &room_ : nullptr; }
    // Anyone in the room may close it; only the master client may open it or hide it.
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool IsMasterClient() const { return InRoom() && masterActor_ == localActor_; }
    int32_t LocalActorNumber() const { return InRoom() ? localActor_ : 0; }
    std::optional<Player> LocalPlayer() const;
    std::optional<Player> MasterClient() const;
    // Everyone in the room, in joining order.
    std::vector<Player> PlayerList() const;

    // --- networked objects ---
    // Creates the resource (a template of that name) on every peer, now and for later joiners,
    // owned by the local player. Null (logged) outside a room or for an unknown resource or one
    // without a network view.
    engine::GameObject* Instantiate(const std::string& resource, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
    // The same, owned by the room: it stays when its creator leaves. Master client only.
    engine::GameObject* InstantiateRoomObject(const std::string& resource,
                                              const engine::Vector3& position,
                                              const engine::Quaternion& rotation);
    // Destroys a networked object on every peer. Its owner may, and the master client for room
    // objects; false (logged) otherwise.
    bool Destroy(engine::GameObject* object);
    NetworkView* FindView(int32_t viewId) const;

    // --- streams ---
    void SetSendRate(int perSecond);
    int SendRate() const { return sendRate_; }
    void SetSerializationRate(int perSecond);
    int SerializationRate() const { return serializationRate_; }

    // --- notifications ---
    void AddListener(RoomListener* listener);
    void RemoveListener(RoomListener* listener);

    // --- for NetworkView ---
    void SendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                 std::vector<Value> args);
    void RegisterSceneView(NetworkView& view);

    // --- engine moments ---
    void OnFrameStart() override;
    void OnLateFrame() override;
    void OnEndOfFrame() override;
    void OnComponentDestroyed(engine::Component& component) override;
    void OnObjectDestroyed(engine::GameObject& object) override;

  private:
    struct Networked {
        engine::Ref<engine::GameObject> root;
        int32_t owner;
    };

    // One handler per kind of server message, as on the server: a new kind that nobody
    // handles does not compile.
    void Dispatch(protocol::ServerMessage& message);
    void Handle(protocol::Welcome& m);
    void Handle(protocol::LobbyJoined& m);
    void Handle(protocol::JoinRandomFailed& m);
    void Handle(protocol::CreateRoomFailed& m);
    void Handle(protocol::RoomJoined& m);
    void Handle(protocol::PlayerEntered& m);
    void Handle(protocol::PlayerLeft& m);
    void Handle(protocol::MasterChanged& m);
    void Handle(protocol::RoomFlagsChanged& m);
    void Handle(protocol::ObjectCreated& m);
    void Handle(protocol::ObjectDestroyed& m);
    void Handle(protocol::RpcReceived& m);
    void Handle(protocol::StreamReceived& m);
    void Handle(protocol::Pong& m);
    void Handle(protocol::Goodbye& m);
    void Handle(protocol::MoveToHost& m);
    template <class Call>
    void Notify(Call call);
    engine::GameObject* Create(const std::string& resource, const engine::Vector3& position,
                               const engine::Quaternion& rotation, bool roomOwned);
    engine::GameObject* Spawn(int32_t creator, int32_t owner, const std::string& resource,
                              const engine::Vector3& position, const engine::Quaternion& rotation,
                              const std::vector<int32_t>& viewIds);
    void DestroyOwnedBy(int32_t actor);
    // Whether the call rules let `sender` make this call on `view`; logs a refusal once per
    // sender and method.
    bool CallAllowed(const NetworkView& view, const std::string& method, int32_t sender);
    // Whether a new object of `owner` fits the settings' objects per player; logs a refusal
    // once per player.
    bool RoomForObjectOf(int32_t owner, const std::string& resource);
    size_t ObjectsOf(int32_t owner) const;
    void LeaveRoomState();
    void Disconnected(DisconnectCause cause, const std::string& reason);
    bool Ready(const char* operation) const;
    void SerializeViews();
    void SendStreams();
    // The room's own messages (calls, creations, destructions, room flags) wait for the next send
    // tick and leave with that tick's streams: the server passes a round on to each player in
    // one datagram, and a call that came with it rides along. Their order is kept.
    void Post(protocol::ClientMessage message);
    void SendPosted();
    // The tick after one of `perSecond` ticks a second that fell due at `now`.
    double NextTick(double now, double due, int perSecond) const;
    Player MakePlayer(int32_t actor) const;
    engine::World& World() const;

    ClientSettings settings_;
    std::unique_ptr<ClientSession> session_;
    std::string gameVersion_;
    ClientState state_ = ClientState::Disconnected;
    ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
    DisconnectCause lastCause_ = DisconnectCause::None;
    std::vector<ClientSession::Event> events_;
    uint64_t connection_ = 0;  // bumped whenever a connection is started or ended
    std::string region_;

    RoomInfo room_;
    int32_t localActor_ = 0;
    int32_t masterActor_ = 0;
    std::vector<int32_t> actors_;
    int32_t nextOwnViewId_ = 0;
    int32_t nextRoomViewId_ = 0;

    std::map<int32_t, NetworkView*> views_;  // id order, so streams are written in a fixed order
    std::unordered_map<int32_t, Networked> networked_;  // by the object's first view id
    std::vector<RoomListener*> listeners_;

    int sendRate_ = 20;
    int serializationRate_ = 10;
    double nextSerializeAt_ = 0;
    double nextSendAt_ = 0;
    uint32_t streamPhaseMicros_ = 0;  // the room's, from the server
    std::map<int32_t, std::vector<Value>> pendingStreams_;
    std::vector<protocol::ClientMessage> posted_;

    // What this room's peers sent that was refused here; cleared with the room.
    std::unordered_set<int32_t> refusedViews_;                      // of objects not created here
    std::set<std::pair<int32_t, std::string>> refusalsLogged_;      // sender and method
    std::set<std::pair<int32_t, std::string>> sendRefusalsLogged_;  // view id and method
    std::set<int32_t> objectRefusalsLogged_;                        // owner
};

}  // namespace net
