// What the course generators share: the arming rule of an extension, the placing of a piece (a
// local copy offline; online a networked object of the room, which every peer in the room gets,
// later joiners too) and the placing of a piece in a row along +x.
#pragma once

#include <string>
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

// The master client has changed: true when it is now this peer and the room holds none of its
// own objects made from `templates` (a course or food that this or an earlier master client laid
// arrives as room objects), so this peer lays what nobody laid. `who` and `what` name it in the
// log line that says so.
bool HeirLaysWhatNobodyLaid(engine::World& world, const net::Player& newMasterClient,
                            const std::vector<const engine::Template*>& templates,
                            const std::string& who, const std::string& what);

// Places a copy of `piece`: the first at `firstPosition`, any later one a random gap in
// [minGap, maxGap] further along x from `lastPosition`, which becomes where it went (unchanged
// when it could not be made). Returns the copy, or null.
engine::GameObject* PlaceRowPiece(engine::World& world, const engine::Template& piece, bool first,
                                  const engine::Vector3& firstPosition,
                                  engine::Vector3& lastPosition, float minGap, float maxGap,
                                  bool room = false);

}  // namespace game
