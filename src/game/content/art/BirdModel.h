// The bird, modelled from primitives under the bird's own object, in the child layout the bird
// controllers and the skin code rely on:
//
//   child 0 "Body"       body renderer (body material); the head and the tail hang under it
//   child 1 "Face"       face renderer (face material): a thin shell over the head carrying the
//                        face skin; the beak hangs under it
//   child 2 "WingLeft"   wing pivots, each with its wing renderer under it
//   child 3 "WingRight"
//
// AddNameTag then adds the name above the bird as the next child (child 4 when called right
// after BuildBirdModel, as the dashing bird wants; birds with more children of their own call it
// once those are in place). The tag is a small world-space canvas whose child 0 is the name
// text; the renderer turns world-space canvases to face the camera, so the name stays readable
// however the bird pitches.
//
// The model looks along its local +z with y up, the way a bird object faces; sizes scale with
// `size`, the body's radius (0.12 fits the dashing bird's 0.13 collider).
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

namespace game::art {

struct BirdModelOptions {
    float size = 0.12f;
    // Null: the shared orange beak.
    std::shared_ptr<engine::Material> beak;
};

// Builds the model and adds a BirdPose that flaps the wings by the animator's "animation"
// parameter (the bird's Animator is looked up on its first frame; without one the wings rest).
void BuildBirdModel(engine::GameObject& bird, std::shared_ptr<engine::Material> body,
                    std::shared_ptr<engine::Material> face, const BirdModelOptions& options = {});

// Adds the name tag as the bird's next child; returns its text (child 0 of the tag).
engine::Text* AddNameTag(engine::GameObject& bird, float size = 0.12f);

// A body and a face material of the bird's look, both named for the skin code to find.
std::shared_ptr<engine::Material> MakeBodyMaterial(std::shared_ptr<const engine::Texture> skin);
std::shared_ptr<engine::Material> MakeFaceMaterial(std::shared_ptr<const engine::Texture> skin);

}  // namespace game::art
