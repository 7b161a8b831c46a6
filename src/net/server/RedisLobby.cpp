#include "net/server/RedisLobby.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/app/Log.h"
#include "net/server/LogText.h"

namespace net {

namespace {

// Every call waits at most this long for Redis: the server's loop must go on without it.
constexpr timeval kTimeout{0, 250'000};
// A connection attempt to a Redis whose machine does not answer at all waits the whole timeout on
// the server's loop; the attempts thin out while it stays away.
constexpr double kReconnectFirst = 0.5;
constexpr double kReconnectAtMost = 4.0;

using ReplyPtr = std::unique_ptr<redisReply, void (*)(void*)>;

ReplyPtr NoReply() {
    return ReplyPtr(nullptr, freeReplyObject);
}

// The scripts, by their place in RedisLobby::digests_. Keys of other records are made inside
// from the prefix and the record's own fields; every outside value is an argument.
enum Script { kPublish, kWithdraw, kTake, kClaim, kPlace, kRegister, kEndLead, kScriptCount };

// The indexes a room is listed under, as the room's record names them.
#define AVIORA_INDEXES_LUA                                               \
    "local function indexes(room)\n"                                     \
    "  local list = {}\n"                                                \
    "  for i = 1, tonumber(redis.call('HGET', room, 'ixn') or '0') do\n" \
    "    list[i] = redis.call('HGET', room, 'ix' .. i)\n"                \
    "  end\n"                                                            \
    "  return list\n"                                                    \
    "end\n"

// KEYS: room, server's rooms, serial counter, then every index it is found under (by size and
// any size, alone and with each listed property). ARGV: room key, name, server, maximum,
// players, open, visible, the port of the host that holds it, application, game version,
// property count, then pairs.
const char* const kPublishLua = AVIORA_INDEXES_LUA R"lua(
local serial = redis.call('HGET', KEYS[1], 'serial')
if not serial then serial = redis.call('INCR', KEYS[3]) end
for _, ix in ipairs(indexes(KEYS[1])) do redis.call('ZREM', ix, ARGV[1]) end
redis.call('DEL', KEYS[1])
redis.call('HSET', KEYS[1], 'name', ARGV[2], 'server', ARGV[3], 'max', ARGV[4],
  'players', ARGV[5], 'open', ARGV[6], 'visible', ARGV[7], 'port', ARGV[8], 'app', ARGV[9],
  'version', ARGV[10], 'serial', serial, 'ixn', #KEYS - 3)
for i = 4, #KEYS do redis.call('HSET', KEYS[1], 'ix' .. (i - 3), KEYS[i]) end
for i = 0, tonumber(ARGV[11]) - 1 do
  redis.call('HSET', KEYS[1], 'p:' .. ARGV[12 + 2 * i], ARGV[13 + 2 * i])
end
redis.call('SADD', KEYS[2], ARGV[1])
if ARGV[6] == '1' and ARGV[7] == '1' and tonumber(ARGV[5]) < tonumber(ARGV[4]) then
  for i = 4, #KEYS do redis.call('ZADD', KEYS[i], serial, ARGV[1]) end
end
return 1
)lua";

// KEYS: room, seats, server's rooms. ARGV: room key.
const char* const kWithdrawLua = AVIORA_INDEXES_LUA R"lua(
for _, ix in ipairs(indexes(KEYS[1])) do redis.call('ZREM', ix, ARGV[1]) end
redis.call('DEL', KEYS[1], KEYS[2])
redis.call('SREM', KEYS[3], ARGV[1])
return 1
)lua";

// The next matching room after the cursor, wrapping round, whose holder is alive and which has
// a seat left once the seats handed out and not yet used count; the seat is taken.
// KEYS: cursor, servers, then the indexes of the request (the smallest is walked). ARGV: prefix,
// ticket, seat ms, client host, this server, property count, then pairs.
// A seat in a room of this server counts as a player at once (the server admits the client
// before anything else runs); one elsewhere waits as a ticket until claimed or lapsed.
const char* const kTakeLua = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local cursor = redis.call('GET', KEYS[1]) or '0'
local n = tonumber(ARGV[6])
local index = KEYS[3]
for i = 4, #KEYS do
  if redis.call('ZCARD', KEYS[i]) < redis.call('ZCARD', index) then index = KEYS[i] end
end
local function try(key, serial)
  local room = ARGV[1] .. 'room:' .. key
  local r = redis.call('HMGET', room, 'server', 'max', 'players', 'open', 'visible', 'name',
    'port')
  if not r[1] or r[4] ~= '1' or r[5] ~= '1' then return nil end
  local lease = redis.call('ZSCORE', KEYS[2], r[1])
  if not lease or tonumber(lease) < now then return nil end
  for i = 0, n - 1 do
    if redis.call('HGET', room, 'p:' .. ARGV[7 + 2 * i]) ~= ARGV[8 + 2 * i] then return nil end
  end
  local seats = ARGV[1] .. 'seats:' .. key
  redis.call('ZREMRANGEBYSCORE', seats, '-inf', now)
  if tonumber(r[3]) + redis.call('ZCARD', seats) >= tonumber(r[2]) then return nil end
  redis.call('SET', KEYS[1], serial)
  if r[1] == ARGV[5] then
    redis.call('HINCRBY', room, 'players', 1)
    return {r[6], '', ''}
  end
  redis.call('ZADD', seats, now + tonumber(ARGV[3]), ARGV[2])
  local ticket = ARGV[1] .. 'ticket:' .. ARGV[2]
  redis.call('HSET', ticket, 'room', key, 'client', ARGV[4])
  redis.call('PEXPIRE', ticket, ARGV[3])
  local host = redis.call('HGET', ARGV[1] .. 'server:' .. r[1], 'host')
  return {r[6], host or '', r[7] or ''}
end
local function walk(min, max)
  local offset = 0
  while true do
    local batch = redis.call('ZRANGEBYSCORE', index, min, max, 'WITHSCORES', 'LIMIT',
      offset, 64)
    if #batch == 0 then return nil end
    for i = 1, #batch, 2 do
      local found = try(batch[i], batch[i + 1])
      if found then return found end
    end
    offset = offset + #batch / 2
  end
end
return walk('(' .. cursor, '+inf') or walk('-inf', cursor)
)lua";

// KEYS: ticket. ARGV: prefix, this server, client host, ticket, the claimant's lead mark, lead
// ms. Good once: the ticket goes whether or not it is good here. A seat counts as a player from
// now on; a searcher sent here to make its room takes over the lead of its search.
const char* const kClaimLua = R"lua(
local t = redis.call('HMGET', KEYS[1], 'room', 'client', 'make', 'server', 'app', 'ver', 'lead',
  'leadby')
if not t[2] then return nil end
redis.call('DEL', KEYS[1])
if t[2] ~= ARGV[3] then return nil end
if t[3] == '1' then
  if t[4] ~= ARGV[2] then return nil end
  if t[7] and redis.call('GET', t[7]) == t[8] then
    redis.call('SET', t[7], ARGV[5], 'PX', ARGV[6])
  end
  return {'', t[5], t[6], t[7] or ''}
end
local room = ARGV[1] .. 'room:' .. t[1]
local removed = redis.call('ZREM', ARGV[1] .. 'seats:' .. t[1], ARGV[4])
local r = redis.call('HMGET', room, 'server', 'name')
if removed == 0 or r[1] ~= ARGV[2] then return nil end
redis.call('HINCRBY', room, 'players', 1)
return {r[2], '', '', ''}
)lua";

