// A server that goes away while players search, and one that never answers, with copies of the
// game and of the room server in processes of their own on loopback: the game says why in
// words, its search stops, and RETRY finds a room once a server is back on the same port.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"

using testing_support::GameRun;

namespace {

constexpr std::chrono::seconds kLimit(120);

GameRun StartServer(int port) {
    // No bots: a player alone keeps searching, which is what these tests look at.
    GameRun server = testing_support::StartProgram(
        {AVIORA_SERVER_BINARY, "--port", std::to_string(port), "--bot-fill-after", "0"}, true);
    EXPECT_TRUE(testing_support::WaitForLine(server, "listening on"));
    return server;
}

void StopServer(GameRun& server, int signal) {
    kill(server.pid, signal);
    testing_support::ReadToEnd(server, kLimit);
    server = {};
}

// A player who picked a room of `sizeRoom` and points the game at the server on `port`. Its log
// comes down the same pipe as its state, so the test can wait for what the game logs.
GameRun StartSearcher(testing_support::TempDir& dir, const std::string& name, int port,
                      int sizeRoom, double seconds, const std::vector<std::string>& script) {
    std::string input = dir.File(name + ".txt");
    {
        std::ofstream out(input);
        out << "# " << name << "\n";
        for (const std::string& line : script) out << line << "\n";
    }
    return testing_support::StartProgram(
        {AVIORA_BINARY, "--headless", "--scene", "Gameplay1Multiplayer", "--profile",
         dir.File(name + ".db"), "--pref", "SizeRoom=i:" + std::to_string(sizeRoom), "--pref",
         "TypeGame=i:0", "--server", "127.0.0.1:" + std::to_string(port), "--input", input,
         "--seconds", std::to_string(seconds), "--state"},
        true);
}

// The state the run printed: the last line that is a JSON object (log lines come between).
nlohmann::json StateOf(GameRun run) {
    std::istringstream lines(testing_support::ReadToEnd(run, kLimit));
    nlohmann::json state;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("{")) state = nlohmann::json::parse(line, nullptr, false);
    return state;
}

void ExpectLossShown(const nlohmann::json& state, const std::string& reason) {
    ASSERT_TRUE(state.is_object());
    const nlohmann::json& texts = state["texts"];
    EXPECT_EQ(texts.value("statusNetworkText", ""), reason) << texts.dump(1);
    EXPECT_EQ(texts.value("connectionLostReasonText", ""), reason);
    EXPECT_TRUE(state["panels"]["pauseGamePanel"].get<bool>());
    EXPECT_TRUE(state["buttons"]["buttonRetry"]["visible"].get<bool>());
    EXPECT_TRUE(state["buttons"]["buttonMenu"]["visible"].get<bool>());
    EXPECT_EQ(state["timeScale"], 1.0) << "online the pause panel never stops time";
}

struct ServerStop {
    const char* name;
    int signal;
    const char* cause;   // what the log says
    const char* reason;  // what the player reads
};

class ServerGoneProcess : public testing::TestWithParam<ServerStop> {};

}  // namespace

TEST_P(ServerGoneProcess, TheSearchStopsWithTheReasonAndRetryFindsARoomOnTheNewServer) {
    const ServerStop& stop = GetParam();
    testing_support::TempDir dir;
    int port = testing_support::FreeLoopbackPort();
    GameRun server = StartServer(port);
    // "Waits" keeps the lost search on screen to the end; "Retries" presses RETRY once a new
    // server is up (again later, should the first press come too early). Rooms of two and of
    // four, so the two never meet.
    constexpr double kSeconds = 20;
    GameRun waits = StartSearcher(dir, "Waits", port, 2, kSeconds, {});
    GameRun retries = StartSearcher(dir, "Retries", port, 4, kSeconds,
                                    {"9 click buttonRetry", "14 click buttonRetry"});
    for (GameRun* game : {&waits, &retries})
        ASSERT_TRUE(testing_support::WaitForLine(*game, "In a room"));

    StopServer(server, stop.signal);
    for (GameRun* game : {&waits, &retries})
        ASSERT_TRUE(testing_support::WaitForLine(
            *game, std::string("Disconnected from the room server: ") + stop.cause));
    server = StartServer(port);

    nlohmann::json lost = StateOf(waits);
    nlohmann::json again = StateOf(retries);
    StopServer(server, SIGTERM);

    SCOPED_TRACE(lost["log"].dump(1));
    ExpectLossShown(lost, stop.reason);
    EXPECT_EQ(lost["race"]["statusGame"], "SearchingForPlayer");
    // The timer ran only until the server went, a few seconds into the run (it may not have
    // started at all when the server went at once).
    EXPECT_LT(lost["race"]["timeSearching"].get<double>(), lost["time"].get<double>() - 8.0);
    EXPECT_FALSE(lost["texts"].contains("timeSearchingText"));

    ASSERT_TRUE(again.is_object());
    EXPECT_TRUE(again["room"]["inRoom"].get<bool>()) << again["log"].dump(1);
    EXPECT_EQ(again["race"]["statusGame"], "SearchingForPlayer");
    EXPECT_EQ(again["texts"].value("statusNetworkText", "").rfind("SEARCHING FOR PLAYER [1/4]", 0),
              0u)
        << again["texts"].dump(1);
    EXPECT_FALSE(again["panels"]["pauseGamePanel"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(
    ConnectionLossProcess, ServerGoneProcess,
    testing::Values(
        // A clean stop: the server tells its clients it is going.
        ServerStop{"terminated", SIGTERM, "ServerShutdown", "THE SERVER STOPPED"},
        // A crash: the game only hears silence.
        ServerStop{"killed", SIGKILL, "ConnectionLost", "NO ANSWER FROM THE SERVER"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionLossProcess, AServerThatNeverAnswersSaysSoWithRetry) {
    testing_support::TempDir dir;
    // Nobody listens there, and `--server` keeps the game from starting a server of its own.
    int port = testing_support::FreeLoopbackPort();
    GameRun game = StartSearcher(dir, "Alone", port, 2, 8, {});
    nlohmann::json state = StateOf(game);
    SCOPED_TRACE(state["log"].dump(1));
    ExpectLossShown(state, "NO ANSWER FROM THE SERVER");
    EXPECT_EQ(state["race"]["statusGame"], "Nothing");
    EXPECT_EQ(state["room"]["state"], "Disconnected");
}
