#include "net/server/RoomServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_map>

#include "engine/app/Log.h"
#include "net/EnetRuntime.h"
#include "net/server/HeldSearches.h"
#include "net/server/LocalLobby.h"
#include "net/server/LogText.h"
#include "net/server/Room.h"
#include "net/server/StreamRelay.h"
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
        case CloseReason::ServerShutdown:
            break;
    }
    return "disconnect";
}

// Between a closing Goodbye and the peer's acknowledgement; a peer that never answers is reset.
constexpr double kClosingGraceSeconds = 3.0;
constexpr int kServiceWaitMs = 5;
constexpr uint32_t kDatagramsPerService = 256;  // ENet's own cap on one read of the socket
constexpr uint32_t kBacklogRoundTripMs = 100;
constexpr double kResendBackoffEvery = 0.05;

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
    double connectedAt;
    double lastHeard;
    double closingSince = 0;
    bool warnedAboutStreams = false;
    // The search this session leads, passed on by the server that sent it here to make its
    // room (see Lobby::PlaceRoom); ended once the room is listed.
    std::string lead;
};

}  // namespace

struct RoomServer::Impl : RoomOutbox {
    Impl(ServerSettings s, std::unique_ptr<Lobby> l)
        : settings(std::move(s)),
          decodeLimits(settings.limits.ForDecoding()),
          lobby(l ? std::move(l) : std::make_unique<LocalLobby>()),
          held(settings.matchHoldSeconds, lobby.get()),
          relay(settings.streamRelayTickSeconds, uint8_t(Channel::Stream),
                uint8_t(Channel::Reliable), [this](uint32_t session) { return PeerOf(session); }) {}

    // --- transport -----------------------------------------------------------------------------

