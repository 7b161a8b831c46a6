// A start that reads with several birds on it: in a room of four "DASHING" birds, which all wait
// on one spot, every name tag is readable and the player's own stays on its bird; and while the
// player's bird waits and another races away, the mountains, hills and clouds stay where the
// player's camera looks.
#include <gtest/gtest.h>

#include <cmath>

#include "OnlineRaceFixture.h"
#include "ScreenLayout.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/track/ParallaxBackground.h"

namespace {

using game::RaceManager;
using online_race_test::OnlineRaceTest;
using online_race_test::Peer;

bool Started(Peer& peer) {
    RaceManager::StatusGame status = peer.Status();
    return status == RaceManager::StatusGame::Start || status == RaceManager::StatusGame::Playing;
}

TEST_F(OnlineRaceTest, NameTagsOfBirdsSharingTheStartDoNotCoverEachOther) {
    Choose(0, 4);
    for (int i = 0; i < 4; ++i) {
        Peer& peer = Add("Gameplay1Multiplayer");
        ASSERT_TRUE(PumpUntil([&] { return peer.HoldsOwnBird(); })) << "player " << i;
    }
    ASSERT_TRUE(PumpUntil([&] {
        if (!AllAgreeOn(4)) return false;
        for (auto& peer : peers)
            if (!Started(*peer)) return false;
        return true;
    }));
    PumpFor(std::chrono::milliseconds(200));

    for (auto& peer : peers) {
        peer->world.MakeCurrent();
        std::vector<layout_test::Box> tags;
        game::Bird* own = peer->BirdOf(peer->Actor());
        ASSERT_NE(own, nullptr);
        for (game::Bird* bird : peer->Birds()) {
            engine::Rect box;
            ASSERT_TRUE(layout_test::TagBox(peer->world, *bird, box));
            EXPECT_TRUE(layout_test::OnScreen(peer->world, box)) << bird->namePlayer;
            tags.push_back({bird == own ? "own tag" : "tag of " + bird->namePlayer, box});
            // The player's own name is the one that stays right on its bird.
            if (bird != own) {
                EXPECT_GT(bird->NameText()->transform().parent()->position().y,
                          own->NameText()->transform().parent()->position().y);
            }
        }
        ASSERT_EQ(tags.size(), 4u);
        for (const std::string& overlap : layout_test::Overlaps(tags))
            ADD_FAILURE() << "player " << peer->Actor() << ": " << overlap;
    }
}

// The nearest the background ring comes to x, in metres (0 when an element spans it), counting
// only elements that still carry their mountains, hills and clouds.
float SceneryDistance(engine::World& world, float x) {
    float nearest = INFINITY;
    engine::GameObject* ring = world.Find("parallaxBackground");
    if (!ring) return nearest;
    for (engine::Transform* element : ring->transform().children()) {
        bool dressed = true;
        for (const char* part : {"Mountains", "Hills", "Clouds"}) {
            bool found = false;
            for (engine::Transform* child : element->children())
                found |=
                    child->gameObject().name() == part && child->gameObject().activeInHierarchy();
            dressed &= found;
        }
        engine::Transform* frontEnd = element->GetChild(game::ElementParallax::kFrontEndChild);
        if (!dressed || !frontEnd) continue;
        float from = element->position().x, to = frontEnd->position().x;
        nearest = std::min(nearest, x < from ? from - x : x > to ? x - to : 0.f);
    }
    return nearest;
}

TEST_F(OnlineRaceTest, TheDashingSceneryStaysWithTheWaitingPlayerWhileAnotherRacesOn) {
    Choose(0, 2);
    Peer& waits = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return waits.HoldsOwnBird(); }));
    Peer& races = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return waits.Status() == RaceManager::StatusGame::Playing &&
               races.Status() == RaceManager::StatusGame::Playing;
    }));
    races.world.input().PointerDown({960, 540});  // off it goes
    PumpFor(std::chrono::milliseconds(100));
    races.world.input().PointerUp();
    races.world.MakeCurrent();
    game::Bird* runner = races.BirdOf(races.Actor());
    ASSERT_NE(runner, nullptr);
    // A clean run at a steady 5 m/s, clear of every pipe: a stand-in for a good player.
    for (engine::Collider* collider :
         runner->gameObject().GetComponentsInChildren<engine::Collider>())
        collider->SetEnabled(false);
    engine::Vector3 from = runner->transform().position();

    float worst = 0.f, worstAt = 0.f;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        auto next = std::chrono::steady_clock::now() + online_race_test::kFramePeriod;
        float t = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        if (t > 15.f) break;
        races.world.MakeCurrent();
        runner->transform().SetPosition(from + engine::Vector3(5.f * t, 0.5f, 0.f));
        if (auto* body = runner->GetComponent<engine::Rigidbody>()) body->velocity = {};
        for (auto& peer : peers) peer->Frame();
        CloseAds();
        waits.world.MakeCurrent();
        engine::Camera* camera = engine::Camera::main(waits.world);
        ASSERT_NE(camera, nullptr);
        float distance = SceneryDistance(waits.world, camera->transform().position().x);
        if (distance > worst) {
            worst = distance;
            worstAt = t;
        }
        std::this_thread::sleep_until(next);
    }
    waits.world.MakeCurrent();
    game::Bird* remote = waits.BirdOf(races.Actor());
    ASSERT_NE(remote, nullptr);
    EXPECT_GT(remote->transform().position().x, 40.f) << "the other bird did not race on";
    // An element spans the camera's line, or ends just short of it, at every moment.
    EXPECT_LE(worst, 10.f) << "the scenery was " << worst << " m from the camera at " << worstAt
                           << " s";
}

}  // namespace
