// The room's rules beyond the protocol: who may send which call (the server drops the others and
// disconnects a member that keeps sending them; a client drops them whatever its server relays),
// how many objects a player may have, and that a member that makes no object of its own in time
// is removed so that its seat goes to someone who races.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>

#include "FreePort.h"
#include "NetTestSupport.h"
#include "net/LocalRoomServer.h"
#include "net/ViewIds.h"

using namespace nettest;
using namespace net::protocol;

namespace {

constexpr net::CallRule kMarkByOwner[] = {{"Mark", net::CallSender::Owner}};

class RoomRulesTest : public NetTest {
  protected:
    const std::string label = "AvioraTypeGame0SizeRoom6";
    Peer* a = nullptr;
    int32_t course = 0;
    int32_t birdA = 0;

    // A peer whose own client holds the game's kind of rules.
    Peer& RuledPeer(size_t maxObjectsPerPlayer = 0) {
        Peer& p = AddPeer();
        net::ClientSettings s = p.client.settings();
        s.callRules = net::CallRules(kMarkByOwner);
        s.maxObjectsPerPlayer = maxObjectsPerPlayer;
        p.client.SetSettings(s);
        return p;
    }

    // `first` in a room of its own, with a room object and its own object.
    void MakeRoom(Peer& first) {
        a = &first;
        a->AutoJoin(label, 6);
        ASSERT_TRUE(PumpUntil([&] { return a->InRoom(); }));
        a->world.MakeCurrent();
        course =
            ViewOf(a->client.InstantiateRoomObject("Test/Probe", {}, engine::Math::Identity()));
        birdA = ViewOf(a->client.Instantiate("Test/Probe", {}, engine::Math::Identity()));
    }

    void Join(Peer& p) {
        p.AutoJoin(label, 6);
        ASSERT_TRUE(PumpUntil([&] { return p.ProbeOf(birdA) && p.ProbeOf(course); }));
    }

    static int32_t ViewOf(engine::GameObject* object) {
        return object ? object->GetComponent<net::NetworkView>()->viewId() : 0;
    }

    RawClient& Intruder() {
        RawClient& raw = AddRaw();
        EXPECT_TRUE(PumpUntil([&] { return raw.connected(); }));
        raw.Send(Hello{kVersion, "aviora", "1.7", "local"});
        raw.Send(JoinRandomRoom{Label(label), 6});
        EXPECT_TRUE(PumpUntil([&] { return raw.actor() != 0; }));
        return raw;
    }

    // A hand-made client in a room of a server other than the fixture's: it makes the room, or
    // joins it.
    RawClient& Enter(uint16_t port, bool create) {
        raws.push_back(std::make_unique<RawClient>(port));
        RawClient& raw = *raws.back();
        EXPECT_TRUE(PumpUntil([&] { return raw.connected(); }));
        raw.Send(Hello{kVersion, "aviora", "1.7", "local"});
        if (create)
            raw.Send(CreateRoom{6, Label(label), {label}, true, true});
        else
            raw.Send(JoinRandomRoom{Label(label), 6});
        EXPECT_TRUE(PumpUntil([&] { return raw.actor() != 0; }));
        return raw;
    }

    static int Heard(const RawClient& raw, const std::string& method, const std::string& text) {
        return std::count_if(raw.received().begin(), raw.received().end(), [&](auto& m) {
            auto* call = std::get_if<RpcReceived>(&m);
            return call && call->method == method &&
                   (text.empty() ||
                    (call->args.size() == 1 && std::get_if<std::string>(&call->args[0]) &&
                     std::get<std::string>(call->args[0]) == text));
        });
    }

    // The intruder's objects take the view ids of its block, one after another.
    static int32_t Spawn(RawClient& raw, int n = 0) {
        int32_t id = net::ViewIds::FirstIdOfActor(raw.actor()) + n;
        raw.Send(Instantiate{"Test/Probe", {}, engine::Math::Identity(), false, {id}});
        return id;
    }

    static void Mark(RawClient& raw, int32_t view, const std::string& text, bool kept = false) {
        raw.Send(CallRpc{view, "Mark", {text}, kept});
    }

