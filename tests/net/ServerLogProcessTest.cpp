// The room server's log as an admin runs it: lines with their date and UTC offset, JSON lines a
// shipper can parse whatever a peer put in them, the level chosen, and a log file that log
// rotation can move away while the server goes on serving. The real server program, its
// standard error collected in a file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FreePort.h"
#include "RawClient.h"
#include "engine/app/Log.h"
#include "engine/prefs/TempDir.h"
#include "net/Protocol.h"

namespace {

using namespace std::chrono_literals;

// Local time to the millisecond and its offset: 2027-01-04T21:30:35.239+00:00.
const std::regex kTimestamp(
    R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.\d{3}([+-])(\d{2}):(\d{2}))");

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// When `stamp` says it was, as seconds since the epoch, or -1 when it is not a timestamp.
long long SecondsOf(const std::string& stamp) {
    std::smatch m;
    if (!std::regex_match(stamp, m, kTimestamp)) return -1;
    std::tm when{};
    when.tm_year = std::stoi(m[1]) - 1900;
    when.tm_mon = std::stoi(m[2]) - 1;
    when.tm_mday = std::stoi(m[3]);
    when.tm_hour = std::stoi(m[4]);
    when.tm_min = std::stoi(m[5]);
    when.tm_sec = std::stoi(m[6]);
    long long offset = (std::stoll(m[8]) * 60 + std::stoll(m[9])) * 60;
    return static_cast<long long>(timegm(&when)) - (m[7] == "-" ? -offset : offset);
}

// aviora-server with the flags given and the environment's extra variables, its standard error
// and output going to a file. Ended by its pid when the test is done with it.
class Server {
  public:
    Server(const testing_support::TempDir& dir, std::vector<std::string> flags,
           std::vector<std::string> environment = {},
           const std::string& program = AVIORA_SERVER_BINARY)
        : output_(dir.File("stderr")) {
        std::vector<std::string> args = {program, "--app-id", "aviora"};
        if (std::find(flags.begin(), flags.end(), "--port") == flags.end())
            args.insert(args.end(), {"--port", "0"});
        args.insert(args.end(), flags.begin(), flags.end());
        for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
        std::vector<char*> argv, envp;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Server() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGTERM);
            Exit();
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::string Output() const { return ReadFile(output_); }
    // The exit code once it ended (-1: ended by a signal).
    int Exit() {
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() const {
        int status = 0;
        return !ended_ && waitpid(pid_, &status, WNOHANG) == 0;
    }
    void Signal(int signal) const { kill(pid_, signal); }

  private:
    std::string output_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Waits until the file at `path` says `text`; false when the deadline passed first.
bool WaitFor(const std::string& path, const std::string& text, std::chrono::seconds limit = 30s) {
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        if (ReadFile(path).find(text) != std::string::npos) return true;
    return false;
}

uint16_t PortIn(const std::string& log) {
    std::smatch match;
    std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    return std::regex_search(log, match, listening) ? static_cast<uint16_t>(std::stoi(match[1]))
                                                    : 0;
}

// A person who connects and makes a room gets an actor number: the server is serving.
bool Serves(uint16_t port) {
    nettest::RawClient person(port);
    bool sent = false;
    for (auto until = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms)) {
        person.Poll();
        if (person.actor() != 0) return true;
        if (person.connected() && !sent) {
            person.Send(net::protocol::Hello{net::protocol::kVersion, "aviora", "1.7", "local"});
            person.Send(net::protocol::CreateRoom{2, {}, {}, true, true});
            sent = true;
        }
    }
    return false;
}

}  // namespace

// Peer text reaches log lines; whatever bytes it holds, a JSON line must stay valid JSON.
TEST(ServerLogLines, JsonTextIsValidForAnyBytes) {
    struct Case {
        std::string raw;
        std::string read;  // what a JSON reader makes of the escaped text
    };
    const std::string replacement = "\xef\xbf\xbd";
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"a \"quoted\" \\ back", "a \"quoted\" \\ back"},
        {std::string("nl\n tab\t nul\0 esc\x1b del\x7f", 24),
         std::string("nl\n tab\t nul\0 esc\x1b del\x7f", 24)},
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xff", replacement},
        {"\x80x", replacement + "x"},
        {"\xc0\xaf", replacement + replacement},                    // overlong '/'
        {"\xed\xa0\x80", replacement + replacement + replacement},  // a surrogate
        {"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"cut \xe2\x82", "cut " + replacement + replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        std::string quoted = "\"" + engine::JsonEscaped(c.raw) + "\"";
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(quoted)) << quoted;
        EXPECT_EQ(parsed.get<std::string>(), c.read);
        EXPECT_EQ(quoted.find('\n'), std::string::npos);
    }
}

#ifdef AVIORA_SERVER_BINARY

TEST(ServerLogProcess, JsonLinesCarryTimeLevelAndMessage) {
    testing_support::TempDir dir;
    Server server(dir, {"--log-format", "json", "--log-level", "debug"});
    ASSERT_TRUE(WaitFor(dir.File("stderr"), "listening on")) << server.Output();
    long long now = static_cast<long long>(std::time(nullptr));
    std::vector<std::string> lines = Lines(server.Output());
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        nlohmann::json object;
        ASSERT_NO_THROW(object = nlohmann::json::parse(line));
        ASSERT_TRUE(object.is_object());
        EXPECT_EQ(object.size(), 3u);
        ASSERT_TRUE(object["time"].is_string() && object["level"].is_string() &&
                    object["message"].is_string());
        EXPECT_LE(std::llabs(SecondsOf(object["time"].get<std::string>()) - now), 120);
        std::string level = object["level"];
        EXPECT_TRUE(level == "debug" || level == "info" || level == "warn" || level == "error");
    }
    EXPECT_NE(PortIn(server.Output()), 0);
}

