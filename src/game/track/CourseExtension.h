// What the course generators share: the arming rule of an extension and the placing of a piece in
// a row along +x.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class World;
struct Template;
}  // namespace engine

namespace game {

// An extension arms whenever more than `distanceToSpawn` of course lies ahead, and places one
// batch on the first frame it is within reach while armed. True when that batch is due now (the
// extension is disarmed by the call).
bool ExtensionDue(float remaining, float distanceToSpawn, bool& armed);

// Places a copy of `piece`: the first at `firstPosition`, any later one a random gap in
// [minGap, maxGap] further along x from `lastPosition`. Returns where it went (`lastPosition` when
// it could not be made).
engine::Vector3 PlaceRowPiece(engine::World& world, const engine::Template& piece, bool first,
                              const engine::Vector3& firstPosition,
                              const engine::Vector3& lastPosition, float minGap, float maxGap);

}  // namespace game
