// The wire codec: every message survives a round trip, and bytes that are not a valid message
// within the limits are rejected with a reason instead of being half read.
//
// With AVIORA_WRITE_FUZZ_CORPUS=DIR set, the samples are also written to DIR as fuzzer seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <msgpack.hpp>

#include "net/Codec.h"

using namespace net;
using namespace net::protocol;

namespace {

// Encodes and decodes messages in memory, with no server or connection involved. The two sample
// lists feed the round-trip tests, which compare each decoded message with its original, so a
// message type is covered only if it has a sample here. The rejection test hands Decode() raw
// bytes, some packed by hand and some encoded from messages that break a limit, and wants both a
// false result and an error text. A last test does the same for clock values of a full second.
std::vector<ClientMessage> ClientSamples() {
    Properties label{{"AvioraTypeGame0SizeRoom2", std::string("AvioraTypeGame0SizeRoom2")}};
    // Several values sit at awkward ends of their range: the Ping number is above the largest
    // signed 32-bit integer, the ClaimSeat number has its top bit set, and one view in SendStream
    // carries no values. CallRpc mixes integers, a float, a string, a vector and a quaternion to
    // cover the kinds of argument.
    return {
        Hello{kVersion, "aviora", "1.7", "local"},
        JoinLobby{},
        JoinRandomRoom{label, 2},
        CreateRoom{6, label, {"AvioraTypeGame0SizeRoom2"}, true, true},
        SetRoomFlags{false, true},
        Instantiate{"Gameplay1/ObstaclePair",
                    {1.f, -2.f, 3.5f},
                    {0.f, 0.f, 0.7071f, 0.7071f},
                    true,
                    {1000, 1001}},
        DestroyObject{100001},
        CallRpc{100001,
                "SetIDStartPositionAndSkin",
                {int32_t{100001}, int32_t{-3}, 2.5f, std::string("Robin"),
                 engine::Vector3{1.f, 2.f, 3.f}, engine::Quaternion{1.f, 0.f, 0.f, 0.f}},
                true},
        SendStream{
            {{100001, {engine::Vector3{4.f, 5.f, 6.f}, engine::Quaternion{1.f, 0.f, 0.f, 0.f}}},
             {7, {}}}},
        Ping{0xfffffff0u},
        ClaimSeat{0xfedcba9876543210ull},
    };
}

std::vector<ServerMessage> ServerSamples() {
    // MoveToHost appears twice, with an empty and a filled last field, as both forms have to
    // survive.
    return {
        Welcome{"local"},
        LobbyJoined{},
        JoinRandomFailed{int16_t(ReturnCode::NoMatchFound), "no open room matches"},
        CreateRoomFailed{int16_t(ReturnCode::RoomLimitReached), "the server holds its maximum"},
        RoomJoined{"local-7", 3, 1, 6, true, true, {{"k", int32_t{1}}}, {1, 2, 3}, 618034},
        PlayerEntered{4},
        PlayerLeft{2},
        MasterChanged{3},
        RoomFlagsChanged{false, true},
        ObjectCreated{1, 0, "Gameplay4/Food", {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {1000}},
        ObjectDestroyed{1000},
        RpcReceived{2, 200001, "SyncHP", {int32_t{200001}, 0.5f}},
        StreamReceived{2, {{200001, {engine::Vector3{1.f, 1.f, 1.f}}}}},
        Pong{42, 999999, 12},
        Goodbye{uint8_t(CloseReason::LimitExceeded), "too many calls per second"},
        MoveToHost{5078, 0x0123456789abcdefull, ""},
        MoveToHost{5078, 0xfedcba9876543210ull, "10.0.0.2"},
    };
}

// Writes msgpack directly, for bytes that encoding a message would not produce, such as a wrong
// field count. The result is copied out before the local buffer is destroyed.
Bytes Pack(auto build) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> p(buffer);
    build(p);
    return Bytes(buffer.data(), buffer.data() + buffer.size());
}

}  // namespace

