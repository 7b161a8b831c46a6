// How a copy that another peer controls follows its targets: the approach rates, the teleport,
// the turn limit and the scale; then the whole path through a real room.
#include <cmath>

#include "OnlineFixture.h"
#include "game/online/NetworkSmoothing.h"
#include "net/NetworkView.h"

using namespace online_test;
using game::NetworkSmoothing;

namespace {

constexpr float kStep = 0.02f;

// A smoothed copy outside any room, so no peer controls it, stepped by hand.
class SmoothingTest : public testing::Test {
  protected:
    engine::World world;
    NetworkSmoothing* smoothing = nullptr;

    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::GameObject* object = world.CreateObject("Bird");
        auto* view = object->AddComponent<net::NetworkView>();
        smoothing = object->AddComponent<NetworkSmoothing>();
        view->Observe(*smoothing);
    }
    engine::Transform& Copy() { return smoothing->transform(); }
    // The first frame's set-up, then physics steps as the engine would call them.
    void Begin() { smoothing->Start(); }
    void Step() { smoothing->FixedUpdate(); }
    void Target(const engine::Vector3& position) { smoothing->realPos = position; }
};

}  // namespace

TEST_F(SmoothingTest, ATargetEverySecondStepGivesARateOfTwoSeventhsPerStep) {
    Begin();
    Target({1.f, 0.f, 0.f});
    Step();  // a new target, but no interval measured yet: the copy lands on it
    EXPECT_FLOAT_EQ(smoothing->speedLerpPosition, 1.f);
    EXPECT_FLOAT_EQ(Copy().position().x, 1.f);
    Step();  // unchanged for one step
    EXPECT_FLOAT_EQ(smoothing->timeLerpPos, kStep);
    Target({2.f, 0.f, 0.f});
    Step();  // the interval of one step is recorded
    EXPECT_FLOAT_EQ(smoothing->timeLerpPos2, kStep);
    Target({3.f, 0.f, 0.f});
    Step();
    // n = 0.02 / 0.02 + (50 / 1000) / 0.02 = 3.5 physics steps.
    EXPECT_NEAR(smoothing->speedLerpPosition, 0.286f, 0.0005f);
    float from = 2.f;  // the step before still had a rate of 1
    EXPECT_NEAR(Copy().position().x, from + (3.f - from) / 3.5f, 1e-5f);
}

TEST_F(SmoothingTest, ACopyOnlyJumpsWhenMoreThanTwoUnitsBehindAWorldPosition) {
    struct Case {
        float gap;
        bool isLocalPosition;
        bool jumps;
    };
    for (Case c : {Case{3.f, false, true}, Case{2.2f, false, false}, Case{40.f, true, false}}) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " local " << c.isLocalPosition);
        SetUp();
        smoothing->isLocalPosition = c.isLocalPosition;
        smoothing->typeSyncPosition = NetworkSmoothing::TypeSyncPosition::MoveTowards;
        Begin();
        EXPECT_FLOAT_EQ(smoothing->khoangCachTeleport, 2.f);
        // Targets on every second step give a rate of 0.286 units per step.
        for (float x : {0.1f, 0.2f}) {
            Target({x, 0.f, 0.f});
            Step();
            Step();
        }
        Target({0.2f + c.gap, 0.f, 0.f});
        Step();
        EXPECT_EQ(smoothing->isTeleport, c.jumps);
        Step();
        float x = c.isLocalPosition ? Copy().localPosition().x : Copy().position().x;
        if (c.jumps)
            EXPECT_FLOAT_EQ(x, 0.2f + c.gap);
        else
            EXPECT_LT(x, 0.2f + c.gap - 0.5f);
    }
}

TEST_F(SmoothingTest, RotateTowardsTurnsAtMostOneDegreePerStep) {
    smoothing->typeSyncRotation = NetworkSmoothing::TypeSyncRotation::RotateTowards;
    Begin();
    smoothing->realRot = engine::Math::Euler(0.f, 90.f, 0.f);
    engine::Quaternion before = Copy().rotation();
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_LE(engine::Math::Angle(before, Copy().rotation()), 1.001f) << "step " << i;
        before = Copy().rotation();
    }
    EXPECT_NEAR(engine::Math::Angle(engine::Math::Identity(), Copy().rotation()), 30.f, 0.05f);
}

TEST_F(SmoothingTest, TheScaleIsTakenAtOnce) {
    smoothing->isSynceScale = true;
    Begin();
    smoothing->realScale = {2.f, 3.f, 4.f};
    Step();
    EXPECT_EQ(Copy().localScale(), engine::Vector3(2.f, 3.f, 4.f));
    EXPECT_FLOAT_EQ(smoothing->speedLerpScale, 1.f);
}

TEST_F(SmoothingTest, OutsideARoomItSwitchesItselfOff) {
    Begin();
    EXPECT_FALSE(smoothing->enabled());
}

namespace {

void RegisterSmoothedResource() {
    if (engine::TemplateRegistry::Global().Find("Test/Smoothed")) return;
    engine::Template smoothed;
    smoothed.name = "Test/Smoothed";
    smoothed.build = [](engine::GameObject& root) {
        auto* view = root.AddComponent<net::NetworkView>();
        view->Observe(*root.AddComponent<NetworkSmoothing>());
    };
    engine::TemplateRegistry::Global().Register(smoothed);
}

}  // namespace

TEST_F(OnlineTest, AnotherPeersCopyFollowsTheOwnersBirdAndTheOwnerMovesItAlone) {
    RegisterSmoothedResource();
    StartServer();
    SetRoomChoice(0, 2);
    Instance& owner = Add();
    ASSERT_TRUE(PumpUntil([&] { return owner.InRoom(); }));
    Instance& watcher = Add();
    ASSERT_TRUE(PumpUntil([&] { return watcher.InRoom() && owner.Players() == 2; }));

    owner.world.MakeCurrent();
    engine::GameObject* bird =
        owner.client.Instantiate("Test/Smoothed", {0.f, 1.f, 0.f}, engine::Math::Identity());
    ASSERT_NE(bird, nullptr);
    int32_t viewId = bird->GetComponent<net::NetworkView>()->viewId();
    auto copy = [&]() -> engine::GameObject* {
        net::NetworkView* view = watcher.client.FindView(viewId);
        return view ? &view->gameObject() : nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return copy() != nullptr; }));

    const engine::Vector3 goal(5.f, 1.f, 0.f);
    const engine::Quaternion facing = engine::Math::Euler(0.f, 90.f, 0.f);
    bird->transform().SetPositionAndRotation(goal, facing);
    ASSERT_TRUE(PumpUntil([&] {
        return engine::Math::Distance(copy()->transform().position(), goal) < 1e-3f &&
               engine::Math::Angle(copy()->transform().rotation(), facing) < 0.1f;
    }));
    // The owner's smoothing only set the rates; nothing it read moved the owner's bird.
    EXPECT_EQ(bird->transform().position(), goal);
    EXPECT_EQ(owner.client.SendRate(), 50);
    EXPECT_EQ(owner.client.SerializationRate(), 25);
}