// The live server with the fewest players, when it has at least two fewer than this one (so a
// searcher moved there leaves it still the less loaded); a ticket for the searcher to make its
// room there. KEYS: servers, ticket. ARGV: prefix, this server, ticket ms, client host,
// application, version, lead mark key, the searcher's lead mark.
const char* const kPlaceLua = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local function load(id)
  return tonumber(redis.call('HGET', ARGV[1] .. 'server:' .. id, 'players') or '-1')
end
local mine = load(ARGV[2])
if mine < 0 then return nil end
local best, fewest = nil, mine - 1
for _, id in ipairs(redis.call('ZRANGEBYSCORE', KEYS[1], now, '+inf')) do
  local players = load(id)
  if id ~= ARGV[2] and players >= 0 and players < fewest then best, fewest = id, players end
end
if not best then return nil end
local where = redis.call('HMGET', ARGV[1] .. 'server:' .. best, 'host', 'port')
if not where[1] then return nil end
redis.call('HSET', KEYS[2], 'make', '1', 'server', best, 'client', ARGV[4], 'app', ARGV[5],
  'ver', ARGV[6], 'lead', ARGV[7], 'leadby', ARGV[8])
redis.call('PEXPIRE', KEYS[2], ARGV[3])
return {where[1], where[2]}
)lua";

