// The server under abuse: what one client or one address may cost it. Every limit refuses the
// abuser with a reason (or, below the protocol, drops its traffic) while everyone else carries on.
#include "NetTestSupport.h"
#include "engine/app/Log.h"
#include "net/ViewIds.h"
#include "net/server/LogText.h"

using namespace nettest;
using namespace net::protocol;

namespace {

// Plays a misbehaving client against the fixture's server, then checks what the offender is told
// and that others can still connect or stay. Tests that need a tight limit write it into
// settings.limits before adding their first client; Welcomed() then connects and greets a raw
// client, and OwnRoom() and Hoard() build on it. The tests wait by pumping until a condition
// holds, so expectations come after a pump. A refusal appears as a goodbye with reason and text
// or, for a connection turned away at the door, as close data alone. Escaping of peer text is
// checked directly on LogText, without a server.
class AbuseTest : public NetTest {
  protected:
    // Waits for the Welcome before returning, so callers can send room messages at once. It uses
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    RawClient& Welcomed() {
        RawClient& raw = AddRaw();
        EXPECT_TRUE(PumpUntil([&] { return raw.connected(); }));
        raw.Send(Hello{kVersion, "aviora", "1.7", "local"});
        EXPECT_TRUE(PumpUntil([&] { return raw.Count<Welcome>() == 1; }));
        return raw;
    }

    // A room of one with one object of its own; returns the object's view id.
    int32_t OwnRoom(RawClient& raw, const std::string& label) {
        raw.Send(CreateRoom{1, Label(label), {label}, true, true});
        EXPECT_TRUE(PumpUntil([&] { return raw.actor() != 0; }));
        // View ids are derived from the actor number, which stays 0 until the server has put the
        // client in a room, hence the wait above.
        int32_t view = net::ViewIds::FirstIdOfActor(raw.actor());
        raw.Send(Instantiate{"Test/Probe", {}, engine::Math::Identity(), false, {view}});
        return view;
    }

    // Sends `count` buffered calls of about 3 KB each; true when the server refused one.
    bool Hoard(RawClient& raw, int32_t view, int count) {
        // 12 strings of 250 bytes make 3000 bytes of text per call, plus a little encoding
        // overhead.
        std::vector<net::Value> args(12, net::Value(std::string(250, 'x')));
        for (int i = 0; i < count; ++i) raw.Send(CallRpc{view, "Mark", args, true});
        // The calls are sent without looking for a refusal, so this allows a second for one to
        // arrive. A refusal ends the wait early; a result of false costs the full second. The
        // result tells that the connection closed, not why, so callers check the goodbye as well.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!raw.closed() && std::chrono::steady_clock::now() < until)
            PumpFor(std::chrono::milliseconds(10));
        return raw.closed();
    }
};

}  // namespace

TEST_F(AbuseTest, AMessageFarOverTheLimitIsDroppedUnreassembled) {
    RawClient& raw = Welcomed();
    // Taken after the Hello has been answered, so the difference at the end covers just the two
    // sends below.
    uint64_t before = server->Counters().messagesIn;
    raw.SendBytes(Channel::Reliable, net::Bytes(256 << 10, 0x90));
    raw.Send(Ping{7});
    ASSERT_TRUE(PumpUntil([&] { return raw.Count<Pong>() == 1; }));
    // The pong proves that the connection still works; the extra second gives the 256 KiB message
    // time to be counted or punished, if it were going to be.
    PumpFor(std::chrono::milliseconds(1000));
    // The streamed text is evaluated only when the expectation fails, which is when goodbye()
    // holds a value.
    EXPECT_FALSE(raw.goodbye().has_value()) << raw.goodbye()->text;
    EXPECT_EQ(server->Counters().messagesIn, before + 1);  // the ping only
}

