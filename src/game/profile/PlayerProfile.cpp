/*
 * Wraps the current preference store in typed reads and writes. Each access asks for the current
 * store again, and a lookup without a value turns into the default. Flags, coins and trial starts
 * are built on these basic accessors.
 */
#include "game/profile/PlayerProfile.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PrefsStore.h"
#include "game/profile/ProfileKeys.h"

namespace game {

using engine::PrefsStore;

int32_t PlayerProfile::GetInt(const std::string& key, int32_t fallback) {
    return PrefsStore::Current().GetInt(key).value_or(fallback);
}

void PlayerProfile::SetInt(const std::string& key, int32_t value) {
    PrefsStore::Current().SetInt(key, value);
}

float PlayerProfile::GetFloat(const std::string& key) {
    return PrefsStore::Current().GetFloat(key).value_or(0.0f);
}

void PlayerProfile::SetFloat(const std::string& key, float value) {
    PrefsStore::Current().SetFloat(key, value);
}

std::string PlayerProfile::GetString(const std::string& key) {
    return PrefsStore::Current().GetString(key).value_or(std::string());
}

void PlayerProfile::SetString(const std::string& key, const std::string& value) {
    PrefsStore::Current().SetString(key, value);
}

bool PlayerProfile::IsFlagSet(const std::string& key) {
    return GetString(key) == ProfileValues::FlagSet;
}

void PlayerProfile::SetFlag(const std::string& key, bool set) {
    SetString(key, set ? ProfileValues::FlagSet : "");
}

void PlayerProfile::AddCoins(int32_t amount) {
    // Summed in 64 bits, since a 32-bit overflow would happen before the clamp could act:
    // 2147483600 coins plus 100 make 2147483700, stored as 2147483647.
    int64_t sum = static_cast<int64_t>(GetInt(ProfileKeys::Coin)) + amount;
    SetInt(ProfileKeys::Coin,
           static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max())));
}

int32_t PlayerProfile::GetTimeIDTry(int skin) {
    return GetInt(TimeIDTryKey(skin), ProfileValues::NoTrial);
}

// The batch lives as long as this object, so a transaction has to be a named local; a temporary
// would end before the writes it should group.
PlayerProfile::Transaction::Transaction() : batch_(PrefsStore::Current()) {}

}  // namespace game
