#include "game/ads/AdManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/ads/AppOpenAd.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/LocalClock.h"
#include "engine/time/Time.h"
#include "game/ads/CoinsTimesFive.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"

namespace game {

namespace ads = engine::ads;
using engine::Debug::Log;

namespace {

// How often the ready flag for the menu's try button is refreshed, in seconds.
constexpr float kReadyFlagPeriod = 0.1f;

// The load callbacks also treat a missing ad without an error as a failure, so an empty optional
// must give a usable text.
std::string ErrorText(const std::optional<ads::AdError>& error) {
    return error ? error->message : std::string();
}

// Micros are millionths of the currency unit and are logged unconverted: 1500000 with USD means
// 1.50 dollars.
std::string PaidText(const ads::AdValue& value) {
    return std::to_string(value.valueMicros) + " " + value.currencyCode;
}

// Event log lines of the full-screen formats; `ad` is how the lines name the format.
void LogFullScreenEvents(ads::FullScreenAd& fullScreen, const std::string& ad,
                         bool logClosed = true) {
    // The handlers capture the name by value because they outlive this call and its reference
    // parameter.
    fullScreen.OnAdPaid += [ad](ads::AdValue value) { Log(ad + " paid " + PaidText(value) + "."); };
    fullScreen.OnAdImpressionRecorded += [ad] { Log(ad + " recorded an impression."); };
    fullScreen.OnAdClicked += [ad] { Log(ad + " was clicked."); };
    fullScreen.OnAdFullScreenContentOpened += [ad] { Log(ad + " full screen content opened."); };
    // The rewarded ad passes false, as its own closing handler writes this line after starting the
    // reward.
    if (logClosed)
        fullScreen.OnAdFullScreenContentClosed +=
            [ad] { Log(ad + " full screen content closed."); };
    fullScreen.OnAdFullScreenContentFailed += [ad](ads::AdError error) {
        Log(ad + " failed to open full screen content with error : " + error.message);
    };
}

}  // namespace

// Ids are read once, at construction, so a setting changed later does not reach this object. The
// second argument serves when the setting is absent.
AdManager::AdManager()
    : m_BannerAdId(engine::Settings::Get("ads.bannerId", "house-aviora-banner")),
      m_InterstitialAdId(engine::Settings::Get("ads.interstitialId", "house-aviora-interstitial")),
      m_RewardAdIdNormal(engine::Settings::Get("ads.rewardedId", "house-aviora-rewarded")),
      m_AppOpenAdId(engine::Settings::Get("ads.appOpenId", "house-aviora-app-open")) {}

// --- moments ---------------------------------------------------------------------------------

void AdManager::Awake() {
    // The search finds this copy too, so a count above one means another is already there.
    if (world().FindObjectsOfType<AdManager>(true).size() > 1) {
        // The copy that came with the first scene carries on; this one leaves no trace.
        world().DestroyImmediate(&gameObject());
        // Needed because this object has just been destroyed, so no member may be touched. Its
        // survivor flag was not set, which makes OnDestroy leave the shared ads alone.
        return;
    }
    Instance = this;
    // Marks this copy as the one whose OnDestroy releases the ads.
    survivor = true;
    isFirstStart = !PlayerProfile::IsFlagSet(ProfileKeys::FirstTypeGame);
    // No ad is loaded yet, so a ready flag saved by an earlier run must not reach the menu.
    PlayerProfile::SetString(ProfileKeys::RequestRewardAds, "");
    world().DontDestroyOnLoad(&gameObject());
}

void AdManager::Start() {
    // The interstitial's waiting time counts from here until one has been shown.
    firstTime = engine::LocalNow().minute;
    ads::HouseAdNetwork::Of(world()).Initialize([] {});
    RequestAppOpenAd();
}

void AdManager::Update() {
    curTime = engine::LocalNow().minute;
    CloseWhenTheRaceStarts();
    time += engine::Time::deltaTime();
    if (time >= kReadyFlagPeriod) {
        std::string ready =
            rewardedAd && rewardedAd->CanShowAd() ? ProfileValues::FlagSet : std::string();
        // Same value as before: no need to touch the profile file ten times a second.
        if (PlayerProfile::GetString(ProfileKeys::RequestRewardAds) != ready)
            PlayerProfile::SetString(ProfileKeys::RequestRewardAds, ready);
        time = 0.f;
    }
}

void AdManager::OnApplicationPause(bool paused) {
    // PauseGameForRewarded polls this each frame to learn when play may go on.
    isPaused = paused;
}

void AdManager::OnApplicationQuit() {
    // The profile outlives the run but the loaded ad does not, so the flag is cleared on the way
    // out.
    PlayerProfile::SetString(ProfileKeys::RequestRewardAds, "");
}

void AdManager::OnDestroy() {
    // Asked of this copy itself, not of Instance: when a world ends, another may be current.
    if (!survivor) return;
    // The run is over: the class-wide ads go with the instance that held them.
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
    if (interstitialAd) interstitialAd->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
    if (appOpenAd) appOpenAd->Destroy();
    interstitialAd.reset();
    rewardedAd.reset();
    appOpenAd.reset();
}

// --- banner ----------------------------------------------------------------------------------

void AdManager::RequestBannerAd() {
    if (!_bannerView) {
        CreateBannerView();
        // Subscribed once per view: the view lives on across menu starts, and each event is to
        // write one log line, not one per request so far.
        ads::BannerView& banner = *_bannerView;
        // The view stores this handler itself, so capturing a shared_ptr would make it own itself
        // and never be freed. The weak pointer is locked for the length of the log line.
        banner.OnBannerAdLoaded += [view = std::weak_ptr<ads::BannerView>(_bannerView)] {
            if (auto loaded = view.lock())
                Log("Banner view loaded an ad with response : " +
                    loaded->GetResponseInfo().ToString());
        };
        banner.OnBannerAdLoadFailed += [](ads::AdError error) {
            Log("Banner view failed to load an ad with error : " + error.message);
        };
        banner.OnAdPaid +=
            [](ads::AdValue value) { Log("Banner view paid " + PaidText(value) + "."); };
        banner.OnAdImpressionRecorded += [] { Log("Banner view recorded an impression."); };
        banner.OnAdClicked += [] { Log("Banner view was clicked."); };
        banner.OnAdFullScreenContentOpened +=
            [] { Log("Banner view full screen content opened."); };
        banner.OnAdFullScreenContentClosed +=
            [] { Log("Banner view full screen content closed."); };
    }
    Log("Loading banner ad.");
    // Runs on each call, so an existing view is kept and simply asked for a new ad.
    _bannerView->LoadAd(ads::AdRequest{});
}

void AdManager::CreateBannerView() {
    Log("Creating banner view");
    // An earlier view is destroyed first so that two banners never share the bottom edge. The
    // width is read here once, and the view keeps the size made from it.
    if (_bannerView) DestroyAd();
    _bannerView = ads::BannerView::Create(m_BannerAdId,
                                          ads::AdSize::AnchoredAdaptive(engine::Screen::width()),
                                          ads::AdPosition::Bottom);
}

void AdManager::DestroyAd() {
    if (!_bannerView) return;
    Log("Destroying banner ad.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void AdManager::DestroyBanner() {
    DestroyAd();
}

// --- interstitial ----------------------------------------------------------------------------

void AdManager::RequestInterstitialAd() {
    if (interstitialAd) {
        // An ad that can still be shown is kept; one that cannot is destroyed to make room for a
        // new load.
        if (interstitialAd->CanShowAd()) return;
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    Log("Loading the interstitial ad.");
    ads::InterstitialAd::Load(
        m_InterstitialAdId, ads::AdRequest{},
        [](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
            // Either sign of failure ends here, so interstitialAd stays empty and a later request
            // tries again.
            if (!ad || error) {
                Log("interstitial ad failed to load an ad with error : " + ErrorText(error));
                return;
            }
            Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            // The lambda captures nothing, so this is the class-wide pointer, and the ad is kept
            // whichever manager asked for it.
            interstitialAd = ad;
            LogFullScreenEvents(*ad, "Interstitial ad");
        });
}

void AdManager::ShowInterstitialAd() {
    ShowInterstitial(ads::GameBeneath::Held);
}

void AdManager::ShowInterstitialAdOverSearch() {
    if (ShowInterstitial(ads::GameBeneath::Running)) overSearch = interstitialAd;
}

bool AdManager::ShowInterstitial(ads::GameBeneath beneath) {
    // Minutes of the hour, on purpose without wrapping: from minute 59 to minute 0 is 59.
    if (std::abs(curTime - firstTime) < maxTime) return false;
    if (interstitialAd && interstitialAd->CanShowAd()) {
        Log("Showing interstitial ad.");
        interstitialAd->Show(beneath);
        firstTime = engine::LocalNow().minute;
        return true;
    }
    Log("Interstitial ad is not ready yet.");
    return false;
}

void AdManager::CloseWhenTheRaceStarts() {
    if (!overSearch) return;
    if (!overSearch->IsShowing()) {
        overSearch.reset();
        return;
    }
    // Whichever scene runs now: the search beneath may have become a race meanwhile.
    RaceManager* race = RaceManager::Instance.Get();
    if (!race || !race->IsOnline()) return;
    RaceManager::StatusGame status = race->statusGame;
    if (status != RaceManager::StatusGame::Start && status != RaceManager::StatusGame::Playing &&
        status != RaceManager::StatusGame::End)
        return;
    Log("Interstitial ad closed for the start of the race.");
    overSearch->Dismiss();
    overSearch.reset();
}

// --- rewarded --------------------------------------------------------------------------------

void AdManager::RequestRewardAdNormal() {
    // Same rule as for the interstitial: keep a showable ad, drop a spent one, then load.
    if (rewardedAd) {
        if (rewardedAd->CanShowAd()) return;
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    Log("Loading the rewarded ad.");
    ads::RewardedAd::Load(
        m_RewardAdIdNormal, ads::AdRequest{},
        [](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
            if (!ad || error) {
                Log("Rewarded ad failed to load an ad with error : " + ErrorText(error));
                return;
            }
            Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
            rewardedAd = ad;
            LogFullScreenEvents(*ad, "Rewarded ad", false);
            ad->OnAdFullScreenContentClosed += [] {
                // Instance is looked up when the ad closes, not when it loads, so the sequence
                // starts on the manager current at that moment, and not at all if there is none.
                if (AdManager* manager = Instance.Get())
                    manager->StartSequence(manager->HandleVideoAdRewarded());
                Log("Rewarded ad full screen content closed.");
            };
        });
}

void AdManager::ShowRewardAdNormal() {
    if (!rewardedAd || !rewardedAd->CanShowAd()) return;
    // The reward itself comes when the ad closes (HandleVideoAdRewarded); this only says so.
    rewardedAd->Show([](ads::Reward reward) {
        Log("Rewarded ad rewarded the user. Type: " + reward.type +
            ", amount: " + std::to_string(reward.amount) + ".");
    });
}

bool AdManager::PaidTimesFive(const Bird& bird) const {
    // Compares addresses, so it asks about this very bird and not one with equal contents.
    return std::find(birdsPaidTimesFive.begin(), birdsPaidTimesFive.end(), &bird) !=
           birdsPaidTimesFive.end();
}

// Waits one second after the ad has closed, then reads which reward is due, so the value at that
// moment decides. A skin trial stores the current second of the day under the key for the skin in
// IDSkinBody; the coin reward goes to PayCoinsTimesFive with the shared list of birds. Any other
// value pays nothing.
engine::Sequence AdManager::HandleVideoAdRewarded() {
    co_await engine::WaitForSeconds(1.f);
    int reward = PlayerProfile::GetInt(ProfileKeys::VideoAdRewarded);
    if (reward == ProfileValues::RewardSkinTrial)
        PlayerProfile::SetInt(TimeIDTryKey(PlayerProfile::GetInt(ProfileKeys::IDSkinBody)),
                              ReturnNowTimeBySecond());
    if (reward == ProfileValues::RewardCoinsTimesFive) PayCoinsTimesFive(birdsPaidTimesFive);
    // Reached with or without a reward, so the next ad starts loading after each one that closes.
    RequestRewardAdNormal();
}

// --- app open --------------------------------------------------------------------------------

void AdManager::RequestAppOpenAd() {
    // Unlike the other two full-screen formats, this drops the held ad even if it could still be
    // shown.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    Log("Loading the app open ad.");
    ads::AppOpenAd::Load(
        m_AppOpenAdId, ads::ScreenOrientation::Portrait, ads::AdRequest{},
        [self = engine::Ref<AdManager>(this)](std::shared_ptr<ads::AppOpenAd> ad,
                                              std::optional<ads::AdError> error) {
            if (!ad || error) {
                Log("app open ad failed to load an ad with error : " + ErrorText(error));
                return;
            }
            Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
            // The load may answer after the manager is gone; the Ref then tests false and the ad
            // is not stored.
            if (!self) return;
            self->appOpenAd = ad;
            LogFullScreenEvents(*ad, "App open ad");
        });
}

void AdManager::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->CanShowAd()) {
        appOpenAd->Show();
        Log("Showing app open ad.");
    } else {
        Log("App open ad is not ready yet.");
    }
}

// --- time and pause --------------------------------------------------------------------------

int AdManager::ReturnNowTimeBySecond() const {
    engine::DateTime now = engine::LocalNow();
    // Seconds since local midnight, 0 to 86399, with no date: 14:05:09 gives 50400 + 300 + 9 =
    // 50709, and the count starts again at midnight.
    return now.hour * 3600 + now.minute * 60 + now.second;
}

void AdManager::StartPause() {
    StartSequence(PauseGameForRewarded());
}

// Freezes game time, waits frame by frame until OnApplicationPause reports false, then sets the
// scale to 1, whatever it was before. If the application is not paused when this starts, the loop
// is skipped and time runs on at once.
engine::Sequence AdManager::PauseGameForRewarded() {
    Log("Inside PauseGame()");
    engine::Time::SetTimeScale(0.f);
    while (isPaused) co_await engine::NextFrame();
    engine::Time::SetTimeScale(1.f);
    Log("Done with my pause");
}

}  // namespace game
