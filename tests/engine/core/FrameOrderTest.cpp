// The frame order and lifecycle the behaviours are written against.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Several recorders write to one journal, so the order of its lines is the order of the calls
// across objects.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Counts whole-line matches; each comparison adds 0 or 1.
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
};

class Recorder : public Behaviour {
  public:
    // Every callback writes through this pointer unchecked, so it must be set before the object
    // wakes.
    Journal* journal = nullptr;
    std::string id;
    void Awake() override { journal->Add(id + ".Awake"); }
    void Start() override { journal->Add(id + ".Start"); }
    void Update() override { journal->Add(id + ".Update"); }
    void LateUpdate() override { journal->Add(id + ".LateUpdate"); }
    void FixedUpdate() override { journal->Add(id + ".FixedUpdate"); }
    void OnDestroy() override { journal->Add(id + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        journal->Add(id + (paused ? ".Pause" : ".Resume"));
    }
    void OnApplicationQuit() override { journal->Add(id + ".Quit"); }
};

// Awake runs when the scope closes on return, after journal and id are filled in. Without the
// scope, AddComponent would wake the recorder while its journal is still null.
Recorder* AddRecorder(World& world, Journal& journal, const std::string& id) {
    World::BuildScope scope(world);
    auto* r = world.CreateObject(id)->AddComponent<Recorder>();
    r->journal = &journal;
    r->id = id;
    return r;
}

// Spawns a recorder from its first Update.
class Spawner : public Behaviour {
  public:
    Journal* journal = nullptr;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        AddRecorder(world(), *journal, "late");
    }
};

}  // namespace

TEST(FrameOrder, AwakeAtCreationStartBeforeFirstUpdateThenLate) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    AddRecorder(world, j, "a");
    // Awake has run as soon as the build scope closed, without waiting for a frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake"}));
    world.Frame(1.0 / 60);
    // 1/60 s is less than one fixed step, so no FixedUpdate yet.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(FrameOrder, BuilderFieldsAreInPlaceBeforeAwake) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    {
        World::BuildScope scope(world);
        auto* r = world.CreateObject("x")->AddComponent<Recorder>();
        // The component is attached, but the open scope still holds its Awake back.
        EXPECT_TRUE(j.lines.empty());
        r->journal = &j;  // set after AddComponent, as a scene builder does
        r->id = "x";
    }
    EXPECT_EQ(j.lines, (std::vector<std::string>{"x.Awake"}));
}

TEST(FrameOrder, ObjectCreatedMidFrameStartsOnTheNextFrame) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    {
        World::BuildScope scope(world);
        world.CreateObject("spawner")->AddComponent<Spawner>()->journal = &j;
    }
    world.Frame(1.0 / 60);
    // The newcomer wakes at once in the middle of the update pass, but gets no Start, Update or
    // LateUpdate in that frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.Awake"}));
    world.Frame(1.0 / 60);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update",
                                                 "late.LateUpdate"}));
}

TEST(FrameOrder, SixtyFramesGiveFiftyFixedStepsAndTimeScaleZeroStopsThem) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    AddRecorder(world, j, "a");
    // This frame leaves 1/60 s that is not yet a whole fixed step, and it carries over into the
    // counts below.
    world.Frame(1.0 / 60);  // start
    j.lines.clear();
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    // 60 frames add 1 s, or 50 steps of 0.02 s. With the 1/60 s carried over that makes about 50.8
    // steps, so small rounding errors cannot tip the count either way.
    EXPECT_EQ(j.Count("a.FixedUpdate"), 50);
    EXPECT_EQ(j.Count("a.Update"), 60);

    Time::SetTimeScale(0.f);
    j.lines.clear();
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(j.Count("a.FixedUpdate"), 0);
    // Update keeps running at time scale zero; it just sees a delta of 0, while the unscaled delta
    // goes on.
    EXPECT_EQ(j.Count("a.Update"), 30);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.f);

    Time::SetTimeScale(1.f);
    j.lines.clear();
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    // The pause neither used up nor added to the carried time, so the same second gives 50 steps
    // again.
    EXPECT_EQ(j.Count("a.FixedUpdate"), 50);
}

TEST(FrameOrder, InactiveObjectsAreNotUpdatedAndWakeWhenShown) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    GameObject* object;
    {
        World::BuildScope scope(world);
        object = world.CreateObject("hidden");
        // Hidden before the component is added, so closing the scope does not wake it.
        object->SetActive(false);
        auto* r = object->AddComponent<Recorder>();
        r->journal = &j;
        r->id = "h";
    }
    world.Frame(1.0 / 60);
    EXPECT_TRUE(j.lines.empty());
    object->SetActive(true);
    // Awake runs inside SetActive itself, while Start waits for the next frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"h.Awake"}));
    world.Frame(1.0 / 60);
    EXPECT_EQ(j.Count("h.Start"), 1);
    EXPECT_EQ(j.Count("h.Update"), 1);
}

