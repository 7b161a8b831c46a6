#include "game/online/ConnectAndJoinRandomRoom.h"

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "game/online/RoomCalls.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "net/RoomClient.h"

namespace game {

namespace {

// The label serves as both key and value, so a room matches only when it carries exactly this
// label.
net::RoomProperties LabelProperty(const std::string& label) {
    return {{label, net::Value(label)}};
}

}  // namespace

std::string ConnectAndJoinRandomRoom::MatchmakingLabel(int typeGame, int sizeRoom) {
    return "AvioraTypeGame" + std::to_string(typeGame) + "SizeRoom" + std::to_string(sizeRoom);
}

bool ConnectAndJoinRandomRoom::IsRoomSize(int size) {
    return size == 2 || size == 4 || size == 6;
}

void ConnectAndJoinRandomRoom::Awake() {
    Instance = this;
}

void ConnectAndJoinRandomRoom::Start() {
    sizeRoom = PlayerProfile::GetInt(ProfileKeys::SizeRoom);
    // A scene started without the menu (or from a profile another build wrote) would look for a
    // room nobody can make, and wait for ever. The value goes back into the profile, so the
    // searching line, the room manager and the rating all count the same room of two.
    if (!IsRoomSize(sizeRoom)) {
        engine::EngineLog().warn(
            "Profile key \"{}\" holds {} (0 when missing), not a room size of 2, 4 or 6: "
            "searching a room of {}",
            ProfileKeys::SizeRoom, sizeRoom, kFallbackSizeRoom);
        sizeRoom = kFallbackSizeRoom;
        PlayerProfile::SetInt(ProfileKeys::SizeRoom, sizeRoom);
    }
    PlayerProfile::SetString(
        ProfileKeys::ModeGame,
        MatchmakingLabel(PlayerProfile::GetInt(ProfileKeys::TypeGame), sizeRoom));
}

void ConnectAndJoinRandomRoom::Update() {
    net::RoomClient& client = net::RoomClient::Of(world());
    if (!ConnectInUpdate || !AutoConnect || client.IsConnected()) return;
    engine::EngineLog().info(
        "Online scene loaded: connecting to the room server's master with the configured "
        "settings");
    ConnectInUpdate = false;
    // Who may send what, and one bird per player: refused here whatever the server lets
    // through, and enforced by the server the client may start for itself.
    net::ClientSettings settings = client.settings();
    settings.callRules = RoomCallRules();
    settings.maxObjectsPerPlayer = kObjectsPerPlayer;
    client.SetSettings(settings);
    client.ConnectUsingSettings();
    client.SetGameVersion(std::to_string(Version) + "." +
                          std::to_string(world().activeScene().buildIndex));
}

void ConnectAndJoinRandomRoom::JoinRandomRoom() {
    net::RoomClient::Of(world()).JoinRandomRoom(
        LabelProperty(PlayerProfile::GetString(ProfileKeys::ModeGame)),
        static_cast<uint8_t>(sizeRoom));
}

void ConnectAndJoinRandomRoom::OnConnectedToMaster() {
    engine::EngineLog().info("Connected to the master in region {}: joining a random room",
                             net::RoomClient::Of(world()).CurrentRegion());
    JoinRandomRoom();
}

void ConnectAndJoinRandomRoom::OnJoinedLobby() {
    engine::EngineLog().info("In the lobby of region {}: joining a random room",
                             net::RoomClient::Of(world()).CurrentRegion());
    JoinRandomRoom();
}

void ConnectAndJoinRandomRoom::OnJoinRandomFailed(short returnCode, const std::string& message) {
    // A bot comes to fill a room that waits for players; finding none (a person took the last
    // place), it goes quietly instead of making a room of its own.
    if (engine::Settings::Get("net.bot") == "on") {
        engine::EngineLog().info("No room waits for a bot ({}): leaving", message);
        engine::Application::Quit();
        return;
    }
    engine::EngineLog().info("No random room free in region {} ({}): creating one",
                             net::RoomClient::Of(world()).CurrentRegion(), message);
    std::string label = PlayerProfile::GetString(ProfileKeys::ModeGame);
    net::RoomOptions options;
    options.maxPlayers = static_cast<uint8_t>(sizeRoom);
    options.customProperties = LabelProperty(label);
    // A custom property has to be listed for the lobby before matchmaking can filter on it;
    // without this line the room would exist but random joins by label would not find it.
    options.propertiesListedInLobby = {label};
    net::RoomClient::Of(world()).CreateRoom(options);
}

void ConnectAndJoinRandomRoom::OnJoinedRoom() {
    engine::EngineLog().info("In a room in region {}",
                             net::RoomClient::Of(world()).CurrentRegion());
}

void ConnectAndJoinRandomRoom::OnDisconnected(net::DisconnectCause cause) {
    engine::EngineLog().info("Disconnected from the room server: {}",
                             net::DisconnectCauseName(cause));
    lostCause = cause;
}

}  // namespace game
