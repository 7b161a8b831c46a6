// Rooms that fill up with bots: a room server on a loopback port sends its waiting rooms bots
// (headless copies of the game with their autopilot), and a person's game, a headless program
// with its own profile, meets them and races them to the result. The bots play clumsily here so
// that their races end within seconds.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"
#include "game/race/RaceFormats.h"
#include "net/server/BotPlayers.h"
#include "net/server/RoomServer.h"

namespace {

struct GameRun {
    pid_t pid = -1;
    int out = -1;
};

GameRun Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The run's last line, its state; the run ends by itself after its seconds.
nlohmann::json Finish(GameRun run) {
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(run.out, buffer, sizeof buffer)) > 0) output.append(buffer, n);
    close(run.out);
    int status = 0;
    waitpid(run.pid, &status, 0);
    size_t last = output.rfind('\n', output.size() - 2);
    return nlohmann::json::parse(output.substr(last == std::string::npos ? 0 : last + 1), nullptr,
                                 false);
}

// A room server whose rooms fill with clumsy bots after `fillAfter` seconds (0: never), at most
// `maxBots` at once.
class BotServer {
  public:
    explicit BotServer(double fillAfter, size_t maxBots = 32) {
        net::ServerSettings settings;
        settings.port = 0;
        net::RoomFillSettings fill;
        fill.fillAfterSeconds = fillAfter;
        net::BotSettings bots;
        bots.executable = AVIORA_BINARY;
        bots.minSkill = bots.maxSkill = 0.0;
        bots.maxBots = maxBots;
        server = std::make_unique<net::RoomServer>(
            settings, net::LobbyWithBots(nullptr, fill, bots, [this] { return Address(); }));
        started = server->Start();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(server->Port()); }
    // A person's game: a room of `size` in "DASHING", played by its autopilot for `seconds`.
    GameRun Person(const testing_support::TempDir& dir, const std::string& name, int size,
                   double seconds) {
        return Start({AVIORA_BINARY, "--headless",
                      "--scene",     "Gameplay1Multiplayer",
                      "--profile",   dir.File(name + ".db"),
                      "--pref",      "SizeRoom=i:" + std::to_string(size),
                      "--pref",      "TypeGame=i:0",
                      "--pref",      "NamePlayer=s:" + name,
                      "--server",    Address(),
                      "--autopilot", "0",
                      "--seed",      "7",
                      "--seconds",   std::to_string(seconds),
                      "--state"});
    }
    // Waits until no room and no player is left, or `seconds` have passed.
    bool Empties(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            net::ServerCounters c = server->Counters();
            if (c.rooms == 0 && c.players == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until `done` holds, or `seconds` have passed; `each` runs every round.
    template <typename Done, typename Each>
    static bool Within(double seconds, Done done, Each each) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            each();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::unique_ptr<net::RoomServer> server;
    bool started = false;
};

const nlohmann::json* OwnBird(const nlohmann::json& state) {
    for (const auto& bird : state["birds"])
        if (bird["isMainPlayer"].get<bool>()) return &bird;
    return nullptr;
}

// The sockets a process holds open, by inode ("socket:[123]").
std::set<std::string> Sockets(const std::string& pid) {
    std::set<std::string> sockets;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + pid + "/fd", error)) {
        std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target.rfind("socket:", 0) == 0) sockets.insert(target);
    }
    return sockets;
}

// Whether any process on the machine is a bot sent to `address`.
bool ABotPlaysOn(const std::string& address) {
    std::string needle = std::string("--bot\0", 6) + address + std::string("\0", 1);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        if (args.find(needle) != std::string::npos) return true;
    }
    return false;
}

// The bots this process (whose server starts them) runs now.
std::vector<std::string> RunningBots() {
    std::vector<std::string> bots;
    std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string skip, parent;
        // pid (name) state ppid: a bot's name holds no space.
        if (!(stat >> skip >> skip >> skip >> parent) || parent != self) continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        if (args.find(std::string("--bot\0", 6)) != std::string::npos) bots.push_back(pid);
    }
    return bots;
}

}  // namespace

