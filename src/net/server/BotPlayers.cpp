#include "net/server/BotPlayers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <regex>
#include <thread>

#include "engine/app/Log.h"
#include "net/server/LocalLobby.h"
#include "net/server/LogText.h"
#include "net/server/SocketOwner.h"

extern char** environ;

namespace net {

BotPlayers::BotPlayers(BotSettings settings, std::function<std::string()> address)
    : settings_(std::move(settings)), address_(std::move(address)) {
    // Started in the body, when all members exist. wait_for gives up the mutex while it sleeps, so
    // Send and Running can get in; a spurious wake-up costs just an extra Reap.
    reaper_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, std::chrono::seconds(1));
            Reap();
        }
    });
}

BotPlayers::~BotPlayers() {
    {
        // Setting the flag under the mutex keeps it from slipping in between the reaper's check
        // and its wait, where the notification would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before the mutex is taken again below: the reaper needs it to return from its wait,
    // so holding it here would deadlock.
    reaper_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // A bot whose server goes notices it soon enough, but nothing of ours outlives us: each is
    // asked to end, given a moment, then stopped.
    for (pid_t pid : running_) kill(pid, SIGTERM);
    // The two seconds are shared by all the bots, not granted to each.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!running_.empty() && std::chrono::steady_clock::now() < until) {
        std::erase_if(running_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; });
        if (!running_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (pid_t pid : running_) {
        // SIGKILL can't be caught or ignored, so the blocking wait that follows is short; without
        // it the child would stay a zombie.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::optional<std::pair<int, int>> BotPlayers::KindOf(const RoomListing& room) {
    static const std::regex label("AvioraTypeGame([0-4])SizeRoom([246])");
    for (const auto& [key, value] : room.lobbyProperties) {
        std::smatch m;
        // The whole key must match, and its size must agree with the room's own:
        // AvioraTypeGame2SizeRoom4 gives {2, 4} when maxPlayers is 4 and is passed over otherwise.
        // The property's value plays no part.
        if (!std::regex_match(key, m, label)) continue;
        int size = m[2].str()[0] - '0';
        if (size != room.maxPlayers) continue;
        return std::pair{m[1].str()[0] - '0', size};
    }
    return std::nullopt;
}

const std::vector<std::string>& BotPlayers::Names() {
    // Birds, mostly, and what birds like.
    static const std::vector<std::string> names = {
        "Pip",    "Wren",   "Kestrel", "Juniper", "Plume",   "Skye",   "Robin",  "Finch",
        "Marlo",  "Tansy",  "Bramble", "Sorrel",  "Drift",   "Nimbus", "Lark",   "Pebble",
        "Clover", "Fennel", "Hazel",   "Quill",   "Sparrow", "Tilly",  "Zephyr", "Mango",
    };
    return names;
}

std::string BotPlayers::ThisProgram() {
    char path[4096];
    // readlink adds no terminating zero, hence the byte held back for it. On failure the path is
    // empty, and Beside then returns an empty one too.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return path;
}

std::string BotPlayers::Beside(const std::string& name) {
    std::string self = ThisProgram();
    size_t slash = self.rfind('/');
    if (slash == std::string::npos) return {};
    // Keeps the slash: /opt/game/server and the name aviora give /opt/game/aviora.
    return self.substr(0, slash + 1) + name;
}

bool BotPlayers::CanRun(const std::string& path) {
    struct stat file {};
    return !path.empty() && stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Callers must hold mutex_, which can't be locked twice by one thread. With WNOHANG, waitpid
// returns 0 for a child still running and its pid once it has ended, so this never blocks.
void BotPlayers::Reap() {
    std::erase_if(running_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; });
}

size_t BotPlayers::Running() {
    std::lock_guard<std::mutex> lock(mutex_);
    Reap();
    return running_.size();
}

size_t BotPlayers::Spare() {
    std::lock_guard<std::mutex> lock(mutex_);
    Reap();
    return settings_.maxBots > running_.size() ? settings_.maxBots - running_.size() : 0;
}

bool BotPlayers::IsOurs(const std::string& host, uint16_t port) {
    // Our bots connect from this machine, to the address they were given: a client from
    // anywhere else is a person, whatever port it happens to use.
    std::string given = address_();
    given = given.substr(0, given.rfind(':'));
    if (host.rfind("127.", 0) != 0 && host != given) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return OwnerOfUdpPort(port, running_) != 0;
}

double BotPlayers::SkillFloor(int type) {
    // By game type, as the headless autopilot measured them over a minute of racing. Below
    // 0.8 a "JUMPING 2" bird misses a ledge in most races within its first few jumps and never
    // climbs again; below 0.6 a "FLYING 1" bird often falls within the minute, and below 0.5
    // nearly always at once. The others make headway at any skill.
    static constexpr double floors[] = {0.0, 0.0, 0.8, 0.6, 0.0};
    return type >= 0 && type < int(std::size(floors)) ? floors[type] : 0.0;
}

std::pair<double, double> BotPlayers::SkillRange(const BotSettings& settings, int type) {
    double least = std::max(settings.minSkill, SkillFloor(type));
    return {least, std::max(settings.maxSkill, least)};
}

bool BotPlayers::Send(const RoomListing& room) {
    std::optional<std::pair<int, int>> kind = KindOf(room);
    if (!kind) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Reap();
    // The filler shares out what is spare and tells of a room that has to wait.
    if (running_.size() >= settings_.maxBots) return false;
    if (!CanRun(settings_.executable)) {
        if (!toldMissing_)
            engine::EngineLog().warn("No bot can be started: the game is not at '{}'",
                                     settings_.executable);
        toldMissing_ = true;
        return false;
    }
    auto [least, most] = SkillRange(settings_, kind->first);
    double skill = std::uniform_real_distribution<double>(least, most)(random_);
    char skillText[16];
    std::snprintf(skillText, sizeof skillText, "%.2f", skill);
    std::vector<std::string> free;
    for (const std::string& name : Names())
        if (std::none_of(named_.begin(), named_.end(), [&](const auto& given) {
                return given == std::pair{room.name, name};
            }))
            free.push_back(name);
    const std::vector<std::string>& from = free.empty() ? Names() : free;
    std::string name = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    std::vector<std::string> args = {settings_.executable,
                                     "--headless",
                                     "--bot",
                                     address_(),
                                     "--scene",
                                     "Gameplay" + std::to_string(kind->first + 1) + "Multiplayer",
                                     "--pref",
                                     "TypeGame=i:" + std::to_string(kind->first),
                                     "--pref",
                                     "SizeRoom=i:" + std::to_string(kind->second),
                                     "--pref",
                                     "NamePlayer=s:" + name,
                                     "--autopilot",
                                     skillText,
                                     "--seed",
                                     std::to_string(random_()),
                                     "--seconds",
                                     std::to_string(static_cast<int>(settings_.maxSeconds))};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its output goes nowhere: a bot has nobody to tell. Nor does it keep anything else of
    // ours open: holding the server's socket, a bot outliving a crashed server would keep its
    // port from a server started again.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    pid_t pid = -1;
    int failed =
        posix_spawn(&pid, settings_.executable.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        engine::EngineLog().warn("A bot could not be started: {}", std::strerror(failed));
        return false;
    }
    toldMissing_ = false;
    running_.push_back(pid);
    named_.push_back({room.name, name});
    if (named_.size() > 64) named_.pop_front();
    engine::EngineLog().info(
        "A bot, {} (process {}, skill {}), is on its way to room {} of type {}, size {}", name, pid,
        skillText, LogText(room.name), kind->first, kind->second);
    return true;
}

std::unique_ptr<Lobby> LobbyWithBots(std::unique_ptr<Lobby> lobby, const RoomFillSettings& fill,
                                     const BotSettings& bots,
                                     std::function<std::string()> address) {
    if (fill.fillAfterSeconds <= 0) return lobby;
    auto players = std::make_shared<BotPlayers>(bots, std::move(address));
    RoomFiller::Players sent;
    sent.add = [players](const RoomListing& room) { return players->Send(room); };
    sent.spare = [players] { return players->Spare(); };
    sent.isOurs = [players](const std::string& host, uint16_t port) {
        return players->IsOurs(host, port);
    };
    return std::make_unique<RoomFiller>(lobby ? std::move(lobby) : std::make_unique<LocalLobby>(),
                                        fill, std::move(sent));
}

}  // namespace net
