// A hostile player in a room with three real game instances: a hand-made client that joins like
// anyone, brings a bird to fill the room, and then sends every call of the game with slots, view
// ids, skins and numbers out of range, calls to birds and course pieces it does not own, unknown
// calls and resources, broken streams and a flood. The real games refuse it all in their log,
// keep every transform and the profile finite, and finish their race.
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/online/OnlineRaceFixture.h"
#include "net/RawClient.h"
#include "net/ViewIds.h"

using namespace online_race_test;
using namespace net::protocol;
using game::RaceManager;

namespace {

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void ExpectFiniteTransforms(engine::Transform& t, const std::string& where) {
    EXPECT_TRUE(Finite(t.position())) << t.gameObject().name() << " on " << where;
    EXPECT_TRUE(Finite(t.lossyScale())) << t.gameObject().name() << " on " << where;
    for (int i = 0; i < t.childCount(); ++i) ExpectFiniteTransforms(*t.GetChild(i), where);
}

bool LogSays(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(OnlineRaceTest, AHostilePeerIsRefusedAndTheRealPlayersFinishTheirRace) {
    Choose(0, 4);
    std::vector<Peer*> room;
    for (int i = 0; i < 3; ++i) {
        Peer& peer = Add("Gameplay1Multiplayer");
        ASSERT_TRUE(PumpUntil([&] { return peer.HoldsOwnBird(); }));
        room.push_back(&peer);
    }
    Peer& first = *room[0];

    auto raw = std::make_unique<nettest::RawClient>(server->Port());
    nettest::RawClient& hostile = *raw;
    auto pumpAll = [&](const std::function<bool()>& done) {
        return PumpUntil([&] {
            hostile.Poll();
            return done();
        });
    };
    ASSERT_TRUE(pumpAll([&] { return hostile.connected(); }));
    hostile.Send(
        Hello{kVersion, "aviora", first.client.gameVersion(), first.client.CurrentRegion()});
    std::string label = "AvioraTypeGame0SizeRoom4";
    hostile.Send(JoinRandomRoom{{{label, net::Value(label)}}, 4});
    ASSERT_TRUE(pumpAll([&] { return hostile.actor() != 0; }));
    const int32_t mine = net::ViewIds::FirstIdOfActor(hostile.actor());
    hostile.Send(
        Instantiate{"Gameplay1/Bird1", {0.f, 1.f, 0.f}, engine::Math::Identity(), false, {mine}});
    hostile.Send(
        CallRpc{mine, "SetIDStartPositionAndSkin", {mine, 3, 0, 0, std::string("Mallory")}, true});
    ASSERT_TRUE(pumpAll([&] {
        for (Peer* peer : room)
            if (peer->Status() != RaceManager::StatusGame::Playing) return false;
        return true;
    })) << "four birds in the list: the race starts";

    engine::ClearRecentLog();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int32_t theirs = first.BirdOf(first.Actor())->netView->viewId();
    int32_t piece = 0;
    for (net::NetworkView* view : first.world.FindObjectsOfType<net::NetworkView>(true))
        if (view->IsRoomView() && !view->IsSceneView()) piece = view->viewId();
    ASSERT_NE(piece, 0);
    std::string longest(256, 'W');
    std::vector<CallRpc> calls = {
        // Its own bird: slots and skins out of range, a name at the limit, distances of no use.
        {mine, "SetIDStartPositionAndSkin", {mine, -1, 0, 0, longest}, true},
        {mine, "SetIDStartPositionAndSkin", {mine, 99, 0, 0, longest}, true},
        {mine, "SetIDStartPositionAndSkin", {mine, 2147483647, -7, 9999, longest}, true},
        {mine, "SetIDStartPositionAndSkin", {mine, 3, 2147483647, -2147483647, longest}, true},
        {mine, "SyncDistance", {mine, nan}, false},
        {mine, "SyncDistance", {mine, inf}, false},
        {mine, "SyncDistance", {mine, -inf}, false},
        {mine, "SetEndGame", {mine, 1.f, longest}, false},  // the wrong values
        {mine, "NoSuchCall", {}, false},
        {mine + 999, "SetDeathPlayer", {mine + 999}, false},  // a view nobody has
        // Somebody else's bird: its slot, its death, its health, its distance.
        {theirs, "SetIDStartPositionAndSkin", {theirs, 0, 0, 0, std::string("Mallory")}, true},
        {theirs, "SetDeathPlayer", {theirs}, false},
        {theirs, "SyncHP", {theirs, nan}, false},
        {theirs, "SyncDistance", {theirs, nan}, false},
        // A course piece the master made, and the room manager.
        {piece, "SetTransformPosition", {piece, nan, inf, 1e30f}, true},
        {piece, "SetTransformLocalPosition2", {piece, 1e30f, 0.f, 0.f}, true},
        {1, "SetActivePositionPlayer", {}, true},
    };
    for (const CallRpc& call : calls) hostile.Send(call);
    hostile.Send(
        Instantiate{"Nope/Nothing", {0.f, 0.f, 0.f}, engine::Math::Identity(), false, {mine + 1}});
    hostile.Send(Instantiate{
        "Gameplay1/Bird1", {nan, inf, 0.f}, engine::Math::Identity(), false, {mine + 2}});
    hostile.Send(SendStream{
        {{mine,
          {engine::Vector3(nan), engine::Quaternion(nan, nan, nan, nan), engine::Vector3(inf)}},
         {mine, {}},
         {mine, {longest, 5}},
         {theirs, {engine::Vector3(0.f, 50.f, 0.f)}}}});
    // A flood at the rate the server allows.
    for (int i = 0; i < 250; ++i) hostile.Send(CallRpc{mine, "SyncDistance", {mine, 1.f}, false});
    PumpFor(std::chrono::milliseconds(1500));
    hostile.Poll();

    for (Peer* peer : room) {
        SCOPED_TRACE(peer->client.LocalActorNumber());
        EXPECT_EQ(peer->Status(), RaceManager::StatusGame::Playing) << "nothing ended the race";
        EXPECT_EQ(peer->SlotOwners().size(), 4u);
        EXPECT_TRUE(peer->BirdOf(first.Actor())->IsAlive()) << "only its owner ends a dashing bird";
        EXPECT_EQ(peer->BirdOf(first.Actor())->namePlayer, "Robin");
        for (engine::GameObject* root : peer->world.RootObjects())
            ExpectFiniteTransforms(root->transform(), "peer " + std::to_string(peer->Actor()));
    }
    EXPECT_TRUE(LogSays("ignored")) << "the refusals are in the log";
    EXPECT_TRUE(LogSays("NoSuchCall"));

    // A message the server cannot take (an object without a view) costs the hostile player its
    // place; the real players race on: each hops into the course and is out, and the race ends
    // by its rules with a place for each of them.
    hostile.Send(
        Instantiate{"Gameplay1/Bird1", {0.f, 0.f, 0.f}, engine::Math::Identity(), false, {}});
    ASSERT_TRUE(pumpAll([&] { return hostile.goodbye().has_value(); }));
    for (Peer* peer : room) {
        peer->world.input().PointerDown({960, 540});
        PumpFor(std::chrono::milliseconds(50));
        peer->world.input().PointerUp();
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* peer : room)
            if (peer->BirdOf(peer->Actor())->IsAlive()) return false;
        return true;
    }));
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* peer : room)
            if (peer->Text("positionEndGameMultiplayerText").size() != 3) return false;
        return true;
    }));
    std::set<std::string> places;
    for (Peer* peer : room) places.insert(peer->Text("positionEndGameMultiplayerText"));
    EXPECT_EQ(places, (std::set<std::string>{"1ST", "2ND", "3RD"}));
    // Three short races' coins, nothing of the hostile bird's claims.
    int coins = game::PlayerProfile::GetInt(game::ProfileKeys::Coin);
    EXPECT_GT(coins, 0);
    EXPECT_LT(coins, 100);
}
