// The lobby that fills waiting rooms: it asks for players only for open rooms that have waited
// and hold a person, one at a time, never for more than the free places (counting those on
// their way), and shares the few players it may send out among the rooms in turn.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "engine/app/Log.h"
#include "engine/prefs/TempDir.h"
#include "net/server/BotPlayers.h"
#include "net/server/LocalLobby.h"
#include "net/server/RoomFiller.h"
#include "net/server/SocketOwner.h"

namespace {

net::RoomListing Room(const std::string& name, int players, uint8_t size = 4, int bots = 0) {
    net::RoomListing listing;
    listing.name = name;
    listing.applicationId = "aviora";
    listing.maxPlayers = size;
    listing.playerCount = players;
    listing.bots = bots;
    return listing;
}

void Wait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Until `asked` reaches `count`, for at most a few seconds.
bool Reaches(const std::atomic<int>& asked, int count) {
    for (int i = 0; i < 100 && asked < count; ++i) Wait(0.05);
    return asked >= count;
}

}  // namespace

TEST(RoomFiller, AsksForNoMoreThanTheFreePlacesOfARoomThatHasWaited) {
    std::atomic<int> asked{0};
    net::RoomFillSettings settings;
    settings.fillAfterSeconds = 0.3;
    settings.everySeconds = 0.05;
    net::RoomFiller filler(std::make_unique<net::LocalLobby>(), settings,
                           [&](const net::RoomListing&) { return ++asked, true; });
    filler.Publish(Room("waiting", 1));
    filler.Publish(Room("full", 4));
    net::RoomListing closed = Room("closed", 1);
    closed.isOpen = false;
    filler.Publish(closed);
    Wait(0.15);
    EXPECT_EQ(asked, 0) << "not before the room has waited";
    ASSERT_TRUE(Reaches(asked, 3));
    Wait(0.6);
    EXPECT_EQ(asked, 3) << "three places free, three players on their way, however long it waits";

    // One arrives and a person takes another place: one is still on its way, and nothing more
    // is asked for.
    filler.Publish(Room("waiting", 3));
    Wait(0.3);
    EXPECT_EQ(asked, 3);
    filler.Withdraw("waiting");
    EXPECT_EQ(filler.RoomCount(), 2u);
}

TEST(RoomFiller, APlayerThatCannotBeSentIsAskedForAgainLater) {
    std::atomic<int> asked{0};
    net::RoomFillSettings settings;
    settings.fillAfterSeconds = 0.1;
    settings.everySeconds = 0.1;
    net::RoomFiller filler(std::make_unique<net::LocalLobby>(), settings,
                           [&](const net::RoomListing&) { return ++asked, false; });
    filler.Publish(Room("waiting", 1, 2));
    EXPECT_TRUE(Reaches(asked, 3)) << "nobody is on the way, so the room keeps asking";
}

