// What both runners (window and headless) do before the first frame with the player's options:
// --pref writes into the profile, --clock, --seed. Everything is checked before anything is
// written, so a bad option loses nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace frontend {

struct PrefWrite {
    std::string key;
    char kind;  // 'i', 'f' or 's'
    std::string value;
};

struct StartOptions {
    std::vector<std::string> prefs;    // KEY=i:INT | KEY=f:FLOAT | KEY=s:TEXT
    std::optional<std::string> seed;   // a whole number 0 .. 2^64 - 1, as typed
    std::optional<std::string> clock;  // HH:MM:SS
};

class RunStart {
  public:
    // Parses and checks the options; false with `error` set when one is bad.
    bool Check(const StartOptions& options, std::string& error);
    // Writes the prefs into the opened profile, seeds the generator and sets the world's clock.
    void Apply(engine::World& world) const;
    // The checked --seed, if one was given.
    std::optional<unsigned long long> seed() const { return seed_; }

  private:
    std::vector<PrefWrite> prefs_;
    std::optional<unsigned long long> seed_;
    bool fixedClock_ = false;
    int hour_ = 0, minute_ = 0, second_ = 0;
};

}  // namespace frontend
