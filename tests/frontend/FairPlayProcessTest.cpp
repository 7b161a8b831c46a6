// Online races kept fair and rooms nobody can hold, tried as a hostile player would: a hand-made
// protocol client (HostilePeer.h) takes a seat beside headless copies of the game in a real
// `aviora-server` on a loopback port, and forges calls for the others' birds, claims what no bird
// could do, floods the room, shows a name made to break the screen, holds a seat, or goes
// silent; other rows silence an honest player or kill the server. One row per attack: the honest
// players end their race on places they all agree on, each booking the rating change of its own
// place as if the attack had not been sent, and nothing non-finite reaches a profile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"
#include "frontend/HostilePeer.h"
#include "game/race/RaceFormats.h"

namespace {

using namespace std::chrono_literals;
using fairplay::HostilePeer;
using fairplay::Move;
using testing_support::GameRun;

// The room server as a program of its own, its log read on a thread so that a busy server never
// blocks on a full pipe.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), AVIORA_SERVER_BINARY);
        run_ = testing_support::StartProgram(args, true);
        reader_ = std::thread([this] {
            char buffer[4096];
            ssize_t n;
            while ((n = read(run_.out, buffer, sizeof buffer)) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                log_.append(buffer, static_cast<size_t>(n));
            }
            closed_ = true;
        });
    }
    ~ServerProcess() {
        if (running_) kill(run_.pid, SIGTERM);
        Reap();
    }

    bool WaitForLine(const std::string& text, std::chrono::seconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (Log().find(text) != std::string::npos) return true;
            if (closed_) break;  // the server ended
            std::this_thread::sleep_for(50ms);
        }
        return Log().find(text) != std::string::npos;
    }
    // As a crash or a power cut would.
    void KillOutright() {
        kill(run_.pid, SIGKILL);
        running_ = false;
        Reap();
    }
    std::string Log() {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }

  private:
    void Reap() {
        if (reaped_) return;
        reaped_ = true;
        waitpid(run_.pid, nullptr, 0);
        // Bots the server started may hold its output a little longer; they leave when it goes.
        if (reader_.joinable()) reader_.join();
        close(run_.out);
    }

    GameRun run_;
    std::thread reader_;
    std::mutex mutex_;
    std::string log_;
    std::atomic<bool> closed_{false};
    bool running_ = true;
    bool reaped_ = false;
};

// An honest player: the autopilot at a skill, or nothing pressed at all.
struct Honest {
    double skill = 0.6;  // below 0: the script instead (nothing pressed when it is empty)
    int seconds = 40;
    bool leaveAfterRace = false;
    std::vector<std::string> script;
    // Seconds after the player before it, for a seat that is taken only once a removed member's
    // is free again.
    int startAfter = 0;
};

Honest Pilot(double skill, int seconds, bool leaveAfterRace = false) {
    return Honest{skill, seconds, leaveAfterRace, {}};
}
Honest Script(std::vector<std::string> lines, int seconds, int startAfter = 0) {
    return Honest{-1.0, seconds, false, std::move(lines), startAfter};
}
// Flaps on alternate halves of the screen from `from` to `to` seconds of the run, then nothing:
// a bird that took off and then drops into the water (or, with no course under it, for ever).
std::vector<std::string> FlapsUntil(double from, double to) {
    std::vector<std::string> lines;
    int side = 0;
    for (double t = from; t < to; t += 0.6, ++side) {
        lines.push_back(std::to_string(t) + (side % 2 ? " down 1440 540" : " down 480 540"));
        lines.push_back(std::to_string(t + 0.25) + " up");
    }
    return lines;
}

struct Row {
    const char* name;
    int typeGame;
    int sizeRoom;
    std::vector<Honest> honest;  // in joining order
    bool hostile = true;
    Move move = Move::Plays;
    // Bots fill the seat a removed member leaves, at this skill (clumsy ones end their race
    // soon).
    bool bots = false;
    double botSkill = 0.0;
    bool spawnTimeout = false;  // the server removes a member without a bird 5 s after it joined
    bool killServer = false;    // the server is killed outright 5 s after the room filled
    const char* attack = "";    // what the attack achieved today, for the failure message
    // Where an empty course would end the race all the same: a bird on it falls without end where
    // nothing was laid beneath it, while on a laid course a fall ends in the course's water.
    bool courseUnderfoot = false;
};

// Test names stay the same from one listing to the next.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

std::string Scene(int typeGame) {
    return "Gameplay" + std::to_string(typeGame + 1) + "Multiplayer";
}

