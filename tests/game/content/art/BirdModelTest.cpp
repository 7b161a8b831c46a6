// The bird model: the child layout the bird controllers and the skin code rely on, the one-colour
// look that follows the body renderer's material, and the wing poses by animation value.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/content/art/BirdModel.h"
#include "game/content/art/BirdPose.h"

namespace {

using namespace engine;
using game::art::BirdPose;

// Builds one bird per test, with an Animator, two materials, the model and its name tag, and
// checks it through child indices, renderers and the BirdPose component. The integer "animation"
// on the Animator selects the pose; frames of the world then move the wings, and Flap records how
// far they travel. Child order matters throughout: 0 is the body, 1 the face and 4 the name tag.
// The model must therefore be built before the tag is added.
class BirdModelTest : public ::testing::Test {
  protected:
    BirdModelTest() {
        bird = world.CreateObject("Bird");
        animator = bird->AddComponent<Animator>();
        animator->AddInteger("animation", BirdPose::kRest);
        game::art::BuildBirdModel(*bird, body, face);
        nameText = game::art::AddNameTag(*bird);
    }

    // Looks on the child itself, not below it, and gives null if it has no renderer. The index
    // must exist.
    MeshRenderer* RendererOf(int child) const {
        return bird->transform().GetChild(child)->gameObject().GetComponent<MeshRenderer>();
    }

    // Runs `seconds` of frames and gives the range each wing's lift went through.
    struct Range {
        // Starts inside out, so the first sample replaces both ends. Until then span() is negative
        // and means nothing.
        float low = 1e9f, high = -1e9f;
        float span() const { return high - low; }
        float mid() const { return (low + high) * 0.5f; }
    };
    std::pair<Range, Range> Flap(int animation, float seconds) {
        animator->SetInteger("animation", animation);
        // Let the pose settle before measuring.
        for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60.0);
        // Measuring begins only after a second of settling, since several tests call this
        // repeatedly on one bird and the swing over from the previous pose would widen the range.
        Range left, right;
        BirdPose* pose = bird->GetComponent<BirdPose>();
        // Sampled after each frame at 60 frames a second, so 0.5 seconds give 30 samples. Frames
        // are counted here rather than game time, which lets the loop finish even when the game is
        // paused.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Frame(1.0 / 60.0);
            left.low = std::min(left.low, pose->leftLift());
            left.high = std::max(left.high, pose->leftLift());
            right.low = std::min(right.low, pose->rightLift());
            right.high = std::max(right.high, pose->rightLift());
        }
        return {left, right};
    }

    World world;
    std::shared_ptr<Material> body = std::make_shared<Material>("Body");
    std::shared_ptr<Material> face = std::make_shared<Material>("Face");
    GameObject* bird = nullptr;
    Animator* animator = nullptr;
    Text* nameText = nullptr;
};

TEST_F(BirdModelTest, ChildrenFollowTheLayoutTheBirdsUse) {
    ASSERT_NE(RendererOf(0), nullptr);
    EXPECT_EQ(RendererOf(0)->sharedMaterial(), body);
    ASSERT_NE(RendererOf(1), nullptr);
    EXPECT_EQ(RendererOf(1)->sharedMaterial(), face);

    // Four children come from the model and the fifth from the name tag; another part added to the
    // model would push the tag away from index 4.
    ASSERT_EQ(bird->transform().childCount(), 5);
    GameObject& tag = bird->transform().GetChild(4)->gameObject();
    ASSERT_NE(tag.GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(tag.GetComponent<Canvas>()->renderMode(), Canvas::RenderMode::WorldSpace);
    ASSERT_GE(tag.transform().childCount(), 1);
    EXPECT_EQ(tag.transform().GetChild(0)->gameObject().GetComponent<Text>(), nameText);
    EXPECT_GT(tag.transform().localPosition().y, 0.f) << "the name sits above the bird";
}

TEST_F(BirdModelTest, EverySkinnedPartWearsTheBodyMaterialExceptFaceAndBeak) {
    int bodyParts = 0;
    for (MeshRenderer* renderer : bird->GetComponentsInChildren<MeshRenderer>()) {
        const std::string& name = renderer->gameObject().name();
        if (name == "Face")
            EXPECT_EQ(renderer->sharedMaterial(), face);
        else if (name == "Beak")
            EXPECT_NE(renderer->sharedMaterial(), body);
        else {
            EXPECT_EQ(renderer->sharedMaterial(), body) << name;
            ++bodyParts;
        }
        ASSERT_NE(renderer->mesh(), nullptr) << name;
        EXPECT_EQ(renderer->mesh()->Validate(), "") << name;
    }
    // Guards the loop above: with no renderers found, or differently named ones, its checks could
    // pass without having tested a body part.
    EXPECT_GE(bodyParts, 5) << "body, head, tail and two wings";
}

TEST_F(BirdModelTest, ASlotMaterialOnTheBodyRecoloursTheWholeBird) {
    auto slot = std::make_shared<Material>("Slot 3 body");
    // Only child 0 is given the new material. The other parts take it over during the next frame,
    // so one has to run before they are compared.
    RendererOf(0)->SetSharedMaterial(slot);
    world.Frame(1.0 / 60.0);
    for (MeshRenderer* renderer : bird->GetComponentsInChildren<MeshRenderer>()) {
        const std::string& name = renderer->gameObject().name();
        if (name != "Face" && name != "Beak") {
            EXPECT_EQ(renderer->sharedMaterial(), slot) << name;
        }
    }
}

TEST_F(BirdModelTest, WingsPoseByAnimationValue) {
    auto [restLeft, restRight] = Flap(BirdPose::kRest, 1.f);
    // Negative lift is below the level position. Testing the highest value shows that the wing
    // stayed down for the whole second.
    EXPECT_LT(restLeft.high, -30.f) << "folded down at rest";
    EXPECT_LT(restRight.high, -30.f);
    EXPECT_LT(restLeft.span(), 5.f) << "still at rest";

    auto [flyLeft, flyRight] = Flap(BirdPose::kFlying, 1.f);
    EXPECT_GT(flyLeft.span(), 50.f) << "flapping";
    EXPECT_NEAR(flyLeft.span(), flyRight.span(), 5.f) << "both wings alike";

    auto [hardLeft, softRight] = Flap(BirdPose::kFlapLeft, 1.f);
    // The two spans are compared with each other, so the weaker wing may still beat as long as the
    // stronger one travels at least 30 further.
    EXPECT_GT(hardLeft.span(), softRight.span() + 30.f);
    auto [softLeft, hardRight] = Flap(BirdPose::kFlapRight, 1.f);
    EXPECT_GT(hardRight.span(), softLeft.span() + 30.f);

    auto [fallLeft, fallRight] = Flap(BirdPose::kFalling, 1.f);
    // The middle of the range is tested, which leaves room for some flutter about the raised
    // position.
    EXPECT_GT(fallLeft.mid(), 45.f) << "thrown up while falling";
    EXPECT_GT(fallRight.mid(), 45.f);
}

TEST_F(BirdModelTest, PausedGameHoldsTheWings) {
    Flap(BirdPose::kFlying, 0.2f);
    // The bird is already flying when time stops and the pose value stays the same, so any
    // movement measured now would come from a pose that ignores the time scale; in flight the span
    // exceeds 50.
    world.timeState().timeScale = 0.0;
    auto [left, right] = Flap(BirdPose::kFlying, 0.5f);
    EXPECT_LT(left.span(), 0.01f);
    EXPECT_LT(right.span(), 0.01f);
}

}  // namespace
