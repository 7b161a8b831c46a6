/*
 * Drives a single ENet connection whose bytes the test chooses. The constructor only begins the
 * handshake; Poll completes it, and then keeps the decoded messages, actor number, Goodbye and
 * close reason for the getters. Tests must poll until connected() holds before sending, since ENet
 * refuses packets for an unconnected peer.
 */
#include "RawClient.h"

namespace nettest {

using namespace net::protocol;

RawClient::RawClient(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
}

RawClient::~RawClient() {
    // Sent at once, because nothing services the host after this.
    if (peer_ && connected_ && !closed_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
}

void RawClient::SendBytes(Channel channel, const net::Bytes& bytes) {
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once it is queued; on failure it is still ours to free.
    if (enet_peer_send(peer_, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
}

void RawClient::Send(const ClientMessage& message) {
    SendBytes(ChannelOf(message), net::Encode(message));
}

void RawClient::Poll() {
    ENetEvent event;
    while (!closed_ && enet_host_service(host_, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            closed_ = true;
            closeData_ = event.data;
        }
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            ServerMessage message;
            std::string error;
            // Messages that fail to decode are dropped and not counted in received_.
            if (net::Decode({event.packet->data, event.packet->dataLength},
                            net::ServerMessageLimits(), message, error)) {
                // Both are read before the move below empties the message.
                if (auto* joined = std::get_if<RoomJoined>(&message)) actor_ = joined->localActor;
                if (auto* bye = std::get_if<Goodbye>(&message)) goodbye_ = *bye;
                received_.push_back(std::move(message));
            }
            enet_packet_destroy(event.packet);
        }
    }
}

}  // namespace nettest
