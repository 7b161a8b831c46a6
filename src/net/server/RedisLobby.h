// A lobby that several room servers share in Redis, so that players who look for the same kind of
// room meet whichever server they reached first.
//
// Every server registers itself (the address clients reach it at, and its load) with a lease it
// renews; each of its rooms is listed with what matchmaking needs and the server that holds it. A
// server whose lease lapses is no longer matched, and the next server to renew removes it and its
// rooms. Taking a seat is one Lua script (EVALSHA) that finds the next matching room after the
// shared round-robin cursor, checks its holder is alive and counts the seat against the room's
// size together with the seats other servers handed out and not yet used, so no room ever takes
// more players than it holds. Outside values (room names, properties, addresses) only ever travel
// as arguments of a script or a command, never as part of one.
//
// Redis is a shared directory, not the rooms' state: while it is unreachable, rooms that are
// running carry on, searches find nothing (so players make rooms on the server they are on), and
// once it answers again the server registers afresh and lists its rooms again. Every call waits
// at most a fraction of a second for Redis, so a server whose Redis is gone keeps serving.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/server/LocalLobby.h"

struct redisContext;
struct redisReply;

namespace net {

struct RedisLobbySettings {
    std::string host = "127.0.0.1";
    uint16_t port = 6379;
    // Sent with AUTH when set; from the environment, never the command line, and never logged.
    std::string password;
    // Where clients reach this server: its listening address unless that is a wildcard one.
    std::string publicHost = "127.0.0.1";
    // A server that has not renewed for this long is gone; it renews three times as often.
    double leaseSeconds = 5.0;
    // A seat handed to a client on its way to another server is kept for it this long.
    double seatSeconds = 5.0;
    // How long a search led on one server keeps the others waiting for its room at most.
    double leadSeconds = 0.3;

    // "redis://HOST:PORT" (an IPv4 address or a host name, and a port); anything else, such as
    // a user, a password, a path or a query, is refused with the reason in `error`.
    static std::optional<RedisLobbySettings> FromUrl(const std::string& url, std::string& error);
};

class RedisLobby : public Lobby {
  public:
    explicit RedisLobby(RedisLobbySettings settings);
    ~RedisLobby() override;
    RedisLobby(const RedisLobby&) = delete;
    RedisLobby& operator=(const RedisLobby&) = delete;

    // Connects once to see whether Redis answers; false (logged) when it does not. The lobby
    // works on without it and keeps trying.
    bool Connect();

    void Publish(const RoomListing& listing) override;
    void Withdraw(const std::string& roomName) override;
    // Among this server's rooms only; TakeSeat is the search across servers.
    std::optional<std::string> FindRandom(const MatchRequest& request) override;
    size_t RoomCount() const override { return rooms_.size(); }
    std::optional<Seat> TakeSeat(const MatchRequest& request,
                                 const std::string& clientHost) override;
    std::optional<ClaimedSeat> ClaimSeat(uint64_t ticket, const std::string& clientHost,
                                         uint32_t session) override;
    std::optional<Seat> PlaceRoom(const MatchRequest& request, uint32_t session,
                                  const std::string& clientHost) override;
    bool LeadSearch(const MatchRequest& request, uint32_t session) override;
    void EndSearch(const MatchRequest& request, uint32_t session) override;
    void EndLead(const std::string& lead, uint32_t session) override;
    void Heartbeat(uint16_t port, uint16_t freestPort, size_t players, double now) override;
    std::string RoomNameSuffix() const override { return "@" + serverId_; }
    bool IsShared() const override { return true; }

    // This server's name in the directory ("host:port"); empty until it listens.
    const std::string& ServerId() const { return serverId_; }

  private:
    // Runs a command given as separate arguments; null (logged, and the connection dropped) when
    // Redis is unreachable or refuses it.
    std::unique_ptr<redisReply, void (*)(void*)> Command(const std::vector<std::string>& args);
    // Runs one of the scripts below by its digest, loading it again when Redis lost it.
    std::unique_ptr<redisReply, void (*)(void*)> Script(int script,
                                                        const std::vector<std::string>& keys,
                                                        const std::vector<std::string>& args);
    bool EnsureConnected();
    void Drop(const char* what);
    void Register(size_t players, double now);
    void Write(const RoomListing& listing);
    std::string Key(const std::string& what) const { return "aviora:" + what; }
    std::string RoomKey(const std::string& roomName) const { return serverId_ + "/" + roomName; }
    std::string LeadValue(uint32_t session) const;
    std::string LeadMs() const;

    RedisLobbySettings settings_;
    redisContext* context_ = nullptr;
    double retryAt_ = 0;                // when to try connecting again after a failure
    double reconnectWait_ = 0.5;        // until the attempt after that
    bool warnedDown_ = false;           // one log line per outage
    std::vector<std::string> digests_;  // of the scripts, once loaded
    std::string serverId_;
    uint16_t port_ = 0;        // where rooms sent here are made
    bool registered_ = false;  // since the last (re)connection
    bool everRegistered_ = false;
    double renewAt_ = 0;
    std::map<std::string, RoomListing> rooms_;  // this server's, as last published
    // The same rooms, for matching among them while Redis is unreachable.
    LocalLobby own_;
    std::mt19937_64 random_;
};

}  // namespace net
