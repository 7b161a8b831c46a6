#include "net/ClientSession.h"

#include <enet/enet.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <random>

#include "engine/app/Log.h"
#include "net/Codec.h"
#include "net/EnetRuntime.h"
#include "net/StreamPacer.h"

namespace net {

using namespace protocol;

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Pings go twice a second; a server that has answered none for 2.5 s, and whose transport has
// acknowledged nothing either, is taken for gone (see below).
constexpr double kPingInterval = 0.5;
constexpr double kSilenceLimit = 2.5;
// How long a closing connection waits for the server's acknowledgement.
constexpr double kClosingWait = 1.0;
constexpr double kPreviousSocketSeconds = 3.0;
// A server that does not answer a connection attempt is given up on after about 3.5 s (ENet
// resends at 0.5, 1.5 and 3.5 s).
constexpr uint32_t kConnectTimeoutLimit = 4;
constexpr uint32_t kConnectTimeoutMinimumMs = 3000;
constexpr uint32_t kConnectTimeoutMaximumMs = 10000;
// Once connected, the player should learn within 3 s that the server is gone. A welcomed
// session hears from the server at least with every answered ping, so 2.5 s of silence end it
// (ENet's own bounds, 5 to 30 s, left a race frozen for 7 to 8 s). ENet pings when it has heard
// nothing for a quarter second, and its acknowledgements count as hearing too: they come only
// from a server whose loop runs, and a server past its capacity that loses many datagrams, the
// pings and their answers among them, still acknowledges some of them. ENet's give-up on a reliable
// message left unacknowledged is only a backstop behind the silence, as long as the server's own
// (ServerLimits::peerTimeoutSeconds): a server that falls behind under load loses some of what its
// clients send and acknowledges the rest late while it still answers them, and a shorter bound
// dropped such live connections by the hundred, and the messages they still had on the way with
// them.
constexpr uint32_t kPingIntervalMs = 250;
constexpr uint32_t kTimeoutLimit = 4;
constexpr uint32_t kTimeoutMinimumMs = 8000;
constexpr uint32_t kTimeoutMaximumMs = 8000;

DisconnectCause CauseOf(uint32_t reason) {
    switch (static_cast<CloseReason>(reason)) {
        case CloseReason::ProtocolViolation:
            return DisconnectCause::ProtocolViolation;
        case CloseReason::LimitExceeded:
            return DisconnectCause::LimitExceeded;
        case CloseReason::WrongProtocolVersion:
            return DisconnectCause::WrongProtocolVersion;
        case CloseReason::UnknownApplication:
            return DisconnectCause::InvalidApplication;
        case CloseReason::ServerFull:
            return DisconnectCause::ServerFull;
        case CloseReason::IdleTimeout:
            return DisconnectCause::IdleTimeout;
        case CloseReason::ServerShutdown:
            return DisconnectCause::ServerShutdown;
        case CloseReason::SpawnTimeout:
            return DisconnectCause::SpawnTimeout;
    }
    return DisconnectCause::ConnectionLost;
}

}  // namespace

struct ClientSession::Impl {
    enum class Stage { Idle, Connecting, Connected, Closing };

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    ENetAddress server{};  // where the connection goes; changes with a move
    Stage stage = Stage::Idle;
    bool welcomed = false;
    // The server moved the client on (MoveToHost): the connection being made there claims this
    // seat in place of a Hello, and is no news to the caller.
    uint64_t seatTicket = 0;
    // A seat was claimed and the new host has not answered yet; pings wait for its answer, as
    // the first message it takes must be the claim.
    bool claiming = false;
    // The socket of the connection before a move, kept a while unread: the old host may still
    // resend to it until it reads that the client went, and a new socket of this machine that
    // got its port would take that for its own server speaking.
    ENetHost* previous = nullptr;
    double previousUntil = 0;
    double closingSince = 0;
    uint32_t pingToken = 0;
    double pingSentAt = 0;
    double nextPingAt = 0;
    double lastHeard = 0;
    enet_uint32 transportHeard = 0;  // ENet's time of the last datagram from the server
    int roundTripMs = 0;
    ServerClock clock;
    StreamPacer pacer;  // as the server asks in its Pongs
    DecodeLimits limits = ServerMessageLimits();

    ~Impl() { Drop(true); }

    // Forgets the connection; a live one is told at once, without waiting for an answer.
    void Drop(bool tellServer) {
        if (peer && tellServer && stage == Stage::Connected) {
            enet_peer_disconnect_now(peer, 0);
        } else if (peer) {
            enet_peer_reset(peer);
        }
        peer = nullptr;
        if (host) enet_host_destroy(host);
        host = nullptr;
        stage = Stage::Idle;
        welcomed = false;
        ForgetPrevious();
    }

