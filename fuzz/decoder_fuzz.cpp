// libFuzzer target for the decoder the server runs on every packet a client sends. Anything it
// accepts must re-encode to bytes that decode to the same message, so "accepted" never means
// "half understood".
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "net/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::DecodeLimits limits;  // the server's defaults
    net::protocol::ClientMessage message;
    std::string error;
    if (!net::Decode({data, size}, limits, message, error)) return 0;

    // Re-encoding may pick wider integer forms than the input did, so the size limit is lifted.
    net::Bytes again = net::Encode(message);
    limits.maxMessageBytes = std::numeric_limits<size_t>::max();
    net::protocol::ClientMessage second;
    if (!net::Decode(again, limits, second, error)) std::abort();
    if (net::Encode(second) != again) std::abort();
    return 0;
}