// Renews this server's lease and forgets servers whose lease lapsed, with their rooms (this one's
// own old rooms too when it starts afresh). Returns 1 when the server was not registered.
// KEYS: servers, this server. ARGV: prefix, id, host, port, players, lease ms, fresh.
const char* const kRegisterLua = AVIORA_INDEXES_LUA R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local function forget(id)
  local set = ARGV[1] .. 'server-rooms:' .. id
  for _, key in ipairs(redis.call('SMEMBERS', set)) do
    local room = ARGV[1] .. 'room:' .. key
    for _, ix in ipairs(indexes(room)) do redis.call('ZREM', ix, key) end
    redis.call('DEL', room, ARGV[1] .. 'seats:' .. key)
  end
  redis.call('DEL', set, ARGV[1] .. 'server:' .. id)
  redis.call('ZREM', KEYS[1], id)
end
for _, id in ipairs(redis.call('ZRANGEBYSCORE', KEYS[1], '-inf', now, 'LIMIT', 0, 16)) do
  forget(id)
end
if ARGV[7] == '1' then forget(ARGV[2]) end
local added = redis.call('ZADD', KEYS[1], now + tonumber(ARGV[6]), ARGV[2])
redis.call('HSET', KEYS[2], 'host', ARGV[3], 'port', ARGV[4], 'players', ARGV[5])
redis.call('PEXPIRE', KEYS[2], ARGV[6])
return added
)lua";

// KEYS: the lead mark. ARGV: the searcher's mark.
const char* const kEndLeadLua = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 1
)lua";

// A search walks 64 rooms at a time (in kTakeLua); an index holds only rooms that wait for
// players.
const char* const kScripts[kScriptCount] = {kPublishLua, kWithdrawLua, kTakeLua,   kClaimLua,
                                            kPlaceLua,   kRegisterLua, kEndLeadLua};

void AppendField(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

std::string FloatText(float v) {
    if (v == 0.f) v = 0.f;  // -0 equals 0, so both must give one text
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

// One text per value, equal exactly when the values compare equal (kinds included).
std::string ValueText(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>)
                return "i" + std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                return "f" + FloatText(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return "s" + v;
            else if constexpr (std::is_same_v<T, engine::Vector3>)
                return "v" + FloatText(v.x) + FloatText(v.y) + FloatText(v.z);
            else
                return "q" + FloatText(v.x) + FloatText(v.y) + FloatText(v.z) + FloatText(v.w);
        },
        value);
}

// Size 0: rooms of any size.
std::string IndexName(const std::string& applicationId, const std::string& gameVersion,
                      uint8_t size) {
    std::string name;
    AppendField(name, applicationId);
    AppendField(name, gameVersion);
    name += std::to_string(size);
    return name;
}

std::string PropertyIndexName(std::string base, const std::string& name, const Value& value) {
    AppendField(base, name);
    AppendField(base, ValueText(value));
    return base;
}

void AppendProperties(std::vector<std::string>& args, const protocol::Properties& properties) {
    args.push_back(std::to_string(properties.size()));
    for (const auto& [name, value] : properties) {
        args.push_back(name);
        args.push_back(ValueText(value));
    }
}

bool IsError(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_ERROR;
}

std::string Text(const redisReply* reply) {
    if (!reply || (reply->type != REDIS_REPLY_STRING && reply->type != REDIS_REPLY_STATUS))
        return "";
    return std::string(reply->str, reply->len);
}

}  // namespace

std::optional<RedisLobbySettings> RedisLobbySettings::FromUrl(const std::string& url,
                                                              std::string& error) {
    const std::string scheme = "redis://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        error = "a Redis lobby is given as redis://HOST:PORT";
        return std::nullopt;
    }
    std::string rest = url.substr(scheme.size());
    // Said without the text itself, which may hold a password.
    if (rest.find('@') != std::string::npos) {
        error =
            "a Redis URL names no user or password; the password is read from "
            "AVIORA_REDIS_PASSWORD";
        return std::nullopt;
    }
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "the Redis URL needs a host and a port (redis://HOST:PORT)";
        return std::nullopt;
    }
    std::string host = rest.substr(0, colon);
    std::string port = rest.substr(colon + 1);
    // A host name or an IPv4 address: letters, digits, dots and hyphens. Users, passwords,
    // paths, queries and IPv6 brackets are not taken.
    bool hostOk = host.size() <= 253 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
                      return std::isalnum(c) || c == '.' || c == '-';
                  });
    if (!hostOk || host.front() == '-' || host.front() == '.') {
        error = "the Redis host '" + LogText(host) + "' is not a host name or an IPv4 address";
        return std::nullopt;
    }
    bool portOk =
        !port.empty() && port.size() <= 5 &&
        std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
    int number = portOk ? std::stoi(port) : 0;
    if (!portOk || number < 1 || number > 65535) {
        error = "the Redis port '" + LogText(port) + "' is not a number from 1 to 65535";
        return std::nullopt;
    }
    RedisLobbySettings settings;
    settings.host = host;
    settings.port = uint16_t(number);
    return settings;
}

