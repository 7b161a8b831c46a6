/*
 * Carries an obstacle's values from the peer that draws them to all the others. SendPlacement
 * packs the view id and the vector into one buffered call; the handler set by OnPlacement checks
 * the sender and passes the values to apply. The handler does not check the id or the numbers
 * itself, so apply has to call PlacementIsFor before using them.
 */
#include "game/track/PlacementCalls.h"

#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace game {

void SendPlacement(net::NetworkView& view, const std::string& method,
                   const engine::Vector3& value) {
    // The order and types must match those registered in OnPlacement: the id, then x, y and z.
    view.Rpc(method, net::RpcTarget::AllBuffered, {view.viewId(), value.x, value.y, value.z});
}

// The handler keeps a reference to view, so view must outlive the registration.
void OnPlacement(net::NetworkView& view, const std::string& method,
                 std::function<void(int idView, float x, float y, float z)> apply) {
    // The values are the course's creator's to give: a call from anyone else is ignored.
    view.RegisterRpcFrom<int32_t, float, float, float>(
        method, [&view, method, apply = std::move(apply)](int32_t sender, int32_t id, float x,
                                                          float y, float z) {
            if (sender != view.creatorActor()) {
                engine::Debug::LogWarning(method + " for " + view.Describe() + " from player " +
                                          std::to_string(sender) +
                                          " ignored: only the player who made it places it");
                return;
            }
            apply(id, x, y, z);
        });
}

bool PlacementIsFor(const net::NetworkView* view, int idView, float x, float y, float z) {
    // A missing view or another view's id is refused without a log line; only bad numbers are
    // logged.
    if (!view || idView != view->viewId()) return false;
    // A NaN or infinity written into a transform would spread to everything computed from it, so
    // one bad component rejects the whole call.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        engine::Debug::LogWarning("Placement call for " + view->Describe() +
                                  " ignored: its values are not all numbers");
        return false;
    }
    return true;
}

bool DrawsOnlineValues() {
    return net::RoomClient::Current().IsMasterClient();
}

}  // namespace game
