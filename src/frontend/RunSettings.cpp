#include "frontend/RunSettings.h"

#include <algorithm>
#include <charconv>

#include "game/menu/StoreLinks.h"

namespace frontend {

namespace {

constexpr std::string_view kStoreGamePrefix = "store.game.";

bool IsWhole(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           value >= low && value <= high;
}

// The forms WindowRunner's switch reading takes as on, and their opposites; anything else (a
// capital, a typo) would read as off without a word.
bool IsSwitch(const std::string& value) {
    static const char* const kForms[] = {"on", "off", "1", "0", "true", "false", "yes", "no"};
    return std::find(std::begin(kForms), std::end(kForms), value) != std::end(kForms);
}

const KnownSetting* Find(const std::string& key) {
    for (const KnownSetting& known : KnownRunSettings()) {
        if (!known.family && key == known.key) return &known;
        if (known.family && key.starts_with(known.key)) {
            std::string_view index = std::string_view(key).substr(known.key.size());
            // Only store.game.<N> is a family today; its members are the promoted games.
            if (IsWhole(index, 0, game::StoreLinks::kGameCount - 1) &&
                (index == "0" || index.front() != '0'))
                return &known;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<KnownSetting>& KnownRunSettings() {
    static const std::vector<KnownSetting> known = {
        {"ads.appOpenId"},
        {"ads.bannerId"},
        {"ads.fillRate"},
        {"ads.forceError"},
        {"ads.interstitialId"},
        {"ads.loadSeconds"},
        {"ads.rewardSeconds"},
        {"ads.rewardedId"},
        {"font.bold.path"},
        {"font.path"},
        {"log.fileBytes"},
        {"log.files"},
        {"net.applicationId"},
        {"net.botFillAfter"},
        {"net.localServer", SettingForm::AutoOrOff},
        {"net.region"},
        {"net.server", SettingForm::Server},
        {kStoreGamePrefix, SettingForm::Any, true},
        {"store.self"},
        {"window.fullscreen", SettingForm::Switch},
    };
    // "net.bot" is read too, but only `--bot` sets it: a player's game is never a bot.
    return known;
}

std::string KnownRunSettingKeys() {
    std::string line;
    for (const KnownSetting& known : KnownRunSettings()) {
        if (!line.empty()) line += ", ";
        line += known.key;
        if (known.family) line += "<0-" + std::to_string(game::StoreLinks::kGameCount - 1) + ">";
    }
    return line;
}

std::string CheckRunSetting(const std::string& key, const std::string& value) {
    const KnownSetting* known = Find(key);
    if (!known) return "no such setting; the settings are " + KnownRunSettingKeys();
    switch (known->form) {
        case SettingForm::Any:
            return "";
        case SettingForm::Switch:
            return IsSwitch(value) ? "" : "expected on or off";
        case SettingForm::AutoOrOff:
            return value == "auto" || value == "off" ? "" : "expected auto or off";
        case SettingForm::Server:
            return IsServerAddress(value) ? "" : "expected HOST:PORT with a port from 1 to 65535";
    }
    return "";
}

bool IsServerAddress(const std::string& text) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    return IsWhole(std::string_view(text).substr(colon + 1), 1, 65535);
}

}  // namespace frontend
