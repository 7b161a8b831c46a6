// A player who leaves after its race (`--leave-after-race`), a headless copy of the game in a
// process of its own: it goes only once its result is booked, even beside a peer that never says
// where its bird stopped; and a server that goes away under its running race costs it nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "engine/scene/SceneRegistry.h"
#include "frontend/GameProcess.h"
#include "game/content/Content.h"
#include "net/RawClient.h"
#include "net/ViewIds.h"
#include "net/server/RoomServer.h"

using testing_support::GameRun;

namespace {

constexpr std::chrono::seconds kLimit(120);

std::vector<std::string> Taps(double from, double until, double every) {
    std::vector<std::string> lines;
    for (double t = from; t < until; t += every) lines.push_back(std::to_string(t) + " tap");
    return lines;
}

GameRun StartLeaver(testing_support::TempDir& dir, int port, const std::vector<std::string>& taps) {
    std::string input = dir.File("leaver.txt");
    {
        std::ofstream out(input);
        out << "# the leaver\n";
        for (const std::string& line : taps) out << line << "\n";
    }
    return testing_support::StartProgram({AVIORA_BINARY,
                                          "--headless",
                                          "--scene",
                                          "Gameplay1Multiplayer",
                                          "--profile",
                                          dir.File("leaver.db"),
                                          "--pref",
                                          "SizeRoom=i:2",
                                          "--pref",
                                          "TypeGame=i:0",
                                          "--pref",
                                          "NamePlayer=s:Leaver",
                                          "--set",
                                          "net.server=127.0.0.1:" + std::to_string(port),
                                          "--set",
                                          "net.localServer=off",
                                          "--input",
                                          input,
                                          "--seconds",
                                          "60",
                                          "--leave-after-race",
                                          "--state"});
}

int MainBirdPlace(const nlohmann::json& state) {
    for (const auto& bird : state["birds"])
        if (bird["isMainPlayer"].get<bool>()) return bird["positionGoal"].get<int>();
    return -1;
}

}  // namespace

TEST(LeaveAfterRaceProcess, ALeaverIsBookedBeforeItGoesThoughItsPeerNeverSaysWhereItStopped) {
    testing_support::TempDir dir;
    net::ServerSettings settings;
    settings.port = 0;
    net::RoomServer server(settings);
    ASSERT_TRUE(server.Start());
    GameRun leaver = StartLeaver(dir, server.Port(), Taps(5.0, 40.0, 0.9));
    ASSERT_GT(leaver.pid, 0);

    // The peer beside it: a bird in the room that never moves and a game that never tells of
    // it, though its connection lives on. The results wait their few seconds for it in vain.
    game::RegisterContent();
    const engine::SceneDefinition* scene =
        engine::SceneRegistry::Global().Find("Gameplay1Multiplayer");
    ASSERT_NE(scene, nullptr);
    std::atomic<bool> stop = false;
    std::atomic<bool> seated = false;
    std::thread silent([&] {
        using namespace net::protocol;
        nettest::RawClient peer(server.Port());
        auto until = std::chrono::steady_clock::now() + kLimit;
        auto pollFor = [&](std::chrono::milliseconds span) {
            auto end = std::chrono::steady_clock::now() + span;
            while (std::chrono::steady_clock::now() < end) {
                peer.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        while (!peer.connected() && std::chrono::steady_clock::now() < until)
            pollFor(std::chrono::milliseconds(20));
        peer.Send(Hello{kVersion, "aviora", "1." + std::to_string(scene->buildIndex), "local"});
        std::string label = "AvioraTypeGame0SizeRoom2";
        // The leaver makes the room; until it has, there is none to join.
        while (peer.actor() == 0 && !stop && std::chrono::steady_clock::now() < until) {
            peer.Send(JoinRandomRoom{{{label, net::Value(label)}}, 2});
            pollFor(std::chrono::milliseconds(300));
        }
        int32_t mine = net::ViewIds::FirstIdOfActor(peer.actor());
        // Behind the start line: whatever the leaver's bird does, it ends ahead of this one.
        peer.Send(Instantiate{
            "Gameplay1/Bird1", {-1.f, 0.f, 0.f}, engine::Math::Identity(), false, {mine}});
        peer.Send(CallRpc{
            mine, "SetIDStartPositionAndSkin", {mine, 1, 0, 0, std::string("Silent")}, true});
        seated = true;
        while (!stop && std::chrono::steady_clock::now() < until)
            pollFor(std::chrono::milliseconds(50));
    });

    nlohmann::json state = testing_support::FinishState(leaver, kLimit);
    stop = true;
    silent.join();
    server.Stop();
    ASSERT_TRUE(seated.load());
    ASSERT_TRUE(state.is_object()) << "no state";
    EXPECT_EQ(state["race"]["statusGame"], "End") << state["log"].dump(1);
    EXPECT_TRUE(state["race"]["resultBooked"].get<bool>());
    EXPECT_EQ(MainBirdPlace(state), 1) << "its bird left its start, the other's never did";
    EXPECT_EQ(state["profile"]["ResultElo"], 5);
    EXPECT_EQ(state["profile"]["Elo"], 5);
}

TEST(LeaveAfterRaceProcess, AServerThatGoesUnderARunningRaceCostsItsPlayersNothing) {
    struct Case {
        const char* name;
        int signal;
    };
    for (const Case& c : {Case{"stopped", SIGTERM}, Case{"killed outright", SIGKILL}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        int port = testing_support::FreeLoopbackPort();
        GameRun server = testing_support::StartProgram(
            {AVIORA_SERVER_BINARY, "--port", std::to_string(port)}, true);
        ASSERT_TRUE(testing_support::WaitForLine(server, "listening on"));
        // Two players race; neither race can end before the server goes (no press before it).
        GameRun first = StartLeaver(dir, port, {});
        testing_support::TempDir otherDir;
        usleep(300 * 1000);
        GameRun second = StartLeaver(otherDir, port, {});
        // Both are in their race by then (the countdown is over 2 s after the room fills), and
        // a game that lost its server knows it some 8 s later, before its idle bird could end
        // the race.
        sleep(6);
        kill(server.pid, c.signal);
        testing_support::ReadToEnd(server, kLimit);

        for (GameRun* run : {&first, &second}) {
            nlohmann::json state = testing_support::FinishState(*run, kLimit);
            ASSERT_TRUE(state.is_object()) << "no state";
            EXPECT_EQ(state["race"]["statusGame"], "Playing") << state["log"].dump(1);
            EXPECT_LT(state["time"].get<double>(), 50.0) << "it left when its server went";
            EXPECT_EQ(state["profile"].value("Elo", 0), 0) << "nobody quit";
        }
    }
}
