// The player profile as the game sees it: every read answers with the catalogue's default when
// the key is absent (or holds another kind), so no caller ever asks whether a key exists. Writes
// are visible to every later read at once and are already on disk when they return (inside a
// Transaction: when it ends).
#pragma once

#include <cstdint>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace game {

class PlayerProfile {
  public:
    // `fallback` is 0 for every key except "TimeIDTry" (use GetTimeIDTry).
    static int32_t GetInt(const std::string& key, int32_t fallback = 0);
    static void SetInt(const std::string& key, int32_t value);
    static float GetFloat(const std::string& key);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);

    // Flags are strings: "OK" is set, anything else (the empty string above all) is not.
    static bool IsFlagSet(const std::string& key);
    // Clearing writes the empty string; flags are never deleted.
    static void SetFlag(const std::string& key, bool set);

    // Adds to the player's coins. The count stops at the largest (or smallest) value a profile
    // integer holds: a wrapped count would turn a rich player's coins negative.
    static void AddCoins(int32_t amount);

    // Start of the running trial of a body skin in seconds since local midnight, or
    // ProfileValues::NoTrial. 0 is a real start (just after midnight), hence the -1 default.
    static int32_t GetTimeIDTry(int skin);

    // Books the writes of one event (a race's coins, best and finished-race count; a purchase)
    // as one: a kill or a failed write leaves the file with all of them or none. They reach the
    // file as the outermost Transaction ends, still before the booking code returns.
    class Transaction {
      public:
        Transaction();

      private:
        engine::PrefsStore::Batch batch_;
    };
};

}  // namespace game
