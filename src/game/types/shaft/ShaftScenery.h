// The vertical course that "JUMPING 2" and "FLYING 2" climb: a shaft between two brick walls,
// with ledges jutting from the walls and floating ledges in the middle. Each scene describes its
// own shaft (how wide, which ledges); this builds the course-piece templates for the generator,
// the floor the race starts on, the goal across the shaft and the scenery behind it.
//
// Pieces of a wall column stand at the wall's inner face with their ledge's top at the piece's
// origin; each carries the wall above it for 6 units, more than the widest gap between pieces,
// so the wall never opens. Floating ledges draw their own width and place across the shaft.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {
class DynamicMapGameplay3;
class GameManagerGameplay1;
}  // namespace game

namespace game::content {

struct ShaftLedge {
    std::string name;
    float width;
    // A floating ledge hangs with its centre between these; when both are 0, within the
    // layout's offCentre of the middle.
    float minX = 0.f, maxX = 0.f;
};

struct ShaftLayout {
    std::string prefix;  // template names: "Gameplay3/" + a piece's name, for both game types
    float halfWidth;     // the walls' inner faces are at x = -halfWidth and halfWidth
    std::vector<ShaftLedge> wallLedges;
    float ledgeThickness;
    std::vector<ShaftLedge> middleLedges;
    float minWidthFactor, maxWidthFactor;  // a floating ledge's random width
    float offCentre;                       // how far from the middle it may hang
};

void RegisterShaftTemplates(const ShaftLayout& shaft);
void LinkShaftTemplates(engine::World& world, const ShaftLayout& shaft, DynamicMapGameplay3& map);
// The floor the bird starts on (its top at y = 0) and the foot of the walls, which reaches past
// the first pieces of both wall columns; `map` raises it as the course below the bird goes.
void BuildShaftFloor(engine::World& world, const ShaftLayout& shaft, DynamicMapGameplay3& map);
// Mountains behind the foot of the shaft and clouds up its height.
void BuildShaftBackdrop(engine::World& world, const ShaftLayout& shaft);

// How a shaft race is watched and chased: the camera in front of the shaft, `cameraHeight`
// above the start, `cameraDistance` out and looking down by `cameraPitch` degrees, climbs with
// the bird; the water below, its surface at `waterY`, rises from `startSpeed` to `endSpeed`.
struct ShaftChase {
    float cameraHeight, cameraDistance, cameraPitch;
    float waterY;
    engine::Vector2 waterSheet;
    float startSpeed, endSpeed;
};
// Builds both and links them to the race manager; the camera follows `bird` (online, the local
// bird when it arrives).
void BuildShaftChase(engine::World& world, GameManagerGameplay1& race, engine::Transform* bird,
                     const ShaftChase& chase);

}  // namespace game::content