TEST_F(AbuseTest, BufferedCallsAreBoundedByBytesPerRoomAndOverTheServer) {
    // Raised far above the number of calls sent, so that the byte limits are what trips and not
    // the call rate.
    settings.limits.callBurst = 1000;
    settings.limits.maxBufferedBytesPerRoom = 16 << 10;
    settings.limits.maxBufferedBytes = 24 << 10;
    RawClient& hoarder = Welcomed();
    ASSERT_TRUE(Hoard(hoarder, OwnRoom(hoarder, "A"), 6));  // 5 × 3 KB fit in 16 KiB
    ASSERT_TRUE(hoarder.goodbye().has_value());
    EXPECT_EQ(hoarder.goodbye()->reason, uint8_t(CloseReason::LimitExceeded));
    EXPECT_NE(hoarder.goodbye()->text.find("the room keeps"), std::string::npos);

    // Its room went with it; two rooms now share the server's budget.
    RawClient& first = Welcomed();
    // Five calls, about 15 KB, stay below the room's 16 KiB, so this hoard is accepted and remains
    // in the server's total.
    EXPECT_FALSE(Hoard(first, OwnRoom(first, "B"), 5));
    RawClient& second = Welcomed();
    // With about 15 KB already held, the fourth call at the latest brings the total to some 27 KB,
    // over 24 KiB, while this room alone holds about 12 KB. The server's limit therefore trips
    // before the room's, and the text below tells the two apart.
    ASSERT_TRUE(Hoard(second, OwnRoom(second, "C"), 8));
    ASSERT_TRUE(second.goodbye().has_value());
    EXPECT_NE(second.goodbye()->text.find("the server keeps"), std::string::npos);
    EXPECT_FALSE(first.closed());
}

TEST_F(AbuseTest, OneAddressCannotHoldEverySlotAndSilentConnectionsGo) {
    settings.limits.maxConnectionsPerAddress = 3;
    settings.limits.helloTimeoutSeconds = 1;
    std::vector<RawClient*> silent;
    for (int i = 0; i < 3; ++i) {
        silent.push_back(&AddRaw());
        // Each connection is up before the next is added, so the three slots are surely taken when
        // the fourth client tries. That has to happen within the one-second hello timeout, or a
        // slot would already be free again.
        ASSERT_TRUE(PumpUntil([&] { return silent.back()->connected(); }));
    }
    RawClient& extra = AddRaw();
    ASSERT_TRUE(PumpUntil([&] { return extra.closed(); }));
    // Turned away before any protocol message, so the reason travels in the close data.
    EXPECT_EQ(extra.closeData(), uint32_t(CloseReason::LimitExceeded));

    ASSERT_TRUE(PumpUntil([&] {
        for (RawClient* r : silent)
            if (!r->closed()) return false;
        return true;
    }));
    for (RawClient* r : silent) {
        ASSERT_TRUE(r->goodbye().has_value());
        EXPECT_EQ(r->goodbye()->reason, uint8_t(CloseReason::IdleTimeout));
    }
    // Their slots are free again.
    Peer& player = AddPeer();
    player.Connect();
    ASSERT_TRUE(PumpUntil([&] { return player.recorder.Has("ConnectedToMaster"); }));
}

TEST(LogTextTest, PeerTextCannotForgeLinesOrRewriteTheTerminal) {
    // Expected outputs show the rules: a backslash is doubled so that an escape can't be confused
    // with typed text, and a byte that breaks UTF-8 is escaped alone, so the '(' after \xc3 stays
    // readable. Valid UTF-8 passes unless it encodes a control character, as \xc2\x9b does. The
    // cut counts 64 input bytes: 63 x's and a two-byte letter leave half the letter, which is
    // escaped.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"aviora", "aviora"},
        {"Möwe 1.7", "Möwe 1.7"},
        {"a\n[error] forged", "a\\n[error] forged"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"back\\slash", "back\\\\slash"},
        {"bad \xc3\x28 utf8 \xff", "bad \\xc3( utf8 \\xff"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"c1 \xc2\x9b", "c1 \\xc2\\x9b"},
        {std::string(70, 'x'), std::string(64, 'x') + "..."},
        {std::string(63, 'x') + "\xc3\xa9", std::string(63, 'x') + "\\xc3..."},
    };
    for (const Case& c : cases) EXPECT_EQ(net::LogText(c.in), c.out) << c.in;
}

