// The courses of the jumping and flying game types: food waves, the generators' first pieces,
// batches and goals, the randomized objects, and the jumping course's two background rings.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/physics/Collider.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceManager.h"
#include "game/track/ParallaxBackground.h"
#include "game/track/TriggerBackground.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/SpawnFood.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "game/types/jumping1/ObjectGameplay2.h"
#include "game/types/jumping2/Bird3.h"
#include "game/types/shaft/DynamicMapGameplay3.h"
#include "game/types/shaft/ObjectGameplay3.h"

using namespace game;
using engine::Vector3;

namespace {

// A bare offline world with the "JUMPING 2" race manager and bird, for pieces on their own.
class BareCourse : public testing_support::TypesFixture {
  protected:
    // A second world beside the fixture's own `world`. It holds just what a test puts in it, so no
    // scene adds pieces to the counts.
    std::unique_ptr<engine::World> own = std::make_unique<engine::World>();
    // Both pointers refer to components owned by `own` and are dead once it is reset.
    GameManagerGameplay1* race = nullptr;
    Bird3* bird = nullptr;

    void SetUp() override {
        TypesFixture::SetUp();
        engine::World::BuildScope scope(*own);
        race = own->CreateObject("race")->AddComponent<GameManagerGameplay1>();
        bird = own->CreateObject("bird")->AddComponent<Bird3>();
        // Linked before the first frame runs, so that pieces which look up the bird through the
        // race manager find it.
        race->mainPlayerBird3 = bird;
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed while everything the base fixture
        // set up still exists.
        own.reset();
        TypesFixture::TearDown();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) own->Frame(kFrame);
    }
    // Root objects made from `names`, in creation order.
    std::vector<engine::GameObject*> Made(const std::set<std::string>& names) {
        std::vector<engine::GameObject*> made;
        // Looks at root objects alone and matches whole names, so children of a spawned piece are
        // not counted.
        for (auto* root : own->RootObjects())
            if (names.count(root->name())) made.push_back(root);
        return made;
    }
};

// Runs a SpawnFood by itself, with waves advanced by counting items as eaten. Eaten items stay in
// the world here, so Items() returns everything spawned so far, oldest first.
class FoodWaves : public BareCourse {
  protected:
    // The spawner is given the addresses of these elements, so the vector must not grow or shrink
    // after MakeSpawn. TearDown destroys the world before this member goes.
    std::vector<engine::Template> foods{
        {"FoodA", {0.f, 0.f, 0.7f}}, {"FoodB", {0.f, 0.f, 0.7f}}, {"FoodC", {0.f, 0.f, 0.7f}}};
    SpawnFood* spawn = nullptr;

    void MakeSpawn(int points, int waveSize = 10) {
        engine::World::BuildScope scope(*own);
        spawn = own->CreateObject("spawn")->AddComponent<SpawnFood>();
        // Point i lies at x = i, so an item's x tells which point it was placed on.
        for (int i = 0; i < points; ++i) spawn->listPositionSpawn.push_back({i * 1.f, 2.f, 0.f});
        for (const auto& food : foods) spawn->listFood.push_back(&food);
        spawn->maxNumberFoodSpawn = waveSize;
    }
    std::vector<engine::GameObject*> Items() { return Made({"FoodA", "FoodB", "FoodC"}); }
    // Eats every item of the current wave the way the bird does offline.
    void EatWave() {
        // Read once up front, because the call that finishes a wave also sets up the next, smaller
        // one.
        int size = spawn->maxNumberFoodSpawn;
        for (int i = 0; i < size; ++i) {
            spawn->countFoodDestroy += 1;
            spawn->SetMaxNumberFoodAndSpawn();
        }
    }
};

}  // namespace

TEST_F(FoodWaves, EachWaveIsOneSmallerDownToFour) {
    MakeSpawn(40);
    Run(1);
    std::vector<int> waves{static_cast<int>(Items().size())};
    for (int i = 0; i < 8; ++i) {
        // Earlier waves are still in the world, so the size of a new wave is the growth of the
        // total.
        size_t before = Items().size();
        EatWave();
        waves.push_back(static_cast<int>(Items().size() - before));
    }
    // One wave from the first frame plus eight from EatWave give nine entries. The size falls by
    // one each time from 10 to 4 and then stays there.
    EXPECT_EQ(waves, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 4, 4}));
    // The eaten count starts again with each wave; a count carried over would end the next wave
    // too early.
    EXPECT_EQ(spawn->countFoodDestroy, 0);
}

