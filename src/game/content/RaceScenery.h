// Scenery the jumping and flying scenes share: one set of materials for every piece of a course,
// and the water, a trigger tagged "Water" under a translucent surface.
#pragma once

#include "engine/core/Math.h"
#include "game/content/art/Scenery.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game::content {

// Materials are shared by every copy of the course pieces.
const art::SceneryLook& RaceLook();

// Water whose surface is centred on `surface`. The trigger reaches `triggerSize.y` below the
// surface; the visible sheet may be smaller than the trigger (a long course carries its sheets
// with the background ring instead) or absent (size 0).
engine::GameObject* BuildWater(engine::World& world, engine::Vector3 surface,
                               engine::Vector3 triggerSize, engine::Vector2 sheetSize);

}  // namespace game::content
