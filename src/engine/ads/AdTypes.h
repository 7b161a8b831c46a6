// The plain values the advertising client hands to the game and back: what a load asks for, what
// went wrong, what an ad earned, what a rewarded ad grants and where an ad came from.
#pragma once

#include <cstdint>
#include <string>

namespace engine::ads {

// What a load asks for. The house network targets nobody, so a default request is all there is.
struct AdRequest {};

enum class AdErrorCode {
    InvalidRequest,    // no unit id
    NoFill,            // the network had nothing to show this time
    Forced,            // "ads.forceError" is set (players without a network, tests)
    AlreadyShown,      // a full-screen ad is shown once
    AnotherAdShowing,  // one full-screen ad at a time
};

struct AdError {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

// What an impression earned, in millionths of the currency unit.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

// What a watched rewarded ad grants; the game decides what it is worth.
struct Reward {
    std::string type;
    int amount = 0;
};

// Where a filled ad came from, for the log.
struct ResponseInfo {
    std::string responseId;
    std::string unitId;
    std::string format;  // "banner", "interstitial", "rewarded", "app open (portrait)"
    std::string creative;

    std::string ToString() const;
};

enum class AdPosition { Top, Bottom };
// What the game under a full-screen ad does while the ad is up: held, as a phone's game is under
// an ad network's own screen, or running on (a search for an online room that must not stall).
// The player's presses and keys are the ad's either way.
enum class GameBeneath { Held, Running };
enum class ScreenOrientation { Portrait, Landscape };

}  // namespace engine::ads