TEST_F(FoodWaves, SpawnPointsRepeatOnlyOnceEveryPointHasHadItsTurn) {
    // With 40 points a cycle spans several waves; with 6 points a single wave of 10 already needs
    // more than one cycle.
    for (int points : {40, 6}) {
        SCOPED_TRACE(points);
        // Clears the items and spawner of the previous pass, since Items() would otherwise mix
        // both passes. On the first pass there is nothing to remove.
        for (auto* item : Items()) own->DestroyImmediate(item);
        if (spawn) own->DestroyImmediate(&spawn->gameObject());
        MakeSpawn(points);
        Run(1);
        // The waves of 10, 9, 8, 7, 6 and 5 make 45 items: one full cycle of 40 points, or seven
        // full cycles of 6. The loop below leaves out an unfinished last cycle.
        for (int i = 0; i < 5; ++i) EatWave();
        std::vector<float> xs;
        for (auto* item : Items()) xs.push_back(item->transform().position().x);
        ASSERT_GT(xs.size(), static_cast<size_t>(points));
        // Every run of `points` placements from the start is one cycle: all different.
        for (size_t start = 0; start + points <= xs.size(); start += points) {
            std::set<float> cycle(xs.begin() + start, xs.begin() + start + points);
            EXPECT_EQ(cycle.size(), static_cast<size_t>(points)) << "cycle from " << start;
        }
    }
}

TEST_F(FoodWaves, TemplatesAreUsedInTurnAcrossWaves) {
    MakeSpawn(40);
    Run(1);
    EatWave();
    EatWave();
    std::vector<engine::GameObject*> items = Items();
    // Three waves: 10 + 9 + 8.
    ASSERT_EQ(items.size(), 27u);
    const char* order[] = {"FoodA", "FoodB", "FoodC"};
    for (size_t i = 0; i < items.size(); ++i) {
        // The turn carries on from one wave to the next. Item 10 opens the second wave and must be
        // FoodB, as 10 % 3 is 1; a restart would make it FoodA.
        EXPECT_EQ(items[i]->name(), order[i % 3]) << "item " << i;
        EXPECT_FLOAT_EQ(items[i]->transform().position().z, 0.7f) << "depth of the template";
        EXPECT_FLOAT_EQ(items[i]->transform().position().y, 2.f);
    }
}

