#include "net/server/SocketOwner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace net {

namespace {

// The inodes of the UDP sockets bound to `port`, from a table like /proc/net/udp: one line a
// socket, "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...", the
// local address as hexadecimal ADDRESS:PORT.
void SocketsAt(const char* table, uint16_t port, std::set<std::string>& inodes) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
              timeout >> inode))
            continue;
        size_t colon = local.rfind(':');
        if (colon == std::string::npos) continue;
        unsigned long bound = std::strtoul(local.c_str() + colon + 1, nullptr, 16);
        if (bound == port && inode != "0") inodes.insert("socket:[" + inode + "]");
    }
}

}  // namespace

pid_t OwnerOfUdpPort(uint16_t port, const std::vector<pid_t>& among) {
    if (among.empty()) return 0;
    std::set<std::string> inodes;
    SocketsAt("/proc/net/udp", port, inodes);
    SocketsAt("/proc/net/udp6", port, inodes);
    if (inodes.empty()) return 0;
    for (pid_t pid : among) {
        std::error_code error;
        std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", error);
        if (error) continue;  // it ended meanwhile
        for (const auto& fd : fds) {
            std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (!error && inodes.count(target)) return pid;
        }
    }
    return 0;
}

}  // namespace net
