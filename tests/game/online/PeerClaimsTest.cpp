// What one peer says about the birds of a room, checked by the others: a hand-made client joins a
// real game beside it through a real server that knows no call rules, so what refuses it is the
// game's own receivers. Each test is one claim a hostile player made that the game used to take:
// another bird's end, another bird's death far from the water, an impossible distance, a stream
// faster than any bird, an arrival at the goal sooner than any bird gets there, health without
// food, a second bird, a name that breaks its tag.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/online/OnlineRaceFixture.h"
#include "game/types/flying/Bird4.h"
#include "net/RawClient.h"
#include "net/ViewIds.h"

using namespace online_race_test;
using namespace net::protocol;
using game::Bird;
using game::RaceManager;

namespace {

bool LogSays(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

struct Scene {
    int typeGame;
    const char* name;
    const char* bird;  // the networked resource of its bird
};
const Scene kDashing{0, "Gameplay1Multiplayer", "Gameplay1/Bird1"};
const Scene kJumping2{2, "Gameplay3Multiplayer", "Gameplay3/Bird3"};
const Scene kFlying1{3, "Gameplay4Multiplayer", "Gameplay4/Bird4"};

class PeerClaims : public OnlineRaceTest {
  protected:
    std::unique_ptr<nettest::RawClient> hostile;
    int32_t mine = 0;  // the hostile player's bird

    bool Pump(const std::function<bool()>& done) {
        return PumpUntil([&] {
            hostile->Poll();
            return done();
        });
    }
    void PumpWithHostile(std::chrono::milliseconds duration) {
        auto until = std::chrono::steady_clock::now() + duration;
        Pump([&] { return std::chrono::steady_clock::now() >= until; });
    }
    // One real game in `scene`, then the hostile player beside it in a room of `size`, with
    // `birds` birds announced in the slots after the real one's, named `name`.
    Peer& Join(const Scene& scene, int size, int birds = 1, const std::string& name = "Mallory") {
        Choose(scene.typeGame, size);
        Peer& peer = Add(scene.name);
        EXPECT_TRUE(PumpUntil([&] { return peer.HoldsOwnBird(); }));
        hostile = std::make_unique<nettest::RawClient>(server->Port());
        EXPECT_TRUE(Pump([&] { return hostile->connected(); }));
        hostile->Send(
            Hello{kVersion, "aviora", peer.client.gameVersion(), peer.client.CurrentRegion()});
        std::string label =
            "AvioraTypeGame" + std::to_string(scene.typeGame) + "SizeRoom" + std::to_string(size);
        hostile->Send(JoinRandomRoom{{{label, net::Value(label)}}, static_cast<uint8_t>(size)});
        EXPECT_TRUE(Pump([&] { return hostile->actor() != 0; }));
        mine = net::ViewIds::FirstIdOfActor(hostile->actor());
        for (int k = 0; k < birds; ++k) {
            hostile->Send(Instantiate{
                scene.bird, {0.f, 1.4f, 0.f}, engine::Math::Identity(), false, {mine + k}});
            hostile->Send(CallRpc{
                mine + k, "SetIDStartPositionAndSkin", {mine + k, 1 + k, 0, 0, name}, true});
        }
        return peer;
    }
    bool Playing(Peer& peer) {
        return Pump([&] { return peer.Status() == RaceManager::StatusGame::Playing; });
    }
    void Call(int32_t view, const std::string& method, std::vector<net::Value> args) {
        hostile->Send(CallRpc{view, method, std::move(args), false});
    }
    Bird* Own(Peer& peer) { return peer.BirdOf(peer.Actor()); }
    Bird* Hostiles(Peer& peer) { return peer.BirdOf(hostile->actor()); }
};

}  // namespace

TEST_F(PeerClaims, OnlyItsOwnerEndsTheRaceThroughABird) {
    Peer& peer = Join(kDashing, 2);
    ASSERT_TRUE(Playing(peer));
    int32_t theirs = Own(peer)->netView->viewId();
    Call(theirs, "SetEndGame", {});
    PumpWithHostile(std::chrono::milliseconds(500));
    EXPECT_EQ(peer.Status(), RaceManager::StatusGame::Playing);
    EXPECT_TRUE(Own(peer)->IsAlive());
    // The room client's call rules refuse it before the bird hears of it; the bird's own check
    // stands behind them.
    EXPECT_TRUE(LogSays("SetEndGame for") || LogSays("Call SetEndGame from player"))
        << "the forgery is in the log";

    // Its own bird's end is its owner's to say.
    Call(mine, "SetEndGame", {});
    EXPECT_TRUE(Pump([&] { return peer.Status() == RaceManager::StatusGame::End; }));
}

TEST_F(PeerClaims, AnotherPeersDeathIsTakenOnlyWhereThisCopyIsAtTheWater) {
    struct Case {
        Scene scene;
        float height;  // where the real bird is held, above its start or down by the water
        bool dies;
    };
    // The online water lies at -2.5 in "JUMPING 2" and at -5 in "FLYING 1".
    const Case cases[] = {
        {kJumping2, 6.f, false},  {kJumping2, -1.5f, false},  // a metre above it, as at the start
        {kJumping2, -1.9f, true}, {kFlying1, 1.4f, false},
        {kFlying1, -3.8f, false},  // skimming it
        {kFlying1, -4.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene.name) + " at " + std::to_string(c.height));
        Peer& peer = Join(c.scene, 2);
        ASSERT_TRUE(Playing(peer));
        Bird* bird = Own(peer);
        // Held there, clear of the water's own touch, as a bird in flight would be.
        bird->GetComponent<engine::Rigidbody>()->isKinematic = true;
        engine::Vector3 at = bird->transform().position();
        bird->transform().SetPosition({at.x, c.height, at.z});
        PumpWithHostile(std::chrono::milliseconds(100));
        ASSERT_TRUE(Own(peer)->IsAlive()) << "the water itself took it";
        Call(bird->netView->viewId(), "SetDeathPlayer", {bird->netView->viewId()});
        PumpWithHostile(std::chrono::milliseconds(500));
        EXPECT_EQ(!Own(peer)->IsAlive(), c.dies);
        if (!c.dies) {
            EXPECT_TRUE(LogSays("nowhere near the water"));
        }
        hostile.reset();
        peers.clear();
    }
}

