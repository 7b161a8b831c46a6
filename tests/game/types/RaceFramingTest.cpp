// What a player sees first in every race: the bird large enough to find at a glance, and the
// controls overlay of a first race laid out around it, never over it.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/birds/Bird.h"
#include "game/types/TypesFixture.h"

using namespace game;

namespace {

class RaceFraming : public testing_support::TypesFixture {
  protected:
    // The bird's outline on the 1920 x 1080 screen: its body, face and wings (children 0 to 3)
    // as the race camera draws them.
    engine::Rect BirdOnScreen(const Bird& bird) {
        auto* camera = world->FindObjectOfType<engine::Camera>();
        glm::mat4 toScreen = camera->ProjectionMatrix(1920.f / 1080.f) * camera->ViewMatrix();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int child = 0; child < 4; ++child) {
            engine::Transform* part = bird.transform().GetChild(child);
            if (!part) continue;
            for (auto* renderer :
                 part->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
                if (!renderer->mesh()) continue;
                for (const engine::Vector3& local : renderer->mesh()->positions) {
                    engine::Vector3 p = renderer->transform().TransformPoint(local);
                    glm::vec4 clip = toScreen * glm::vec4(p, 1.f);
                    float sx = (clip.x / clip.w + 1.f) * 960.f;
                    float sy = (clip.y / clip.w + 1.f) * 540.f;
                    x0 = std::min(x0, sx), y0 = std::min(y0, sy);
                    x1 = std::max(x1, sx), y1 = std::max(y1, sy);
                }
            }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace

TEST_F(RaceFraming, TheBirdIsClearlyTheSubjectAndTheTutorialStandsAroundIt) {
    for (const char* scene : {"Gameplay1", "Gameplay2", "Gameplay3", "Gameplay4", "Gameplay5"}) {
        SCOPED_TRACE(scene);
        world.reset();
        StartScene(scene);
        Frames(30);  // the following cameras settle
        Bird* bird = world->FindObjectOfType<Bird>();
        ASSERT_NE(bird, nullptr);
        engine::Rect seen = BirdOnScreen(*bird);
        // About 50 pixels of a 720-pixel-high window, or more.
        EXPECT_GE(seen.height, 72.f);
        EXPECT_GT(seen.x, 0.f);
        EXPECT_LT(seen.xMax(), 1920.f);
        EXPECT_GT(seen.y, 0.f);
        EXPECT_LT(seen.yMax(), 1080.f);
        engine::GameObject* overlay = Object("tutorialOverlay");
        ASSERT_NE(overlay, nullptr);
        int lines = 0;
        for (auto* text : overlay->GetComponentsInChildren<engine::Text>()) {
            if (text->text().empty()) continue;
            ++lines;
            engine::Rect box = text->GetComponent<engine::RectTransform>()->ScreenRect();
            bool apart = box.xMax() < seen.x || box.x > seen.xMax() || box.yMax() < seen.y ||
                         box.y > seen.yMax();
            EXPECT_TRUE(apart) << "\"" << text->text() << "\" lies over the bird";
        }
        EXPECT_GE(lines, 3);
    }
}
