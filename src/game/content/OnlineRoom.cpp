#include "game/content/OnlineRoom.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/BirdSkins.h"
#include "game/content/LeaveRaceHud.h"
#include "game/content/NetworkedResource.h"
#include "game/content/RaceHud.h"
#include "game/content/SceneKit.h"
#include "game/content/art/BirdModel.h"
#include "game/menu/SkinModify.h"
#include "game/online/ConnectAndJoinRandomRoom.h"
#include "game/online/NameTagStack.h"
#include "game/online/NetworkSmoothing.h"
#include "game/online/OnlineInBackground.h"
#include "game/online/ShowFPS.h"
#include "game/online/ShowPing.h"
#include "game/online/ShowStatusNetwork.h"
#include "game/race/Progress.h"
#include "game/race/RaceManager.h"
#include "net/NetworkView.h"

namespace game::content {

namespace {

// The same five values stand in RaceHud.cpp as separate copies, so a colour changed in one place
// has to be changed in the other to keep the panels alike.
const Vector4 kPanelColor{0.08f, 0.12f, 0.22f, 0.88f};
const Vector4 kGreenButton{0.2f, 0.65f, 0.3f, 1.f};
const Vector4 kBlueButton{0.2f, 0.45f, 0.85f, 1.f};
const Vector4 kOrangeButton{0.95f, 0.55f, 0.15f, 1.f};
const Vector4 kGold{1.f, 0.85f, 0.25f, 1.f};

// Each slot's tint over the player's own skin, so six birds tell apart at a glance.
const Vector4 kSlotTints[kRoomSlots] = {{1.f, 1.f, 1.f, 1.f},    {1.f, 0.8f, 0.8f, 1.f},
                                        {0.8f, 0.9f, 1.f, 1.f},  {0.85f, 1.f, 0.8f, 1.f},
                                        {1.f, 0.95f, 0.7f, 1.f}, {0.95f, 0.8f, 1.f, 1.f}};

// The room manager's view is the scene's first.
constexpr int kRoomViewId = 1;

void BuildStatusPanel(engine::World& world, engine::GameObject* canvas, RaceManager& race) {
    // The whole panel goes when the race starts; the searching part shows once in a room. Both
    // keep to the top band: the line under the progress bar, clear of the readouts on the right,
    // the waiting time in the top left corner, which online holds nothing else.
    engine::GameObject* status = MakeUi(world, canvas, "statusPanel", UiPlace::FullScreen());
    race.statusNetworkText = MakeText(world, status, "statusNetworkText", "",
                                      UiPlace::At({0.5f, 1.f}, {0, -180}, {1300, 80}), 56);
    engine::GameObject* searching =
        &MakeImage(world, status, "timeSearchingForPlayer",
                   UiPlace::At({0.f, 1.f}, {250, -75}, {460, 100}), {0.f, 0.f, 0.f, 0.45f})
             ->gameObject();
    MakeText(world, searching, "searchingLabel", "WAITING", UiPlace::Centre({-110, 0}, {210, 70}),
             38);
    race.timeSearchingText = MakeText(world, searching, "timeSearchingText", "00:00",
                                      UiPlace::Centre({110, 0}, {210, 70}), 52, kGold);
    searching->SetActive(false);
    race.timeSearchingForPlayer = searching;
}

void BuildReadouts(engine::World& world, engine::GameObject* canvas) {
    engine::Text* ping = MakeText(world, canvas, "pingText", "PING: 0",
                                  UiPlace::At({1.f, 1.f}, {-150, -40}, {280, 60}), 34);
    ping->gameObject().AddComponent<ShowPing>();
    engine::Text* fps = MakeText(world, canvas, "fpsText", "FPS: 0",
                                 UiPlace::At({1.f, 1.f}, {-150, -105}, {280, 60}), 34);
    fps->gameObject().AddComponent<ShowFPS>()->fpsText = fps;
}

void BuildOnlineHud(engine::World& world, engine::GameObject* canvas, RaceManager& race) {
    RaceManager* r = &race;
    // Spectating: child 1 names the player being watched.
    // In the top left corner the waiting time had, so it never lies over a tutorial still up.
    engine::GameObject* spectating =
        &MakeImage(world, canvas, "spectatingPanel",
                   UiPlace::At({0.f, 1.f}, {280, -90}, {520, 140}), {0.f, 0.f, 0.f, 0.45f})
             ->gameObject();
    MakeText(world, spectating, "spectatingLabel", "SPECTATING",
             UiPlace::Centre({0, 32}, {480, 56}), 34);
    MakeText(world, spectating, "spectatingNameText", "", UiPlace::Centre({0, -28}, {480, 64}), 44,
             kGold);
    spectating->SetActive(false);
    race.spectatingPanel = spectating;

    // Shown only if the connection drops while the race runs, where the status line stood.
    race.connectionLostText = MakeText(world, canvas, "connectionLostText", "",
                                       UiPlace::At({0.5f, 1.f}, {0, -180}, {1300, 80}), 56);
    race.connectionLostText->gameObject().SetActive(false);

    // How far along the course the local bird is.
    engine::GameObject* progress =
        MakeUi(world, canvas, "onlineProgressPanel", UiPlace::At({0.5f, 1.f}, {0, -40}, {800, 60}));
    MakeImage(world, progress, "onlineProgressBack", UiPlace::Centre({0, 0}, {790, 56}),
              {0.f, 0.f, 0.f, 0.45f});
    race.progressBar =
        MakeImage(world, progress, "progressBar",
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.5f}, {-385, 0}, {0, 40}}, kGold);
    // The markers of the local bird and of an opponent's, along the same bar.
    auto* markers = progress->AddComponent<Progress>();
    markers->minPosX = -385.f;
    markers->maxPosX = 385.f;
    markers->playerRect = MakeImage(world, progress, "progressPlayer",
                                    UiPlace::Centre({-385, 0}, {26, 56}), {1.f, 1.f, 1.f, 1.f})
                              ->GetComponent<engine::RectTransform>();
    markers->enemyRect = MakeImage(world, progress, "progressEnemy",
                                   UiPlace::Centre({-385, 0}, {26, 56}), {0.9f, 0.25f, 0.2f, 1.f})
                             ->GetComponent<engine::RectTransform>();

