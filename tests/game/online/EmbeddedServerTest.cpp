// The room server the game starts inside itself when nothing serves its loopback port: two game
// instances meet through it, whether they share a process or the second one is another program.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "FreePort.h"
#include "OnlineFixture.h"

using namespace online_test;

namespace {

bool PortHeld(uint16_t port) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    bool held = bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0;
    close(s);
    return held;
}

int CountLog(const std::string& words) {
    auto lines = engine::RecentLogLines(50);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(words) != std::string::npos;
    }));
}

constexpr const char* kStartedOwn = "the game started its own there";
constexpr const char* kFoundOne = "A room server already holds";

// Settings as a run leaves them with net.server at a loopback address: the game may start one.
void UseLoopbackDefault(uint16_t port) {
    net::ClientSettings settings;
    settings.serverPort = port;
    settings.startLocalServer = true;
    net::RoomClient::DefaultSettings() = settings;
}

}  // namespace

TEST_F(OnlineTest, TwoInstancesOfOneProcessMeetThroughTheServerTheFirstStarted) {
    UseLoopbackDefault(testing_support::FreeLoopbackPort());
    SetRoomChoice(0, 2);
    Instance& first = Add();
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));
    Instance& second = Add();
    ASSERT_TRUE(PumpUntil([&] { return second.InRoom() && first.Players() == 2; }));
    EXPECT_EQ(first.RoomName(), second.RoomName());
    EXPECT_EQ(CountLog(kStartedOwn), 1);
    EXPECT_EQ(CountLog(kFoundOne), 0);
}

// The child is the first game on the machine; the test process is the second.
TEST_F(OnlineTest, ASecondGameOnTheMachineUsesTheFirstOnesServer) {
    uint16_t port = testing_support::FreeLoopbackPort();
    UseLoopbackDefault(port);
    SetRoomChoice(1, 2);
    std::string childProfile = dir.File("child.db");
    engine::PrefsStore::Current().Close();
    // The child says when it is in its room, so we come looking after that (two players who
    // look at the very same moment may each find no room and make one).
    int inRoom[2];
    ASSERT_EQ(pipe(inRoom), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its own profile, as a second program would have; done once it has seen us arrive.
        engine::PrefsStore::Current().Open(childProfile);
        SetRoomChoice(1, 2);
        close(inRoom[0]);
        int code = 1;
        {
            Instance first;
            first.Start();
            bool told = false;
            auto until = std::chrono::steady_clock::now() + kDeadline;
            while (std::chrono::steady_clock::now() < until && code != 0) {
                first.Frame();
                if (first.InRoom() && !told) told = write(inRoom[1], "r", 1) == 1;
                if (first.Players() == 2) code = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Serves a little longer, so the other side sees the room complete too.
            for (int i = 0; i < 500; ++i) {
                first.Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        _exit(code);
    }

    close(inRoom[1]);
    engine::PrefsStore::Current().Open(dir.File("profile.db"));
    SetRoomChoice(1, 2);
    pollfd ready{inRoom[0], POLLIN, 0};
    char byte = 0;
    bool childInRoom = poll(&ready, 1, 15000) == 1 && read(inRoom[0], &byte, 1) == 1;
    close(inRoom[0]);
    EXPECT_TRUE(childInRoom);
    EXPECT_TRUE(PortHeld(port));
    Instance& second = Add();
    bool met = PumpUntil([&] { return second.InRoom() && second.Players() == 2; });
    bool secondIsMaster = second.client.IsMasterClient();

    int status = 0;
    pid_t ended = 0;
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(met);
    EXPECT_FALSE(secondIsMaster);
    EXPECT_EQ(CountLog(kFoundOne), 1);
    EXPECT_EQ(CountLog(kStartedOwn), 0);
    EXPECT_TRUE(ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
