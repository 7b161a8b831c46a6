// The calls through which the master client gives every peer an obstacle's drawn values: the
// sender's view id and three floats (a position, Euler angles or a scale, always whole), sent to
// every peer and kept by the room for later joiners; the sender's own copy applies it at once.
// A receiver applies a call only when it comes from the player who made the object, names its own
// view and carries real numbers.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace net {
class NetworkView;
}

namespace game {

void SendPlacement(net::NetworkView& view, const std::string& method, const engine::Vector3& value);

// Registers `apply` as the receiver of `method` on `view`.
void OnPlacement(net::NetworkView& view, const std::string& method,
                 std::function<void(int idView, float x, float y, float z)> apply);

// What every receiver checks first: its own view, and finite values.
bool PlacementIsFor(const net::NetworkView* view, int idView, float x, float y, float z);

// True on the peer that draws an online obstacle's values: the master client.
bool DrawsOnlineValues();

}  // namespace game
