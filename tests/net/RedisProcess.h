// A redis-server of the test's own: a free loopback port, a temporary folder, nothing kept on
// disk, stopped (by its pid) when the test ends. Tests that need one skip when redis-server is
// not installed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace nettest {

class RedisProcess {
  public:
    // Null when redis-server is not on this machine.
    static const char* Binary();

    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Clients must then AUTH with it; before Start.
    void RequirePassword(std::string password) { password_ = std::move(password); }
    // Starts it (again, on the same port, empty, after Kill); true once it answers as itself.
    bool Start();
    // SIGKILL, and waits for it to go: what it held is lost.
    void Kill();
    uint16_t port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

  private:
    bool Launch();
    // The process id the redis-server on the port gives for itself; 0 when none answers.
    pid_t AnsweringPid() const;

    pid_t pid_ = -1;
    bool started_ = false;  // once: its port is then kept
    uint16_t port_ = 0;
    std::string dir_;
    std::string password_;
};

}  // namespace nettest
