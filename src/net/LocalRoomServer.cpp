#include "net/LocalRoomServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "engine/app/Log.h"
#include "net/EnetRuntime.h"
#include "net/server/RoomServer.h"

namespace net {

namespace {

// Only a taken port counts as taken: any other failure to bind is the server's to report.
bool PortIsTaken(const std::string& address, uint16_t port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // A host that is not a numeric IPv4 address counts as free, so the caller goes on to start a
    // server.
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) return false;
    int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    // errno is read straight after the failed bind, since the close below could overwrite it.
    bool taken = bind(probe, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 &&
                 errno == EADDRINUSE;
    close(probe);
    return taken;
}

LocalLobbyMaker& LobbyMaker() {
    static LocalLobbyMaker maker;
    return maker;
}

}  // namespace

void SetLocalServerLobby(LocalLobbyMaker maker) {
    LobbyMaker() = std::move(maker);
}

bool EnsureLocalRoomServer(const ClientSettings& settings) {
    // ENet goes down at exit after the servers below, which stop first and say goodbye.
    if (!EnsureEnet()) return false;
    static std::mutex mutex;
    static std::map<uint16_t, std::unique_ptr<RoomServer>> servers;
    std::lock_guard<std::mutex> lock(mutex);

    // Several worlds of one process (tests, tools) share the server the first one started.
    if (servers.count(settings.serverPort)) return true;
    std::string address = settings.serverHost == "localhost" ? "127.0.0.1" : settings.serverHost;
    if (PortIsTaken(address, settings.serverPort)) {
        engine::EngineLog().info(
            "A room server already holds {}:{} on this machine; connecting to it", address,
            settings.serverPort);
        return true;
    }
    ServerSettings serverSettings;
    serverSettings.address = address;
    serverSettings.port = settings.serverPort;
    serverSettings.region = settings.region;
    serverSettings.applicationIds = {settings.applicationId};
    serverSettings.limits.callRules = settings.callRules;
    if (settings.maxObjectsPerPlayer > 0)
        serverSettings.limits.maxObjectsPerPlayer = settings.maxObjectsPerPlayer;
    std::unique_ptr<Lobby> lobby;
    if (LobbyMaker()) lobby = LobbyMaker()(address + ":" + std::to_string(settings.serverPort));
    auto server = std::make_unique<RoomServer>(serverSettings, std::move(lobby));
    if (!server->Start()) {
        engine::EngineLog().error(
            "No room server answers at {}:{} and the game could not start its own there", address,
            settings.serverPort);
        return false;
    }
    engine::EngineLog().info(
        "No room server answered at {}:{}; the game started its own there, on a thread of its "
        "own, and connects to it",
        address, settings.serverPort);
    servers[settings.serverPort] = std::move(server);
    return true;
}

}  // namespace net