TEST(Codec, EveryClientMessageRoundTrips) {
    // Null when the variable is unset, in which case the test writes no files.
    const char* corpusDir = std::getenv("AVIORA_WRITE_FUZZ_CORPUS");
    for (const ClientMessage& sample : ClientSamples()) {
        SCOPED_TRACE(MessageName(sample));
        Bytes bytes = Encode(sample);
        ClientMessage decoded;
        std::string error;
        ASSERT_TRUE(Decode(bytes, DecodeLimits{}, decoded, error)) << error;
        EXPECT_EQ(decoded, sample);
        if (corpusDir) {
            std::filesystem::create_directories(corpusDir);
            // The temporary stream is flushed and closed at the end of this statement, so the seed
            // is complete before the next sample.
            std::ofstream(
                std::filesystem::path(corpusDir) / (std::string(MessageName(sample)) + ".bin"),
                std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
}

TEST(Codec, EveryServerMessageRoundTrips) {
    const char* corpusDir = std::getenv("AVIORA_WRITE_FUZZ_CORPUS");
    for (const ServerMessage& sample : ServerSamples()) {
        SCOPED_TRACE(MessageName(sample));
        Bytes bytes = Encode(sample);
        ServerMessage decoded;
        std::string error;
        // Server messages are decoded under limits of their own, not the defaults used for what
        // clients send.
        ASSERT_TRUE(Decode(bytes, ServerMessageLimits(), decoded, error)) << error;
        EXPECT_EQ(decoded, sample);
        if (corpusDir) {
            std::filesystem::create_directories(corpusDir);
            // The prefix keeps these seeds apart from the client ones, which may go to the same
            // directory.
            std::ofstream(std::filesystem::path(corpusDir) /
                              ("Server" + std::string(MessageName(sample)) + ".bin"),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
}

TEST(Codec, RejectsWhatIsNotOneValidMessage) {
    // Tight limits keep the bad input short: "TooLongName" has 11 bytes where 8 are allowed, and
    // four arguments exceed the three permitted values.
    DecodeLimits limits;
    limits.maxMessageBytes = 256;
    limits.maxStringBytes = 8;
    limits.maxValues = 3;
    using P = msgpack::packer<msgpack::sbuffer>;
    // A message is an array of its type index followed by its fields, so a CallRpc has five
    // elements: 7, view, name, arguments, buffered. If the order of the message types changes,
    // this number has to follow. Otherwise the hand-packed cases would be refused for another
    // reason, and the test, which looks only for some error, would still pass.
    const uint8_t callRpc = 7;  // CallRpc's index in ClientMessage
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The sound message from which the next two cases differ by one byte, added or removed.
    Bytes valid = Encode(CallRpc{5, "Go", {int32_t{1}}, false});
    Bytes trailing = valid;
    trailing.push_back(0xc0);
    Bytes truncated(valid.begin(), valid.end() - 1);
    std::vector<Case> cases = {
        {"empty", {}},
        {"over the byte limit", Bytes(300, 0x90)},
        {"truncated", truncated},
        {"trailing bytes", trailing},
        {"not an array", Pack([](P& p) { p.pack(7); })},
        {"unknown type", Pack([](P& p) { p.pack_array(1), p.pack(200); })},
        {"wrong field count", Pack([&](P& p) { p.pack_array(2), p.pack(callRpc), p.pack(5); })},
        {"string field given an int", Pack([&](P& p) {
             p.pack_array(5), p.pack(callRpc), p.pack(5), p.pack(9), p.pack_array(0), p.pack(false);
         })},
        {"string over the limit", Encode(CallRpc{5, "TooLongName", {}, false})},
        {"too many values",
         Encode(CallRpc{5, "Go", {int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}}, false})},
        {"int beyond 32 bits", Pack([&](P& p) {
             // 1 << 40 is a proper msgpack integer but doesn't fit the int32_t that an argument
             // holds.
             p.pack_array(5), p.pack(callRpc), p.pack(5), p.pack(std::string("Go"));
             p.pack_array(1), p.pack(int64_t{1} << 40), p.pack(false);
         })},
        {"value of no known kind", Pack([&](P& p) {
             // Nil is valid msgpack, yet no argument kind stands for it.
             p.pack_array(5), p.pack(callRpc), p.pack(5), p.pack(std::string("Go"));
             p.pack_array(1), p.pack_nil(), p.pack(false);
         })},
        // A forged header that claims four billion elements must fail before any allocation.
        {"forged array length",
         Bytes{0x95, 0x07, 0x05, 0xa2, 'G', 'o', 0xdd, 0xff, 0xff, 0xff, 0xff}},
        {"forged string length", Bytes{0x95, 0x07, 0x05, 0xdb, 0xff, 0xff, 0xff, 0xff}},
        {"binary blob", Pack([&](P& p) {
             // Index 9 is Ping, and two elements are the right count for it, so the binary payload
             // is what has to be refused.
             p.pack_array(2), p.pack(uint8_t(9)), p.pack_bin(2), p.pack_bin_body("ab", 2);
         })},
        {"object without views", Encode(Instantiate{"Bird", {}, {}, false, {}})},
        {"duplicate property", Pack([](P& p) {
             // Index 2 is JoinRandomRoom. Its property map announces two pairs and uses the key
             // "k" for both.
             p.pack_array(3), p.pack(uint8_t(2)), p.pack_map(2);
             p.pack(std::string("k")), p.pack(1), p.pack(std::string("k")), p.pack(2);
             p.pack(uint8_t(2));
         })},
    };
    for (const Case& c : cases) {
        ClientMessage out;
        std::string error;
        // EXPECT rather than ASSERT, so one accepted case doesn't hide the cases after it.
        EXPECT_FALSE(Decode(c.bytes, limits, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(Codec, ClocksAreFoldedWithinOneSecond) {
    // kMicrosPerSecond is the first value out of range, as a clock runs from 0 to one below it;
    // the Pong sample's 999999 still passes. Encode() writes the value as given, so the refusal
    // has to come from Decode().
    RoomJoined joined{"local-1", 1, 1, 6, true, true, {}, {1}, kMicrosPerSecond};
    for (const ServerMessage& m :
         {ServerMessage{Pong{1, kMicrosPerSecond}}, ServerMessage{joined}}) {
        ServerMessage out;
        std::string error;
        EXPECT_FALSE(Decode(Encode(m), ServerMessageLimits(), out, error)) << MessageName(m);
        EXPECT_FALSE(error.empty());
    }
}