    engine::GameObject* result =
        &MakeImage(world, canvas, "endGameMultiplayerPanel", UiPlace::FullScreen(), kPanelColor)
             ->gameObject();
    MakeText(world, result, "endGameMultiplayerTitle", "RACE OVER",
             UiPlace::Centre({0, 360}, {900, 140}), 110);
    race.positionEndGameMultiplayerText =
        MakeText(world, result, "positionEndGameMultiplayerText", "",
                 UiPlace::Centre({0, 200}, {900, 140}), 120, kGold);
    MakeText(world, result, "eloLabel", "RATING", UiPlace::Centre({-250, 60}, {400, 70}), 44);
    race.eloEndGameMultiplayerText = MakeText(world, result, "eloEndGameMultiplayerText", "",
                                              UiPlace::Centre({250, 60}, {500, 90}), 56);
    MakeText(world, result, "coinMultiplayerLabel", "COINS",
             UiPlace::Centre({-250, -40}, {400, 70}), 44);
    race.coinEndGameMultiplayerText = MakeText(world, result, "coinEndGameMultiplayerText", "0",
                                               UiPlace::Centre({250, -40}, {400, 90}), 64, kGold);
    CoinsTimesFive(MakeButton(world, result, "buttonX5CoinOnline", "COINS X5",
                              UiPlace::Centre({0, -170}, {560, 120}), kGreenButton,
                              [r] { r->WatchAdsX5Coin(); }));
    MakeButton(world, result, "buttonRestartOnline", "PLAY AGAIN",
               UiPlace::Centre({-200, -320}, {360, 120}), kBlueButton,
               [r] { r->RestartGameOnlineMode(); });
    MakeButton(world, result, "buttonMenuOnline", "MENU", UiPlace::Centre({200, -320}, {360, 120}),
               kOrangeButton, [r] { r->ExitGame(); });
    result->SetActive(false);
    race.endGameMultiplayerPanel = result;
}

}  // namespace

