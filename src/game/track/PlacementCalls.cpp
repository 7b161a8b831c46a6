#include "game/track/PlacementCalls.h"

#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace game {

void SendPlacement(net::NetworkView& view, const std::string& method,
                   const engine::Vector3& value) {
    view.Rpc(method, net::RpcTarget::AllBuffered, {view.viewId(), value.x, value.y, value.z});
}

void OnPlacement(net::NetworkView& view, const std::string& method,
                 std::function<void(int idView, float x, float y, float z)> apply) {
    view.RegisterRpc<int32_t, float, float, float>(method, std::move(apply));
}

bool PlacementIsFor(const net::NetworkView* view, int idView, float x, float y, float z) {
    if (!view || idView != view->viewId()) return false;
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
