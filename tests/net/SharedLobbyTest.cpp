// Several room servers behind one lobby in Redis: players meet whichever server they reached,
// rooms never take more players than they hold, and the lobby copes with a server or Redis
// itself going away. Each test starts its own redis-server and its own servers, each of one
// host or of several (where a client may be moved between the hosts of one server as well as
// sent on to another server).
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <regex>
#include <set>

#include "NetTestSupport.h"
#include "RedisProcess.h"
#include "engine/app/Log.h"
#include "net/server/RedisLobby.h"
#include "net/server/RoomFiller.h"

using namespace nettest;

TEST(RedisUrlTest, OnlyAHostAndAPortAreTaken) {
    struct Case {
        const char* url;
        const char* host;  // null: refused
        uint16_t port;
    } cases[] = {
        {"redis://127.0.0.1:6379", "127.0.0.1", 6379},
        {"redis://lobby-1.example:7000", "lobby-1.example", 7000},
        {"redis://127.0.0.1", nullptr, 0},
        {"redis://:6379", nullptr, 0},
        {"redis://127.0.0.1:0", nullptr, 0},
        {"redis://127.0.0.1:65536", nullptr, 0},
        {"redis://127.0.0.1:63 79", nullptr, 0},
        {"redis://user:secret@127.0.0.1:6379", nullptr, 0},
        {"redis://127.0.0.1:6379/0", nullptr, 0},
        {"redis://127.0.0.1:6379?password=x", nullptr, 0},
        {"redis://[::1]:6379", nullptr, 0},
        {"redis://-evil:6379", nullptr, 0},
        {"rediss://127.0.0.1:6379", nullptr, 0},
        {"127.0.0.1:6379", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = net::RedisLobbySettings::FromUrl(c.url, error);
        ASSERT_EQ(parsed.has_value(), c.host != nullptr) << c.url << ": " << error;
        if (!parsed) {
            EXPECT_FALSE(error.empty()) << c.url;
            EXPECT_EQ(error.find("secret"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
    }
}

TEST(RedisPasswordTest, IsSentToRedisAndNeverLogged) {
    if (!RedisProcess::Binary())
        GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it)";
    const std::string secret = "lobby-pass-7f3a";
    RedisProcess redis;
    redis.RequirePassword(secret);
    ASSERT_TRUE(redis.Start());
    engine::ClearRecentLog();
    std::string error;
    net::RedisLobbySettings settings = *net::RedisLobbySettings::FromUrl(redis.Url(), error);

    settings.password = "not-" + secret;
    EXPECT_FALSE(net::RedisLobby(settings).Connect()) << "a wrong password was taken";

    settings.password = secret;
    net::RedisLobby lobby(settings);
    ASSERT_TRUE(lobby.Connect());
    lobby.Heartbeat(5077, 5077, 3, 0.0);
    redisContext* c = redisConnect("127.0.0.1", redis.port());
    ASSERT_TRUE(c && !c->err);
    freeReplyObject(redisCommand(c, "AUTH %s", secret.c_str()));
    auto* players =
        static_cast<redisReply*>(redisCommand(c, "HGET aviora:server:127.0.0.1:5077 players"));
    ASSERT_TRUE(players && players->type == REDIS_REPLY_STRING) << "the server did not register";
    EXPECT_STREQ(players->str, "3");
    freeReplyObject(players);
    redisFree(c);

    bool refusalLogged = false;
    for (const std::string& line : engine::RecentLogLines(200)) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        refusalLogged |= line.find("refused the password") != std::string::npos;
    }
    EXPECT_TRUE(refusalLogged);
}

namespace {

constexpr double kLeaseSeconds = 1.0;

class SharedLobbyTest : public NetTest, public ::testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        settings.threads = GetParam();
        // Searchers wait for a room being made on another server while it is made and clients
        // are sent on to it; on a machine busy with other work that can take longer than the
        // default wait.
        settings.matchHoldSeconds = 3.0;
        if (!RedisProcess::Binary())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(redis.Start()) << "redis-server did not start on port " << redis.port();
    }
    void TearDown() override {
        NetTest::TearDown();
        for (auto& s : servers) s->Stop();
    }

    net::RedisLobbySettings LobbySettings() const {
        std::string error;
        net::RedisLobbySettings lobby = *net::RedisLobbySettings::FromUrl(redis.Url(), error);
        lobby.leaseSeconds = kLeaseSeconds;
        lobby.leadSeconds = settings.matchHoldSeconds;
        return lobby;
    }

    // With `fill` set, each server's rooms fill up with players as with bots, and the rooms
    // each server asks players for are kept in `asked`.
    void StartServers(int count, const net::RoomFillSettings* fill = nullptr) {
        asked.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            auto redis = std::make_unique<net::RedisLobby>(LobbySettings());
            ASSERT_TRUE(redis->Connect());
            std::unique_ptr<net::Lobby> lobby = std::move(redis);
            if (fill)
                lobby = std::make_unique<net::RoomFiller>(
                    std::move(lobby), *fill, [this, i](const net::RoomListing& room) {
                        std::lock_guard<std::mutex> lock(askedMutex);
                        asked[size_t(i)].push_back(room.name);
                        return true;
                    });
            servers.push_back(std::make_unique<net::RoomServer>(settings, std::move(lobby)));
            ASSERT_TRUE(servers.back()->Start());
        }
    }
    // What the directory in Redis holds under `key` (a hash), read as an operator would.
    std::map<std::string, std::string> Record(const std::string& key) const {
        std::map<std::string, std::string> fields;
        redisContext* c = redisConnect("127.0.0.1", redis.port());
        if (!c || c->err) {
            if (c) redisFree(c);
            return fields;
        }
        auto* reply = static_cast<redisReply*>(redisCommand(c, "HGETALL %s", key.c_str()));
        if (reply && reply->type == REDIS_REPLY_ARRAY)
            for (size_t i = 0; i + 1 < reply->elements; i += 2)
                fields[reply->element[i]->str] = reply->element[i + 1]->str;
        if (reply) freeReplyObject(reply);
        redisFree(c);
        return fields;
    }
    std::map<std::string, std::string> RoomRecord(const Peer& p) const {
        return Record("aviora:room:" + ServerOf(p) + "/" + p.RoomName());
    }

    std::vector<std::string> AskedBy(int server) {
        std::lock_guard<std::mutex> lock(askedMutex);
        return asked[size_t(server)];
    }

    Peer& PeerOn(uint16_t port) {
        peers.push_back(std::make_unique<Peer>(templates, port));
        return *peers.back();
    }
    Peer& PeerOn(int server) { return PeerOn(servers[server]->Port()); }

    bool AllConnected(const std::vector<Peer*>& group) {
        for (Peer* p : group) p->Connect();
        return PumpUntil([&] {
            for (Peer* p : group)
                if (!p->recorder.Has("ConnectedToMaster")) return false;
            return true;
        });
    }

    // Joins like the game does from now on: a random room, or a new one when none is free.
    static void SearchOrCreate(Peer& p, const std::string& label, uint8_t size) {
        p.recorder.client = &p.client;
        p.recorder.autoLabel = label;
        p.recorder.autoSize = size;
        p.JoinRandom(label, size);
    }

    // Notifications of a player the servers may have sent on: only those of a player who
    // connected once and then found or made a room.
    static void ExpectOnlyTheUsualNotifications(const Peer& p) {
        EXPECT_EQ(p.recorder.Count("ConnectedToMaster"), 1);
        EXPECT_EQ(p.recorder.Count("JoinedRoom"), 1);
        for (const std::string& line : p.recorder.lines)
            EXPECT_EQ(line.rfind("Disconnected", 0), std::string::npos) << line;
    }

    static std::string ServerOf(const Peer& p) {
        std::string name = p.RoomName();
        return name.substr(name.find('@') + 1);
    }
    std::string IdOf(int server) const {
        return "127.0.0.1:" + std::to_string(servers[server]->Port());
    }

    RedisProcess redis;
    std::vector<std::unique_ptr<net::RoomServer>> servers;
    std::mutex askedMutex;
    std::vector<std::vector<std::string>> asked;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Hosts, SharedLobbyTest, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_P(SharedLobbyTest, TwelveOfAKindOnThreeServersFillTwoRoomsAndOtherKindsNeverMeetThem) {
    StartServers(3);
    const std::string label = "AvioraTypeGame1SizeRoom6", other = "AvioraTypeGame3SizeRoom6";
    std::vector<Peer*> kind, others, everyone;
    for (int i = 0; i < 12; ++i) kind.push_back(&PeerOn(i % 3));
    for (int i = 0; i < 3; ++i) others.push_back(&PeerOn(i % 3));
    everyone = kind;
    everyone.insert(everyone.end(), others.begin(), others.end());
    ASSERT_TRUE(AllConnected(everyone));
    for (Peer* p : kind) SearchOrCreate(*p, label, 6);  // all in the same frame
    for (Peer* p : others) SearchOrCreate(*p, other, 6);

    std::map<std::string, size_t> rooms;
    std::set<std::string> otherRooms;
    ASSERT_TRUE(PumpUntil([&] {
        rooms.clear();
        otherRooms.clear();
        for (Peer* p : kind) {
            if (!p->InRoom() || p->client.PlayerList().size() != 6) return false;
            rooms[p->RoomName()]++;
        }
        for (Peer* p : others) {
            if (!p->InRoom() || p->client.PlayerList().size() != 3) return false;
            otherRooms.insert(p->RoomName());
        }
        return true;
    })) <<
        [&] {
            std::string where;  // each player's room and what it heard
            for (Peer* p : everyone) {
                where +=
                    p->RoomName() + " (" + std::to_string(p->client.PlayerList().size()) + "):";
                for (const std::string& line : p->recorder.lines) where += " " + line;
                where += "\n";
            }
            return where;
        }();
    EXPECT_EQ(rooms.size(), 2u);
    for (const auto& [name, players] : rooms) {
        EXPECT_EQ(players, 6u) << name;
        EXPECT_EQ(otherRooms.count(name), 0u) << name;
    }
    EXPECT_EQ(otherRooms.size(), 1u);
    int created = 0;
    for (Peer* p : kind) created += p->recorder.Count("JoinRandomFailed:1");
    EXPECT_EQ(created, 2);
    for (Peer* p : everyone) ExpectOnlyTheUsualNotifications(*p);
}

TEST_P(SharedLobbyTest, SevenOnThreeServersRacingForASixPlayerRoomLeaveExactlyOneOut) {
    StartServers(3);
    const std::string label = "AvioraTypeGame0SizeRoom6";
    Peer& creator = PeerOn(0);
    creator.AutoJoin(label, 6);
    ASSERT_TRUE(PumpUntil([&] { return creator.InRoom(); }));
    std::vector<Peer*> racers;
    for (int i = 0; i < 6; ++i) racers.push_back(&PeerOn(i % 3));
    ASSERT_TRUE(AllConnected(racers));
    for (Peer* p : racers) p->JoinRandom(label, 6);  // all in the same frame
    ASSERT_TRUE(PumpUntil([&] {
        int settled = 0;
        for (Peer* p : racers) settled += p->InRoom() || p->recorder.Has("JoinRandomFailed:1");
        return settled == 6;
    }));
    int joined = 0;
    for (Peer* p : racers) joined += p->InRoom() && p->RoomName() == creator.RoomName();
    EXPECT_EQ(joined, 5);
    ASSERT_TRUE(PumpUntil([&] { return creator.client.PlayerList().size() == 6; }));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(creator.client.PlayerList().size(), 6u);
    for (Peer* p : racers) {
        if (p->InRoom()) {
            EXPECT_EQ(p->client.PlayerList().size(), 6u);
        }
    }
}

TEST_P(SharedLobbyTest, SerialMatchingTakesRoomsInTurnWhicheverServerAsks) {
    StartServers(3);
    const std::string label = "AvioraTypeGame2SizeRoom4";
    std::vector<std::string> rooms;
    for (int i = 0; i < 3; ++i) {
        Peer& p = PeerOn(i);
        ASSERT_TRUE(AllConnected({&p}));
        p.Create(label, 4);
        ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
        EXPECT_EQ(ServerOf(p), IdOf(i));
        rooms.push_back(p.RoomName());
    }
    std::vector<std::string> picked;
    for (int server : {2, 1, 0, 1}) {
        Peer& p = PeerOn(server);
        p.AutoJoin(label, 4);
        ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
        EXPECT_FALSE(p.recorder.Has("JoinRandomFailed:1"));
        picked.push_back(p.RoomName());
    }
    EXPECT_EQ(picked, (std::vector<std::string>{rooms[0], rooms[1], rooms[2], rooms[0]}));
}

TEST_P(SharedLobbyTest, TheDirectoryListsEachServerAndEachRoomWithWhatMatchmakingNeeds) {
    StartServers(1);
    const std::string label = "AvioraTypeGame3SizeRoom4";
    Peer& maker = PeerOn(0);
    maker.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return maker.InRoom(); }));
    PumpFor(std::chrono::milliseconds(int(kLeaseSeconds * 1000 / 2)));  // a renewal with its load

    std::map<std::string, std::string> server = Record("aviora:server:" + IdOf(0));
    EXPECT_EQ(server["host"], "127.0.0.1");
    EXPECT_EQ(server["players"], "1");
    EXPECT_FALSE(server["port"].empty());
    std::map<std::string, std::string> room = RoomRecord(maker);
    EXPECT_EQ(room["name"], maker.RoomName());
    EXPECT_EQ(room["server"], IdOf(0));
    EXPECT_EQ(room["app"], "aviora");
    EXPECT_EQ(room["version"], "1.7");
    EXPECT_EQ(room["p:" + label], "s" + label);
    EXPECT_EQ(room["max"], "4");
    EXPECT_EQ(room["players"], "1");
    EXPECT_EQ(room["open"], "1");
    EXPECT_EQ(room["visible"], "1");
    EXPECT_GT(std::atoi(room["port"].c_str()), 0) << "the host that holds it";

    Peer& joiner = PeerOn(0);
    joiner.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return maker.client.PlayerList().size() == 2; }));
    ASSERT_TRUE(maker.client.SetRoomOpen(false));
    ASSERT_TRUE(maker.client.SetRoomVisible(false));
    ASSERT_TRUE(PumpUntil([&] { return RoomRecord(maker)["visible"] == "0"; }));
    room = RoomRecord(maker);
    EXPECT_EQ(room["players"], "2");
    EXPECT_EQ(room["open"], "0");
}