RedisLobby::RedisLobby(RedisLobbySettings settings)
    : settings_(std::move(settings)), digests_(kScriptCount), random_(std::random_device{}()) {}

RedisLobby::~RedisLobby() {
    // A server that stops on purpose is out of matchmaking at once, not only when its lease
    // runs out; the next server to renew clears its rooms away.
    if (registered_) Command({"ZADD", Key("servers"), "0", serverId_});
    if (context_) redisFree(context_);
}

bool RedisLobby::Connect() {
    retryAt_ = 0;
    return EnsureConnected();
}

void RedisLobby::Drop(const char* what) {
    if (!warnedDown_)
        engine::EngineLog().error(
            "Lobby: lost Redis at {}:{} ({}); matchmaking goes on with this server's rooms only "
            "until it answers again",
            settings_.host, settings_.port, what);
    warnedDown_ = true;
    if (context_) redisFree(context_);
    context_ = nullptr;
    registered_ = false;
    retryAt_ = 0;  // set by the next EnsureConnected, which knows the time
}

bool RedisLobby::EnsureConnected() {
    if (context_) return true;
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    if (now < retryAt_) return false;
    retryAt_ = now + reconnectWait_;
    reconnectWait_ = std::min(kReconnectAtMost, reconnectWait_ * 2);
    redisContext* c = redisConnectWithTimeout(settings_.host.c_str(), settings_.port, kTimeout);
    if (!c || c->err) {
        std::string why = c ? c->errstr : "no memory for a connection";
        if (c) redisFree(c);
        if (!warnedDown_)
            engine::EngineLog().error("Lobby: can't reach Redis at {}:{} ({})", settings_.host,
                                      settings_.port, why);
        warnedDown_ = true;
        return false;
    }
    redisSetTimeout(c, kTimeout);
    context_ = c;
    if (!settings_.password.empty()) {
        ReplyPtr reply = Command({"AUTH", settings_.password});
        if (!reply) return false;
        if (IsError(reply.get())) {
            engine::EngineLog().error("Lobby: Redis at {}:{} refused the password", settings_.host,
                                      settings_.port);
            redisFree(context_);
            context_ = nullptr;
            return false;
        }
    }
    for (auto& digest : digests_) digest.clear();
    reconnectWait_ = kReconnectFirst;
    if (warnedDown_)
        engine::EngineLog().info("Lobby: Redis at {}:{} answers again", settings_.host,
                                 settings_.port);
    else
        engine::EngineLog().info("Lobby: shared in Redis at {}:{}", settings_.host, settings_.port);
    warnedDown_ = false;
    return true;
}

ReplyPtr RedisLobby::Command(const std::vector<std::string>& args) {
    if (!EnsureConnected()) return NoReply();
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, int(argv.size()), argv.data(), lengths.data()));
    if (!reply) {
        Drop(context_->errstr);
        return NoReply();
    }
    return ReplyPtr(reply, freeReplyObject);
}

ReplyPtr RedisLobby::Script(int script, const std::vector<std::string>& keys,
                            const std::vector<std::string>& args) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureConnected()) return NoReply();
        std::string& digest = digests_[script];
        if (digest.empty()) {
            ReplyPtr loaded = Command({"SCRIPT", "LOAD", kScripts[script]});
            if (!loaded) return NoReply();
            if (IsError(loaded.get())) {
                engine::EngineLog().error("Lobby: Redis refused a script: {}", Text(loaded.get()));
                return NoReply();
            }
            digest = Text(loaded.get());
        }
        std::vector<std::string> command = {"EVALSHA", digest, std::to_string(keys.size())};
        command.insert(command.end(), keys.begin(), keys.end());
        command.insert(command.end(), args.begin(), args.end());
        ReplyPtr reply = Command(command);
        if (!reply) return reply;
        // A Redis that restarted has forgotten the scripts.
        if (IsError(reply.get()) && Text(reply.get()).rfind("NOSCRIPT", 0) == 0) {
            digest.clear();
            continue;
        }
        if (IsError(reply.get())) {
            engine::EngineLog().error("Lobby: a Redis script failed: {}", Text(reply.get()));
            return NoReply();
        }
        return reply;
    }
    return NoReply();
}

