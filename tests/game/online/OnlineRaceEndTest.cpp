// How online races end, with every peer a real game instance racing through the room server: the
// "FLYING 1" places by the order in which the birds fell, the last bird flying winning, the
// spectating camera, birds at the goal placed by who got there first, and results that are booked
// once however many peers end the race.
#include <string>
#include <vector>

#include "engine/ui/UiQueries.h"
#include "game/online/HeldLink.h"
#include "game/online/OnlineRaceFixture.h"
#include "game/race/RaceFormats.h"
#include "game/types/flying/Bird4.h"

using namespace online_race_test;
using game::RaceManager;

namespace {

bool Visible(Peer& peer, const std::string& name) {
    return peer.world.Find(name) != nullptr;  // finds active objects only
}

}  // namespace

TEST_F(OnlineRaceTest, AFlyingRaceOfFourPlacesTheBirdsByWhenTheyFellAndTheLastOneFlyingWins) {
    const std::vector<std::string> names = {"Ava", "Ben", "Cal", "Dee"};
    std::vector<Peer*> room;
    for (const std::string& name : names) {
        Choose(3, 4, name);
        Peer& peer = Add("Gameplay4Multiplayer");
        ASSERT_TRUE(PumpUntil([&] { return peer.HoldsOwnBird(); }));
        room.push_back(&peer);
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* peer : room)
            if (peer->Status() != RaceManager::StatusGame::Playing) return false;
        return AllAgreeOn(4);
    }));
    // The online checks of every peer are running before anybody falls.
    PumpFor(std::chrono::milliseconds(1500));

    auto bird = [](Peer& peer, Peer& owner) {
        return static_cast<game::Bird4*>(peer.BirdOf(owner.Actor()));
    };
    auto starve = [&](Peer& peer) {
        peer.world.MakeCurrent();
        bird(peer, peer)->hp = 0.001f;  // hunger takes its last bit on the next frame
    };
    auto fallenEverywhere = [&](Peer& fallen) {
        return PumpUntil([&] {
            for (Peer* peer : room)
                if (bird(*peer, fallen)->IsAlive()) return false;
            return true;
        });
    };

    starve(*room[0]);
    ASSERT_TRUE(PumpUntil([&] { return !bird(*room[0], *room[0])->IsAlive(); }));
    // Five checks pass with the fallen bird's own view; the sixth points the camera at the first
    // bird still flying.
    int frames = 0;
    ASSERT_TRUE(PumpUntil([&] {
        ++frames;
        return Visible(*room[0], "spectatingPanel");
    }));
    EXPECT_GE(frames, 5);
    EXPECT_EQ(room[0]->Text("spectatingNameText"), "Ben");
    ASSERT_TRUE(fallenEverywhere(*room[0]));

    starve(*room[1]);
    ASSERT_TRUE(fallenEverywhere(*room[1]));
    starve(*room[2]);
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* peer : room)
            if (peer->Status() != RaceManager::StatusGame::End ||
                !Visible(*peer, "eloEndGameMultiplayerText"))
                return false;
        return true;
    }));

    // The first of four to fall is 4th, the last bird flying 1st; each books its own row of the
    // table for a room of four.
    const int expected[] = {4, 3, 2, 1};
    for (size_t i = 0; i < room.size(); ++i) {
        SCOPED_TRACE(names[i]);
        int place = bird(*room[i], *room[i])->positionGoal;
        EXPECT_EQ(place, expected[i]);
        EXPECT_EQ(room[i]->Text("positionEndGameMultiplayerText"), game::PlaceText(expected[i]));
        std::string change = std::to_string(game::RatingChange(4, expected[i]));
        std::string shown = change[0] == '-' ? "[" : "[+";
        shown += change + "]";
        std::string rating = room[i]->Text("eloEndGameMultiplayerText");
        EXPECT_NE(rating.find(shown), std::string::npos) << rating;
    }

    // A late "SetEndGame" from another bird ends nothing twice: no second booking anywhere.
    int elo = game::PlayerProfile::GetInt(game::ProfileKeys::Elo);
    room[1]->world.MakeCurrent();
    bird(*room[1], *room[1])->SetEndGame_RPC();
    PumpFor(std::chrono::milliseconds(600));
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::Elo), elo);
}