TEST(RoomFiller, ARoomWantsItsFreePlacesOnlyWhileAPersonIsInIt) {
    struct Case {
        const char* what;
        int players, bots;
        uint8_t size;
        int onTheWay;
        bool open;
        int need;
    } cases[] = {
        {"a person alone", 1, 0, 4, 0, true, 3},
        {"a person and a bot", 2, 1, 4, 0, true, 2},
        {"one on its way", 2, 1, 4, 1, true, 1},
        {"more on their way than free places", 2, 1, 4, 5, true, 0},
        {"full", 4, 3, 4, 0, true, 0},
        {"its person left: bots alone", 2, 2, 4, 0, true, 0},
        {"empty", 0, 0, 4, 0, true, 0},
        {"closed for its race", 2, 1, 4, 0, false, 0},
        {"people only", 3, 0, 6, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::RoomListing room = Room("r", c.players, c.size, c.bots);
        room.isOpen = c.open;
        EXPECT_EQ(net::RoomFiller::Need(room, c.onTheWay), c.need);
    }
}

TEST(RoomFiller, SharesTheSparePlayersOutInTurn) {
    constexpr double kNever = -1e9;
    struct Case {
        const char* what;
        std::vector<net::RoomFiller::Due> due;
        size_t spare;
        std::vector<size_t> served;
    } cases[] = {
        {"enough for all", {{kNever, 1}, {kNever, 2}}, 5, {0, 1}},
        {"none spare", {{kNever, 1}, {kNever, 2}}, 0, {}},
        {"the one waiting longest first", {{kNever, 5}, {kNever, 2}, {kNever, 9}}, 1, {1}},
        {"a room never sent one before one that was", {{3, 0}, {kNever, 2}}, 1, {1}},
        {"then the one sent one longest ago", {{7, 0}, {4, 1}, {6, 2}}, 2, {1, 2}},
        {"one each, however many are spare", {{kNever, 1}}, 3, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(net::RoomFiller::Share(c.due, c.spare), c.served);
    }
}

TEST(RoomFiller, ARoomLeftToBotsGetsNoMoreAndWaitingRoomsTakeTurns) {
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    engine::EngineLog().sinks().push_back(log);
    // How often the log said that the room has to wait.
    auto toldWaiting = [&](const std::string& room) {
        int told = 0;
        for (const std::string& line : log->last_formatted())
            if (line.find("Room " + room + " waits for players") != std::string::npos) ++told;
        return told;
    };
    std::mutex mutex;
    std::vector<std::string> asked;
    size_t spare = 1;
    net::RoomFillSettings settings;
    settings.fillAfterSeconds = 0.1;
    settings.everySeconds = 0.05;
    net::RoomFiller::Players players;
    // Each player sent takes the one spare place until the test gives it back.
    players.add = [&](const net::RoomListing& room) {
        std::lock_guard<std::mutex> lock(mutex);
        if (spare == 0) return false;
        --spare;
        asked.push_back(room.name);
        return true;
    };
    players.spare = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return spare;
    };
    net::RoomFiller filler(std::make_unique<net::LocalLobby>(), settings, players);
    auto sent = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    };
    auto until = [&](size_t count) {
        for (int i = 0; i < 100 && sent().size() < count; ++i) Wait(0.05);
        return sent().size() >= count;
    };
    auto giveBack = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++spare;
    };

    filler.Publish(Room("abandoned", 2, 4, 2));
    filler.Publish(Room("a", 1, 4));
    Wait(0.05);
    filler.Publish(Room("b", 1, 4));
    ASSERT_TRUE(until(1));
    // Its bot arrives in "a"; the next spare one goes to "b", which has had none yet.
    filler.Publish(Room("a", 2, 4, 1));
    giveBack();
    ASSERT_TRUE(until(2));
    filler.Publish(Room("b", 2, 4, 1));
    giveBack();
    ASSERT_TRUE(until(3));
    giveBack();
    ASSERT_TRUE(until(4));
    EXPECT_EQ(sent(), (std::vector<std::string>{"a", "b", "a", "b"}));
    // A room is told once each time it has to wait, however many rounds it waits: "b" before
    // it was first sent one, each after each player it was sent (the other one took the next),
    // and both now.
    for (int i = 0; i < 100 && toldWaiting("a") + toldWaiting("b") < 5; ++i) Wait(0.05);
    Wait(0.6);
    EXPECT_EQ(toldWaiting("a"), 2);
    EXPECT_EQ(toldWaiting("b"), 3);
    engine::EngineLog().sinks().pop_back();
}

