#include "net/server/ServerHost.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <unordered_map>

#include "engine/app/Log.h"
#include "net/EnetRuntime.h"
#include "net/server/LogText.h"
#include "net/server/Room.h"
#include "net/server/StreamRelay.h"
#include "net/server/StreamThinning.h"
#include "net/server/TokenBucket.h"
#include "net/server/WarningLimiter.h"

namespace net {

using namespace protocol;

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string HostText(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return ip;
}

// The kinds of warning the log sums up per second (see WarningLimiter.h).
const char* KindOf(CloseReason reason) {
    switch (reason) {
        case CloseReason::ProtocolViolation:
            return "protocol violation";
        case CloseReason::LimitExceeded:
            return "limit exceeded";
        case CloseReason::WrongProtocolVersion:
            return "wrong protocol version";
        case CloseReason::UnknownApplication:
            return "unknown application";
        case CloseReason::ServerFull:
            return "server full";
        case CloseReason::IdleTimeout:
            return "idle";
        case CloseReason::SpawnTimeout:
            return "no object made";
        case CloseReason::ServerShutdown:
            break;
    }
    return "disconnect";
}

// "10", "2.5": a setting in seconds as an operator gave it.
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Between a closing Goodbye and the peer's acknowledgement; a peer that never answers is reset.
constexpr double kClosingGraceSeconds = 3.0;
constexpr int kServiceWaitMs = 5;
constexpr uint32_t kDatagramsPerService = 256;  // ENet's own cap on one read of the socket
constexpr uint32_t kBacklogRoundTripMs = 100;
constexpr double kResendBackoffEvery = 0.05;
// A host that fell behind reads on while more waits, up to this much, before it sends (see Run).
constexpr int kMaxBatchesPerPass = 16;
constexpr double kMaxPassSeconds = 0.01;
constexpr double kSharedSettleSeconds = 0.005;
// How long a client moved to another host has to claim its seat there.
constexpr double kSeatSeconds = 10.0;

struct Session {
    enum class Stage { AwaitingHello, Connected, InRoom, Closing };

    Session(uint32_t id, ENetPeer* peer, const ServerLimits& limits, double now)
        : id(id),
          peer(peer),
          host(HostText(peer->address)),
          address(host + ":" + std::to_string(peer->address.port)),
          calls(limits.callsPerSecond, limits.callBurst, now),
          streams(limits.streamsPerSecond, limits.streamBurst, now),
          searches(limits.matchmakingPerSecond, limits.matchmakingBurst, now),
          refusals(limits.refusedCallWindowSeconds > 0
                       ? double(limits.refusedCallStrikes) / limits.refusedCallWindowSeconds
                       : 0.0,
                   double(limits.refusedCallStrikes), now),
          connectedAt(now),
          lastHeard(now) {}

    uint32_t id;
    ENetPeer* peer;
    std::string host;     // what the per-address limits count by
    std::string address;  // host and port, for the log
    Stage stage = Stage::AwaitingHello;
    bool countedAsPlayer = false;
    std::string applicationId;
    std::string gameVersion;
    Room* room = nullptr;
    int32_t actor = 0;
    TokenBucket calls;
    TokenBucket streams;
    TokenBucket searches;  // random joins and room creations, on top of the calls
    TokenBucket refusals;  // calls the room's call rules refused
    double connectedAt;
    double joinedAt = 0;  // its room, when it is in one
    double lastHeard;
    double closingSince = 0;
    bool warnedAboutStreams = false;
    // Counted against its address until it goes, or until it is handed to another host.
    bool countedForAddress = true;
    // A bot this server started to fill a room, not a person (see Lobby::IsOurBot).
    bool bot = false;
    // The search this session leads, passed on by the server of the lobby that sent it here to
    // make its room (see Lobby::PlaceRoom); ended once the room is listed.
    std::string lead;
};

}  // namespace

struct ServerHost::Impl : RoomOutbox {
    Impl(size_t index, ServerShared& shared)
        : index(index),
          shared(shared),
          settings(shared.settings),
          decodeLimits(settings.limits.ForDecoding()),
          matchmaker(shared.matchmaker),
          sharedLobby(matchmaker.IsShared()),
          relay(settings.streamRelayTickSeconds, uint8_t(Channel::Stream),
                uint8_t(Channel::Reliable), [this](uint32_t session) { return PeerOf(session); }) {}

    ~Impl() {
        if (host) enet_host_destroy(host);
    }

    // --- transport -----------------------------------------------------------------------------

    bool Bind(uint16_t wanted) {
        if (host) return true;
        if (!EnsureEnet()) return false;
        ENetAddress address{};
        if (enet_address_set_host(&address, settings.address.c_str()) != 0) {
            engine::EngineLog().error("Room server: '{}' is not an address this host can use",
                                      settings.address);
            return false;
        }
        address.port = wanted;
        // Every host may hold every player for a moment: they all come in at the first one.
        size_t peers =
            std::min<size_t>(settings.limits.maxPlayers + 32, ENET_PROTOCOL_MAXIMUM_PEER_ID);
        host = enet_host_create(&address, peers, kChannelCount, 0, 0);
        if (!host) {
            engine::EngineLog().error("Room server: could not bind {}:{} (in use, or not ours?)",
                                      settings.address, wanted);
            return false;
        }
        bySlot.assign(peers, nullptr);
        // ENet would otherwise reassemble messages of up to 32 MiB, and hold as much per peer,
        // before the size check below ever sees them. Twice the limit still lets a message just
        // over it through to be refused with a reason; anything larger ENet drops unread.
        host->maximumPacketSize = 2 * settings.limits.maxMessageBytes;
        host->maximumWaitingData = std::max<size_t>(64 << 10, 16 * host->maximumPacketSize);
        // Bursts from thousands of clients land between two services; the kernel may cap these.
        // The receive queue is kept to a few tens of milliseconds of a busy host's traffic: past
        // capacity the host can read only so much either way, and a longer queue (8 MiB held
        // 100 to 300 ms) only makes every update wait that long, the stale ones first.
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
        ENetAddress bound{};
        enet_socket_get_address(host->socket, &bound);
        port = bound.port;
        return true;
    }

