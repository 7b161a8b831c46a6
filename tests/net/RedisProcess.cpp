#include "RedisProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "FreePort.h"

namespace nettest {

const char* RedisProcess::Binary() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (access(path, X_OK) == 0) return path;
    return nullptr;
}

RedisProcess::RedisProcess() {
    char pattern[] = "/tmp/aviora-redis-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
    port_ = testing_support::FreeLoopbackPort(SOCK_STREAM);
}

RedisProcess::~RedisProcess() {
    Kill();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool RedisProcess::Start() {
    if (pid_ > 0 || !Binary() || dir_.empty() || port_ == 0) return false;
    std::string port = std::to_string(port_);
    // Made before the fork: the servers of a test run threads, and the child may not allocate.
    std::vector<const char*> args = {
        Binary(), "--port", port.c_str(),   "--bind", "127.0.0.1",   "--dir", dir_.c_str(),
        "--save", "",       "--appendonly", "no",     "--daemonize", "no"};
    if (!password_.empty()) {
        args.push_back("--requirepass");
        args.push_back(password_.c_str());
    }
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(Binary(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    if (pid_ < 0) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (Answers()) return true;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it gave up (the port was taken?)
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void RedisProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool RedisProcess::Answers() const {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port_);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0) {
        const char ping[] = "PING\r\n";
        char answer[8] = {};
        timeval wait{1, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ok = write(s, ping, sizeof ping - 1) == ssize_t(sizeof ping - 1) &&
             read(s, answer, sizeof answer - 1) >= 5 &&
             (std::string(answer, 5) == "+PONG" || std::string(answer, 7) == "-NOAUTH");
    }
    close(s);
    return ok;
}

}  // namespace nettest
