// Notifications of the room client. Behaviours that derive from this (besides engine::Behaviour)
// receive them while they are active and enabled; other code registers with
// RoomClient::AddListener. All of them arrive inside the client's per-frame service, on the main
// thread, in the order the events happened.
#pragma once

#include <string>

#include "net/ClientState.h"
#include "net/Player.h"

namespace net {

class RoomListener {
  public:
    virtual ~RoomListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnJoinRandomFailed(short returnCode, const std::string& message) {}
    virtual void OnCreateRoomFailed(short returnCode, const std::string& message) {}
    // The room's objects and kept calls follow in the same service, right after this.
    virtual void OnJoinedRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& player) {}
    // The player's objects are already destroyed (they go at the end of this frame).
    virtual void OnPlayerLeftRoom(const Player& player) {}
    virtual void OnMasterClientSwitched(const Player& newMasterClient) {}
    virtual void OnDisconnected(DisconnectCause cause) {}
};

}  // namespace net
