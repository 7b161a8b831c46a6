// Contact and trigger reports: once per new pair, to both sides, and safe against behaviours
// that destroy things while they are being told.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class Destroyer : public Behaviour {
  public:
    Journal* journal = nullptr;
    bool immediate = false;
    void OnCollisionEnter(const Collision& collision) override {
        journal->lines.push_back(name() + "<-" + collision.collider->name());
        if (immediate)
            world().DestroyImmediate(collision.gameObject);
        else
            Destroy(collision.gameObject);
    }
};

}  // namespace

TEST_F(PhysicsTest, BallLandingReportsOnceToBothSidesAndComesToRest) {
    struct Case {
        const char* ground;
        bool kinematic;
    } cases[] = {{"static", false}, {"kinematic", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        journal.lines.clear();
        GameObject* ground = Box("ground", {0, 0, 0});
        if (c.kinematic) ground->AddComponent<Rigidbody>()->isKinematic = true;
        Listen(ground);
        Rigidbody* ball = Ball("ball", {0, 2, 0});
        Listener* heard = Listen(&ball->gameObject());

        int restedAt = -1;
        for (int step = 1; step <= 75; ++step) {
            Steps(1);
            bool still = SqrMagnitude(ball->velocity) < 1e-10f;
            if (still && restedAt < 0) restedAt = step;
            if (!still) restedAt = -1;  // it must stay still once it is
        }
        EXPECT_EQ(journal.Count("ground<-ball"), 1);
        EXPECT_EQ(journal.Count("ball<-ground"), 1);
        EXPECT_EQ(journal.lines.size(), 2u);
        // The fall takes about 0.45 s; resting must follow within a fraction of a second.
        EXPECT_GT(restedAt, 0);
        EXPECT_LE(restedAt, 50);
        EXPECT_NEAR(ball->transform().position().y, 1.f, 0.02f);
        EXPECT_EQ(ground->transform().position(), Vector3(0.f));

        EXPECT_EQ(heard->last.gameObject, ground);
        EXPECT_NEAR(heard->last.normal.y, 1.f, 1e-3f);
        EXPECT_GT(heard->last.relativeVelocity.y, 2.f);  // met at about 3 units per second
        world.DestroyImmediate(ground);
        world.DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(PhysicsTest, TriggerReportsEachPassOnceAndNeverPushes) {
    GameObject* gate = Box("gate", {0, 0, 0}, {1, 1, 1});
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    Listen(gate);
    Rigidbody* ball = Ball("ball", {-3, 0, 0}, 0.3f);
    ball->useGravity = false;
    Listen(&ball->gameObject());

    ball->velocity = {5, 0, 0};
    Steps(60);  // through the gate and well past it
    EXPECT_EQ(journal.Count("gate~ball"), 1);
    EXPECT_EQ(journal.Count("ball~gate"), 1);
    EXPECT_EQ(journal.lines.size(), 2u);
    EXPECT_EQ(ball->velocity, Vector3(5, 0, 0));

    ball->velocity = {-5, 0, 0};
    Steps(60);
    EXPECT_EQ(journal.Count("gate~ball"), 2);
    EXPECT_EQ(journal.Count("ball~gate"), 2);
}

TEST_F(PhysicsTest, RestingPairStaysQuietAndReportsAgainAfterAHop) {
    Listen(Box("ground", {0, 0, 0}));
    Rigidbody* ball = Ball("ball", {0, 1.5f, 0});
    Steps(60);
    ASSERT_EQ(journal.Count("ground<-ball"), 1);

    ball->AddForce({0, 300, 0});  // up at 6 units per second, back down in about 1.2 s
    Steps(90);
    EXPECT_EQ(journal.Count("ground<-ball"), 2);
}

TEST_F(PhysicsTest, GoneObjectsTakeNoPartAndReportNothing) {
    struct Case {
        const char* how;
        void (*remove)(World&, GameObject*);
    } cases[] = {
        {"destroyed", [](World& w, GameObject* o) { w.Destroy(o); }},
        {"deactivated", [](World&, GameObject* o) { o->SetActive(false); }},
        {"collider disabled",
         [](World&, GameObject* o) { o->GetComponent<BoxCollider>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        journal.lines.clear();
        // The destroyed case's ground is gone by the end: only a vanishing reference may
        // still name it.
        Ref<GameObject> ground = Box("ground", {0, 0, 0});
        Listen(ground.Get());
        Rigidbody* ball = Ball("ball", {0, 1.2f, 0});
        Listen(&ball->gameObject());
        Steps(1);
        c.remove(world, ground.Get());
        Steps(40);
        EXPECT_TRUE(journal.lines.empty());
        EXPECT_LT(ball->transform().position().y, -1.f);  // it fell straight through
        world.DestroyImmediate(ground.Get());
        world.DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(PhysicsTest, DestroyingTheOtherSideDuringAReportIsSafe) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        journal.lines.clear();
        GameObject* ground = Box("ground", {0, 0, 0});
        auto* destroyer = ground->AddComponent<Destroyer>();
        destroyer->journal = &journal;
        destroyer->immediate = immediate;
        // Two balls land in the same step; the first report destroys the first ball.
        Rigidbody* one = Ball("one", {-1, 1.5f, 0});
        Listen(&one->gameObject());
        Rigidbody* two = Ball("two", {1, 1.5f, 0});
        Listen(&two->gameObject());
        Steps(40);

        EXPECT_EQ(journal.Count("ground<-one"), 1);
        EXPECT_EQ(journal.Count("ground<-two"), 1);
        // A ball hears of the ground only if its turn came before the ground destroyed it.
        for (const char* ball : {"one", "two"}) {
            auto heard = std::find(journal.lines.begin(), journal.lines.end(),
                                   std::string(ball) + "<-ground");
            auto destroyed = std::find(journal.lines.begin(), journal.lines.end(),
                                       std::string("ground<-") + ball);
            EXPECT_TRUE(heard == journal.lines.end() || heard < destroyed) << ball;
        }
        EXPECT_EQ(world.Find("one"), nullptr);
        EXPECT_EQ(world.Find("two"), nullptr);
        world.DestroyImmediate(ground);
    }
}

TEST_F(PhysicsTest, ColliderOnAChildReportsToItsObjectAndToTheBody) {
    Listen(Box("ground", {0, 0, 0}));
    GameObject* bird = world.CreateObject("bird");
    bird->transform().SetPosition({0, 2, 0});
    bird->AddComponent<Rigidbody>();
    Listen(bird);
    GameObject* body = world.CreateObject("body", &bird->transform());
    body->AddComponent<SphereCollider>()->radius = 0.5f;
    Listen(body);
    Steps(60);

    EXPECT_EQ(journal.Count("body<-ground"), 1);
    EXPECT_EQ(journal.Count("bird<-ground"), 1);
    // The ground is told of the object holding the body, and of the child's collider.
    EXPECT_EQ(journal.Count("ground<-body"), 1);
    EXPECT_EQ(world.Find("ground")->GetComponent<Listener>()->last.gameObject, bird);
}

TEST_F(PhysicsTest, TriggerOnAChildFollowsTheBodyAndIgnoresItsOwnBody) {
    // A bird flying along +x with a sensor hanging below it, over a strip of water that only the
    // sensor reaches.
    Rigidbody* bird = Ball("bird", {0, 0, 0});
    bird->useGravity = false;
    Listen(&bird->gameObject());
    GameObject* sensor = world.CreateObject("sensor", &bird->transform());
    sensor->transform().SetLocalPosition({0, -0.7f, 0});
    auto* sensorShape = sensor->AddComponent<SphereCollider>();
    sensorShape->radius = 0.1f;
    sensorShape->isTrigger = true;
    Listen(sensor);
    GameObject* water = Box("water", {3, -1.5f, 0}, {1, 1.6f, 10});
    water->GetComponent<BoxCollider>()->isTrigger = true;
    Listen(water);

    bird->velocity = {5, 0, 0};
    Steps(60);
    EXPECT_EQ(journal.Count("sensor~water"), 1);
    EXPECT_EQ(journal.Count("bird~water"), 1);  // told through its body
    EXPECT_EQ(journal.Count("water~sensor"), 1);
    EXPECT_EQ(journal.lines.size(), 3u);
    EXPECT_EQ(bird->velocity, Vector3(5, 0, 0));
}

TEST_F(PhysicsTest, LayersToldToIgnoreEachOtherPassThroughAndOthersStillMeet) {
    world.Module<PhysicsWorld>().IgnoreLayerCollision(8, 8);
    GameObject* ground = Box("ground", {0, 0, 0});
    Rigidbody* ghost = Ball("ghost", {0, 2, 0});  // falls through a ground of its own layer
    Rigidbody* ball = Ball("ball", {3, 2, 0});
    GameObject* floor = Box("floor", {3, 0, 0});
    ground->SetLayer(8);
    ghost->gameObject().SetLayer(8);
    floor->SetLayer(0);
    ball->gameObject().SetLayer(8);  // layer 8 still meets layer 0
    Steps(75);
    EXPECT_LT(ghost->transform().position().y, -1.f);
    EXPECT_NEAR(ball->transform().position().y, 1.f, 0.02f);
}
