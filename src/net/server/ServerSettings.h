// Everything an operator can set on a room server. Every limit is explicit: a client that goes
// past one is disconnected with the reason logged, and the room it was in carries on without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/CallRules.h"
#include "net/Codec.h"
#include "net/Protocol.h"

namespace net {

struct ServerLimits {
    size_t maxMessageBytes = 4096;
    size_t maxStringBytes = 256;   // method and resource names, property keys, string values
    size_t maxParameters = 16;     // values per call or stream entry; properties per room
    size_t maxStreamEntries = 64;  // views in one stream message
    size_t maxViewsPerObject = 16;
    // Everything but streams (calls, creations, destructions, room requests, pings) per client.
    // The burst covers a master client laying out a whole course in one frame.
    double callsPerSecond = 300;
    double callBurst = 1500;
    // Stream messages per client; a client sends at most one per send tick.
    double streamsPerSecond = 120;
    double streamBurst = 240;
    // Random joins and room creations per client, on top of the calls: a player makes one or
    // two per race.
    double matchmakingPerSecond = 10;
    double matchmakingBurst = 20;
    size_t maxBufferedCallsPerRoom = 4096;
    // Kept calls are held until their object goes, so they are bounded by bytes too: per room
    // (a whole course's layout is a few tens of KiB) and over the whole server.
    size_t maxBufferedBytesPerRoom = 1 << 20;
    size_t maxBufferedBytes = 64 << 20;
    size_t maxObjectsPerRoom = 2048;
    // Objects one player may have in its room at once; room objects do not count.
    size_t maxObjectsPerPlayer = 8;
    // Who may send which remote call (CallRules.h); empty, as here, lets anyone send anything.
    // aviora-server takes the game's.
    CallRules callRules;
    // A refused call is dropped; a member refused more than this many times within the window
    // is disconnected. A few are let go because an honest game may send one by mistake.
    size_t refusedCallStrikes = 10;
    double refusedCallWindowSeconds = 10;
    // A member that has made no object of its own this long after joining only holds a seat
    // (and keeps its room searching for ever); it is removed so that the seat goes to a player
    // or bot that races. 0: never.
    double spawnTimeoutSeconds = 10;
    size_t maxRooms = 2000;
    // On the whole server, every host together. ENet caps one host at 4095 peers.
    size_t maxPlayers = 4000;
    uint8_t maxRoomSize = 16;
    // A client heard from neither by message nor by ping for this long is dropped.
    double idleTimeoutSeconds = 30;
    // A client whose connection goes silent (its game crashed, its network went) is let go after
    // at most this long, so the others' race carries on without it.
    double peerTimeoutSeconds = 8;
    // A connection that has not said Hello by then is dropped: a silent one only holds a slot.
    double helloTimeoutSeconds = 5;
    // Connections from one address, loopback included; local game clients and bots share it.
    size_t maxConnectionsPerAddress = 128;
    // An address whose clients were disconnected this many times within the window for breaking
    // the protocol or a limit is refused new connections for the back-off: a client that is
    // kicked and reconnects in a loop costs everyone else latency.
    size_t offenderKicks = 20;
    double offenderWindowSeconds = 10;
    double offenderBackoffSeconds = 2;

    DecodeLimits ForDecoding() const {
        DecodeLimits d;
        d.maxMessageBytes = maxMessageBytes;
        d.maxStringBytes = maxStringBytes;
        d.maxValues = maxParameters;
        d.maxStreamEntries = maxStreamEntries;
        d.maxViewsPerObject = maxViewsPerObject;
        d.maxActors = maxRoomSize;
        return d;
    }
};

struct ServerSettings {
    // Loopback unless the operator opens the server up on purpose.
    std::string address = "127.0.0.1";
    uint16_t port = protocol::kDefaultPort;  // 0: any free port (see RoomServer::Port)
    // ENet hosts, each on a thread of its own, on consecutive ports from `port` (any free ports
    // for port 0); clients come in at the first and are moved to the host of their room.
    size_t threads = 1;
    std::string region = "local";
    // The application identities this server admits. Rooms are never shared across identities.
    std::vector<std::string> applicationIds = {"aviora"};
    // How long a room's round of stream updates waits for the rest of the room so that each
    // player gets it in one datagram (see StreamRelay.h); 0 sends them on the next pass of the
    // loop.
    double streamRelayTickSeconds = 0.004;
    // Under load the loop services the network at most this often (see RoomServer.cpp): a
    // longer interval costs less per message and adds up to itself to the relay latency.
    double serviceIntervalSeconds = 0.001;
    // How long a random join that found no room waits for one that a searcher with the same
    // request is making (see HeldSearches.h); 0 fails it at once.
    double matchHoldSeconds = 0.3;
    ServerLimits limits;
};

}  // namespace net
