// The camera's matrices put the world on screen the right way round, and the main camera is the
// one the game means.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {

using engine::Camera;
using engine::Vector3;

Vector3 ToScreen(const Camera& camera, Vector3 world, float* w = nullptr) {
    glm::vec4 clip =
        camera.ProjectionMatrix(16.f / 9.f) * camera.ViewMatrix() * glm::vec4(world, 1.f);
    if (w) *w = clip.w;
    return Vector3(clip) / clip.w;
}

TEST(CameraTest, ProjectsRightUpAndAheadWhereTheyBelong) {
    engine::World world;
    auto* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({10, 1, -8});

    Vector3 ahead = ToScreen(*camera, {10, 1, 2});
    EXPECT_NEAR(ahead.x, 0.f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.f, 1e-5f);
    EXPECT_GT(ahead.z, -1.f);
    EXPECT_LT(ahead.z, 1.f);

    Vector3 rightAndUp = ToScreen(*camera, {11, 2, 2});
    EXPECT_GT(rightAndUp.x, 0.f);
    EXPECT_GT(rightAndUp.y, 0.f);
    EXPECT_LT(ToScreen(*camera, {10, 1, 2}).z, ToScreen(*camera, {10, 1, 50}).z);

    float w;
    ToScreen(*camera, {10, 1, -20}, &w);
    EXPECT_LT(w, 0.f);  // behind the camera

    // Turned to face +x (yaw 90), +x is ahead and +z is on the left.
    camera->transform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(ToScreen(*camera, {20, 1, -8}).x, 0.f, 1e-5f);
    EXPECT_LT(ToScreen(*camera, {20, 1, -7}).x, 0.f);
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirstActiveOne) {
    engine::World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    auto* first = world.CreateObject("Overlay")->AddComponent<Camera>();
    auto* tagged = world.CreateObject("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), first);

    tagged->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(world), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

}  // namespace