GameRun StartGame(testing_support::TempDir& dir, const Row& row, size_t i, int port) {
    const Honest& player = row.honest[i];
    std::string input = dir.File("input" + std::to_string(i) + ".txt");
    {
        std::ofstream out(input);
        out << "# P" << i << "\n";
        for (const std::string& line : player.script) out << line << "\n";
    }
    std::vector<std::string> args = {AVIORA_BINARY, "--headless",
                                     "--scene",     Scene(row.typeGame),
                                     "--profile",   dir.File("p" + std::to_string(i) + ".db"),
                                     "--pref",      "SizeRoom=i:" + std::to_string(row.sizeRoom),
                                     "--pref",      "TypeGame=i:" + std::to_string(row.typeGame),
                                     "--pref",      "NamePlayer=s:P" + std::to_string(i),
                                     "--set",       "net.server=127.0.0.1:" + std::to_string(port),
                                     "--set",       "net.localServer=off",
                                     "--seconds",   std::to_string(player.seconds),
                                     "--state"};
    if (player.skill >= 0.0) {
        args.insert(args.end(), {"--autopilot", std::to_string(player.skill)});
    } else {
        args.insert(args.end(), {"--input", input});
    }
    if (player.leaveAfterRace) args.push_back("--leave-after-race");
    return testing_support::StartProgram(args);
}

