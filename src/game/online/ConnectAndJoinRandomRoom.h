// Gets the player of an online race scene into a room: connects once when the scene runs, then
// joins a random room of the chosen game type and room size, or creates one when none is free.
// What happens in the room (course, food, birds, the race) starts from the joined-room
// notification elsewhere.
//
// Rooms are matched by one property whose key and value are both the label
// "AvioraTypeGame<T>SizeRoom<S>", and by their size. The game version is Version + "." + the
// scene's build index, so each online scene, and so each game type, only meets its own kind.
// A missing or bad "SizeRoom" is logged and replaced by a room of two.
#pragma once

#include <cstdint>
#include <string>

#include "engine/app/Version.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "net/RoomListener.h"

namespace game {

class ConnectAndJoinRandomRoom : public engine::Behaviour, public net::RoomListener {
  public:
    // The scene's one connection behaviour.
    static inline engine::InstanceSlot<ConnectAndJoinRandomRoom> Instance;

    bool AutoConnect = true;
    // The major part of the product version: releases that cannot race each other bump it.
    static_assert(engine::kVersionMajor >= 0 && engine::kVersionMajor <= 255);
    uint8_t Version = static_cast<uint8_t>(engine::kVersionMajor);
    bool ConnectInUpdate = true;
    int sizeRoom = 2;
    // How this scene's connection ended; None while it lives or is being made. Only what is heard
    // in this scene counts: the client still carries the cause of the last scene's connection
    // until this one connects.
    net::DisconnectCause lostCause = net::DisconnectCause::None;

    // "AvioraTypeGame0SizeRoom2" for a two-player "DASHING" room.
    static std::string MatchmakingLabel(int typeGame, int sizeRoom);
    // The room sizes the rating covers: 2, 4 and 6. Any other "SizeRoom" searches a room of two.
    static bool IsRoomSize(int size);
    static constexpr int kFallbackSizeRoom = 2;

    void Awake() override;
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
