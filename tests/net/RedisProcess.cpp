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
    // A port found free may be taken by the time redis-server binds it (tests run side by
    // side, each finding ports the same way): the first start then tries another. A restart
    // keeps its port, which the servers of the test know.
    for (int attempt = 0; attempt < (started_ ? 1 : 5); ++attempt) {
        if (attempt > 0) port_ = testing_support::FreeLoopbackPort(SOCK_STREAM);
        if (Launch()) return started_ = true;
    }
    return false;
}

bool RedisProcess::Launch() {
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
        // Ours, not another test's that holds the port.
        if (AnsweringPid() == pid_) return true;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it gave up: the port was taken
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
    return false;
}

void RedisProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

pid_t RedisProcess::AnsweringPid() const {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port_);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    pid_t pid = 0;
    if (connect(s, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0) {
        std::string request = password_.empty() ? "" : "AUTH " + password_ + "\r\n";
        request += "INFO server\r\n";
        timeval wait{1, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string answer;
        char chunk[4096];
        if (write(s, request.data(), request.size()) == ssize_t(request.size())) {
            // Until the line that names the process has come whole.
            for (ssize_t got; answer.size() < 65536 && (got = read(s, chunk, sizeof chunk)) > 0;) {
                answer.append(chunk, size_t(got));
                size_t at = answer.find("process_id:");
                if (at != std::string::npos && answer.find("\r\n", at) != std::string::npos) {
                    pid = pid_t(std::atoi(answer.c_str() + at + 11));
                    break;
                }
            }
        }
    }
    close(s);
    return pid;
}

}  // namespace nettest
