// Nobody holds an online room, with every peer a real game instance racing through the room
// server: a course its creator never laid is laid by the next master client, a bird whose player
// never presses ends where it stands and the race goes on, a game that goes quiet delays neither
// the race's end nor the results, and only a player who walks out of a running race pays for it.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/online/OnlineRaceFixture.h"
#include "game/race/RaceFormats.h"
#include "game/types/dashing/DynamicMapGameplay1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/SpawnFood.h"
#include "game/types/jumping1/DynamicMapGameplay2.h"
#include "game/types/shaft/DynamicMapGameplay3.h"

using namespace online_race_test;
using game::RaceManager;

namespace {

struct TypeCase {
    const char* scene;
    int typeGame;
    engine::Vector3 beforeGoal;  // where a bird is put to reach the goal; FLYING 1 has none
};

const TypeCase kTypes[] = {{"Gameplay1Multiplayer", 0, {1.f, 0.f, 0.f}},
                           {"Gameplay2Multiplayer", 1, {0.f, 0.f, 0.f}},
                           {"Gameplay3Multiplayer", 2, {0.f, -1.5f, 0.f}},
                           {"Gameplay4Multiplayer", 3, {0.f, 0.f, 0.f}},
                           {"Gameplay5Multiplayer", 4, {0.f, 0.f, 0.f}}};

bool Visible(Peer& peer, const std::string& name) {
    return peer.world.Find(name) != nullptr;  // finds active objects only
}

// What the room's creator lays: the course with its goal, or in "FLYING 1" the food.
engine::GameObject* Laid(Peer& peer, int typeGame) {
    return FindTagged(peer.world, typeGame == 3 ? "Food" : "Goal");
}

template <class T>
void DisableAll(engine::World& world) {
    for (T* behaviour : world.FindObjectsOfType<T>(true)) behaviour->SetEnabled(false);
}

// A game that makes its room and then says nothing of its own: no course, no food, no bird.
void Silence(Peer& peer) {
    DisableAll<game::DynamicMapGameplay1>(peer.world);
    DisableAll<game::DynamicMapGameplay2>(peer.world);
    DisableAll<game::DynamicMapGameplay3>(peer.world);
    DisableAll<game::SpawnFood>(peer.world);
    DisableAll<game::RoomNetworkManager>(peer.world);
}

bool LogSays(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

class NobodyHoldsARoomTest : public OnlineRaceTest {
  protected:
    bool BothPlaying(Peer& a, Peer& b) {
        return a.Status() == RaceManager::StatusGame::Playing &&
               b.Status() == RaceManager::StatusGame::Playing;
    }
    bool Booked(Peer& peer) {
        RaceManager* race = peer.Race();
        return race && race->resultBooked && Visible(peer, "eloEndGameMultiplayerText");
    }
    // The player's bird is carried to the goal (a stand-in for a good race).
    void CarryToGoal(Peer& peer, const TypeCase& c) {
        engine::GameObject* goal = FindTagged(peer.world, "Goal");
        ASSERT_NE(goal, nullptr);
        peer.world.input().PointerDown({960, 540});  // off it goes
        PumpFor(std::chrono::milliseconds(100));
        peer.world.input().PointerUp();
        PumpFor(std::chrono::milliseconds(100));
        peer.world.MakeCurrent();
        peer.BirdOf(peer.Actor())
            ->transform()
            .SetPosition(goal->transform().position() - c.beforeGoal);
    }
};

TEST_F(NobodyHoldsARoomTest, TheNextMasterLaysWhatASilentCreatorNeverLaidAndTheRaceEnds) {
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.scene);
        Choose(c.typeGame, 2);
        Peer& creator = Add(c.scene);
        Silence(creator);
        ASSERT_TRUE(PumpUntil([&] { return creator.client.IsMasterClient(); }));
        Peer& heir = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] { return heir.HoldsOwnBird(); }));
        PumpFor(std::chrono::milliseconds(300));
        ASSERT_EQ(Laid(heir, c.typeGame), nullptr) << "the creator laid nothing";
        EXPECT_EQ(heir.Text("statusNetworkText").rfind("SEARCHING FOR PLAYER [1/2]", 0), 0u)
            << "birds are counted, not members: " << heir.Text("statusNetworkText");

        // The creator goes (as the server sends away a member that made no bird): the heir is
        // the master now and lays it all, and a later joiner gets the same.
        creator.world.MakeCurrent();
        creator.client.Disconnect();
        ASSERT_TRUE(PumpUntil([&] { return heir.client.IsMasterClient(); }));
        ASSERT_TRUE(PumpUntil([&] { return Laid(heir, c.typeGame) != nullptr; }));
        Peer& joiner = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] {
            return BothPlaying(heir, joiner) && heir.SlotOwners().size() == 2 &&
                   heir.SlotOwners() == joiner.SlotOwners();
        }));
        EXPECT_NE(Laid(joiner, c.typeGame), nullptr);

        if (c.typeGame == 3) {
            heir.world.MakeCurrent();
            static_cast<game::Bird4*>(heir.BirdOf(heir.Actor()))->hp = 0.001f;
        } else {
            CarryToGoal(joiner, c);
        }
        ASSERT_TRUE(PumpUntil([&] { return Booked(heir) && Booked(joiner); }));
        EXPECT_EQ(joiner.Text("positionEndGameMultiplayerText"), "1ST");
        EXPECT_EQ(heir.Text("positionEndGameMultiplayerText"), "2ND");
        while (!peers.empty()) peers.pop_back();
    }
}

