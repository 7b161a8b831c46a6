// Leaving a running online race through its LEAVE question, with headless copies of the game in
// processes of their own racing through the room server program: a "FLYING 1" player whose bird
// fell leaves with its place booked and no penalty while the others race on, and a player whose
// place is still open pays the 15 points of a quit while the other wins the race it left.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"
#include "game/race/RaceFormats.h"

using testing_support::GameRun;

namespace {

// A "FLYING 1" room of four races until hunger takes its best pilots, near two minutes.
constexpr int kRaceSeconds = 170;
constexpr std::chrono::seconds kLimit(kRaceSeconds + 30);

struct Player {
    std::string name;
    std::vector<std::string> script;  // what it presses
    double autopilot = -1.0;          // plays with the autopilot of this skill instead
    int seconds = kRaceSeconds;
    bool leaveAfterRace = true;  // goes once its race is over and booked
};

GameRun StartServer(int port) {
    GameRun server = testing_support::StartProgram(
        {AVIORA_SERVER_BINARY, "--port", std::to_string(port), "--bot-fill-after", "0"}, true);
    EXPECT_TRUE(testing_support::WaitForLine(server, "listening on"));
    return server;
}

void StopServer(GameRun& server) {
    kill(server.pid, SIGTERM);
    testing_support::ReadToEnd(server, kLimit);
}

GameRun StartPlayer(testing_support::TempDir& dir, int port, const char* scene, int typeGame,
                    int sizeRoom, const Player& player) {
    std::string script = dir.File(player.name + ".txt");
    {
        std::ofstream out(script);
        out << "# " << player.name << "\n";
        for (const std::string& line : player.script) out << line << "\n";
    }
    std::vector<std::string> args = {AVIORA_BINARY, "--headless",
                                     "--scene",     scene,
                                     "--profile",   dir.File(player.name + ".db"),
                                     "--pref",      "SizeRoom=i:" + std::to_string(sizeRoom),
                                     "--pref",      "TypeGame=i:" + std::to_string(typeGame),
                                     "--pref",      "NamePlayer=s:" + player.name,
                                     "--set",       "net.server=127.0.0.1:" + std::to_string(port),
                                     "--set",       "net.localServer=off",
                                     "--seconds",   std::to_string(player.seconds),
                                     "--state"};
    // Players who have been to the menu before: it gives a first rating only once.
    args.insert(args.end(), {"--pref", "FirstElo=s:OK", "--pref", "Elo=i:1000"});
    if (player.autopilot >= 0.0)
        args.insert(args.end(), {"--autopilot", std::to_string(player.autopilot)});
    else
        args.insert(args.end(), {"--input", script});
    if (player.leaveAfterRace) args.push_back("--leave-after-race");
    return testing_support::StartProgram(args);
}

std::vector<nlohmann::json> RunRoom(const char* scene, int typeGame,
                                    const std::vector<Player>& players) {
    testing_support::TempDir dir;
    int port = testing_support::FreeLoopbackPort();
    GameRun server = StartServer(port);
    std::vector<GameRun> runs;
    for (const Player& player : players) {
        runs.push_back(
            StartPlayer(dir, port, scene, typeGame, static_cast<int>(players.size()), player));
        EXPECT_GT(runs.back().pid, 0);
    }
    std::vector<nlohmann::json> states;
    for (GameRun& run : runs) states.push_back(testing_support::FinishState(run, kLimit));
    StopServer(server);
    return states;
}

// The local bird's place as the state has it; 0 when the run ended out of a race.
int OwnPlace(const nlohmann::json& state) {
    for (const auto& bird : state["birds"])
        if (bird["isMainPlayer"].get<bool>()) return bird["positionGoal"].get<int>();
    return 0;
}

bool HasBirdOf(const nlohmann::json& state, const std::string& name) {
    for (const auto& bird : state["birds"])
        if (bird["namePlayer"] == name) return true;
    return false;
}

}  // namespace