    static bool Saw(const Peer& p, int32_t view, const std::string& text) {
        Probe* probe = p.ProbeOf(view);
        return probe && std::count(probe->calls.begin(), probe->calls.end(), text) > 0;
    }
};

TEST_F(RoomRulesTest, TheServerDropsACallItsRulesForbidAndDisconnectsAMemberThatKeepsAtIt) {
    settings.limits.callRules = net::CallRules(kMarkByOwner);
    settings.limits.refusedCallStrikes = 3;
    settings.limits.refusedCallWindowSeconds = 60;
    MakeRoom(AddPeer());
    Peer& b = AddPeer();
    ASSERT_NO_FATAL_FAILURE(Join(b));

    RawClient& raw = Intruder();
    int32_t own = Spawn(raw);
    Mark(raw, birdA, "forged", true);
    Mark(raw, course, "forged", true);
    Mark(raw, own, "honest", true);  // after the forged ones, from the same sender
    ASSERT_TRUE(PumpUntil([&] { return Saw(*a, own, "honest") && Saw(b, own, "honest"); }));
    // Neither relayed nor kept for a later joiner.
    Peer& c = AddPeer();
    ASSERT_NO_FATAL_FAILURE(Join(c));
    ASSERT_TRUE(PumpUntil([&] { return Saw(c, own, "honest"); }));
    for (Peer* p : {a, &b, &c}) {
        EXPECT_FALSE(Saw(*p, birdA, "forged"));
        EXPECT_FALSE(Saw(*p, course, "forged"));
    }
    EXPECT_FALSE(raw.closed());  // two refusals cost only the calls
    EXPECT_EQ(server->Counters().callsRefused, 2u);

    for (int i = 0; i < 2; ++i) Mark(raw, birdA, "again");
    ASSERT_TRUE(PumpUntil([&] { return raw.closed(); }));
    ASSERT_TRUE(raw.goodbye().has_value());
    EXPECT_EQ(raw.goodbye()->reason, uint8_t(CloseReason::ProtocolViolation));
    EXPECT_NE(raw.goodbye()->text.find("keeps sending calls it may not send: Mark on view " +
                                       std::to_string(birdA)),
              std::string::npos)
        << raw.goodbye()->text;
    EXPECT_TRUE(a->InRoom() && b.InRoom() && c.InRoom());
    EXPECT_TRUE(a->ProbeOf(birdA)->calls.empty());
}

// The server here checks no calls at all, as a server that lets a forged call through would.
TEST_F(RoomRulesTest, AClientDropsAForgedCallAndRefusesToSendOneItMayNotMake) {
    MakeRoom(RuledPeer());
    Peer& b = RuledPeer();
    ASSERT_NO_FATAL_FAILURE(Join(b));

    RawClient& raw = Intruder();
    int32_t own = Spawn(raw);
    Mark(raw, birdA, "forged");
    Mark(raw, course, "forged");
    Mark(raw, own, "honest");
    ASSERT_TRUE(PumpUntil([&] { return Saw(*a, own, "honest") && Saw(b, own, "honest"); }));
    for (Peer* p : {a, &b}) {
        EXPECT_FALSE(Saw(*p, birdA, "forged"));
        EXPECT_FALSE(Saw(*p, course, "forged"));
    }

    // B may not speak for A's bird: nothing is sent and its own copy does not run it either.
    b.world.MakeCurrent();
    int32_t birdB = ViewOf(b.client.Instantiate("Test/Probe", {}, engine::Math::Identity()));
    b.ProbeOf(birdA)->view->Rpc("Mark", net::RpcTarget::All, {std::string("for a")});
    EXPECT_FALSE(Saw(b, birdA, "for a"));
    b.ProbeOf(birdB)->view->Rpc("Mark", net::RpcTarget::All, {std::string("own")});
    ASSERT_TRUE(PumpUntil([&] { return Saw(*a, birdB, "own"); }));
    EXPECT_FALSE(Saw(*a, birdA, "for a"));
    EXPECT_TRUE(b.InRoom());
    // The master client speaks for the room's objects.
    a->ProbeOf(course)->view->Rpc("Mark", net::RpcTarget::All, {std::string("laid")});
    EXPECT_TRUE(PumpUntil([&] { return Saw(b, course, "laid"); }));
}

TEST_F(RoomRulesTest, APlayerHasNoMoreObjectsThanTheLimitOnTheServer) {
    settings.limits.maxObjectsPerPlayer = 1;
    MakeRoom(RuledPeer(1));  // its room object does not count against it
    ASSERT_NE(birdA, 0);
    // Its own client refuses a second object rather than lose the connection over it.
    a->world.MakeCurrent();
    EXPECT_EQ(a->client.Instantiate("Test/Probe", {}, engine::Math::Identity()), nullptr);

    RawClient& raw = Intruder();
    Spawn(raw, 0);
    Spawn(raw, 1);
    ASSERT_TRUE(PumpUntil([&] { return raw.closed(); }));
    ASSERT_TRUE(raw.goodbye().has_value());
    EXPECT_EQ(raw.goodbye()->reason, uint8_t(CloseReason::LimitExceeded));
    EXPECT_TRUE(a->InRoom());
}

// The server here lets a player have several objects; the clients allow one.
TEST_F(RoomRulesTest, AClientCreatesNoMoreOfAPlayersObjectsThanItsLimit) {
    MakeRoom(RuledPeer(1));
    Peer& b = RuledPeer(1);
    ASSERT_NO_FATAL_FAILURE(Join(b));

    RawClient& raw = Intruder();
    int32_t first = Spawn(raw, 0);
    for (int n = 1; n < 6; ++n) {
        Spawn(raw, n);
        Mark(raw, first + n, "extra");  // calls for a refused object go nowhere
    }
    Mark(raw, first, "done");
    ASSERT_TRUE(PumpUntil([&] { return Saw(*a, first, "done") && Saw(b, first, "done"); }));
    for (Peer* p : {a, &b}) {
        EXPECT_EQ(p->Probes().size(), 3u);  // the course, A's bird and the intruder's first
        for (int n = 1; n < 6; ++n) EXPECT_EQ(p->ProbeOf(first + n), nullptr);
    }
}

struct SpawnCase {
    const char* name;
    bool roomObject, ownObject;
    bool removed;
};

TEST_F(RoomRulesTest, AMemberThatMakesNoObjectOfItsOwnInTimeIsRemoved) {
    settings.limits.spawnTimeoutSeconds = 1;
    const SpawnCase cases[] = {
        {"makes nothing", false, false, true},
        {"lays only the room's objects", true, false, true},
        {"makes its own object", false, true, false},
    };
    int row = 0;
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string room = "spawn" + std::to_string(row++);
        Peer& member = AddPeer();
        member.AutoJoin(room, 2);
        ASSERT_TRUE(PumpUntil([&] { return member.InRoom(); }));
        member.world.MakeCurrent();
        if (c.roomObject) member.client.InstantiateRoomObject("Test/Probe", {}, {1, 0, 0, 0});
        if (c.ownObject) member.client.Instantiate("Test/Probe", {}, {1, 0, 0, 0});
        Peer& racer = AddPeer();
        racer.AutoJoin(room, 2);
        ASSERT_TRUE(PumpUntil([&] { return racer.RoomName() == member.RoomName(); }));
        racer.world.MakeCurrent();
        racer.client.Instantiate("Test/Probe", {}, {1, 0, 0, 0});

        if (c.removed) {
            ASSERT_TRUE(PumpUntil([&] { return !member.client.IsConnected(); }));
            EXPECT_EQ(member.recorder.cause, net::DisconnectCause::SpawnTimeout);
            EXPECT_TRUE(PumpUntil([&] { return racer.client.IsMasterClient(); }));
        } else {
            PumpFor(std::chrono::milliseconds(2500));  // past the time-out and a check after it
            EXPECT_TRUE(member.InRoom());
        }
        EXPECT_TRUE(racer.InRoom());
    }
}