TEST_F(BareCourse, EveryBatchOfAVerticalColumnStartsAgainAtItsFirstTemplate) {
    // Templates turned their own way: only the middle pieces keep that.
    std::vector<engine::Template> right{{"R0", {}, engine::Math::Euler(0.f, 30.f, 0.f)},
                                        {"R1", {}, engine::Math::Euler(0.f, 30.f, 0.f)},
                                        {"R2", {}, engine::Math::Euler(0.f, 30.f, 0.f)}};
    std::vector<engine::Template> left{{"L0"}, {"L1"}};
    std::vector<engine::Template> middle{{"M0", {}, engine::Math::Euler(0.f, 30.f, 0.f)},
                                         {"M1", {}, engine::Math::Euler(0.f, 30.f, 0.f)},
                                         {"M2", {}, engine::Math::Euler(0.f, 30.f, 0.f)}};
    DynamicMapGameplay3* map;
    {
        // The scope closes before the first frame, so the map has its templates and starting
        // points when it begins to run.
        engine::World::BuildScope scope(*own);
        map = own->CreateObject("map")->AddComponent<DynamicMapGameplay3>();
        for (auto& t : right) map->listObjectWallRight1.push_back(&t);
        for (auto& t : left) map->listObjectWallLeft1.push_back(&t);
        for (auto& t : middle) map->listObjectMiddle.push_back(&t);
        map->firstPositionRight1 = {3, 2, 0};
        map->firstPositionLeft1 = {-3, 4, 0};
        map->firstPositionMiddle = {0, 6, 0};
        map->distanceToSpawn = 25.f;
    }
    Run(1);
    // Climb until every column has laid a second batch.
    for (int i = 0; i < 400 && Made({"M0", "M1", "M2"}).size() < 20; ++i) {
        // Moves the bird up by 0.5 a frame, which is what makes the map lay more pieces. The loop
        // watches only the middle column; the size check further down covers all three.
        bird->transform().SetPosition({0.f, i * 0.5f, 0.f});
        Run(1);
    }
    struct Column {
        std::set<std::string> names;
        std::vector<std::string> firstOfBatch;
        float minGap, maxGap;
        // Whether a piece keeps the 30 degree turn of its template; where false, it must stand
        // unrotated.
        bool turned;
    };
    const Column columns[] = {
        {{"R0", "R1", "R2"}, {"R0", "R0"}, 2.3f, 6.f, false},
        {{"L0", "L1"}, {"L0", "L0"}, 2.3f, 6.f, false},
        {{"M0", "M1", "M2"}, {"M0", "M0"}, 4.25f, 5.5f, true},
    };
    for (const Column& column : columns) {
        std::vector<engine::GameObject*> pieces = Made(column.names);
        ASSERT_GE(pieces.size(), 20u);
        std::vector<std::string> order;
        for (size_t i = 0; i < pieces.size(); ++i) order.push_back(pieces[i]->name());
        // Within a batch the templates go in turn; batch 2 starts again at the first.
        std::vector<std::string> names(column.names.begin(), column.names.end());
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(order[i], names[(i % 10) % names.size()]) << *column.names.begin() << i;
        // Also covers the step from piece 9 to piece 10, so the gap between two batches obeys the
        // same limits as the gaps inside one.
        for (size_t i = 1; i < 20; ++i) {
            float gap =
                pieces[i]->transform().position().y - pieces[i - 1]->transform().position().y;
            EXPECT_GE(gap, column.minGap - 1e-4f);
            EXPECT_LE(gap, column.maxGap + 1e-4f);
        }
        // Measured as an angle from no rotation at all, so the result does not depend on how the
        // rotation is written.
        float turn =
            engine::Math::Angle(pieces[3]->transform().rotation(), engine::Math::Identity());
        EXPECT_NEAR(turn, column.turned ? 30.f : 0.f, 0.01f);
    }
}

TEST_F(BareCourse, RandomObjectsDrawOnlyWhatTheyAreSetTo) {
    struct Case {
        float minZ, maxZ;
        bool depthDrawn;
    };
    // The depth is drawn only if both bounds differ from zero. The first two cases have one bound
    // at zero, on either side, and must leave z alone.
    const Case cases[] = {{0.f, 5.f, false}, {-5.f, 0.f, false}, {2.f, 5.f, true}};
    for (const Case& c : cases) {
        ObjectGameplay3* object;
        {
            engine::World::BuildScope scope(*own);
            engine::GameObject* o = own->CreateObject("object");
            // A height of 7 and a depth of -1 are easy to recognise afterwards: y must come back
            // unchanged, and z too where no depth is drawn.
            o->transform().SetPosition({0.f, 7.f, -1.f});
            object = o->AddComponent<ObjectGameplay3>();
            object->isRandomScale = false;
            object->isRandomPosition = true;
            object->minPosX = 10.f;
            object->maxPosX = 12.f;
            object->minPosZ = c.minZ;
            object->maxPosZ = c.maxZ;
        }
        Run(1);
        Vector3 p = object->transform().position();
        EXPECT_GE(p.x, 10.f);
        EXPECT_LE(p.x, 12.f);
        EXPECT_EQ(p.y, 7.f);
        if (c.depthDrawn) {
            EXPECT_GE(p.z, 2.f);
            EXPECT_LE(p.z, 5.f);
        } else {
            EXPECT_EQ(p.z, -1.f) << "one bound at zero: the depth stays";
        }
        EXPECT_EQ(object->transform().localScale(), Vector3(1.f));
    }
}

namespace {

// Uses the fixture's `world` with real scenes, unlike BareCourse above.
class TypesCourse : public testing_support::TypesFixture {};

}  // namespace

TEST_F(TypesCourse, TheJumpingCourseAlwaysStartsWithItsSeventhTemplate) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        // Seeded before the scene starts, so each pass lays out the course from its own random
        // sequence.
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay2");
        // The check of the first pad relies on this list starting with the pad that was made
        // first.
        std::vector<ObjectGameplay2*> pads = world->FindObjectsOfType<ObjectGameplay2>();
        ASSERT_EQ(pads.size(), 15u);
        EXPECT_EQ(pads.front()->gameObject().name(), "Gameplay2/PadStart");
        Vector3 first = pads.front()->transform().position();
        EXPECT_EQ(first, Vector3(5.5f, -4.f, 0.f)) << "the easy first pad sits on the line";
        // Each pad is held to its own limits, since they are fields of the pad and may differ
        // between templates.
        for (auto* pad : pads) {
            Vector3 p = pad->transform().position();
            EXPECT_GE(p.y, pad->minY);
            EXPECT_LE(p.y, pad->maxY);
            EXPECT_GE(p.z, pad->minZ);
            EXPECT_LE(p.z, pad->maxZ);
        }
    }
}