TEST(LeaveRunningRaceProcess, AFlyingPlayerWhoseBirdFellLeavesWithItsPlaceAndTheOthersRaceOn) {
    // The leaver never takes the controls: its bird is ended where it hangs 10 s after "START",
    // some 13 s into the run, and its place is taken then (4th, or 3rd behind an autopilot that
    // fell first). At 30 s it asks and leaves, while the autopilots fly on until two of them have
    // fallen, nearly two minutes in: the race is over when hunger has the better ones.
    std::vector<Player> players = {
        {"Leaver", {"30 key Escape", "31 click buttonLeaveConfirm"}, -1.0, 40, false},
        {"Ace", {}, 1.0},
        {"Bea", {}, 1.0},
        {"Cid", {}, 1.0},
    };
    std::vector<nlohmann::json> states = RunRoom("Gameplay4Multiplayer", 3, players);
    ASSERT_EQ(states.size(), players.size());
    for (const nlohmann::json& state : states) ASSERT_TRUE(state.is_object()) << "no state";

    std::set<int> places;
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(players[i].name);
        const nlohmann::json& state = states[i];
        EXPECT_EQ(state["race"]["statusGame"], "End") << state["log"].dump(1);
        EXPECT_FALSE(HasBirdOf(state, "Leaver")) << "its bird went with it";
        int place = OwnPlace(state);
        places.insert(place);
        EXPECT_EQ(state["profile"]["ResultElo"], game::RatingChange(4, place));
        EXPECT_EQ(state["profile"]["Elo"], 1000 + game::RatingChange(4, place));
    }
    ASSERT_EQ(places.size(), 3u) << "the others agree on who came where";
    // What the others left free is the leaver's: the place it took when its bird fell.
    int left = 10 - (*places.begin() + *std::next(places.begin()) + *places.rbegin());
    ASSERT_TRUE(left == 3 || left == 4) << "the others' places leave " << left;

    const nlohmann::json& leaver = states[0];
    EXPECT_EQ(leaver["scene"], "Menu") << "it left the race" << leaver["log"].dump(1);
    int change = game::RatingChange(4, left);
    EXPECT_EQ(leaver["profile"]["ResultElo"], change);
    EXPECT_EQ(leaver["profile"]["Elo"], 1000 + change)
        << "its place's row, and no 15 points for leaving";
    EXPECT_EQ(leaver["profile"]["CountRateGame"], 1);
}

TEST(LeaveRunningRaceProcess, APlayerWhosePlaceIsOpenPaysForLeavingAndTheOtherWins) {
    // The leaver presses the HUD's LEAVE once the race runs (it fills some 2 s into the run and
    // starts 2 s later), long before its bird could be ended for never pressing.
    std::vector<Player> players = {
        {"Leaver", {"9 click buttonLeave", "9.7 click buttonLeaveConfirm"}, -1.0, 20, false},
        {"Ace", {}, 1.0, 60},
    };
    std::vector<nlohmann::json> states = RunRoom("Gameplay1Multiplayer", 0, players);
    ASSERT_EQ(states.size(), players.size());
    for (const nlohmann::json& state : states) ASSERT_TRUE(state.is_object()) << "no state";

    const nlohmann::json& leaver = states[0];
    EXPECT_EQ(leaver["scene"], "Menu") << "it left the race" << leaver["log"].dump(1);
    EXPECT_EQ(leaver["profile"]["Elo"], 1000 - 15);
    EXPECT_FALSE(leaver["profile"].contains("ResultElo")) << "a quit has no result";

    const nlohmann::json& other = states[1];
    EXPECT_EQ(other["race"]["statusGame"], "End") << other["log"].dump(1);
    EXPECT_LT(other["time"].get<double>(), 40.0) << "alone in the room, its race ended";
    EXPECT_EQ(OwnPlace(other), 1);
    EXPECT_EQ(other["profile"]["ResultElo"], game::RatingChange(2, 1));
    EXPECT_EQ(other["profile"]["Elo"], 1000 + game::RatingChange(2, 1));
}