void RedisLobby::Heartbeat(uint16_t port, uint16_t freestPort, size_t players, double now) {
    if (serverId_.empty()) serverId_ = settings_.publicHost + ":" + std::to_string(port);
    port_ = freestPort;
    if (registered_ && now < renewAt_) return;
    if (!registered_ && !context_ && !EnsureConnected()) return;
    Register(players, now);
}

void RedisLobby::Register(size_t players, double now) {
    // The first registration clears what an earlier run under the same address left behind.
    bool fresh = !everRegistered_;
    ReplyPtr reply = Script(
        kRegister, {Key("servers"), Key("server:" + serverId_)},
        {Key(""), serverId_, settings_.publicHost, std::to_string(port_), std::to_string(players),
         std::to_string(std::llround(settings_.leaseSeconds * 1000)), fresh ? "1" : "0"});
    if (!reply) return;
    renewAt_ = now + settings_.leaseSeconds / 3;
    everRegistered_ = true;
    bool added = reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
    if (fresh)
        engine::EngineLog().info("Lobby: this server is {} in the shared lobby (lease {} s)",
                                 serverId_, settings_.leaseSeconds);
    else if (added)
        engine::EngineLog().warn(
            "Lobby: the shared lobby had lost this server; registered again with its {} rooms",
            rooms_.size());
    if (!registered_ || added) {
        registered_ = true;
        for (const auto& [name, listing] : rooms_) {
            Write(listing);
            if (!registered_) return;
        }
    }
}

void RedisLobby::Write(const RoomListing& listing) {
    std::vector<std::string> args = {RoomKey(listing.name),
                                     listing.name,
                                     serverId_,
                                     std::to_string(listing.maxPlayers),
                                     std::to_string(listing.playerCount),
                                     listing.isOpen ? "1" : "0",
                                     listing.isVisible ? "1" : "0",
                                     std::to_string(listing.port),
                                     listing.applicationId,
                                     listing.gameVersion};
    AppendProperties(args, listing.lobbyProperties);
    std::vector<std::string> keys = {Key("room:" + RoomKey(listing.name)),
                                     Key("server-rooms:" + serverId_), Key("serial")};
    for (uint8_t size : {listing.maxPlayers, uint8_t(0)}) {
        std::string base = IndexName(listing.applicationId, listing.gameVersion, size);
        keys.push_back(Key("index:" + base));
        for (const auto& [name, value] : listing.lobbyProperties)
            keys.push_back(Key("index:" + PropertyIndexName(base, name, value)));
    }
    Script(kPublish, keys, args);
}

void RedisLobby::Publish(const RoomListing& listing) {
    rooms_[listing.name] = listing;
    own_.Publish(listing);
    if (registered_) Write(listing);
}

void RedisLobby::Withdraw(const std::string& roomName) {
    rooms_.erase(roomName);
    own_.Withdraw(roomName);
    if (!registered_) return;
    std::string key = RoomKey(roomName);
    Script(kWithdraw, {Key("room:" + key), Key("seats:" + key), Key("server-rooms:" + serverId_)},
           {key});
}

std::optional<std::string> RedisLobby::FindRandom(const MatchRequest& request) {
    return own_.FindRandom(request);
}

