// A loopback port nobody uses right now, for a test that starts a server on it (or wants one that
// nobody serves). The kernel picks it; the socket is closed again at once, so the port is free
// to bind, and stays so unless another program happens to take it in between.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testing_support {

// `type`: SOCK_DGRAM for our servers, SOCK_STREAM for Redis. 0 when no port could be had.
inline uint16_t FreeLoopbackPort(int type = SOCK_DGRAM) {
    int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof where;
    uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&where), &size) == 0)
        port = ntohs(where.sin_port);
    close(s);
    return port;
}

}  // namespace testing_support
