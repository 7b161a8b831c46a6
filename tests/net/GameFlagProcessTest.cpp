// Which game aviora-server runs as its bots: the one --game names, else the aviora beside it, else
// none, said once at start. The real server program, started here with its output read whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "engine/prefs/TempDir.h"
#include "net/Protocol.h"

#ifdef AVIORA_SERVER_BINARY
namespace {

using namespace std::chrono_literals;
using namespace net::protocol;

const std::string kLabel = "AvioraTypeGame0SizeRoom6";

// A server program with the arguments given, its output (both streams) collected on a thread so
// it never blocks on a full pipe. Ended by its pid when the test is done with it.
class Program {
  public:
    explicit Program(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        reader_ = std::thread([this, fd = out[0]] {
            char buffer[4096];
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                output_.append(buffer, static_cast<size_t>(n));
            }
            close(fd);
        });
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGTERM);
            Exit();
        }
        if (reader_.joinable()) reader_.join();
    }

    std::string Output() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    int Count(const std::string& text) {
        std::string output = Output();
        int n = 0;
        for (size_t at = output.find(text); at != std::string::npos;
             at = output.find(text, at + text.size()))
            ++n;
        return n;
    }
    // The exit code once it ended by itself (-1: killed by a signal).
    int Exit() {
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        if (reader_.joinable()) reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The port it says it listens on, within `limit`; 0 if it never does.
    uint16_t Port(std::chrono::seconds limit) {
        std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
        for (auto until = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            std::smatch match;
            std::string output = Output();
            if (std::regex_search(output, match, listening))
                return static_cast<uint16_t>(std::stoi(match[1]));
        }
        return 0;
    }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::string output_;
};

// Flags under which a room with a person in it is sent bots within a second.
std::vector<std::string> Serving(const std::string& program) {
    return {program, "--port",          "0", "--app-id", "aviora", "--bot-fill-after",
            "1",     "--spawn-timeout", "0"};
}

template <typename Done>
bool Within(std::chrono::seconds limit, nettest::RawClient& person, Done done) {
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms)) {
        person.Poll();
        if (done()) return true;
    }
    return false;
}

// A person alone in a room of six, which wants five bots, one a second.
void MakeRoom(nettest::RawClient& person) {
    ASSERT_TRUE(Within(15s, person, [&] { return person.connected(); }));
    person.Send(Hello{kVersion, "aviora", "1.7", "local"});
    person.Send(CreateRoom{6, {{kLabel, net::Value(kLabel)}}, {kLabel}, true, true});
    ASSERT_TRUE(Within(15s, person, [&] { return person.actor() != 0; }));
}

TEST(GameFlagProcess, AGameThatIsNoProgramIsAUsageError) {
    testing_support::TempDir dir;
    std::string plain = dir.File("plain");
    std::ofstream(plain) << "#!/bin/sh\n";
    chmod(plain.c_str(), 0644);
    for (const std::string& game : {std::string("/nonexistent"), dir.Path().string(), plain}) {
        SCOPED_TRACE(game);
        Program server({AVIORA_SERVER_BINARY, "--port", "0", "--game", game});
        EXPECT_EQ(server.Exit(), 2);
        std::string output = server.Output();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find("--game"), std::string::npos) << output;
    }
}

TEST(GameFlagProcess, AServerWithNoGameBesideItSaysOnceThatBotFillingIsOff) {
    // A copy of its own, as an install of the server alone would be: a link would still find the
    // build's game through the program's real path.
    testing_support::TempDir dir;
    std::string alone = dir.File("aviora-server");
    std::filesystem::copy_file(AVIORA_SERVER_BINARY, alone);
    Program server(Serving(alone));
    uint16_t port = server.Port(30s);
    ASSERT_NE(port, 0) << server.Output();
    EXPECT_EQ(server.Count("Bot filling is off"), 1) << server.Output();

    nettest::RawClient person(port);
    MakeRoom(person);
    // Long enough for a server that fills to have tried several times.
    Within(4s, person, [] { return false; });
    EXPECT_FALSE(person.closed());
    EXPECT_EQ(server.Count("No bot can be started"), 0) << server.Output();
    EXPECT_EQ(server.Count("Bot filling is off"), 1) << server.Output();
}

TEST(GameFlagProcess, BotsRunTheGameNamedAndAGameGoneMeanwhileIsToldOnce) {
    // A stand-in for the game that notes how it was started.
    testing_support::TempDir dir;
    std::string game = dir.File("game.sh"), started = dir.File("started");
    std::ofstream(game) << "#!/bin/sh\necho \"$@\" >> " << started << "\n";
    chmod(game.c_str(), 0755);
    std::vector<std::string> args = Serving(AVIORA_SERVER_BINARY);
    args.insert(args.end(), {"--game", game});
    Program server(args);
    uint16_t port = server.Port(30s);
    ASSERT_NE(port, 0) << server.Output();
    EXPECT_EQ(server.Count("Bot filling is off"), 0) << server.Output();

    nettest::RawClient person(port);
    MakeRoom(person);
    auto startedText = [&] {
        std::ifstream in(started);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ASSERT_TRUE(Within(30s, person, [&] { return !startedText().empty(); })) << server.Output();
    EXPECT_NE(startedText().find("--bot 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << startedText();

    // The room still wants bots, once a second, and the game is gone: the log says so once.
    std::filesystem::remove(game);
    ASSERT_TRUE(Within(30s, person, [&] { return server.Count("No bot can be started") > 0; }))
        << server.Output();
    Within(3s, person, [] { return false; });
    EXPECT_EQ(server.Count("No bot can be started"), 1) << server.Output();
}

}  // namespace
#endif
