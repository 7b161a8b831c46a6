#include "game/menu/MenuManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/time/LocalClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/SoundManager.h"
#include "game/menu/StoreLinks.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceFormats.h"
#include "game/types/GameTypes.h"

namespace game {

namespace {

void ClickRight() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

AdManager* Ads() {
    return AdManager::Instance.Get();
}

void ClickWrong() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickWrong();
}

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

std::string TextOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text() : "";
}

engine::GameObject* ChildOf(const engine::Ref<engine::GameObject>& object, int index) {
    if (!object) return nullptr;
    engine::Transform* child = object->transform().GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

// A whole decimal number and nothing else ("120"); false for "120 coins", "" or an overflow.
bool ParseWhole(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that is not part of the number, so `stop` must have
    // reached the end. A leading space or plus sign fails as well.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// The trial countdown: minutes, then seconds with two digits ("4:59", "0:01").
std::string TrialLabel(int remainingSeconds) {
    // 61 seconds gives 1 and 1, shown as "1:01".
    int seconds = remainingSeconds % 60;
    return std::to_string(remainingSeconds / 60) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds);
}

}  // namespace

void MenuManager::Awake() {
    Instance = this;
    engine::Time::SetTimeScale(1.f);

    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstPlayername)) Show(panelEnterName, true);
    for (int type = 0; type < GameTypes::kCount; ++type)
        PlayerProfile::SetFlag(LevelModeKey(type, 0), true);
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstTypeGame)) {
        PlayerProfile::SetInt(ProfileKeys::TypeGame, 4);
        PlayerProfile::SetFlag(ProfileKeys::FirstTypeGame, true);
    }
    ShowTypeGame();
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstElo)) {
        PlayerProfile::SetInt(ProfileKeys::Elo, 1000);
        PlayerProfile::SetFlag(ProfileKeys::FirstElo, true);
    }
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstSkin)) {
        PlayerProfile::SetFlag(SkinBodyKey(0), true);
        PlayerProfile::SetFlag(ProfileKeys::FirstSkin, true);
    }
    SetText(eloText, "ELO: " + EloText(PlayerProfile::GetInt(ProfileKeys::Elo),
                                       PlayerProfile::GetInt(ProfileKeys::ResultElo)));
    SetText(namePlayerText, CleanPlayerName(PlayerProfile::GetString(ProfileKeys::NamePlayer)));
    SetText(coinText, std::to_string(PlayerProfile::GetInt(ProfileKeys::Coin)));
    if (PlayerProfile::GetInt(ProfileKeys::CountRateGame) >= 5 &&
        PlayerProfile::GetString(ProfileKeys::RateGame).empty()) {
        Show(panelRateGame, true);
        PlayerProfile::SetInt(ProfileKeys::CountRateGame, 0);
    }
    fadeSequence = StartSequence(TranstationStartScene(1.f));
    if (AdManager* ads = Ads()) {
        ads->RequestBannerAd();
        ads->RequestInterstitialAd();
        ads->RequestRewardAdNormal();
        // Never over the name panel (open while no name is stored): the player is about to type.
        bool naming = !PlayerProfile::IsFlagSet(ProfileKeys::FirstPlayername);
        if (!ads->isFirstStart && !naming) ads->ShowAppOpenAd();
    }
}

// Fills the first name and number label, then copies their text to the other two pairs. With an
// invalid stored type the first pair keeps its old text, and the copies still match it.
void MenuManager::ShowTypeGame() {
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
    if (GameTypes::IsValid(type)) {
        SetText(nameTypeGame1, GameTypes::Label(type));
        SetText(numberTypeGame, std::to_string(type + 1));
    } else {
        engine::Debug::LogWarning("Menu: stored game type " + std::to_string(type) +
                                  " is not one of 0..4");
    }
    // Checked apart from the type itself, since the list of pictures may be shorter than the list
    // of types.
    if (previewUI && type >= 0 && type < static_cast<int>(listPreviewSprite.size()))
        previewUI->SetTexture(listPreviewSprite[type]);
    SetText(nameTypeGame2, TextOf(nameTypeGame1));
    SetText(nameTypeGame3, TextOf(nameTypeGame1));
    SetText(numberTypeGame2, TextOf(numberTypeGame));
    SetText(numberTypeGame3, TextOf(numberTypeGame));
}

