#include "game/track/CourseExtension.h"

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "net/NetworkView.h"
#include "net/Player.h"
#include "net/RoomClient.h"

namespace game {

// With distanceToSpawn 20, a remaining of 25 arms it, 19 returns true and disarms it, and 18 then
// returns false. It stays disarmed until new pieces lift remaining above 20 again.
bool ExtensionDue(float remaining, float distanceToSpawn, bool& armed) {
    if (remaining > distanceToSpawn) {
        armed = true;
        return false;
    }
    if (!armed) return false;
    armed = false;
    return true;
}

engine::GameObject* PlaceCoursePiece(engine::World& world, const engine::Template& piece,
                                     const engine::Vector3& position,
                                     const engine::Quaternion& rotation, bool room) {
    if (!room) return world.Instantiate(piece, position, rotation);
    return net::RoomClient::Of(world).InstantiateRoomObject(piece.name, position, rotation);
}

bool BuildsOnlineCourse() {
    return net::RoomClient::Current().IsMasterClient();
}

namespace {

bool RoomHoldsAnyOf(engine::World& world, const std::vector<const engine::Template*>& templates) {
    for (net::NetworkView* view : world.FindObjectsOfType<net::NetworkView>(true)) {
        if (!view->IsRoomView() || view->IsSceneView()) continue;
        const std::string& name = view->transform().root()->gameObject().name();
        for (const engine::Template* piece : templates)
            if (piece && piece->name == name) return true;
    }
    return false;
}

}  // namespace

bool HeirLaysWhatNobodyLaid(engine::World& world, const net::Player& newMasterClient,
                            const std::vector<const engine::Template*>& templates,
                            const std::string& who, const std::string& what) {
    if (!newMasterClient.isLocal || !BuildsOnlineCourse() || RoomHoldsAnyOf(world, templates))
        return false;
    engine::Debug::Log(who + ": no " + what + " in the room; the new master client lays it");
    return true;
}

engine::GameObject* PlaceRowPiece(engine::World& world, const engine::Template& piece, bool first,
                                  const engine::Vector3& firstPosition,
                                  engine::Vector3& lastPosition, float minGap, float maxGap,
                                  bool room) {
    engine::Vector3 position = firstPosition;
    // Only x advances, and y and z carry over from the last piece: from x = 10 with gaps of 3 to
    // 5, the next lands between 13 and 15.
    if (!first)
        position = {lastPosition.x + engine::Random::Range(minGap, maxGap), lastPosition.y,
                    lastPosition.z};
    engine::GameObject* copy =
        PlaceCoursePiece(world, piece, position, engine::Math::Identity(), room);
    // A failed copy leaves lastPosition as it was, so the next piece measures its gap from the
    // last one that exists.
    if (copy) lastPosition = copy->transform().position();
    return copy;
}

}  // namespace game
