// The players a waiting room is sent: each a copy of the game, headless, that plays with its
// autopilot (`aviora --headless --bot HOST:PORT ...`). It joins a room of the kind it is sent for
// like any player, races, and ends when its race has, or quietly when it finds no place. Each
// bot a room is sent has a name of its own there: two of the same name would give them away.
//
// The game is started from a path its operator gave, never from anything a client sent: the game
// itself (the server it embeds), the one `aviora-server --game` names, or the `aviora` beside it. A
// room's kind comes from its matchmaking label, read as the two numbers it holds and nothing else.
// At most `maxBots` run at once; each is reaped when it ends, and those still running when this
// goes are stopped.
//
// The server tells a bot from a person by the socket it sends from: one that a bot running now
// holds (see SocketOwner.h).
//
// A bot plays at a skill drawn from the operator's range, raised to its game type's floor: below
// it the autopilot of that type makes no headway (a "JUMPING 2" bot barely leaves the ground), and
// a room filled with such bots is no race.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/server/Lobby.h"
#include "net/server/RoomFiller.h"

namespace net {

struct BotSettings {
    std::string executable;  // the game
    size_t maxBots = 32;
    // Each bot plays at a skill drawn from this range.
    double minSkill = 0.5, maxSkill = 0.9;
    double maxSeconds = 900;  // a bot still running after this ends anyway
};

class BotPlayers {
  public:
    // `address` gives the HOST:PORT bots connect to.
    BotPlayers(BotSettings settings, std::function<std::string()> address);
    ~BotPlayers();
    BotPlayers(const BotPlayers&) = delete;
    BotPlayers& operator=(const BotPlayers&) = delete;

    // Starts one bot for a room of `room`'s kind; false when it has no kind we know, too many
    // bots run, or the game could not be started.
    bool Send(const RoomListing& room);
    size_t Running();
    // How many more may be started now.
    size_t Spare();
    // Whether the client that connects from `host`:`port` is one of the bots running now.
    bool IsOurs(const std::string& host, uint16_t port);

    // The least skill at which bots of game type `type` make a race.
    static double SkillFloor(int type);
    // The range a bot of game type `type` draws its skill from.
    static std::pair<double, double> SkillRange(const BotSettings& settings, int type);

    // The game type and room size of a matchmaking label ("AvioraTypeGame<T>SizeRoom<S>").
    static std::optional<std::pair<int, int>> KindOf(const RoomListing& room);
    // Our bots' names.
    static const std::vector<std::string>& Names();
    // This program's own path; and the path of `name` in the same folder.
    static std::string ThisProgram();
    static std::string Beside(const std::string& name);
    // Whether `path` is a file this process may run.
    static bool CanRun(const std::string& path);

  private:
    void Reap();

    BotSettings settings_;
    std::function<std::string()> address_;
    std::mutex mutex_;
    std::vector<pid_t> running_;
    // The latest names given, with their rooms: a room gets no name twice while others are free.
    std::deque<std::pair<std::string, std::string>> named_;
    // A game gone from its path is told once, not at every room's turn, until one starts again.
    bool toldMissing_ = false;
    std::mt19937 random_{std::random_device{}()};
    // Bots that ended are reaped within a second, whether or not more are sent.
    bool stopping_ = false;
    std::condition_variable wake_;
    std::thread reaper_;
};

// The lobby of a server whose rooms fill up with bots: `lobby` (the in-memory one when null)
// inside, or `lobby` itself when `fill` turns filling off. A filler sees only the rooms its own
// server publishes, so with a lobby shared by several servers each fills the rooms it holds.
std::unique_ptr<Lobby> LobbyWithBots(std::unique_ptr<Lobby> lobby, const RoomFillSettings& fill,
                                     const BotSettings& bots, std::function<std::string()> address);

}  // namespace net