    bool Bind() {
        if (host) return true;
        if (!EnsureEnet()) return false;
        ENetAddress address{};
        if (enet_address_set_host(&address, settings.address.c_str()) != 0) {
            engine::EngineLog().error("Room server: '{}' is not an address this host can use",
                                      settings.address);
            return false;
        }
        address.port = settings.port;
        size_t peers =
            std::min<size_t>(settings.limits.maxPlayers + 32, ENET_PROTOCOL_MAXIMUM_PEER_ID);
        host = enet_host_create(&address, peers, kChannelCount, 0, 0);
        bySlot.assign(peers, nullptr);
        if (!host) {
            engine::EngineLog().error("Room server: could not bind {}:{} (in use, or not ours?)",
                                      settings.address, settings.port);
            return false;
        }
        // ENet would otherwise reassemble messages of up to 32 MiB, and hold as much per peer,
        // before the size check below ever sees them. Twice the limit still lets a message just
        // over it through to be refused with a reason; anything larger ENet drops unread.
        host->maximumPacketSize = 2 * settings.limits.maxMessageBytes;
        host->maximumWaitingData = std::max<size_t>(64 << 10, 16 * host->maximumPacketSize);
        // Bursts from thousands of clients land between two services; the kernel may cap these.
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
        ENetAddress bound{};
        enet_socket_get_address(host->socket, &bound);
        port = bound.port;
        std::string ids;
        for (const std::string& id : settings.applicationIds) ids += (ids.empty() ? "" : ", ") + id;
        engine::EngineLog().info(
            "Room server listening on {}:{} (region {}, applications: {}; at most {} players, {} "
            "rooms)",
            settings.address, port, settings.region, ids.empty() ? "none" : ids,
            settings.limits.maxPlayers, settings.limits.maxRooms);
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
        while (!stopRequested.load(std::memory_order_relaxed)) {
            // Each service walks every peer of the host twice, and at thousands of peers that
            // walk costs more than the datagrams of a millisecond; under load the loop therefore
            // services at most once an interval and leaves the rest in the socket's queue. ENet
            // reads at most 256 datagrams a service, so a service that read that many left a
            // backlog, and the next one follows at once.
            double sinceService = Now() - lastService;
            if (!backlog && sinceService < settings.serviceIntervalSeconds)
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(settings.serviceIntervalSeconds - sinceService));
            lastService = Now();
            ENetEvent event;
            int result = enet_host_service(host, &event, WaitMs());
            // ENet stops reading the socket at a connection or a disconnection; what is still
            // waiting there is served next, not after a pause.
            bool cutShort = false;
            while (result > 0) {
                cutShort |= event.type != ENET_EVENT_TYPE_RECEIVE;
                HandleEvent(event);
                result = enet_host_check_events(host, &event);
            }
            if (result < 0 && !reportedServiceError) {
                engine::EngineLog().error("Room server: the socket reported an error; serving on");
                reportedServiceError = true;
            }
            double now = Now();
            if (relay.HasHeld())
                counters.messagesOut.fetch_add(relay.ReleaseDue(now), std::memory_order_relaxed);
            if (!held.Idle()) SettleSearches(now);
            lobby->Heartbeat(port, players, now);
            // No flush here: the next service sends everything queued before it waits, and each
            // send walks every peer of the host, which at thousands of peers is not free.
            backlog = CountDatagrams() >= kDatagramsPerService || cutShort;
            if (backlog && now >= nextResendBackoff) {
                BackOffResends();
                nextResendBackoff = now + kResendBackoffEvery;
            }
            if (now >= nextHousekeeping) {
                Housekeeping(now);
                nextHousekeeping = now + 1.0;
            }
            counters.rooms.store(rooms.size(), std::memory_order_relaxed);
        }
        Shutdown();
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
        sessions.clear();
        connectionsFrom.clear();
        std::fill(bySlot.begin(), bySlot.end(), nullptr);
        rooms.clear();
        enet_host_destroy(host);
        host = nullptr;
        counters.connections = 0;
        counters.players = 0;
        counters.rooms = 0;
        warnings.Flush(Now() + 1.0);
        engine::EngineLog().info("Room server on port {} stopped", port);
    }

    void HandleEvent(ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (!AdmitConnection(*event.peer)) break;
                uint32_t slot = uint32_t(event.peer - host->peers);
                uint32_t id = nextSessionSerial++ << kSlotBits | slot;
                auto session = std::make_unique<Session>(id, event.peer, settings.limits, Now());
                event.peer->data = session.get();
                enet_peer_timeout(event.peer, 0, 3000,
                                  uint32_t(settings.limits.peerTimeoutSeconds * 1000));
                bySlot[slot] = session.get();
                engine::EngineLog().debug("Client {} connected from {}", id, session->address);
                ++connectionsFrom[session->host];
                sessions.emplace(id, std::move(session));
                counters.connections.store(sessions.size(), std::memory_order_relaxed);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                auto* session = static_cast<Session*>(event.peer->data);
                if (session) Receive(*session, event.packet, event.channelID);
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

    // The server whose loop runs on this thread: ENet's intercept hook carries no context.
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
        auto told = serving->refusalToldAt.find(from);
        return told != serving->refusalToldAt.end() && now - told->second < 1.0 ? 1 : 0;
    }

    std::string RefusalFor(const std::string& from, double now) {
        std::string why;
        auto count = connectionsFrom.find(from);
        auto offender = offenders.find(from);
        if (count != connectionsFrom.end() &&
            count->second >= settings.limits.maxConnectionsPerAddress)
            why = "it holds its maximum of " +
                  std::to_string(settings.limits.maxConnectionsPerAddress);
        else if (offender != offenders.end() && now < offender->second.backoffUntil)
            why = "its clients broke the rules " + std::to_string(settings.limits.offenderKicks) +
                  " times within " + std::to_string(int(settings.limits.offenderWindowSeconds)) +
                  " s; it backs off";
        if (!why.empty())
            warnings.Warn("connection refused", "Refusing a connection from " + from + ": " + why,
                          now);
        return why;
    }

    // Refused before it is a session: one address may not hold every slot of the host, nor make
    // the server serve a loop of clients it has to disconnect. Most such requests never get
    // this far (see Intercept); the ones that do are told why.
    bool AdmitConnection(ENetPeer& peer) {
        std::string from = HostText(peer.address);
        double now = Now();
        if (RefusalFor(from, now).empty()) return true;
        refusalToldAt[from] = now;
        peer.data = nullptr;
        enet_peer_disconnect_now(&peer, uint32_t(CloseReason::LimitExceeded));
        return false;
    }

    void Housekeeping(double now) {
        std::vector<Session*> idle;
        std::vector<Session*> silent;
        std::vector<uint32_t> stuck;
        for (auto& [id, session] : sessions) {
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
        for (uint32_t id : stuck) {
            Session& s = *sessions.at(id);
            s.peer->data = nullptr;
            enet_peer_reset(s.peer);
            Forget(s);
        }
        counters.connections.store(sessions.size(), std::memory_order_relaxed);
        std::erase_if(refusalToldAt, [&](const auto& entry) { return now - entry.second > 1.0; });
        std::erase_if(offenders, [&](const auto& entry) {
            const Offender& o = entry.second;
            return now > o.backoffUntil &&
                   now - o.windowStart > settings.limits.offenderWindowSeconds;
        });
        warnings.Flush(now);
    }

    // --- messages ------------------------------------------------------------------------------

    void Receive(Session& s, const ENetPacket* packet, uint8_t channel) {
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
        Verdict verdict = std::visit([&](auto& m) { return Handle(s, m); }, message);
        if (verdict) Kick(s, verdict->reason, verdict->text);
    }

    Verdict Handle(Session& s, Hello& m) {
        if (s.stage != Session::Stage::AwaitingHello)
            return Violation{CloseReason::ProtocolViolation, "a second Hello"};
        if (m.protocolVersion != kVersion)
            return Violation{CloseReason::WrongProtocolVersion,
                             "protocol version " + std::to_string(m.protocolVersion) +
                                 " (this server speaks " + std::to_string(kVersion) + ")"};
        const auto& ids = settings.applicationIds;
        if (std::find(ids.begin(), ids.end(), m.applicationId) == ids.end())
            return Violation{
                CloseReason::UnknownApplication,
                "application identity '" + LogText(m.applicationId) + "' is not served here"};
        if (players >= settings.limits.maxPlayers)
            return Violation{CloseReason::ServerFull,
                             "the server holds its maximum of " +
                                 std::to_string(settings.limits.maxPlayers) + " players"};
        if (!m.region.empty() && m.region != settings.region)
            engine::EngineLog().info("Client {} asked for region '{}'; this server is '{}'", s.id,
                                     LogText(m.region), settings.region);
        s.stage = Session::Stage::Connected;
        s.countedAsPlayer = true;
        ++players;
        counters.players.store(players, std::memory_order_relaxed);
        s.applicationId = m.applicationId;
        s.gameVersion = m.gameVersion;
        SendTo(s, Welcome{settings.region});
        return std::nullopt;
    }

    // A client sent here by another server of the lobby, for a seat it took in one of our rooms.
    Verdict Handle(Session& s, ClaimSeat& m) {
        if (s.stage != Session::Stage::AwaitingHello) return OutOfPlace("ClaimSeat");
        std::optional<ClaimedSeat> seat = lobby->ClaimSeat(m.ticket, s.host, s.id);
        if (!seat || seat->applicationId.empty())
            return Violation{CloseReason::ProtocolViolation,
                             "a seat ticket that is unknown here, used or lapsed"};
        if (players >= settings.limits.maxPlayers)
            return Violation{CloseReason::ServerFull,
                             "the server holds its maximum of " +
                                 std::to_string(settings.limits.maxPlayers) + " players"};
        s.stage = Session::Stage::Connected;
        s.countedAsPlayer = true;
        ++players;
        counters.players.store(players, std::memory_order_relaxed);
        s.applicationId = seat->applicationId;
        s.gameVersion = seat->gameVersion;
        s.lead = seat->lead;
        if (seat->room.empty()) {  // sent here to make its room
            FailSearch(s);
            return std::nullopt;
        }
        auto found = rooms.find(seat->room);
        if (found != rooms.end() && found->second->CanAdmit()) {
            Enter(s, *found->second);
            return std::nullopt;
        }
        // Closed or full here in the meantime: the listing is put right, and the client makes a
        // room of its own, as after any search that found none.
        if (found != rooms.end())
            lobby->Publish(found->second->Listing());
        else
            lobby->Withdraw(seat->room);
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
        if (JoinFound(s, request) || held.HoldOrLead(s.id, request, Now())) return std::nullopt;
        // Leading the search now; a room that another server listed (ending its lead) since the
        // first look must still be found (see HeldSearches::Settle).
        if (JoinFound(s, request)) {
            held.Done(s.id);
            return std::nullopt;
        }
        MakeRoomSomewhere(s, request);
        return std::nullopt;
    }

    // The search found no room and the searcher makes one: here, or on a less loaded server of
    // the lobby.
    void MakeRoomSomewhere(Session& s, const MatchRequest& request) {
        if (std::optional<Seat> place = lobby->PlaceRoom(request, s.id, s.host)) {
            held.HandOver(s.id);
            MoveOn(s, *place);
            return;
        }
        FailSearch(s);
    }

    bool JoinFound(Session& s, const MatchRequest& request) {
        std::optional<Seat> seat = lobby->TakeSeat(request, s.host);
        if (!seat) return false;
        if (!seat->host.empty()) {
            MoveOn(s, *seat);
            return true;
        }
        auto found = rooms.find(seat->room);
        if (found == rooms.end() || !found->second->CanAdmit()) {
            // The seat counted against a listing that is out of date; put it right.
            if (found != rooms.end())
                lobby->Publish(found->second->Listing());
            else
                lobby->Withdraw(seat->room);
            return false;
        }
        Enter(s, *found->second);
        return true;
    }

    // The room is on another server: the client goes there with the seat, and this server lets
    // it go once the message is out.
    void MoveOn(Session& s, const Seat& seat) {
        engine::EngineLog().debug(
            "Client {} sent on to {}:{} {}", s.id, seat.host, seat.port,
            seat.room.empty() ? "to make its room" : "for room " + LogText(seat.room));
        SendTo(s, MoveToHost{seat.port, seat.ticket, seat.host});
        Leave(s);
        s.stage = Session::Stage::Closing;
        s.closingSince = Now();
        enet_peer_disconnect_later(s.peer, 0);
    }

    void FailSearch(Session& s) {
        SendTo(s, JoinRandomFailed{int16_t(ReturnCode::NoMatchFound),
                                   "no open room matches the request"});
    }

    void SettleSearches(double now) {
        held.Settle(
            now,
            [&](uint32_t id, const MatchRequest& request) {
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
        if (rooms.size() >= settings.limits.maxRooms) {
            warnings.Warn("room limit",
                          "Client " + std::to_string(s.id) +
                              " can't create a room: the server holds its maximum of " +
                              std::to_string(settings.limits.maxRooms),
                          Now());
            SendTo(s, CreateRoomFailed{int16_t(ReturnCode::RoomLimitReached),
                                       "the server holds its maximum number of rooms"});
            return std::nullopt;
        }
        std::string name =
            settings.region + "-" + std::to_string(nextRoomNumber++) + lobby->RoomNameSuffix();
        auto room = std::make_unique<Room>(name, nextRoomNumber - 1, s.applicationId, s.gameVersion,
                                           m, settings.limits, *this, keptBytes);
        Room& ref = *room;
        rooms.emplace(name, std::move(room));
        engine::EngineLog().info("Room {} created by client {} (game version {}, {} players)", name,
                                 s.id, LogText(s.gameVersion), int(m.maxPlayers));
        Enter(s, ref);
        // Only now that the room is listed: a search on another server that no longer sees it
        // being made must find it.
        held.Done(s.id);
        EndLead(s);
        return std::nullopt;
    }

    Verdict Handle(Session& s, SetRoomFlags& m) {
        if (!s.room) return OutOfPlace("SetRoomFlags");
        Verdict verdict = s.room->SetFlags(s.actor, m);
        if (!verdict) lobby->Publish(s.room->Listing());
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
        SendTo(s, Pong{m.token, uint32_t(std::llround(Now() * 1e6) % kMicrosPerSecond)});
        return std::nullopt;
    }

    static Verdict OutOfPlace(const char* what) {
        return Violation{CloseReason::ProtocolViolation,
                         std::string(what) + " is not allowed in the client's current state"};
    }

    // --- membership ----------------------------------------------------------------------------

    void Enter(Session& s, Room& room) {
        s.actor = room.Admit(s.id);
        s.room = &room;
        s.stage = Session::Stage::InRoom;
        lobby->Publish(room.Listing());
        engine::EngineLog().debug("Client {} joined room {} as actor {}", s.id, room.name(),
                                  s.actor);
    }

    void EndLead(Session& s) {
        if (!s.lead.empty()) lobby->EndLead(s.lead, s.id);
        s.lead.clear();
    }

    void Leave(Session& s) {
        held.Done(s.id);
        EndLead(s);
        if (s.countedAsPlayer) {
            --players;
            s.countedAsPlayer = false;
            counters.players.store(players, std::memory_order_relaxed);
        }
        Room* room = s.room;
        if (!room) return;
        s.room = nullptr;
        room->Remove(s.actor);
        if (room->IsEmpty()) {
            engine::EngineLog().info("Room {} closed: its last player left", room->name());
            lobby->Withdraw(room->name());
            relay.CloseRoom(room->number());
            rooms.erase(room->name());
        } else {
            lobby->Publish(room->Listing());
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
        if (reason != CloseReason::IdleTimeout && reason != CloseReason::ServerFull &&
            reason != CloseReason::ServerShutdown)
            CountOffense(s.host);
        SendTo(s, Goodbye{uint8_t(reason), text});
        Leave(s);
        s.stage = Session::Stage::Closing;
        s.closingSince = Now();
        enet_peer_disconnect_later(s.peer, uint32_t(reason));
    }

    void CountOffense(const std::string& from) {
        double now = Now();
        Offender& o = offenders[from];
        if (now - o.windowStart > settings.limits.offenderWindowSeconds) {
            o.windowStart = now;
            o.kicks = 0;
        }
        if (++o.kicks < settings.limits.offenderKicks) return;
        o.backoffUntil = now + settings.limits.offenderBackoffSeconds;
        o.windowStart = o.backoffUntil;
        o.kicks = 0;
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
        if (auto count = connectionsFrom.find(s.host);
            count != connectionsFrom.end() && --count->second == 0)
            connectionsFrom.erase(count);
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

    void RelayStream(const Room& room, int32_t sender, const std::vector<uint32_t>& targets,
                     const Bytes& bytes) override {
        uint64_t queued = relay.Hold(room.number(), sender, room.PlayerCount(),
                                     Packet(Channel::Stream, bytes), targets, Now());
        counters.messagesOut.fetch_add(queued, std::memory_order_relaxed);
    }

    struct AtomicCounters {
        std::atomic<uint64_t> connections{0}, players{0}, rooms{0}, messagesIn{0}, messagesOut{0},
            streamEntriesDropped{0}, disconnectsForViolation{0}, datagramsIn{0}, datagramsOut{0};
    };

    ServerSettings settings;
    DecodeLimits decodeLimits;
    std::unique_ptr<Lobby> lobby;
    HeldSearches held;
    ENetHost* host = nullptr;
    uint16_t port = 0;
    std::atomic<bool> stopRequested{false};
    std::thread thread;
    std::unordered_map<uint32_t, std::unique_ptr<Session>> sessions;
    // A session id is a serial number above the ENet peer slot it came in on: unique for as
    // long as any room could still name it, and a direct index for PeerOf.
    static constexpr uint32_t kSlotBits = 12;  // ENet's peer ids fit in 12 bits
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static_assert(ENET_PROTOCOL_MAXIMUM_PEER_ID <= kSlotMask);
    uint32_t nextSessionSerial = 1;
    std::vector<Session*> bySlot;
    std::unordered_map<std::string, size_t> connectionsFrom;  // sessions per host
    struct Offender {
        double windowStart = 0;
        size_t kicks = 0;  // since windowStart
        double backoffUntil = 0;
    };
    std::unordered_map<std::string, Offender> offenders;    // by host
    std::unordered_map<std::string, double> refusalToldAt;  // by host: when last refused
    size_t keptBytes = 0;  // every room's kept calls; outlives the rooms
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    uint64_t nextRoomNumber = 1;
    size_t players = 0;
    AtomicCounters counters;
    WarningLimiter warnings;
    StreamRelay relay;
};

thread_local RoomServer::Impl* RoomServer::Impl::serving = nullptr;

RoomServer::RoomServer(ServerSettings settings, std::unique_ptr<Lobby> lobby)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(lobby))) {}

RoomServer::~RoomServer() {
    Stop();
}

bool RoomServer::Start() {
    if (impl_->thread.joinable()) return true;
    if (!Bind()) return false;
    impl_->stopRequested = false;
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
    impl_->stopRequested.store(true);
}
uint16_t RoomServer::Port() const {
    return impl_->port;
}

ServerCounters RoomServer::Counters() const {
    const auto& c = impl_->counters;
    auto read = [](const std::atomic<uint64_t>& v) { return v.load(std::memory_order_relaxed); };
    return {read(c.connections),
            read(c.players),
            read(c.rooms),
            read(c.messagesIn),
            read(c.messagesOut),
            read(c.streamEntriesDropped),
            read(c.disconnectsForViolation),
            read(c.datagramsIn),
            read(c.datagramsOut)};
}

}  // namespace net