RoomNetworkManager* BuildOnlineRoom(engine::World& world, RaceManager& race, const RaceHud& hud,
                                    const OnlineRoomLayout& layout) {
    world.Module<engine::PhysicsWorld>().IgnoreLayerCollision(kBirdLayer, kBirdLayer);
    // An online race never pauses (the pause panel opens only before the race), so the
    // tutorial keeps quiet about the pause key.
    if (hud.tutorialPause) hud.tutorialPause->SetActive(false);

    engine::GameObject* roomObject = world.CreateObject("RoomNetworkManager");
    roomObject->AddComponent<net::NetworkView>()->sceneViewId = kRoomViewId;
    auto* room = roomObject->AddComponent<RoomNetworkManager>();
    room->typeGameplay = layout.typeGameplay;
    const engine::Template* bird = world.templates().Find(layout.birdResource);
    switch (layout.typeGameplay) {
        case RoomNetworkManager::TypeGameplay::Gameplay1:
            room->birdGameplay1 = bird;
            break;
        case RoomNetworkManager::TypeGameplay::Gameplay2:
            room->birdGameplay2 = bird;
            break;
        case RoomNetworkManager::TypeGameplay::Gameplay3:
            room->birdGameplay3 = bird;
            break;
        case RoomNetworkManager::TypeGameplay::Gameplay4:
            room->birdGameplay4 = bird;
            break;
        case RoomNetworkManager::TypeGameplay::Gameplay5:
            room->birdGameplay5 = bird;
            break;
    }
    room->startPositionPlayer = layout.startPositions;
    room->listPlayerGameplay1.resize(kRoomSlots);
    room->listPlayerGameplay2.resize(kRoomSlots);
    room->listPlayerGameplay3.resize(kRoomSlots);
    room->listPlayerGameplay4.resize(kRoomSlots);
    room->listPlayerGameplay5.resize(kRoomSlots);
    for (int slot = 0; slot < kRoomSlots; ++slot) {
        auto body = art::MakeBodyMaterial(BodySkinTextures().front());
        auto face = art::MakeFaceMaterial(FaceSkinTextures().front());
        body->SetColor(kSlotTints[slot]);
        face->SetColor(kSlotTints[slot]);
        room->listMaterialBody.push_back(body);
        room->listMaterialFace.push_back(face);
    }

    // The connection goes first, so the status line's first frame already reads "connecting".
    world.CreateObject("ConnectAndJoinRandomRoom")->AddComponent<ConnectAndJoinRandomRoom>();
    world.CreateObject("OnlineInBackground")->AddComponent<OnlineInBackground>();
    BuildStatusPanel(world, hud.canvas, race);
    world.CreateObject("ShowStatusNetwork")->AddComponent<ShowStatusNetwork>()->statusNetworkText =
        race.statusNetworkText;
    BuildReadouts(world, hud.canvas);
    BuildOnlineHud(world, hud.canvas, race);
    world.CreateObject("NameTagStack")->AddComponent<NameTagStack>();
    BuildLeaveRace(world, hud.canvas, race);
    return room;
}

// The closure keeps a copy of `dress` and runs it for each bird built from the template, possibly
// long after this call, so whatever `dress` captures has to stay valid as long as the template is
// in use.
void RegisterOnlineBird(const std::string& name, std::function<void(engine::GameObject&)> dress) {
    RegisterNetworkedResource({name,
                               {},
                               engine::Math::Identity(),
                               {1, 1, 1},
                               "Player",
                               [dress](engine::GameObject& root) {
                                   // The layer is set after `dress`, so it holds even if `dress`
                                   // chose another for the root. The view looked up next was added
                                   // before this step by RegisterNetworkedResource.
                                   dress(root);
                                   root.SetLayer(kBirdLayer);
                                   auto* view = root.GetComponent<net::NetworkView>();
                                   auto* smoothing = root.AddComponent<NetworkSmoothing>();
                                   if (view) view->Observe(*smoothing);
                                   auto* skins = root.AddComponent<SkinModify>();
                                   skins->mainTextureBody = BodySkinTextures();
                                   skins->mainTextureFace = FaceSkinTextures();
                               }});
}

}  // namespace game::content
