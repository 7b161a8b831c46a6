/*
 * Gathers ENet packets into one round per room and queues a finished round on its recipients'
 * peers. Hold opens, fills and may send a round; ReleaseDue sends the waiting ones and, Drop
 * aside, is the only code that takes rounds off the deque. The map open_ refers to a round by a
 * running number whose deque index is that number minus frontNumber_, so a sent round stays in
 * place until it reaches the front.
 */
#include "net/server/StreamRelay.h"

#include <algorithm>
#include <cassert>

namespace net {

StreamRelay::StreamRelay(double tickSeconds, uint8_t streamChannel, uint8_t reliableChannel,
                         PeerOf peerOf)
    : tickSeconds_(tickSeconds),
      streamChannel_(streamChannel),
      reliableChannel_(reliableChannel),
      peerOf_(std::move(peerOf)) {
    assert(tickSeconds_ >= 0);
}

StreamRelay::~StreamRelay() {
    Drop();
}

uint64_t StreamRelay::Hold(uint64_t room, int32_t sender, uint64_t views, size_t playersInRoom,
                           ENetPacket* packet, const std::vector<uint32_t>& sessions, double now,
                           bool behind) {
    Round* round = nullptr;
    bool replaces = false;  // a held update of the same views, which was kept
    if (auto found = open_.find(room); found != open_.end()) {
        round = &rounds_[found->second - frontNumber_];
        replaces = ShedStale(*round, sender, views);
    } else {
        // Taken before the push, so it names the new last slot: with frontNumber_ 5 and three
        // rounds, number 8 lands at index 3.
        open_.emplace(room, frontNumber_ + rounds_.size());
        if (!spare_.empty()) {
            rounds_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        } else {
            rounds_.emplace_back();
        }
        round = &rounds_.back();
        round->room = room;
        round->dueAt = now + tickSeconds_;
        round->sent = false;
        round->complete = false;
        ++waiting_;
    }
    // A replacement skips Keeps, so the recorded time stays that of the update first let through.
    if (!replaces && !Keeps(room, sender, views, now)) {
        enet_packet_destroy(packet);
        ++shed_;
    } else {
        Add(*round, {packet, streamChannel_, sender, views, 0, 0}, sessions);
    }
    // A sender counts even when its update was shed; otherwise the round could not complete and
    // would wait for its due time.
    if (std::find(round->senders.begin(), round->senders.end(), sender) == round->senders.end())
        round->senders.push_back(sender);
    if (round->senders.size() < playersInRoom) return 0;
    // The round stays in open_, so later updates can still replace those it holds; it is counted
    // once however often this is reached.
    if (behind) {
        if (!round->complete) ++completeWaiting_;
        round->complete = true;
        return 0;
    }
    open_.erase(room);
    return Send(*round);
}

bool StreamRelay::Keeps(uint64_t room, int32_t sender, uint64_t views, double now) {
    if (apart_ <= 0) return true;
    std::vector<Kept>& kept = lastKept_[room];
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
        return k.sender == sender && k.views == views;
    });
    if (found == kept.end()) {
        kept.push_back({sender, views, now});
        return true;
    }
    // A shed update leaves the time alone. With 0.05 s apart and one kept at 1.00, 1.03 is shed
    // and 1.06 passes; moving the time on each shed would starve a steady sender.
    if (now - found->at < apart_) return false;
    found->at = now;
    return true;
}

bool StreamRelay::ShedStale(Round& round, int32_t sender, uint64_t views) {
    for (Held& h : round.held)
        if (h.packet && h.channel == streamChannel_ && h.sender == sender && h.views == views) {
            enet_packet_destroy(h.packet);  // not on any peer yet
            // The entry stays as an empty slot, which Send and Drop skip.
            h.packet = nullptr;
            ++shed_;
            return true;  // there is never more than one
        }
    return false;
}

bool StreamRelay::HoldIfOpen(uint64_t room, ENetPacket* packet,
                             const std::vector<uint32_t>& sessions) {
    auto found = open_.find(room);
    if (found == open_.end()) return false;
    Add(rounds_[found->second - frontNumber_], {packet, reliableChannel_, 0, 0, 0, 0}, sessions);
    return true;
}

void StreamRelay::Add(Round& round, const Held& held, const std::vector<uint32_t>& sessions) {
    round.held.push_back(held);
    // An offset, since the vector may reallocate as it grows: after three sessions, a message for
    // two gets offset 3 and count 2.
    round.held.back().firstSession = uint32_t(round.sessions.size());
    round.held.back().sessionCount = uint32_t(sessions.size());
    round.sessions.insert(round.sessions.end(), sessions.begin(), sessions.end());
}

void StreamRelay::CloseRoom(uint64_t room) {
    open_.erase(room);
    lastKept_.erase(room);
}

void StreamRelay::KeepStreamsApart(double seconds) {
    apart_ = std::max(seconds, 0.0);
}

double StreamRelay::DueAt() const {
    for (const Round& round : rounds_)
        if (!round.sent) return round.dueAt;
    return 0;
}

uint64_t StreamRelay::ReleaseDue(double now) {
    uint64_t queued = 0;
    // Complete rounds held while the server was behind go now, wherever they stand in the line.
    for (size_t i = 0; completeWaiting_ > 0 && i < rounds_.size(); ++i) {
        Round& round = rounds_[i];
        if (round.sent || !round.complete) continue;
        // The room may have been closed or have a newer round open, so the entry goes only if it
        // names this one.
        if (auto open = open_.find(round.room);
            open != open_.end() && open->second == frontNumber_ + i)
            open_.erase(open);
        queued += Send(round);
    }
    while (!rounds_.empty() && (rounds_.front().sent || rounds_.front().dueAt <= now)) {
        Round& round = rounds_.front();
        if (!round.sent) {
            if (auto open = open_.find(round.room);
                open != open_.end() && open->second == frontNumber_)
                open_.erase(open);
            queued += Send(round);
        }
        Recycle(round);
        rounds_.pop_front();
        // Must go with each pop, or the numbers in open_ would point at the wrong rounds.
        ++frontNumber_;
    }
    return queued;
}

uint64_t StreamRelay::Send(Round& round) {
    uint64_t queued = 0;
    for (const Held& h : round.held) {
        if (!h.packet) continue;  // shed
        for (uint32_t i = 0; i < h.sessionCount; ++i)
            if (ENetPeer* peer = peerOf_(round.sessions[h.firstSession + i]))
                if (enet_peer_send(peer, h.channel, h.packet) == 0) ++queued;
        // Nobody took it (every recipient left): ENet will never free it.
        if (h.packet->referenceCount == 0) enet_packet_destroy(h.packet);
    }
    round.held.clear();
    round.sessions.clear();
    round.senders.clear();
    round.sent = true;
    --waiting_;
    if (round.complete) --completeWaiting_;
    round.complete = false;
    return queued;
}

void StreamRelay::Recycle(Round& round) {
    round.held.clear();
    round.sessions.clear();
    round.senders.clear();
    spare_.push_back(std::move(round));
}

void StreamRelay::Drop() {
    // Sent rounds hold nothing any more, so only packets never handed to ENet are freed here.
    for (Round& round : rounds_)
        for (const Held& h : round.held)
            if (h.packet) enet_packet_destroy(h.packet);
    rounds_.clear();
    open_.clear();
    lastKept_.clear();
    waiting_ = 0;
    completeWaiting_ = 0;
    frontNumber_ = 0;
}

}  // namespace net
