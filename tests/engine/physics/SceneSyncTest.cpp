// The simulation follows the scene: moves by code, shape and scale changes, child colliders,
// the time scale, and bad values written to the fields.
#include "PhysicsFixture.h"

using namespace physics_test;

TEST_F(PhysicsTest, StaticBoxChangedByCodeIsWhereTheSimulationThinksItIs) {
    struct Case {
        const char* what;
        void (*change)(Transform&);
        float ballX;
        float restingHeight;  // of a ball dropped at ballX; the box's top starts at 0.5
    } cases[] = {
        {"moved",
         [](Transform& t) {
             // The box reaches only 2 units from its centre, so a ball at x = 10 would drop past a
             // box still simulated at the origin.
             t.SetPosition({10, 0, 0});
         },
         10.f, 1.f},
        {"turned on its side",
         [](Transform& t) {
             // The box's 4 unit side now stands upright: its top is at 2 and the ball's centre
             // rests at 2 + 0.5.
             t.SetEulerAngles({0, 0, 90});
         },
         0.f, 2.5f},
        {"stretched",
         [](Transform& t) {
             // The height of 1 becomes 3, so the top is at 1.5 and the ball rests at 2.
             t.SetLocalScale({1, 3, 1});
         },
         0.f, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* box = Box("box", {0, 0, 0});
        // The simulation has to take in the box at its first pose, or the change would only test
        // how a new box is added.
        Steps(1);
        c.change(box->transform());
        // Dropped one unit above its resting height, the ball lands after about 0.45 s, well
        // within the 1.2 s of the 60 steps.
        Rigidbody* ball = Ball("ball", {c.ballX, c.restingHeight + 1.f, 0});
        Steps(60);
        EXPECT_NEAR(ball->transform().position().y, c.restingHeight, 0.003f);
        world.DestroyImmediate(box);
        world.DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(PhysicsTest, InactiveBodyHoldsStillAndCarriesOnWhenActivated) {
    Rigidbody* ball = Ball("ball", {0, 10, 0});
    ball->useGravity = false;
    ball->velocity = {0, -1, 0};
    ball->gameObject().SetActive(false);
    Steps(20);
    // At 1 unit per second these 20 steps would have moved an active ball down to 9.6.
    EXPECT_EQ(ball->transform().position(), Vector3(0, 10, 0));

    ball->gameObject().SetActive(true);
    Steps(10);
    // Only the ten active steps count: 10 - 0.2 = 9.8. Making up for the inactive time would give
    // 9.4.
    EXPECT_NEAR(ball->transform().position().y, 10.f - 10 * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, ShapeAndScaleChangesTakeEffectAtTheNextStep) {
    struct Case {
        const char* what;
        void (*change)(Rigidbody*);
        float restingHeight;  // ground top at 0.5
    } cases[] = {
        {"radius", [](Rigidbody* b) { b->GetComponent<SphereCollider>()->radius = 1.f; }, 1.5f},
        {"scale",
         [](Rigidbody* b) {
             // The sphere takes the largest axis of the scale: 0.5 × 3 = 1.5 above the ground top
             // at 0.5 makes 2.
             b->transform().SetLocalScale({1, 3, 1});
         },
         2.f},
        {"center",
         [](Rigidbody* b) {
             // The sphere now hangs half a unit below the object's position, so that position
             // rests at 0.5 + 0.5 + 0.5 = 1.5.
             b->GetComponent<SphereCollider>()->center = {0, -0.5f, 0};
         },
         1.5f},
        // Less than the distance at which contact points are dropped: the ball must not hover.
        {"radius shrunk a little",
         [](Rigidbody* b) { b->GetComponent<SphereCollider>()->radius = 0.49f; }, 0.99f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* ground = Box("ground", {0, 0, 0});
        Rigidbody* ball = Ball("ball", {0, 1.5f, 0});
        // With an offset centre the ball could roll over, and the object's height would then no
        // longer tell where the sphere rests.
        ball->constraints = RigidbodyConstraints::FreezeRotation;
        Steps(40);
        ASSERT_NEAR(ball->transform().position().y, 1.f, 0.003f);
        // The ball is at rest by now, so the change itself has to get it moving. In the first
        // three cases it also sinks the sphere into the ground, by 0.5 for the radius case, and
        // the ball must be pushed out again.
        c.change(ball);
        Steps(60);
        EXPECT_NEAR(ball->transform().position().y, c.restingHeight, 0.003f);
        world.DestroyImmediate(ground);
        world.DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithTheParentsBody) {
    // Wide enough, at 5 units to either side, to lie under the sphere that hangs at x = 2.
    Box("ground", {0, 0, 0}, {10, 1, 4});
    GameObject* bird = world.CreateObject("bird");
    bird->transform().SetPosition({0, 3, 0});
    Rigidbody* body = bird->AddComponent<Rigidbody>();
    GameObject* shell = world.CreateObject("shell", &bird->transform());
    shell->transform().SetLocalPosition({2, 0, 0});
    shell->AddComponent<SphereCollider>()->radius = 0.5f;
    Steps(60);

    // The body settles with its child's sphere on the ground and has no wish to tip over: its
    // centre of mass is the sphere's.
    EXPECT_NEAR(bird->transform().position().y, 1.f, 0.02f);
    // If the weight sat at the bird's own position, 2 units beside its only support, the body
    // would swing down around the sphere and x would drift.
    EXPECT_NEAR(bird->transform().position().x, 0.f, 1e-3f);
    EXPECT_NEAR(shell->transform().position().x, 2.f, 1e-3f);
    EXPECT_LT(SqrMagnitude(body->velocity), 1e-10f);
}

TEST_F(PhysicsTest, RestingBodyMovesAgainWhenWrittenPushedOrHit) {
    struct Case {
        const char* how;
        // Plain function pointers cannot capture, so the world is passed in for the case that
        // creates a second body.
        void (*stir)(World&, Rigidbody*);
    } cases[] = {
        {"velocity written",
         [](World&, Rigidbody* b) {
             b->velocity = {1, 0, 0};
         }},
        {"force added",
         [](World&, Rigidbody* b) {
             // On a mass of 1 this gives 200 × 0.02 = 4 units per second upwards, far more than
             // one step of gravity takes away.
             b->AddForce({0, 200, 0});
         }},
        {"hit",
         [](World& w, Rigidbody* b) {
             GameObject* striker = w.CreateObject("striker");
             // The centres are 2 apart and the radii add up to 1, so a gap of 1 closes at 6 units
             // per second in about 9 of the 15 steps.
             striker->transform().SetPosition(b->transform().position() + Vector3(-2, 0, 0));
             striker->AddComponent<SphereCollider>()->radius = 0.5f;
             auto* body = striker->AddComponent<Rigidbody>();
             body->useGravity = false;
             body->velocity = {6, 0, 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Box("ground", {0, 0, 0}, {20, 1, 4});
        Rigidbody* ball = Ball("ball", {0, 1.5f, 0});
        Steps(50);
        // Stops here if the ball is still moving, since the distance check below would then prove
        // nothing about waking it.
        ASSERT_LT(SqrMagnitude(ball->velocity), 1e-10f);
        Vector3 rested = ball->transform().position();
        c.stir(world, ball);
        Steps(15);
        EXPECT_GT(Math::Distance(ball->transform().position(), rested), 0.05f);
        // The striker is created inside its case and has no variable here, so the scene is cleared
        // through its root objects.
        for (GameObject* root : world.RootObjects()) world.DestroyImmediate(root);
    }
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheSimulation) {
    Rigidbody* ball = Ball("ball", {0, 10, 0});
    Steps(10);
    Vector3 position = ball->transform().position();
    Vector3 velocity = ball->velocity;
    Time::SetTimeScale(0.f);
    // Half a second of frames, worth 25 fixed steps at normal speed, must add up to none; hence
    // the exact comparisons below.
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(ball->transform().position(), position);
    EXPECT_EQ(ball->velocity, velocity);
    // Set back before stepping, as Steps also goes through World::Frame and would otherwise leave
    // the ball frozen.
    Time::SetTimeScale(1.f);
    Steps(1);
    EXPECT_LT(ball->transform().position().y, position.y);
}

TEST_F(PhysicsTest, BadFieldValuesAreRefusedWithALoggedError) {
    struct Case {
        // A part of the logged line. The AddForce case includes the object's name, so it must
        // match the name given to the ball below.
        const char* expectedLog;
        void (*spoil)(Rigidbody*);
        bool (*kept)(Rigidbody*);
    } cases[] = {
        {"mass -1 is not positive", [](Rigidbody* b) { b->mass = -1.f; },
         [](Rigidbody* b) { return b->mass == 1.f; }},
        {"drag nan", [](Rigidbody* b) { b->drag = std::nanf(""); },
         [](Rigidbody* b) { return b->drag == 0.f; }},
        {"radius -2 is not a length",
         [](Rigidbody* b) { b->GetComponent<SphereCollider>()->radius = -2.f; },
         [](Rigidbody* b) { return b->GetComponent<SphereCollider>()->radius == 0.5f; }},
        {"velocity (inf",
         [](Rigidbody* b) {
             b->velocity = {INFINITY, 0, 0};
         },
         [](Rigidbody* b) { return std::isfinite(b->velocity.x); }},
        {"AddForce on 'ball': (nan",
         [](Rigidbody* b) {
             b->AddForce({NAN, 0, 0});
         },
         [](Rigidbody* b) { return b->velocity == Vector3(0.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedLog);
        // Otherwise a line logged by an earlier case could satisfy this one's check.
        ClearRecentLog();
        Rigidbody* ball = Ball("ball", {0, 10, 0});
        // Without gravity the velocity stays exactly zero, which the AddForce case compares
        // against.
        ball->useGravity = false;
        Steps(1);
        c.spoil(ball);
        Steps(1);
        EXPECT_TRUE(LogMentions(c.expectedLog));
        EXPECT_TRUE(c.kept(ball));
        // A single NaN or infinity that reached the simulation would show up in the position after
        // this step.
        EXPECT_TRUE(std::isfinite(ball->transform().position().x));
        world.DestroyImmediate(&ball->gameObject());
    }
}

// A static piece that has sat still for many steps is still followed when anything about it
// changes: its settings, its enabled flag, its own or a parent's active flag.
TEST_F(PhysicsTest, SettledStaticColliderFollowsEveryLaterChange) {
    struct Case {
        const char* what;
        void (*change)(GameObject& box, GameObject& holder);
        // When true, restingHeight is not looked at and its 0 means nothing.
        bool ballFallsThrough;
        float restingHeight;  // otherwise; the box's top starts at 0.5
    } cases[] = {
        {"size",
         [](GameObject& box, GameObject&) {
             // The height of 1.6 puts the top at 0.8, so the ball has to be lifted from 1 to 1.3.
             box.GetComponent<BoxCollider>()->size = {4, 1.6f, 4};
         },
         false, 1.3f},
        {"centre",
         [](GameObject& box, GameObject&) {
             // Moves the top by 0.3 to 0.8 while the box's transform stays as it was, so following
             // the transform alone would miss it.
             box.GetComponent<BoxCollider>()->center = {0, 0.3f, 0};
         },
         false, 1.3f},
        {"made a trigger",
         [](GameObject& box, GameObject&) { box.GetComponent<BoxCollider>()->isTrigger = true; },
         true, 0.f},
        {"disabled",
         [](GameObject& box, GameObject&) { box.GetComponent<BoxCollider>()->SetEnabled(false); },
         true, 0.f},
        {"hidden", [](GameObject& box, GameObject&) { box.SetActive(false); }, true, 0.f},
        {"parent hidden", [](GameObject&, GameObject& holder) { holder.SetActive(false); }, true,
         0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = world.CreateObject("holder");
        GameObject* box = Box("box", {0, 0, 0});
        // The holder sits at the origin without turn or scale, so parenting leaves the box where
        // it is.
        box->transform().SetParent(&holder->transform());
        Rigidbody* ball = Ball("ball", {0, 1.5f, 0});
        ball->constraints = RigidbodyConstraints::FreezeRotation;
        Steps(40);
        ASSERT_NEAR(ball->transform().position().y, 1.f, 0.003f);
        c.change(*box, *holder);
        // 1.8 s is enough to fall about 16 units, far beyond the -5 checked, and also to settle at
        // a new height.
        Steps(90);
        if (c.ballFallsThrough)
            EXPECT_LT(ball->transform().position().y, -5.f);
        else
            EXPECT_NEAR(ball->transform().position().y, c.restingHeight, 0.003f);
        // The box is not removed on its own and has to go with its parent: left behind with its
        // top at 0.8, it would hold the next ball at 1.3 and fail the check for 1.
        world.DestroyImmediate(holder);
        world.DestroyImmediate(&ball->gameObject());
    }
}