TEST_P(SharedLobbyTest, ARoomIsMadeOnTheLeastLoadedServerAndFoundThereFromTheOthers) {
    StartServers(2);
    const std::string label = "AvioraTypeGame1SizeRoom2";
    std::vector<Peer*> busy;
    for (int i = 0; i < 4; ++i) busy.push_back(&PeerOn(0));
    ASSERT_TRUE(AllConnected(busy));
    // The servers tell their load when they renew their leases.
    PumpFor(std::chrono::milliseconds(int(kLeaseSeconds * 1000)));
    Peer& maker = *busy[0];
    SearchOrCreate(maker, label, 2);
    ASSERT_TRUE(PumpUntil([&] { return maker.InRoom(); }));
    EXPECT_EQ(maker.recorder.Count("JoinRandomFailed:1"), 1);
    EXPECT_EQ(ServerOf(maker), IdOf(1));
    Peer& joiner = *busy[1];
    SearchOrCreate(joiner, label, 2);
    ASSERT_TRUE(PumpUntil([&] { return maker.client.PlayerList().size() == 2; }));
    EXPECT_EQ(joiner.RoomName(), maker.RoomName());
    EXPECT_FALSE(joiner.recorder.Has("JoinRandomFailed:1"));
}

TEST_P(SharedLobbyTest, AfterRedisRestartsServersListTheirRoomsAgainAndRunningRoomsCarryOn) {
    StartServers(2);
    const std::string label = "AvioraTypeGame4SizeRoom4";
    Peer& first = PeerOn(0);
    first.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));
    Peer& second = PeerOn(1);
    second.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return second.InRoom(); }));
    EXPECT_EQ(second.RoomName(), first.RoomName());

    redis.Kill();
    PumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(redis.Start());
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(first.InRoom());
    EXPECT_TRUE(second.InRoom());
    EXPECT_EQ(first.client.PlayerList().size(), 2u);

    // A searcher on the other server finds the room again once its server listed it anew.
    Peer& late = PeerOn(1);
    ASSERT_TRUE(AllConnected({&late}));
    auto nextTry = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] {
        if (late.InRoom()) return true;
        if (late.client.IsConnectedAndReady() && std::chrono::steady_clock::now() >= nextTry) {
            late.JoinRandom(label, 4);
            nextTry = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        }
        return false;
    }));
    EXPECT_EQ(late.RoomName(), first.RoomName());
    // The newcomer hears it is in before the others hear of it, over another connection.
    EXPECT_TRUE(PumpUntil([&] { return first.client.PlayerList().size() == 3; }));
}