// Code points a name must not carry to the screen: controls, line and paragraph breaks, and the
// bidirectional marks, embeddings, overrides and isolates.
bool Unprintable(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
           c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool Printable(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        uint32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        if (Unprintable(c)) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

// Every number a profile holds is finite (the state prints a non-finite one as null).
void ExpectFiniteProfile(const nlohmann::json& profile) {
    for (const auto& [key, value] : profile.items()) {
        EXPECT_FALSE(value.is_null()) << key << " is not a finite number";
        if (value.is_number_float()) {
            EXPECT_TRUE(std::isfinite(value.get<double>())) << key;
        }
    }
}

std::string Excerpt(const nlohmann::json& state) {
    return state.contains("log") ? state["log"].dump(1) : std::string("(no log)");
}

class FairPlayProcess : public testing::TestWithParam<Row> {};

TEST_P(FairPlayProcess, HonestPlayersEndOnAgreedPlacesAndBookTheirOwnRating) {
    const Row& row = GetParam();
    testing_support::TempDir dir;
    const int port = testing_support::FreeLoopbackPort();
    std::vector<std::string> serverArgs = {"--port", std::to_string(port)};
    if (row.bots) {
        serverArgs.insert(serverArgs.end(),
                          {"--bot-fill-after", "4", "--bot-skill", std::to_string(row.botSkill),
                           "--bot-skill-most", std::to_string(row.botSkill)});
    } else {
        serverArgs.insert(serverArgs.end(), {"--bot-fill-after", "0"});
    }
    if (row.spawnTimeout) serverArgs.insert(serverArgs.end(), {"--spawn-timeout", "5"});
    ServerProcess server(serverArgs);
    ASSERT_TRUE(server.WaitForLine("listening on", 30s))
        << "the room server did not start"
        << (row.spawnTimeout ? " (it refuses --spawn-timeout until it can remove a member that "
                               "makes no bird in time)"
                             : "")
        << ":\n"
        << server.Log();

    // The games' room comes first (the hostile peer joins it), except where the hostile peer
    // makes the room itself; then the other games.
    std::vector<GameRun> runs;
    std::unique_ptr<HostilePeer> hostile;
    const fairplay::Plan plan{row.typeGame, row.sizeRoom, row.move};
    if (row.hostile && row.move == Move::CreatesRoomAndGoesSilent) {
        hostile = std::make_unique<HostilePeer>(static_cast<uint16_t>(port), plan);
        ASSERT_TRUE(hostile->WaitUntilInRoom(20s)) << hostile->Story();
    }
    runs.push_back(StartGame(dir, row, 0, port));
    ASSERT_GT(runs.back().pid, 0);
    if (row.hostile && !hostile) {
        hostile = std::make_unique<HostilePeer>(static_cast<uint16_t>(port), plan);
        EXPECT_TRUE(hostile->WaitUntilInRoom(30s)) << hostile->Story();
    }
    for (size_t i = 1; i < row.honest.size(); ++i) {
        usleep(200 * 1000);
        std::this_thread::sleep_for(std::chrono::seconds(row.honest[i].startAfter));
        runs.push_back(StartGame(dir, row, i, port));
        ASSERT_GT(runs.back().pid, 0);
    }
    if (row.killServer) {
        EXPECT_TRUE(hostile->WaitUntilFull(60s)) << hostile->Story();
        std::this_thread::sleep_for(5s);  // well into the race, which lasts far longer
        server.KillOutright();
    }

    // Each game's output is read on a thread of its own; the hostile peer keeps talking.
    std::vector<std::future<nlohmann::json>> finishing;
    for (GameRun& run : runs)
        finishing.push_back(std::async(std::launch::async, [run] {
            return testing_support::FinishState(run, std::chrono::seconds(150));
        }));
    std::vector<nlohmann::json> states;
    for (auto& state : finishing) states.push_back(state.get());
    std::string story = hostile ? hostile->Story() : "";
    if (hostile) hostile->Stop();

    SCOPED_TRACE(std::string("the attack: ") + row.attack + "\n" + story);
    std::set<int> places;
    float furthest = 0.f;
    std::string seen;  // each honest player's place, distance and coins
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE("honest player P" + std::to_string(i));
        const nlohmann::json& state = states[i];
        ASSERT_TRUE(state.is_object()) << "no state";
        const nlohmann::json& profile = state["profile"];
        ExpectFiniteProfile(profile);
        if (row.killServer) {
            EXPECT_EQ(profile.value("Elo", 0), 0)
                << "the server went away, nobody quit: no 15-point penalty" << Excerpt(state);
            EXPECT_EQ(profile.value("ResultElo", 0), 0);
            continue;
        }
        EXPECT_EQ(state["race"]["statusGame"], "End")
            << "the race never ended for this player" << Excerpt(state);
        int place = state["race"].value("place", 0);
        EXPECT_GE(place, 1) << "no place booked" << Excerpt(state);
        EXPECT_LE(place, row.sizeRoom);
        EXPECT_TRUE(places.insert(place).second) << "two honest players on place " << place;
        int change = game::RatingChange(row.sizeRoom, place);
        EXPECT_EQ(profile.value("ResultElo", 0), change);
        EXPECT_EQ(profile.value("Elo", 0), change) << "the rating of its place, no quit penalty";
        EXPECT_EQ(state["texts"].value("positionEndGameMultiplayerText", ""),
                  place > 0 ? game::PlaceText(place) : "");
        EXPECT_LE(state["birds"].size(), static_cast<size_t>(row.sizeRoom))
            << "birds beyond one per player stayed in the scene";
        for (const auto& bird : state["birds"]) {
            std::string name = bird.value("namePlayer", "");
            EXPECT_TRUE(Printable(name))
                << "a name shown with control or bidi characters: " << nlohmann::json(name).dump();
            if (!bird.value("isMainPlayer", false)) continue;
            furthest = std::max(furthest, bird.value("distance", 0.f));
            seen += "P" + std::to_string(i) + ": place " + std::to_string(place) + " at " +
                    std::to_string(bird.value("distance", 0.f)) + " m, " +
                    std::to_string(bird.value("coin", 0)) + " coins, the last lines of its log " +
                    Excerpt(state) + "\n";
            if (row.courseUnderfoot) {
                EXPECT_GT(bird["position"][1].get<float>(), -20.f)
                    << "the bird fell through where the course's water should be: nobody laid it";
            }
        }
        for (const auto& [object, text] : state["texts"].items())
            EXPECT_TRUE(Printable(text.get<std::string>())) << object << " shows " << text.dump();
        if (row.move == Move::ForgesDeaths) {
            // A bird killed at its start would still come first here, the hostile one ending
            // below its own start: the refusals in the log tell the death was not taken.
            bool refused = false;
            for (const auto& line : state["log"])
                refused |= line.get<std::string>().find("SetDeathPlayer from player") !=
                               std::string::npos &&
                           line.get<std::string>().find("refused") != std::string::npos;
            EXPECT_TRUE(refused) << "the forged deaths were taken" << Excerpt(state);
        }
        if (row.move == Move::ShowsBadName) {
            bool shown = false;
            for (const auto& bird : state["birds"])
                shown |= bird.value("namePlayer", "").find(fairplay::kBadNameLetters) !=
                         std::string::npos;
            EXPECT_TRUE(shown) << "the hostile name keeps its letters";
        }
    }
    if (row.killServer) return;
    if (row.hostile && row.move != Move::HoldsSeatWithoutBird &&
        row.move != Move::CreatesRoomAndGoesSilent) {
        EXPECT_TRUE(places.count(1)) << "the hostile bird took first place:\n" << seen;
    }
    if (row.move == Move::ForgesEndGame) {
        // The forgeries come in the race's first seconds, when no bird is 3 m on yet.
        EXPECT_GT(furthest, 5.f) << "the race ended at once:\n" << seen;
    }
}

const Honest kGood = Pilot(0.6, 40);
const Honest kIdle = Script({}, 40);
const char* const kNoCourse = "the silent creator's room got no course and its race never ended";

INSTANTIATE_TEST_SUITE_P(
    Attacks, FairPlayProcess,
    testing::Values(
        Row{.name = "ForgedEndGame",
            .typeGame = 0,
            .sizeRoom = 4,
            .honest = {Pilot(1.0, 60), Pilot(0.6, 60), Pilot(0.3, 60)},
            .move = Move::ForgesEndGame,
            .attack = "SetEndGame for another player's bird ended the race at once"},
        Row{.name = "ForgedDeathJumping2",
            .typeGame = 2,
            .sizeRoom = 2,
            .honest = {Pilot(1.0, 40)},
            .move = Move::ForgesDeaths,
            .attack = "SetDeathPlayer from another peer killed the honest bird"},
        Row{.name = "ForgedDeathFlying1",
            .typeGame = 3,
            .sizeRoom = 2,
            .honest = {Pilot(1.0, 40)},
            .move = Move::ForgesDeaths,
            .attack = "SetDeathPlayer from another peer killed the honest bird"},
        Row{.name = "HugeDistance",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {kGood},
            .move = Move::ClaimsHugeDistance,
            .attack = "a SyncDistance of 1e30 placed its sender first"},
        Row{.name = "StreamedAhead",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {Pilot(0.6, 60)},
            .move = Move::StreamsAhead,
            .attack = "a bird streamed 1000 m ahead placed first"},
        // The bot takes the seat the server frees.
        Row{.name = "SeatWithoutBird",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {Pilot(0.6, 50)},
            .move = Move::HoldsSeatWithoutBird,
            .bots = true,
            .spawnTimeout = true,
            .attack = "a member that never made a bird held the room at searching for ever"},
        // A good player beside a fair bot: on a laid course it races past the first pipes.
        // The silent creator's rows race a bot to the end, which may come late on a loaded
        // machine: each player leaves once its result is booked, so what it shows is the booking.
        Row{.name = "SilentCreatorDashing",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {Pilot(1.0, 120, true)},
            .move = Move::CreatesRoomAndGoesSilent,
            .bots = true,
            .botSkill = 0.6,
            .spawnTimeout = true,
            .attack = "the silent creator's room got no course: its birds fell into the water",
            .courseUnderfoot = true},
        Row{.name = "SilentCreatorJumping1",
            .typeGame = 1,
            .sizeRoom = 2,
            .honest = {Pilot(0.6, 120, true)},
            .move = Move::CreatesRoomAndGoesSilent,
            .bots = true,
            .spawnTimeout = true,
            .attack = kNoCourse},
        // A player who flies a while and then lets its bird drop, and one who takes the freed
        // seat and never flies: over a laid course both end in its water and the race ends; over
        // an empty one the first would fall for ever. (No bot: one that climbs well holds the
        // race as long as it flies, by the rules.)
        Row{.name = "SilentCreatorFlying2",
            .typeGame = 4,
            .sizeRoom = 2,
            .honest = {Script(FlapsUntil(8.0, 28.0), 70), Script({}, 60, 9)},
            .move = Move::CreatesRoomAndGoesSilent,
            .spawnTimeout = true,
            .attack = kNoCourse},
        Row{.name = "PlayerWhoNeverPresses",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {kGood, kIdle},
            .hostile = false,
            .attack = "a bird that never started held the race open"},
        // The hostile peer plays along here: it tells when the race is on.
        Row{.name = "ServerKilled",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {Pilot(1.0, 20)},
            .killServer = true,
            .attack = "a server that died cost its players the quit penalty"},
        Row{.name = "SilentPeerAndPlayerWhoLeaves",
            .typeGame = 0,
            .sizeRoom = 4,
            .honest = {Pilot(0.6, 50), Pilot(0.2, 50, true), Pilot(0.0, 50)},
            .move = Move::GoesSilentAfterStart,
            .attack = "a peer that never sent its final distance held the results up until "
                      "the player who leaves after the race had gone"},
        Row{.name = "BirdFlood",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {kGood},
            .move = Move::FloodsBirds,
            .attack = "400 more birds of one peer stayed in every scene"},
        Row{.name = "BadName",
            .typeGame = 0,
            .sizeRoom = 2,
            .honest = {kGood},
            .move = Move::ShowsBadName,
            .attack = "a name of line breaks and a right-to-left override was shown as it came"}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
