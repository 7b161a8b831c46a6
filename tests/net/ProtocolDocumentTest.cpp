// docs/protocol.md is enough to write a client: this one is written from its tables alone, with
// msgpack-c and ENet directly (no Codec, no RoomClient), and races against aviora-server.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <msgpack.hpp>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/EnetRuntime.h"

namespace {

#ifdef AVIORA_SERVER_BINARY

using Clock = std::chrono::steady_clock;

// One message as the document lays it out: an array of the type and then the fields.
class Message {
  public:
    explicit Message(uint8_t type, uint32_t fields) : packer_(buffer_) {
        packer_.pack_array(1 + fields);
        packer_.pack_uint8(type);
    }
    msgpack::packer<msgpack::sbuffer>& operator*() { return packer_; }
    msgpack::packer<msgpack::sbuffer>* operator->() { return &packer_; }
    void Str(const std::string& s) {
        packer_.pack_str(uint32_t(s.size())).pack_str_body(s.data(), uint32_t(s.size()));
    }
    // Always the float 32 form: msgpack-c's own pack_float may write a whole number as an
    // integer, which the document does not allow where a float is expected.
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        const char out[5] = {char(0xca), char(bits >> 24), char(bits >> 16), char(bits >> 8),
                             char(bits)};
        buffer_.write(out, sizeof out);
    }
    void Vec3(float x, float y, float z) {
        packer_.pack_array(3);
        F32(x), F32(y), F32(z);
    }
    void Quat(float x, float y, float z, float w) {
        packer_.pack_array(4);
        F32(x), F32(y), F32(z), F32(w);
    }
    const msgpack::sbuffer& bytes() const { return buffer_; }

  private:
    msgpack::sbuffer buffer_;
    msgpack::packer<msgpack::sbuffer> packer_;
};

// A client of bare ENet: two channels, connect data 0; keeps every message it gets, unpacked.
class HandClient {
  public:
    explicit HandClient(uint16_t port) {
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, 2, 0);
    }
    ~HandClient() {
        if (connected && !closed) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }

    void Send(int channel, const Message& m) {
        ENetPacket* packet = enet_packet_create(m.bytes().data(), m.bytes().size(),
                                                channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer_, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
        enet_host_flush(host_);
    }
    void Poll() {
        ENetEvent event;
        while (!closed && enet_host_service(host_, &event, 1) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                closed = true;
                closeData = event.data;
            }
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                received.push_back(msgpack::unpack(
                    reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength));
                channels.push_back(event.channelID);
                enet_packet_destroy(event.packet);
            }
        }
    }
    // The first message of the type received, or null.
    const msgpack::object* Find(uint8_t type) const {
        for (const auto& handle : received) {
            const msgpack::object& o = handle.get();
            if (o.type == msgpack::type::ARRAY && o.via.array.size > 0 &&
                o.via.array.ptr[0].as<int>() == type)
                return &o;
        }
        return nullptr;
    }

    bool connected = false;
    bool closed = false;
    uint32_t closeData = 0;
    std::vector<msgpack::object_handle> received;
    std::vector<uint8_t> channels;

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

const msgpack::object& Field(const msgpack::object* m, size_t i) {
    return m->via.array.ptr[i];
}

class ProtocolDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(net::EnsureEnet());
        server = nettest::SpawnServer({"--threads", "1", "--bot-fill-after", "0"});
        ASSERT_GT(server.port, 0) << "the server never said where it listens";
    }
    void TearDown() override {
        clients.clear();
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            waitpid(server.pid, nullptr, 0);
        }
        if (server.log) fclose(server.log);
    }
    HandClient& Add() {
        clients.push_back(std::make_unique<HandClient>(uint16_t(server.port)));
        return *clients.back();
    }
    bool Until(const std::function<bool()>& done) {
        auto deadline = Clock::now() + nettest::kDeadline;
        while (Clock::now() < deadline) {
            for (auto& c : clients) c->Poll();
            if (done()) return true;
        }
        return false;
    }
    void Hello(HandClient& c, const std::string& gameVersion) {
        Message m(0, 4);
        m->pack_uint32(6);
        m.Str("aviora");
        m.Str(gameVersion);
        m.Str("");
        c.Send(0, m);
    }
    void LabelMap(Message& m, const std::string& label) {
        m->pack_map(1);
        m.Str(label);
        m.Str(label);
    }

    nettest::ServerProcess server;
    std::vector<std::unique_ptr<HandClient>> clients;
};

