// Copies of the game, each a headless program with its own profile, race through a room server on
// a loopback port, paced to the wall clock: every game type in a room of two, "FLYING 1" in a
// room of four, "DASHING" in a room of six that one player quits, and "DASHING" in a room of four
// whose players come in at three servers of two hosts each behind one lobby in Redis. Each player
// ends the race, all agree on who came where, and each books the rating change of its own place;
// the one who quit pays the 15 points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"
#include "game/race/RaceFormats.h"
#include "net/RedisProcess.h"
#include "net/server/RedisLobby.h"
#include "net/server/RoomServer.h"

namespace {

using testing_support::GameRun;

// One player of a race: what it presses (script lines) and how long its game runs; a player
// with a skill plays with the autopilot instead of a script.
struct Player {
    std::vector<std::string> script;
    int seconds = 22;
    double autopilot = -1.0;
};

// "FLYING 1" ends when the birds have fallen or run out of health, which takes a good minute and
// a half: autopilots of different skill fall at different moments and the best one wins.
Player Pilot(double skill) {
    return Player{{}, 125, skill};
}

struct RaceCase {
    const char* name;
    const char* scene;
    int typeGame;
    std::vector<Player> players;  // in joining order; a player with fewer seconds quits early
    // More than one: servers of two hosts behind one Redis lobby, player i coming in at server
    // i modulo their number.
    int servers = 1;
};

std::vector<std::string> Taps(double from, double every) {
    std::vector<std::string> lines;
    for (double t = from; t < 20.0; t += every) lines.push_back(std::to_string(t) + " tap");
    return lines;
}
std::vector<std::string> Charges(double from, double every, double hold) {
    std::vector<std::string> lines;
    for (double t = from; t < 20.0; t += every) {
        lines.push_back(std::to_string(t) + " keydown H");
        lines.push_back(std::to_string(t + hold) + " keyup H");
    }
    return lines;
}
std::vector<std::string> Flaps(double from, double every, double hold) {
    std::vector<std::string> lines;
    int side = 0;
    for (double t = from; t < 20.0; t += every, ++side) {
        lines.push_back(std::to_string(t) + (side % 2 ? " down 1440 540" : " down 480 540"));
        lines.push_back(std::to_string(t + hold) + " up");
    }
    return lines;
}

class OnlineRaceProcess : public testing::TestWithParam<RaceCase> {};

TEST_P(OnlineRaceProcess, EveryPlayerEndsTheRaceAndAllAgreeOnThePlaces) {
    const RaceCase& race = GetParam();
    testing_support::TempDir dir;
    net::ServerSettings settings;
    settings.port = 0;
    nettest::RedisProcess redis;
    std::vector<std::unique_ptr<net::RoomServer>> servers;
    if (race.servers == 1) {
        servers.push_back(std::make_unique<net::RoomServer>(settings));
    } else {
        if (!nettest::RedisProcess::Binary())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(redis.Start());
        settings.threads = 2;
        std::string error;
        for (int i = 0; i < race.servers; ++i) {
            auto lobby = std::make_unique<net::RedisLobby>(
                *net::RedisLobbySettings::FromUrl(redis.Url(), error));
            ASSERT_TRUE(lobby->Connect());
            servers.push_back(std::make_unique<net::RoomServer>(settings, std::move(lobby)));
        }
    }
    for (auto& server : servers) ASSERT_TRUE(server->Start());
    const int size = static_cast<int>(race.players.size());

    std::vector<GameRun> runs;
    for (int i = 0; i < size; ++i) {
        const Player& player = race.players[static_cast<size_t>(i)];
        std::string script = dir.File("input" + std::to_string(i) + ".txt");
        {
            std::ofstream out(script);
            out << "# nothing pressed\n";
            for (const std::string& line : player.script) out << line << "\n";
        }
        // A char, not "p": GCC 12 at -O3 reports a one-letter literal + std::string as an
        // overlapping copy (a false -Wrestrict).
        std::string profile = dir.File('p' + std::to_string(i) + ".db");
        std::string address =
            "net.server=127.0.0.1:" + std::to_string(servers[size_t(i % race.servers)]->Port());
        std::vector<std::string> args = {
            AVIORA_BINARY, "--headless",
            "--scene",     race.scene,
            "--profile",   profile,
            "--pref",      "SizeRoom=i:" + std::to_string(size),
            "--pref",      "TypeGame=i:" + std::to_string(race.typeGame),
            "--pref",      "NamePlayer=s:P" + std::to_string(i),
            "--set",       address,
            "--set",       "net.localServer=off",
            "--seconds",   std::to_string(player.seconds),
            "--state"};
        if (player.autopilot >= 0.0) {
            args.insert(args.end(), {"--autopilot", std::to_string(player.autopilot)});
        } else {
            args.insert(args.end(), {"--input", script});
        }
        runs.push_back(testing_support::StartProgram(args));
        ASSERT_GT(runs.back().pid, 0);
        usleep(200 * 1000);
    }
    std::vector<nlohmann::json> states;
    for (GameRun& run : runs)
        states.push_back(testing_support::FinishState(run, std::chrono::seconds(150)));
    for (auto& server : servers) server->Stop();

    std::multiset<int> places;
    int finishers = 0;
    for (int i = 0; i < size; ++i) {
        SCOPED_TRACE("player P" + std::to_string(i));
        const nlohmann::json& state = states[static_cast<size_t>(i)];
        ASSERT_TRUE(state.is_object()) << "no state";
        bool quitter = race.players[static_cast<size_t>(i)].seconds < race.players[0].seconds;
        if (quitter) {
            EXPECT_EQ(state["race"]["statusGame"], "Playing");
            EXPECT_EQ(state["profile"]["Elo"], -15) << "leaving a running race costs 15 points";
            continue;
        }
        ++finishers;
        EXPECT_EQ(state["race"]["statusGame"], "End") << state["log"].dump(1);
        int place = 0, coin = 0;
        for (const auto& bird : state["birds"])
            if (bird["isMainPlayer"].get<bool>()) {
                place = bird["positionGoal"].get<int>();
                coin = bird["coin"].get<int>();
            }
        // Also the bird still up when another peer's call ended the race: it is paid at the end.
        EXPECT_GT(coin, 0);
        EXPECT_EQ(state["profile"].value("Coin", 0), coin)
            << "the player's own bird's coins, and no other's";
        places.insert(place);
        EXPECT_EQ(state["race"]["place"], place);
        EXPECT_TRUE(state["race"]["spectating"].is_string());
        int change = game::RatingChange(size, place);
        EXPECT_EQ(state["profile"]["ResultElo"], change);
        EXPECT_EQ(state["profile"]["Elo"], change);
        EXPECT_EQ(state["texts"]["positionEndGameMultiplayerText"], game::PlaceText(place));
    }
    std::multiset<int> expected;
    for (int place = 1; place <= finishers; ++place) expected.insert(place);
    EXPECT_EQ(places, expected) << "every place once: the peers agree on who came where";
}

// Blind rhythms, different for each player, from well after the countdown: every bird starts,
// plays a little and meets the course (or the water) at its own moment.
INSTANTIATE_TEST_SUITE_P(
    GameTypes, OnlineRaceProcess,
    testing::Values(
        RaceCase{"Dashing", "Gameplay1Multiplayer", 0, {{Taps(5.0, 0.9)}, {Taps(5.3, 1.3)}}},
        RaceCase{"Jumping1",
                 "Gameplay2Multiplayer",
                 1,
                 {{Charges(5.0, 1.5, 0.35)}, {Charges(5.2, 1.7, 0.6)}}},
        RaceCase{"Jumping2",
                 "Gameplay3Multiplayer",
                 2,
                 {{Charges(5.0, 1.5, 0.35)}, {Charges(5.2, 1.7, 0.6)}}},
        RaceCase{
            "Flying2", "Gameplay5Multiplayer", 4, {{Flaps(5.0, 0.5, 0.3)}, {Flaps(5.0, 0.7, 0.2)}}},
        RaceCase{"Flying1", "Gameplay4Multiplayer", 3, {Pilot(1.0), Pilot(0.0)}},
        RaceCase{"Flying1RoomOfFour",
                 "Gameplay4Multiplayer",
                 3,
                 {Pilot(1.0), Pilot(0.0), Pilot(0.3), Pilot(0.15)}},
        // Six players; the last never starts its bird and quits while the race runs, after
        // which the others' race ends by its rules.
        RaceCase{"DashingRoomOfSixWithAQuitter",
                 "Gameplay1Multiplayer",
                 0,
                 {{Taps(5.0, 0.9)},
                  {Taps(5.2, 1.1)},
                  {Taps(5.4, 1.3)},
                  {Taps(5.1, 0.7)},
                  {Taps(5.3, 1.5)},
                  {{}, 12}}},
        RaceCase{"DashingRoomOfFourOverThreeServers",
                 "Gameplay1Multiplayer",
                 0,
                 {{Taps(5.0, 0.9)}, {Taps(5.2, 1.1)}, {Taps(5.4, 1.3)}, {Taps(5.1, 0.7)}},
                 3}),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

}  // namespace