TEST(FrameOrder, DestroyHappensAtTheEndOfTheFrameAndDelayedDestroyWaitsScaledTime) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    Recorder* a = AddRecorder(world, j, "a");
    Recorder* b = AddRecorder(world, j, "b");
    // One reference follows the object and one follows a component; each empties when its target
    // is destroyed.
    Ref<GameObject> refA(&a->gameObject());
    Ref<Recorder> refB(b);
    world.Frame(1.0 / 60);

    world.Destroy(&a->gameObject());
    EXPECT_TRUE(refA);  // still there until the frame ends
    world.Frame(1.0 / 60);
    EXPECT_FALSE(refA);
    EXPECT_EQ(j.Count("a.OnDestroy"), 1);
    // The one Update comes from the frame before Destroy was called. The mark alone keeps the
    // object out of the next update pass.
    EXPECT_EQ(j.Count("a.Update"), 1);  // not updated in the frame it was destroyed before

    world.Destroy(&b->gameObject(), 0.5f);
    // 0.5 s is 30 frames of 1/60 s, so after 29 there is one frame of waiting left. The 60 paused
    // frames use none of it, and the single frame after the pause does.
    for (int i = 0; i < 29; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(refB);
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(refB) << "a paused game does not run delayed destroys";
    Time::SetTimeScale(1.f);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(refB);
}

TEST(FrameOrder, DestroyingAParentTakesItsChildrenAndEmptiesReferences) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    Ref<GameObject> childRef(child);
    Ref<Transform> childTransform(&child->transform());
    // Only the parent is named, yet the child goes with it and the world ends up with no objects.
    world.Destroy(parent);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(FrameOrder, PauseAndQuitNotificationsReachEveryBehaviour) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    AddRecorder(world, j, "a");
    AddRecorder(world, j, "b");
    // No frame has run, so these calls must also reach behaviours that are awake but not yet
    // started.
    world.NotifyApplicationPause(true);
    world.NotifyApplicationPause(false);
    world.NotifyApplicationQuit();
    EXPECT_EQ(j.Count("a.Pause") + j.Count("b.Pause"), 2);
    EXPECT_EQ(j.Count("a.Resume") + j.Count("b.Resume"), 2);
    EXPECT_EQ(j.Count("a.Quit") + j.Count("b.Quit"), 2);
}

namespace {
class Thrower : public Behaviour {
  public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the test can tell that Update was entered.
        ++updates;
        throw std::runtime_error("broken on purpose");
    }
};
}  // namespace

TEST(FrameOrder, AThrowingBehaviourIsLoggedAndTheFrameGoesOn) {
    Journal j;  // outlives the world, whose end still calls OnDestroy
    World world;
    auto* thrower = world.CreateObject("bad")->AddComponent<Thrower>();
    // Created after the thrower, so its Update comes later in the same pass and runs only if the
    // exception is caught for each behaviour.
    AddRecorder(world, j, "good");
    ClearRecentLog();
    world.Frame(1.0 / 60);
    EXPECT_EQ(thrower->updates, 1);
    EXPECT_EQ(j.Count("good.Update"), 1);
    auto log = RecentLogLines();
    ASSERT_FALSE(log.empty());
    // The log line names the type, the method, the object and the exception text.
    EXPECT_NE(log.back().find("Thrower.Update on 'bad' threw: broken on purpose"),
              std::string::npos);
}

namespace {

// Stands for a full-screen advertisement: covers the game while `up` is set.
struct CoveringScreen : EngineModule {
    // Read through CoversGame, so the test can raise or lower the screen between frames by setting
    // it.
    bool up = false;
    bool CoversGame() const override { return up; }
};

// What the game sees of the pointer, frame by frame.
class PointerWatcher : public Behaviour {
  public:
    int updates = 0, downs = 0, ups = 0, heldFrames = 0;
    void Update() override {
        // The counters add the edges up over frames, so an edge that is lost or given twice shows
        // in the totals.
        ++updates;
        downs += Input::GetMouseButtonDown(0);
        ups += Input::GetMouseButtonUp(0);
        heldFrames += Input::GetMouseButton(0);
    }
};

}  // namespace

