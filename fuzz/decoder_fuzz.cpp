// libFuzzer target for the decoders: the server's, run on every packet a client sends (with the
// default limits and with limits an operator may set far tighter or looser), and the client's,
// run on every packet from a server. Anything a decoder accepts must stay within its limits and
// re-encode to bytes that decode to the same message, so "accepted" never means "half
// understood".
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "net/Codec.h"

namespace {

// Operators' choices around the defaults: a server with tiny limits and one with large ones.
net::DecodeLimits Tight() {
    net::DecodeLimits d;
    d.maxMessageBytes = 96;
    d.maxStringBytes = 4;
    d.maxValues = 2;
    d.maxStreamEntries = 1;
    d.maxViewsPerObject = 1;
    d.maxActors = 2;
    return d;
}

net::DecodeLimits Loose() {
    net::DecodeLimits d;
    d.maxMessageBytes = 1 << 16;
    d.maxStringBytes = 4096;
    d.maxValues = 255;
    d.maxStreamEntries = 1024;
    d.maxViewsPerObject = 255;
    d.maxActors = 255;
    return d;
}

void CheckValues(const std::vector<net::Value>& values, const net::DecodeLimits& limits) {
    if (values.size() > limits.maxValues) std::abort();
    for (const net::Value& v : values)
        if (auto* s = std::get_if<std::string>(&v); s && s->size() > limits.maxStringBytes)
            std::abort();
}

// The limits the decoder promised, checked on what it let through.
void CheckWithin(const net::protocol::ClientMessage& message, const net::DecodeLimits& limits) {
    using namespace net::protocol;
    if (auto* call = std::get_if<CallRpc>(&message)) {
        if (call->method.size() > limits.maxStringBytes) std::abort();
        CheckValues(call->args, limits);
    } else if (auto* stream = std::get_if<SendStream>(&message)) {
        if (stream->entries.size() > limits.maxStreamEntries) std::abort();
        for (const StreamEntry& e : stream->entries) CheckValues(e.values, limits);
    } else if (auto* make = std::get_if<Instantiate>(&message)) {
        if (make->viewIds.empty() || make->viewIds.size() > limits.maxViewsPerObject) std::abort();
        if (make->resource.size() > limits.maxStringBytes) std::abort();
    } else if (auto* hello = std::get_if<Hello>(&message)) {
        if (hello->applicationId.size() > limits.maxStringBytes) std::abort();
    }
}

void CheckWithin(const net::protocol::ServerMessage&, const net::DecodeLimits&) {}

template <class Message>
void RoundTrip(const uint8_t* data, size_t size, net::DecodeLimits limits) {
    Message message;
    std::string error;
    if (!net::Decode({data, size}, limits, message, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return;
    }
    if (size > limits.maxMessageBytes) std::abort();
    CheckWithin(message, limits);
    // Re-encoding may pick wider integer forms than the input did, so the size limit is lifted.
    net::Bytes again = net::Encode(message);
    limits.maxMessageBytes = std::numeric_limits<size_t>::max();
    Message second;
    if (!net::Decode(again, limits, second, error)) std::abort();
    if (net::Encode(second) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace net::protocol;
    for (const net::DecodeLimits& limits : {net::DecodeLimits{}, Tight(), Loose()})
        RoundTrip<ClientMessage>(data, size, limits);
    RoundTrip<ServerMessage>(data, size, net::ServerMessageLimits());
    RoundTrip<ServerMessage>(data, size, Tight());
    return 0;
}
