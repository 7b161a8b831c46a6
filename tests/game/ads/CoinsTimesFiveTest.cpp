// Who the coins x5 reward pays and where it shows, for each race manager, offline and online,
// with race managers built by hand (their own behaviour switched off) around the real ad manager.
#include <gtest/gtest.h>

#include <limits>

#include "engine/ads/RewardedAd.h"
#include "engine/ui/Text.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "tests/game/ads/AdManagerFixture.h"

namespace ads_test {
namespace {

using namespace game;

// Builds a small scene for each kind of race manager, runs the coins x5 reward through the real ad
// manager and checks the profile and the result texts. BuildRace fills the manager's fields and
// hands the three texts back through RaceTexts. A test then loads the rewarded ad, sets the owned
// coins and the pending reward in the profile, shows and closes the ad, and waits for the payment.
enum class Manager { Dashing, Jumping, FlyingBothFields };

// Filled by BuildRace while the scene loads, so it holds nothing to read before LoadSceneNow.
struct RaceTexts {
    engine::Ref<engine::Text> endless, level, online;
};

template <class T>
T* Switched(engine::GameObject* object) {
    T* component = object->AddComponent<T>();
    component->SetEnabled(false);  // only its fields take part
    return component;
}

// Starts at "12", the same as the bird's coins, so a text still reading 12 afterwards was left
// alone by the reward.
engine::Ref<engine::Text> MakeText(engine::World& w, const std::string& name) {
    auto* text = w.CreateObject(name)->AddComponent<engine::Text>();
    text->SetText("12");
    return text;
}

// A race scene of `kind` whose local bird finished with 12 coins.
void BuildRace(engine::World& w, Manager kind, bool online, RaceTexts& texts) {
    w.CreateObject("AdManager")->AddComponent<AdManager>();
    texts = {MakeText(w, "coinEndGameText"), MakeText(w, "coinEndGameLevelModeText"),
             MakeText(w, "coinEndGameMultiplayerText")};
    engine::GameObject* bird = w.CreateObject("Bird");
    // This kind has its own manager class with its own StatusNetwork enum and a single bird field,
    // so it is wired separately and returns early.
    if (kind == Manager::Jumping) {
        auto* race = Switched<GameManagerGameplay2>(w.CreateObject("GameManager"));
        race->statusNetwork = online ? GameManagerGameplay2::StatusNetwork::Online
                                     : GameManagerGameplay2::StatusNetwork::Offline;
        race->coinEndGameText = texts.endless;
        race->coinEndGameLevelModeText = texts.level;
        race->coinEndGameMultiplayerText = texts.online;
        race->mainPlayer = Switched<Bird2>(bird);
        race->mainPlayer->coin = 12;
        return;
    }
    auto* race = Switched<GameManagerGameplay1>(w.CreateObject("GameManager"));
    race->statusNetwork = online ? GameManagerGameplay1::StatusNetwork::Online
                                 : GameManagerGameplay1::StatusNetwork::Offline;
    race->coinEndGameText = texts.endless;
    race->coinEndGameLevelModeText = texts.level;
    race->coinEndGameMultiplayerText = texts.online;
    if (kind == Manager::Dashing) {
        race->mainPlayerBird1 = Switched<Bird1>(bird);
        race->mainPlayerBird1->coin = 12;
    } else {
        auto* flying = Switched<Bird4>(bird);
        flying->coin = 12;
        race->mainPlayerBird4 = flying;
        // Paying once per filled field would multiply the same bird twice and end above the
        // expected 148.
        race->mainPlayerBird5 = flying;  // one bird in two fields is still one bird
    }
}

class CoinsTimesFive : public AdManagerFixture {};

TEST_F(CoinsTimesFive, EachRaceManagerPaysItsLocalBirdOnceAndShowsItWhereItsPanelIs) {
    struct Case {
        const char* name;
        Manager kind;
        bool online;
    };
    for (Case c : {Case{"DASHING offline", Manager::Dashing, false},
                   Case{"DASHING online", Manager::Dashing, true},
                   Case{"JUMPING 1 offline", Manager::Jumping, false},
                   Case{"JUMPING 1 online", Manager::Jumping, true},
                   Case{"FLYING, one bird in two fields", Manager::FlyingBothFields, false}}) {
        SCOPED_TRACE(c.name);
        NewRun();
        RaceTexts texts;
        // The builder captures the loop's case and texts by reference, so the scene has to be
        // loaded within the same iteration.
        scenes.Register(c.name, [&](engine::World& w) { BuildRace(w, c.kind, c.online, texts); });
        ASSERT_TRUE(world->LoadSceneNow(c.name));
        Frames(1);
        engine::Settings::Set("ads.rewardSeconds", "0");
        ads().RequestRewardAdNormal();
        // Gives the requested ad time to load before it is shown.
        Seconds(1);
        // Four more shares of 12 are due, not five: 100 + 4 * 12 = 148, while adding the full 60
        // would give 160.
        PlayerProfile::SetInt(ProfileKeys::Coin, 100);  // the race's 12 included
        // Set before the ad is shown, this tells the ad manager which reward the watched ad earns.
        PlayerProfile::SetInt(ProfileKeys::VideoAdRewarded, ProfileValues::RewardCoinsTimesFive);
        ads().ShowRewardAdNormal();
        Click("adCloseButton");
        // The payment follows the closing of the ad by about a second of game time.
        Seconds(1);

        EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 148);
        // The race's own total is shown, 5 * 12 = 60. Offline it goes to both the endless and the
        // level text, online only to the multiplayer one.
        EXPECT_EQ(texts.endless->text(), c.online ? "12" : "60");
        EXPECT_EQ(texts.level->text(), c.online ? "12" : "60");
        EXPECT_EQ(texts.online->text(), c.online ? "60" : "12");
    }
}

// The 48 coins due would pass the 32-bit maximum by 38, so the count must stop at that maximum
// instead of wrapping to a negative number. The result text still shows the full 60, since the
// limit applies to the coins owned and not to the race's total.
TEST_F(CoinsTimesFive, ARichPlayersCoinsStopAtTheLargestCount) {
    RaceTexts texts;
    scenes.Register("Rich",
                    [&](engine::World& w) { BuildRace(w, Manager::Dashing, false, texts); });
    ASSERT_TRUE(world->LoadSceneNow("Rich"));
    Frames(1);
    engine::Settings::Set("ads.rewardSeconds", "0");
    ads().RequestRewardAdNormal();
    Seconds(1);
    PlayerProfile::SetInt(ProfileKeys::Coin, std::numeric_limits<int32_t>::max() - 10);
    PlayerProfile::SetInt(ProfileKeys::VideoAdRewarded, ProfileValues::RewardCoinsTimesFive);
    ads().ShowRewardAdNormal();
    Click("adCloseButton");
    Seconds(1);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(texts.endless->text(), "60");
}

}  // namespace
}  // namespace ads_test
