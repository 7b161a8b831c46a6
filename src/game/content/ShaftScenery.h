// The vertical course that "JUMPING 2" and "FLYING 2" climb: a shaft between two brick walls,
// with ledges jutting from the walls and floating ledges in the middle. Each scene describes its
// own shaft (how wide, which ledges); this builds the course-piece templates for the generator,
// the floor the race starts on, the goal across the shaft and the scenery behind it.
//
// Pieces of a wall column stand at the wall's inner face with their ledge's top at the piece's
// origin; each carries the wall above it for 6 units, more than the widest gap between pieces,
// so the wall never opens. Floating ledges draw their own width and place across the shaft.
// A sloped shaft (for flying) has wedges on the walls and diamonds in the middle instead of flat
// ledges: a bird pushing up against one slides off round it instead of sticking underneath.
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {
class DynamicMapGameplay3;
}

namespace game::content {

struct ShaftLedge {
    std::string name;
    float width;
};

struct ShaftLayout {
    std::string prefix;  // template names: "Gameplay3/" + a piece's name, for both game types
    float halfWidth;     // the walls' inner faces are at x = -halfWidth and halfWidth
    std::vector<ShaftLedge> wallLedges;
    float ledgeThickness;
    std::vector<ShaftLedge> middleLedges;
    float minWidthFactor, maxWidthFactor;  // a floating ledge's random width
    float offCentre;                       // how far from the middle it may hang
    bool sloped;
};

void RegisterShaftTemplates(const ShaftLayout& shaft);
void LinkShaftTemplates(engine::World& world, const ShaftLayout& shaft, DynamicMapGameplay3& map);
// The floor the bird starts on (its top at y = 0) and the bottom of the walls.
void BuildShaftFloor(engine::World& world, const ShaftLayout& shaft);
// Mountains behind the foot of the shaft and clouds up its height.
void BuildShaftBackdrop(engine::World& world, const ShaftLayout& shaft);

}  // namespace game::content
