// ENet's process-wide set-up, shared by clients and servers in one process. Internal to src/net.
#pragma once

namespace net {

// Initialises ENet once per process; false (logged) when it can't be.
bool EnsureEnet();

}  // namespace net
