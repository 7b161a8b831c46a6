// A loopback link between one game and the room server whose way back to the game can be held:
// what the server sends waits, in order, until it is let through, as behind a network that
// stalls for a moment. The game connects to the link's port; the link passes everything on to
// the server's. Only this machine's loopback is used, and the link's thread ends with it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

namespace online_race_test {

class HeldLink {
  public:
    explicit HeldLink(uint16_t serverPort) {
        game_ = Bound();
        server_ = Bound();
        sockaddr_in to = Loopback(serverPort);
        ok_ = game_ >= 0 && server_ >= 0 &&
              connect(server_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        if (ok_) thread_ = std::thread([this] { Run(); });
    }
    ~HeldLink() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (game_ >= 0) close(game_);
        if (server_ >= 0) close(server_);
    }
    HeldLink(const HeldLink&) = delete;
    HeldLink& operator=(const HeldLink&) = delete;

    bool ok() const { return ok_; }
    // The port a game connects to instead of the server's.
    uint16_t Port() const {
        sockaddr_in at{};
        socklen_t length = sizeof at;
        getsockname(game_, reinterpret_cast<sockaddr*>(&at), &length);
        return ntohs(at.sin_port);
    }
    // From now on what the server sends the game waits here; Release lets it all through.
    void Hold() { held_ = true; }
    void Release() { held_ = false; }

  private:
    // A stalled network loses what overflows it; so does the link, past this many datagrams.
    static constexpr size_t kMostWaiting = 20000;

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return at;
    }
    static int Bound() {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at = Loopback(0);
        if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            close(s);
            return -1;
        }
        return s;
    }
    void Run() {
        std::deque<std::vector<char>> waiting;
        sockaddr_in game{};
        bool gameKnown = false;
        std::vector<char> buffer(65536);
        while (!stop_) {
            pollfd fds[2] = {{game_, POLLIN, 0}, {server_, POLLIN, 0}};
            poll(fds, 2, 5);
            if (fds[0].revents & POLLIN) {
                socklen_t length = sizeof game;
                ssize_t n = recvfrom(game_, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&game), &length);
                if (n > 0) {
                    gameKnown = true;
                    send(server_, buffer.data(), static_cast<size_t>(n), 0);
                }
            }
            if (fds[1].revents & POLLIN) {
                ssize_t n = recv(server_, buffer.data(), buffer.size(), 0);
                if (n > 0 && waiting.size() < kMostWaiting)
                    waiting.emplace_back(buffer.begin(), buffer.begin() + n);
            }
            if (held_ || !gameKnown) continue;
            for (const std::vector<char>& datagram : waiting)
                sendto(game_, datagram.data(), datagram.size(), 0,
                       reinterpret_cast<const sockaddr*>(&game), sizeof game);
            waiting.clear();
        }
    }

    int game_ = -1;    // faces the game
    int server_ = -1;  // faces the server
    bool ok_ = false;
    std::atomic<bool> held_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace online_race_test