TEST(BotPlayers, KnowsARoomsKindOnlyFromItsLabel) {
    struct Case {
        const char* label;
        uint8_t size;
        bool known;
    } cases[] = {
        {"AvioraTypeGame0SizeRoom4", 4, true},     {"AvioraTypeGame4SizeRoom2", 2, true},
        {"AvioraTypeGame5SizeRoom4", 4, false},    {"AvioraTypeGame0SizeRoom4", 2, false},
        {"AvioraTypeGame0SizeRoom3", 3, false},    {"AvioraTypeGame0SizeRoom4; rm", 4, false},
        {"../AvioraTypeGame1SizeRoom6", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        net::RoomListing room = Room("r", 1, c.size);
        room.lobbyProperties[c.label] = net::Value(std::string(c.label));
        EXPECT_EQ(net::BotPlayers::KindOf(room).has_value(), c.known);
    }
}

TEST(BotPlayers, GivesEachBotOfARoomANameOfItsOwn) {
    // A stand-in for the game that notes the name it was given.
    testing_support::TempDir dir;
    std::string game = dir.File("game.sh"), names = dir.File("names");
    std::ofstream(game) << "#!/bin/sh\nfor a; do case $a in NamePlayer=*) echo $a >> " << names
                        << ";; esac; done\n";
    chmod(game.c_str(), 0755);
    net::BotSettings settings;
    settings.executable = game;
    net::BotPlayers bots(settings, [] { return std::string("127.0.0.1:1"); });
    net::RoomListing room = Room("r", 1, 6);
    room.lobbyProperties["AvioraTypeGame0SizeRoom6"] = net::Value(std::string("x"));
    // However many a room is sent, no name comes twice while another is free.
    size_t count = net::BotPlayers::Names().size();
    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(bots.Send(room));
    std::set<std::string> given;
    for (int i = 0; i < 100 && given.size() < count; ++i) {
        Wait(0.02);
        given.clear();
        std::ifstream in(names);
        for (std::string line; std::getline(in, line);) given.insert(line);
    }
    EXPECT_EQ(given.size(), count);
}

TEST(BotPlayers, EveryGameTypeGetsAtLeastItsFloorAndTheOperatorsRangeAboveIt) {
    struct Case {
        double least, most;
        int type;
        double low, high;
    } cases[] = {
        {0.5, 0.9, 0, std::max(0.5, net::BotPlayers::SkillFloor(0)), 0.9},
        {0.0, 0.0, 2, net::BotPlayers::SkillFloor(2), net::BotPlayers::SkillFloor(2)},
        {0.9, 1.0, 2, 0.9, 1.0},
        {0.2, 0.95, 2, net::BotPlayers::SkillFloor(2), 0.95},
        {0.3, 0.4, 7, 0.3, 0.4},  // no type we know: no floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.least << ".." << c.most << " type " << c.type);
        net::BotSettings settings;
        settings.minSkill = c.least;
        settings.maxSkill = c.most;
        auto [low, high] = net::BotPlayers::SkillRange(settings, c.type);
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
    }
}

// A child that holds a UDP socket is told from any other process by the port it sends from.
TEST(SocketOwner, FindsTheChildThatHoldsAPort) {
    int pipes[2][2];
    ASSERT_EQ(pipe(pipes[0]), 0);
    ASSERT_EQ(pipe(pipes[1]), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only what is safe after a fork: the socket, its port down the pipe, and a wait.
        close(pipes[0][0]);
        close(pipes[1][1]);
        int udp = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        bind(udp, reinterpret_cast<sockaddr*>(&any), sizeof any);
        socklen_t length = sizeof any;
        getsockname(udp, reinterpret_cast<sockaddr*>(&any), &length);
        uint16_t port = ntohs(any.sin_port);
        if (write(pipes[0][1], &port, sizeof port) != sizeof port) _exit(1);
        char done;
        (void)!read(pipes[1][0], &done, 1);  // until the test closes its end
        _exit(0);
    }
    close(pipes[0][1]);
    close(pipes[1][0]);
    uint16_t port = 0;
    ASSERT_EQ(read(pipes[0][0], &port, sizeof port), ssize_t(sizeof port));
    EXPECT_EQ(net::OwnerOfUdpPort(port, {getpid(), child}), child);
    EXPECT_EQ(net::OwnerOfUdpPort(port, {getpid()}), 0) << "not ours, though the port is in use";
    EXPECT_EQ(net::OwnerOfUdpPort(port, {}), 0);
    EXPECT_EQ(net::OwnerOfUdpPort(uint16_t(port ^ 1), {child}), 0);
    close(pipes[1][1]);
    close(pipes[0][0]);
    waitpid(child, nullptr, 0);
}