    void Run() {
        if (!host) return;
        serving = this;
        host->intercept = &Impl::Intercept;
        double nextHousekeeping = Now() + 1.0;
        bool reportedServiceError = false;
        double lastService = 0;
        bool backlog = false;
        double nextResendBackoff = 0;
        while (!shared.stopRequested.load(std::memory_order_relaxed)) {
            // Each service walks every peer of the host twice, and at thousands of peers that
            // walk costs more than the datagrams of a millisecond; under load the loop therefore
            // services at most once an interval and leaves the rest in the socket's queue.
            double sinceService = Now() - lastService;
            if (!backlog && sinceService < settings.serviceIntervalSeconds)
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(settings.serviceIntervalSeconds - sinceService));
            lastService = Now();
            backlog = ReadBatches(reportedServiceError);
            double now = Now();
            Thin(backlog, now);
            if (relay.HasHeld())
                counters.messagesOut.fetch_add(relay.ReleaseDue(now), std::memory_order_relaxed);
            counters.streamUpdatesShed.store(relay.Shed(), std::memory_order_relaxed);
            SettleSearches(now);
            if (index == 0 && sharedLobby) Heartbeat(now);
            // No flush here: the next service sends everything queued before it waits, and each
            // send walks every peer of the host, which at thousands of peers is not free.
            if (backlog && now >= nextResendBackoff) {
                BackOffResends();
                nextResendBackoff = now + kResendBackoffEvery;
            }
            if (now >= nextHousekeeping) {
                Housekeeping(now);
                nextHousekeeping = now + 1.0;
            }
        }
        Shutdown();
    }

    // A backlog that lasts means more arrives than the host can serve; each step of it sheds
    // more of the rooms' streams and asks the clients for fewer, until the host reads all that
    // comes.
    void Thin(bool backlog, double now) {
        size_t was = thinning.Step();
        if (!thinning.Update(backlog, now)) return;
        relay.KeepStreamsApart(thinning.StreamsApart());
        if (thinning.Step() > was) {
            warnings.Warn("past capacity",
                          "Room server host " + std::to_string(index) +
                              " is past its capacity: its rooms send their streams at most " +
                              std::to_string(thinning.StreamsPerSecond()) + " times a second",
                          now);
        } else if (thinning.Step() == 0) {
            engine::EngineLog().info("Room server host {} is within its capacity again", index);
        }
    }

    // One host speaks for the whole server to a shared lobby. Cheap when nothing is due.
    void Heartbeat(double now) {
        std::vector<size_t> players;
        for (const auto& count : shared.playersOn) players.push_back(count.load());
        auto lock = matchmaker.Lock();
        matchmaker.Heartbeat(shared.ports, players, now);
    }

    // ENet reads at most 256 datagrams a service, and stops early at a connection or a
    // disconnection; a read like that may have left more in the socket. A host that keeps up
    // reads far fewer between two services. One that fell behind (a stall, or other work on
    // the machine) finds a backlog in which each player has several stream updates waiting: it
    // reads on, a batch at a time, before it sends anything, so that only the newest of them
    // goes out (see StreamRelay.h), and it stops after a bounded while so that nobody waits
    // long for the rest. True when a backlog is still waiting: reads that took all ENet takes
    // at once went on for that while. A read cut short by a connection is read on as well, but
    // is no backlog (players come all the time).
    bool ReadBatches(bool& reportedServiceError) {
        bool behind = false;
        bool filled = false;  // a read took all ENet takes at once: more was surely waiting
        double until = Now() + kMaxPassSeconds;
        for (int batch = 0;; ++batch) {
            ENetEvent event;
            // After any connection ENet would, once a second, queue a reliable bandwidth
            // command on every peer of the host: thousands of datagrams and acknowledgements in
            // one burst, every second players come. This host limits no bandwidth, which every
            // peer learnt when it connected, so there is nothing to recalculate.
            host->recalculateBandwidthLimits = 0;
            int result = enet_host_service(host, &event, batch == 0 ? WaitMs() : 0);
            bool cutShort = false;
            while (result > 0) {
                cutShort |= event.type != ENET_EVENT_TYPE_RECEIVE;
                HandleEvent(event, behind);
                result = enet_host_check_events(host, &event);
            }
            if (result < 0 && !reportedServiceError) {
                engine::EngineLog().error("Room server: the socket reported an error; serving on");
                reportedServiceError = true;
            }
            uint32_t got = CountDatagrams();
            bool full = got >= kDatagramsPerService;
            filled |= full;
            if (!full && !cutShort) return false;
            if (batch + 1 >= kMaxBatchesPerPass || Now() >= until) return filled;
            behind = true;
        }
    }

    // Until the held streams are due, or the usual wait when none are held. ENet waits in whole
    // milliseconds; rounding up keeps the loop from spinning on a sub-millisecond remainder.
    int WaitMs() const {
        if (!relay.HasHeld()) return kServiceWaitMs;
        double left = relay.DueAt() - Now();
        return std::clamp(int(std::ceil(left * 1000.0)), 0, kServiceWaitMs);
    }

    // ENet resends a reliable message when its acknowledgement is later than the peer's round
    // trip allows, and on loopback that is a few milliseconds. A server behind its own queue
    // reads acknowledgements late, would resend everything in flight, fall further behind and
    // never catch up. While a backlog lasts, every peer's round trip is taken to be at least
    // this long (ENet brings it back down from the answers that follow).
    void BackOffResends() {
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer& peer = host->peers[i];
            if (peer.state == ENET_PEER_STATE_CONNECTED && peer.roundTripTime < kBacklogRoundTripMs)
                peer.roundTripTime = kBacklogRoundTripMs;
        }
    }

    // ENet's own totals are 32-bit; they are moved into ours before they can wrap. Returns the
    // datagrams received since the last count.
    uint32_t CountDatagrams() {
        uint32_t received = host->totalReceivedPackets;
        counters.datagramsIn.fetch_add(received, std::memory_order_relaxed);
        counters.datagramsOut.fetch_add(host->totalSentPackets, std::memory_order_relaxed);
        host->totalReceivedPackets = 0;
        host->totalSentPackets = 0;
        return received;
    }

    void Shutdown() {
        relay.Drop();  // streams are stale by the time anyone could read them
        for (auto& [id, session] : sessions)
            if (session->stage != Session::Stage::Closing) {
                SendTo(*session,
                       Goodbye{uint8_t(CloseReason::ServerShutdown), "the server is stopping"});
                enet_peer_disconnect_later(session->peer, uint32_t(CloseReason::ServerShutdown));
            }
        enet_host_flush(host);
        // A short grace so the goodbyes get out; clients that miss it time out on their own.
        double until = Now() + 0.2;
        ENetEvent event;
        while (!sessions.empty() && Now() < until)
            if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
                if (auto* s = static_cast<Session*>(event.peer->data)) Forget(*s);
        for (auto& [id, session] : sessions)
            if (session->countedForAddress) shared.addresses.Disconnected(session->host);
        sessions.clear();
        std::fill(bySlot.begin(), bySlot.end(), nullptr);
        rooms.clear();
        enet_host_destroy(host);
        host = nullptr;
        counters.connections = 0;
        warnings.Flush(Now() + 1.0);
    }

    void HandleEvent(ENetEvent& event, bool behind) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (!AdmitConnection(*event.peer)) break;
                uint32_t slot = uint32_t(event.peer - host->peers);
                uint32_t id =
                    nextSessionSerial++ << kSerialShift | uint32_t(index) << kSlotBits | slot;
                auto session = std::make_unique<Session>(id, event.peer, settings.limits, Now());
                session->bot = matchmaker.IsOurBot(session->host, event.peer->address.port);
                event.peer->data = session.get();
                enet_peer_timeout(event.peer, 0, 3000,
                                  uint32_t(settings.limits.peerTimeoutSeconds * 1000));
                bySlot[slot] = session.get();
                engine::EngineLog().debug("Client {} connected from {}", id, session->address);
                shared.addresses.Connected(session->host);
                sessions.emplace(id, std::move(session));
                counters.connections.store(sessions.size(), std::memory_order_relaxed);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                auto* session = static_cast<Session*>(event.peer->data);
                if (session) Receive(*session, event.packet, event.channelID, behind);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto* session = static_cast<Session*>(event.peer->data);
                event.peer->data = nullptr;
                if (!session) break;
                if (session->stage != Session::Stage::Closing) {
                    engine::EngineLog().debug("Client {} ({}) disconnected", session->id,
                                              session->address);
                    Leave(*session);
                }
                Forget(*session);
                counters.connections.store(sessions.size(), std::memory_order_relaxed);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    // The host whose loop runs on this thread: ENet's intercept hook carries no context.
    static thread_local Impl* serving;

    // Sees every datagram before ENet does. A connection request from an address that would be
    // refused anyway is dropped here, before ENet spends a peer slot and a handshake on it: a
    // flood of such requests would otherwise keep the loop busy with handshakes alone. One a
    // second per address still gets through, to be refused with the reason, so that a client
    // learns why rather than finding the server unreachable.
    static int Intercept(ENetHost* host, ENetEvent*) {
        if (!serving || host->receivedDataLength < sizeof(uint16_t)) return 0;
        uint16_t peerId = uint16_t(host->receivedData[0] << 8 | host->receivedData[1]);
        peerId &= ~uint16_t(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
        if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;  // a connected peer's datagram
        std::string from = HostText(host->receivedAddress);
        double now = Now();
        if (serving->RefusalFor(from, now).empty()) return 0;
        return serving->shared.addresses.ToldRecently(from, now) ? 1 : 0;
    }

    std::string RefusalFor(const std::string& from, double now) {
        std::string why = shared.addresses.RefusalFor(from, now);
        if (!why.empty())
            warnings.Warn("connection refused", "Refusing a connection from " + from + ": " + why,
                          now);
        return why;
    }

    // Refused before it is a session: one address may not hold every slot of the server, nor
    // make the server serve a loop of clients it has to disconnect. Most such requests never
    // get this far (see Intercept); the ones that do are told why.
    bool AdmitConnection(ENetPeer& peer) {
        std::string from = HostText(peer.address);
        double now = Now();
        if (RefusalFor(from, now).empty()) return true;
        shared.addresses.Told(from, now);
        peer.data = nullptr;
        enet_peer_disconnect_now(&peer, uint32_t(CloseReason::LimitExceeded));
        return false;
    }

    void Housekeeping(double now) {
        std::vector<Session*> idle;
        std::vector<Session*> silent;
        std::vector<uint32_t> stuck;
        std::vector<Session*> seatHolders;
        double spawnTimeout = settings.limits.spawnTimeoutSeconds;
        for (auto& [id, session] : sessions) {
            if (session->stage == Session::Stage::InRoom && spawnTimeout > 0 &&
                now - session->joinedAt > spawnTimeout &&
                !session->room->HasMadeObject(session->actor))
                seatHolders.push_back(session.get());
            if (session->stage == Session::Stage::Closing) {
                if (now - session->closingSince > kClosingGraceSeconds) stuck.push_back(id);
            } else if (session->stage == Session::Stage::AwaitingHello &&
                       now - session->connectedAt > settings.limits.helloTimeoutSeconds) {
                silent.push_back(session.get());
            } else if (now - session->lastHeard > settings.limits.idleTimeoutSeconds) {
                idle.push_back(session.get());
            }
        }
        for (Session* s : silent)
            Kick(*s, CloseReason::IdleTimeout,
                 "no Hello within " +
                     std::to_string(int(std::ceil(settings.limits.helloTimeoutSeconds))) + " s");
        for (Session* s : idle)
            Kick(*s, CloseReason::IdleTimeout,
                 "nothing heard for " + std::to_string(int(settings.limits.idleTimeoutSeconds)) +
                     " s");
        for (Session* s : seatHolders)
            if (s->stage == Session::Stage::InRoom)  // not already kicked above
                Kick(*s, CloseReason::SpawnTimeout,
                     "made no object of its own within " + SecondsText(spawnTimeout) +
                         " s of joining");
        for (uint32_t id : stuck) {
            Session& s = *sessions.at(id);
            s.peer->data = nullptr;
            enet_peer_reset(s.peer);
            Forget(s);
        }
        counters.connections.store(sessions.size(), std::memory_order_relaxed);
        {
            auto lock = matchmaker.Lock();
            if (matchmaker.HasTickets()) matchmaker.ExpireTickets(now);
        }
        shared.addresses.Tidy(now);
        warnings.Flush(now);
    }

    // --- messages ------------------------------------------------------------------------------

    void Receive(Session& s, const ENetPacket* packet, uint8_t channel, bool behind) {
        if (s.stage == Session::Stage::Closing) return;
        double now = Now();
        s.lastHeard = now;
        counters.messagesIn.fetch_add(1, std::memory_order_relaxed);
        if (packet->dataLength > settings.limits.maxMessageBytes)
            return Kick(s, CloseReason::LimitExceeded,
                        "a message of " + std::to_string(packet->dataLength) +
                            " bytes is over the limit of " +
                            std::to_string(settings.limits.maxMessageBytes));
        ClientMessage message;
        std::string error;
        if (!Decode({packet->data, packet->dataLength}, decodeLimits, message, error))
            return Kick(s, CloseReason::ProtocolViolation, "undecodable message: " + error);
        if (uint8_t(ChannelOf(message)) != channel)
            return Kick(s, CloseReason::ProtocolViolation,
                        std::string(MessageName(message)) + " sent on the wrong channel");
        bool isStream = std::holds_alternative<SendStream>(message);
        if (!(isStream ? s.streams : s.calls).Take(now))
            return Kick(s, CloseReason::LimitExceeded,
                        isStream
                            ? "more than " + std::to_string(int(settings.limits.streamsPerSecond)) +
                                  " stream messages a second"
                            : "more than " + std::to_string(int(settings.limits.callsPerSecond)) +
                                  " calls a second");
        if (s.stage == Session::Stage::AwaitingHello && !std::holds_alternative<Hello>(message) &&
            !std::holds_alternative<ClaimSeat>(message))
            return Kick(s, CloseReason::ProtocolViolation,
                        std::string(MessageName(message)) + " before Hello");
        streamBehind = behind;
        Verdict verdict = std::visit([&](auto& m) { return Handle(s, m); }, message);
        if (!verdict) return;
        if (verdict->strike) return Strike(s, *verdict, now);
        Kick(s, verdict->reason, verdict->text);
    }

    // A refused message costs the member only the message, unless it keeps sending them: a
    // game's own bug may send one now and then, a hostile client sends them in a stream.
    void Strike(Session& s, const Violation& refused, double now) {
        counters.callsRefused.fetch_add(1, std::memory_order_relaxed);
        std::string where = s.room ? "Room " + s.room->name() + ": actor " + std::to_string(s.actor)
                                   : "Client " + std::to_string(s.id);
        warnings.Warn("refused call",
                      where + " sent a call it may not send, dropped: " + refused.text, now);
        if (!s.refusals.Take(now))
            Kick(s, refused.reason, "keeps sending calls it may not send: " + refused.text);
    }

    // Who may be a player here at all; empty when the client is welcome.
    Verdict Admissible(const std::string& applicationId) const {
        const auto& ids = settings.applicationIds;
        if (std::find(ids.begin(), ids.end(), applicationId) == ids.end())
            return Violation{
                CloseReason::UnknownApplication,
                "application identity '" + LogText(applicationId) + "' is not served here"};
        if (shared.players.load() >= settings.limits.maxPlayers)
            return Violation{CloseReason::ServerFull,
                             "the server holds its maximum of " +
                                 std::to_string(settings.limits.maxPlayers) + " players"};
        return std::nullopt;
    }

    void CountAsPlayer(Session& s, const std::string& applicationId,
                       const std::string& gameVersion) {
        s.stage = Session::Stage::Connected;
        s.countedAsPlayer = true;
        shared.players.fetch_add(1);
        shared.playersOn[index].fetch_add(1);
        s.applicationId = applicationId;
        s.gameVersion = gameVersion;
    }

    void Uncount(Session& s) {
        if (!s.countedAsPlayer) return;
        s.countedAsPlayer = false;
        shared.players.fetch_sub(1);
        shared.playersOn[index].fetch_sub(1);
    }

    Verdict Handle(Session& s, Hello& m) {
        if (s.stage != Session::Stage::AwaitingHello)
            return Violation{CloseReason::ProtocolViolation, "a second Hello"};
        if (m.protocolVersion != kVersion)
            return Violation{CloseReason::WrongProtocolVersion,
                             "protocol version " + std::to_string(m.protocolVersion) +
                                 " (this server speaks " + std::to_string(kVersion) + ")"};
        if (Verdict refused = Admissible(m.applicationId)) return refused;
        if (!m.region.empty() && m.region != settings.region)
            engine::EngineLog().info("Client {} asked for region '{}'; this server is '{}'", s.id,
                                     LogText(m.region), settings.region);
        // Everyone comes in here; the rooms they make are spread over the hosts by where their
        // makers are, so each newcomer goes on at the host with the fewest players.
        if (shared.settings.threads > 1) {
            auto lock = matchmaker.Lock();
            size_t best = index;
            for (size_t h = 0; h < shared.settings.threads; ++h)
                if (matchmaker.LoadOf(h, shared.playersOn[h]) <
                    matchmaker.LoadOf(best, shared.playersOn[best]))
                    best = h;
            if (best != index) {
                MoveOn(s, MoveWithin(best, s, m.applicationId, m.gameVersion, ""));
                return std::nullopt;
            }
        }
        CountAsPlayer(s, m.applicationId, m.gameVersion);
        SendTo(s, Welcome{settings.region});
        return std::nullopt;
    }

    // A move to another host of this server, with a seat there (in `room`, when it names one).
    // Needs the matchmaker's lock.
    MoveToHost MoveWithin(size_t to, const Session& s, const std::string& applicationId,
                          const std::string& gameVersion, const std::string& room) {
        Matchmaker::Ticket ticket;
        ticket.host = to;
        ticket.clientHost = s.host;
        ticket.applicationId = applicationId;
        ticket.gameVersion = gameVersion;
        ticket.room = room;
        ticket.until = Now() + kSeatSeconds;
        return MoveToHost{shared.ports[to], matchmaker.Issue(std::move(ticket)), ""};
    }

    // The session goes on at another host, of this server or of another one of the lobby, with
    // a seat there; this connection is done. A searcher sent to make its room elsewhere takes
    // the lead of its search along (`handOverLead`). Needs the matchmaker's lock.
    void MoveOn(Session& s, const MoveToHost& move, bool handOverLead = false) {
        engine::EngineLog().debug("Client {} sent on to {}:{}", s.id,
                                  move.host.empty() ? "this server" : LogText(move.host),
                                  move.port);
        if (handOverLead)
            matchmaker.held().HandOver(s.id);
        else
            matchmaker.held().Done(s.id);
        SendTo(s, move);
        Uncount(s);
        // The client connects again at once; its old connection, on its way out, must not
        // count against its address then.
        shared.addresses.Disconnected(s.host);
        s.countedForAddress = false;
        s.stage = Session::Stage::Closing;
        s.closingSince = Now();
        enet_peer_disconnect_later(s.peer, 0);
    }

    Verdict Handle(Session& s, ClaimSeat& m) {
        if (s.stage != Session::Stage::AwaitingHello) return OutOfPlace("ClaimSeat");
        auto lock = matchmaker.Lock();
        std::optional<Matchmaker::Ticket> ticket =
            matchmaker.Claim(m.ticket, index, s.host, s.id, Now());
        if (!ticket)
            return Violation{CloseReason::ProtocolViolation,
                             "a seat this client was not given, or no longer holds"};
        if (Verdict refused = Admissible(ticket->applicationId)) {
            // The seat counted in its room's listing; the listing is put right.
            if (auto found = rooms.find(ticket->room); found != rooms.end())
                Publish(*found->second);
            return refused;
        }
        CountAsPlayer(s, ticket->applicationId, ticket->gameVersion);
        if (ticket->makeRoom) {  // sent here by another server, as the less loaded one
            s.lead = ticket->lead;
            FailSearch(s);
            return std::nullopt;
        }
        if (ticket->room.empty()) {
            SendTo(s, Welcome{settings.region});
            return std::nullopt;
        }
        // The room may have emptied, or been closed, while the client was on its way: its
        // listing is put right, and the client makes a room of its own, as after any search
        // that found none.
        auto found = rooms.find(ticket->room);
        if (found != rooms.end() && found->second->CanAdmit()) {
            Enter(s, *found->second);
            return std::nullopt;
        }
        if (found != rooms.end())
            Publish(*found->second);
        else
            matchmaker.Withdraw(ticket->room);
        FailSearch(s);
        return std::nullopt;
    }

    Verdict Handle(Session& s, JoinLobby&) {
        if (s.stage != Session::Stage::Connected) return OutOfPlace("JoinLobby");
        SendTo(s, LobbyJoined{});
        return std::nullopt;
    }

    // Each search costs the lobby more than a call costs a room, so searches have a budget of
    // their own: a client that searches in a loop is disconnected, not served for ever.
    Verdict Search(Session& s) {
        if (s.searches.Take(Now())) return std::nullopt;
        return Violation{CloseReason::LimitExceeded,
                         "more than " + std::to_string(int(settings.limits.matchmakingPerSecond)) +
                             " matchmaking requests a second"};
    }

    Verdict Handle(Session& s, JoinRandomRoom& m) {
        if (s.stage != Session::Stage::Connected) return OutOfPlace("JoinRandomRoom");
        if (Verdict over = Search(s)) return over;
        MatchRequest request{s.applicationId, s.gameVersion, std::move(m.expected),
                             m.expectedMaxPlayers};
        auto lock = matchmaker.Lock();
        double roundTrip = s.peer ? s.peer->roundTripTime / 1000.0 : 0.0;
        if (JoinFound(s, request) || matchmaker.held().HoldOrLead(s.id, request, Now(), roundTrip))
            return std::nullopt;
        // Leading the search now; a room that another server of the lobby listed (ending its
        // lead) since the first look must still be found (see HeldSearches::Settle).
        if (sharedLobby && JoinFound(s, request)) return std::nullopt;
        MakeRoomSomewhere(s, request);
        return std::nullopt;
    }

    // The search found no room and the searcher makes one: here, or on a less loaded server of
    // the lobby. Needs the matchmaker's lock.
    void MakeRoomSomewhere(Session& s, const MatchRequest& request) {
        if (std::optional<Seat> place = matchmaker.PlaceRoom(request, s.id, s.host)) {
            MoveOn(s, MoveToHost{place->port, place->ticket, place->host}, true);
            return;
        }
        FailSearch(s);
    }

    // Into a room that matches, on this host, another host or another server of the lobby.
    // Needs the matchmaker's lock.
    bool JoinFound(Session& s, const MatchRequest& request) {
        std::optional<Matchmaker::Found> found = matchmaker.FindRandom(request, s.host);
        if (!found) return false;
        if (const std::optional<Seat>& seat = found->elsewhere) {
            MoveOn(s, MoveToHost{seat->port, seat->ticket, seat->host});
            return true;
        }
        if (found->host != index) {
            MoveOn(s, MoveWithin(found->host, s, s.applicationId, s.gameVersion, found->room));
            return true;
        }
        auto room = rooms.find(found->room);
        if (room == rooms.end() || !room->second->CanAdmit()) {
            // The seat counted against a listing that is out of date; it is put right.
            if (room != rooms.end())
                Publish(*room->second);
            else
                matchmaker.Withdraw(found->room);
            return false;
        }
        Enter(s, *room->second);
        return true;
    }

    void FailSearch(Session& s) {
        SendTo(s, JoinRandomFailed{int16_t(ReturnCode::NoMatchFound),
                                   "no open room matches the request"});
    }

    bool IsMine(uint32_t session) const { return (session >> kSlotBits & kHostMask) == index; }

    void SettleSearches(double now) {
        auto lock = matchmaker.Lock();
        HeldSearches& held = matchmaker.held();
        if (held.Idle()) return;
        // With a shared lobby each held search looks again through Redis: a few times a
        // frame of the game is soon enough, every pass of the loop would be thousands a second.
        if (sharedLobby) {
            if (now < nextSettleAt) return;
            nextSettleAt = now + kSharedSettleSeconds;
        }
        held.Settle(
            now,
            [&](uint32_t id, const MatchRequest& request) {
                if (!IsMine(id)) return HeldSearches::Outcome::Elsewhere;
                auto found = sessions.find(id);
                if (found == sessions.end() || found->second->stage != Session::Stage::Connected)
                    return HeldSearches::Outcome::Gone;
                return JoinFound(*found->second, request) ? HeldSearches::Outcome::Joined
                                                          : HeldSearches::Outcome::NoRoom;
            },
            [&](uint32_t id, const MatchRequest& request) {
                MakeRoomSomewhere(*sessions.at(id), request);
            });
    }

    Verdict Handle(Session& s, CreateRoom& m) {
        if (s.stage != Session::Stage::Connected) return OutOfPlace("CreateRoom");
        if (Verdict over = Search(s)) return over;
        if (m.maxPlayers < 1 || m.maxPlayers > settings.limits.maxRoomSize) {
            SendTo(s,
                   CreateRoomFailed{int16_t(ReturnCode::InvalidOptions),
                                    "a room holds 1 to " +
                                        std::to_string(settings.limits.maxRoomSize) + " players"});
            return std::nullopt;
        }
        // Counted before it exists, so that hosts making rooms at once stay within the limit.
        if (shared.rooms.fetch_add(1) >= settings.limits.maxRooms) {
            shared.rooms.fetch_sub(1);
            warnings.Warn("room limit",
                          "Client " + std::to_string(s.id) +
                              " can't create a room: the server holds its maximum of " +
                              std::to_string(settings.limits.maxRooms),
                          Now());
            SendTo(s, CreateRoomFailed{int16_t(ReturnCode::RoomLimitReached),
                                       "the server holds its maximum number of rooms"});
            return std::nullopt;
        }
        uint64_t number = shared.nextRoomNumber.fetch_add(1);
        std::string name =
            settings.region + "-" + std::to_string(number) + matchmaker.RoomNameSuffix();
        auto room = std::make_unique<Room>(name, number, s.applicationId, s.gameVersion, m,
                                           settings.limits, *this, shared.keptBytes);
        Room& ref = *room;
        rooms.emplace(name, std::move(room));
        engine::EngineLog().info("Room {} created by client {} (game version {}, {} players)", name,
                                 s.id, LogText(s.gameVersion), int(m.maxPlayers));
        auto lock = matchmaker.Lock();
        Enter(s, ref);
        // Only now that the room is listed: a search on another server that no longer sees it
        // being made must find it.
        matchmaker.held().Done(s.id);
        EndLead(s);
        return std::nullopt;
    }

    Verdict Handle(Session& s, SetRoomFlags& m) {
        if (!s.room) return OutOfPlace("SetRoomFlags");
        Verdict verdict = s.room->SetFlags(s.actor, m);
        if (!verdict) {
            auto lock = matchmaker.Lock();
            Publish(*s.room);
        }
        return verdict;
    }
    Verdict Handle(Session& s, Instantiate& m) {
        return s.room ? s.room->Instantiate(s.actor, m) : OutOfPlace("Instantiate");
    }
    Verdict Handle(Session& s, DestroyObject& m) {
        return s.room ? s.room->Destroy(s.actor, m) : OutOfPlace("DestroyObject");
    }
    Verdict Handle(Session& s, CallRpc& m) {
        return s.room ? s.room->Call(s.actor, m) : OutOfPlace("CallRpc");
    }
    Verdict Handle(Session& s, SendStream& m) {
        if (!s.room) return OutOfPlace("SendStream");
        size_t dropped = s.room->Stream(s.actor, std::move(m));
        if (dropped > 0) {
            counters.streamEntriesDropped.fetch_add(dropped, std::memory_order_relaxed);
            if (!s.warnedAboutStreams)
                warnings.Warn("foreign streams",
                              "Room " + s.room->name() + ": actor " + std::to_string(s.actor) +
                                  " streams views it does not control; those entries are dropped",
                              Now());
            s.warnedAboutStreams = true;
        }
        return std::nullopt;
    }
    Verdict Handle(Session& s, Ping& m) {
        SendTo(s, Pong{m.token, uint32_t(std::llround(Now() * 1e6) % kMicrosPerSecond),
                       thinning.StreamsPerSecond()});
        return std::nullopt;
    }

    static Verdict OutOfPlace(const char* what) {
        return Violation{CloseReason::ProtocolViolation,
                         std::string(what) + " is not allowed in the client's current state"};
    }

    // --- membership ----------------------------------------------------------------------------

    // Needs the matchmaker's lock: the room's new count must be in the lobby before anyone
    // else looks.
    void Enter(Session& s, Room& room) {
        s.actor = room.Admit(s.id);
        s.room = &room;
        s.stage = Session::Stage::InRoom;
        s.joinedAt = Now();
        Publish(room);
        engine::EngineLog().debug("Client {} joined room {} as actor {}", s.id, room.name(),
                                  s.actor);
    }

    // Needs the matchmaker's lock.
    void Publish(const Room& room) {
        RoomListing listing = room.Listing();
        listing.port = port;
        for (uint32_t id : room.Sessions())
            if (auto found = sessions.find(id); found != sessions.end() && found->second->bot)
                ++listing.bots;
        matchmaker.Publish(index, listing);
    }

    // Needs the matchmaker's lock.
    void EndLead(Session& s) {
        if (!s.lead.empty()) matchmaker.EndLead(s.lead, s.id);
        s.lead.clear();
    }

    void Leave(Session& s) {
        auto lock = matchmaker.Lock();
        LeaveLocked(s);
    }

    // Needs the matchmaker's lock.
    void LeaveLocked(Session& s) {
        matchmaker.held().Done(s.id);
        EndLead(s);
        Uncount(s);
        Room* room = s.room;
        if (!room) return;
        s.room = nullptr;
        room->Remove(s.actor);
        if (room->IsEmpty()) {
            engine::EngineLog().info("Room {} closed: its last player left", room->name());
            matchmaker.Withdraw(room->name());
            relay.CloseRoom(room->number());
            rooms.erase(room->name());
            shared.rooms.fetch_sub(1);
        } else if (!s.bot && !HoldsAPerson(*room)) {
            SendBotsAway(*room);
        } else {
            Publish(*room);
        }
    }

    bool HoldsAPerson(const Room& room) const {
        for (uint32_t id : room.Sessions())
            if (auto found = sessions.find(id); found == sessions.end() || !found->second->bot)
                return true;
        return false;
    }

    // The room's last person left: its bots would fill it and race with nobody watching. Each
    // is let go (its game ends when its server lets it go) and the room closes with the last.
    // Needs the matchmaker's lock.
    void SendBotsAway(Room& room) {
        std::vector<uint32_t> bots = room.Sessions();
        engine::EngineLog().info("Room {}: its last person left; its {} bot(s) are let go",
                                 room.name(), bots.size());
        for (uint32_t id : bots) {  // the room is gone after the last of them
            Session& bot = *sessions.at(id);
            LeaveLocked(bot);
            bot.stage = Session::Stage::Closing;
            bot.closingSince = Now();
            enet_peer_disconnect_later(bot.peer, 0);
        }
    }

    void Kick(Session& s, CloseReason reason, const std::string& text) {
        if (s.stage == Session::Stage::Closing) return;
        std::string where =
            s.room ? " (actor " + std::to_string(s.actor) + " in room " + s.room->name() + ")" : "";
        warnings.Warn(KindOf(reason),
                      "Disconnecting client " + std::to_string(s.id) + " from " + s.address +
                          where + ": " + text,
                      Now());
        if (reason == CloseReason::ProtocolViolation || reason == CloseReason::LimitExceeded)
            counters.disconnectsForViolation.fetch_add(1, std::memory_order_relaxed);
        if (reason != CloseReason::IdleTimeout && reason != CloseReason::SpawnTimeout &&
            reason != CloseReason::ServerFull && reason != CloseReason::ServerShutdown)
            shared.addresses.CountOffense(s.host, Now());
        SendTo(s, Goodbye{uint8_t(reason), text});
        Leave(s);
        s.stage = Session::Stage::Closing;
        s.closingSince = Now();
        enet_peer_disconnect_later(s.peer, uint32_t(reason));
    }

    // --- sending -------------------------------------------------------------------------------

    // What the server itself says to one client (not the room): at once.
    void SendTo(Session& s, const ServerMessage& message) {
        Channel channel = ChannelOf(message);
        Bytes bytes = Encode(message);
        ENetPeer* peer = PeerOf(s.id);
        if (!peer) return;
        ENetPacket* packet = Packet(channel, bytes);
        if (enet_peer_send(peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
        counters.messagesOut.fetch_add(1, std::memory_order_relaxed);
    }

    // Looked up for every recipient of every message, hence by slot rather than by hashing.
    ENetPeer* PeerOf(uint32_t session) {
        uint32_t slot = session & kSlotMask;
        Session* s = slot < bySlot.size() ? bySlot[slot] : nullptr;
        if (!s || s->id != session || s->stage == Session::Stage::Closing) return nullptr;
        return s->peer;
    }

    void Forget(Session& s) {
        uint32_t slot = s.id & kSlotMask;
        if (bySlot[slot] == &s) bySlot[slot] = nullptr;
        if (s.countedForAddress) shared.addresses.Disconnected(s.host);
        sessions.erase(s.id);  // last: s goes with it
    }

    static ENetPacket* Packet(Channel channel, const Bytes& bytes) {
        return enet_packet_create(bytes.data(), bytes.size(),
                                  channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }

    void Send(const Room& room, const std::vector<uint32_t>& targets, const Bytes& bytes) override {
        // One packet shared by every recipient; ENet counts the references.
        ENetPacket* packet = Packet(Channel::Reliable, bytes);
        if (relay.HoldIfOpen(room.number(), packet, targets)) return;
        for (uint32_t session : targets)
            if (ENetPeer* peer = PeerOf(session)) {
                enet_peer_send(peer, uint8_t(Channel::Reliable), packet);
                counters.messagesOut.fetch_add(1, std::memory_order_relaxed);
            }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void RelayStream(const Room& room, int32_t sender, uint64_t views,
                     const std::vector<uint32_t>& targets, const Bytes& bytes) override {
        uint64_t queued = relay.Hold(room.number(), sender, views, room.PlayerCount(),
                                     Packet(Channel::Stream, bytes), targets, Now(), streamBehind);
        counters.messagesOut.fetch_add(queued, std::memory_order_relaxed);
    }

    struct AtomicCounters {
        std::atomic<uint64_t> connections{0}, messagesIn{0}, messagesOut{0},
            streamEntriesDropped{0}, callsRefused{0}, streamUpdatesShed{0},
            disconnectsForViolation{0}, datagramsIn{0}, datagramsOut{0};
    };

    size_t index;
    ServerShared& shared;
    const ServerSettings& settings;
    DecodeLimits decodeLimits;
    Matchmaker& matchmaker;
    const bool sharedLobby;  // with other servers, in Redis
    ENetHost* host = nullptr;
    uint16_t port = 0;
    std::unordered_map<uint32_t, std::unique_ptr<Session>> sessions;
    // A session id is a serial number above the host and the ENet peer slot it came in on:
    // unique for as long as any room could still name it, a direct index for PeerOf, and it
    // tells the hosts' held searches apart.
    static constexpr uint32_t kSlotBits = 12;  // ENet's peer ids fit in 12 bits
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kHostBits = 4;
    static constexpr uint32_t kHostMask = (1u << kHostBits) - 1;
    static constexpr uint32_t kSerialShift = kSlotBits + kHostBits;
    static_assert(ENET_PROTOCOL_MAXIMUM_PEER_ID <= kSlotMask);
    uint32_t nextSessionSerial = 1;
    std::vector<Session*> bySlot;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    bool streamBehind = false;  // the read that the message being handled came in
    StreamThinning thinning;
    double nextSettleAt = 0;
    AtomicCounters counters;
    WarningLimiter warnings;
    StreamRelay relay;
};

thread_local ServerHost::Impl* ServerHost::Impl::serving = nullptr;

ServerHost::ServerHost(size_t index, ServerShared& shared)
    : impl_(std::make_unique<Impl>(index, shared)) {}

ServerHost::~ServerHost() = default;

bool ServerHost::Bind(uint16_t port) {
    return impl_->Bind(port);
}
void ServerHost::Run() {
    impl_->Run();
}
uint16_t ServerHost::Port() const {
    return impl_->port;
}

ServerCounters ServerHost::Counters() const {
    const auto& c = impl_->counters;
    auto read = [](const std::atomic<uint64_t>& v) { return v.load(std::memory_order_relaxed); };
    ServerCounters counters;
    counters.connections = read(c.connections);
    counters.messagesIn = read(c.messagesIn);
    counters.messagesOut = read(c.messagesOut);
    counters.streamEntriesDropped = read(c.streamEntriesDropped);
    counters.callsRefused = read(c.callsRefused);
    counters.streamUpdatesShed = read(c.streamUpdatesShed);
    counters.disconnectsForViolation = read(c.disconnectsForViolation);
    counters.datagramsIn = read(c.datagramsIn);
    counters.datagramsOut = read(c.datagramsOut);
    return counters;
}

}  // namespace net
