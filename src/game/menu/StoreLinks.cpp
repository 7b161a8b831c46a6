/*
 * Turns a game index, or the game's own entry, into a store identifier and opens its page.
 * Identifiers come from the settings with the scene's values as fallback, and both public open
 * calls end in Open, which checks the identifier before a link is built from it.
 */
#include "game/menu/StoreLinks.h"

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"

namespace game {

namespace {

// Longer than any real package name; a longer value is a mistake, not an identifier.
constexpr size_t kMaxIdLength = 150;

}  // namespace

std::string StoreLinks::GameId(int idGame) const {
    if (idGame < 0 || idGame >= kGameCount) return "";
    // The scene's list may be shorter than kGameCount; an index past its end falls back to an
    // empty string, which IsStoreId later rejects.
    std::string fallback =
        idGame < static_cast<int>(defaultGameIds.size()) ? defaultGameIds[idGame] : "";
    return engine::Settings::Get("store.game." + std::to_string(idGame), fallback);
}

std::string StoreLinks::OwnId() const {
    return engine::Settings::Get("store.self", defaultOwnId);
}

bool StoreLinks::IsStoreId(const std::string& id) {
    // The empty test must come first, because front() and back() are undefined on an empty string.
    if (id.empty() || id.size() > kMaxIdLength || id.front() == '.' || id.back() == '.')
        return false;
    for (char c : id) {
        // Compared by explicit ranges, so the result does not depend on the locale. Characters
        // such as '&' or '/' fail here, so an identifier cannot add parameters to the link.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string StoreLinks::PageUrl(const std::string& id) {
    return "https://play.google.com/store/apps/details?id=" + id;
}

bool StoreLinks::Open(const std::string& what, const std::string& id) {
    if (!IsStoreId(id)) {
        engine::Debug::LogError("Store link for " + what + ": '" + id +
                                "' is not a store identifier; nothing opened");
        return false;
    }
    return engine::Application::OpenURL(PageUrl(id));
}

bool StoreLinks::OpenGame(int idGame) const {
    if (idGame < 0 || idGame >= kGameCount) {
        engine::Debug::LogWarning("Store link " + std::to_string(idGame) + " is outside 0.." +
                                  std::to_string(kGameCount - 1) + "; nothing opened");
        return false;
    }
    // An index in range can still open nothing, when its identifier is empty or malformed.
    return Open("game " + std::to_string(idGame), GameId(idGame));
}

bool StoreLinks::OpenOwnPage() const {
    return Open("this game", OwnId());
}

}  // namespace game