TEST_F(NobodyHoldsARoomTest, ABirdWhosePlayerNeverPressesEndsWhereItStandsAndTheRaceGoesOn) {
    constexpr float kIdle = 3.f;
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.scene);
        engine::ClearRecentLog();
        Choose(c.typeGame, 2);
        Peer& idle = Add(c.scene);
        idle.Race()->timeIdleEnd = kIdle;
        ASSERT_TRUE(PumpUntil([&] { return idle.HoldsOwnBird(); }));
        Peer& racer = Add(c.scene);
        racer.Race()->timeIdleEnd = 1000.f;  // this player plays on, whenever it presses
        ASSERT_TRUE(PumpUntil([&] { return BothPlaying(idle, racer) && AllAgreeOn(2); }));

        int frames = 0;
        ASSERT_TRUE(PumpUntil([&] {
            ++frames;
            return !idle.BirdOf(idle.Actor())->IsAlive() && !racer.BirdOf(idle.Actor())->IsAlive();
        }));
        EXPECT_GE(frames, static_cast<int>((kIdle - 0.1f) * 60)) << "not before its time";
        EXPECT_LE(frames, static_cast<int>((kIdle + 1.f) * 60));
        EXPECT_TRUE(LogSays("has not pressed since the start"));
        // The last bird flying wins at once; on a course the race goes on to the goal.
        if (c.typeGame != 3) {
            EXPECT_TRUE(racer.BirdOf(racer.Actor())->IsAlive()) << "the other races on";
            EXPECT_EQ(racer.Status(), RaceManager::StatusGame::Playing);
            CarryToGoal(racer, c);
        }
        ASSERT_TRUE(PumpUntil([&] { return Booked(idle) && Booked(racer); }));
        EXPECT_EQ(racer.Text("positionEndGameMultiplayerText"), "1ST");
        EXPECT_EQ(idle.Text("positionEndGameMultiplayerText"), "2ND");
        EXPECT_NE(idle.Text("eloEndGameMultiplayerText").find("[-3]"), std::string::npos);
        EXPECT_NE(racer.Text("eloEndGameMultiplayerText").find("[+5]"), std::string::npos);
        while (!peers.empty()) peers.pop_back();
    }
}

