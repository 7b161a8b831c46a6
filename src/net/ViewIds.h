// How network view ids are laid out so that every peer gives an object the same ids without
// asking anyone: each owner has its own block of ids and allocates inside it.
//
//   block 0, ids 1 .. 999           scene views, fixed by the scene content
//   block 0, ids 1000 .. 99999      objects owned by the room, allocated by the master client
//   block a, a * 100000 + 1 ..      objects owned by player a (its actor number)
//
// The server checks every id a client claims against this layout and against the ids in use.
#pragma once

#include <cstdint>

namespace net::ViewIds {

constexpr int32_t kBlockSize = 100000;
constexpr int32_t kFirstRoomObjectId = 1000;
// Keeps actor * kBlockSize inside int32; a room stops admitting players past this number.
constexpr int32_t kMaxActorNumber = INT32_MAX / kBlockSize - 1;

constexpr bool IsSceneViewId(int32_t id) {
    return id > 0 && id < kFirstRoomObjectId;
}
constexpr bool IsRoomObjectId(int32_t id) {
    return id >= kFirstRoomObjectId && id < kBlockSize;
}
// 0 for scene and room ids, otherwise the actor whose block holds the id.
constexpr int32_t BlockOf(int32_t id) {
    return id / kBlockSize;
}
constexpr int32_t FirstIdOfActor(int32_t actor) {
    return actor * kBlockSize + 1;
}
constexpr bool IsValidFor(int32_t id, int32_t block) {
    return id > 0 && BlockOf(id) == block && (block != 0 || IsRoomObjectId(id));
}

}  // namespace net::ViewIds