TEST(FrameOrder, ACoveringScreenHoldsTheGameAndKeepsItsPressesFromIt) {
    World world;
    auto cover = std::make_unique<CoveringScreen>();
    // The world takes ownership below, so this plain pointer is kept to switch the screen and is
    // good only while the world lives.
    CoveringScreen* screen = cover.get();
    world.AddModule(std::move(cover));
    auto* watcher = world.CreateObject("watcher")->AddComponent<PointerWatcher>();
    world.Frame(0.02);
    world.input().PointerDown({10, 10});  // the game holds the pointer ...
    world.Frame(0.02);
    ASSERT_EQ(watcher->downs, 1);

    screen->up = true;  // ... when the screen comes up
    // Saved just before the first covered frame, to compare with after the six covered ones.
    double time = world.timeState().time;
    uint64_t steps = world.timeState().fixedStepCount;
    int updates = watcher->updates;
    // The real release happens under the screen. The watcher gets no Update there, so its release
    // has to be delivered later.
    world.input().PointerUp();
    world.Frame(0.02);
    world.input().PointerDown({20, 20});  // a press on the covering screen
    for (int i = 0; i < 5; ++i) world.Frame(0.02);
    EXPECT_EQ(watcher->updates, updates) << "no behaviour runs";
    EXPECT_EQ(world.timeState().time, time) << "no game time passes";
    EXPECT_EQ(world.timeState().fixedStepCount, steps);
    // Unscaled time still runs under the screen, so it passes the saved game time.
    EXPECT_GT(world.timeState().unscaledTime, time);

    screen->up = false;
    // The first uncovered frame gives the game one release for the press it held, although the
    // pointer is down again by now from the covered press.
    world.Frame(0.02);
    EXPECT_EQ(watcher->ups, 1) << "what the game held is let go for it";
    // Read after that frame, so any growth from here on would come from the covered press.
    int held = watcher->heldFrames;
    world.Frame(0.02);
    // Letting go of the covered press must not reach the game as a second release either.
    world.input().PointerUp();
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(watcher->heldFrames, held) << "the press begun under the screen is not the game's";
    EXPECT_EQ(watcher->ups, 1);
    EXPECT_EQ(watcher->downs, 1);
    // With the covered press over, a new one is seen as usual, which makes two downs in all.
    world.input().PointerDown({30, 30});
    world.Frame(0.02);
    EXPECT_EQ(watcher->downs, 2) << "the next press is";
    EXPECT_GT(world.timeState().time, time);
}

namespace {

// Overrides only the fixed step; its subclass inherits that and adds a late call.
class FixedOnly : public Behaviour {
  public:
    Journal* journal = nullptr;
    std::string id;
    void FixedUpdate() override { journal->Add(id + ".FixedUpdate"); }
};
// Only LateUpdate is overridden here; FixedUpdate comes from the base class and must still be
// found and called.
class FixedAndLate : public FixedOnly {
  public:
    void LateUpdate() override { journal->Add(id + ".LateUpdate"); }
};
}  // namespace

TEST(FrameOrder, InheritedMomentsRunAndCreationOrderHoldsAcrossKinds) {
    Journal j;
    World world;
    AddRecorder(world, j, "a");
    // No build scope is needed: neither class overrides Awake, so the null journal is not touched
    // before the next line sets it.
    auto* b = world.CreateObject("b")->AddComponent<FixedAndLate>();
    b->journal = &j;
    b->id = "b";
    AddRecorder(world, j, "c");
    // Gets the first frame out of the way and leaves 1/60 s towards the next fixed step.
    world.Frame(1.0 / 60);
    j.lines.clear();
    // 1/60 s carried over plus 0.02 s holds exactly one whole step, so each FixedUpdate appears
    // once.
    world.Frame(TimeState::kFixedStep);
    // The calls are grouped by phase and follow creation order within each. b has no Update, so it
    // is missing there, but keeps its place between a and c elsewhere.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate",
                                                 "a.Update", "c.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "c.LateUpdate"}));
}

// The active-in-hierarchy flag is kept rather than worked out: it must follow every way an
// object can be shown, hidden or moved under another.
TEST(FrameOrder, ActiveInHierarchyFollowsShowHideAndReparenting) {
    World world;
    GameObject* top = world.CreateObject("top");
    GameObject* middle = world.CreateObject("middle", &top->transform());
    GameObject* leaf = world.CreateObject("leaf", &middle->transform());
    GameObject* other = world.CreateObject("other");
    // Arguments go in the order top, middle, leaf, other.
    auto expect = [&](bool t, bool m, bool l, bool o) {
        EXPECT_EQ(top->activeInHierarchy(), t);
        EXPECT_EQ(middle->activeInHierarchy(), m);
        EXPECT_EQ(leaf->activeInHierarchy(), l);
        EXPECT_EQ(other->activeInHierarchy(), o);
    };
    top->SetActive(false);
    expect(false, false, false, true);
    // The leaf's own flag is switched off while its parents are hidden, and must still count once
    // the top is shown again.
    leaf->SetActive(false);
    top->SetActive(true);
    expect(true, true, false, true);
    leaf->SetActive(true);
    other->SetActive(false);
    // Moving middle under a hidden object hides it and its leaf, though their own flags stay on.
    middle->transform().SetParent(&other->transform());
    expect(true, false, false, false);
    // An object created under a hidden parent starts out inactive in the hierarchy.
    GameObject* late = world.CreateObject("late", &leaf->transform());
    EXPECT_FALSE(late->activeInHierarchy());
    // With no parent, middle is ruled by its own flag alone, and the change reaches down to leaf
    // and late.
    middle->transform().SetParent(nullptr);
    expect(true, true, true, false);
    EXPECT_TRUE(late->activeInHierarchy());
}