// Players are asked for by the server that holds the room, whichever server its players came in
// at, and only as many as it has free places.
TEST_P(SharedLobbyTest, EachServerFillsOnlyTheRoomsItHolds) {
    net::RoomFillSettings fill;
    fill.fillAfterSeconds = 0.3;
    fill.everySeconds = 0.05;
    StartServers(2, &fill);
    const std::string label = "AvioraTypeGame2SizeRoom4";
    Peer& maker = PeerOn(1);
    ASSERT_TRUE(AllConnected({&maker}));
    maker.Create(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return maker.InRoom(); }));
    Peer& joiner = PeerOn(0);
    joiner.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return maker.client.PlayerList().size() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return AskedBy(1).size() == 2; }));
    PumpFor(std::chrono::milliseconds(400));
    EXPECT_EQ(AskedBy(1), (std::vector<std::string>{maker.RoomName(), maker.RoomName()}));
    EXPECT_TRUE(AskedBy(0).empty()) << "a server asked for players for a room it does not hold";
}

#ifdef AVIORA_SERVER_BINARY
TEST_P(SharedLobbyTest, AServerKilledOutrightLeavesMatchmakingWithinItsLease) {
    StartServers(1);
    std::string lease = std::to_string(kLeaseSeconds);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(AVIORA_SERVER_BINARY, AVIORA_SERVER_BINARY, "--port", "0", "--lobby",
              redis.Url().c_str(), "--lease", lease.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* log = fdopen(out[0], "r");
    int port = 0;
    char line[512];
    std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    while (port == 0 && fgets(line, sizeof line, log)) {
        std::cmatch match;
        if (std::regex_search(line, match, listening)) port = std::stoi(match[1]);
    }
    ASSERT_GT(port, 0) << "the server never said where it listens";

    const std::string label = "AvioraTypeGame0SizeRoom4";
    Peer& there = PeerOn(uint16_t(port));
    there.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return there.InRoom(); }));
    Peer& sent = PeerOn(0);  // joins the other process's room through this server
    sent.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return sent.InRoom(); }));
    EXPECT_EQ(sent.RoomName(), there.RoomName());

    std::string killed = "127.0.0.1:" + std::to_string(port);
    std::string roomKey = "aviora:room:" + ServerOf(there) + "/" + there.RoomName();
    EXPECT_EQ(Record(roomKey)["server"], killed);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fclose(log);
    PumpFor(std::chrono::milliseconds(int(kLeaseSeconds * 1000) + 300));
    Peer& later = PeerOn(0);
    later.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return later.InRoom(); }));
    EXPECT_TRUE(later.recorder.Has("JoinRandomFailed:1"));
    EXPECT_EQ(ServerOf(later), IdOf(0));
    // Gone from the directory too, with its rooms, once the other server renewed its own lease.
    EXPECT_TRUE(PumpUntil(
        [&] { return Record("aviora:server:" + killed).empty() && Record(roomKey).empty(); }));
}
#endif
