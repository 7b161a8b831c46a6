// A room server in a child process of the benchmark, so that its CPU time and memory are its own,
// and how to read them from /proc. The child serves on a thread of its own and answers over a
// pipe: 'c' asks for its counters, 'q' stops it (after which it sends its counters one last
// time).
#pragma once

#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "net/server/RedisLobby.h"
#include "net/server/RoomServer.h"

namespace bench {

struct ServerProcess {
    pid_t pid = -1;
    uint16_t port = 0;
    int commands = -1;  // to the child
    int answers = -1;   // from the child

    bool Counters(net::ServerCounters& counters, char command = 'c') const {
        return write(commands, &command, 1) == 1 &&
               read(answers, &counters, sizeof counters) == sizeof counters;
    }
};

// `cpu` >= 0 pins the server to that CPU. With `lobby` set, the server shares that Redis lobby.
inline ServerProcess ForkServer(const net::ServerSettings& settings, int cpu = -1,
                                const net::RedisLobbySettings* lobby = nullptr) {
    int down[2], up[2];
    ServerProcess child;
    if (pipe(down) != 0 || pipe(up) != 0) return child;
    child.pid = fork();
    if (child.pid != 0) {
        close(down[0]);
        close(up[1]);
        child.commands = down[1];
        child.answers = up[0];
        if (read(child.answers, &child.port, sizeof child.port) != sizeof child.port)
            child.port = 0;
        return child;
    }
    close(down[1]);
    close(up[0]);
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    prctl(PR_SET_NAME, "room-server");  // tells it apart in top and perf; its thread inherits it
    std::unique_ptr<net::Lobby> shared;
    if (lobby) {
        auto redis = std::make_unique<net::RedisLobby>(*lobby);
        if (!redis->Connect()) _exit(1);
        shared = std::move(redis);
    }
    net::RoomServer server(settings, std::move(shared));
    if (!server.Start()) _exit(1);
    uint16_t bound = server.Port();
    if (write(up[1], &bound, sizeof bound) != sizeof bound) _exit(1);
    char command = 0;
    while (read(down[0], &command, 1) == 1) {
        if (command == 'q') server.Stop();
        net::ServerCounters counters = server.Counters();
        if (write(up[1], &counters, sizeof counters) != sizeof counters || command == 'q') break;
    }
    server.Stop();
    _exit(0);
}

struct ProcessUsage {
    double cpuSeconds = 0;
    long rssKb = 0;
    long peakRssKb = 0;  // since the start, or since the last ResetPeakRss
};

inline ProcessUsage UsageOf(pid_t pid) {
    ProcessUsage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::vector<std::string> fields;
        std::string field;
        for (char c : text.substr(close + 2))
            if (c == ' ')
                fields.push_back(std::move(field)), field.clear();
            else
                field += c;
        // utime and stime are fields 14 and 15 of the file, 12 and 13 after the name.
        if (fields.size() > 13)
            usage.cpuSeconds =
                (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) usage.rssKb = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) usage.peakRssKb = std::stol(line.substr(6));
    }
    return usage;
}

// Starts the peak of UsageOf afresh (the kernel's "clear_refs" 5).
inline void ResetPeakRss(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

}  // namespace bench
