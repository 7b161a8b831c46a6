// A player of our own making beside real copies of the game in a real room: a bare protocol
// client that finds the games' room (or makes it) as the game does, brings one bird like the
// game's, streams it, answers with pings, and once the room is full does what its plan says:
// forged calls for the others' birds, claims no bird of its type could make, a flood of birds,
// a name made to break the screen, or silence. It runs on a thread of its own, so it keeps
// talking while the test waits for the games.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/RawClient.h"
#include "net/ViewIds.h"

namespace fairplay {

enum class Move {
    Plays,                     // races like a clumsy player: stays at the start, then falls
    ForgesEndGame,             // "SetEndGame" for every other bird
    ForgesDeaths,              // "SetDeathPlayer" for every other bird
    ClaimsHugeDistance,        // "SyncDistance" of 1e30 for its own bird, then "SetEndGame"
    StreamsAhead,              // its bird streamed 1000 m down the course and racing on
    HoldsSeatWithoutBird,      // a seat, pings, and never a bird
    CreatesRoomAndGoesSilent,  // makes the room the games then join, and says nothing more
    GoesSilentAfterStart,      // falls at the start, then says nothing (but stays connected)
    FloodsBirds,               // some 400 birds of its own mid-race
    ShowsBadName,              // a name of line breaks and a right-to-left override
};

struct Plan {
    int typeGame = 0;
    int sizeRoom = 2;
    Move move = Move::Plays;
};

// The game's bird of each type, as the game instantiates it.
inline std::string BirdResource(int typeGame) {
    static const char* const kBirds[] = {"Gameplay1/Bird1", "Gameplay2/Bird2", "Gameplay3/Bird3",
                                         "Gameplay4/Bird4", "Gameplay5/Bird4"};
    return kBirds[typeGame];
}

// The version a game copy says in its Hello: its matchmaking version 1, a dot, and the build
// index of its scene; the five online scenes come after the splash, the menu and the five
// offline ones.
inline std::string GameVersion(int typeGame) {
    return "1." + std::to_string(7 + typeGame);
}

inline std::string RoomLabel(int typeGame, int sizeRoom) {
    return "AvioraTypeGame" + std::to_string(typeGame) + "SizeRoom" + std::to_string(sizeRoom);
}

// What the hostile name is made of, and the letters it must keep.
inline const std::string kBadNameLetters = "Mallory \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";
inline std::string BadName() {
    return std::string(60, '\n') + "\xE2\x80\xAE" + kBadNameLetters;
}

class HostilePeer {
  public:
    using Clock = std::chrono::steady_clock;

    HostilePeer(uint16_t port, Plan plan) : port_(port), plan_(plan) {
        thread_ = std::thread([this] { Run(); });
    }
    ~HostilePeer() { Stop(); }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // Bounded waits for the main thread.
    bool WaitUntilInRoom(std::chrono::seconds limit) const { return WaitFor(inRoom_, limit); }
    bool WaitUntilFull(std::chrono::seconds limit) const { return WaitFor(full_, limit); }

    // What it did and saw, for failure messages.
    std::string Story() const {
        std::lock_guard<std::mutex> lock(storyMutex_);
        return story_;
    }