TEST_F(AbuseTest, PeerTextIsLoggedEscapedAndAKickFloodSummedUp) {
    settings.limits.offenderKicks = 1000;  // every one of the flood is let in to be kicked
    // Lines left by earlier tests would otherwise be counted below.
    engine::ClearRecentLog();
    RawClient& forger = AddRaw();
    ASSERT_TRUE(PumpUntil([&] { return forger.connected(); }));
    forger.Send(Hello{kVersion, "evil\n[error] forged\x1b[2J", "1.7", "local"});
    ASSERT_TRUE(PumpUntil([&] { return forger.closed(); }));

    std::vector<RawClient*> flood;
    for (int i = 0; i < 30; ++i) flood.push_back(&AddRaw());
    // The condition also does the sending: on each pass, clients that are connected but have no
    // goodbye yet send a wrong-version Hello, so it doesn't matter in which order the 30
    // connections come up.
    ASSERT_TRUE(PumpUntil([&] {
        for (RawClient* r : flood)
            if (r->connected() && r->Count<Goodbye>() == 0 && !r->closed())
                r->Send(Hello{kVersion + 1, "aviora", "1.7", ""});
        for (RawClient* r : flood)
            if (!r->closed()) return false;
        return true;
    }));
    auto lines = [] { return engine::RecentLogLines(500); };
    // The summary is logged some time after the kicks, so the counting waits for it.
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& line : lines())
            if (line.find("more warnings of the kind 'wrong protocol version'") !=
                std::string::npos)
                return true;
        return false;
    }));
    int kicks = 0;
    bool escaped = false;
    for (const std::string& line : lines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        escaped |= line.find("evil\\n[error] forged\\x1b[2J") != std::string::npos;
        // The forger sent the right version, so matching kVersion + 1 counts the flood's lines
        // alone.
        kicks += line.find("Disconnecting client") != std::string::npos &&
                 line.find("protocol version " + std::to_string(kVersion + 1)) != std::string::npos;
    }
    EXPECT_TRUE(escaped);
    EXPECT_LE(kicks, 3);  // one a second, not one per client
}

TEST_F(AbuseTest, AClientThatSearchesInALoopIsDisconnected) {
    settings.limits.matchmakingPerSecond = 2;
    settings.limits.matchmakingBurst = 4;
    RawClient& searcher = Welcomed();
    // No room exists, so a permitted search is answered with JoinRandomFailed. The burst of 4
    // covers the first four; the fifth comes well before the rate of 2 per second allows another,
    // which gives exactly 4 answers.
    for (int i = 0; i < 8; ++i)
        searcher.Send(JoinRandomRoom{Label("AvioraTypeGame0SizeRoom2" + std::to_string(i)), 2});
    ASSERT_TRUE(PumpUntil([&] { return searcher.closed(); }));
    ASSERT_TRUE(searcher.goodbye().has_value());
    EXPECT_EQ(searcher.goodbye()->reason, uint8_t(CloseReason::LimitExceeded));
    EXPECT_EQ(searcher.Count<JoinRandomFailed>(), 4);
}

TEST_F(AbuseTest, AnAddressWhoseClientsKeepBreakingTheRulesBacksOff) {
    settings.limits.offenderKicks = 3;
    settings.limits.offenderBackoffSeconds = 1;
    for (int i = 0; i < 3; ++i) {
        RawClient& wrong = AddRaw();
        ASSERT_TRUE(PumpUntil([&] { return wrong.connected(); }));
        wrong.Send(Hello{kVersion + 1, "aviora", "1.7", ""});
        // Waiting for the close makes each kick count before the next client connects; the third
        // one reaches offenderKicks.
        ASSERT_TRUE(PumpUntil([&] { return wrong.closed(); }));
        EXPECT_EQ(wrong.goodbye()->reason, uint8_t(CloseReason::WrongProtocolVersion));
    }
    RawClient& refused = AddRaw();
    ASSERT_TRUE(PumpUntil([&] { return refused.closed(); }));
    EXPECT_FALSE(refused.goodbye().has_value());
    EXPECT_EQ(refused.closeData(), uint32_t(CloseReason::LimitExceeded));

    // Just past the one-second backoff, after which the same address is admitted again.
    PumpFor(std::chrono::milliseconds(1100));
    Peer& player = AddPeer();
    player.Connect();
    ASSERT_TRUE(PumpUntil([&] { return player.recorder.Has("ConnectedToMaster"); }));
}