TEST_F(PeerClaims, AnImpossibleDistanceOrStreamIsRefusedAndTheBirdRankedOnWhatWasSeen) {
    Peer& peer = Join(kDashing, 2);
    ASSERT_TRUE(Playing(peer));
    peer.world.input().PointerDown({960, 540});
    PumpWithHostile(std::chrono::milliseconds(50));
    peer.world.input().PointerUp();
    ASSERT_TRUE(Pump([&] { return Own(peer)->distance > 2.f; }));

    // A bird that jumps 500 m ahead at once, then claims a distance no bird covers, and ends
    // the race where it is.
    hostile->Send(
        SendStream{{{mine, {engine::Vector3(500.f, 1.f, 0.f), engine::Math::Identity()}}}});
    PumpWithHostile(std::chrono::milliseconds(300));
    EXPECT_LT(Hostiles(peer)->transform().position().x, 20.f);
    EXPECT_TRUE(LogSays("Stream from player " + std::to_string(hostile->actor()) + " refused"));
    Call(mine, "SetDeathPlayer", {mine});
    Call(mine, "SyncDistance", {mine, 1e30f});
    Call(mine, "SetEndGame", {});
    ASSERT_TRUE(Pump([&] { return peer.Text("positionEndGameMultiplayerText") == "1ST"; }))
        << peer.Text("positionEndGameMultiplayerText");
    EXPECT_TRUE(
        LogSays("SyncDistance from player " + std::to_string(hostile->actor()) + " refused"));
    EXPECT_LT(Hostiles(peer)->distance, 20.f);
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo), 5);
}

