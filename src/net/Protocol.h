// The messages between a room client and the room server, as plain data. Codec.h turns them into
// bytes; nothing else knows the encoding.
//
// Two channels: everything that changes the room (operations, creations, destructions, remote
// calls) goes over one reliable ordered channel, so one sender's messages reach every peer in the
// order they were sent; streams go over an unreliable sequenced channel, where a late update is
// worth nothing once a newer one exists.
//
// Clients never name a sender: the server stamps the actor number of the peer a message came
// from on everything it relays.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "net/Value.h"

namespace net::protocol {

// Bumped whenever a message changes shape; the server refuses other versions.
constexpr uint32_t kVersion = 6;
constexpr uint16_t kDefaultPort = 5077;

enum class Channel : uint8_t { Reliable = 0, Stream = 1 };
constexpr int kChannelCount = 2;

using Properties = std::map<std::string, Value>;

struct StreamEntry {
    int32_t viewId = 0;
    std::vector<Value> values;
    bool operator==(const StreamEntry&) const = default;
};

// --- client to server ------------------------------------------------------------------------

struct Hello {
    uint32_t protocolVersion = kVersion;
    std::string applicationId;
    std::string gameVersion;
    std::string region;
    bool operator==(const Hello&) const = default;
};
struct JoinLobby {
    bool operator==(const JoinLobby&) const = default;
};
struct JoinRandomRoom {
    Properties expected;
    uint8_t expectedMaxPlayers = 0;  // 0: any size
    bool operator==(const JoinRandomRoom&) const = default;
};
struct CreateRoom {
    uint8_t maxPlayers = 0;
    Properties properties;
    std::vector<std::string> lobbyKeys;  // the properties matchmaking may look at
    bool isVisible = true;
    bool isOpen = true;
    bool operator==(const CreateRoom&) const = default;
};
struct SetRoomFlags {
    bool isOpen = true;
    bool isVisible = true;
    bool operator==(const SetRoomFlags&) const = default;
};
struct Instantiate {
    std::string resource;
    engine::Vector3 position{0.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    bool roomOwned = false;
    std::vector<int32_t> viewIds;  // the object's views in the order the template builds them
    bool operator==(const Instantiate&) const = default;
};
struct DestroyObject {
    int32_t viewId = 0;  // the object's first view
    bool operator==(const DestroyObject&) const = default;
};
struct CallRpc {
    int32_t viewId = 0;
    std::string method;
    std::vector<Value> args;
    bool buffered = false;
    bool operator==(const CallRpc&) const = default;
};
struct SendStream {
    std::vector<StreamEntry> entries;
    bool operator==(const SendStream&) const = default;
};
struct Ping {
    uint32_t token = 0;
    bool operator==(const Ping&) const = default;
};
// The first message on a connection the server moved the client to (see MoveToHost), in place
// of Hello.
struct ClaimSeat {
    uint64_t ticket = 0;
    bool operator==(const ClaimSeat&) const = default;
};

using ClientMessage =
    std::variant<Hello, JoinLobby, JoinRandomRoom, CreateRoom, SetRoomFlags, Instantiate,
                 DestroyObject, CallRpc, SendStream, Ping, ClaimSeat>;

// --- server to client ------------------------------------------------------------------------

struct Welcome {
    std::string region;
    bool operator==(const Welcome&) const = default;
};
struct LobbyJoined {
    bool operator==(const LobbyJoined&) const = default;
};
// Return codes of failed room operations.
enum class ReturnCode : int16_t {
    NoMatchFound = 1,
    AlreadyInRoom = 2,
    RoomLimitReached = 3,
    InvalidOptions = 4,
};
struct JoinRandomFailed {
    int16_t code = 0;
    std::string message;
    bool operator==(const JoinRandomFailed&) const = default;
};
struct CreateRoomFailed {
    int16_t code = 0;
    std::string message;
    bool operator==(const CreateRoomFailed&) const = default;
};
struct RoomJoined {
    std::string name;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties properties;
    std::vector<int32_t> actors;  // everyone in the room, the joiner included, in joining order
    // Where in the server's second the room's stream ticks fall (see Pong). Rooms are spread
    // over the second; players of one room send together, so the server relays each round of
    // updates to a player in one datagram.
    uint32_t streamPhaseMicros = 0;
    bool operator==(const RoomJoined&) const = default;
};
struct PlayerEntered {
    int32_t actor = 0;
    bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
    int32_t actor = 0;
    bool operator==(const PlayerLeft&) const = default;
};
struct MasterChanged {
    int32_t actor = 0;
    bool operator==(const MasterChanged&) const = default;
};
struct RoomFlagsChanged {
    bool isOpen = true;
    bool isVisible = true;
    bool operator==(const RoomFlagsChanged&) const = default;
};
struct ObjectCreated {
    int32_t creator = 0;
    int32_t owner = 0;  // 0: the room
    std::string resource;
    engine::Vector3 position{0.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    std::vector<int32_t> viewIds;
    bool operator==(const ObjectCreated&) const = default;
};
struct ObjectDestroyed {
    int32_t viewId = 0;
    bool operator==(const ObjectDestroyed&) const = default;
};
struct RpcReceived {
    int32_t sender = 0;
    int32_t viewId = 0;
    std::string method;
    std::vector<Value> args;
    bool operator==(const RpcReceived&) const = default;
};
struct StreamReceived {
    int32_t sender = 0;
    std::vector<StreamEntry> entries;
    bool operator==(const StreamReceived&) const = default;
};
// Clocks are told folded to within one second (microseconds, below 1,000,000): that is all a
// client needs to line its stream ticks up with the rest of its room, as every tick period of a
// whole number of ticks a second divides a second.
constexpr uint32_t kMicrosPerSecond = 1'000'000;

struct Pong {
    uint32_t token = 0;
    uint32_t serverMicros = 0;  // the server's clock when it answered
    // A server past its capacity asks its clients to send stream updates at most this many
    // times a second (0: as often as they like); see ClientSession::StreamTickKept.
    uint8_t streamsPerSecond = 0;
    bool operator==(const Pong&) const = default;
};
// Why the server ends a connection; sent just before it does.
enum class CloseReason : uint8_t {
    ProtocolViolation = 1,
    LimitExceeded = 2,
    WrongProtocolVersion = 3,
    UnknownApplication = 4,
    ServerFull = 5,
    IdleTimeout = 6,
    ServerShutdown = 7,
    // A member made no object of its own (its bird) in time after joining: it only held a seat.
    SpawnTimeout = 8,
};
struct Goodbye {
    uint8_t reason = 0;  // a CloseReason
    std::string text;
    bool operator==(const Goodbye&) const = default;
};

// A server serves a client on the host that holds its room (or, before that, on its least busy
// host), and servers that share a lobby serve it on the server that holds its room (or, for a
// room still to be made, on the least loaded one). In answer to a Hello or a random join the
// server may therefore tell the client to go on at another port, of the same server or of
// another one: the client connects there and says ClaimSeat with the ticket in place of Hello;
// the answer it waited for (Welcome, the joined room, or a failed random join when the seat is
// gone by then or the room is to be made there) then comes from there. The ticket is good once,
// for a few seconds, from the same address. An empty host means the address the client is
// connected to now.
struct MoveToHost {
    uint16_t port = 0;
    uint64_t ticket = 0;
    std::string host;
    bool operator==(const MoveToHost&) const = default;
};

using ServerMessage =
    std::variant<Welcome, LobbyJoined, JoinRandomFailed, CreateRoomFailed, RoomJoined,
                 PlayerEntered, PlayerLeft, MasterChanged, RoomFlagsChanged, ObjectCreated,
                 ObjectDestroyed, RpcReceived, StreamReceived, Pong, Goodbye, MoveToHost>;

// Pings and their answers travel unreliably too: a lost one only skips a reading, and a reliable
// one would cost an acknowledgement each way, every second, for every client.
inline Channel ChannelOf(const ClientMessage& m) {
    return std::holds_alternative<SendStream>(m) || std::holds_alternative<Ping>(m)
               ? Channel::Stream
               : Channel::Reliable;
}
inline Channel ChannelOf(const ServerMessage& m) {
    return std::holds_alternative<StreamReceived>(m) || std::holds_alternative<Pong>(m)
               ? Channel::Stream
               : Channel::Reliable;
}

}  // namespace net::protocol
