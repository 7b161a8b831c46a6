/*
 * Creates the UI and mesh objects that scene code lays out. Every UI builder goes through MakeUi,
 * which makes the object and its rectangle; the text, image and button builders then add their own
 * components to it. The primitive meshes are built on first use and handed out by shared pointer,
 * while MakeMaterial makes a new material on each call. The returned raw pointers refer to objects
 * created in the world, so callers don't delete them.
 */
#include "game/content/SceneKit.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::content {

engine::GameObject* MakeCanvas(engine::World& world, const std::string& name, int sortingOrder) {
    engine::GameObject* object = world.CreateObject(name);
    object->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    return object;
}

// A null parent creates the object without one. Size adds to the anchors' span: with FullScreen
// the anchors cover 0 to 1 and size is {0, 0}, so the rectangle fills its parent, while with the
// single-point anchors of At, size is the rectangle's whole size.
engine::GameObject* MakeUi(engine::World& world, engine::GameObject* parent,
                           const std::string& name, const UiPlace& place) {
    engine::GameObject* object = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(place.anchorMin);
    rect->SetAnchorMax(place.anchorMax);
    rect->SetPivot(place.pivot);
    rect->SetAnchoredPosition(place.position);
    rect->SetSizeDelta(place.size);
    return object;
}

engine::Text* MakeText(engine::World& world, engine::GameObject* parent, const std::string& name,
                       const std::string& text, const UiPlace& place, int fontSize, Vector4 color) {
    auto* label = MakeUi(world, parent, name, place)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    return label;
}

engine::Image* MakeImage(engine::World& world, engine::GameObject* parent, const std::string& name,
                         const UiPlace& place, Vector4 color) {
    auto* image = MakeUi(world, parent, name, place)->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

engine::Button* MakeButton(engine::World& world, engine::GameObject* parent,
                           const std::string& name, const std::string& label, const UiPlace& place,
                           Vector4 color, std::function<void()> onClick, int fontSize) {
    engine::GameObject* object = MakeUi(world, parent, name, place);
    object->AddComponent<engine::Image>()->SetColor(color);
    auto* button = object->AddComponent<engine::Button>();
    // Calling an empty std::function throws, so a button without an action gets no listener.
    if (onClick) button->onClick.AddPersistentListener(std::move(onClick));
    // An empty label leaves a plain coloured button with no text child. Otherwise the label
    // stretches over the whole button and is named after it, so "Resume" gets a child
    // "ResumeLabel".
    if (!label.empty()) {
        auto* text =
            MakeText(world, object, name + "Label", label, UiPlace::FullScreen(), fontSize);
        text->SetColor({1, 1, 1, 1});
    }
    return button;
}

namespace {
// Moves a freshly made mesh into shared, read-only ownership. It keeps nothing itself: the static
// in each caller is what makes the mesh build just once.
template <class Make>
std::shared_ptr<const engine::Mesh> Cached(Make make) {
    return std::make_shared<const engine::Mesh>(make());
}
}  // namespace

std::shared_ptr<const engine::Mesh> BoxMesh() {
    static auto mesh = Cached([] { return engine::Mesh::Box(); });
    return mesh;
}
std::shared_ptr<const engine::Mesh> SphereMesh() {
    // Radius 0.5 makes the sphere 1 unit across, so an object's scale is its diameter: a scale of
    // 2 gives a sphere 2 units wide.
    static auto mesh = Cached([] { return engine::Mesh::Sphere(0.5f, 18, 12); });
    return mesh;
}
std::shared_ptr<const engine::Mesh> CylinderMesh() {
    static auto mesh = Cached([] { return engine::Mesh::Cylinder(0.5f, 1.f, 18); });
    return mesh;
}
std::shared_ptr<const engine::Mesh> ConeMesh() {
    static auto mesh = Cached([] { return engine::Mesh::Cone(0.5f, 1.f, 16); });
    return mesh;
}

// Objects meant to share a material must be passed the same returned pointer; calling again with
// the same name and colour gives a separate one.
std::shared_ptr<engine::Material> MakeMaterial(const std::string& name, Vector4 color) {
    return std::make_shared<engine::Material>(name, color);
}

engine::GameObject* MakeMeshObject(engine::World& world, engine::Transform* parent,
                                   const std::string& name,
                                   std::shared_ptr<const engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   Vector3 localPosition, Vector3 localScale, Vector3 localEuler) {
    engine::GameObject* object = world.CreateObject(name, parent);
    object->transform().SetLocalPosition(localPosition);
    object->transform().SetLocalScale(localScale);
    object->transform().SetLocalEulerAngles(localEuler);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(std::move(material));
    return object;
}

}  // namespace game::content