TEST_F(PeerClaims, AnArrivalAtTheGoalCountsOnlyFromItsOwnerAndWhenABirdCanHaveMadeIt) {
    // The real bird reaches the goal (150 m on) 12 s into the race; then the other player says
    // when its bird got there. No bird covers 150 m in 1 s, nor arrives later than now; a time
    // that is not a number is none. A refused claim, and an older game's call that gives no
    // time, count as an arrival when the call came.
    struct Case {
        const char* what;
        std::optional<float> claim;  // seconds of race
        bool refused;
    };
    const Case cases[] = {
        {"half a second before", 11.5f, false},
        {"too soon for any bird", 1.f, true},
        {"later than the race has run", 60.f, true},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), true},
        {"no time, from an older game", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ClearRecentLog();
        Peer& peer = Join(kDashing, 2);
        ASSERT_TRUE(Playing(peer));
        RaceManager* race = peer.Race();
        race->timeIdleEnd = 1000.f;
        race->timePlaying = 12.f;
        Bird* bird = Own(peer);

        // Nobody else says when this peer's bird arrived.
        Call(bird->netView->viewId(), "SetEndGame", {0.f});
        PumpWithHostile(std::chrono::milliseconds(200));
        ASSERT_FALSE(bird->ReachedGoal());
        ASSERT_EQ(peer.Status(), RaceManager::StatusGame::Playing);

        engine::GameObject* goal = FindTagged(peer.world, "Goal");
        ASSERT_NE(goal, nullptr);
        peer.world.input().PointerDown({960, 540});
        PumpWithHostile(std::chrono::milliseconds(50));
        peer.world.input().PointerUp();
        peer.world.MakeCurrent();
        bird->transform().SetPosition(goal->transform().position() - engine::Vector3(1.f, 0, 0));
        ASSERT_TRUE(Pump([&] { return bird->ReachedGoal(); }));
        EXPECT_NEAR(bird->timeAtGoal, 12.f, 0.5f);

        std::vector<net::Value> said;
        if (c.claim) said.push_back(*c.claim);
        Call(mine, "SetEndGame", said);
        Call(mine, "SyncDistance", {mine, 149.f});
        ASSERT_TRUE(Pump([&] { return Hostiles(peer)->ReachedGoal(); }));
        ASSERT_TRUE(Pump([&] { return race->resultBooked; }));
        EXPECT_EQ(
            LogSays("SetEndGame from player " + std::to_string(hostile->actor()) + " refused"),
            c.refused);
        bool first = c.claim == 11.5f;
        if (first) {
            EXPECT_EQ(Hostiles(peer)->timeAtGoal, 11.5f);
        } else {
            EXPECT_GT(Hostiles(peer)->timeAtGoal, bird->timeAtGoal) << "taken when it came";
        }
        EXPECT_EQ(peer.Text("positionEndGameMultiplayerText"), first ? "2ND" : "1ST");
        hostile.reset();
        peers.clear();
    }
}

TEST_F(PeerClaims, HealthRisesOnlyByFoodItsBirdAte) {
    Peer& peer = Join(kFlying1, 2);
    ASSERT_TRUE(Playing(peer));
    PumpWithHostile(std::chrono::milliseconds(5000));
    auto* theirs = dynamic_cast<game::Bird4*>(Hostiles(peer));
    ASSERT_NE(theirs, nullptr);
    // Five seconds of hunger and nothing eaten: full health is more than it can have, a sudden
    // drop is more than hunger takes, and a little less than this peer reckons is taken.
    struct Send {
        float belowReckoning;
        bool taken;
    };
    for (Send send : {Send{-5.f, false}, Send{60.f, false}, Send{0.5f, true}}) {
        float value = theirs->hp - send.belowReckoning;
        Call(mine, "SyncHP", {mine, value});
        PumpWithHostile(std::chrono::milliseconds(200));
        if (send.taken)
            EXPECT_NEAR(theirs->hp, value, 0.5f);
        else
            EXPECT_GT(std::abs(theirs->hp - value), 4.f) << value;
        EXPECT_LT(theirs->hp, 97.f);
    }
    EXPECT_TRUE(LogSays("SyncHP from player " + std::to_string(hostile->actor()) + " refused"));
}

TEST_F(PeerClaims, APlayerRacesOneBirdUnderAName) {
    std::string name = "Mal";
    for (int i = 0; i < 60; ++i) name += "\n";
    name += "\u202Elory";
    Peer& peer = Join(kDashing, 4, 2, name);
    ASSERT_TRUE(Pump([&] { return peer.SlotOwners().size() == 2; }));
    PumpWithHostile(std::chrono::milliseconds(500));
    EXPECT_EQ(peer.Status(), RaceManager::StatusGame::SearchingForPlayer)
        << "two players of four: the room still waits";
    EXPECT_EQ(peer.SlotOwners().size(), 2u);
    int active = 0;
    for (Bird* bird : peer.Birds()) active += bird->gameObject().activeInHierarchy();
    EXPECT_EQ(active, 2);
    Bird* theirs = Hostiles(peer);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->namePlayer, "Mallory");
    EXPECT_EQ(theirs->NameText()->text(), "Mallory");
}