// The offset is the server's own zone's, so the time read back is the same instant anywhere.
TEST(ServerLogProcess, TextLinesStartWithTheDateTimeAndOffset) {
    for (std::string zone : {"UTC0", "XST-05:30", "YST+03"}) {
        SCOPED_TRACE(zone);
        testing_support::TempDir dir;
        Server server(dir, {}, {"TZ=" + zone});
        ASSERT_TRUE(WaitFor(dir.File("stderr"), "listening on")) << server.Output();
        long long now = static_cast<long long>(std::time(nullptr));
        for (const std::string& line : Lines(server.Output())) {
            SCOPED_TRACE(line);
            std::string stamp = line.substr(0, line.find(' '));
            EXPECT_LE(std::llabs(SecondsOf(stamp) - now), 120);
        }
        std::string expected = zone == "UTC0"        ? "+00:00"
                               : zone == "XST-05:30" ? "+05:30"
                                                     : "-03:00";
        EXPECT_NE(server.Output().find(expected + " info "), std::string::npos) << server.Output();
    }
}

TEST(ServerLogProcess, WarnLeavesOutInfoLines) {
    // A copy of the server with no game beside it warns at start that bots are off.
    testing_support::TempDir dir;
    std::string alone = dir.File("aviora-server");
    std::filesystem::copy_file(AVIORA_SERVER_BINARY, alone);
    for (std::string level : {"info", "warn"}) {
        SCOPED_TRACE(level);
        testing_support::TempDir run;
        uint16_t port = testing_support::FreeLoopbackPort();
        ASSERT_NE(port, 0);
        Server server(
            run, {"--log-level", level, "--bot-fill-after", "1", "--port", std::to_string(port)},
            {}, alone);
        std::string output = run.File("stderr");
        ASSERT_TRUE(WaitFor(output, "Bot filling is off")) << server.Output();
        if (level == "info") {
            ASSERT_TRUE(WaitFor(output, "listening on")) << server.Output();
        }
        // Serving, said or not: only then is a missing line a line left out.
        EXPECT_TRUE(Serves(port));
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Exit(), 0);
        std::string log = server.Output();
        if (level == "warn") {
            for (const std::string& line : Lines(log))
                EXPECT_EQ(line.find(" info "), std::string::npos) << log;
            EXPECT_EQ(log.find("listening on"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(" info "), std::string::npos) << log;
        }
    }
}

TEST(ServerLogProcess, ABadLevelFormatOrFileIsAUsageError) {
    testing_support::TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"--log-level", "verbose"},
        {"--log-level", "warning"},
        {"--log-format", "xml"},
        {"--log-file", dir.File("no-such-folder/server.log")},
    };
    for (const std::vector<std::string>& flags : cases) {
        SCOPED_TRACE(flags[0] + " " + flags[1]);
        Server server(dir, flags);
        EXPECT_EQ(server.Exit(), 2);
        std::string output = server.Output();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find(flags[0]), std::string::npos) << output;
    }
}

// logrotate's way: move the file, send SIGHUP, expect a fresh file at the path.
TEST(ServerLogProcess, SighupAfterTheFileMovedStartsANewOneAndTheServerGoesOn) {
    testing_support::TempDir dir;
    std::string path = dir.File("server.log");
    Server server(dir, {"--log-file", path, "--log-format", "json"});
    ASSERT_TRUE(WaitFor(path, "listening on")) << server.Output();
    uint16_t port = PortIn(ReadFile(path));
    ASSERT_NE(port, 0);

    std::string moved = dir.File("server.log.1");
    std::filesystem::rename(path, moved);
    server.Signal(SIGHUP);
    ASSERT_TRUE(WaitFor(path, "reopened the log file")) << ReadFile(moved);
    EXPECT_TRUE(server.Running());
    EXPECT_TRUE(Serves(port));
    // Hangups in a row, as a careless script sends them, are no harm either.
    for (int i = 0; i < 3; ++i) server.Signal(SIGHUP);
    EXPECT_TRUE(Serves(port));
    EXPECT_TRUE(server.Running());

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Exit(), 0);
    std::string fresh = ReadFile(path);
    EXPECT_NE(fresh.find("stopped"), std::string::npos) << fresh;
    EXPECT_EQ(ReadFile(moved).find("reopened"), std::string::npos);
    for (const std::string& line : Lines(fresh)) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    // The file takes the place of standard error.
    EXPECT_EQ(server.Output(), "");
}

TEST(ServerLogProcess, SighupWithoutALogFileDoesNotEndTheServer) {
    testing_support::TempDir dir;
    Server server(dir, {});
    ASSERT_TRUE(WaitFor(dir.File("stderr"), "listening on")) << server.Output();
    server.Signal(SIGHUP);
    ASSERT_TRUE(WaitFor(dir.File("stderr"), "no log file to reopen")) << server.Output();
    EXPECT_TRUE(server.Running());
    EXPECT_TRUE(Serves(PortIn(server.Output())));
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Exit(), 0);
}

#endif