void MenuManager::SetTryLabel(const std::string& label) {
    if (engine::GameObject* child = ChildOf(buttonTry, 0))
        if (auto* text = child->GetComponent<engine::Text>()) text->SetText(label);
}

void MenuManager::SetTryInteractable(bool interactable) {
    if (!buttonTry) return;
    if (auto* button = buttonTry->GetComponent<engine::Button>())
        button->SetInteractable(interactable);
}

// Works out the buttons afresh from the profile on each call, so a purchase or a new trial shows
// up without anyone announcing it. An owned skin offers start; one not owned offers buy and try,
// or start while its trial runs.
void MenuManager::UpdateSkinButtons() {
    int skin = PlayerProfile::GetInt(ProfileKeys::IDSkinBody);
    if (!PlayerProfile::IsFlagSet(SkinBodyKey(skin))) {
        Show(buttonBuy, true);
        Show(buttonStart, false);
        int start = PlayerProfile::GetTimeIDTry(skin);
        if (start == ProfileValues::NoTrial) {
            SetTryInteractable(true);
            SetTryLabel("TRY");
        } else {
            SetTryInteractable(false);
            int now = ReturnNowTimeBySecond();
            // Both times are seconds since midnight, so `now` can be smaller than `start`. With a
            // limit of 300, a trial begun at 86390 and checked at 10 differs by 86380 and ends;
            // without the absolute value, the negative difference would keep it running.
            if (std::abs(now - start) < maxTimeAdReward) {
                // With start 1000, limit 300 and now 1001, 299 seconds are left: "4:59".
                SetTryLabel(TrialLabel(start + maxTimeAdReward - now));
                Show(buttonBuy, false);
                Show(buttonStart, true);
            } else {
                // Clearing the start time makes the next frame take the branch above, which
                // enables the button again.
                PlayerProfile::SetInt(TimeIDTryKey(skin), ProfileValues::NoTrial);
                SetTryLabel("TRY");
            }
        }
        // Comes last so that it overrides the branches above: without this flag the try button
        // stays off.
        if (!PlayerProfile::IsFlagSet(ProfileKeys::RequestRewardAds)) SetTryInteractable(false);
    } else {
        Show(buttonBuy, false);
        SetTryInteractable(false);
        Show(buttonStart, true);
        SetTryLabel("TRY");
    }
}

// Every frame, as the store may fail or recover with any write: a player whose progress is lost
// must hear it here, not only in the log file (which names the profile's path).
void MenuManager::ShowSaveProblem() {
    if (!unsavedProfileText) return;
    const std::string& problem = engine::PrefsStore::Current().SaveProblem();
    unsavedProfileText->gameObject().SetActive(!problem.empty());
    if (problem.empty()) return;
    std::string line = "YOUR PROGRESS CANNOT BE SAVED: " + problem;
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (unsavedProfileText->text() != line) unsavedProfileText->SetText(line);
}

void MenuManager::Update() {
    UpdateSkinButtons();
    ShowSaveProblem();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && panelExitGame &&
        !panelExitGame->activeSelf() && !(panelControls && panelControls->activeInHierarchy())) {
        // The back key first closes whatever panel is open (its close control plays the click);
        // only the main screen itself asks to quit. The controls panel takes the key itself: it
        // may be waiting for a key to choose.
        auto* ui = world().FindModule<engine::UiSystem>();
        if (ui && ui->BackOut()) return;
        Show(panelExitGame, true);
        ClickRight();
    }
}

int MenuManager::ReturnNowTimeBySecond() {
    // Local time of day, 0 to 86399, starting over at midnight: 01:02:03 gives 3723. Differences
    // between two readings make sense only within one day.
    engine::DateTime now = engine::LocalNow();
    return now.hour * 3600 + now.minute * 60 + now.second;
}