    void ForgetPrevious() {
        if (previous) enet_host_destroy(previous);
        previous = nullptr;
    }

    void Finish(std::vector<Event>& events, DisconnectCause cause, std::string reason) {
        Drop(false);
        seatTicket = 0;
        claiming = false;
        events.push_back({Event::Kind::Disconnected, {}, cause, std::move(reason)});
    }

    // A new connection on a fresh socket; false, logged, when none can be had.
    bool Open() {
        host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (!host) {
            engine::EngineLog().error("Room client: no network socket could be opened");
            return false;
        }
        // ENet seeds a host from its address in memory and the second it was made, so a host
        // made where another was just freed draws the same connection id. A server that still
        // holds the old connection from a port the new socket happens to reuse takes the
        // request for a resend of the old one and drops it: the client finds the server
        // unreachable. Clients that are moved on make many sockets in one second.
        host->randomSeed = std::random_device{}();
        peer = enet_host_connect(host, &server, kChannelCount, 0);
        if (!peer) {
            engine::EngineLog().error("Room client: ENet refused to start a connection");
            Drop(false);
            return false;
        }
        enet_peer_timeout(peer, kConnectTimeoutLimit, kConnectTimeoutMinimumMs,
                          kConnectTimeoutMaximumMs);
        stage = Stage::Connecting;
        return true;
    }

    // The old host has nothing more to say; it is told at once that the client went.
    void MoveTo(const MoveToHost& move, std::vector<Event>& events) {
        ENetAddress next = server;
        if (!move.host.empty() && enet_address_set_host(&next, move.host.c_str()) != 0) {
            engine::EngineLog().error("Room client: can't resolve the server host '{}'", move.host);
            enet_peer_disconnect_now(peer, 0);
            return Finish(events, DisconnectCause::ConnectionLost, "");
        }
        next.port = move.port;
        bool otherMachine = next.host != server.host;
        bool wasWelcomed = welcomed;
        ENetHost* old = host;
        enet_peer_disconnect_now(peer, 0);
        peer = nullptr;
        host = nullptr;
        Drop(false);
        previous = old;
        previousUntil = Now() + kPreviousSocketSeconds;
        server = next;
        if (!Open()) return Finish(events, DisconnectCause::ConnectionLost, "");
        // Another machine keeps time of its own; the clock is read again there.
        if (otherMachine) clock.Reset();
        welcomed = wasWelcomed;
        seatTicket = move.ticket;
        claiming = true;
        lastHeard = Now();
    }

    void HandleReceive(ENetPacket* packet, std::vector<Event>& events) {
        ServerMessage message;
        std::string error;
        if (!Decode({packet->data, packet->dataLength}, limits, message, error)) {
            engine::EngineLog().error(
                "Room client: the server sent an undecodable message ({}); "
                "disconnecting",
                error);
            enet_peer_disconnect_now(peer, 0);
            return Finish(events, DisconnectCause::ProtocolViolation, error);
        }
        if (auto* pong = std::get_if<Pong>(&message)) {
            pacer.Ask(pong->streamsPerSecond);
            if (pong->token == pingToken) {
                double now = Now();
                roundTripMs = std::max(1, int(std::ceil((now - pingSentAt) * 1000.0)));
                clock.OnPong(pingSentAt, now, pong->serverMicros);
            }
            return;
        }
        if (auto* bye = std::get_if<Goodbye>(&message)) {
            // The server sends nothing after its goodbye; no need to wait for the transport.
            Goodbye said = *bye;
            enet_peer_disconnect_now(peer, 0);
            return Finish(events, CauseOf(said.reason), said.text);
        }
        if (auto* move = std::get_if<MoveToHost>(&message)) return MoveTo(*move, events);
        if (std::holds_alternative<Welcome>(message) || claiming) {
            welcomed = true;
            claiming = false;
            nextPingAt = Now();
        }
        events.push_back({Event::Kind::Message, std::move(message), DisconnectCause::None, ""});
    }

    void HandleDisconnect(uint32_t data, std::vector<Event>& events) {
        if (stage == Stage::Closing)
            return Finish(events, DisconnectCause::DisconnectByClientLogic, "");
        if (data != 0) return Finish(events, CauseOf(data), "");
        // A host the server itself sent the client to that does not answer is a lost
        // connection, not a server that was never there.
        Finish(events,
               stage == Stage::Connecting && seatTicket == 0 ? DisconnectCause::ServerUnreachable
                                                             : DisconnectCause::ConnectionLost,
               "");
    }
};