TEST_F(ProtocolDocumentTest, AClientWrittenFromTheDocumentJoinsCreatesCallsAndStreams) {
    const std::string label = "AvioraTypeGame0SizeRoom2";
    const std::string version = "1.7";
    const std::string bird = "Gameplay1/Bird1";
    HandClient& a = Add();
    HandClient& b = Add();
    ASSERT_TRUE(Until([&] { return a.connected && b.connected; }));

    Hello(a, version);
    ASSERT_TRUE(Until([&] { return a.Find(0) != nullptr; }));  // Welcome

    // JoinRandomRoom finds nothing yet; CreateRoom then makes the room.
    {
        Message m(2, 2);
        LabelMap(m, label);
        m->pack_uint8(2);
        a.Send(0, m);
    }
    ASSERT_TRUE(Until([&] { return a.Find(2) != nullptr; }));  // JoinRandomFailed
    EXPECT_EQ(Field(a.Find(2), 1).as<int>(), 1);               // NoMatchFound
    {
        Message m(3, 5);
        m->pack_uint8(2);
        LabelMap(m, label);
        m->pack_array(1);
        m.Str(label);
        m->pack_true();
        m->pack_true();
        a.Send(0, m);
    }
    ASSERT_TRUE(Until([&] { return a.Find(4) != nullptr; }));  // RoomJoined
    const msgpack::object* joinedA = a.Find(4);
    ASSERT_EQ(joinedA->via.array.size, 10u);
    EXPECT_EQ(Field(joinedA, 2).as<int>(), 1);  // localActor
    EXPECT_EQ(Field(joinedA, 3).as<int>(), 1);  // masterActor
    EXPECT_EQ(Field(joinedA, 4).as<int>(), 2);  // maxPlayers
    EXPECT_LT(Field(joinedA, 9).as<uint32_t>(), 1'000'000u);

    // Instantiate the bird with the actor's first view id.
    const int32_t view = 1 * 100000 + 1;
    {
        Message m(5, 5);
        m.Str(bird);
        m.Vec3(1.f, 2.f, 3.f);
        m.Quat(0.f, 0.f, 0.f, 1.f);
        m->pack_false();
        m->pack_array(1);
        m->pack_int32(view);
        a.Send(0, m);
    }

    // The second client finds the room by the label and the version.
    Hello(b, version);
    ASSERT_TRUE(Until([&] { return b.Find(0) != nullptr; }));
    {
        Message m(2, 2);
        LabelMap(m, label);
        m->pack_uint8(2);
        b.Send(0, m);
    }
    ASSERT_TRUE(Until([&] { return b.Find(4) != nullptr && b.Find(9) != nullptr; }));
    const msgpack::object* joinedB = b.Find(4);
    EXPECT_EQ(Field(joinedB, 1).as<std::string>(), Field(joinedA, 1).as<std::string>());
    EXPECT_EQ(Field(joinedB, 2).as<int>(), 2);
    EXPECT_EQ(Field(joinedB, 8).as<std::vector<int>>(), (std::vector<int>{1, 2}));
    const msgpack::object* created = b.Find(9);  // ObjectCreated, replayed to the joiner
    EXPECT_EQ(Field(created, 1).as<int>(), 1);   // creator
    EXPECT_EQ(Field(created, 2).as<int>(), 1);   // owner
    EXPECT_EQ(Field(created, 3).as<std::string>(), bird);
    EXPECT_EQ(Field(created, 4).as<std::vector<float>>(), (std::vector<float>{1.f, 2.f, 3.f}));
    EXPECT_EQ(Field(created, 5).as<std::vector<float>>(), (std::vector<float>{0.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(Field(created, 6).as<std::vector<int>>(), (std::vector<int>{view}));
    ASSERT_TRUE(Until([&] { return a.Find(5) != nullptr; }));  // PlayerEntered
    EXPECT_EQ(Field(a.Find(5), 1).as<int>(), 2);

    // The owner's call on its bird, as the game sends it.
    {
        Message m(7, 4);
        m->pack_int32(view);
        m.Str("SetIDStartPositionAndSkin");
        m->pack_array(5);
        m->pack_int32(view);
        m->pack_int32(0);
        m->pack_int32(3);
        m->pack_int32(2);
        m.Str("Ann");
        m->pack_true();
        a.Send(0, m);
    }
    ASSERT_TRUE(Until([&] { return b.Find(11) != nullptr; }));  // RpcReceived
    const msgpack::object* call = b.Find(11);
    EXPECT_EQ(Field(call, 1).as<int>(), 1);  // sender, stamped by the server
    EXPECT_EQ(Field(call, 2).as<int>(), view);
    EXPECT_EQ(Field(call, 3).as<std::string>(), "SetIDStartPositionAndSkin");
    const msgpack::object& args = Field(call, 4);
    ASSERT_EQ(args.via.array.size, 5u);
    EXPECT_EQ(args.via.array.ptr[2].as<int>(), 3);
    EXPECT_EQ(args.via.array.ptr[4].as<std::string>(), "Ann");

    // The bird's stream entry: position, then rotation, on the unreliable channel. Sent again
    // until one arrives, since the channel may lose it.
    auto sendStream = [&] {
        Message m(8, 1);
        m->pack_array(1);
        m->pack_array(2);
        m->pack_int32(view);
        m->pack_array(2);
        m.Vec3(4.f, 5.f, 6.f);
        m.Quat(0.f, 0.70710677f, 0.f, 0.70710677f);
        a.Send(1, m);
    };
    auto next = Clock::now();
    ASSERT_TRUE(Until([&] {
        if (Clock::now() >= next) {
            sendStream();
            next = Clock::now() + std::chrono::milliseconds(100);
        }
        return b.Find(12) != nullptr;
    }));
    const msgpack::object* stream = b.Find(12);  // StreamReceived
    EXPECT_EQ(Field(stream, 1).as<int>(), 1);
    const msgpack::object& entry = Field(stream, 2).via.array.ptr[0];
    EXPECT_EQ(entry.via.array.ptr[0].as<int>(), view);
    const msgpack::object& values = entry.via.array.ptr[1];
    ASSERT_EQ(values.via.array.size, 2u);
    EXPECT_EQ(values.via.array.ptr[0].as<std::vector<float>>(),
              (std::vector<float>{4.f, 5.f, 6.f}));
    EXPECT_EQ(values.via.array.ptr[1].as<std::vector<float>>().size(), 4u);

    EXPECT_FALSE(a.closed || b.closed) << "a message of the document was refused";
}

TEST_F(ProtocolDocumentTest, APingBeforeHelloEndsTheConnectionAsAProtocolViolation) {
    HandClient& c = Add();
    ASSERT_TRUE(Until([&] { return c.connected; }));
    Message ping(9, 1);
    ping->pack_uint32(7);
    c.Send(1, ping);
    ASSERT_TRUE(Until([&] { return c.closed; }));
    EXPECT_EQ(c.closeData, 1u);
    const msgpack::object* goodbye = c.Find(14);
    ASSERT_NE(goodbye, nullptr);
    EXPECT_EQ(Field(goodbye, 1).as<int>(), 1);
}

#endif

}  // namespace
