// The follow camera's styles, the race manager's start sequence and time-scale restore, and the
// order an online race places its birds in.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Text.h"
#include "game/RaceFixture.h"
#include "game/birds/Bird.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"

using namespace game;
using engine::Vector3;

namespace {

// Steps small hand-built worlds at 60 frames a second to check where the follow camera goes, how
// the race manager moves from start to play, and how birds are ranked. Camera tests must call Make
// first, since target and camera are null until then, and run a frame before moving the target
// when the style captures something from its first frame. The sequence tests build their own
// worlds and drive the manager by setting statusGame and letting frames pass.
struct CameraCase : testing::Test {
    engine::World world;
    engine::Transform* target = nullptr;
    CameraFollow* camera = nullptr;
    // Leaves the target at the origin and the camera at (0, 2, -10), so the starting offset equals
    // the camera's position. The fields are filled in before the first frame, which is when the
    // camera may first use them.
    void Make(CameraFollow::TypeCamera type) {
        engine::World::BuildScope scope(world);
        target = &world.CreateObject("target")->transform();
        engine::GameObject* object = world.CreateObject("camera");
        object->transform().SetPosition({0, 2, -10});
        camera = object->AddComponent<CameraFollow>();
        camera->typeCamera = type;
        camera->minX = 0.f;
        camera->maxX = 40.f;
        camera->target = target;
    }
};

}  // namespace

TEST_F(CameraCase, SideViewsPlaceTheCameraExactly) {
    Make(CameraFollow::TypeCamera::Type1);
    // Only x is taken from the target: its y of 7 and z of 3 have no effect, as this style has its
    // own fixed height and depth. A single frame is enough to get there.
    target->SetPosition({12.5f, 7.f, 3.f});
    world.Frame(1.0 / 60);
    EXPECT_EQ(camera->transform().position(), Vector3(12.5f, 1.f, -8.3f));

    camera->typeCamera = CameraFollow::TypeCamera::Type4;
    // 55 lies beyond maxX, so x stops at 40. The style was switched on a live camera and applies
    // from the next frame.
    target->SetPosition({55.f, 0, 0});
    world.Frame(1.0 / 60);
    EXPECT_EQ(camera->transform().position(), Vector3(40.f, -0.72f, 10.55f));
}

TEST_F(CameraCase, OffsetFollowKeepsTheCapturedOffsetAndHoldsWithoutTarget) {
    Make(CameraFollow::TypeCamera::Type2);
    // This frame has to run while the target is still at the origin, or a different offset would
    // be captured.
    world.Frame(1.0 / 60);  // captures offset (0, 2, -10)
    EXPECT_EQ(camera->cameraOffset, Vector3(0, 2, -10));
    target->SetPosition({4, 0, 0});
    // Two thirds of a second for the camera to come within 0.01 of target x 4 plus offset x 0.
    for (int i = 0; i < 40; ++i) world.Frame(1.0 / 60);
    EXPECT_NEAR(camera->transform().position().x, 4.f, 0.01f);
    camera->target = nullptr;
    // The target object still exists and moves far away, which shows that the camera no longer
    // reads it once its pointer is null.
    target->SetPosition({100, 0, 0});
    Vector3 held = camera->transform().position();
    world.Frame(1.0 / 60);
    EXPECT_EQ(camera->transform().position(), held);
}

TEST_F(CameraCase, FrozenXFollowKeepsItsFirstX) {
    Make(CameraFollow::TypeCamera::Type3);
    world.Frame(1.0 / 60);
    target->SetPosition({30, 5, 0});
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    EXPECT_NEAR(camera->transform().position().x, 0.f, 1e-3f);
    // Height still follows: target y 5 plus the starting offset of 2 gives 7, while x stays at 0
    // although the target went to 30.
    EXPECT_NEAR(camera->transform().position().y, 7.f, 0.01f);
}

