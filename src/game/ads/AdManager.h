// The one component that talks to the advertising client, alive for the whole run: it loads and
// shows the banner, interstitials (at most one per clock minute, by minute of the hour), rewarded
// ads and the app-open ad, grants the reward a rewarded ad was watched for ("VideoAdRewarded":
// a skin trial or the race's coins five times), and keeps "RequestRewardAds" saying whether a
// rewarded ad is ready, for the menu's try button.
//
// The four ad slots are class-wide, like the ads themselves outside any scene; the surviving
// instance lets go of them when it goes (the app ends). Event handlers reach the manager through
// Instance, never through a captured pointer, because an ad may outlive the copy that loaded it.
// The unit ids are run settings ("ads.bannerId", "ads.interstitialId", "ads.rewardedId",
// "ads.appOpenId") with the house network's units as defaults.
//
// An interstitial holds the game while it is up, except the one shown as the player enters an
// online race: the race scene loads and looks for a room beneath it, so closing the ad finds the
// search under way or the room full. That search must not become a race the player misses, so
// the ad closes by itself as soon as the race counts down ("READY" comes half a second later).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

namespace engine::ads {
class BannerView;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
}  // namespace engine::ads

namespace game {

class Bird;

class AdManager : public engine::Behaviour {
  public:
    static inline engine::InstanceSlot<AdManager> Instance;
    static inline std::shared_ptr<engine::ads::BannerView> _bannerView;
    static inline std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    static inline std::shared_ptr<engine::ads::RewardedAd> rewardedAd;

    std::shared_ptr<engine::ads::AppOpenAd> appOpenAd;
    bool isPaused = false;
    int maxTime = 1;  // scene
    int firstTime = 0;
    int curTime = 0;
    float time = 0.f;
    // The run began on a profile the menu has never started on: a new player meets the name
    // panel and the game, not an advertisement, so the menu shows no app-open ad in this run.
    bool isFirstStart = false;

    const std::string m_BannerAdId;
    const std::string m_InterstitialAdId;
    const std::string m_RewardAdIdNormal;
    const std::string m_AppOpenAdId;

    AdManager();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void RequestBannerAd();
    void CreateBannerView();
    void DestroyAd();
    void DestroyBanner();
    void RequestInterstitialAd();
    void ShowInterstitialAd();
    // ShowInterstitialAd, with the online race's search going on beneath (see the top).
    void ShowInterstitialAdOverSearch();
    void RequestRewardAdNormal();
    void ShowRewardAdNormal();
    void RequestAppOpenAd();
    void ShowAppOpenAd();
    int ReturnNowTimeBySecond() const;
    void StartPause();

    // Whether the coins of `bird`'s race have been multiplied already.
    bool PaidTimesFive(const Bird& bird) const;

    // Sequences.
    engine::Sequence HandleVideoAdRewarded();
    engine::Sequence PauseGameForRewarded();

  private:
    bool ShowInterstitial(engine::ads::GameBeneath beneath);
    void CloseWhenTheRaceStarts();

    bool survivor = false;  // the copy that carries on, not one that destroyed itself
    // The interstitial up over an online search, until it closes. Held here, not in the slot:
    // the race's own request for the next interstitial lets go of the one still up.
    std::shared_ptr<engine::ads::InterstitialAd> overSearch;
    // Local birds whose race coins were multiplied already (see CoinsTimesFive.h).
    std::vector<engine::Ref<Bird>> birdsPaidTimesFive;
};

}  // namespace game