TEST(BotFillProcess, APersonAloneMeetsThreeBotsRacesToTheResultAndTheBotsGo) {
    testing_support::TempDir dir;
    BotServer bots(2.0);
    ASSERT_TRUE(bots.started);
    nlohmann::json state = Finish(bots.Person(dir, "Ana", 4, 24));
    ASSERT_TRUE(state.is_object());
    EXPECT_LT(state["race"]["timeSearching"].get<double>(), 15.0)
        << "three bots came one after another" << state["log"].dump(1);
    // A room of four races only once four birds are in it.
    EXPECT_EQ(state["race"]["statusGame"], "End") << state["log"].dump(1);
    const nlohmann::json* own = OwnBird(state);
    ASSERT_NE(own, nullptr);
    int place = (*own)["positionGoal"].get<int>();
    EXPECT_GE(place, 1);
    EXPECT_LE(place, 4);
    EXPECT_EQ(state["texts"]["positionEndGameMultiplayerText"], game::PlaceText(place));
    EXPECT_EQ(state["profile"]["ResultElo"], game::RatingChange(4, place));
    EXPECT_TRUE(bots.Empties(15.0)) << "the bots leave once their race has ended";
}

TEST(BotFillProcess, APersonJoiningWhileTheRoomFillsGetsInAndTheRoomStaysWithinItsSize) {
    testing_support::TempDir dir;
    BotServer bots(1.0);
    ASSERT_TRUE(bots.started);
    GameRun first = bots.Person(dir, "Ana", 4, 14);
    // The first bot is in and the next on its way when the second person searches.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    GameRun second = bots.Person(dir, "Ben", 4, 11);
    size_t most = 0;
    std::set<std::string> ours = Sockets("self"), shared;
    int botsSeen = 0;
    for (int i = 0; i < 80; ++i) {
        most = std::max<size_t>(most, bots.server->Counters().players);
        for (const std::string& bot : RunningBots()) {
            ++botsSeen;
            for (const std::string& socket : Sockets(bot))
                if (ours.count(socket)) shared.insert(socket);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GT(botsSeen, 0);
    EXPECT_TRUE(shared.empty()) << "a bot keeps none of its server's sockets open";
    nlohmann::json a = Finish(first), b = Finish(second);
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_LE(most, 4u) << "one room of four, never more";
    EXPECT_EQ(a["room"]["name"], b["room"]["name"]) << "the person's place wins over a bot's";
    for (const nlohmann::json* state : {&a, &b}) {
        EXPECT_LE((*state)["birds"].size(), 4u);
        EXPECT_NE((*state)["race"]["statusGame"], "SearchingForPlayer");
    }
    EXPECT_TRUE(bots.Empties(20.0));
}

TEST(BotFillProcess, ARoomGivenUpWhileItFillsClosesItsBotsEndAndTheNextPersonIsServed) {
    testing_support::TempDir dir;
    // Two bots at most: the room of four can't fill, and the two it has are all there are.
    BotServer bots(1.0, 2);
    ASSERT_TRUE(bots.started);
    std::set<std::string> seen;
    auto note = [&] {
        for (const std::string& bot : RunningBots()) seen.insert(bot);
    };
    auto nothing = [] {};
    // Ana searches a room of four and gives up once both bots have come (the first is in the
    // room by the time the second, sent a second later, has connected).
    GameRun ana = bots.Person(dir, "Ana", 4, 60);
    ASSERT_TRUE(BotServer::Within(
        30, [&] { return bots.server->Counters().players >= 3; }, note));
    kill(ana.pid, SIGTERM);
    Finish(ana);
    EXPECT_TRUE(bots.Empties(15.0)) << "the room closes: its bots are let go";
    note();
    ASSERT_FALSE(seen.empty());

    // No more bots are sent for it, and those it had end and are reaped.
    std::set<std::string> sent = seen;
    BotServer::Within(
        3, [] { return false; }, note);
    EXPECT_EQ(seen, sent) << "no bot is started for a room nobody is in";
    EXPECT_TRUE(BotServer::Within(
        15,
        [&] {
            for (const std::string& pid : seen)
                if (std::filesystem::exists("/proc/" + pid)) return false;
            return true;
        },
        nothing))
        << "every bot's process ended and was reaped";

    // Ben, alone later, is served as quickly as ever, though only two bots may run.
    nlohmann::json state = Finish(bots.Person(dir, "Ben", 2, 14));
    ASSERT_TRUE(state.is_object());
    EXPECT_NE(state["race"]["statusGame"], "SearchingForPlayer") << state["log"].dump(1);
    EXPECT_LT(state["race"]["timeSearching"].get<double>(), 9.0) << state["log"].dump(1);
}

// At the least skill the server gives bots of a game type, they race: a "JUMPING 2" bird climbs
// and a "FLYING 1" bird is still flying a minute on, however clumsy the operator asked for.
TEST(BotFillProcess, BotsOfEveryTypeRaceAtTheLeastSkillTheServerGivesThem) {
    net::BotSettings clumsiest;
    clumsiest.minSkill = clumsiest.maxSkill = 0.0;
    struct Case {
        const char* scene;
        int type;
        bool climbs;  // or staying in the air is the race
    } cases[] = {{"Gameplay3", 2, true}, {"Gameplay4", 3, false}};
    for (const Case& c : cases) {
        double skill = net::BotPlayers::SkillRange(clumsiest, c.type).first;
        for (const char* seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(c.scene) + " at skill " + std::to_string(skill) + ", seed " +
                         seed);
            testing_support::TempDir dir;
            nlohmann::json state =
                Finish(Start({AVIORA_BINARY, "--headless", "--scene", c.scene, "--profile",
                              dir.File("p.db"), "--autopilot", std::to_string(skill), "--seed",
                              seed, "--seconds", "60", "--state"}));
            ASSERT_TRUE(state.is_object());
            const nlohmann::json* own = OwnBird(state);
            ASSERT_NE(own, nullptr);
            EXPECT_EQ((*own)["statusPlayer"], "Playing");
            if (c.climbs) {
                EXPECT_GT((*own)["position"][1].get<double>(), 30.0);
            }
        }
    }
}

TEST(BotFillProcess, WithFillingOffARoomKeepsWaiting) {
    testing_support::TempDir dir;
    BotServer bots(0.0);
    ASSERT_TRUE(bots.started);
    nlohmann::json state = Finish(bots.Person(dir, "Ana", 2, 5));
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["race"]["statusGame"], "SearchingForPlayer");
    EXPECT_EQ(state["room"]["players"], 1);
}

TEST(BotFillProcess, TheServerTheGameStartsForItselfFillsToo) {
    testing_support::TempDir dir;
    std::string address = "127.0.0.1:" + std::to_string(testing_support::FreeLoopbackPort());
    nlohmann::json state = Finish(
        Start({AVIORA_BINARY, "--headless", "--scene", "Gameplay1Multiplayer", "--profile",
               dir.File("ana.db"), "--set", "net.server=" + address, "--set", "net.botFillAfter=1",
               "--pref", "SizeRoom=i:2", "--autopilot", "0", "--seconds", "10", "--state"}));
    ASSERT_TRUE(state.is_object());
    // The race starts once the room is full (the bot may have raced and gone by the end).
    EXPECT_NE(state["race"]["statusGame"], "SearchingForPlayer") << state["log"].dump(1);
    EXPECT_EQ(state["race"]["countPlayer"], 2);
    // The game's server stops its bots as it stops.
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) {
        gone = !ABotPlaysOn(address);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(gone) << "no bot outlives the game whose server sent it";
}
