// Crashes during an online race, with copies of the game and of the room server in processes of
// their own on loopback: a player's game killed outright, and the server killed under a running
// race. The others finish or are told, and no profile is damaged.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"
#include "net/server/RoomServer.h"

using testing_support::GameRun;

namespace {

constexpr std::chrono::seconds kLimit(120);

GameRun StartServer(int port) {
    GameRun server =
        testing_support::StartProgram({AVIORA_SERVER_BINARY, "--port", std::to_string(port)}, true);
    EXPECT_TRUE(testing_support::WaitForLine(server, "listening on"));
    return server;
}

struct Game {
    std::string profile;
    GameRun run;
};

Game StartGame(testing_support::TempDir& dir, const std::string& name, int port, double seconds,
               const std::vector<std::string>& script) {
    Game game{dir.File(name + ".db"), {}};
    std::string input = dir.File(name + ".txt");
    {
        std::ofstream out(input);
        out << "# " << name << "\n";
        for (const std::string& line : script) out << line << "\n";
    }
    game.run = testing_support::StartProgram(
        {AVIORA_BINARY, "--headless",
         "--scene",     "Gameplay1Multiplayer",
         "--profile",   game.profile,
         "--pref",      "SizeRoom=i:2",
         "--pref",      "TypeGame=i:0",
         "--pref",      "NamePlayer=s:" + name,
         "--pref",      "Coin=i:250",
         "--set",       "net.server=127.0.0.1:" + std::to_string(port),
         "--set",       "net.localServer=off",
         "--input",     input,
         "--seconds",   std::to_string(seconds),
         "--state"});
    return game;
}

// The profile as the game finds it on its next start: opened whole, the player's keys in place.
nlohmann::json Reopen(const std::string& profile) {
    GameRun run =
        testing_support::StartProgram({AVIORA_BINARY, "--headless", "--scene", "Menu", "--profile",
                                       profile, "--seconds", "0.2", "--state"});
    return testing_support::FinishState(run, kLimit);
}

// `raceCoins`: what the race may have paid on top (a bird that ended earns 5 at least).
void ExpectProfileIntact(const std::string& profile, const std::string& name, int raceCoins = 0) {
    nlohmann::json state = Reopen(profile);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["profile"]["NamePlayer"], name);
    EXPECT_GE(state["profile"]["Coin"].get<int>(), 250);
    EXPECT_LE(state["profile"]["Coin"].get<int>(), 250 + raceCoins);
    for (const auto& line : state["log"])
        EXPECT_EQ(line.get<std::string>().find("damaged"), std::string::npos) << line;
}

}  // namespace

TEST(OnlineFaultProcess, AGameKilledMidRaceLeavesTheOtherToWinAndItsProfileWhole) {
    testing_support::TempDir dir;
    int port = testing_support::FreeLoopbackPort();
    GameRun server = StartServer(port);
    Game stays = StartGame(dir, "Stays", port, 24, {});
    usleep(300 * 1000);
    Game killed = StartGame(dir, "Killed", port, 30, {});
    // Both are in the race well before this (connecting and the countdown take a few seconds).
    sleep(8);
    testing_support::KillRun(killed.run);

    nlohmann::json state = testing_support::FinishState(stays.run, kLimit);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["race"]["statusGame"], "End") << state["log"].dump(1);
    EXPECT_EQ(state["race"]["place"], 1) << "alone in the room once the server let the other go";
    EXPECT_EQ(state["texts"]["positionEndGameMultiplayerText"], "1ST");
    kill(server.pid, SIGTERM);
    testing_support::ReadToEnd(server, kLimit);

    // A killed game books nothing more: not the 15 points of a quit, which only a game that
    // closes can write; what it had written is all there.
    ExpectProfileIntact(killed.profile, "Killed");
    nlohmann::json after = Reopen(killed.profile);
    EXPECT_EQ(after["profile"].value("ResultElo", 0), 0);
}

TEST(OnlineFaultProcess, AServerKilledMidRaceIsShownAndTheNextSearchUsesTheRestartedOne) {
    testing_support::TempDir dir;
    int port = testing_support::FreeLoopbackPort();
    GameRun server = StartServer(port);
    // Each run's seconds count from its own start. The server dies 10 s in; 3.5 s later the
    // status line has said so and the pause panel opens: "Leaves" takes it to the menu, "Again"
    // restarts the online race once a new server is up, and finds a room there.
    Game leaves = StartGame(dir, "Leaves", port, 20, {"13.5 key Escape", "14.0 click buttonMenu"});
    usleep(300 * 1000);
    Game again = StartGame(dir, "Again", port, 20, {"15.0 key Escape", "15.5 click buttonRestart"});
    sleep(10);
    kill(server.pid, SIGKILL);
    testing_support::ReadToEnd(server, kLimit);
    sleep(3);
    GameRun restarted = StartServer(port);

    nlohmann::json left = testing_support::FinishState(leaves.run, kLimit);
    nlohmann::json searched = testing_support::FinishState(again.run, kLimit);
    kill(restarted.pid, SIGTERM);
    testing_support::ReadToEnd(restarted, kLimit);
    ASSERT_TRUE(left.is_object());
    ASSERT_TRUE(searched.is_object());

    EXPECT_EQ(left["scene"], "Menu") << left["log"].dump(1);
    EXPECT_EQ(searched["scene"], "Gameplay1Multiplayer");
    EXPECT_EQ(searched["race"]["statusGame"], "SearchingForPlayer") << searched["log"].dump(1);
    EXPECT_TRUE(searched["room"]["inRoom"].get<bool>());
    for (const Game* game : {&leaves, &again}) {
        SCOPED_TRACE(game->profile);
        nlohmann::json state = Reopen(game->profile);
        EXPECT_EQ(state["profile"].value("ResultElo", 0), 0) << "no result without the room";
    }
    // Their birds were never flown: each may have been ended where it stood (5 coins) before its
    // game learnt that the server had gone.
    ExpectProfileIntact(leaves.profile, "Leaves", 5);
    ExpectProfileIntact(again.profile, "Again", 5);
}