// The offsets 8, 17, 5 and 11 are the level lengths at index 0. "FLYING 1" has no row because it
// counts food and has no road to put a goal on.
TEST_F(TypesCourse, LevelGoalsLieAtTheLevelLengthFromTheBird) {
    struct Case {
        const char* scene;
        int type;
        const char* goal;
        Vector3 offset;  // from the bird, on the course axis
        Vector3 fixed;   // the other coordinates
        Vector3 euler;
    };
    const Case cases[] = {
        {"Gameplay1", 0, "Gameplay1/Goal", {8, 0, 0}, {0, 0, 0}, {0, -90, 0}},
        {"Gameplay2", 1, "Gameplay2/Goal", {17, 0, 0}, {0, -4, 0}, {0, -90, 0}},
        {"Gameplay3", 2, "Gameplay3/Goal", {0, 5, 0}, {-0.1f, 0, -1.6f}, {90, -90, 0}},
        {"Gameplay5", 4, "Gameplay3/FlyGoal", {0, 11, 0}, {-0.1f, 0, -1.6f}, {90, -90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        PlayerProfile::SetInt(ProfileKeys::TypeGame, c.type);
        world.reset();
        StartScene(c.scene, "Level");
        engine::GameObject* goal = Object(c.goal);
        ASSERT_NE(goal, nullptr);
        Bird* bird = world->FindObjectOfType<Bird>();
        ASSERT_NE(bird, nullptr);
        Vector3 b = bird->transform().position();
        // Keeps the bird's coordinate on the course axis alone. In Gameplay2 the goal is expected
        // at (b.x + 17, -4, 0), in Gameplay3 at (-0.1, b.y + 5, -1.6).
        Vector3 along = c.offset.x != 0 ? Vector3(b.x, 0, 0) : Vector3(0, b.y, 0);
        Vector3 expected = along + c.offset + c.fixed;
        Vector3 at = goal->transform().position();
        EXPECT_NEAR(at.x, expected.x, 1e-3f);
        EXPECT_NEAR(at.y, expected.y, 1e-3f);
        EXPECT_NEAR(at.z, expected.z, 1e-3f);
        // Compares rotations by the angle between them, because at a pitch of 90 degrees different
        // Euler triples describe the same rotation.
        EXPECT_LT(engine::Math::Angle(goal->transform().rotation(), engine::Math::Euler(c.euler)),
                  0.01f);

        world.reset();
        StartScene(c.scene, "Endless");
        EXPECT_EQ(Object(c.goal), nullptr) << "no goal in an Endless race";
    }
}

TEST_F(TypesCourse, TheJumpingRaceManagerSetsTheLevelLengthFromTheLevel) {
    StartScene("Gameplay2", "Level");
    auto* race = GameManagerGameplay2::Instance.Get();
    EXPECT_FLOAT_EQ(race->roadDistance, 17.f);
    EXPECT_EQ(TextOf("levelText"), "LEVEL 1");
    EXPECT_TRUE(Visible("levelPanel"));
    EXPECT_FALSE(Visible("endlessPanel"));

    PlayerProfile::SetInt(ProfileKeys::TypeGame, 1);
    // The stored level is an index from zero: index 5 is shown as LEVEL 6 and gives a length of 2
    // x 5 + 17 = 27.
    PlayerProfile::SetInt("CurrentLevel1", 5);
    world.reset();
    StartScene("Gameplay2", "Endless");
    // Fetched again because the earlier pointer belonged to the world that was just reset.
    race = GameManagerGameplay2::Instance.Get();
    EXPECT_FLOAT_EQ(race->roadDistance, 27.f) << "in both modes";
    EXPECT_EQ(TextOf("levelText"), "LEVEL 6");
}

TEST_F(TypesCourse, AMarkerRecyclesTheJumpingRingItsElementBelongsTo) {
    StartScene("Gameplay2");
    Frames(3);
    auto* race = GameManagerGameplay2::Instance.Get();
    ParallaxBackground* nearRing = race->parallaxBackground1.Get();
    ParallaxBackground* farRing = race->parallaxBackground2.Get();
    // Both requests must be clear to begin with, or the checks below could pass on a leftover one.
    ASSERT_FALSE(nearRing->onceTimeUpdate);
    ASSERT_FALSE(farRing->onceTimeUpdate);
    auto* birdCollider = race->mainPlayer->GetComponent<engine::Collider>();

    struct Case {
        ElementParallax* element;
        bool nearAsked, farAsked;
    };
    std::vector<Case> cases = {{farRing->listElement[1], false, true},
                               {nearRing->listElement[2], true, false},
                               {nullptr, true, false}};  // in neither ring: the near one
    for (const Case& c : cases) {
        // Cleared for each case, so that a request raised by the previous marker is not taken for
        // this one's.
        nearRing->onceTimeUpdate = farRing->onceTimeUpdate = false;
        // A marker made on the stack with its handler called directly tests the choice of ring
        // without any physics.
        TriggerBackground marker;
        marker.elementParallax = c.element;
        marker.OnTriggerEnter(*birdCollider);
        EXPECT_EQ(nearRing->onceTimeUpdate, c.nearAsked);
        EXPECT_EQ(farRing->onceTimeUpdate, c.farAsked);
    }

    // A bird passing the far ring's marker moves the far ring's back element to its front.
    nearRing->onceTimeUpdate = farRing->onceTimeUpdate = false;
    // A copy of the order before the pass; rotated below, it becomes the expected result.
    std::vector<int> order = farRing->thuTuElement;
    engine::Transform* markerOfFar = farRing->listElement[order[1]]->transform().GetChild(2);
    // Puts the bird 8 above the marker of the second element in the ring, and the frames that
    // follow let the trigger fire and the ring react.
    race->mainPlayer->transform().SetPosition(markerOfFar->position() + Vector3(0, 8, 0));
    Frames(4);
    // Rotates left by one, so the element at the back moves to the end: 0, 1, 2 would become 1, 2,
    // 0.
    std::rotate(order.begin(), order.begin() + 1, order.end());
    EXPECT_EQ(farRing->thuTuElement, order);
}

TEST_F(TypesCourse, EveryTypeSizesItsLevelsByItsOwnRule) {
    struct Case {
        const char* scene;
        int type;
        int slope, base;  // the length of level index L is slope x L + base
        bool food;        // "FLYING 1" counts food instead of a road
    };
    const Case cases[] = {{"Gameplay1", 0, 3, 8, false},
                          {"Gameplay2", 1, 2, 17, false},
                          {"Gameplay3", 2, 1, 5, false},
                          {"Gameplay4", 3, 1, 1, true},
                          {"Gameplay5", 4, 4, 11, false}};
    for (const Case& c : cases) {
        // Two levels would fix a slope and a base; the third shows that the rule stays linear. For
        // Gameplay5 the lengths are 11, 23 and 47.
        for (int level : {0, 3, 9}) {
            SCOPED_TRACE(std::string(c.scene) + " level index " + std::to_string(level));
            PlayerProfile::SetInt(ProfileKeys::TypeGame, c.type);
            // Type and level go into the profile before the scene starts, as the length is checked
            // right after the start.
            PlayerProfile::SetInt(CurrentLevelKey(c.type), level);
            world.reset();
            StartScene(c.scene, "Level");
            // Reached through the common RaceManager, so the same checks serve scenes with
            // different race managers.
            RaceManager* race = RaceManager::Instance.Get();
            ASSERT_NE(race, nullptr);
            EXPECT_EQ(race->setup.TypeNumber(), c.type);
            EXPECT_EQ(TextOf("levelText"), "LEVEL " + std::to_string(level + 1));
            int expected = c.slope * level + c.base;
            if (c.food) {
                EXPECT_EQ(GameManagerGameplay1::Instance->maxCountFood, expected);
                // A race won by food has no length, so the road must stay at zero whatever the
                // level.
                EXPECT_FLOAT_EQ(race->roadDistance, 0.f);
            } else {
                EXPECT_FLOAT_EQ(race->roadDistance, static_cast<float>(expected));
            }
        }
    }
}
