// Which of some processes of this machine holds a UDP socket at a local port: how the server
// tells the bots it started from the people who connect. A bot's datagrams come from the socket
// its own process holds, so the answer can't be claimed by anything a peer sends, and nobody on
// another machine can be one of our children. Read from /proc, in the server's own network
// namespace (where its children are too).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace net {

// The one of `among` that holds the UDP socket bound to `port` on this machine; 0 when none.
pid_t OwnerOfUdpPort(uint16_t port, const std::vector<pid_t>& among);

}  // namespace net