ClientSession::ClientSession() : impl_(std::make_unique<Impl>()) {}
ClientSession::~ClientSession() = default;

bool ClientSession::Connect(const std::string& hostName, uint16_t port) {
    Impl& s = *impl_;
    s.Drop(true);
    if (!EnsureEnet()) return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        engine::EngineLog().error("Room client: can't resolve the server host '{}'", hostName);
        return false;
    }
    address.port = port;
    s.server = address;
    s.seatTicket = 0;
    s.claiming = false;
    if (!s.Open()) return false;
    s.roundTripMs = 0;
    s.clock.Reset();
    s.pacer.Ask(0);
    return true;
}

bool ClientSession::IsActive() const {
    return impl_->stage != Impl::Stage::Idle;
}

void ClientSession::Send(const ClientMessage& message) {
    Impl& s = *impl_;
    if (s.stage != Impl::Stage::Connected) return;
    Bytes bytes = Encode(message);
    Channel channel = ChannelOf(message);
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(s.peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
}

void ClientSession::Poll(std::vector<Event>& events) {
    Impl& s = *impl_;
    if (!s.host) return;
    ENetEvent event;
    int result = enet_host_service(s.host, &event, 0);
    while (result > 0 && s.host) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                s.stage = Impl::Stage::Connected;
                enet_peer_timeout(s.peer, kTimeoutLimit, kTimeoutMinimumMs, kTimeoutMaximumMs);
                enet_peer_ping_interval(s.peer, kPingIntervalMs);
                s.lastHeard = Now();
                if (s.seatTicket != 0) {
                    Send(ClaimSeat{s.seatTicket});
                    s.seatTicket = 0;
                    break;
                }
                events.push_back({Event::Kind::Connected, {}, DisconnectCause::None, ""});
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                s.lastHeard = Now();
                if (s.stage == Impl::Stage::Connected) s.HandleReceive(event.packet, events);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                s.HandleDisconnect(event.data, events);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        if (s.host) result = enet_host_check_events(s.host, &event);
    }
    if (!s.host) return;
    double now = Now();
    if (s.peer && s.peer->lastReceiveTime != s.transportHeard) {
        s.transportHeard = s.peer->lastReceiveTime;
        s.lastHeard = now;
    }
    if (s.previous && now > s.previousUntil) s.ForgetPrevious();
    if (s.stage == Impl::Stage::Closing && now - s.closingSince > kClosingWait)
        return s.Finish(events, DisconnectCause::DisconnectByClientLogic, "");
    if (s.stage == Impl::Stage::Connected && s.welcomed && now - s.lastHeard > kSilenceLimit) {
        engine::EngineLog().warn("Room client: no answer from the server for {} s; disconnected",
                                 kSilenceLimit);
        // Said anyway: a server that is only slow then lets the connection go at once rather
        // than resending to it until its own time-out.
        enet_peer_disconnect_now(s.peer, 0);
        return s.Finish(events, DisconnectCause::ConnectionLost, "no answer from the server");
    }
    if (s.stage == Impl::Stage::Connected && s.welcomed && !s.claiming && now >= s.nextPingAt) {
        s.pingToken++;
        s.pingSentAt = now;
        s.nextPingAt = now + kPingInterval;
        Send(Ping{s.pingToken});
    }
}

void ClientSession::Flush() {
    if (impl_->host) enet_host_flush(impl_->host);
}

void ClientSession::Disconnect() {
    Impl& s = *impl_;
    if (s.stage == Impl::Stage::Connected) {
        enet_peer_disconnect(s.peer, 0);
        enet_host_flush(s.host);
        s.stage = Impl::Stage::Closing;
        s.closingSince = Now();
    } else if (s.stage == Impl::Stage::Connecting) {
        // Nothing to tell yet; the next Poll reports the end (see Closing above).
        enet_peer_reset(s.peer);
        s.peer = nullptr;
        s.stage = Impl::Stage::Closing;
        s.closingSince = Now() - kClosingWait - 1.0;
    }
}

int ClientSession::RoundTripMs() const {
    return impl_->roundTripMs;
}

const ServerClock& ClientSession::Clock() const {
    return impl_->clock;
}

double ClientSession::SecondsToTick(double periodSeconds, uint32_t phaseMicros,
                                    double notBefore) const {
    return impl_->clock.SecondsToTick(Now(), periodSeconds, phaseMicros, notBefore);
}

bool ClientSession::StreamTickKept(double periodSeconds, uint32_t phaseMicros) {
    return impl_->pacer.Keep(impl_->clock, Now(), periodSeconds, phaseMicros);
}

}  // namespace net