TEST_F(RoomRulesTest, ASeatHolderIsToldWhyAndItsSeatGoesToTheNextPlayer) {
    settings.limits.spawnTimeoutSeconds = 1;
    Peer& first = AddPeer();
    first.AutoJoin("seat", 2);
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));
    first.world.MakeCurrent();
    first.client.Instantiate("Test/Probe", {}, {1, 0, 0, 0});

    RawClient& holder = AddRaw();
    ASSERT_TRUE(PumpUntil([&] { return holder.connected(); }));
    holder.Send(Hello{kVersion, "aviora", "1.7", "local"});
    holder.Send(JoinRandomRoom{Label("seat"), 2});
    ASSERT_TRUE(PumpUntil([&] { return holder.closed(); }));  // its connection lives on
    ASSERT_NE(holder.actor(), 0);
    ASSERT_TRUE(holder.goodbye().has_value());
    EXPECT_EQ(holder.goodbye()->reason, uint8_t(CloseReason::SpawnTimeout));
    EXPECT_EQ(holder.goodbye()->text, "made no object of its own within 1 s of joining");

    Peer& next = AddPeer();
    next.AutoJoin("seat", 2);
    ASSERT_TRUE(PumpUntil([&] { return next.InRoom(); }));
    EXPECT_EQ(next.RoomName(), first.RoomName());
}