void MenuManager::ChangeTypeGame() {
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame) + 1;
    if (type > 4) type = 0;
    // Saved before the refresh, because ShowTypeGame reads the type back from the profile.
    PlayerProfile::SetInt(ProfileKeys::TypeGame, type);
    ShowTypeGame();
    if (selectLevel) selectLevel->HandleSelectLevelUI1();
    ClickRight();
}

void MenuManager::PanelModeGames() {
    Show(panelModeGame, true);
    ClickRight();
}

void MenuManager::PanelLevelMode() {
    PlayerProfile::SetString(ProfileKeys::OfflineMode, ProfileValues::OfflineLevel);
    Show(panelLevelMode, true);
    ClickRight();
}

void MenuManager::PanelSetting() {
    Show(panelSetting, true);
    ClickRight();
}

void MenuManager::PanelMoreGames() {
    Show(panelMoreGames, true);
    ClickRight();
}

void MenuManager::PanelEnterName() {
    Show(panelEnterName, true);
    ClickRight();
}

void MenuManager::EnterGameplayOffline(int type) {
    PlayerProfile::SetString(ProfileKeys::OfflineMode, type == 0 ? ProfileValues::OfflineLevel
                                                                 : ProfileValues::OfflineEndless);
    EnterScene(GameTypes::OfflineScene(PlayerProfile::GetInt(ProfileKeys::TypeGame)), false);
}

void MenuManager::EnterGameplayOnline(int size) {
    PlayerProfile::SetInt(ProfileKeys::SizeRoom, size);
    EnterScene(GameTypes::OnlineScene(PlayerProfile::GetInt(ProfileKeys::TypeGame)), true);
}

void MenuManager::EnterScene(const std::string& scene, bool online) {
    // A race that is not in this build yet would leave the player behind a black screen; say so
    // and keep the menu.
    if (scene.empty() || !world().scenes().Find(scene)) {
        engine::Debug::LogError("Menu: scene '" + scene +
                                "' is not in this build; staying in the menu");
        ShowMessage("THIS MODE IS NOT AVAILABLE YET");
        ClickWrong();
        return;
    }
    // An offline race waits under its interstitial; an online one starts looking for a room
    // beneath it, so the player does not wait twice.
    if (AdManager* ads = Ads()) {
        if (online)
            ads->ShowInterstitialAdOverSearch();
        else
            ads->ShowInterstitialAd();
    }
    StopSequence(fadeSequence);
    fadeSequence = StartSequence(TranstationEndScene(1.f, scene));
    ClickRight();
}

void MenuManager::ButtonTry() {
    // Written before the ad is shown, so the kind of reward is already on record when the ad
    // finishes.
    PlayerProfile::SetInt(ProfileKeys::VideoAdRewarded, ProfileValues::RewardSkinTrial);
    if (AdManager* ads = Ads()) ads->ShowRewardAdNormal();
    ClickRight();
}

void MenuManager::ButtonBuy() {
    // The price is read from the text two levels below the buy button, so that label decides what
    // the skin costs. If the label is missing or is not a plain number, the purchase stops before
    // any coins move.
    engine::GameObject* group = ChildOf(buttonBuy, 0);
    engine::Transform* label = group ? group->transform().GetChild(0) : nullptr;
    auto* priceText = label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
    int price = 0;
    if (!priceText || !ParseWhole(priceText->text(), price)) {
        engine::Debug::LogError("Menu: the skin price label '" +
                                (priceText ? priceText->text() : std::string("<none>")) +
                                "' is not a whole number; nothing bought");
        return;
    }
    int coins = PlayerProfile::GetInt(ProfileKeys::Coin);
    if (coins < price) {
        ShowMessage("NOT ENOUGH COINS");
        ClickWrong();
        return;
    }
    // Lives until the end of the function, so both profile writes below fall inside it.
    PlayerProfile::Transaction purchase;  // the coins and the skin together
    PlayerProfile::SetInt(ProfileKeys::Coin, coins - price);
    SetText(coinText, std::to_string(coins - price));
    PlayerProfile::SetFlag(SkinBodyKey(PlayerProfile::GetInt(ProfileKeys::IDSkinBody)), true);
    ClickRight();
}