TEST_F(NobodyHoldsARoomTest, AGameThatHangsAfterTheStartNeitherHoldsTheRaceNorItsResults) {
    Choose(0, 2);
    Peer& racer = Add("Gameplay1Multiplayer");
    racer.Race()->timeIdleEnd = 2.f;
    ASSERT_TRUE(PumpUntil([&] { return racer.HoldsOwnBird(); }));
    Peer& hung = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return BothPlaying(racer, hung) && AllAgreeOn(2); }));
    // Its connection lives on, but its race no longer runs: it never says its bird ended, nor
    // where it stopped.
    hung.Race()->SetEnabled(false);
    racer.world.input().PointerDown({960, 540});
    PumpFor(std::chrono::milliseconds(100));
    racer.world.input().PointerUp();

    ASSERT_TRUE(PumpUntil([&] { return !racer.BirdOf(hung.Actor())->IsAlive(); }));
    EXPECT_TRUE(LogSays("never left its start"));
    ASSERT_TRUE(PumpUntil([&] { return racer.Status() == RaceManager::StatusGame::End; }));
    int frames = 0;
    ASSERT_TRUE(PumpUntil([&] {
        ++frames;
        return Booked(racer);
    }));
    // The wait for the final distances is 3 s, with the panel's 0.2 s before it.
    EXPECT_LE(frames, static_cast<int>((RaceManager::kFinalDistanceWait + 0.5f) * 60));
    EXPECT_EQ(racer.Text("positionEndGameMultiplayerText"), "1ST");
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo), 5);
}

TEST_F(NobodyHoldsARoomTest, OnlyAPlayerWhoWalksOutOfARunningRacePaysAndAnEndedRaceIsBookedAtQuit) {
    enum class Leave { WhileConnected, AfterTheServerStopped, BeforeTheResults };
    struct Case {
        const char* name;
        Leave leave;
        int eloAfter;  // from 0; for BeforeTheResults, the change of the place booked
    };
    // The server's stop comes last: it serves no case after it.
    for (const Case& c : {Case{"quits a running race", Leave::WhileConnected, -15},
                          Case{"quits before the results", Leave::BeforeTheResults, 0},
                          Case{"its server stopped", Leave::AfterTheServerStopped, 0}}) {
        SCOPED_TRACE(c.name);
        game::PlayerProfile::SetInt(game::ProfileKeys::Elo, 0);
        game::PlayerProfile::SetInt(game::ProfileKeys::ResultElo, 0);
        Choose(0, 2);
        Peer& quitter = Add("Gameplay1Multiplayer");
        ASSERT_TRUE(PumpUntil([&] { return quitter.HoldsOwnBird(); }));
        Peer& other = Add("Gameplay1Multiplayer");
        ASSERT_TRUE(PumpUntil([&] { return BothPlaying(quitter, other); }));

        int expected = c.eloAfter;
        if (c.leave == Leave::AfterTheServerStopped) {
            server->Stop();
            ASSERT_TRUE(PumpUntil([&] { return !quitter.client.IsConnected(); }));
        }
        if (c.leave == Leave::BeforeTheResults) {
            quitter.world.MakeCurrent();
            quitter.BirdOf(quitter.Actor())->SetEndGame_RPC();
            quitter.Frame();
            ASSERT_EQ(quitter.Status(), RaceManager::StatusGame::End);
            ASSERT_FALSE(quitter.Race()->resultBooked);
        }
        quitter.world.MakeCurrent();
        game::Bird* mine = quitter.Race()->MainBird();  // gone with a lost connection
        quitter.world.NotifyApplicationQuit();
        if (c.leave == Leave::BeforeTheResults) {
            ASSERT_NE(mine, nullptr);
            EXPECT_TRUE(quitter.Race()->resultBooked);
            int place = mine->positionGoal;
            EXPECT_TRUE(place == 1 || place == 2) << place;
            expected = game::RatingChange(2, place);
            EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo), expected);
        }
        EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::Elo), expected);
        while (!peers.empty()) peers.pop_back();
    }
}
