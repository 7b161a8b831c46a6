// "Menu": the preview bird on its perch in front of a sky, and one canvas with the main screen
// (player card and coins at the top, the game-type carousel on the left, the skin buttons under
// the bird) and the panels above it, then the fade layer over everything.
//
// Tuning: a skin costs 100 coins (20 "DASHING" races of 10 to 19 metres); a trial lasts five
// minutes. The settings and the sound switch sit outside their panel so the stored choices apply
// at every menu start.
#include "game/content/MenuScene.h"

#include "engine/app/Version.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/BirdSkins.h"
#include "game/content/GameTypePreviews.h"
#include "game/content/MenuLook.h"
#include "game/content/MenuPanels.h"
#include "game/content/PromotedGames.h"
#include "game/content/RunLongObjects.h"
#include "game/content/art/BirdModel.h"
#include "game/content/art/BirdPose.h"
#include "game/content/art/Scenery.h"
#include "game/content/art/UiArt.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MuteSound.h"
#include "game/menu/SettingQuality.h"
#include "game/menu/SkinModify.h"
#include "game/race/Swipe.h"

namespace game::content {

namespace {

using namespace menu;

constexpr const char* kSkinPrice = "100";
constexpr int kTrialSeconds = 300;
constexpr float kMessageSeconds = 2.5f;
constexpr float kCameraFieldOfView = 30.f;
const Vector4 kWarning{1.f, 0.45f, 0.38f, 1.f};

// Sets up the camera, light, bird and perch, and returns the SkinModify so that BuildMenu can
// connect the FACE button and the list of covering panels to it.
SkinModify* BuildPreviewBird(engine::World& world) {
    engine::GameObject* camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    // A little low, so the bird's perch stays clear of the swipe hint above the banner.
    camera->transform().SetPosition({0.f, -0.02f, -1.9f});
    auto* lens = camera->AddComponent<engine::Camera>();
    lens->SetFieldOfView(kCameraFieldOfView);
    art::BuildSkyBackdrop(*camera, art::MakeSkyGradient(), 400.f, kCameraFieldOfView);

    engine::GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetEulerAngles({40.f, 20.f, 0.f});
    sun->AddComponent<engine::Light>();

    engine::GameObject* bird = world.CreateObject("PreviewBird");
    // Three-quarter view: the face and one side show.
    bird->transform().SetEulerAngles({0.f, 155.f, 0.f});
    // Declares the pose parameter with the resting pose as its starting value.
    bird->AddComponent<engine::Animator>()->AddInteger("animation", art::BirdPose::kRest);
    // The skin code sets the textures on its first frame.
    auto body = art::MakeBodyMaterial(BodySkinTextures().front());
    // front() needs each of the two texture lists to have at least one entry.
    auto face = art::MakeFaceMaterial(FaceSkinTextures().front());
    // The model and the SkinModify below get the same two materials, so a texture changed by the
    // skin code appears on the bird.
    art::BuildBirdModel(*bird, body, face);
    bird->AddComponent<Swipe>();
    auto* skins = bird->AddComponent<SkinModify>();
    skins->materialBody = body;
    skins->materialFace = face;
    // Body and face textures stay in separate lists, so a face can change without the body.
    skins->mainTextureBody = BodySkinTextures();
    skins->mainTextureFace = FaceSkinTextures();

    engine::GameObject* perch = world.CreateObject("Perch");
    perch->transform().SetPosition({0.f, -0.16f, 0.03f});
    art::BuildPlatform(*perch, {0.42f, 0.06f, 0.26f}, art::MakeSceneryLook());
    return skins;
}

// Anchors pin each group to a part of the screen: {0, 1} is the top left, {0.5, 1} the top middle
// and {1, 1} the top right. Offsets count from there, so a negative y goes down. The card of 580
// by 150 at (320, -95) thus leaves 30 free at the left and 20 at the top.
void BuildTopBar(engine::World& world, engine::GameObject* canvas, MenuManager& m) {
    engine::GameObject* card =
        &MakeCard(world, canvas, "playerCard", UiPlace::At({0.f, 1.f}, {320, -95}, {580, 150}))
             ->gameObject();
    m.namePlayerText =
        MakeText(world, card, "namePlayerText", "", UiPlace::Centre({-55, 28}, {420, 64}), 46);
    // Left alignment lets name and rating start in the same column however long they are.
    m.namePlayerText->SetAlignment(engine::TextAnchor::MiddleLeft);
    m.eloText =
        MakeText(world, card, "eloText", "", UiPlace::Centre({-55, -35}, {420, 54}), 36, kGold);
    m.eloText->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The actions capture this pointer by value, so they do not depend on the reference parameter
    // m.
    MenuManager* menu = &m;
    MakeRoundButton(
        world, card, "PanelEnterName", "EDIT", UiPlace::Centre({215, 0}, {110, 110}), kBlue,
        [menu] { menu->PanelEnterName(); }, 30);

    engine::Image* coin = MakeImage(world, canvas, "coinIcon",
                                    UiPlace::At({0.5f, 1.f}, {-80, -80}, {80, 80}), {1, 1, 1, 1});
    coin->SetTexture(art::MakeCoinIcon());
    // The coin's right edge and the text's left edge meet at -40, and the left alignment set below
    // keeps the number beside the coin as it grows.
    m.coinText = MakeText(world, canvas, "coinText", "",
                          UiPlace::At({0.5f, 1.f}, {60, -80}, {200, 80}), 60, kGold);
    m.coinText->SetAlignment(engine::TextAnchor::MiddleLeft);

    // Widths of 220, 260 and 220 around -640, -390 and -140 leave gaps of 10 between the three
    // buttons and 30 at the screen edge.
    MakeRoundButton(
        world, canvas, "Ranking", "RANKING", UiPlace::At({1.f, 1.f}, {-640, -80}, {220, 100}),
        kBlue, [menu] { menu->Ranking(); }, 32);
    MakeRoundButton(
        world, canvas, "PanelMoreGames", "MORE GAMES",
        UiPlace::At({1.f, 1.f}, {-390, -80}, {260, 100}), kBlue, [menu] { menu->PanelMoreGames(); },
        32);
    MakeRoundButton(
        world, canvas, "PanelSetting", "SETTINGS", UiPlace::At({1.f, 1.f}, {-140, -80}, {220, 100}),
        kBlue, [menu] { menu->PanelSetting(); }, 32);
}

// Shows one game type at a time. Number and name start empty; NEXT TYPE calls MenuManager, which
// holds the widgets and the picture list.
void BuildCarousel(engine::World& world, engine::GameObject* canvas, MenuManager& m) {
    engine::GameObject* card =
        &MakeCard(world, canvas, "typeGameCard", UiPlace::At({0.f, 0.5f}, {340, 20}, {580, 600}))
             ->gameObject();
    MakeText(world, card, "typeGameTitle", "GAME TYPE", UiPlace::Centre({0, 255}, {500, 60}), 36,
             kGold);
    // 512 by 288 is 1.6 times the painted 320 by 180, so the preview keeps its proportions.
    m.previewUI =
        MakeImage(world, card, "previewUI", UiPlace::Centre({0, 90}, {512, 288}), {1, 1, 1, 1});
    m.listPreviewSprite = GameTypePreviews();
    MakeCard(world, card, "numberTypeBadge", UiPlace::Centre({-210, -125}, {100, 100}), kGold);
    m.numberTypeGame = MakeText(world, card, "numberTypeGame", "",
                                UiPlace::Centre({-210, -125}, {100, 100}), 60, kInk);
    m.nameTypeGame1 =
        MakeText(world, card, "nameTypeGame1", "", UiPlace::Centre({50, -125}, {400, 90}), 58);
    MenuManager* menu = &m;
    MakeRoundButton(
        world, card, "ChangeTypeGame", "NEXT TYPE  >", UiPlace::Centre({0, -232}, {460, 100}),
        kGreen, [menu] { menu->ChangeTypeGame(); }, 40);
}

void BuildSkinButtons(engine::World& world, engine::GameObject* canvas, MenuManager& m,
                      SkinModify& skins) {
    MenuManager* menu = &m;
    SkinModify* preview = &skins;
    MakeText(world, canvas, "swipeHintText", "<  SWIPE TO CHANGE THE SKIN  >",
             UiPlace::At({0.5f, 0.f}, {0, 250}, {1000, 56}), 34);
    MakeRoundButton(
        world, canvas, "ChangeFace", "FACE", UiPlace::At({0.5f, 0.f}, {-410, 125}, {260, 130}),
        kBlue, [preview] { preview->ChangeFace(); }, 48);

    // PLAY and BUY have exactly the same place and size, so they are meant to be shown in turn.
    // MenuManager gets both objects for that.
    m.buttonStart =
        &MakeRoundButton(
             world, canvas, "buttonStart", "PLAY", UiPlace::At({0.5f, 0.f}, {0, 125}, {460, 150}),
             kGreen, [menu] { menu->PanelModeGames(); }, 72)
             ->gameObject();

    // Child 0 of child 0 is the price, which the purchase reads.
    engine::Button* buy = MakeRoundButton(world, canvas, "buttonBuy", "",
                                          UiPlace::At({0.5f, 0.f}, {0, 125}, {460, 150}), kOrange,
                                          [menu] { menu->ButtonBuy(); });
    engine::GameObject* price =
        MakeUi(world, &buy->gameObject(), "priceGroup", UiPlace::Centre({80, 0}, {220, 100}));
    // Made before the coin so that it stays the group's first child; the purchase finds the price
    // by position.
    MakeText(world, price, "priceText", kSkinPrice, UiPlace::Centre({30, 0}, {140, 100}), 60);
    MakeImage(world, price, "priceCoin", UiPlace::Centre({-70, 0}, {64, 64}), {1, 1, 1, 1})
        ->SetTexture(art::MakeCoinIcon());
    MakeText(world, &buy->gameObject(), "buyLabel", "BUY", UiPlace::Centre({-120, 0}, {180, 100}),
             60);
    m.buttonBuy = &buy->gameObject();

    // Mirrors the FACE button: centres at -410 and 410 with widths of 260 leave 50 to the middle
    // button, which ends 230 from the centre on each side.
    m.buttonTry =
        &MakeRoundButton(
             world, canvas, "buttonTry", "TRY", UiPlace::At({0.5f, 0.f}, {410, 125}, {260, 130}),
             kBlue, [menu] { menu->ButtonTry(); }, 48)
             ->gameObject();
}

}  // namespace

void BuildMenu(engine::World& world) {
    AddRunLongObjects(world);
    SkinModify* skins = BuildPreviewBird(world);

    engine::GameObject* manager = world.CreateObject("MenuManager");
    auto* menu = manager->AddComponent<MenuManager>();
    menu->maxTimeAdReward = kTrialSeconds;
    menu->storeLinks = MakeStoreLinks();
    engine::GameObject* settings = world.CreateObject("Settings");
    auto* quality = settings->AddComponent<SettingQuality>();
    auto* mute = settings->AddComponent<MuteSound>();

    engine::GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    // Above the banner: it would hide the bottom row and take its presses.
    canvas->GetComponent<engine::Canvas>()->SetKeepsClearOfCovers(true);
    BuildTopBar(world, canvas, *menu);
    BuildCarousel(world, canvas, *menu);
    BuildSkinButtons(world, canvas, *menu, *skins);
    // For bug reports: small and pale in the bottom-left corner, clear of the buttons and under
    // the panels.
    MakeText(world, canvas, "versionText", std::string("v") + engine::kVersion,
             UiPlace::At({0.f, 0.f}, {110, 30}, {200, 40}), 26, {1.f, 1.f, 1.f, 0.55f})
        ->SetAlignment(engine::TextAnchor::MiddleLeft);

    MenuContext context{world, canvas, *menu};
    BuildModePanel(context);
    BuildLevelPanel(context);
    BuildSettingPanel(context, *quality, *mute);
    BuildMoreGamesPanel(context);
    BuildNamePanel(context);
    BuildRatePanel(context);
    BuildExitPanel(context);
    skins->coveringPanels = {menu->panelModeGame,  menu->panelLevelMode, menu->panelSetting,
                             menu->panelMoreGames, menu->panelEnterName, menu->panelRateGame,
                             menu->panelExitGame};

    menu->messageText = MakeText(world, canvas, "messageText", "",
                                 UiPlace::At({0.5f, 0.f}, {0, 330}, {1300, 90}), 52, kGold);
    menu->messageText->gameObject().SetActive(false);
    menu->messageSeconds = kMessageSeconds;
    // In the gap between the top bar and the carousel card, above the bird.
    menu->unsavedProfileText =
        MakeText(world, canvas, "unsavedProfileText", "",
                 UiPlace::At({0.5f, 1.f}, {0, -195}, {1000, 44}), 32, kWarning);
    menu->unsavedProfileText->gameObject().SetActive(false);

    engine::GameObject* fadeCanvas = MakeCanvas(world, "FadeCanvas", 100);
    menu->bgTranstation =
        MakeImage(world, fadeCanvas, "bgTranstation", UiPlace::FullScreen(), {0, 0, 0, 1});
}

}  // namespace game::content
