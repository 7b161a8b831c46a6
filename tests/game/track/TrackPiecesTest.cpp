// Course pieces on their own: the obstacle tables and removal rule, the generator's arming, the
// background ring and the rising water.
#include <gtest/gtest.h>

#include "game/RaceFixture.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/ParallaxBackground.h"
#include "game/track/WaterMovement.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/dashing/DynamicMapGameplay1.h"
#include "game/types/dashing/ObjectGamePlay1.h"

using namespace game;
using engine::Vector3;

namespace {

// A bare world with a race manager and a bird, so the pieces find what they read.
class PieceFixture : public testing_support::RaceFixture {
  protected:
    // A second world, apart from the base fixture's. It is held by pointer so that TearDown can
    // destroy it before the base cleans up.
    std::unique_ptr<engine::World> own = std::make_unique<engine::World>();
    // Owned by the world, like bird, so neither may be used after own is reset.
    GameManagerGameplay1* race = nullptr;
    Bird1* bird = nullptr;

    // The base is set up first and torn down last, so the pieces live entirely inside its
    // lifetime.
    void SetUp() override {
        RaceFixture::SetUp();
        engine::World::BuildScope scope(*own);
        race = own->CreateObject("race")->AddComponent<GameManagerGameplay1>();
        race->statusGame = GameManagerGameplay1::StatusGame::Nothing;
        bird = own->CreateObject("bird")->AddComponent<Bird1>();
        // Gives the manager its player; the tests below steer the pieces by changing this bird's
        // position or distance.
        race->mainPlayerBird1 = bird;
    }
    void TearDown() override {
        own.reset();
        RaceFixture::TearDown();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) own->Frame(kFrame);
    }
    // Builds the hierarchy the obstacle expects: one child holding both halves, with bottom at
    // index 0 and top at index 1. The order matters, as the opening is read from child 1.
    ObjectGamePlay1* MakePair(float x) {
        engine::World::BuildScope scope(*own);
        engine::GameObject* root = own->CreateObject("pair");
        root->transform().SetPosition({x, 0, 0});
        engine::GameObject* two = own->CreateObject("two", &root->transform());
        own->CreateObject("bottom", &two->transform());
        own->CreateObject("top", &two->transform());
        return root->AddComponent<ObjectGamePlay1>();
    }
};

}  // namespace

TEST_F(PieceFixture, ObstaclePairsDrawFromTheTablesAndLevelsFiveAndSixLookAlike) {
    // Two levels share an opening, so positions alone could not show that all six are drawn; the
    // sets therefore collect level numbers.
    EXPECT_EQ(ObjectGamePlay1::kOpening[4], ObjectGamePlay1::kOpening[5]);
    std::set<int> openings, heights;
    // If the six levels are equally likely, 60 draws miss one of them only about once in 10,000
    // runs.
    for (int i = 0; i < 60; ++i) {
        // From x = 100 on, the pairs lie ahead of the bird at the origin, so being left behind
        // plays no part here.
        ObjectGamePlay1* pair = MakePair(100.f + i);
        Run(1);
        ASSERT_GE(pair->levelHep, 1);
        ASSERT_LE(pair->levelHep, 6);
        openings.insert(pair->levelHep);
        heights.insert(pair->levelCao);
        // Levels count from 1 and the tables from 0, hence the minus one. The opening moves the
        // top half, while the height moves the parent of both halves.
        EXPECT_FLOAT_EQ(pair->twoObjectTransform->GetChild(1)->localPosition().y,
                        ObjectGamePlay1::kOpening[pair->levelHep - 1]);
        EXPECT_FLOAT_EQ(pair->twoObjectTransform->localPosition().y,
                        ObjectGamePlay1::kHeight[pair->levelCao - 1]);
    }
    EXPECT_EQ(openings.size(), 6u);
    EXPECT_EQ(heights.size(), 6u);
}

TEST_F(PieceFixture, APairFarBehindGoesOnlyAfterItsFirstTwoSeconds) {
    bird->transform().SetPosition({100.f, 0, 0});
    // Held by Ref, because the test has to ask about the pair after it may have been destroyed.
    engine::Ref<ObjectGamePlay1> farBehind = MakePair(0.f);
    engine::Ref<ObjectGamePlay1> near = MakePair(86.f);  // 14 behind: stays
    Run(119);                                            // 1.98 s
    EXPECT_TRUE(farBehind);
    // 122 frames are 2.03 s, just past the two seconds during which even a pair 100 behind is
    // kept.
    Run(3);
    EXPECT_FALSE(farBehind);
    EXPECT_TRUE(near);
}

