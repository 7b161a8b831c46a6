// Online races over a bad network. The server and each player run in a network namespace of
// their own; the players' side and the server's side are two virtual switches joined by a wire
// filter that delays and loses packets, and one player's namespace can be cut off for a while
// with a firewall table. Runs wherever it can (as root, with /dev/net/tun and the iproute2,
// nftables and VDE tools), and says what it lacks where it can't; AVIORA_NETWORK_FAULTS=0 turns
// it off. Each race takes 40 s of wall time and little CPU.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"

using testing_support::GameRun;

namespace {

constexpr std::chrono::seconds kLimit(150);

// Runs a tool to its end, its output thrown away (a daemon it starts must not hold a pipe of
// ours); true when it exited 0.
bool Run(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool Executable(const char* path) {
    return access(path, X_OK) == 0;
}

int ReadPid(const std::string& file) {
    for (int i = 0; i < 50; ++i) {
        std::ifstream in(file);
        int pid = 0;
        if (in >> pid && pid > 0) return pid;
        usleep(50 * 1000);
    }
    return 0;
}

// The namespaces, switches and wire of one test, torn down again however the test ends.
class BadNetwork {
  public:
    BadNetwork(testing_support::TempDir& dir, int players, const std::string& wire)
        : dir_(dir), prefix_("av" + std::to_string(getpid()) + "n") {
        ok_ = Switch("server") && Switch("players");
        ok_ = ok_ && Daemon({"/usr/bin/wirefilter", "--daemon", "-v",
                             dir_.File("server") + ":" + dir_.File("players"), "--pidfile",
                             dir_.File("wire.pid")},
                            "wire.pid", wire);
        ok_ = ok_ && Host("s", "server", 1);
        for (int i = 0; i < players && ok_; ++i)
            // Chars, not one-letter strings, before std::to_string here and below: GCC 12 at
            // -O3 reports "c" + std::string as an overlapping copy (a false -Wrestrict).
            ok_ = Host('c' + std::to_string(i), "players", 10 + i);
        // Every host knows every other's hardware address from the start. Left to ARP over the
        // lossy wire, a player whose address queries were lost two or three times in a row could
        // not reach the server within the game's connection time-out (about one try in a
        // hundred), and the test is about the game's traffic, not the neighbours'.
        for (const Address& from : addresses_)
            for (const Address& to : addresses_)
                if (&from != &to)
                    ok_ = ok_ && Run({"/usr/sbin/ip", "-n", from.ns, "neigh", "replace", to.ip,
                                      "lladdr", to.mac, "dev", "tap0", "nud", "permanent"});
    }
    ~BadNetwork() {
        for (int pid : daemons_) kill(pid, SIGTERM);
        for (const std::string& ns : namespaces_) Run({"/usr/sbin/ip", "netns", "del", ns});
    }
    bool ok() const { return ok_; }
    std::string Namespace(const std::string& host) const { return prefix_ + host; }

    // Cuts the host off the network (both ways) until Mend.
    bool Cut(const std::string& host) {
        std::string rules = dir_.File("cut.nft");
        std::ofstream(rules) << "table inet avcut {\n"
                                "  chain in { type filter hook input priority 0; policy drop; }\n"
                                "  chain out { type filter hook output priority 0; policy drop; }\n"
                                "}\n";
        return Run(
            {"/usr/sbin/ip", "netns", "exec", Namespace(host), "/usr/sbin/nft", "-f", rules});
    }
    bool Mend(const std::string& host) {
        return Run({"/usr/sbin/ip", "netns", "exec", Namespace(host), "/usr/sbin/nft", "delete",
                    "table", "inet", "avcut"});
    }

  private:
    bool Switch(const std::string& name) {
        return Daemon(
            {"/usr/bin/vde_switch", "-d", "-s", dir_.File(name), "-p", dir_.File(name + ".pid")},
            name + ".pid");
    }
    bool Daemon(std::vector<std::string> args, const std::string& pidFile,
                const std::string& extra = "") {
        if (!extra.empty()) {
            // Wire settings come as "-d 80+20 -l 5": one flag and one value each.
            size_t at = 0;
            while (at < extra.size()) {
                size_t end = extra.find(' ', at);
                args.push_back(extra.substr(at, end - at));
                at = end == std::string::npos ? extra.size() : end + 1;
            }
        }
        if (!Run(args)) return false;
        int pid = ReadPid(dir_.File(pidFile));
        if (pid > 0) daemons_.push_back(pid);
        return pid > 0;
    }
    // A namespace on switch `on` with the address 10.77.0.`last` (and a hardware address of
    // its own, made from it).
    bool Host(const std::string& host, const std::string& on, int last) {
        std::string ns = Namespace(host);
        if (!Run({"/usr/sbin/ip", "netns", "add", ns})) return false;
        namespaces_.push_back(ns);
        char mac[24];
        std::snprintf(mac, sizeof mac, "02:77:00:00:00:%02x", unsigned(last) & 0xffu);
        Address address{ns, "10.77.0." + std::to_string(last), mac};
        std::string pidFile = "tap-" + host + ".pid";
        bool ok =
            Daemon({"/usr/sbin/ip", "netns", "exec", ns, "/usr/bin/vde_plug2tap", "-d", "-s",
                    dir_.File(on), "-P", dir_.File(pidFile), "tap0"},
                   pidFile) &&
            Run({"/usr/sbin/ip", "-n", ns, "link", "set", "tap0", "address", mac}) &&
            Run({"/usr/sbin/ip", "-n", ns, "addr", "add", address.ip + "/24", "dev", "tap0"}) &&
            Run({"/usr/sbin/ip", "-n", ns, "link", "set", "tap0", "up"}) &&
            Run({"/usr/sbin/ip", "-n", ns, "link", "set", "lo", "up"});
        addresses_.push_back(address);
        return ok;
    }

    struct Address {
        std::string ns;
        std::string ip;
        std::string mac;
    };

    testing_support::TempDir& dir_;
    std::string prefix_;
    bool ok_ = false;
    std::vector<int> daemons_;
    std::vector<std::string> namespaces_;
    std::vector<Address> addresses_;
};

// Why this machine can't build the test's networks; empty when it can.
std::string WhyNoNetworks() {
    const char* asked = getenv("AVIORA_NETWORK_FAULTS");
    if (asked && std::string(asked) == "0") return "AVIORA_NETWORK_FAULTS=0 turns it off";
    if (geteuid() != 0) return "needs root to make network namespaces";
    if (access("/dev/net/tun", R_OK | W_OK) != 0) return "needs /dev/net/tun";
    for (const char* tool : {"/usr/sbin/ip", "/usr/sbin/nft", "/usr/bin/vde_switch",
                             "/usr/bin/wirefilter", "/usr/bin/vde_plug2tap"})
        if (!Executable(tool))
            return std::string("needs ") + tool + " (scripts/install-deps.sh installs it)";
    return "";
}

struct Race {
    std::vector<nlohmann::json> states;
};

// Two "DASHING" players through the bad network; `during` runs while they race. Each run lasts
// 40 s: the taps stop at 24 s, the birds fall soon after, and the end and the results must still
// reach both peers over the late wire before the runs stop.
Race RaceThrough(BadNetwork& network, testing_support::TempDir& dir,
                 const std::function<void()>& during) {
    GameRun server = testing_support::StartProgram(
        // No bots: a room of two that waits must show that its two players did not meet.
        {"/usr/sbin/ip", "netns", "exec", network.Namespace("s"), AVIORA_SERVER_BINARY, "--address",
         "10.77.0.1", "--port", "5077", "--bot-fill-after", "0"},
        true);
    EXPECT_TRUE(testing_support::WaitForLine(server, "listening on"));
    std::vector<GameRun> runs;
    for (int i = 0; i < 2; ++i) {
        std::string script = dir.File("taps" + std::to_string(i) + ".txt");
        {
            std::ofstream out(script);
            for (double t = 11.0 + 0.3 * i; t < 24.0; t += 1.1 + 0.4 * i) out << t << " tap\n";
        }
        runs.push_back(testing_support::StartProgram(
            {"/usr/sbin/ip", "netns",
             "exec",         network.Namespace('c' + std::to_string(i)),
             AVIORA_BINARY,  "--headless",
             "--scene",      "Gameplay1Multiplayer",
             "--profile",    dir.File('p' + std::to_string(i) + ".db"),
             "--pref",       "SizeRoom=i:2",
             "--pref",       "TypeGame=i:0",
             "--pref",       "NamePlayer=s:P" + std::to_string(i),
             "--set",        "net.server=10.77.0.1:5077",
             "--set",        "net.localServer=off",
             "--input",      script,
             "--seconds",    "40",
             "--state"}));
        usleep(300 * 1000);
    }
    during();
    Race race;
    for (GameRun& run : runs) race.states.push_back(testing_support::FinishState(run, kLimit));
    kill(server.pid, SIGTERM);
    testing_support::ReadToEnd(server, kLimit);
    return race;
}

int PlaceOf(const nlohmann::json& state) {
    return state["race"].value("place", 0);
}

}  // namespace

TEST(NetworkFaultProcess, ARaceOverALossyLateWireEndsAlikeAndRemoteBirdsMoveWithoutJumps) {
    if (std::string why = WhyNoNetworks(); !why.empty()) GTEST_SKIP() << why;
    testing_support::TempDir dir;
    // 5% of the packets lost each way, 80 ms (give or take 20) each way.
    BadNetwork network(dir, 2, "-d 80+20 -l 5");
    ASSERT_TRUE(network.ok());
    Race race = RaceThrough(network, dir, [] {});
    std::set<int> places;
    for (const nlohmann::json& state : race.states) {
        ASSERT_TRUE(state.is_object());
        EXPECT_EQ(state["race"]["statusGame"], "End")
            << state["log"].dump(1) << state["room"].dump();
        places.insert(PlaceOf(state));
        for (const auto& bird : state["birds"]) {
            if (bird["isMainPlayer"].get<bool>()) continue;
            float step = bird.value("largestStep", 0.f);
            std::cout << "largest step of a remote bird in one physics step: " << step << " m\n";
            // A bird flies well under 0.5 m a step; a snap after late updates is 2 m or more.
            EXPECT_LT(step, 1.f);
        }
    }
    EXPECT_EQ(places, (std::set<int>{1, 2}));
}

TEST(NetworkFaultProcess, APlayerCutOffForThreeSecondsLeavesARaceThatStillEnds) {
    if (std::string why = WhyNoNetworks(); !why.empty()) GTEST_SKIP() << why;
    testing_support::TempDir dir;
    BadNetwork network(dir, 2, "-d 20");
    ASSERT_TRUE(network.ok());
    Race race = RaceThrough(network, dir, [&] {
        sleep(6);  // the race is on, and nobody has pressed yet
        EXPECT_TRUE(network.Cut("c1"));
        sleep(3);
        EXPECT_TRUE(network.Mend("c1"));
    });
    ASSERT_TRUE(race.states[0].is_object());
    ASSERT_TRUE(race.states[1].is_object());
    // The player who stayed on finishes; the one cut off lost its connection and knows it (or,
    // had the race already ended, shows the other place).
    const nlohmann::json& stayed = race.states[0];
    const nlohmann::json& cut = race.states[1];
    EXPECT_EQ(stayed["race"]["statusGame"], "End") << stayed["log"].dump(1);
    if (cut["texts"].contains("connectionLostText"))
        EXPECT_EQ(cut["texts"]["connectionLostText"], "NO ANSWER FROM THE SERVER");
    else
        EXPECT_EQ(
            std::set<std::string>({stayed["texts"].value("positionEndGameMultiplayerText", ""),
                                   cut["texts"].value("positionEndGameMultiplayerText", "")}),
            std::set<std::string>({"1ST", "2ND"}))
            << cut.dump(1);
}
