// A bare ENet connection that speaks the protocol by hand, for playing the misbehaving client:
// forged, malformed and oversized messages the real client would never send.
#pragma once

#include <enet/enet.h>

#include <optional>
#include <string>
#include <vector>

#include "net/Codec.h"
#include "net/Protocol.h"

namespace nettest {

class RawClient {
  public:
    explicit RawClient(uint16_t port);
    ~RawClient();

    bool connected() const { return connected_; }
    bool closed() const { return closed_; }
    // The server's Goodbye, once it sent one.
    const std::optional<net::protocol::Goodbye>& goodbye() const { return goodbye_; }
    int32_t actor() const { return actor_; }
    // What ENet's disconnect carried (the server's close reason), once closed.
    uint32_t closeData() const { return closeData_; }
    // Every message the server sent, in order.
    const std::vector<net::protocol::ServerMessage>& received() const { return received_; }
    template <class M>
    int Count() const {
        int n = 0;
        for (const auto& m : received_) n += std::holds_alternative<M>(m);
        return n;
    }

    void SendBytes(net::protocol::Channel channel, const net::Bytes& bytes);
    void Send(const net::protocol::ClientMessage& message);
    // Services the connection once; remembers the actor number and the Goodbye.
    void Poll();

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool closed_ = false;
    std::optional<net::protocol::Goodbye> goodbye_;
    int32_t actor_ = 0;
    uint32_t closeData_ = 0;
    std::vector<net::protocol::ServerMessage> received_;
};

}  // namespace nettest