void MenuManager::NeverRateGame() {
    PlayerProfile::SetFlag(ProfileKeys::RateGame, true);
    Show(panelRateGame, false);
    ClickRight();
}

void MenuManager::LaterRateGame() {
    // Leaves RateGame unset, so Awake can ask again once the count is back at 5.
    Show(panelRateGame, false);
    ClickRight();
}

void MenuManager::RateGame() {
    PlayerProfile::SetFlag(ProfileKeys::RateGame, true);
    Show(panelRateGame, false);
    if (storeLinks) storeLinks->OpenOwnPage();
    ClickRight();
}

void MenuManager::ExitGame() {
    engine::Application::Quit();
}

void MenuManager::Ranking() {
    ClickRight();
}

void MenuManager::LinkToStore(int idGame) {
    if (storeLinks) storeLinks->OpenGame(idGame);
    ClickRight();
}

void MenuManager::ShowMessage(const std::string& message) {
    if (!messageText) return;
    messageText->SetText(message);
    messageText->gameObject().SetActive(true);
    // Without this, the timer of an earlier message would hide the new one too soon. With a
    // two-second display, a message shown 1.5 seconds after another would vanish after half a
    // second.
    StopSequence(messageSequence);
    messageSequence = StartSequence(HideMessageLater());
}

engine::Sequence MenuManager::HideMessageLater() {
    co_await engine::WaitForSeconds(messageSeconds);
    // Tested again because the text may have gone during the wait.
    if (messageText) messageText->gameObject().SetActive(false);
}

engine::Sequence MenuManager::TranstationStartScene(float maxTime) {
    if (!bgTranstation) co_return;
    bgTranstation->SetEnabled(true);
    bgTranstation->SetColor({0.f, 0.f, 0.f, 1.f});
    co_await engine::NextFrame();
    float elapsed = 0.f;
    // Clamp01 brings the alpha to exactly 0 once `elapsed` reaches `maxTime`, which ends the loop.
    // The image is tested again after each wait, since it can be destroyed while the sequence is
    // suspended.
    while (bgTranstation && bgTranstation->color().a > 0.f) {
        co_await engine::NextFixedStep();
        if (!bgTranstation) co_return;
        elapsed += engine::Time::fixedDeltaTime();
        bgTranstation->SetColor({0.f, 0.f, 0.f, 1.f - engine::Math::Clamp01(elapsed / maxTime)});
    }
    // Switched off at the end, so an invisible full-black image is not left enabled over the menu.
    if (bgTranstation) bgTranstation->SetEnabled(false);
}

// The scene name is taken by value because the sequence goes on after its caller has returned; a
// reference could outlive the string.
engine::Sequence MenuManager::TranstationEndScene(float maxTime, std::string nameScene) {
    // With no image to fade, the scene loads at once.
    if (!bgTranstation) {
        engine::SceneManager::LoadScene(nameScene);
        co_return;
    }
    bgTranstation->SetEnabled(true);
    bgTranstation->SetColor({0.f, 0.f, 0.f, 0.f});
    co_await engine::NextFrame();
    float elapsed = 0.f;
    // Comparing with exactly 1 is sound because Clamp01 returns 1 itself when the time is up;
    // halfway through a one-second fade the alpha is 0.5.
    while (bgTranstation && bgTranstation->color().a != 1.f) {
        co_await engine::NextFixedStep();
        if (!bgTranstation) co_return;
        elapsed += engine::Time::fixedDeltaTime();
        bgTranstation->SetColor({0.f, 0.f, 0.f, engine::Math::Clamp01(elapsed / maxTime)});
    }
    engine::SceneManager::LoadScene(nameScene);
}

}  // namespace game
