#include "game/content/art/BirdModel.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/content/art/BirdPose.h"
#include "game/content/art/Paint.h"
#include "game/content/art/Shapes.h"

namespace game::art {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vector3;

// Every part is modelled with the body radius as its unit: the top-level children carry the
// bird's size as their scale, and the parts under them are placed in body radii.

// Round shapes turned so the texture's middle (u = 0.5) looks forward, its seam backward.
glm::mat4 FrontFacing() {
    return glm::rotate(glm::mat4(1.f), glm::radians(90.f), Vector3(0.f, 1.f, 0.f));
}

std::shared_ptr<const engine::Mesh> BodyMesh() {
    static const auto mesh =
        Share(Merge({{Mesh::Sphere(1.f, 24, 16),
                      glm::scale(glm::mat4(1.f), Vector3(1.f, 0.92f, 1.18f)) * FrontFacing()}},
                    "BirdBody"));
    return mesh;
}

std::shared_ptr<const engine::Mesh> HeadMesh() {
    static const auto mesh = Share(Merge({{Mesh::Sphere(1.f, 20, 14), FrontFacing()}}, "BirdHead"));
    return mesh;
}

// The wings wear the upper, patterned part of the body skin: a plain sphere would show the
// belly's light colour on its underside, which reads as a hole in the bird. The sphere's poles
// go to the wing's root and tip, so its flat faces show the pattern instead of a pole's star.
std::shared_ptr<const engine::Mesh> WingMesh() {
    static const auto mesh = [] {
        Mesh wing =
            Merge({{Mesh::Sphere(1.f, 16, 10),
                    glm::rotate(glm::mat4(1.f), glm::radians(90.f), Vector3(0.f, 0.f, 1.f))}},
                  "BirdWing");
        for (engine::Vector2& uv : wing.uvs) uv = {uv.x * 0.5f + 0.25f, 0.62f + uv.y * 0.3f};
        return Share(std::move(wing));
    }();
    return mesh;
}

std::shared_ptr<Material> SharedBeak() {
    static const auto beak = std::make_shared<Material>("BirdBeak", Hex(0xFF9F1C));
    return beak;
}

MeshRenderer* AddPart(GameObject& parent, const char* name,
                      std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<Material> material,
                      Vector3 position, Vector3 euler, Vector3 scale) {
    GameObject* part = parent.world().CreateObject(name, &parent.transform());
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalEulerAngles(euler);
    part->transform().SetLocalScale(scale);
    auto* renderer = part->AddComponent<MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

GameObject* AddPivot(GameObject& parent, const char* name, Vector3 position, float scale) {
    GameObject* pivot = parent.world().CreateObject(name, &parent.transform());
    pivot->transform().SetLocalPosition(position);
    pivot->transform().SetLocalScale(Vector3(scale));
    return pivot;
}

}  // namespace

void BuildBirdModel(GameObject& bird, std::shared_ptr<Material> body,
                    std::shared_ptr<Material> face, const BirdModelOptions& options) {
    const float r = options.size;
    std::shared_ptr<Material> beak = options.beak ? options.beak : SharedBeak();
    const Vector3 headAt{0.f, 0.62f, 0.8f};

    // child 0: the body, with the head and the tail under it.
    MeshRenderer* bodyRenderer =
        AddPart(bird, "Body", BodyMesh(), body, Vector3(0.f), Vector3(0.f), Vector3(r));
    GameObject& bodyObject = bodyRenderer->gameObject();
    MeshRenderer* head =
        AddPart(bodyObject, "Head", HeadMesh(), body, headAt, Vector3(0.f), Vector3(0.64f));
    MeshRenderer* tail = AddPart(bodyObject, "Tail", UnitCone(), body, {0.f, 0.4f, -1.25f},
                                 {-72.f, 0.f, 0.f}, {0.7f, 0.9f, 0.16f});

    // child 1: the face shell just over the head, with the beak.
    MeshRenderer* faceRenderer =
        AddPart(bird, "Face", HeadMesh(), face, headAt * r, Vector3(0.f), Vector3(0.66f * r));
    AddPart(faceRenderer->gameObject(), "Beak", UnitCone(), beak, {0.f, -0.14f, 1.05f},
            {90.f, 0.f, 0.f}, {0.3f, 0.6f, 0.22f});

    // children 2 and 3: wing pivots high on the shoulders; a wing spreads outwards from its
    // pivot, long enough that a raised wing clears the back in the races' side view.
    GameObject* leftPivot = AddPivot(bird, "WingLeft", Vector3(-0.72f, 0.42f, 0.05f) * r, r);
    MeshRenderer* leftWing = AddPart(*leftPivot, "Feathers", WingMesh(), body,
                                     {-0.85f, 0.f, -0.16f}, Vector3(0.f), {1.f, 0.13f, 0.5f});
    GameObject* rightPivot = AddPivot(bird, "WingRight", Vector3(0.72f, 0.42f, 0.05f) * r, r);
    MeshRenderer* rightWing = AddPart(*rightPivot, "Feathers", WingMesh(), body,
                                      {0.85f, 0.f, -0.16f}, Vector3(0.f), {1.f, 0.13f, 0.5f});

    auto* pose = bird.AddComponent<BirdPose>();
    pose->leftWing = &leftPivot->transform();
    pose->rightWing = &rightPivot->transform();
    pose->tail = &tail->transform();
    pose->bodyRenderer = bodyRenderer;
    pose->bodyParts = {head, tail, leftWing, rightWing};
}

engine::Text* AddNameTag(GameObject& bird, float size) {
    constexpr float kFontSize = 56.f;
    GameObject* tag = bird.world().CreateObject("NameTag", &bird.transform());
    tag->transform().SetLocalPosition({0.f, 2.1f * size, 0.f});
    // About three quarters of a body radius tall letters.
    tag->transform().SetLocalScale(Vector3(0.75f * size / kFontSize));
    auto* canvas = tag->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    auto* tagRect = tag->AddComponent<engine::RectTransform>();
    tagRect->SetSizeDelta({520.f, 80.f});

    GameObject* label = bird.world().CreateObject("NamePlayer", &tag->transform());
    auto* rect = label->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(static_cast<int>(kFontSize));
    text->SetFontName("Bold");
    text->SetColor(Hex(0x1D2B53));
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    return text;
}

std::shared_ptr<Material> MakeBodyMaterial(std::shared_ptr<const engine::Texture> skin) {
    auto material = std::make_shared<Material>("BirdBody");
    material->SetMainTexture(std::move(skin));
    return material;
}

std::shared_ptr<Material> MakeFaceMaterial(std::shared_ptr<const engine::Texture> skin) {
    auto material = std::make_shared<Material>("BirdFace");
    material->SetMainTexture(std::move(skin));
    return material;
}

}  // namespace game::art