TEST_F(PieceFixture, TheCourseExtendsOncePerArming) {
    engine::TemplateRegistry& templates = own->templates();
    templates.Register({"TestPiece", {}, engine::Math::Identity(), {1, 1, 1}, "Untagged", nullptr});
    DynamicMapGameplay1* map;
    {
        engine::World::BuildScope scope(*own);
        map = own->CreateObject("map")->AddComponent<DynamicMapGameplay1>();
        // With a single template every piece has the same name, so the pieces can be counted among
        // the root objects.
        map->listObject = {templates.Find("TestPiece")};
        map->firstPosition = {8, 0, 0};
        map->distanceToSpawn = 20.f;
    }
    auto pieces = [&] {
        int n = 0;
        for (auto* root : own->RootObjects()) n += root->name() == "TestPiece";
        return n;
    };
    Run(1);
    EXPECT_EQ(pieces(), 5);
    float end = map->lastPosition.x;
    // Five pieces starting at x = 8 have four gaps of 5 to 6.25 between them, so the last one
    // stands between 28 and 33.
    EXPECT_GE(end, 8.f + 4 * 5.f);
    EXPECT_LE(end, 8.f + 4 * 6.25f);

    // The initial stretch ends within 20 of the bird only after it has been further: armed now.
    bird->distance = 0.f;
    // The end is at least 28 away, more than distanceToSpawn, which is what arms the generator.
    Run(1);
    EXPECT_TRUE(map->onceTime);
    // 19 is within the 20 of distanceToSpawn, so the armed generator adds five pieces and disarms
    // itself.
    bird->distance = end - 19.f;
    Run(1);
    EXPECT_EQ(pieces(), 10);
    EXPECT_FALSE(map->onceTime);
    // Set before another frame runs: the new end is more than 20 ahead of the old distance, and a
    // frame seeing that gap would arm the generator again.
    bird->distance = map->lastPosition.x - 10.f;  // still within reach: no second batch
    Run(5);
    EXPECT_EQ(pieces(), 10);
}

TEST_F(PieceFixture, TheBackgroundRecyclesBackToFrontOncePerStep) {
    ParallaxBackground* background;
    std::vector<engine::Transform*> elements;
    {
        engine::World::BuildScope scope(*own);
        background = own->CreateObject("background")->AddComponent<ParallaxBackground>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* e = own->CreateObject("element");
            e->transform().SetPosition({i * 30.f, 0, 0});
            // Three plain children come first, so the front marker is the fourth child; keep this
            // order. The marker sits 30 along, which makes the elements at 0, 30 and 60 join end
            // to end.
            for (int c = 0; c < 3; ++c) own->CreateObject("part", &e->transform());
            own->CreateObject("front", &e->transform())->transform().SetLocalPosition({30, 0, 0});
            auto* element = e->AddComponent<ElementParallax>();
            element->id = i;
            background->listElement.push_back(element);
            elements.push_back(&e->transform());
        }
        // Keeps the first frame from recycling, so the starting order 0, 1, 2 can be seen.
        background->onceTimeUpdate = false;
    }
    Run(1);
    EXPECT_EQ(background->thuTuElement, (std::vector<int>{0, 1, 2}));
    background->onceTimeUpdate = true;
    background->onceTimeUpdate = true;  // two markers in one step: one recycle
    Run(2);                             // at least one physics step
    EXPECT_EQ(background->thuTuElement, (std::vector<int>{1, 2, 0}));
    // The rearmost element goes to the front marker of the foremost: 60 + 30 = 90. The next one
    // then lands at 90 + 30 = 120.
    EXPECT_FLOAT_EQ(elements[0]->position().x, 90.f);
    background->onceTimeUpdate = true;
    Run(2);
    EXPECT_EQ(background->thuTuElement, (std::vector<int>{2, 0, 1}));
    EXPECT_FLOAT_EQ(elements[1]->position().x, 120.f);
}

TEST_F(PieceFixture, WaterSpeedsUpOverItsFirstMinuteAndKeepsItsTimeWhenStopped) {
    WaterMovement* water;
    {
        engine::World::BuildScope scope(*own);
        water = own->CreateObject("water")->AddComponent<WaterMovement>();
        water->startSpeed = 0.2f;
        water->endSpeed = 1.f;
    }
    Run(1);
    water->isStart = true;
    Run(1);
    // One frame adds only about 0.0002 to the speed, so it still reads as startSpeed within the
    // tolerance.
    EXPECT_NEAR(water->speed, 0.2f, 0.001f);
    // Together with the frame above this makes 1800 frames, or 30 s: half of the minute, so 0.2 +
    // 0.8 / 2 = 0.6.
    Run(30 * 60 - 1);
    EXPECT_NEAR(water->speed, 0.6f, 0.001f);
    water->isStart = false;
    float y = water->transform().position().y;
    Run(60);
    EXPECT_FLOAT_EQ(water->transform().position().y, y);
    water->isStart = true;
    // 30 s before the stop and 31 s now pass the full minute, so the speed is held at endSpeed.
    // Had the stop reset the time, 31 s would give only about 0.61.
    Run(31 * 60);
    EXPECT_FLOAT_EQ(water->speed, 1.f);
    EXPECT_GT(water->transform().position().y, y);
}
