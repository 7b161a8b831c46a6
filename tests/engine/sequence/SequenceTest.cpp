// Timed sequences: each kind of wait, time scale, and the end of a sequence with its object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Steps a world by hand and checks on which frame each kind of wait lets a sequence go on.
// Runner's sequences note their progress in marks or fixedMarks, and the tests read it from there.
// StartSequence carries a sequence to its first wait before returning; after that it moves only
// while Frame runs, so a test controls exactly how much time has passed.
class Runner : public Behaviour {
  public:
    std::vector<uint64_t> marks;  // frame counts at which the sequence passed each point
    int fixedMarks = 0;

    Sequence WaitSeconds(float seconds) {
        marks.push_back(Time::frameCount());
        co_await WaitForSeconds(seconds);
        marks.push_back(Time::frameCount());
    }
    // Unlike WaitSeconds, this leaves no mark at the start, so a single mark means the wait is
    // over.
    Sequence WaitRealtime(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        marks.push_back(Time::frameCount());
    }
    Sequence Frames() {
        marks.push_back(Time::frameCount());
        co_await NextFrame();
        marks.push_back(Time::frameCount());
        co_await NextFrame();
        marks.push_back(Time::frameCount());
    }
    // One frame may cover several fixed steps, so this can resume more than once within a single
    // Frame call.
    Sequence FixedSteps() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFixedStep();
            ++fixedMarks;
        }
    }
    // Has no end of its own, so if it disappears from the running count, something outside it was
    // the cause.
    Sequence Forever() {
        for (;;) {
            co_await NextFrame();
            marks.push_back(Time::frameCount());
        }
    }
};

// The parent is tested first because a null pointer has no transform to take.
Runner* MakeRunner(World& world, GameObject* parent = nullptr) {
    return world.CreateObject("runner", parent ? &parent->transform() : nullptr)
        ->AddComponent<Runner>();
}

}  // namespace

TEST(Sequence, RunsToItsFirstWaitAtOnceAndWaitsScaledSeconds) {
    World world;
    Runner* r = MakeRunner(world);
    world.Frame(1.0 / 60);  // frame 1
    r->StartSequence(r->WaitSeconds(1.f));
    ASSERT_EQ(r->marks.size(), 1u);
    // These frames bring the count to 60 and the time waited to 59/60 of a second, one frame
    // short.
    for (int i = 0; i < 59; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(r->marks.size(), 1u);
    world.Frame(1.0 / 60);  // frame 61: one second after frame 1
    ASSERT_EQ(r->marks.size(), 2u);
    EXPECT_EQ(r->marks[1], 61u);
    EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

TEST(Sequence, ScaledWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
    World world;
    Runner* scaled = MakeRunner(world);
    Runner* realtime = MakeRunner(world);
    world.Frame(1.0 / 60);
    scaled->StartSequence(scaled->WaitSeconds(0.5f));
    realtime->StartSequence(realtime->WaitRealtime(0.5f));
    // Set after both sequences have begun, so it must affect a wait already under way.
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    // Equal sizes, opposite meanings: the scaled sequence has only its starting mark, the realtime
    // one has finished.
    EXPECT_EQ(scaled->marks.size(), 1u);
    EXPECT_EQ(realtime->marks.size(), 1u);
    Time::SetTimeScale(1.f);
    // Thirty frames make 0.5 seconds, the full wait, because none of it elapsed while time stood
    // still.
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(scaled->marks.size(), 2u);
}

TEST(Sequence, NextFrameResumesOncePerFrame) {
    World world;
    Runner* r = MakeRunner(world);
    world.Frame(1.0 / 60);
    r->StartSequence(r->Frames());
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(r->marks, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(Sequence, NextFixedStepFollowsFixedStepsNotFrames) {
    World world;
    Runner* r = MakeRunner(world);
    r->StartSequence(r->FixedSteps());
    world.Frame(0.01);  // half a step: none due
    EXPECT_EQ(r->fixedMarks, 0);
    // The two halves add up to one step of 0.02 seconds, so time left over from a frame must carry
    // into the next.
    world.Frame(0.01);
    EXPECT_EQ(r->fixedMarks, 1);
    world.Frame(0.04);  // two steps in one frame
    EXPECT_EQ(r->fixedMarks, 3);
}

TEST(Sequence, EndsWithItsObjectWhenDestroyedOrHidden) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    Runner* destroyed = MakeRunner(world);
    Runner* hidden = MakeRunner(world, parent);
    world.Frame(1.0 / 60);
    destroyed->StartSequence(destroyed->Forever());
    hidden->StartSequence(hidden->Forever());
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.RunningSequenceCount(), 2u);

    world.Destroy(&destroyed->gameObject());
    parent->SetActive(false);  // hiding an ancestor ends sequences below it
    // The count is read after two frames, so the test does not fix in which of them the sequences
    // end.
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.RunningSequenceCount(), 0u);
    parent->SetActive(true);
    size_t marks = hidden->marks.size();
    world.Frame(1.0 / 60);
    EXPECT_EQ(hidden->marks.size(), marks) << "a hidden object's sequence does not come back";
}

TEST(Sequence, StopSequenceEndsOnlyThatOne) {
    World world;
    Runner* r = MakeRunner(world);
    world.Frame(1.0 / 60);
    SequenceId a = r->StartSequence(r->Forever());
    r->StartSequence(r->Forever());
    r->StopSequence(a);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.RunningSequenceCount(), 1u);
    // Forever marks only after a wait, so one frame gives one mark from the survivor; two would
    // mean both had run.
    EXPECT_EQ(r->marks.size(), 1u);
}