TEST(RaceSequences, StartSequenceShowsReadyThenStartAndPlaysAfterTwoSeconds) {
    engine::World world;
    GameManagerGameplay1* race;
    engine::Text* status;
    // A Ref turns false once its object is destroyed, which the last check relies on; a raw
    // pointer could not tell.
    engine::Ref<engine::GameObject> panel;
    {
        engine::World::BuildScope scope(world);
        race = world.CreateObject("race")->AddComponent<GameManagerGameplay1>();
        race->statusNetwork = GameManagerGameplay1::StatusNetwork::Online;
        race->statusGame = GameManagerGameplay1::StatusGame::Start;
        // The searching readout and the status text are children of this panel and go with it, so
        // status must not be read after the two-second mark.
        panel = world.CreateObject("statusPanel");
        race->timeSearchingForPlayer = world.CreateObject("searching", &panel->transform());
        status = world.CreateObject("statusNetworkText", &panel->transform())
                     ->AddComponent<engine::Text>();
        race->statusNetworkText = status;
    }
    // Runs frames until the world clock reaches the given time. The 1e-9 absorbs rounding in the
    // summed 1/60 steps, which could otherwise cost an extra frame. The checks sit 0.05 s either
    // side of the changes near 0.5 and 1.5 s.
    auto at = [&](double seconds) {
        while (world.timeState().time + 1e-9 < seconds) world.Frame(1.0 / 60);
    };
    at(0.45);
    EXPECT_EQ(status->text(), "");
    at(0.55);
    EXPECT_EQ(status->text(), "READY");
    EXPECT_FALSE(race->timeSearchingForPlayer->activeSelf());
    at(1.45);
    EXPECT_EQ(status->text(), "READY");
    at(1.55);
    EXPECT_EQ(status->text(), "START");
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::Start);
    at(2.05);
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::Playing);
    EXPECT_FALSE(panel) << "the whole status panel is gone";
}

TEST(RaceSequences, ReachingStartWithThePausePanelOpenClosesItAndRestoresTime) {
    engine::World world;
    GameManagerGameplay1* race;
    {
        engine::World::BuildScope scope(world);
        race = world.CreateObject("race")->AddComponent<GameManagerGameplay1>();
        race->statusGame = GameManagerGameplay1::StatusGame::Nothing;
        race->pauseGamePanel = world.CreateObject("pauseGamePanel");
    }
    // Lets the manager run once before the race reaches Start, so the status changes on a manager
    // already in use.
    world.Frame(1.0 / 60);
    // Scale 0 is the paused state. The manager has to be updated even then, or nothing would set
    // the scale back to 1.
    engine::Time::SetTimeScale(0.f);
    race->statusGame = GameManagerGameplay1::StatusGame::Start;
    world.Frame(1.0 / 60);
    EXPECT_FALSE(race->pauseGamePanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST(RaceSequences, PlacesGoToArrivalsByTimeThenByDistanceAndKeepListOrderOnTies) {
    struct Case {
        const char* what;
        std::vector<float> distances, timesAtGoal;  // negative: not at the goal
        std::vector<int> places;
    };
    const Case cases[] = {
        {"by distance", {10.f, 30.f, 10.f, 20.f}, {-1, -1, -1, -1}, {3, 1, 4, 2}},
        // Both stopped at the goal, the one listed second a second sooner.
        {"at the goal", {150.f, 150.f}, {21.f, 20.f}, {2, 1}},
        // A bird at the goal is ahead of any that is not, however far those went.
        {"arrivals first", {149.5f, 160.f, 150.f, 40.f}, {25.f, -1, 24.f, -1}, {2, 3, 1, 4}},
        {"same moment", {150.f, 150.f, 150.f}, {20.f, 20.f, 19.f}, {2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        std::vector<engine::Ref<Bird>> list;
        std::vector<Bird*> birds;
        for (size_t i = 0; i < c.distances.size(); ++i) {
            Bird* b = world.CreateObject("bird")->AddComponent<Bird>();
            b->distance = c.distances[i];
            b->timeAtGoal = c.timesAtGoal[i];
            birds.push_back(b);
            list.emplace_back(b);
        }
        for (size_t i = 0; i < birds.size(); ++i)
            EXPECT_EQ(GameManagerGameplay1::PlaceByArrival(list, birds[i], 0), c.places[i]) << i;
    }
}

TEST(RaceSequences, APlaceLeavesOutBirdsThatLeftAndKeepsItsOwnWhenNotListed) {
    engine::World world;
    std::vector<engine::Ref<Bird>> list;
    std::vector<Bird*> birds;
    for (float d : {10.f, 30.f, 20.f}) {
        Bird* b = world.CreateObject("bird")->AddComponent<Bird>();
        b->distance = d;
        birds.push_back(b);
        list.emplace_back(b);
    }
    Bird* stranger = world.CreateObject("stranger")->AddComponent<Bird>();
    EXPECT_EQ(GameManagerGameplay1::PlaceByArrival(list, stranger, 7), 7);
    world.Destroy(&birds[1]->gameObject());
    world.Frame(1.0 / 60);
    EXPECT_EQ(GameManagerGameplay1::PlaceByArrival(list, birds[2], 0), 1);
    world.Destroy(&birds[0]->gameObject());
    world.Frame(1.0 / 60);
    EXPECT_EQ(GameManagerGameplay1::PlaceByArrival(list, birds[2], 0), 1) << "alone in the list";
}
