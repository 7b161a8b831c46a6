// Scene loading at the end of a frame, survivors, self-destroying duplicates and templates.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Log.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A run-long singleton: the first copy survives scene changes, later copies remove themselves.
class Keeper : public Behaviour {
  public:
    // Static, so it is shared by all worlds and tests in the process; it empties when the keeper
    // it points to is destroyed.
    static inline Ref<Keeper> Instance;
    void Awake() override {
        // A later copy asks for its own object to be destroyed and returns before touching
        // Instance, so the first copy stays the one on record.
        if (Instance && Instance.Get() != this) {
            world().Destroy(&gameObject());
            return;
        }
        Instance = this;
        world().DontDestroyOnLoad(&gameObject());
    }
};

struct Fixture : testing::Test {
    // The registries belong to the fixture, so they outlive the world each test builds from them.
    SceneRegistry scenes;
    TemplateRegistry templates;
    void SetUp() override {
        // Instance is static, so this keeps one test's keeper out of the next.
        Keeper::Instance = nullptr;
        // The order of registration decides the build index: First gets 0 and Second gets 1.
        scenes.Register("First", [](World& w) {
            w.CreateObject("keeper")->AddComponent<Keeper>();
            w.CreateObject("only in first");
        });
        scenes.Register("Second", [](World& w) {
            w.CreateObject("keeper")->AddComponent<Keeper>();
            w.CreateObject("only in second");
        });
    }
};

}  // namespace

TEST_F(Fixture, LoadHappensAtTheEndOfTheFrameWithSurvivorsAndNoDuplicates) {
    World world(scenes, templates);
    ASSERT_TRUE(world.LoadSceneNow("First"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    Keeper* first = Keeper::Instance.Get();
    ASSERT_NE(first, nullptr);

    world.Frame(1.0 / 60);
    // This only records a request; the scene changes when the next Frame ends.
    SceneManager::LoadScene("Second");
    EXPECT_NE(world.Find("only in first"), nullptr) << "nothing changes before the frame ends";
    world.Frame(1.0 / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(world.Find("only in first"), nullptr);
    EXPECT_NE(world.Find("only in second"), nullptr);
    // The second scene's keeper asked for its own removal while waking, and this frame completes
    // it, so one keeper is left.
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(Keeper::Instance.Get(), first);
    // The level clock restarts with the load, and one frame has run since.
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 1.f / 60);
}

TEST_F(Fixture, UnknownSceneIsLoggedAndNothingChanges) {
    World world(scenes, templates);
    world.LoadSceneNow("First");
    ClearRecentLog();
    SceneManager::LoadScene("Nowhere");
    world.Frame(1.0 / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    auto log = RecentLogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Scene 'Nowhere' couldn't be loaded"), std::string::npos);
    // The message also lists the scenes that are registered.
    EXPECT_NE(log.back().find("First, Second"), std::string::npos);
}

TEST_F(Fixture, TemplateCopiesTakeTheirPlacementAndKeepTheRootScale) {
    templates.Register({"Gameplay1/Pair",
                        {0, 5, 0},
                        Math::Identity(),
                        {2, 2, 2},
                        "Obstacle",
                        [](GameObject& root) {
                            GameObject* top = root.world().CreateObject("top", &root.transform());
                            top->transform().SetLocalPosition({0, 1, 0});
                        }});
    World world(scenes, templates);
    // The given position and rotation replace the template's own, while its scale and tag are
    // kept.
    GameObject* copy = world.Instantiate("Gameplay1/Pair", {10, 0, 0}, Math::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag(), "Obstacle");
    EXPECT_FLOAT_EQ(copy->transform().position().x, 10.f);
    // The child's local height 1 is doubled by the root scale and added to height 0, giving 2. Had
    // the template's height of 5 been kept, this would be 7.
    EXPECT_FLOAT_EQ(copy->transform().GetChild(0)->position().y, 2.f);
    // An unknown template name gives null rather than an empty object.
    EXPECT_EQ(world.Instantiate("missing", {}, Math::Identity()), nullptr);
}

TEST(Worlds, TheNewestLiveWorldIsCurrentWhateverOrderTheyEnd) {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    auto c = std::make_unique<World>();
    EXPECT_EQ(&World::Current(), c.get());
    // Ending a world that is not current leaves the current one in place.
    a.reset();  // the oldest goes first
    EXPECT_EQ(&World::Current(), c.get());
    // When the current world ends, the newest one still alive takes over, which is b.
    c.reset();
    EXPECT_EQ(&World::Current(), b.get());
    b->Frame(1.0 / 60);
    EXPECT_EQ(&World::Current(), b.get());
}

namespace {

class Hub : public Behaviour {
  public:
    static inline InstanceSlot<Hub> Instance;
    // The slot keeps one instance per world, so waking a hub in the second world does not replace
    // the first world's.
    void Awake() override { Instance = this; }
};

}  // namespace

// Game instances side by side in one process each reach their own scene-wide instance.
TEST(InstanceSlot, EachWorldSeesItsOwnInstanceUntilItGoes) {
    auto first = std::make_unique<World>();
    Hub* firstHub = first->CreateObject("hub")->AddComponent<Hub>();
    auto second = std::make_unique<World>();  // the newest world is current
    Hub* secondHub = second->CreateObject("hub")->AddComponent<Hub>();

    EXPECT_EQ(Hub::Instance.Get(), secondHub);
    // Switching the current world changes what the same static slot returns.
    first->MakeCurrent();
    EXPECT_EQ(Hub::Instance.Get(), firstHub);
    second->MakeCurrent();
    EXPECT_EQ(Hub::Instance.Get(), secondHub);

    // Takes effect at once, without waiting for a frame to end.
    second->DestroyImmediate(&secondHub->gameObject());
    EXPECT_EQ(Hub::Instance.Get(), nullptr) << "the slot empties with its instance";
    first->MakeCurrent();
    EXPECT_EQ(Hub::Instance.Get(), firstHub) << "another world's instance is untouched";
}