TEST_F(OnlineRaceTest, AFlyingBirdThatHasFlownLongGetsHungrierOnEveryPeerAndFallsFirst) {
    Choose(3, 2);
    Peer& longFlight = Add("Gameplay4Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return longFlight.HoldsOwnBird(); }));
    Peer& other = Add("Gameplay4Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return longFlight.Status() == RaceManager::StatusGame::Playing &&
               other.Status() == RaceManager::StatusGame::Playing && AllAgreeOn(2);
    }));
    auto bird = [](Peer& peer, Peer& owner) {
        return static_cast<game::Bird4*>(peer.BirdOf(owner.Actor()));
    };
    // Neither player takes the controls, which would end both birds before hunger does.
    for (Peer* peer : {&longFlight, &other}) peer->Race()->timeIdleEnd = 1000.f;
    // Two minutes in, hunger takes eight points a second: a full bird lasts about ten seconds
    // more, the other (one point a second) far longer.
    longFlight.world.MakeCurrent();
    bird(longFlight, longFlight)->timeSurvival = 120.f;
    bird(longFlight, longFlight)->hp = 100.f;
    PumpFor(std::chrono::milliseconds(1000));
    EXPECT_LT(bird(longFlight, longFlight)->hp, 95.f);
    EXPECT_LT(bird(other, longFlight)->hp, 95.f) << "the other peer sees its health fall too";
    EXPECT_GT(bird(other, other)->hp, 90.f);

    ASSERT_TRUE(PumpUntil([&] {
        return Visible(longFlight, "eloEndGameMultiplayerText") &&
               Visible(other, "eloEndGameMultiplayerText");
    }));
    EXPECT_EQ(longFlight.Text("positionEndGameMultiplayerText"), "2ND");
    EXPECT_EQ(other.Text("positionEndGameMultiplayerText"), "1ST");
}

TEST_F(OnlineRaceTest, APlayerWhoseConnectionDropsSeesItSaidAndLeavesWhileTheOtherWins) {
    Choose(0, 2);
    Peer& stays = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return stays.HoldsOwnBird(); }));
    Peer& drops = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return stays.Status() == RaceManager::StatusGame::Playing &&
               drops.Status() == RaceManager::StatusGame::Playing;
    }));
    EXPECT_FALSE(Visible(drops, "connectionLostText"));

    // The dropping game goes silent, as behind a lost network: the server gives up on it and the
    // other player's race goes on as if it had left, to a win.
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (!Visible(stays, "eloEndGameMultiplayerText") &&
           std::chrono::steady_clock::now() < until) {
        stays.Frame();
        std::this_thread::sleep_for(kFramePeriod);
    }
    ASSERT_TRUE(Visible(stays, "eloEndGameMultiplayerText"));
    EXPECT_EQ(stays.Text("positionEndGameMultiplayerText"), "1ST");

    // Back on its frames, the dropped game finds the server gone: its line says so, and its pause
    // panel, closed to a running online race, now opens and takes the player to the menu.
    ASSERT_TRUE(PumpUntil([&] { return Visible(drops, "connectionLostText"); }));
    EXPECT_EQ(drops.Text("connectionLostText"), "NO ANSWER FROM THE SERVER");
    EXPECT_EQ(drops.Status(), RaceManager::StatusGame::Playing) << "no result without the room";
    drops.world.input().KeyDown(engine::KeyCode::Escape);
    drops.Frame();
    drops.world.input().KeyUp(engine::KeyCode::Escape);
    drops.Frame();
    ASSERT_TRUE(Visible(drops, "pauseGamePanel"));
    ASSERT_TRUE(engine::ClickByName(drops.world, "buttonMenu"));
    ASSERT_TRUE(PumpUntil([&] { return drops.world.activeScene().name == "Menu"; }));
}

TEST_F(OnlineRaceTest, TheFirstBirdAtTheGoalEndsTheRaceForBothAndComesFirst) {
    struct Case {
        const char* scene;
        int typeGame;
        engine::Vector3 before;  // where the bird is put, short of the goal
    };
    for (const Case& c : {Case{"Gameplay1Multiplayer", 0, {1.f, 0.f, 0.f}},
                          Case{"Gameplay2Multiplayer", 1, {0.f, 0.f, 0.f}},
                          Case{"Gameplay3Multiplayer", 2, {0.f, -1.5f, 0.f}},
                          Case{"Gameplay5Multiplayer", 4, {0.f, 0.f, 0.f}}}) {
        SCOPED_TRACE(c.scene);
        Choose(c.typeGame, 2);
        Peer& first = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] { return first.HoldsOwnBird(); }));
        Peer& second = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] {
            return first.Status() == RaceManager::StatusGame::Playing &&
                   second.Status() == RaceManager::StatusGame::Playing;
        }));
        // The second player's bird is carried to the goal (a stand-in for a good race).
        engine::GameObject* goal = FindTagged(second.world, "Goal");
        ASSERT_NE(goal, nullptr);
        second.world.input().PointerDown({960, 540});  // off it goes
        PumpFor(std::chrono::milliseconds(100));
        second.world.input().PointerUp();
        PumpFor(std::chrono::milliseconds(100));
        second.world.MakeCurrent();
        game::Bird* runner = second.BirdOf(second.Actor());
        runner->transform().SetPosition(goal->transform().position() - c.before);
        ASSERT_TRUE(PumpUntil([&] {
            return Visible(first, "eloEndGameMultiplayerText") &&
                   Visible(second, "eloEndGameMultiplayerText");
        }));
        EXPECT_EQ(second.Text("positionEndGameMultiplayerText"), "1ST");
        EXPECT_EQ(first.Text("positionEndGameMultiplayerText"), "2ND");
        while (!peers.empty()) peers.pop_back();
    }
}

