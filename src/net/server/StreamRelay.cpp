#include "net/server/StreamRelay.h"

#include <cassert>

namespace net {

StreamRelay::StreamRelay(double tickSeconds, uint8_t channel)
    : tickSeconds_(tickSeconds), channel_(channel) {
    assert(tickSeconds_ >= 0);
}

StreamRelay::~StreamRelay() {
    Drop();
}

void StreamRelay::Hold(ENetPacket* packet, const std::vector<uint32_t>& sessions, double now) {
    if (held_.empty()) dueAt_ = now + tickSeconds_;
    held_.push_back({packet, uint32_t(sessions_.size()), uint32_t(sessions.size())});
    sessions_.insert(sessions_.end(), sessions.begin(), sessions.end());
}

uint64_t StreamRelay::Release(const PeerOf& peerOf) {
    uint64_t queued = 0;
    for (const Held& h : held_) {
        for (uint32_t i = 0; i < h.sessionCount; ++i)
            if (ENetPeer* peer = peerOf(sessions_[h.firstSession + i]))
                if (enet_peer_send(peer, channel_, h.packet) == 0) ++queued;
        // Nobody took it (every recipient left): ENet will never free it.
        if (h.packet->referenceCount == 0) enet_packet_destroy(h.packet);
    }
    held_.clear();
    sessions_.clear();
    return queued;
}

void StreamRelay::Drop() {
    for (const Held& h : held_) enet_packet_destroy(h.packet);
    held_.clear();
    sessions_.clear();
}

}  // namespace net