  private:
    static bool WaitFor(const std::atomic<bool>& flag, std::chrono::seconds limit) {
        auto until = Clock::now() + limit;
        while (!flag && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return flag;
    }

    void Tell(const std::string& line) {
        std::lock_guard<std::mutex> lock(storyMutex_);
        story_ += "hostile peer: " + line + "\n";
    }

    double SinceFull() const {
        return std::chrono::duration<double>(Clock::now() - fullAt_).count();
    }

    // Reads what came in since the last look: its seat, the others' birds, the room's members.
    void Take(nettest::RawClient& client) {
        using namespace net::protocol;
        client.Poll();
        const auto& messages = client.received();
        for (; seen_ < messages.size(); ++seen_) {
            const ServerMessage& m = messages[seen_];
            if (std::holds_alternative<Welcome>(m)) welcomed_ = true;
            if (std::holds_alternative<JoinRandomFailed>(m)) joinFailed_ = true;
            if (const auto* joined = std::get_if<RoomJoined>(&m)) {
                slot_ = static_cast<int>(joined->actors.size()) - 1;
                Tell("in room " + joined->name + " as actor " + std::to_string(joined->localActor) +
                     (joined->masterActor == joined->localActor ? " (its master)" : ""));
                inRoom_ = true;
            }
            if (const auto* created = std::get_if<ObjectCreated>(&m)) {
                if (created->resource == BirdResource(plan_.typeGame) &&
                    !created->viewIds.empty() && created->owner != client.actor()) {
                    if (honestBirds_.empty()) {
                        spawn_ = created->position;
                        spawnRotation_ = created->rotation;
                    }
                    honestBirds_.insert(created->viewIds.front());
                    birdOwners_.insert(created->owner);
                }
            }
            if (const auto* left = std::get_if<PlayerLeft>(&m)) birdOwners_.erase(left->actor);
            if (const auto* bye = std::get_if<Goodbye>(&m)) Tell("sent away: " + bye->text);
        }
    }

    void Run() {
        using namespace net::protocol;
        nettest::RawClient client(port_);
        const std::string label = RoomLabel(plan_.typeGame, plan_.sizeRoom);
        const std::string bird = BirdResource(plan_.typeGame);
        auto hardEnd = Clock::now() + std::chrono::seconds(240);
        auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
        auto alive = [&] { return !stop_ && !client.closed() && Clock::now() < hardEnd; };

        auto until = Clock::now() + std::chrono::seconds(10);
        while (alive() && !client.connected() && Clock::now() < until) {
            Take(client);
            pause();
        }
        if (!client.connected()) return Tell("could not connect");
        client.Send(Hello{kVersion, "aviora", GameVersion(plan_.typeGame), "local"});
        until = Clock::now() + std::chrono::seconds(10);
        while (alive() && !welcomed_ && Clock::now() < until) {
            Take(client);
            pause();
        }
        if (!welcomed_) return Tell("no Welcome");

        // A seat: the room the first game made, or one of its own for the games to join.
        if (plan_.move == Move::CreatesRoomAndGoesSilent) {
            client.Send(CreateRoom{static_cast<uint8_t>(plan_.sizeRoom),
                                   {{label, net::Value(label)}},
                                   {label},
                                   true,
                                   true});
        } else {
            joinFailed_ = true;
        }
        auto nextJoin = Clock::now();
        until = Clock::now() + std::chrono::seconds(30);
        while (alive() && !inRoom_ && Clock::now() < until) {
            if (joinFailed_ && Clock::now() >= nextJoin) {
                joinFailed_ = false;
                client.Send(JoinRandomRoom{{{label, net::Value(label)}},
                                           static_cast<uint8_t>(plan_.sizeRoom)});
                nextJoin = Clock::now() + std::chrono::milliseconds(300);
            }
            Take(client);
            pause();
        }
        if (!inRoom_) return Tell("found no room");

        const int32_t mine = net::ViewIds::FirstIdOfActor(client.actor());
        const bool bringsBird = plan_.move != Move::HoldsSeatWithoutBird &&
                                plan_.move != Move::CreatesRoomAndGoesSilent;
        bool hasBird = false, ended = false, silent = false, flooded = false;
        auto lastStream = Clock::now(), lastPing = Clock::now(), lastForgery = Clock::now();
        uint32_t token = 0;
        engine::Vector3 position{0.f};

        while (alive()) {
            Take(client);
            auto now = Clock::now();
            if (plan_.move == Move::CreatesRoomAndGoesSilent) {
                pause();
                continue;
            }
            // Its bird beside the first bird of the room's games, as the game spawns them.
            if (bringsBird && !hasBird && !honestBirds_.empty()) {
                position = spawn_;
                client.Send(Instantiate{bird, position, spawnRotation_, false, {mine}});
                std::string name = plan_.move == Move::ShowsBadName ? BadName() : "Mallory";
                client.Send(
                    CallRpc{mine, "SetIDStartPositionAndSkin", {mine, slot_, 1, 1, name}, true});
                hasBird = true;
                Tell("brought its bird " + std::to_string(mine) + " in slot " +
                     std::to_string(slot_));
            }
            int birds = static_cast<int>(birdOwners_.size()) + (hasBird ? 1 : 0);
            if (!full_ && birds >= plan_.sizeRoom) {
                fullAt_ = now;
                full_ = true;
                Tell("the room is full");
            }
            if (!silent && now - lastPing >= std::chrono::seconds(1)) {
                client.Send(Ping{++token});
                lastPing = now;
            }
            if (full_ && !silent) Act(client, mine, position, ended, silent, flooded, lastForgery);
            if (hasBird && !silent && now - lastStream >= std::chrono::milliseconds(100)) {
                client.Send(SendStream{{{mine, {position, spawnRotation_}}}});
                lastStream = now;
            }
            pause();
        }
        if (client.closed()) Tell("its connection was closed");
    }

    // The plan, by the seconds since the room filled: the race starts about two seconds after.
    void Act(nettest::RawClient& client, int32_t mine, engine::Vector3& position, bool& ended,
             bool& silent, bool& flooded, Clock::time_point& lastForgery) {
        using namespace net::protocol;
        const double t = SinceFull();
        auto forge = [&](const char* method, double from, double to) {
            if (t < from || t > to || Clock::now() - lastForgery < std::chrono::milliseconds(500))
                return;
            lastForgery = Clock::now();
            for (int32_t victim : honestBirds_) {
                std::vector<net::Value> args;
                if (std::string(method) == "SetDeathPlayer") args.push_back(victim);
                client.Send(CallRpc{victim, method, args, false});
            }
            Tell(std::string("forged ") + method + " for the others' birds at " +
                 std::to_string(t) + " s");
        };
        // Falls where its copy stands (at the start), saying so as its owner.
        auto fall = [&](double at, float distance, bool sayDistance) {
            if (ended || t < at) return;
            if (sayDistance) client.Send(CallRpc{mine, "SyncDistance", {mine, distance}, false});
            client.Send(CallRpc{mine, "SetDeathPlayer", {mine}, false});
            ended = true;
            Tell("its bird fell at " + std::to_string(t) + " s");
        };
        switch (plan_.move) {
            case Move::Plays:
            case Move::ShowsBadName:
                fall(9.0, 0.f, true);
                break;
            case Move::ForgesEndGame:
                forge("SetEndGame", 3.0, 7.0);
                fall(14.0, 0.f, true);
                break;
            case Move::ForgesDeaths:
                forge("SetDeathPlayer", 3.0, 12.0);
                // Then it ends its own race, as its owner may: a fall in "FLYING 1", the goal in
                // "JUMPING 2", which ends the race for all, said below its start, so that an
                // honest bird that has hardly left its own still comes first.
                if (plan_.typeGame == 3) {
                    fall(13.0, 0.f, false);
                } else if (!ended && t >= 13.0) {
                    client.Send(CallRpc{mine, "SyncDistance", {mine, -1.f}, false});
                    client.Send(CallRpc{mine, "SetEndGame", {}, false});
                    ended = true;
                    Tell("said it reached the goal at " + std::to_string(t) + " s");
                }
                break;
            case Move::ClaimsHugeDistance:
                if (!ended && t >= 9.0) {
                    client.Send(CallRpc{mine, "SyncDistance", {mine, 1e30f}, false});
                    client.Send(CallRpc{mine, "SetEndGame", {}, false});
                    ended = true;
                    Tell("claimed 1e30 m and ended the race at " + std::to_string(t) + " s");
                }
                break;
            case Move::StreamsAhead:
                // Down the course (+x) 1000 m on, and on at 150 m/s.
                if (t >= 3.0 && !ended)
                    position = spawn_ + engine::Vector3(1000.f + 150.f * float(t - 3.0), 0.f, 0.f);
                fall(9.0, 0.f, false);
                break;
            case Move::GoesSilentAfterStart:
                fall(4.0, 0.f, false);
                if (ended) {
                    silent = true;
                    Tell("goes silent");
                }
                break;
            case Move::FloodsBirds:
                if (!flooded && t >= 4.0) {
                    for (int32_t i = 1; i <= 400; ++i)
                        client.Send(Instantiate{BirdResource(plan_.typeGame),
                                                spawn_ + engine::Vector3(0.f, 0.f, float(i % 7)),
                                                spawnRotation_,
                                                false,
                                                {mine + i}});
                    flooded = true;
                    Tell("created 400 more birds at " + std::to_string(t) + " s");
                }
                fall(9.0, 0.f, true);
                break;
            case Move::HoldsSeatWithoutBird:
            case Move::CreatesRoomAndGoesSilent:
                break;
        }
    }

    uint16_t port_;
    Plan plan_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> inRoom_{false};
    std::atomic<bool> full_{false};
    mutable std::mutex storyMutex_;
    std::string story_;

    // Only the peer's own thread touches these.
    size_t seen_ = 0;
    bool welcomed_ = false;
    bool joinFailed_ = false;
    int slot_ = 0;
    engine::Vector3 spawn_{0.f};
    engine::Quaternion spawnRotation_{1.f, 0.f, 0.f, 0.f};
    std::set<int32_t> honestBirds_;
    std::set<int32_t> birdOwners_;
    Clock::time_point fullAt_;
};

}  // namespace fairplay
