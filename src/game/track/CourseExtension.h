// What the course generators share: the arming rule of an extension, the placing of a piece (a
// local copy offline; online a networked object of the room, which every peer in the room gets,
// later joiners too) and the placing of a piece in a row along +x.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class World;
struct Template;
}  // namespace engine

namespace net {
struct Player;
}

namespace game {

// An extension arms whenever more than `distanceToSpawn` of course lies ahead, and places one
// batch on the first frame it is within reach while armed. True when that batch is due now (the
// extension is disarmed by the call).
bool ExtensionDue(float remaining, float distanceToSpawn, bool& armed);

// A copy of `piece` at `position`: local, or with `room` a room object made from the resource of
// the template's name (the master client's to make). Null when it could not be made.
engine::GameObject* PlaceCoursePiece(engine::World& world, const engine::Template& piece,
                                     const engine::Vector3& position,
                                     const engine::Quaternion& rotation, bool room);

// True for the peer that builds an online course: the master client, in a room.
bool BuildsOnlineCourse();

// True when the room already holds one of its own objects made from one of `templates` (a course
// or food laid by this or an earlier master client; they arrive as room objects).
bool RoomHoldsAnyOf(engine::World& world, const std::vector<const engine::Template*>& templates);

// The master client has changed: true when it is now this peer, which lays what nobody laid.
bool BecameMasterClient(const net::Player& newMasterClient);

// Places a copy of `piece`: the first at `firstPosition`, any later one a random gap in
// [minGap, maxGap] further along x from `lastPosition`, which becomes where it went (unchanged
// when it could not be made). Returns the copy, or null.
engine::GameObject* PlaceRowPiece(engine::World& world, const engine::Template& piece, bool first,
                                  const engine::Vector3& firstPosition,
                                  engine::Vector3& lastPosition, float minGap, float maxGap,
                                  bool room = false);

}  // namespace game
