// Gets the player of an online race scene into a room: connects once when the scene runs, then
// joins a random room of the chosen game type and room size, or creates one when none is free.
// What happens in the room (course, food, birds, the race) starts from the joined-room
// notification elsewhere.
//
// Rooms are matched by one property whose key and value are both the label
// "AvioraTypeGame<T>SizeRoom<S>", and by their size. The game version is Version + "." + the
// scene's build index, so each online scene, and so each game type, only meets its own kind.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "net/RoomListener.h"

namespace game {

class ConnectAndJoinRandomRoom : public engine::Behaviour, public net::RoomListener {
  public:
    bool AutoConnect = true;
    uint8_t Version = 1;
    bool ConnectInUpdate = true;
    int sizeRoom = 2;

    // "AvioraTypeGame0SizeRoom2" for a two-player "DASHING" room.
    static std::string MatchmakingLabel(int typeGame, int sizeRoom);

    void Start() override;
    void Update() override;

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(short returnCode, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnDisconnected(net::DisconnectCause cause) override;

  private:
    void JoinRandomRoom();
};

}  // namespace game
