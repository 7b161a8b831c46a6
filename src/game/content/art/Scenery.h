// The course's look: the shared materials of the scenery and builders that hang the visuals of
// an obstacle, a goal, a platform, ... under an object. The builders add renderers only; the
// colliders, tags and behaviours stay with the scene code. Each adds its visuals as new children
// of the object it is given, so where child indices matter (a background element's child 3, an
// obstacle pair's child 1) give it an object of its own, such as a "Visual" child.
//
// Sizes are world units; every builder centres its visual on the object's origin unless it says
// otherwise. Bright low-poly: faceted shapes, a few saturated colours, textures that repeat.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace game::art {

// Shared materials of one scene's scenery (make once per scene and pass to the builders).
struct SceneryLook {
    std::shared_ptr<engine::Material> pipe, pipeRim;
    std::shared_ptr<engine::Material> grass, dirt, brick, stone;
    std::shared_ptr<engine::Material> water;  // translucent
    std::shared_ptr<engine::Material> mountain, farMountain, hill, cloud;
    std::shared_ptr<engine::Material> trunk, foliage;
    std::shared_ptr<engine::Material> post, banner;
    std::shared_ptr<engine::Material> berry, leaf;
};
SceneryLook MakeSceneryLook();

// A vertical gradient, `top` at the top (v = 1) and `horizon` at the bottom.
std::shared_ptr<engine::Texture> MakeSkyGradient(engine::Vector4 top = {0.33f, 0.62f, 0.95f, 1.f},
                                                 engine::Vector4 horizon = {0.82f, 0.93f, 1.f,
                                                                            1.f});
// A quad far in front of the camera, child of it, filling the view with the gradient at any
// window shape. `distance` must lie inside the camera's far clip plane.
engine::GameObject* BuildSkyBackdrop(engine::GameObject& camera,
                                     std::shared_ptr<const engine::Texture> gradient,
                                     float distance = 400.f, float fieldOfView = 60.f);

enum class PipeEnds { Top, Bottom, Both };
// A column `length` tall along y, `radius` thick, with a wider rim at the open end(s).
void BuildPipe(engine::GameObject& object, float length, float radius, PipeEnds ends,
               const SceneryLook& look);
// Two posts `width` apart under a checkered banner `height` up; the posts stand on y = 0.
void BuildGoalArch(engine::GameObject& object, float width, float height, const SceneryLook& look);
// A grassy slab over earth.
void BuildPlatform(engine::GameObject& object, engine::Vector3 size, const SceneryLook& look);
// A brick wall.
void BuildWall(engine::GameObject& object, engine::Vector3 size, const SceneryLook& look);
// A berry with a leaf, `radius` round.
void BuildFood(engine::GameObject& object, float radius, const SceneryLook& look);
// The translucent water sheet, its surface at y = 0.
void BuildWaterSurface(engine::GameObject& object, float width, float depth,
                       const SceneryLook& look);
// Background elements; each stands on y = 0 and spans x in [-width / 2, width / 2]. A far
// range is paler and bluer, as distance makes it.
void BuildMountains(engine::GameObject& object, float width, float height, uint32_t seed, bool far,
                    const SceneryLook& look);
void BuildHills(engine::GameObject& object, float width, float height, uint32_t seed,
                const SceneryLook& look);
void BuildTree(engine::GameObject& object, float height, const SceneryLook& look);
void BuildClouds(engine::GameObject& object, float width, uint32_t seed, const SceneryLook& look);

}  // namespace game::art
