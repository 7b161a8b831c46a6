#include "net/server/RoomServer.h"

#include <algorithm>
#include <thread>

#include "engine/app/Log.h"
#include "net/server/LocalLobby.h"
#include "net/server/ServerHost.h"
#include "net/server/ServerShared.h"

namespace net {

struct RoomServer::Impl {
    Impl(ServerSettings settings, std::unique_ptr<Lobby> lobby)
        : shared(NormalisedThreads(std::move(settings)),
                 lobby ? std::move(lobby) : std::make_unique<LocalLobby>()) {
        // Counts by the clamped value in `shared`; the `settings` parameter has been moved from by
        // now.
        for (size_t i = 0; i < shared.settings.threads; ++i)
            hosts.push_back(std::make_unique<ServerHost>(i, shared));
    }

    static ServerSettings NormalisedThreads(ServerSettings settings) {
        // 0 becomes 1 and 40 becomes 16, so there is always a first host for the `front()` calls
        // below.
        settings.threads = std::clamp<size_t>(settings.threads, 1, kMaxThreads);
        return settings;
    }

    bool Bind() {
        // Lets Start follow an earlier Bind without binding the ports twice.
        if (bound) return true;
        const ServerSettings& settings = shared.settings;
        for (size_t i = 0; i < hosts.size(); ++i) {
            uint16_t port = settings.port == 0 ? 0 : uint16_t(settings.port + i);
            // From port 65534 with 3 hosts, the third would need 65536, which the cast above wraps
            // to 0; this stops before that value is used.
            if (settings.port != 0 && settings.port + i > 65535) {
                engine::EngineLog().error("Room server: {} hosts from port {} run past port 65535",
                                          hosts.size(), settings.port);
                return false;
            }
            if (!hosts[i]->Bind(port)) return false;
            // Read back from the host, since with port 0 the number is known only after binding.
            shared.ports[i] = hosts[i]->Port();
        }
        std::string ids;
        for (const std::string& id : settings.applicationIds) ids += (ids.empty() ? "" : ", ") + id;
        std::string where = std::to_string(shared.ports.front());
        // Three hosts from port 5000 read "5000 (and 2 more: 5001, 5002)".
        if (hosts.size() > 1) where += " (and " + std::to_string(hosts.size() - 1) + " more: ";
        for (size_t i = 1; i < hosts.size(); ++i)
            where += std::to_string(shared.ports[i]) + (i + 1 < hosts.size() ? ", " : ")");
        engine::EngineLog().info(
            "Room server listening on {}:{} (region {}, applications: {}; {} thread{}; at most {} "
            "players, {} rooms)",
            settings.address, where, settings.region, ids.empty() ? "none" : ids, hosts.size(),
            hosts.size() == 1 ? "" : "s", settings.limits.maxPlayers, settings.limits.maxRooms);
        bound = true;
        return true;
    }

    // The first host on the calling thread, the others on threads of their own.
    void Run() {
        if (!bound) return;
        std::vector<std::thread> others;
        for (size_t i = 1; i < hosts.size(); ++i)
            others.emplace_back([this, i] { hosts[i]->Run(); });
        hosts.front()->Run();
        for (std::thread& t : others) t.join();
        // Reset only after the joins, when no host thread is left to change the counts.
        shared.players = 0;
        shared.rooms = 0;
        bound = false;
        engine::EngineLog().info("Room server on port {} stopped", shared.ports.front());
    }

    static constexpr size_t kMaxThreads = 16;  // as many as a session id can tell apart

    // Declared before `hosts`, so it exists when they are built with it and is destroyed after
    // them.
    ServerShared shared;
    std::vector<std::unique_ptr<ServerHost>> hosts;
    bool bound = false;
    std::thread thread;
};

RoomServer::RoomServer(ServerSettings settings, std::unique_ptr<Lobby> lobby)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(lobby))) {}

RoomServer::~RoomServer() {
    Stop();
}

bool RoomServer::Start() {
    // The thread stays joinable until Stop has joined it, so a repeated Start leaves it alone.
    if (impl_->thread.joinable()) return true;
    // Done on the caller's thread, so that a failure can be returned from here.
    if (!Bind()) return false;
    // An earlier Stop left the flag set; it must be cleared before the new thread begins. Bind and
    // Run do not clear it.
    impl_->shared.stopRequested = false;
    impl_->thread = std::thread([this] { impl_->Run(); });
    return true;
}

void RoomServer::Stop() {
    RequestStop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool RoomServer::Bind() {
    return impl_->Bind();
}
void RoomServer::Run() {
    impl_->Run();
}
void RoomServer::RequestStop() {
    // Only sets the flag and returns at once; waiting for the thread is left to Stop.
    impl_->shared.stopRequested.store(true);
}
uint16_t RoomServer::Port() const {
    return impl_->shared.ports.front();
}

ServerCounters RoomServer::Counters() const {
    ServerCounters total;
    for (const auto& host : impl_->hosts) {
        ServerCounters c = host->Counters();
        total.connections += c.connections;
        total.messagesIn += c.messagesIn;
        total.messagesOut += c.messagesOut;
        total.streamEntriesDropped += c.streamEntriesDropped;
        total.callsRefused += c.callsRefused;
        total.streamUpdatesShed += c.streamUpdatesShed;
        total.disconnectsForViolation += c.disconnectsForViolation;
        total.datagramsIn += c.datagramsIn;
        total.datagramsOut += c.datagramsOut;
    }
    total.players = impl_->shared.players.load();
    total.rooms = impl_->shared.rooms.load();
    return total;
}

std::vector<size_t> RoomServer::PlayersByHost() const {
    std::vector<size_t> players;
    for (const auto& count : impl_->shared.playersOn) players.push_back(count.load());
    return players;
}

}  // namespace net