TEST_F(OnlineRaceTest, TwoBirdsAtTheDashingGoalASecondApartArePlacedByWhoGotThereFirst) {
    // The player listed first hears of the other's arrival only after its own bird got there a
    // second later, as behind a network that stalls for a moment. Both birds stop at the goal
    // as far as each other; the one listed second got there first and wins on both screens.
    HeldLink link(server->Port());
    ASSERT_TRUE(link.ok());
    Choose(0, 2, "Ava");
    net::RoomClient::DefaultSettings().serverPort = link.Port();
    Peer& late = Add("Gameplay1Multiplayer");
    net::RoomClient::DefaultSettings().serverPort = server->Port();
    ASSERT_TRUE(PumpUntil([&] { return late.HoldsOwnBird(); }));
    Choose(0, 2, "Ben");
    Peer& early = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return late.Status() == RaceManager::StatusGame::Playing &&
               early.Status() == RaceManager::StatusGame::Playing && AllAgreeOn(2);
    }));
    ASSERT_EQ(late.SlotOwners().at(0), late.Actor()) << "the late player is listed first";
    // A race well on its way, so that both arrivals are ones a bird can make on the 150 m
    // course; nobody is ended for standing still meanwhile.
    for (Peer* peer : {&late, &early}) {
        peer->Race()->timeIdleEnd = 1000.f;
        peer->Race()->timePlaying += 12.f;
    }

    // Off it goes and is carried to the goal (a stand-in for a good race), and up against it.
    auto carry = [&](Peer& peer) {
        peer.world.input().PointerDown({960, 540});
        PumpFor(std::chrono::milliseconds(50));
        peer.world.input().PointerUp();
        peer.world.MakeCurrent();
        engine::GameObject* goal = FindTagged(peer.world, "Goal");
        game::Bird* bird = peer.BirdOf(peer.Actor());
        if (!goal || !bird) return false;
        engine::Vector3 at = goal->transform().position() - engine::Vector3(0.5f, 0.f, 0.f);
        bird->transform().SetPosition(at);
        bird->distance = at.x - peer.Race()->startPosition.x;
        return PumpUntil([&] { return bird->ReachedGoal(); });
    };
    link.Hold();
    ASSERT_TRUE(carry(early));
    int frames = 0;
    ASSERT_TRUE(PumpUntil([&] { return ++frames == 60; }));  // a second of race
    ASSERT_EQ(late.Status(), RaceManager::StatusGame::Playing) << "it has not heard yet";
    ASSERT_TRUE(carry(late));
    link.Release();

    ASSERT_TRUE(PumpUntil([&] {
        return Visible(late, "eloEndGameMultiplayerText") &&
               Visible(early, "eloEndGameMultiplayerText");
    }));
    EXPECT_EQ(early.Text("positionEndGameMultiplayerText"), "1ST");
    EXPECT_EQ(late.Text("positionEndGameMultiplayerText"), "2ND");
    std::vector<float> times;
    for (Peer* peer : {&late, &early}) {
        SCOPED_TRACE(peer == &late ? "late" : "early");
        game::Bird* first = peer->BirdOf(early.Actor());
        game::Bird* second = peer->BirdOf(late.Actor());
        EXPECT_NEAR(first->distance, second->distance, 0.01f) << "a tie by distance";
        EXPECT_GT(second->timeAtGoal - first->timeAtGoal, 0.5f);
        times.insert(times.end(), {first->timeAtGoal, second->timeAtGoal});
    }
    // Each arrival is its owner's word, so both peers hold the same two.
    EXPECT_EQ(times[0], times[2]);
    EXPECT_EQ(times[1], times[3]);
}