// The server a game starts inside itself takes the rules from the game's client settings.
TEST_F(RoomRulesTest, TheServerAGameStartsForItselfHoldsTheClientsRules) {
    net::ClientSettings game;
    game.serverPort = testing_support::FreeLoopbackPort();
    game.callRules = net::CallRules(kMarkByOwner);
    game.maxObjectsPerPlayer = 1;
    ASSERT_TRUE(net::EnsureLocalRoomServer(game));
    RawClient& owner = Enter(game.serverPort, true);
    int32_t bird = Spawn(owner);
    RawClient& other = Enter(game.serverPort, false);
    int32_t own = Spawn(other);
    Mark(other, bird, "forged");
    Mark(other, own, "honest");
    ASSERT_TRUE(PumpUntil([&] { return Heard(owner, "Mark", "honest") == 1; }));
    EXPECT_EQ(Heard(owner, "Mark", "forged"), 0);
    Spawn(other, 1);
    ASSERT_TRUE(PumpUntil([&] { return other.closed(); }));
    EXPECT_EQ(other.goodbye()->reason, uint8_t(CloseReason::LimitExceeded));
}

#ifdef AVIORA_SERVER_BINARY
// aviora-server holds the game's own table and its one bird per player.
TEST_F(RoomRulesTest, TheServerProgramHoldsTheGamesCallRulesAndOneBirdPerPlayer) {
    ServerProcess program = SpawnServer({});
    ASSERT_GT(program.port, 0) << "the server never said where it listens";
    RawClient& owner = Enter(uint16_t(program.port), true);
    int32_t bird = Spawn(owner);
    RawClient& other = Enter(uint16_t(program.port), false);
    Spawn(other);
    other.Send(CallRpc{bird, "SetEndGame", {}, false});
    other.Send(CallRpc{bird, "SyncDistance", {bird, 1e30f}, false});  // any peer's, for its copy
    ASSERT_TRUE(PumpUntil([&] { return Heard(owner, "SyncDistance", "") == 1; }));
    EXPECT_EQ(Heard(owner, "SetEndGame", ""), 0);

    Spawn(other, 1);
    ASSERT_TRUE(PumpUntil([&] { return other.closed(); }));
    ASSERT_TRUE(other.goodbye().has_value());
    EXPECT_EQ(other.goodbye()->reason, uint8_t(CloseReason::LimitExceeded));
    EXPECT_FALSE(owner.closed());

    kill(program.pid, SIGTERM);
    waitpid(program.pid, nullptr, 0);
    fclose(program.log);
}

TEST_F(RoomRulesTest, TheServerProgramTakesASpawnTimeOutOfZeroOrOneToSixHundredSeconds) {
    for (const char* seconds : {"0.5", "601", "-1", "soon"}) {
        SCOPED_TRACE(seconds);
        ServerProcess program = SpawnServer({"--spawn-timeout", seconds});
        EXPECT_EQ(program.port, 0);
        int status = 0;
        waitpid(program.pid, &status, 0);
        fclose(program.log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    }
    ServerProcess program = SpawnServer({"--spawn-timeout", "0"});
    EXPECT_GT(program.port, 0);
    kill(program.pid, SIGTERM);
    waitpid(program.pid, nullptr, 0);
    fclose(program.log);
}
#endif

}  // namespace
