// Messages to bytes and back (msgpack inside). A message is an array whose first element is the
// message's index in its variant (so new messages are only ever appended), then its fields.
//
// Decoding trusts nothing it reads: the byte count, every string, array and map length and the
// nesting depth are checked against DecodeLimits before anything is allocated for them, and every
// field must have exactly the expected kind and range. A message that fails any check is rejected
// whole with a reason; nothing half-read comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/Protocol.h"

namespace net {

using Bytes = std::vector<uint8_t>;

struct DecodeLimits {
    size_t maxMessageBytes = 4096;
    size_t maxStringBytes = 256;
    size_t maxValues = 16;         // values of one call or stream entry; properties of a room
    size_t maxStreamEntries = 64;  // views in one stream message
    size_t maxViewsPerObject = 16;
    size_t maxActors = 255;  // players listed when joining a room
};

// What a client accepts from a server: generous, since the server's own limits are configurable,
// but still bounded.
DecodeLimits ServerMessageLimits();

Bytes Encode(const protocol::ClientMessage& message);
Bytes Encode(const protocol::ServerMessage& message);
// The same into a buffer kept by the caller, so a steady stream of messages allocates nothing.
void EncodeInto(const protocol::ServerMessage& message, Bytes& bytes);

// False with `error` set when the bytes are not one valid message within the limits.
bool Decode(std::span<const uint8_t> bytes, const DecodeLimits& limits,
            protocol::ClientMessage& out, std::string& error);
bool Decode(std::span<const uint8_t> bytes, const DecodeLimits& limits,
            protocol::ServerMessage& out, std::string& error);

// The message's name for log lines ("CallRpc").
const char* MessageName(const protocol::ClientMessage& message);
const char* MessageName(const protocol::ServerMessage& message);

}  // namespace net