std::optional<Seat> RedisLobby::TakeSeat(const MatchRequest& request,
                                         const std::string& clientHost) {
    if (!registered_) return Lobby::TakeSeat(request, clientHost);
    uint64_t ticket = 0;
    while (ticket == 0) ticket = random_();
    std::vector<std::string> args = {Key(""), std::to_string(ticket),
                                     std::to_string(std::llround(settings_.seatSeconds * 1000)),
                                     clientHost, serverId_};
    AppendProperties(args, request.expected);
    // Every candidate is under each of these; the script walks the one with the fewest rooms.
    std::vector<std::string> keys = {Key("cursor"), Key("servers")};
    std::string base =
        IndexName(request.applicationId, request.gameVersion, request.expectedMaxPlayers);
    if (request.expected.empty()) keys.push_back(Key("index:" + base));
    for (const auto& [name, value] : request.expected)
        keys.push_back(Key("index:" + PropertyIndexName(base, name, value)));
    ReplyPtr reply = Script(kTake, keys, args);
    if (!reply) return registered_ ? std::nullopt : Lobby::TakeSeat(request, clientHost);
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) return std::nullopt;
    Seat seat;
    seat.room = Text(reply->element[0]);
    std::string host = Text(reply->element[1]);
    if (host.empty()) return seat;
    std::string port = Text(reply->element[2]);
    int number = port.empty() ? 0 : std::atoi(port.c_str());
    if (number < 1 || number > 65535) return std::nullopt;  // its holder's record lapsed
    seat.host = host;
    seat.port = uint16_t(number);
    seat.ticket = ticket;
    return seat;
}

namespace {

std::string LeadKey(const MatchRequest& request) {
    std::string key =
        "lead:" + IndexName(request.applicationId, request.gameVersion, request.expectedMaxPlayers);
    for (const auto& [name, value] : request.expected) {
        AppendField(key, name);
        AppendField(key, ValueText(value));
    }
    return key;
}

}  // namespace

std::optional<ClaimedSeat> RedisLobby::ClaimSeat(uint64_t ticket, const std::string& clientHost,
                                                 uint32_t session) {
    if (!registered_) return std::nullopt;
    std::string id = std::to_string(ticket);
    ReplyPtr reply = Script(kClaim, {Key("ticket:" + id)},
                            {Key(""), serverId_, clientHost, id, LeadValue(session), LeadMs()});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 4) return std::nullopt;
    ClaimedSeat seat;
    seat.room = Text(reply->element[0]);
    seat.applicationId = Text(reply->element[1]);
    seat.gameVersion = Text(reply->element[2]);
    seat.lead = Text(reply->element[3]);
    if (auto found = rooms_.find(seat.room); found != rooms_.end()) {
        seat.applicationId = found->second.applicationId;
        seat.gameVersion = found->second.gameVersion;
    }
    return seat;
}

std::optional<Seat> RedisLobby::PlaceRoom(const MatchRequest& request, uint32_t session,
                                          const std::string& clientHost) {
    if (!registered_) return std::nullopt;
    uint64_t ticket = 0;
    while (ticket == 0) ticket = random_();
    ReplyPtr reply = Script(
        kPlace, {Key("servers"), Key("ticket:" + std::to_string(ticket))},
        {Key(""), serverId_, std::to_string(std::llround(settings_.seatSeconds * 1000)), clientHost,
         request.applicationId, request.gameVersion, Key(LeadKey(request)), LeadValue(session)});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return std::nullopt;
    int port = std::atoi(Text(reply->element[1]).c_str());
    if (port < 1 || port > 65535) return std::nullopt;
    Seat seat;
    seat.host = Text(reply->element[0]);
    seat.port = uint16_t(port);
    seat.ticket = ticket;
    return seat;
}

std::string RedisLobby::LeadMs() const {
    return std::to_string(std::max<long long>(1, std::llround(settings_.leadSeconds * 1000)));
}

std::string RedisLobby::LeadValue(uint32_t session) const {
    return serverId_ + "#" + std::to_string(session);
}

bool RedisLobby::LeadSearch(const MatchRequest& request, uint32_t session) {
    if (!registered_) return true;
    std::string key = Key(LeadKey(request));
    std::string value = LeadValue(session);
    std::string ms = LeadMs();
    ReplyPtr set = Command({"SET", key, value, "NX", "PX", ms});
    if (!set) return true;
    if (set->type == REDIS_REPLY_STATUS) return true;
    ReplyPtr current = Command({"GET", key});
    return !current || Text(current.get()) == value;
}

void RedisLobby::EndLead(const std::string& lead, uint32_t session) {
    if (registered_) Script(kEndLead, {lead}, {LeadValue(session)});
}

void RedisLobby::EndSearch(const MatchRequest& request, uint32_t session) {
    if (!registered_) return;
    // Another searcher may lead by now; only this one's mark goes.
    Script(kEndLead, {Key(LeadKey(request))}, {LeadValue(session)});
}

}  // namespace net
