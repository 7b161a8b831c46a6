#include "game/content/MenuPanels.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/content/ControlsPanel.h"
#include "game/content/MenuLook.h"
#include "game/content/PromotedGames.h"
#include "game/menu/CreatorPlayername.h"
#include "game/menu/FullScreenSwitch.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MuteSound.h"
#include "game/menu/PopupAds.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/SettingQuality.h"
#include "game/race/UIPanel.h"

namespace game::content::menu {

namespace {

// Room sizes offered online; the rating rules cover these.
constexpr int kRoomSizes[] = {2, 4, 6};
// The sibling games the more-games panel lists (indices of the store table).
constexpr int kMoreGames[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Three columns by three rows; the position formula in BuildLevelPanel assumes this shape.
constexpr int kLevelSlots = 9;

// The X in a card's top-right corner; it hides the panel through the panel's UIPanel.
void AddCloseButton(MenuContext& c, engine::GameObject* panel, engine::GameObject* card,
                    const std::string& name, Vector2 cardSize) {
    UIPanel* closable = panel->AddComponent<UIPanel>();
    MakeRoundButton(
        c.world, card, name, "X",
        UiPlace::Centre({cardSize.x / 2.f - 70.f, cardSize.y / 2.f - 70.f}, {100, 100}), kOrange,
        [closable] { closable->ClosePanel(); }, 56)
        ->SetBacksOut(true);
}

// The full-screen row of the settings, built as the sound-effects switch is: two looks in one
// place, the one that shows telling the state.
void AddFullScreenSwitch(MenuContext& c, engine::GameObject* card, float labelX, float controlX,
                         float y) {
    MakeText(c.world, card, "fullScreenLabel", "FULL SCREEN",
             UiPlace::Centre({labelX, y}, {420, 70}), 40);
    auto* fullScreen = card->AddComponent<FullScreenSwitch>();
    engine::Button* on = MakeRoundButton(c.world, card, "fullScreenOn", "ON",
                                         UiPlace::Centre({controlX, y}, {300, 100}), kGreen,
                                         [fullScreen] { fullScreen->Toggle(); });
    engine::Button* off = MakeRoundButton(c.world, card, "fullScreenOff", "OFF",
                                          UiPlace::Centre({controlX, y}, {300, 100}), kGrey,
                                          [fullScreen] { fullScreen->Toggle(); });
    off->gameObject().SetActive(false);
    fullScreen->switchOn = &on->gameObject();
    fullScreen->switchOff = &off->gameObject();
}

// The game type's number in a round badge and its label beside it: the title of a panel.
void AddTypeTitle(MenuContext& c, engine::GameObject* card, float y,
                  engine::Ref<engine::Text>& name, engine::Ref<engine::Text>& number,
                  const std::string& suffix) {
    // The badge is made before the number that lies on it. The suffix keeps the object names of
    // the two panels apart.
    MakeCard(c.world, card, "numberTypeBadge" + suffix, UiPlace::Centre({-330, y}, {100, 100}),
             kGold);
    // Both texts start empty. Assigning them through the references puts them in the menu's own
    // fields, so the caller has nothing left to store.
    number = MakeText(c.world, card, "numberTypeGame" + suffix, "",
                      UiPlace::Centre({-330, y}, {100, 100}), 60, kInk);
    name = MakeText(c.world, card, "nameTypeGame" + suffix, "",
                    UiPlace::Centre({60, y}, {640, 100}), 64);
}

}  // namespace

void BuildModePanel(MenuContext& c) {
    const Vector2 size{1100, 800};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelModeGame", size, card);
    AddTypeTitle(c, card, 290, c.menu.nameTypeGame2, c.menu.numberTypeGame2, "2");
    // A copied pointer rather than c: the actions run long after the builder has returned.
    MenuManager* m = &c.menu;
    // The argument 1 sets endless play apart from the level buttons, which pass 0 to the same
    // method.
    MakeRoundButton(
        c.world, card, "buttonEndless", "ENDLESS", UiPlace::Centre({0, 140}, {640, 120}), kGreen,
        [m] { m->EnterGameplayOffline(1); }, 56);
    MakeRoundButton(
        c.world, card, "PanelLevelMode", "LEVELS", UiPlace::Centre({0, 0}, {640, 120}), kBlue,
        [m] { m->PanelLevelMode(); }, 56);
    MakeText(c.world, card, "onlineTitle", "ONLINE", UiPlace::Centre({0, -115}, {600, 60}), 38,
             kGold);
    // The count must match the length of kRoomSizes. Steps of 320 put the buttons at -320, 0 and
    // 320; at 290 wide they leave gaps of 30.
    for (int i = 0; i < 3; ++i) {
        // A fresh copy in each turn, so each action keeps its own room size.
        int players = kRoomSizes[i];
        MakeRoundButton(
            c.world, card, "buttonOnline" + std::to_string(players),
            std::to_string(players) + " PLAYERS",
            UiPlace::Centre({(i - 1) * 320.f, -215}, {290, 110}), kOrange,
            [m, players] { m->EnterGameplayOnline(players); }, 40);
    }
    AddCloseButton(c, panel, card, "buttonCloseModeGame", size);
    c.menu.panelModeGame = panel;
}

void BuildLevelPanel(MenuContext& c) {
    const Vector2 size{1200, 860};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelLevelMode", size, card);
    AddTypeTitle(c, card, 330, c.menu.nameTypeGame3, c.menu.numberTypeGame3, "3");
    // The component goes on the panel, while the slots it works on sit inside the card, so it is
    // given their parent below.
    auto* grid = panel->AddComponent<SelectLevel>();
    MenuManager* m = &c.menu;

    engine::GameObject* slots =
        MakeUi(c.world, card, "parentLevel", UiPlace::Centre({0, -40}, {620, 500}));
    for (int i = 0; i < kLevelSlots; ++i) {
        // Slots run left to right, then down: i = 5 gives column 2, row 1 and the position (210,
        // 0). Row 0 needs the highest y, hence 1 - row.
        int column = i % 3, row = i / 3;
        engine::GameObject* slot =
            MakeUi(c.world, slots, "slotLevel" + std::to_string(i),
                   UiPlace::Centre({(column - 1) * 210.f, (1 - row) * 170.f}, {180, 150}));
        // Entering the race is scene wiring; the grid adds the level itself at run time.
        MakeRoundButton(c.world, slot, "buttonLevel" + std::to_string(i), "", UiPlace::FullScreen(),
                        kBlue, [m] { m->EnterGameplayOffline(0); });
        // The number is a sibling of the button and not its label, which stays blank. The slots
        // start out showing 1 to 9.
        MakeText(c.world, slot, "levelNumber" + std::to_string(i), std::to_string(i + 1),
                 UiPlace::FullScreen(), 64);
    }
    // Set once all nine slots exist, so the grid is handed a complete set.
    grid->parentLevel = &slots->transform();
    grid->buttonPrevious = MakeRoundButton(
        c.world, card, "buttonPrevious", "<", UiPlace::Centre({-470, -40}, {120, 170}), kGreen,
        [grid] { grid->ButtonPrevious(); }, 80);
    grid->buttonNext = MakeRoundButton(
        c.world, card, "buttonNext", ">", UiPlace::Centre({470, -40}, {120, 170}), kGreen,
        [grid] { grid->ButtonNext(); }, 80);
    AddCloseButton(c, panel, card, "buttonCloseLevelMode", size);
    c.menu.panelLevelMode = panel;
    c.menu.selectLevel = grid;
}

void BuildSettingPanel(MenuContext& c, SettingQuality& quality, MuteSound& mute) {
    const Vector2 size{1200, 1010};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelSetting", size, card);
    MakeText(c.world, card, "settingTitle", "SETTINGS", UiPlace::Centre({0, 420}, {800, 100}), 72);
    const float labelX = -330.f, controlX = 170.f;
    auto label = [&](const std::string& name, const std::string& text, float y) {
        MakeText(c.world, card, name, text, UiPlace::Centre({labelX, y}, {420, 70}), 40);
    };
    SettingQuality* q = &quality;

    label("qualityLabel", "QUALITY", 270);
    engine::Button* qualityButton = MakeRoundButton(c.world, card, "SetQualityGraphic", "",
                                                    UiPlace::Centre({controlX, 270}, {460, 100}),
                                                    kBlue, [q] { q->SetQualityGraphic(); });
    quality.nameQualityText = MakeText(c.world, &qualityButton->gameObject(), "nameQualityText", "",
                                       UiPlace::FullScreen(), 44);

    label("renderScaleLabel", "RENDER SCALE", 160);
    quality.renderScaleSlider =
        MakeSlider(c.world, card, "renderScaleSlider", UiPlace::Centre({controlX, 160}, {460, 44}),
                   0.5f, 1.f, 1.f);
    quality.renderScaleSlider->onValueChanged.AddPersistentListener(
        [q](float) { q->OnValueChangedRenderScale(); });

    label("musicLabel", "MUSIC VOLUME", 50);
    quality.musicSlider = MakeSlider(c.world, card, "musicSlider",
                                     UiPlace::Centre({controlX, 50}, {460, 44}), 0.f, 1.f, 1.f);
    quality.musicSlider->onValueChanged.AddPersistentListener(
        [q](float) { q->OnValueChangedMusic(); });

    label("trackLabel", "MUSIC", -60);
    engine::GameObject* picker =
        MakeUi(c.world, card, "pickMusic", UiPlace::Centre({controlX, -60}, {460, 100}));
    engine::GameObject* holder =
        MakeUi(c.world, picker, "musicTrackHolder", UiPlace::Centre({0, 0}, {260, 100}));
    MakeText(c.world, holder, "musicTrackText", "Music #1", UiPlace::FullScreen(), 44);
    // The settings wire the track buttons themselves when they start.
    MakeRoundButton(c.world, picker, "buttonNextMusic", ">", UiPlace::Centre({185, 0}, {90, 90}),
                    kGreen, nullptr, 60);
    MakeRoundButton(c.world, picker, "buttonPreviousMusic", "<",
                    UiPlace::Centre({-185, 0}, {90, 90}), kGreen, nullptr, 60);
    quality.pickMusic = &picker->transform();

    label("soundLabel", "SOUND EFFECTS", -170);
    engine::Button* on =
        MakeRoundButton(c.world, card, "sliderOn", "ON",
                        UiPlace::Centre({controlX, -170}, {300, 100}), kGreen, nullptr);
    engine::Button* off =
        MakeRoundButton(c.world, card, "sliderOff", "OFF",
                        UiPlace::Centre({controlX, -170}, {300, 100}), kGrey, nullptr);
    engine::GameObject* onObject = &on->gameObject();
    engine::GameObject* offObject = &off->gameObject();
    MuteSound* muteSound = &mute;
    // Pressing a state switches to the other one.
    on->onClick.AddPersistentListener([muteSound, onObject, offObject] {
        muteSound->SliderOn();
        onObject->SetActive(false);
        offObject->SetActive(true);
    });
    off->onClick.AddPersistentListener([muteSound, onObject, offObject] {
        muteSound->SliderOff();
        offObject->SetActive(false);
        onObject->SetActive(true);
    });
    mute.sliderOn = onObject;
    mute.sliderOff = offObject;

    AddFullScreenSwitch(c, card, labelX, controlX, -280);

    AddCloseButton(c, panel, card, "buttonCloseSetting", size);
    c.menu.panelSetting = panel;
    BuildControlsPanel(c, card);
}

void BuildMoreGamesPanel(MenuContext& c) {
    const Vector2 size{1500, 900};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelMoreGames", size, card);
    MakeText(c.world, card, "moreGamesTitle", "MORE GAMES", UiPlace::Centre({0, 370}, {900, 100}),
             72);
    const auto& names = PromotedGameNames();
    const auto& covers = PromotedGameCovers();
    MenuManager* m = &c.menu;
    for (int k = 0; k < 8; ++k) {
        int id = kMoreGames[k];
        int column = k % 4, row = k / 4;
        engine::Button* entry = MakeRoundButton(
            c.world, card, "buttonGame" + std::to_string(k), "",
            UiPlace::Centre({(column - 1.5f) * 340.f, 130.f - row * 330.f}, {310, 300}), kBlue,
            [m, id] { m->LinkToStore(id); });
        engine::Image* cover =
            MakeImage(c.world, &entry->gameObject(), "gameCover" + std::to_string(k),
                      UiPlace::Centre({0, 30}, {200, 200}), {1, 1, 1, 1});
        cover->SetTexture(covers[id]);
        MakeText(c.world, &entry->gameObject(), "gameName" + std::to_string(k), names[id],
                 UiPlace::Centre({0, -110}, {300, 60}), 32);
    }
    AddCloseButton(c, panel, card, "buttonCloseMoreGames", size);

    // The featured game pops up over the list the first time the list opens in a visit.
    const Vector2 popupSize{760, 720};
    engine::GameObject* popupCard = nullptr;
    engine::GameObject* popup = MakePanel(c.world, panel, "panelPopupAds", popupSize, popupCard);
    popup->SetActive(true);
    auto* ads = popup->AddComponent<PopupAds>();
    ads->listCover = covers;
    ads->listNameGame = names;
    ads->storeLinks = c.menu.storeLinks;
    MakeText(c.world, popupCard, "popupTitle", "TRY THIS GAME",
             UiPlace::Centre({0, 280}, {600, 80}), 52, kGold);
    ads->coverImage = MakeImage(c.world, popupCard, "coverImage",
                                UiPlace::Centre({0, 60}, {320, 320}), {1, 1, 1, 1});
    ads->nameGameText =
        MakeText(c.world, popupCard, "nameGameText", "", UiPlace::Centre({0, -150}, {700, 80}), 56);
    ads->buttonLinkToStore =
        MakeRoundButton(c.world, popupCard, "buttonLinkToStore", "GET IT",
                        UiPlace::Centre({0, -260}, {380, 110}), kGreen, nullptr, 52);
    UIPanel* closable = popup->AddComponent<UIPanel>();
    MakeRoundButton(
        c.world, popupCard, "buttonClosePopupAds", "X",
        UiPlace::Centre({popupSize.x / 2.f - 70.f, popupSize.y / 2.f - 70.f}, {100, 100}), kOrange,
        [closable] { closable->ClosePanel(); }, 56)
        ->SetBacksOut(true);
    c.menu.panelMoreGames = panel;
}

void BuildNamePanel(MenuContext& c) {
    const Vector2 size{1000, 600};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelEnterName", size, card);
    // Shown to begin with: its first frame then hides it once a name exists, and later opening
    // finds it started.
    panel->SetActive(true);
    auto* creator = panel->AddComponent<CreatorPlayername>();
    MakeText(c.world, card, "enterNameTitle", "ENTER YOUR NAME",
             UiPlace::Centre({0, 200}, {900, 100}), 64);
    engine::GameObject* fieldObject =
        MakeUi(c.world, card, "inputField", UiPlace::Centre({0, 60}, {720, 120}));
    fieldObject->AddComponent<engine::Image>()->SetColor({0.95f, 0.96f, 1.f, 1.f});
    auto* field = fieldObject->AddComponent<engine::InputField>();
    field->SetCharacterLimit(CreatorPlayername::kMaxLength);
    field->SetTextComponent(
        MakeText(c.world, fieldObject, "inputFieldText", "", UiPlace::FullScreen(), 56, kInk));
    creator->inputField = field;
    MakeText(c.world, card, "nameRuleText",
             std::to_string(CreatorPlayername::kMinLength) + " TO " +
                 std::to_string(CreatorPlayername::kMaxLength) + " CHARACTERS",
             UiPlace::Centre({0, -40}, {800, 60}), 34, kGold);
    MakeRoundButton(c.world, card, "buttonCancel", "CANCEL",
                    UiPlace::Centre({-210, -185}, {340, 120}), kGrey,
                    [creator] { creator->OnCancel(); })
        ->SetBacksOut(true);
    MakeRoundButton(c.world, card, "buttonSubmit", "OK", UiPlace::Centre({210, -185}, {340, 120}),
                    kGreen, [creator] { creator->OnSubmit(); });
    c.menu.panelEnterName = panel;
}

void BuildRatePanel(MenuContext& c) {
    const Vector2 size{1000, 620};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelRateGame", size, card);
    MakeText(c.world, card, "rateGameTitle", "ENJOYING AVIORA?",
             UiPlace::Centre({0, 200}, {900, 100}), 68);
    MakeText(c.world, card, "rateGameText", "TELL US IN THE STORE!",
             UiPlace::Centre({0, 110}, {900, 70}), 42, kGold);
    MenuManager* m = &c.menu;
    MakeRoundButton(
        c.world, card, "RateGame", "RATE NOW", UiPlace::Centre({0, -20}, {520, 120}), kGreen,
        [m] { m->RateGame(); }, 52);
    MakeRoundButton(c.world, card, "LaterRateGame", "LATER",
                    UiPlace::Centre({-200, -180}, {340, 110}), kBlue, [m] { m->LaterRateGame(); })
        ->SetBacksOut(true);
    MakeRoundButton(c.world, card, "NeverRateGame", "NEVER",
                    UiPlace::Centre({200, -180}, {340, 110}), kGrey, [m] { m->NeverRateGame(); });
    c.menu.panelRateGame = panel;
}

void BuildExitPanel(MenuContext& c) {
    const Vector2 size{900, 480};
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = MakePanel(c.world, c.canvas, "panelExitGame", size, card);
    MakeText(c.world, card, "exitGameText", "QUIT AVIORA?", UiPlace::Centre({0, 100}, {800, 100}),
             68);
    MenuManager* m = &c.menu;
    UIPanel* closable = panel->AddComponent<UIPanel>();
    engine::Button* stay = MakeRoundButton(
        c.world, card, "buttonCloseExitGame", "STAY", UiPlace::Centre({-200, -90}, {340, 120}),
        kGreen, [closable] { closable->ClosePanel(); }, 52);
    // Staying is the safe answer: where the focus starts, and what Cancel picks.
    stay->SetBacksOut(true);
    stay->SetFocusFirst(true);
    MakeRoundButton(
        c.world, card, "ExitGame", "QUIT", UiPlace::Centre({200, -90}, {340, 120}), kOrange,
        [m] { m->ExitGame(); }, 52);
    c.menu.panelExitGame = panel;
}

}  // namespace game::content::menu
